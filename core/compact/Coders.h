// The general-purpose compressors a compact body packs its streams with.
#pragma once

#include <cstdint>
#include <vector>

#include "CompactFormat.h"

namespace tarvo::compact {

struct Packed {
  Coder coder = Coder::kStored;
  uint8_t dictionaryLog = 0;  // LZMA2 only
  std::vector<uint8_t> bytes;
};

// What a stream holds, which decides the coders worth trying.
enum class Content { kControls, kDifferences, kLiterals };

// The smallest of the coders tried for a stream of this kind. Throws
// std::bad_alloc when a compressor cannot get its memory.
Packed PackStream(const std::vector<uint8_t>& data, Content content);

// The modified file compressed with the original as the history before it,
// by one coder. Empty when that coder is not worth trying at these sizes.
Packed PackWithHistory(Coder coder, const uint8_t* original, uint32_t sOrig, const uint8_t* modified,
                       uint32_t sMod);

// The LZMA2 dictionary size a dictionary log stands for; the same rule on
// both sides.
constexpr uint64_t DictionarySize(unsigned log) { return uint64_t{1} << log; }
// The smallest dictionary log that holds n bytes.
unsigned DictionaryLogFor(uint64_t n);

}  // namespace tarvo::compact
