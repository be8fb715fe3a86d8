// Writes the body of a compact difference file.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CompactFormat.h"

namespace tarvo::compact {

// The smallest body this writer can make of the pair: both encodings are
// tried where they can pay (on two threads), the smaller is kept. Throws
// std::bad_alloc when memory runs out and std::system_error when no thread
// can be started.
// Told how much of the modified file is done, in its bytes, between the
// steps; true stops the build, which then returns an empty body.
using BuildProgress = std::function<bool(uint32_t done)>;

std::vector<uint8_t> BuildBody(const uint8_t* original, uint32_t sOrig, const uint8_t* modified, uint32_t sMod,
                               const BuildProgress& progress = {});

// The two encodings on their own, for tests and fuzzing seeds. A
// dictionary body is empty where the pair is too large for its coder.
std::vector<uint8_t> BuildApproximateBody(const uint8_t* original, uint32_t sOrig, const uint8_t* modified,
                                          uint32_t sMod);
std::vector<uint8_t> BuildDictionaryBody(Coder coder, const uint8_t* original, uint32_t sOrig, const uint8_t* modified,
                                         uint32_t sMod);

}  // namespace tarvo::compact
