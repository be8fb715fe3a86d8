// Difference files made by an attacker and inputs that are no plain files:
// each case says what the call must answer, which files must come through
// unchanged, and how many bytes it may write while it finds out.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include "CraftedDelta.h"
#include "Decompress.h"
#include "TarvoCore.h"
#include "TestSupport.h"
#include "compact/CompactWriter.h"

using namespace testsupport;

namespace {

// Bytes this process has handed to write() so far; 0 where /proc has no io file.
uint64_t BytesWritten() {
  // Parses /proc/self/io as key and value pairs and returns the value after "wchar:". When the
  // file or key is missing it returns 0, so the write limits in the tests cannot fail there.
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return 0;
}

std::string ReadLink(const std::string& path) {
  char buf[4096];
  // readlink does not add a terminator, so only the returned `n` bytes are kept. A failure returns
  // -1, which like 0 gives an empty string; a target of 4096 bytes or more would be cut.
  const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Files whose names an attacker may aim at; all must stay as they were.
const Bytes kVictim = {'s', 'e', 'c', 'r', 'e', 't'};
const Bytes kOriginal = {'x'};

// A well-formed file for the one-byte original that rebuilds "hello".
Crafted Valid() {
  const Bytes modified = {'h', 'e', 'l', 'l', 'o'};
  // WO = 1, WI = 1: an insert is the marker 1, the length and the bytes.
  Bytes code = {1, 5};
  code.insert(code.end(), modified.begin(), modified.end());
  return For(kOriginal, modified, code);
}

// The same as a compact (version 3) file.
Crafted ValidCompact() {
  const Bytes modified = {'h', 'e', 'l', 'l', 'o'};
  return For(kOriginal, modified,
             tarvo::compact::BuildApproximateBody(kOriginal.data(), 1, modified.data(), 5), '3');
}

// A compact body of stored streams whose one record copies past the
// one-byte original: well formed, so it is found only while decoding.
Bytes CompactCopyPastTheOriginal() {
  // Builds the same layout that Stored builds in the compact tests: an encoding byte, then three
  // descriptors (controls, differences, literals) with lengths 3, 5 and 0, then the streams.
  Bytes body{2};
  const uint32_t lengths[3] = {3, 5, 0};
  for (uint32_t n : lengths) {
    // Each descriptor has two zero bytes followed by the packed and unpacked sizes as 4-byte
    // little-endian numbers. The two sizes are equal, as the stored coder needs.
    body.insert(body.end(), {0, 0});
    for (int twice = 0; twice < 2; ++twice) {
      for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(n >> (8 * i)));
    }
  }
  // One record: 0 literals, a copy of 5 bytes, and zigzag distance 0. The copy therefore starts at
  // the original's byte 0 and runs 4 bytes past the end of the one-byte original.
  body.insert(body.end(), {0, 5, 0});
  // Five zero differences, which the copy needs in order to be well formed.
  body.resize(body.size() + 5, 0);
  return body;
}

// A stream of n records that each rebuild nothing.
Bytes EmptyRecords(size_t n) {
  Bytes code;
  code.reserve(2 * n);
  // Each {1, 0} is an insert of length 0, which advances the stream but adds no output. With n =
  // 32 << 20 the stream is 64 MiB, yet it deflates to little.
  for (size_t i = 0; i < n; ++i) code.insert(code.end(), {1, 0});
  return code;
}

// What one hostile case runs against. An empty `original` or `output` is passed as null, so the
// core falls back on the name recorded in the file. If the file named by `leftSmallerThan` exists
// afterwards, it may hold at most `leftAtMost` bytes; the default 0 means it must be empty.
struct Scene {
  Sandbox& box;
  std::string original, delta, output;  // empty: the name recorded in the file
  std::string absent;                   // a path that must not exist afterwards
  std::string leftSmallerThan;          // output that may stay, at most `leftAtMost` bytes
  size_t leftAtMost = 0;
};

// `maxWritten` limits the growth of wchar across the single reconstruction call, which covers
// temporary files as well as the output.
struct HostileCase {
  const char* name;
  std::function<bool(Scene&)> setUp;  // false: cannot be set up here (skipped)
  E_TARVO_ERROR expected;
  uint64_t maxWritten;
};

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(box.Path("work").c_str(), 0700);
    // Recorded relative names resolve here, one level below the victims.
    ASSERT_EQ(::getcwd(savedCwd_, sizeof savedCwd_), savedCwd_);
    // The victims, the original and the link live in the root, one level above the working
    // directory.
    ASSERT_EQ(::chdir(box.Path("work").c_str()), 0);
    WriteFile(box.Path("victim"), kVictim);
    WriteFile(box.Path("orig"), kOriginal);
    // The link lets cases aim an output through it; ExpectNothingHarmed then checks that it still
    // points at the victim.
    ASSERT_EQ(::symlink(box.Path("victim").c_str(), box.Path("link").c_str()), 0);
  }
  // Restores the saved directory, so that later tests and the sandbox's cleanup do not run inside
  // `work`.
  void TearDown() override { ASSERT_EQ(::chdir(savedCwd_), 0); }

  // The victim, the link to it, and no temporary or hidden file left behind.
  void ExpectNothingHarmed() {
    EXPECT_EQ(ReadFile(box.Path("victim")), kVictim);
    EXPECT_EQ(ReadLink(box.Path("link")), box.Path("victim"));
    // Also checks the root and `work` for any entry whose name contains ".Mvr", which must not be
    // left behind after a failed call.
    EXPECT_TRUE(box.TempFilesLeft().empty());
    for (const std::string& dir : {box.Root(), box.Path("work")}) {
      for (const std::string& n : ListDir(dir)) EXPECT_EQ(n.find(".Mvr"), std::string::npos) << n;
    }
  }

  std::string Delta(const Crafted& c) {
    // Every call rewrites the same evil.mvr, so each case replaces the previous case's file.
    const std::string path = box.Path("evil.mvr");
    WriteFile(path, Build(c));
    return path;
  }

  Sandbox box;
  char savedCwd_[4096];
};

// Reconstruction under each inflater: the answers may not depend on it.
class EachInflater : public Hostile, public ::testing::WithParamInterface<tarvo::Inflater> {
 protected:
  void SetUp() override {
    // The base SetUp runs first so the sandbox and directory exist before the inflater is chosen.
    // TearDown then sets Fast back, so later tests do not inherit whichever parameter ran last.
    Hostile::SetUp();
    tarvo::ChooseInflater(GetParam());
  }
  void TearDown() override {
    tarvo::ChooseInflater(tarvo::Inflater::Fast);
    Hostile::TearDown();
  }
};

std::string InflaterName(const ::testing::TestParamInfo<tarvo::Inflater>& info) {
  return info.param == tarvo::Inflater::Zlib ? "Zlib" : "Fast";
}

INSTANTIATE_TEST_SUITE_P(Inflaters, EachInflater, ::testing::Values(tarvo::Inflater::Zlib, tarvo::Inflater::Fast),
                         InflaterName);

TEST_P(EachInflater, ReconstructionRefusesWhatItMustNotDo) {
  // A valid file that records the original by its absolute path and the given modified name, for
  // cases that pass no output and so rely on that recorded name.
  const auto named = [&](const std::string& modifiedName) {
    Crafted c = Valid();
    c.originalName = box.Path("orig");
    c.modifiedName = modifiedName;
    return c;
  };
  const HostileCase cases[] = {
      {"recorded name with a broken body", [&](Scene& s) {
         Crafted c = named(box.Path("victim"));
         // Marker 1 with length 200, while no bytes follow it in the stream.
         c.code = Bytes{1, 200};  // an insert reaching past the stream
         s.delta = Delta(c);
         return true;
       }, TARVO_ERR_OVERWRITE_REFUSED, 4096},
      {"recorded original is /dev/null", [&](Scene& s) {
         Crafted c = named(box.Path("fresh"));
         // Size 0 and checksum 0 match an empty original. Clearing `s.original` makes the core
         // open the recorded /dev/null, which must be refused without "fresh" being created.
         c.originalName = "/dev/null";
         c.originalSize = 0;
         c.originalCrc = 0;
         s.delta = Delta(c);
         s.original.clear();
         s.absent = box.Path("fresh");
         return true;
       }, TARVO_ERR_OPEN_ORIGINAL, 4096},
      {"records that rebuild nothing, inflating to 64 MiB", [&](Scene& s) {
         // 32 Mi records of two bytes inflate to 64 MiB and produce none of the 16 bytes. The run
         // must fail having written at most 1 MiB and must leave no non-empty output.
         Crafted c = For(kOriginal, Bytes(16, 'h'), EmptyRecords(32u << 20));
         s.delta = Delta(c);
         s.output = box.Path("out");
         s.leftSmallerThan = s.output;
         return true;
       }, TARVO_ERR_BAD_DELTA, 1 << 20},
      {"one insert far beyond the recorded size", [&](Scene& s) {
         // The length bytes 0, 0, 0x80 are read little-endian as 0x800000 (8 MiB), against a
         // recorded size of 65536, so any output left may hold at most 65536 bytes.
         Bytes code = {1, 0, 0, 0x80};  // 8 MiB with WI = 3
         code.resize(code.size() + (8u << 20), 'z');
         Crafted c = For(kOriginal, Bytes(65536, 'z'), code);
         s.delta = Delta(c);
         s.output = box.Path("out");
         s.leftSmallerThan = s.output;
         s.leftAtMost = 65536;
         return true;
       }, TARVO_ERR_BAD_DELTA, 1 << 20},
      {"an insert longer than what is left of the size", [&](Scene& s) {
         // 0x58, 0x02 is 0x0258 = 600. The first insert fits the recorded 1000 bytes, but the
         // second asks for 600 when only 400 remain, so at most the first 600 bytes may be left.
         Bytes code = {1, 0x58, 0x02};  // 600 bytes with WI = 2, twice
         code.resize(code.size() + 600, 'a');
         code.insert(code.end(), {1, 0x58, 0x02});
         code.resize(code.size() + 600, 'b');
         s.delta = Delta(For(kOriginal, Bytes(1000, 'a'), code));
         s.output = box.Path("out");
         s.leftSmallerThan = s.output;
         s.leftAtMost = 600;
         return true;
       }, TARVO_ERR_BAD_DELTA, 64 << 10},
      {"a broken body over an existing file named by the user", [&](Scene& s) {
         Crafted c = Valid();
         c.code = Bytes{1, 200};
         s.delta = Delta(c);
         // The user names the victim as output. After the broken body is refused, the victim must
         // keep its contents, inode and mode.
         s.output = box.Path("victim");
         return true;
       }, TARVO_ERR_BAD_DELTA, 4096},
      {"a wrong result over an existing file named by the user", [&](Scene& s) {
         Crafted c = Valid();
         // The body rebuilds "hello", but the recorded checksum is off by one bit, so the result
         // is refused only after it has been built. The link must still be a link afterwards.
         c.modifiedCrc ^= 1;
         s.delta = Delta(c);
         s.output = box.Path("link");
         return true;
       }, TARVO_ERR_BAD_RESULT, 4096},
      {"original is /dev/zero", [&](Scene& s) {
         s.delta = Delta(Valid());
         s.original = "/dev/zero";
         s.output = box.Path("out");
         s.absent = s.output;
         return true;
       }, TARVO_ERR_OPEN_ORIGINAL, 4096},
      {"original is a FIFO", [&](Scene& s) {
         s.delta = Delta(Valid());
         s.original = box.Path("fifo");
         s.output = box.Path("out");
         s.absent = s.output;
         // A case whose setup returns false is reported and skipped, as when mkfifo fails here.
         return ::mkfifo(s.original.c_str(), 0600) == 0;
       }, TARVO_ERR_OPEN_ORIGINAL, 4096},
      {"difference file is a FIFO", [&](Scene& s) {
         s.delta = box.Path("fifo.mvr");
         s.output = box.Path("out");
         s.absent = s.output;
         return ::mkfifo(s.delta.c_str(), 0600) == 0;
       }, TARVO_ERR_OPEN_DELTA, 4096},
      {"output is a FIFO", [&](Scene& s) {
         s.delta = Delta(Valid());
         s.output = box.Path("fifo");
         // Besides the error code, the FIFO must still exist afterwards, because `outputWasThere`
         // makes the loop compare its inode and mode.
         return ::mkfifo(s.output.c_str(), 0600) == 0;
       }, TARVO_ERR_CREATE_OUTPUT, 4096},
      {"compact: recorded name with a broken body", [&](Scene& s) {
         Crafted c = ValidCompact();
         c.originalName = box.Path("orig");
         c.modifiedName = box.Path("victim");
         // The recorded output is the victim again. The compact body passes the layout checks, so
         // it is refused only during decoding, and the victim must stay as it was.
         c.code = CompactCopyPastTheOriginal();
         s.delta = Delta(c);
         return true;
       }, TARVO_ERR_OVERWRITE_REFUSED, 4096},
      {"compact: a body that lies about its layout creates nothing", [&](Scene& s) {
         Crafted c = ValidCompact();
         // Byte 1 is the first descriptor's coder. A bad coder is found from the layout alone, so
         // "out" must not be created.
         c.code[1] = 7;  // no such coder
         s.delta = Delta(c);
         s.output = box.Path("out");
         s.absent = s.output;
         return true;
       }, TARVO_ERR_BAD_DELTA, 4096},
      {"compact: a copy past the original over an existing file named by the user", [&](Scene& s) {
         Crafted c = ValidCompact();
         // The same late failure, with the user naming the existing victim as output.
         c.code = CompactCopyPastTheOriginal();
         s.delta = Delta(c);
         s.output = box.Path("victim");
         return true;
       }, TARVO_ERR_BAD_DELTA, 4096},
      {"compact: a wrong result through a link named by the user", [&](Scene& s) {
         Crafted c = ValidCompact();
         c.modifiedCrc ^= 1;
         s.delta = Delta(c);
         s.output = box.Path("link");
         return true;
       }, TARVO_ERR_BAD_RESULT, 4096},
      {"output is a device", [&](Scene& s) {
         s.delta = Delta(Valid());
         s.output = box.Path("full");
         return ::mknod(s.output.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;  // as root only
       }, TARVO_ERR_CREATE_OUTPUT, 4096},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The original defaults to the fixture's one-byte file; every other path starts empty.
    Scene s{box, box.Path("orig"), "", "", "", "", 0};
    if (!c.setUp(s)) {
      std::printf("skipped here: %s\n", c.name);
      continue;
    }
    struct stat before {};
    // lstat inspects a link itself rather than its target, so replacing the link with a regular
    // file would show as a change of mode or inode.
    const bool outputWasThere = !s.output.empty() && ::lstat(s.output.c_str(), &before) == 0;
    const uint64_t start = BytesWritten();
    const E_TARVO_ERROR got = ReconstructTargetFile(s.original.empty() ? nullptr : s.original.c_str(),
                                                    s.delta.c_str(), s.output.empty() ? nullptr : s.output.c_str(),
                                                    nullptr, nullptr);
    // Only writes made during the call itself are counted, not those of the setup that wrote
    // evil.mvr.
    const uint64_t written = BytesWritten() - start;
    EXPECT_EQ(got, c.expected);
    EXPECT_LE(written, c.maxWritten);
    ExpectNothingHarmed();
    if (!s.absent.empty()) {
      struct stat st {};
      EXPECT_NE(::lstat(s.absent.c_str(), &st), 0) << s.absent;
    }
    if (outputWasThere) {  // still the same entry, of the same kind
      struct stat after {};
      ASSERT_EQ(::lstat(s.output.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
    }
    if (!s.leftSmallerThan.empty() && Exists(s.leftSmallerThan)) {
      EXPECT_LE(ReadFile(s.leftSmallerThan).size(), s.leftAtMost);
    }
    // Removes what the case left in the root ("out", FIFOs, evil.mvr), so the next case starts
    // from the fixtures alone. Directories are left as they are.
    for (const std::string& n : ListDir(box.Root())) {
      if (n != "victim" && n != "link" && n != "orig" && n != "work" && n != "tmp") {
        ::unlink(box.Path(n).c_str());
      }
    }
  }
}

TEST_F(Hostile, ConstructionTakesOnlyRegularFiles) {
  const std::string mod = box.Path("mod"), out = box.Path("out.mvr"), fifo = box.Path("fifo");
  WriteFile(mod, Bytes(5000, 'm'));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* name;
    std::string original, modified, delta;
    E_TARVO_ERROR expected;
  } cases[] = {
      {"original /dev/zero", "/dev/zero", mod, out, TARVO_ERR_OPEN_ORIGINAL},
      {"original a FIFO", fifo, mod, out, TARVO_ERR_OPEN_ORIGINAL},
      {"modified a FIFO", box.Path("orig"), fifo, out, TARVO_ERR_OPEN_MODIFIED},
      {"difference file a FIFO", box.Path("orig"), mod, fifo, TARVO_ERR_OPEN_DELTA},
      {"difference file a folder", box.Path("orig"), mod, box.Path("work"), TARVO_ERR_OPEN_DELTA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has exactly one input that is not a regular file (a device, a FIFO or a folder),
    // and the expected code names that input.
    EXPECT_EQ(ConstructDeltaFile(c.original.c_str(), c.modified.c_str(), c.delta.c_str(), nullptr, nullptr),
              c.expected);
    ::unlink(out.c_str());
  }
  // The FIFO used as difference file must still be a FIFO, so it was neither replaced nor removed.
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ExpectNothingHarmed();
}

// An older output of the same name survives every failure, and every kill.
class Survives : public EachInflater {
 protected:
  void SetUp() override {
    EachInflater::SetUp();
    std::mt19937 rng(3);
    // A 3 MiB original and a copy changed by Mutate; both outputs are far above the file-size
    // limits used below.
    original = RandomBytes(rng, 3 << 20);
    modified = Mutate(rng, original, 200);
    WriteFile(orig, original);
    WriteFile(mod, modified);
  }
  // Runs `call` in a child whose own notifier does `act` at the first
  // checkpoint past the start; returns how the child ended.
  template <class Call>
  int InChild(Call call, int fileSizeLimit = 0) {
    // The child ignores SIGXFSZ, so a write past RLIMIT_FSIZE fails with an error instead of
    // killing the child. Both the soft and hard limits are set. _exit hands the call's result back
    // as the exit status and skips the parent's atexit work.
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      if (fileSizeLimit > 0) {
        const struct rlimit lim {static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &lim);
      }
      ::_exit(call());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }
  static int32_t KillAtCheckpoint(TypeNotifyEvent* e, uintptr_t) {
    // Fires only on a progress event strictly between start and end, so the run dies in the middle
    // of writing and has no chance to clean up.
    if (e->nKind == TARVO_EVENT_PROGRESS && e->dwDone > 0 && e->dwDone < e->dwTotal) ::raise(SIGKILL);
    return 0;
  }
  std::string orig = box.Path("o.bin"), mod = box.Path("m.bin"), delta = box.Path("m.mvr"),
              out = box.Path("rebuilt.bin");
  Bytes original, modified;
};

INSTANTIATE_TEST_SUITE_P(Inflaters, Survives, ::testing::Values(tarvo::Inflater::Zlib, tarvo::Inflater::Fast),
                         InflaterName);

TEST_P(Survives, KilledOrFailingRunsKeepTheOlderFile) {
  const Bytes old = {'o', 'l', 'd'};
  S_TARVO_NOTIFY_INFO kill{};
  kill.dwMethod = TARVO_NOTIFY_FUNCTION;
  kill.pfnNotify = KillAtCheckpoint;

  // Construction: killed, then over the file-size limit.
  WriteFile(delta, old);
  // The existing difference file holds "old". A construction killed partway must leave it
  // untouched.
  int status = InChild([&] { return ConstructDeltaFile(orig.c_str(), mod.c_str(), delta.c_str(), &kill, nullptr); });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(ReadFile(delta), old);
  // An 8192-byte limit is far below the size of the difference file, so construction must fail
  // with the write error and leave "old" in place.
  status = InChild([&] { return ConstructDeltaFile(orig.c_str(), mod.c_str(), delta.c_str(), nullptr, nullptr); },
                   8192);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == TARVO_ERR_WRITE_DELTA) << status;
  EXPECT_EQ(ReadFile(delta), old);

  // Reconstruction: killed, then over the limit.
  ASSERT_EQ(ConstructDeltaFile(orig.c_str(), mod.c_str(), delta.c_str(), nullptr, nullptr), TARVO_OK);
  WriteFile(out, old);
  status = InChild([&] { return ReconstructTargetFile(orig.c_str(), delta.c_str(), out.c_str(), &kill, nullptr); });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(ReadFile(out), old);
  // A 1 MiB limit is below the 3 MiB result, so the write fails partway and the older output must
  // survive.
  status = InChild([&] { return ReconstructTargetFile(orig.c_str(), delta.c_str(), out.c_str(), nullptr, nullptr); },
                   1 << 20);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == TARVO_ERR_WRITE_OUTPUT) << status;
  EXPECT_EQ(ReadFile(out), old);

  // And a run that succeeds replaces it, keeping its permissions.
  ::chmod(out.c_str(), 0640);
  // Runs in this process with no limit, so it succeeds; the new file must also keep the 0640 mode
  // set just before.
  ASSERT_EQ(ReconstructTargetFile(orig.c_str(), delta.c_str(), out.c_str(), nullptr, nullptr), TARVO_OK);
  EXPECT_EQ(ReadFile(out), modified);
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ExpectNothingHarmed();
}

// An input cut short while it is mapped reads as an error, not a crash.
TEST_P(Survives, InputTruncatedDuringConstruction) {
  // Static because the notifier lambda converts to a plain function pointer and cannot capture; it
  // reaches the static by name.
  static std::string victimPath;
  for (const auto& [path, code] : std::map<std::string, E_TARVO_ERROR>{{orig, TARVO_ERR_READ_ORIGINAL},
                                                                        {mod, TARVO_ERR_READ_MODIFIED}}) {
    SCOPED_TRACE(path);
    WriteFile(orig, original);
    WriteFile(mod, modified);
    victimPath = path;
    S_TARVO_NOTIFY_INFO shrink{};
    shrink.dwMethod = TARVO_NOTIFY_FUNCTION;
    shrink.pfnNotify = [](TypeNotifyEvent* e, uintptr_t) -> int32_t {
      // At the first progress event (dwDone 0) the chosen input is cut to 100 bytes while
      // construction has it open. Any later read of its bytes past 100 must become the read error,
      // not a crash.
      if (e->nKind == TARVO_EVENT_PROGRESS && e->dwDone == 0 && ::truncate(victimPath.c_str(), 100) != 0) {
        ADD_FAILURE() << "cannot shrink " << victimPath;
      }
      return 0;
    };
    EXPECT_EQ(ConstructDeltaFile(orig.c_str(), mod.c_str(), delta.c_str(), &shrink, nullptr), code);
    // A run that ends in a read error must leave no difference file behind.
    EXPECT_FALSE(Exists(delta));
  }
  ExpectNothingHarmed();
}

}  // namespace
