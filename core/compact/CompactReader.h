// Rebuilds the modified file from a compact body. The body may come from a
// stranger: every length is checked against the header's sizes before a
// byte moves, and no stream may make its decoder allocate more than the
// format's fixed limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tarvo::compact {

enum class DecodeStatus { kOk, kDamaged, kNoMemory, kCancelled };

// Called with the bytes rebuilt so far, now and then; true stops the decode.
using DecodeProgress = std::function<bool(uint64_t done)>;

// What can be checked of a body before anything is decoded or created: its
// encoding, coders and stream lengths against each other and the sizes.
bool BodyWellFormed(const uint8_t* body, size_t size, uint32_t sOrig, uint32_t sMod);

// Fills out[0, sMod) from body[0, size) and the original. kOk only when the
// body is well formed, every stream is used up exactly and the output is
// exactly sMod bytes; the checksums are the caller's.
DecodeStatus DecodeBody(const uint8_t* body, size_t size, const uint8_t* original, uint32_t sOrig, uint8_t* out,
                        uint32_t sMod, const DecodeProgress& progress);

}  // namespace tarvo::compact
