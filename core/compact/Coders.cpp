// Settings of the compressors, measured on the benchmark pairs: zstd's
// strongest level for a history of the original (text), LZMA2 where its
// bitwise modelling pays (the sparse differences of programs, small files).
#include "Coders.h"

#include "ContextMixing.h"

#include <lzma.h>
#include <zstd.h>

#include <algorithm>
#include <bit>
#include <future>
#include <new>

namespace tarvo::compact {
namespace {

constexpr int kStreamZstdLevel = 19;
constexpr int kHistoryZstdLevel = 22;
// LZMA2 with a history is tried only where original and modified are small
// enough for its dictionary (the reader's limit) and for its speed.
constexpr uint64_t kLzmaHistoryTry = uint64_t{1} << 20;
// Above this, the extreme presets cost seconds per megabyte for a few bytes.
constexpr uint64_t kLzmaExtremeUpTo = uint64_t{1} << 20;

struct ZstdContext {
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ~ZstdContext() { ZSTD_freeCCtx(c); }
};

void Check(size_t r) {
  if (ZSTD_isError(r)) throw std::bad_alloc();
}

// From this window on, the strongest level's search tables (a chain of
// four times the window, a hash of a quarter) are cut to the window and a
// thirty-second of it: on the 17 MB history of a 9 MB script that halves
// the memory (415 to 160 MiB) and the files come out a few bytes smaller.
constexpr unsigned kLargeWindowLog = 23;
constexpr unsigned kHashBelowWindow = 5;

std::vector<uint8_t> Zstd(const uint8_t* data, size_t size, int level, unsigned windowLog, const uint8_t* prefix,
                          size_t prefixSize) {
  ZstdContext z;
  if (z.c == nullptr) throw std::bad_alloc();
  Check(ZSTD_CCtx_setParameter(z.c, ZSTD_c_compressionLevel, level));
  Check(ZSTD_CCtx_setParameter(z.c, ZSTD_c_windowLog, static_cast<int>(windowLog)));
  if (prefix != nullptr && windowLog >= kLargeWindowLog) {
    Check(ZSTD_CCtx_setParameter(z.c, ZSTD_c_chainLog, static_cast<int>(windowLog)));
    Check(ZSTD_CCtx_setParameter(z.c, ZSTD_c_hashLog, static_cast<int>(windowLog - kHashBelowWindow)));
  }
  Check(ZSTD_CCtx_setParameter(z.c, ZSTD_c_checksumFlag, 0));
  Check(ZSTD_CCtx_setParameter(z.c, ZSTD_c_contentSizeFlag, 1));
  Check(ZSTD_CCtx_setParameter(z.c, ZSTD_c_dictIDFlag, 0));
  if (prefix != nullptr) Check(ZSTD_CCtx_refPrefix(z.c, prefix, prefixSize));
  std::vector<uint8_t> out(ZSTD_compressBound(size));
  const size_t n = ZSTD_compress2(z.c, out.data(), out.size(), data, size);
  Check(n);
  out.resize(n);
  return out;
}

std::vector<uint8_t> Lzma2(const uint8_t* data, size_t size, unsigned dictionaryLog, bool textLike,
                           const uint8_t* prefix, size_t prefixSize) {
  lzma_options_lzma opt;
  const uint64_t work = uint64_t{size} + prefixSize;
  if (lzma_lzma_preset(&opt, 9 | (work <= kLzmaExtremeUpTo ? LZMA_PRESET_EXTREME : 0)) != 0) throw std::bad_alloc();
  opt.dict_size = static_cast<uint32_t>(DictionarySize(dictionaryLog));
  // Text predicts from the previous byte; differences and code bytes do not.
  opt.lc = textLike ? 1 : 0;
  opt.lp = 0;
  opt.pb = 0;
  opt.nice_len = 273;
  opt.preset_dict = prefix;
  opt.preset_dict_size = static_cast<uint32_t>(prefixSize);
  const lzma_filter filters[2] = {{LZMA_FILTER_LZMA2, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
  std::vector<uint8_t> out(size + size / 16 + 1024);
  size_t pos = 0;
  const lzma_ret r = lzma_raw_buffer_encode(filters, nullptr, data, size, out.data(), &pos, out.size());
  if (r == LZMA_MEM_ERROR) throw std::bad_alloc();
  if (r != LZMA_OK) return {};  // no room: stored is smaller
  out.resize(pos);
  return out;
}

// Large difference streams are packed in two halves on two threads: LZMA2 is
// the slowest step of a compact construction, and a dictionary reset costs
// a few hundred bytes on megabytes.
constexpr size_t kSplitFrom = size_t{4} << 20;

std::vector<uint8_t> Lzma2Halves(const std::vector<uint8_t>& data, unsigned dictionaryLog, bool textLike) {
  if (data.size() < kSplitFrom) return Lzma2(data.data(), data.size(), dictionaryLog, textLike, nullptr, 0);
  const size_t half = data.size() / 2;
  auto second = std::async(std::launch::async, [&] {
    return Lzma2(data.data() + half, data.size() - half, dictionaryLog, textLike, nullptr, 0);
  });
  std::vector<uint8_t> first = Lzma2(data.data(), half, dictionaryLog, textLike, nullptr, 0);
  std::vector<uint8_t> rest = second.get();
  if (first.empty() || rest.empty() || first.back() != 0) {
    return Lzma2(data.data(), data.size(), dictionaryLog, textLike, nullptr, 0);
  }
  // One LZMA2 stream: the first half's end marker goes, and the second
  // half's first chunk resets the dictionary.
  first.pop_back();
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

}  // namespace

unsigned DictionaryLogFor(uint64_t n) {
  return std::max<unsigned>(kMinDictionaryLog, static_cast<unsigned>(std::bit_width(n > 0 ? n - 1 : 0)));
}

Packed PackStream(const std::vector<uint8_t>& data, Content content) {
  // Stored until a coder does better; copied only if it stays so.
  Packed best;
  size_t bestSize = data.size();
  if (data.empty()) return best;
  // Sparse differences always pack smaller in LZMA2 (by a sixth on
  // programs), and zstd would cost as much time again.
  if (content != Content::kDifferences) {
    const unsigned windowLog = std::min(kStreamWindowLog, std::max(10u, DictionaryLogFor(data.size())));
    std::vector<uint8_t> z = Zstd(data.data(), data.size(), kStreamZstdLevel, windowLog, nullptr, 0);
    if (z.size() < bestSize) {
      bestSize = z.size();
      best = {Coder::kZstd, 0, std::move(z)};
    }
  }
  const unsigned dictLog = std::min(kStreamWindowLog, DictionaryLogFor(data.size()));
  std::vector<uint8_t> x = Lzma2Halves(data, dictLog, content == Content::kLiterals);
  if (!x.empty() && x.size() < bestSize) {
    bestSize = x.size();
    best = {Coder::kLzma2, static_cast<uint8_t>(dictLog), std::move(x)};
  }
  if (best.coder == Coder::kStored) best.bytes = data;
  return best;
}

Packed PackWithHistory(Coder coder, const uint8_t* original, uint32_t sOrig, const uint8_t* modified,
                       uint32_t sMod) {
  const uint64_t both = uint64_t{sOrig} + sMod;
  const unsigned log = DictionaryLogFor(both);
  if (coder == Coder::kZstd) {
    const unsigned windowLog = std::max(10u, std::min<unsigned>(log, kHistoryWindowLogMax));
    return {Coder::kZstd, 0, Zstd(modified, sMod, kHistoryZstdLevel, windowLog, original, sOrig)};
  }
  if (coder == Coder::kContextMixing) {
    if (both > kContextMixingLimit) return {};
    return {Coder::kContextMixing, 0, ContextMixingEncode(original, sOrig, modified, sMod)};
  }
  if (both > kLzmaHistoryTry || both > kLzmaDictionaryLimit) return {};
  std::vector<uint8_t> x = Lzma2(modified, sMod, log, true, original, sOrig);
  if (x.empty()) return {};
  return {Coder::kLzma2, static_cast<uint8_t>(log), std::move(x)};
}

}  // namespace tarvo::compact
