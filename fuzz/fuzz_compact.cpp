// The compact body reader on untrusted bodies. The original and the output
// are heap blocks of exactly their sizes, so the sanitizer catches any read
// outside the original and any write outside the output; the reader's
// promises are checked on top: a body it calls well formed is the only kind
// it may decode, progress grows and stays within the output.
//
// Input layout: original size, modified size (each LE16, of which the low 10
// bits count: up to 1 KiB keeps the context-mixing model's tables small
// enough for many runs a second), then the body.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzCheck.h"
#include "compact/CompactReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint32_t sOrig = (uint32_t{data[0]} | uint32_t{data[1]} << 8) & 0x3FF;
  const uint32_t sMod = (uint32_t{data[2]} | uint32_t{data[3]} << 8) & 0x3FF;
  const auto original = std::make_unique<uint8_t[]>(sOrig == 0 ? 1 : sOrig);
  for (uint32_t i = 0; i < sOrig; ++i) original[i] = static_cast<uint8_t>((i * 0x9E3779B1u) >> 13);
  const auto out = std::make_unique<uint8_t[]>(sMod == 0 ? 1 : sMod);
  const uint8_t* body = data + 4;
  const size_t bodySize = size - 4;

  const bool wellFormed = tarvo::compact::BodyWellFormed(body, bodySize, sOrig, sMod);
  uint64_t last = 0;
  const auto status = tarvo::compact::DecodeBody(
      body, bodySize, sOrig == 0 ? nullptr : original.get(), sOrig, sMod == 0 ? nullptr : out.get(), sMod,
      [&](uint64_t done) {
        FUZZ_REQUIRE(done > last && done <= sMod);
        last = done;
        return false;
      });
  FUZZ_REQUIRE(status != tarvo::compact::DecodeStatus::kCancelled);
  if (!wellFormed) FUZZ_REQUIRE(status == tarvo::compact::DecodeStatus::kDamaged);
  return 0;
}
