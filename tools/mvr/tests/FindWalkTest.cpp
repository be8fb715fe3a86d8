// The walk behind `mvr find`, on a real tree, with a candidate swapped for
// something else between the walk's look at it and the checksum's open.
#include "FindOriginal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "CandidateSwap.h"
#include "MvrCodec.h"
#include "TarvoTypes.h"
#include "TestSupport.h"

namespace {

using testsupport::Bytes;

// The swapped candidate is passed over without blocking, and the walk goes
// on to the copy in the folder below it (files of a folder come first), the
// only one reported.
TEST(FindWalk, ACandidateSwappedBeforeItsOpenIsNotReported) {
  const Bytes original = {'o', 'r', 'i', 'g', 'i', 'n', 'a', 'l', '\n'};
  const uint32_t crc = MvrChecksum(kDeltaVersion2, 0, original.data(), original.size());
  for (const findtest::SwappedIn& swapped : findtest::kSwappedIn) {
    SCOPED_TRACE(swapped.what);
    testsupport::Sandbox box;
    for (const char* folder : {"t", "t/a", "t/a/z"}) ASSERT_EQ(::mkdir(box.Path(folder).c_str(), 0700), 0);
    const std::string candidate = box.Path("t/a/orig.bin"), wanted = box.Path("t/a/z/orig.bin");
    testsupport::WriteFile(candidate, original);
    testsupport::WriteFile(wanted, original);
    findtest::Arm(candidate, swapped.make);
    const std::string outcome = findtest::InBoundedChild([&] {
      const std::vector<std::string> found =
          mvrcli::FindOriginal({box.Path("t")}, static_cast<uint32_t>(original.size()), crc, kDeltaVersion2);
      if (!findtest::g_swap.done || findtest::g_swap.failed) return std::string("not swapped");
      std::string all;
      for (const std::string& path : found) all += path + "\n";
      return all;
    });
    EXPECT_EQ(outcome, wanted + "\n");
  }
}

}  // namespace
