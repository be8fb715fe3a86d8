// The approximate matcher of compact bodies.
//
// Programs change in many small places: a moved function changes every call
// and address in and around it by a few bytes, so exact matches are short
// while the alignment (where in the original a stretch of the modified file
// comes from) stays the same for long stretches. The matcher therefore looks
// for alignments, not for the longest exact matches:
//
// 1. Seeds. Eight-byte grams of the original are filed in a table of small
//    buckets, but only the grams whose hash falls in one quarter of its range
//    (chosen by content, so the same grams are sampled in both files and any
//    exact match of about 11 bytes or more is likely to contain one).
// 2. Scan. Walking the modified file, a position first tries the alignment in
//    use; only where that fails does a sampled gram look up its bucket. A
//    candidate becomes the new alignment when its exact match beats what the
//    alignment in use matches over the same bytes by a record's worth. Every
//    position is visited once by the walk; a candidate's extension is capped,
//    so the cost per position is bounded whatever the input.
// 3. Covers. Each alignment gives a cover: from its first to its last exact
//    run, with the mismatches between sent as differences. Between two
//    covers, each is extended into the gap while its matches outnumber its
//    mismatches (the most matches minus mismatches wins), the rest of the
//    gap is literal.
#include "ApproximateMatcher.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tarvo::compact {
namespace {

constexpr uint32_t kGram = 8;
constexpr unsigned kWays = 4;
// A run at the alignment in use shorter than this is chance.
constexpr uint32_t kMinRun = 4;
// A seed must match this long to be worth a record of its own.
constexpr uint32_t kMinSeed = 12;
// How many more matching bytes a new alignment needs than the one in use.
constexpr uint32_t kSwitchGain = 8;
// A stretch this long without a run at the alignment in use ends its cover:
// whatever follows, the bytes in between are better judged as a gap.
constexpr uint32_t kSplitGap = 32;
// Extensions and comparisons of candidates look at most this far.
constexpr uint32_t kCompareCap = 4096;

uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

uint64_t Mix(uint64_t g) { return g * 0x9E3779B97F4A7C15ull; }
// The top two bits of the mix choose the sample; the bucket uses the bits below.
bool Sampled(uint64_t mixed) { return (mixed >> 62) == 0; }

uint32_t MatchForward(const uint8_t* a, const uint8_t* b, uint32_t limit) {
  uint32_t n = 0;
  while (n + 8 <= limit) {
    const uint64_t x = Load64(a + n) ^ Load64(b + n);
    if (x != 0) return n + static_cast<uint32_t>(std::countr_zero(x) >> 3);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// Bytes equal going back from a and b (not including them), at most limit.
uint32_t MatchBackward(const uint8_t* a, const uint8_t* b, uint32_t limit) {
  uint32_t n = 0;
  while (n < limit && a[-1 - static_cast<int64_t>(n)] == b[-1 - static_cast<int64_t>(n)]) ++n;
  return n;
}

class GramIndex {
 public:
  GramIndex(const uint8_t* original, uint32_t sOrig) {
    const uint64_t samples = sOrig >= kGram ? (uint64_t{sOrig} - kGram + 1) / 4 + 1 : 1;
    bits_ = std::max(4, static_cast<int>(std::bit_width(samples / 2)));
    table_.assign((size_t{1} << bits_) * kWays, 0);
    if (sOrig < kGram) return;
    for (uint32_t i = 0; i + kGram <= sOrig; ++i) {
      const uint64_t m = Mix(Load64(original + i));
      if (!Sampled(m)) continue;
      uint32_t* b = &table_[Bucket(m) * kWays];
      // The newest position first: recent grams are the likelier alignment.
      std::memmove(b + 1, b, (kWays - 1) * sizeof *b);
      b[0] = i + 1;
    }
  }
  const uint32_t* Find(uint64_t mixed) const { return &table_[Bucket(mixed) * kWays]; }

 private:
  size_t Bucket(uint64_t mixed) const { return static_cast<size_t>((mixed << 2) >> (64 - bits_)); }
  int bits_;
  std::vector<uint32_t> table_;  // position + 1; 0 is an empty slot
};

struct Cover {
  uint32_t start, end;  // in the modified file
  int64_t delta;        // original position minus modified position
};

class Scan {
 public:
  Scan(const uint8_t* o, uint32_t so, const uint8_t* m, uint32_t sm) : o_(o), so_(so), m_(m), sm_(sm) {}

  std::vector<Cover> Run(const GramIndex& index) {
    uint32_t p = 0;
    while (p + kGram <= sm_) {
      if (!covers_.empty() && TryCurrent(p)) continue;
      if (TrySeed(index, p)) continue;
      ++p;
    }
    return std::move(covers_);
  }

 private:
  // A run at the alignment in use extends its cover (or starts a new one
  // with the same alignment after a long stretch without any).
  bool TryCurrent(uint32_t& p) {
    Cover& c = covers_.back();
    const int64_t q = p + c.delta;
    if (q < 0 || q >= so_ || o_[q] != m_[p]) return false;
    const uint32_t run = MatchForward(o_ + q, m_ + p, static_cast<uint32_t>(std::min<int64_t>(so_ - q, sm_ - p)));
    if (run < kMinRun) return false;
    if (p - c.end > kSplitGap) {
      covers_.push_back({p, p + run, c.delta});
    } else {
      c.end = p + run;
    }
    p += run;
    return true;
  }

  bool TrySeed(const GramIndex& index, uint32_t& p) {
    const uint64_t gram = Load64(m_ + p);
    const uint64_t mixed = Mix(gram);
    if (!Sampled(mixed)) return false;
    const uint32_t low = covers_.empty() ? 0 : covers_.back().end;
    const uint32_t* slots = index.Find(mixed);
    uint32_t bestLen = 0, bestFwd = 0, bestBwd = 0;
    int64_t bestDelta = 0;
    for (unsigned w = 0; w < kWays && slots[w] != 0; ++w) {
      const uint32_t pos = slots[w] - 1;
      if (Load64(o_ + pos) != gram) continue;
      const uint32_t fwdLimit = std::min({so_ - pos, sm_ - p, kCompareCap});
      const uint32_t fwd = kGram + MatchForward(o_ + pos + kGram, m_ + p + kGram, fwdLimit - kGram);
      const uint32_t bwd = MatchBackward(o_ + pos, m_ + p, std::min({pos, p - low, kCompareCap}));
      if (fwd + bwd > bestLen) {
        bestLen = fwd + bwd;
        bestFwd = fwd;
        bestBwd = bwd;
        bestDelta = int64_t{pos} - p;
      }
    }
    if (bestLen < kMinSeed) return false;
    const uint32_t start = p - bestBwd, end = p + bestFwd;
    if (!covers_.empty()) {
      Cover& c = covers_.back();
      if (c.delta == bestDelta) {
        c.end = end;
        p = end;
        return true;
      }
      if (bestLen < MatchesAt(c.delta, start, end) + kSwitchGain) return false;
    }
    covers_.push_back({start, end, bestDelta});
    p = end;
    return true;
  }

  uint32_t MatchesAt(int64_t delta, uint32_t start, uint32_t end) const {
    uint32_t n = 0;
    for (uint32_t i = start; i < end; ++i) {
      const int64_t q = i + delta;
      n += q >= 0 && q < so_ && o_[q] == m_[i];
    }
    return n;
  }

  const uint8_t* o_;
  uint32_t so_;
  const uint8_t* m_;
  uint32_t sm_;
  std::vector<Cover> covers_;
};

// How far a cover should reach into the gap after it (forward) or before it:
// the length with the most matches minus mismatches, and the matches at each
// length of the overlap are needed to split it when both reach too far.
uint32_t ExtendForward(const uint8_t* o, uint32_t so, const uint8_t* m, uint32_t from, uint32_t gap, int64_t delta) {
  const int64_t q0 = from + delta;
  const uint32_t room = static_cast<uint32_t>(std::min<int64_t>(gap, so - q0));
  int64_t score = 0, best = 0;
  uint32_t bestLen = 0;
  for (uint32_t i = 0; i < room; ++i) {
    score += o[q0 + i] == m[from + i] ? 1 : -1;
    if (score > best) {
      best = score;
      bestLen = i + 1;
    }
  }
  return bestLen;
}

uint32_t ExtendBackward(const uint8_t* o, const uint8_t* m, uint32_t to, uint32_t gap, int64_t delta) {
  const int64_t q0 = to + delta;  // one past the last byte looked at
  const uint32_t room = static_cast<uint32_t>(std::min<int64_t>(gap, q0));
  int64_t score = 0, best = 0;
  uint32_t bestLen = 0;
  for (uint32_t i = 1; i <= room; ++i) {
    score += o[q0 - i] == m[to - i] ? 1 : -1;
    if (score > best) {
      best = score;
      bestLen = i;
    }
  }
  return bestLen;
}

}  // namespace

std::vector<Record> FindRecords(const uint8_t* original, uint32_t sOrig, const uint8_t* modified, uint32_t sMod) {
  std::vector<Cover> covers;
  {
    const GramIndex index(original, sOrig);
    covers = Scan(original, sOrig, modified, sMod).Run(index);
  }
  std::vector<Record> records;
  records.reserve(covers.size() + 1);
  // Each cover's copy may start before and end after its exact runs; `done`
  // is where the previous copy ended.
  uint32_t done = 0;
  for (size_t i = 0; i < covers.size(); ++i) {
    const Cover& c = covers[i];
    uint32_t start = c.start;
    const uint32_t back = ExtendBackward(original, modified, start, start - done, c.delta);
    start -= back;
    const uint32_t nextStart = i + 1 < covers.size() ? covers[i + 1].start : sMod;
    uint32_t end = c.end + ExtendForward(original, sOrig, modified, c.end, nextStart - c.end, c.delta);
    if (i + 1 < covers.size()) {
      // Leave the next cover the bytes it matches better than this one does.
      const Cover& n = covers[i + 1];
      const uint32_t nextBack = ExtendBackward(original, modified, n.start, n.start - c.end, n.delta);
      const uint32_t nextFrom = n.start - nextBack;
      if (nextFrom < end) {
        // Split the overlap where this cover's matches up to the split plus
        // the next one's after it are most.
        int64_t score = 0, best = 0;
        uint32_t split = nextFrom;
        for (uint32_t k = nextFrom; k < end; ++k) {
          score += (original[k + c.delta] == modified[k]) - (original[k + n.delta] == modified[k]);
          if (score > best) {
            best = score;
            split = k + 1;
          }
        }
        end = split;
      }
    }
    records.push_back({start - done, end - start, static_cast<uint32_t>(start + c.delta)});
    done = end;
  }
  if (done < sMod) records.push_back({sMod - done, 0, 0});
  return records;
}

}  // namespace tarvo::compact
