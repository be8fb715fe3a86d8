// A bitwise context-mixing coder for small pairs: every bit of the modified
// file is predicted from the bytes before it (the original first, as
// history) by order-0 to order-6 contexts and the longest earlier match, and
// the predictions are mixed and arithmetic-coded. Several times smaller than
// an LZ coder on new text, and slow (about a megabyte a second both ways),
// so it is used only where original and modified together are small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvo::compact {

// Integer arithmetic only: every build makes the same bytes. Throws
// std::bad_alloc when its tables cannot be had.
std::vector<uint8_t> ContextMixingEncode(const uint8_t* history, uint32_t historySize, const uint8_t* data,
                                         uint32_t size);

// Fills out[0, size). False when the coded bytes run out before the output
// is complete or are not used up exactly at its end.
bool ContextMixingDecode(const uint8_t* history, uint32_t historySize, const uint8_t* in, size_t inSize,
                         uint8_t* out, uint32_t size);

}  // namespace tarvo::compact
