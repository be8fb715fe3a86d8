// The fields for real files on disk: difference files the core made, and
// files that are not.
#include "ViewerFields.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <ctime>
#include <string>

#include "FieldText.h"
#include "TarvoCore.h"
#include "TestSupport.h"

namespace {

using testsupport::Bytes;

// Each test gets a fresh sandbox. Construct writes a 1000-byte original and a 2048-byte modified
// file into it and asks the core for a difference file between them.
class ViewerFieldsTest : public ::testing::Test {
 protected:
  // A difference file whose modified file has 2048 bytes and whose original
  // has 1000, with full paths or bare names recorded, in either format.
  std::string Construct(bool fullPaths, int32_t format = TARVO_FORMAT_STANDARD) {
    const std::string original = box_.Path("original.bin");
    const std::string modified = box_.Path("modified.bin");
    const std::string delta = box_.Path(fullPaths ? "full.mvr" : "bare.mvr");
    Bytes start(1000);
    // Fills the original with bytes that vary with their position: i * 7 + i / 13, kept to its low
    // eight bits.
    for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i * 7 + i / 13);
    Bytes changed = start;
    // 1000 bytes plus 1048 bytes of 'x' make 2048, which shows as 2.00 Kb; the original's 1000
    // bytes show as 0.98 Kb.
    changed.insert(changed.end(), 1048, 'x');
    testsupport::WriteFile(original, start);
    testsupport::WriteFile(modified, changed);
    const int full = fullPaths ? 1 : 0;
    // fullPaths sets the two flags that follow the 43; lFormat is then set by name, choosing the
    // standard or the compact format.
    S_TARVO_CONSTRUCT_OPTIONS options{sizeof(S_TARVO_CONSTRUCT_OPTIONS), 43, full, full, 0, 0, 0};
    options.lFormat = format;
    EXPECT_EQ(ConstructDeltaFile(original.c_str(), modified.c_str(), delta.c_str(), nullptr, &options),
              TARVO_OK);
    return delta;
  }

  testsupport::Sandbox box_;
};

// Offsets of the two-byte name lengths, taken from the header struct; below, each is written low
// byte first.
constexpr size_t kModifiedNameLengthAt = offsetof(TypeHeadDeltaFile, wTargetNameLength);
constexpr size_t kOriginalNameLengthAt = offsetof(TypeHeadDeltaFile, wReferenceNameLength);

TEST_F(ViewerFieldsTest, ADifferenceFileShowsItsRecordedFiles) {
  struct Case {
    bool fullPaths;
    int32_t format;
    char version;
    std::string original, modified;
  };
  // Bare names come back as they were recorded; with full paths, the sandbox paths come back
  // whole.
  const Case cases[] = {
      {false, TARVO_FORMAT_STANDARD, kDeltaVersion2, "original.bin", "modified.bin"},
      {true, TARVO_FORMAT_STANDARD, kDeltaVersion2, box_.Path("original.bin"), box_.Path("modified.bin")},
      // A compact file shows the same fields; its body is never read.
      {false, TARVO_FORMAT_COMPACT, kDeltaVersion3, "original.bin", "modified.bin"},
      {true, TARVO_FORMAT_COMPACT, kDeltaVersion3, box_.Path("original.bin"), box_.Path("modified.bin")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string delta = Construct(c.fullPaths, c.format);
    // The version byte confirms which format the core wrote before any field is read: version 2
    // for standard, version 3 for compact.
    ASSERT_EQ(testsupport::ReadFile(delta).at(kDeltaVersionOffset), c.version);
    mvrview::ViewerFields fields;
    ASSERT_EQ(mvrview::ReadViewerFields(delta, &fields), mvrview::ViewerFileState::Shown);
    EXPECT_EQ(fields.originalName, c.original);
    EXPECT_EQ(fields.modifiedName, c.modified);
    EXPECT_EQ(fields.originalSize, "0.98 Kb");
    EXPECT_EQ(fields.modifiedSize, "2.00 Kb");
  }
}

TEST_F(ViewerFieldsTest, ConstructedOnIsTheFilesLastModification) {
  const std::string delta = Construct(false);
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 6;
  when.tm_hour = 15;
  when.tm_min = 1;
  when.tm_isdst = -1;
  // Sets both access and modification time to 15:01 local time on 6 December 2026; tm_mon 11 is
  // December because months count from 0.
  const timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, delta.c_str(), times, 0), 0);
  mvrview::ViewerFields fields;
  ASSERT_EQ(mvrview::ReadViewerFields(delta, &fields), mvrview::ViewerFileState::Shown);
  // The field is that modification time in the viewer's English twelve-hour text.
  EXPECT_EQ(fields.constructedOn, "Sunday, Dec 06, 2026 ,  03:01 PM");
}

// The names come from whoever made the file. They are shown by the one rule
// every program shows such names by: ordinary ones as they are, anything
// that could move the cursor, forge a line or pass for another name
// escaped, a byte that is not UTF-8 included.
TEST_F(ViewerFieldsTest, RecordedNamesAreShownByTheOneRule) {
  // Only the header of a real difference file is kept; each case appends its own names after it.
  const Bytes header = [&] {
    const Bytes whole = testsupport::ReadFile(Construct(false));
    return Bytes(whole.begin(), whole.begin() + kDeltaHeaderSize);
  }();
  const struct {
    std::string name, shown;
  } cases[] = {
      {"/home/u/old files/a.txt", "/home/u/old files/a.txt"},
      {"caf\xc3\xa9 \xe2\x82\xac.bin", "caf\xc3\xa9 \xe2\x82\xac.bin"},
      {"invoice_\xe2\x80\xaegpj.exe", "'invoice_'$'\\342\\200\\256''gpj.exe'"},  // right-to-left override
      {"a\xe2\x81\xa6" "b\xe2\x81\xa9", "'a'$'\\342\\201\\246''b'$'\\342\\201\\251'"},   // isolates
      {"zero\xe2\x80\x8bwidth", "'zero'$'\\342\\200\\213''width'"},
      {"\xef\xbb\xbf" "bom", "$'\\357\\273\\277''bom'"},
      {"x\x1b]0;title\x07\x1b[2J", "'x'$'\\033'']0;title'$'\\007\\033''[2J'"},       // retitle, clear
      {"tab\there\nsize: 0", "'tab'$'\\t''here'$'\\n''size: 0'"},                    // a forged line
      {"raw\xff", "'raw'$'\\377'"},                                                   // not UTF-8
      {"", "''"},
  };
  for (const auto& c : cases) {
    Bytes bytes = header;
    const std::string modified = "new.bin";
    // The modified name is always new.bin, 7 bytes. Every name here is under 256 bytes, so each
    // high length byte is 0.
    bytes[kModifiedNameLengthAt] = static_cast<uint8_t>(modified.size());
    bytes[kModifiedNameLengthAt + 1] = 0;
    bytes[kOriginalNameLengthAt] = static_cast<uint8_t>(c.name.size());
    bytes[kOriginalNameLengthAt + 1] = 0;
    bytes.insert(bytes.end(), c.name.begin(), c.name.end());
    bytes.insert(bytes.end(), modified.begin(), modified.end());
    const std::string path = box_.Path("names.mvr");
    testsupport::WriteFile(path, bytes);
    mvrview::ViewerFields fields;
    ASSERT_EQ(mvrview::ReadViewerFields(path, &fields), mvrview::ViewerFileState::Shown) << c.name;
    // Ordinary names pass unchanged. Otherwise, printable runs sit in single quotes and other
    // bytes become $'...' escapes: the \xff in raw\xff becomes $'\377', and an empty name shows as
    // ''.
    EXPECT_EQ(fields.originalName, c.shown) << c.name;
    EXPECT_EQ(fields.modifiedName, modified) << c.name;
  }
}

TEST_F(ViewerFieldsTest, OtherFilesShowNothing) {
  const std::string delta = Construct(false);
  const Bytes whole = testsupport::ReadFile(delta);

  struct Case {
    const char* what;
    Bytes bytes;
    mvrview::ViewerFileState state;
  };
  Bytes namesTooLong = whole;
  // 0x04 low and 0x01 high give 260 for the original name, and cutting the file to 200 bytes
  // leaves far too little room for it.
  namesTooLong[54] = 0x04;  // the original's name now claims 260 bytes, past the end
  namesTooLong[55] = 0x01;
  namesTooLong.resize(200);
  Bytes notMvr = whole;
  // Byte 6 lies inside the magic, which occupies bytes 4 to 7.
  notMvr[6] = 'x';
  // 55 bytes stop short of a whole header, since the original name's length ends at byte 55; 60
  // bytes cannot hold the header plus the 24 bytes of both names.
  const Case cases[] = {
      {"a text file", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, mvrview::ViewerFileState::NotDifferenceFile},
      {"an empty file", Bytes{}, mvrview::ViewerFileState::NotDifferenceFile},
      {"shorter than a header", Bytes(whole.begin(), whole.begin() + 55),
       mvrview::ViewerFileState::NotDifferenceFile},
      {"cut inside the names", Bytes(whole.begin(), whole.begin() + 60),
       mvrview::ViewerFileState::NotDifferenceFile},
      {"names past the bytes read", namesTooLong, mvrview::ViewerFileState::NotDifferenceFile},
      {"wrong magic", notMvr, mvrview::ViewerFileState::NotDifferenceFile},
  };
  for (const Case& c : cases) {
    const std::string path = box_.Path("other.bin");
    testsupport::WriteFile(path, c.bytes);
    mvrview::ViewerFields fields;
    // A stale value must be cleared, because the fields are reset before anything else is tried.
    fields.originalName = "stale";
    EXPECT_EQ(mvrview::ReadViewerFields(path, &fields), c.state) << c.what;
    EXPECT_EQ(fields.originalName, "") << c.what;
    EXPECT_EQ(fields.originalSize, "") << c.what;
    EXPECT_EQ(fields.constructedOn, "") << c.what;
  }

  mvrview::ViewerFields fields;
  EXPECT_EQ(mvrview::ReadViewerFields(box_.Path("no such file.mvr"), &fields),
            mvrview::ViewerFileState::Unreadable);
  // A folder also comes back Unreadable, whether its open or its read is what fails.
  EXPECT_EQ(mvrview::ReadViewerFields(box_.Root(), &fields), mvrview::ViewerFileState::Unreadable);
  // The path is used as given: quotes around it are not stripped.
  EXPECT_EQ(mvrview::ReadViewerFields("\"" + delta + "\"", &fields),
            mvrview::ViewerFileState::Unreadable);  // a quoted name is not the file
  // No waiting for a FIFO's writer, no reading a device.
  ASSERT_EQ(::mkfifo(box_.Path("fifo").c_str(), 0600), 0);
  // A FIFO with no writer and /dev/zero are not regular files, so they are refused at the open
  // instead of waiting or reading without end.
  EXPECT_EQ(mvrview::ReadViewerFields(box_.Path("fifo"), &fields), mvrview::ViewerFileState::Unreadable);
  EXPECT_EQ(mvrview::ReadViewerFields("/dev/zero", &fields), mvrview::ViewerFileState::Unreadable);
}

}  // namespace
