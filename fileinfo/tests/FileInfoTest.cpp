// The header reader on headers of every format version, in memory and on
// disk: the version byte is reported as it is, and never decides whether the
// header and names are read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MvrFileInfo.h"
#include "TarvoTypes.h"
#include "TestSupport.h"

namespace {

using testsupport::Bytes;

void PutLe(Bytes& b, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A header of the given version, its two names and a few bytes of body that
// no reader of headers may look at.
Bytes Header(char version, const std::string& original, const std::string& modified) {
  Bytes b(kDeltaHeaderSize);
  std::memcpy(&b[4], kDeltaMagic, 4);
  PutLe(b, 12, 2048, 4);
  PutLe(b, 16, 1000, 4);
  PutLe(b, 20, 0x11223344u, 4);
  PutLe(b, 24, 0x55667788u, 4);
  std::memcpy(&b[28], kDeltaSignatureV2, 16);
  b[kDeltaVersionOffset] = static_cast<uint8_t>(version);
  PutLe(b, 52, static_cast<uint32_t>(modified.size()), 2);
  PutLe(b, 54, static_cast<uint32_t>(original.size()), 2);
  b.insert(b.end(), original.begin(), original.end());
  b.insert(b.end(), modified.begin(), modified.end());
  b.insert(b.end(), {0xFF, 0x00, 0xFF, 0x00});
  return b;
}

TEST(FileInfo, EveryVersionIsReadAndReported) {
  const struct {
    const char* what;
    char version;
  } cases[] = {
      {"version 1", kDeltaVersion1}, {"version 2", kDeltaVersion2}, {"compact, version 3", kDeltaVersion3},
      {"a later version", '4'},      {"no digit", '\0'},
  };
  testsupport::Sandbox box;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes block = Header(c.version, "old.bin", "new.bin");
    const std::string path = box.Path("delta.mvr");
    testsupport::WriteFile(path, block);
    CDeltaFileInfo fromMemory, fromFile;
    ASSERT_EQ(fromMemory.PrepareInfo(block.data(), static_cast<int>(block.size())), 1);
    ASSERT_EQ(fromFile.PrepareInfo(path.c_str()), 1);
    for (const CDeltaFileInfo* info : {&fromMemory, &fromFile}) {
      EXPECT_EQ(info->IsDeltaFileValid(), 1);
      EXPECT_EQ(info->GetVersion(), c.version);
      EXPECT_EQ(info->GetHeader().chSignature[15], c.version);
      EXPECT_EQ(info->GetReferenceFileName(), "old.bin");
      EXPECT_EQ(info->GetTargetFileName(), "new.bin");
      EXPECT_EQ(info->GetReferenceFileSize(), 1000u);
      EXPECT_EQ(info->GetTargetFileSize(), 2048u);
      EXPECT_EQ(info->GetReferenceFileCheckSum(), 0x55667788u);
      EXPECT_EQ(info->GetTargetFileCheckSum(), 0x11223344u);
      EXPECT_EQ(info->GetCodeOffset(), kDeltaHeaderSize + 14);
    }
  }
}

// A refused block still reports the version byte it reached, and nothing
// beyond its end.
TEST(FileInfo, ARefusedBlockReportsOnlyWhatItHolds) {
  Bytes block = Header(kDeltaVersion3, "old.bin", "new.bin");
  block[6] = 'x';
  CDeltaFileInfo info;
  EXPECT_EQ(info.PrepareInfo(block.data(), static_cast<int>(block.size())), 0);
  EXPECT_EQ(info.GetVersion(), kDeltaVersion3);
  block.resize(kDeltaVersionOffset);
  EXPECT_EQ(info.PrepareInfo(block.data(), static_cast<int>(block.size())), 0);
  EXPECT_EQ(info.GetVersion(), '\0');
}

}  // namespace
