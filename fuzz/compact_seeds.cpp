// Writes the seed corpus of fuzz_compact: bodies the real writer makes of
// small pairs of every shape, one per encoding, in the fuzzer's layout.
// Usage: compact_seeds FOLDER
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "compact/CompactWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes one seed file in the fuzzer's layout. The header holds the low 16 bits of each size,
// little-endian, and the body follows it. An empty body writes no file and still counts as
// success. The result is false when the file cannot be opened, is not written in full, or fails to
// close. The largest size here is 960, which fits the fuzzer's 10-bit mask.
bool Save(const std::string& path, uint32_t sOrig, uint32_t sMod, const Bytes& body) {
  if (body.empty()) return true;
  Bytes file{static_cast<uint8_t>(sOrig), static_cast<uint8_t>(sOrig >> 8), static_cast<uint8_t>(sMod),
             static_cast<uint8_t>(sMod >> 8)};
  file.insert(file.end(), body.begin(), body.end());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  // A fixed seed makes the "unrelated" bytes the same on every run, so the corpus is reproducible.
  std::mt19937 rng(3);
  // The fuzzer's original: the same pattern it builds.
  auto original = [](uint32_t n) {
    Bytes o(n);
    // The same formula fuzz_compact uses to fill its original, so a seed's body refers to the
    // bytes the fuzzer actually supplies.
    for (uint32_t i = 0; i < n; ++i) o[i] = static_cast<uint8_t>((i * 0x9E3779B1u) >> 13);
    return o;
  };
  struct Pair {
    const char* name;
    Bytes o, m;
  };
  std::vector<Pair> pairs;
  {
    Bytes o = original(900), m = o;
    // Every 40th byte from index 7 is bumped by 3, and 60 'x' bytes are inserted at 450, so the
    // modified pair is 960 bytes long.
    for (size_t i = 7; i < m.size(); i += 40) m[i] = static_cast<uint8_t>(m[i] + 3);
    m.insert(m.begin() + 450, 60, 'x');
    pairs.push_back({"program", o, m});
  }
  {
    const std::string t = "the method returns a list of values which can be read\n";
    Bytes o;
    for (int i = 0; i < 15; ++i) o.insert(o.end(), t.begin(), t.end());
    Bytes m = o;
    // A copy of the line's first 20 bytes goes inside the repeated text, which gives the
    // dictionary coders a match to find.
    m.insert(m.begin() + 500, t.begin(), t.begin() + 20);
    pairs.push_back({"text", o, m});
  }
  {
    Bytes m(300);
    for (auto& b : m) b = static_cast<uint8_t>(rng());
    pairs.push_back({"unrelated", original(400), m});
  }
  // If a writer returns an empty body for this pair, Save skips it and no seed file appears.
  pairs.push_back({"empty-modified", original(100), Bytes{}});
  const auto Dictionary = [](tarvo::compact::Coder coder, const Pair& p) {
    return tarvo::compact::BuildDictionaryBody(coder, p.o.data(), static_cast<uint32_t>(p.o.size()), p.m.data(),
                                               static_cast<uint32_t>(p.m.size()));
  };
  for (const Pair& p : pairs) {
    const auto so = static_cast<uint32_t>(p.o.size()), sm = static_cast<uint32_t>(p.m.size());
    const std::string base = folder + "/" + p.name;
    // Each pair gets four files, named after the pair and the encoding. The first failed write
    // stops the whole run with status 1.
    if (!Save(base + "-approximate.bin", so, sm, tarvo::compact::BuildApproximateBody(p.o.data(), so, p.m.data(), sm)) ||
        !Save(base + "-zstd.bin", so, sm, Dictionary(tarvo::compact::Coder::kZstd, p)) ||
        !Save(base + "-lzma.bin", so, sm, Dictionary(tarvo::compact::Coder::kLzma2, p)) ||
        !Save(base + "-mixing.bin", so, sm, Dictionary(tarvo::compact::Coder::kContextMixing, p))) {
      std::fprintf(stderr, "cannot write in %s\n", folder.c_str());
      return 1;
    }
  }
  return 0;
}
