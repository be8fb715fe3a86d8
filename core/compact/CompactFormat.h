// The body of a compact (version "3") difference file: what its bytes mean
// and the limits a reader holds them to. docs/format.md is the full account.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvo::compact {

// The first byte of the body.
enum class Encoding : uint8_t {
  kDictionary = 1,   // the modified file compressed with the original as its preset history
  kApproximate = 2,  // records, differences and literals as three streams
};

// How one stream is packed.
enum class Coder : uint8_t {
  kStored = 0,
  kZstd = 1,   // one zstd frame
  kLzma2 = 2,  // raw LZMA2 chunks, ending with the end marker
  kContextMixing = 3,  // this project's bitwise model (ContextMixing.h); dictionary bodies only
};

// A dictionary body: encoding, coder, then the packed stream to the end.
constexpr size_t kDictionaryHead = 2;
// An approximate body: encoding, then one descriptor per stream, then the
// streams in the same order.
enum Stream : unsigned { kControls = 0, kDifferences = 1, kLiterals = 2, kStreamCount = 3 };
// coder, dictionary log (LZMA2 only, else 0), packed length, unpacked length
// (both 32-bit little-endian).
constexpr size_t kDescriptorSize = 10;
constexpr size_t kApproximateHead = 1 + kStreamCount * kDescriptorSize;

// Decoder memory is bounded by what the header's sizes allow, never by what a
// stream asks for. A dictionary body in LZMA2 keeps original and modified in
// its history, so it is written only when both fit in this together; the
// streams of an approximate body are decoded with at most this window each.
constexpr uint64_t kLzmaDictionaryLimit = uint64_t{16} << 20;
// The context-mixing coder decodes at about a megabyte a second: allowed
// only while original and modified together stay within this.
constexpr uint64_t kContextMixingLimit = uint64_t{1} << 20;
constexpr unsigned kStreamWindowLog = 22;
constexpr unsigned kMinDictionaryLog = 12;
// zstd's largest window on 64-bit systems: a history of the original and the
// modified file (each below 4 GiB) never needs more.
constexpr unsigned kHistoryWindowLogMax = 31;

// A control is three LEB128 numbers: literal length, copy length, and the
// copy's origin as a zigzag-coded distance from where the previous copy
// ended in the original (0 before the first).
constexpr size_t kMaxVarintBytes = 5;

}  // namespace tarvo::compact
