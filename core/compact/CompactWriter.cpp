// Which encodings are tried: the approximate one always (programs, and any
// file that moved in pieces); a history of the original where a whole-file
// compressor can hold it in reasonable time (text, small files).
#include "CompactWriter.h"

#include <algorithm>
#include <future>
#include <new>

#include "ApproximateMatcher.h"
#include "Coders.h"
#include "CompactFormat.h"

namespace tarvo::compact {
namespace {

// Pairs this small try every encoding (the context-mixing coder among
// them, which is allowed only up to here): a second at most.
constexpr uint64_t kTryAllUpTo = uint64_t{1} << 20;
// zstd with the original as history at its strongest level runs at a few
// megabytes a second: above this the approximate encoding alone is tried.
constexpr uint64_t kHistoryUpTo = uint64_t{32} << 20;
// Text is what a history wins on (exact matches, new words); programs are
// what approximate matches win on. A file is taken for text when control
// bytes other than whitespace are rarer than this in a sample.
constexpr size_t kTextSample = size_t{1} << 20;
constexpr unsigned kTextControlShare = 100;  // at most one in this many

bool TextLike(const uint8_t* m, uint32_t sm) {
  const size_t n = std::min<size_t>(sm, kTextSample);
  size_t controls = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = m[i];
    controls += b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f';
  }
  return controls * kTextControlShare <= n;
}

void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> DictionaryBody(const Packed& p) {
  std::vector<uint8_t> body;
  body.reserve(kDictionaryHead + p.bytes.size());
  body.push_back(static_cast<uint8_t>(Encoding::kDictionary));
  body.push_back(static_cast<uint8_t>(p.coder));
  body.insert(body.end(), p.bytes.begin(), p.bytes.end());
  return body;
}

std::vector<uint8_t> ApproximateBody(const uint8_t* o, uint32_t so, const uint8_t* m, uint32_t sm,
                                     const BuildProgress& progress) {
  const std::vector<Record> records = FindRecords(o, so, m, sm);
  // Finding the records takes about a quarter of the time; packing the rest.
  if (progress && progress(sm / 4)) return {};
  std::vector<uint8_t> streams[kStreamCount];
  uint64_t copied = 0;
  for (const Record& r : records) copied += r.copy;
  streams[kDifferences].reserve(copied);
  streams[kLiterals].reserve(sm - copied);
  uint64_t at = 0, previousEnd = 0;
  for (const Record& r : records) {
    PutVarint(streams[kControls], r.literal);
    PutVarint(streams[kControls], r.copy);
    const int64_t distance = r.copy != 0 ? int64_t{r.origin} - static_cast<int64_t>(previousEnd) : 0;
    PutVarint(streams[kControls], distance < 0 ? (uint64_t(-distance) << 1) - 1 : uint64_t(distance) << 1);
    streams[kLiterals].insert(streams[kLiterals].end(), m + at, m + at + r.literal);
    at += r.literal;
    for (uint32_t k = 0; k < r.copy; ++k) {
      streams[kDifferences].push_back(static_cast<uint8_t>(m[at + k] - o[r.origin + k]));
    }
    at += r.copy;
    if (r.copy != 0) previousEnd = uint64_t{r.origin} + r.copy;
  }
  // A descriptor holds 32-bit lengths; controls that outgrow them (only
  // possible near the 4 GiB limit on hostile pairs) are a memory limit.
  if (streams[kControls].size() > UINT32_MAX) throw std::bad_alloc();
  // Each stream is packed on its own thread; the differences are the largest.
  auto controls = std::async(std::launch::async, [&] { return PackStream(streams[kControls], Content::kControls); });
  auto literals = std::async(std::launch::async, [&] { return PackStream(streams[kLiterals], Content::kLiterals); });
  const Packed differences = PackStream(streams[kDifferences], Content::kDifferences);
  const Packed packed[kStreamCount] = {controls.get(), differences, literals.get()};

  std::vector<uint8_t> body;
  body.push_back(static_cast<uint8_t>(Encoding::kApproximate));
  for (unsigned s = 0; s < kStreamCount; ++s) {
    body.push_back(static_cast<uint8_t>(packed[s].coder));
    body.push_back(packed[s].dictionaryLog);
    PutLE32(body, static_cast<uint32_t>(packed[s].bytes.size()));
    PutLE32(body, static_cast<uint32_t>(streams[s].size()));
  }
  for (const Packed& p : packed) body.insert(body.end(), p.bytes.begin(), p.bytes.end());
  return body;
}

}  // namespace

std::vector<uint8_t> BuildApproximateBody(const uint8_t* original, uint32_t sOrig, const uint8_t* modified,
                                          uint32_t sMod) {
  return ApproximateBody(original, sOrig, modified, sMod, {});
}

std::vector<uint8_t> BuildDictionaryBody(Coder coder, const uint8_t* original, uint32_t sOrig, const uint8_t* modified,
                                         uint32_t sMod) {
  const Packed p = PackWithHistory(coder, original, sOrig, modified, sMod);
  return p.coder == Coder::kStored ? std::vector<uint8_t>{} : DictionaryBody(p);
}

std::vector<uint8_t> BuildBody(const uint8_t* original, uint32_t sOrig, const uint8_t* modified, uint32_t sMod,
                               const BuildProgress& progress) {
  const uint64_t both = uint64_t{sOrig} + sMod;
  const bool all = both <= kTryAllUpTo;
  const bool history = all || (both <= kHistoryUpTo && TextLike(modified, sMod));
  if (!history) return ApproximateBody(original, sOrig, modified, sMod, progress);
  std::future<Packed> zstd =
      std::async(std::launch::async, [=] { return PackWithHistory(Coder::kZstd, original, sOrig, modified, sMod); });
  std::vector<uint8_t> best;
  Packed lzma, mixing;  // stay empty unless tried
  if (all) {
    best = ApproximateBody(original, sOrig, modified, sMod, progress);
    if (best.empty()) return best;  // stopped; the zstd attempt is waited for
    lzma = PackWithHistory(Coder::kLzma2, original, sOrig, modified, sMod);
    mixing = PackWithHistory(Coder::kContextMixing, original, sOrig, modified, sMod);
  }
  Packed z = zstd.get();
  for (const Packed* p : {&z, &lzma, &mixing}) {
    if (p->coder != Coder::kStored && (best.empty() || p->bytes.size() + kDictionaryHead < best.size())) {
      best = DictionaryBody(*p);
    }
  }
  return best;
}

}  // namespace tarvo::compact
