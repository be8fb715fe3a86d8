// The model, per bit: six context predictions (orders 0, 1, 2, 3, 4 and 6,
// hashed with the bits of the current byte seen so far) and one from the
// longest earlier match of at least six bytes, each a probability turned
// into the logistic domain; a mixer whose weights (one set per match length
// class) learn online combines them; a binary arithmetic coder codes the
// bit. Encoder and decoder run the same model on the same bytes, so every
// table, weight and rounding is integer.
#include "ContextMixing.h"

#include <algorithm>
#include <array>
#include <new>

namespace tarvo::compact {
namespace {

constexpr int kContexts = 6;
constexpr int kInputs = kContexts + 1;
// Tables grow with the pair (both sides know its sizes): sixteen entries
// per byte, between 2^12 and 2^20 entries.
constexpr unsigned kMinTableBits = 12, kMaxTableBits = 20;
// The match table has a quarter of the entries.
constexpr unsigned kMatchBelowTable = 2;
constexpr uint32_t kMinMatch = 6;
constexpr uint32_t kMaxMatchStrength = 32;
// Counters adapt fast while young: the rate is 1 / (n + 1.5) for the n-th
// update, down to 1 / kSlowest.
constexpr int kCountLimit = 60;
constexpr int kWeightSets = 4;
constexpr int32_t kInitialWeight = 19660;  // about 0.3 in 16.16
constexpr int32_t kWeightLimit = 1 << 22;

// 4096 / (1 + e^(-d / 256)) for d in [-2047, 2047], by interpolation.
int Squash(int d) {
  static constexpr int t[33] = {1,    2,    3,    6,    10,   16,   27,   45,   73,   120,  194,
                                310,  488,  747,  1101, 1546, 2047, 2549, 2994, 3348, 3607, 3785,
                                3901, 3975, 4022, 4050, 4068, 4079, 4085, 4089, 4092, 4093, 4094};
  if (d > 2047) return 4095;
  if (d < -2047) return 1;
  const int w = d & 127;
  const int i = (d >> 7) + 16;
  return (t[i] * (128 - w) + t[i + 1] * w + 64) >> 7;
}

// The inverse of Squash over 0..4095.
const std::array<int16_t, 4096>& StretchTable() {
  static const std::array<int16_t, 4096> table = [] {
    std::array<int16_t, 4096> t{};
    int pi = 0;
    for (int x = -2047; x <= 2047; ++x) {
      const int v = Squash(x);
      for (int j = pi; j <= v; ++j) t[static_cast<size_t>(j)] = static_cast<int16_t>(x);
      pi = v + 1;
    }
    for (int j = pi; j < 4096; ++j) t[static_cast<size_t>(j)] = 2047;
    return t;
  }();
  return table;
}

// 65536 / (n + 1.5), the step of a counter's n-th update.
int Reciprocal(int n) {
  static const std::array<int, kCountLimit + 1> table = [] {
    std::array<int, kCountLimit + 1> t{};
    for (int i = 0; i <= kCountLimit; ++i) t[static_cast<size_t>(i)] = 131072 / (2 * i + 3);
    return t;
  }();
  return table[static_cast<size_t>(n)];
}

uint32_t Hash(uint64_t x, uint32_t salt) {
  return static_cast<uint32_t>(((x + salt) * 0x9E3779B97F4A7C15ull) >> 32);
}

class Model {
 public:
  Model(const uint8_t* history, uint32_t historySize, const uint8_t* data, uint32_t size)
      : history_(history), historySize_(historySize), data_(data), stretch_(StretchTable()),
        tableBits_(TableBits(uint64_t{historySize} + size)) {
    for (auto& t : tables_) t.assign(size_t{1} << tableBits_, 32768);
    for (auto& c : counts_) c.assign(size_t{1} << tableBits_, 0);
    match_.assign(size_t{1} << (tableBits_ - kMatchBelowTable), 0);
    for (auto& set : weights_) set.fill(kInitialWeight);
    ByteDone();
  }

  // P(next bit = 1) in 1..4095.
  int Predict() {
    for (int k = 0; k < kContexts; ++k) {
      index_[k] = ((hashes_[k] ^ (static_cast<uint32_t>(c0_) * 0x2F0B4E5Du)) * 0x85EBCA6Bu) >> (32 - tableBits_);
      inputs_[k] = stretch_[tables_[k][index_[k]] >> 4];
    }
    inputs_[kContexts] = 0;
    set_ = 0;
    if (matchLength_ > 0) {
      const int expected = At(matchPointer_) | 256;
      if ((expected >> (8 - bit_)) == c0_) {
        const int strength = static_cast<int>(std::min(matchLength_, kMaxMatchStrength)) * 64;
        inputs_[kContexts] = ((expected >> (7 - bit_)) & 1) != 0 ? strength : -strength;
        set_ = matchLength_ < 16 ? 1 : matchLength_ < 32 ? 2 : 3;
      }
    }
    int64_t dot = 0;
    for (int i = 0; i < kInputs; ++i) dot += int64_t{weights_[set_][i]} * inputs_[i];
    const int d = static_cast<int>(std::clamp<int64_t>(dot >> 16, -2047, 2047));
    p_ = std::clamp(Squash(d), 1, 4095);
    return p_;
  }

  void Update(int bit) {
    const int err = ((bit << 12) - p_);
    for (int i = 0; i < kInputs; ++i) {
      const int32_t w = weights_[set_][i] + static_cast<int32_t>((int64_t{inputs_[i]} * err) >> 10);
      weights_[set_][i] = std::clamp(w, -kWeightLimit, kWeightLimit);
    }
    const int target = bit != 0 ? 65535 : 0;
    for (int k = 0; k < kContexts; ++k) {
      uint16_t& t = tables_[k][index_[k]];
      uint8_t& n = counts_[k][index_[k]];
      t = static_cast<uint16_t>(t + ((int64_t{target - t} * Reciprocal(n)) >> 16));
      if (n < kCountLimit) ++n;
    }
    c0_ = c0_ * 2 + bit;
    if (++bit_ == 8) {
      last_ = last_ << 8 | static_cast<uint8_t>(c0_);
      ++pos_;
      ByteDone();
    }
  }

  // The history alone, to prime the model: no coding.
  void Learn(uint8_t byte) {
    for (int b = 7; b >= 0; --b) {
      Predict();
      Update((byte >> b) & 1);
    }
  }

 private:
  static unsigned TableBits(uint64_t bytes) {
    unsigned bits = kMinTableBits;
    while (bits < kMaxTableBits && (uint64_t{1} << bits) < 16 * bytes) ++bits;
    return bits;
  }

  uint8_t At(uint64_t i) const { return i < historySize_ ? history_[i] : data_[i - historySize_]; }

  void ByteDone() {
    c0_ = 1;
    bit_ = 0;
    static constexpr uint64_t kMasks[kContexts] = {0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFFFF};
    for (int k = 0; k < kContexts; ++k) hashes_[k] = Hash(last_ & kMasks[k], static_cast<uint32_t>(k) * 0x1000193u);
    if (pos_ == 0) return;
    // The match goes on while its bytes agree.
    if (matchLength_ > 0 && At(matchPointer_) == static_cast<uint8_t>(last_)) {
      ++matchLength_;
      ++matchPointer_;
    } else {
      matchLength_ = 0;
    }
    if (pos_ < kMinMatch) return;
    uint32_t& slot = match_[Hash(last_ & 0xFFFFFFFFFFFF, 7) >> (32 - tableBits_ + kMatchBelowTable)];
    if (matchLength_ == 0 && slot != 0) {
      uint32_t length = 0;
      while (length < kMaxMatchStrength && slot > length && At(slot - 1 - length) == At(pos_ - 1 - length)) ++length;
      if (length >= kMinMatch) {
        matchLength_ = length;
        matchPointer_ = slot;
      }
    }
    slot = static_cast<uint32_t>(pos_);
  }

  const uint8_t* history_;
  uint32_t historySize_;
  const uint8_t* data_;
  const std::array<int16_t, 4096>& stretch_;
  const unsigned tableBits_;
  std::vector<uint16_t> tables_[kContexts];
  std::vector<uint8_t> counts_[kContexts];
  std::vector<uint32_t> match_;
  std::array<std::array<int32_t, kInputs>, kWeightSets> weights_;
  uint32_t hashes_[kContexts] = {};
  uint32_t index_[kContexts] = {};
  int inputs_[kInputs] = {};
  int set_ = 0, p_ = 2048, c0_ = 1, bit_ = 0;
  uint64_t last_ = 0, pos_ = 0;
  uint64_t matchPointer_ = 0;
  uint32_t matchLength_ = 0;
};

}  // namespace

std::vector<uint8_t> ContextMixingEncode(const uint8_t* history, uint32_t historySize, const uint8_t* data,
                                         uint32_t size) {
  Model model(history, historySize, data, size);
  for (uint32_t i = 0; i < historySize; ++i) model.Learn(history[i]);
  std::vector<uint8_t> out;
  out.reserve(size / 2 + 16);
  uint32_t x1 = 0, x2 = 0xFFFFFFFF;
  for (uint32_t i = 0; i < size; ++i) {
    for (int b = 7; b >= 0; --b) {
      const int bit = (data[i] >> b) & 1;
      const uint32_t p = static_cast<uint32_t>(model.Predict());
      const uint32_t mid = x1 + static_cast<uint32_t>((uint64_t{x2 - x1} * p) >> 12);
      if (bit != 0) {
        x2 = mid;
      } else {
        x1 = mid + 1;
      }
      model.Update(bit);
      while (((x1 ^ x2) & 0xFF000000u) == 0) {
        out.push_back(static_cast<uint8_t>(x2 >> 24));
        x1 <<= 8;
        x2 = (x2 << 8) | 255;
      }
    }
  }
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(x1 >> s));
  return out;
}

bool ContextMixingDecode(const uint8_t* history, uint32_t historySize, const uint8_t* in, size_t inSize,
                         uint8_t* out, uint32_t size) {
  Model model(history, historySize, out, size);
  for (uint32_t i = 0; i < historySize; ++i) model.Learn(history[i]);
  size_t at = 0;
  bool overrun = false;
  const auto next = [&]() -> uint32_t {
    if (at < inSize) return in[at++];
    overrun = true;
    return 0;
  };
  uint32_t x = 0;
  for (int i = 0; i < 4; ++i) x = (x << 8) | next();
  uint32_t x1 = 0, x2 = 0xFFFFFFFF;
  for (uint32_t i = 0; i < size && !overrun; ++i) {
    int c = 0;
    for (int b = 0; b < 8; ++b) {
      const uint32_t p = static_cast<uint32_t>(model.Predict());
      const uint32_t mid = x1 + static_cast<uint32_t>((uint64_t{x2 - x1} * p) >> 12);
      const int bit = x <= mid ? 1 : 0;
      if (bit != 0) {
        x2 = mid;
      } else {
        x1 = mid + 1;
      }
      // The byte is in place before its last bit updates the model, which
      // reads it as soon as the byte is complete.
      c = c * 2 + bit;
      if (b == 7) out[i] = static_cast<uint8_t>(c);
      model.Update(bit);
      while (((x1 ^ x2) & 0xFF000000u) == 0) {
        x1 <<= 8;
        x2 = (x2 << 8) | 255;
        x = (x << 8) | next();
      }
    }
  }
  return !overrun && at == inSize;
}

}  // namespace tarvo::compact
