/*
 * Rebuilds the modified file from a compact body in two passes: Parse reads the encoding byte and
 * checks every declared length and coder against the header sizes, then DecodeBody sends the
 * resulting Layout to the dictionary or the approximate decoder. The approximate path opens one
 * StreamReader per stream and walks the controls with a ControlReader. Literals are copied out and
 * differences are added to bytes of the original. Every failure inside is thrown as a Fault and
 * becomes a DecodeStatus only in DecodeBody or BodyWellFormed; std::bad_alloc from anywhere
 * becomes kNoMemory.
 */
#include "CompactReader.h"

#include <lzma.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Coders.h"
#include "CompactFormat.h"
#include "ContextMixing.h"

namespace tarvo::compact {
namespace {

// Thrown inside the decoder; DecodeBody turns it into its status.
struct Fault {
  DecodeStatus status;
};
// Being noreturn lets it end non-void functions such as Number and OpenStream without a return
// value.
[[noreturn]] void Damaged() { throw Fault{DecodeStatus::kDamaged}; }

// Bytes 01 02 00 00 give 0x0201, that is 513.
uint32_t LE32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// One packed stream, read in order. Produces exactly its declared unpacked
// length and must use up exactly its packed bytes.
class StreamReader {
 public:
  virtual ~StreamReader() = default;
  // Exactly n bytes, or the stream is damaged.
  virtual void Read(uint8_t* dest, size_t n) = 0;
  // After the declared length: the packed bytes must end here too.
  virtual void Finish() = 0;
};

// Parse demands packed equal to unpacked for stored streams, so Finish passes only when every
// declared byte has been read.
class StoredReader final : public StreamReader {
 public:
  StoredReader(const uint8_t* data, size_t size) : data_(data), left_(size) {}
  void Read(uint8_t* dest, size_t n) override {
    if (n > left_) Damaged();
    std::memcpy(dest, data_, n);
    data_ += n;
    left_ -= n;
  }
  void Finish() override {
    if (left_ != 0) Damaged();
  }

 private:
  const uint8_t* data_;
  size_t left_;
};

class ZstdReader final : public StreamReader {
 public:
  ZstdReader(const uint8_t* data, size_t size) : in_{data, size, 0}, d_(ZSTD_createDCtx()) {
    if (d_ == nullptr) throw Fault{DecodeStatus::kNoMemory};
    // A frame asking for a larger window than any writer uses is refused
    // before its window is allocated.
    if (ZSTD_isError(ZSTD_DCtx_setParameter(d_, ZSTD_d_windowLogMax, kStreamWindowLog))) Damaged();
  }
  ~ZstdReader() override { ZSTD_freeDCtx(d_); }
  void Read(uint8_t* dest, size_t n) override {
    ZSTD_outBuffer out{dest, n, 0};
    while (out.pos < n) {
      const size_t before = in_.pos, made = out.pos;
      // last_ keeps zstd's hint, which is 0 only once the frame is fully decoded and flushed.
      last_ = ZSTD_decompressStream(d_, &out, &in_);
      if (ZSTD_isError(last_)) {
        if (ZSTD_getErrorCode(last_) == ZSTD_error_memory_allocation) throw Fault{DecodeStatus::kNoMemory};
        Damaged();
      }
      if (last_ == 0 && out.pos < n) Damaged();  // the frame ended early
      // A call that neither consumed input nor produced output means truncated input; without this
      // check the loop would spin forever.
      if (in_.pos == before && out.pos == made) Damaged();
    }
  }
  // Runs the frame to its end with a one-byte buffer, so any further output byte means the stream
  // holds more than its declared length.
  void Finish() override {
    uint8_t extra;
    ZSTD_outBuffer out{&extra, 1, 0};
    while (last_ != 0) {
      const size_t before = in_.pos;
      last_ = ZSTD_decompressStream(d_, &out, &in_);
      if (ZSTD_isError(last_) || out.pos != 0 || (last_ != 0 && in_.pos == before)) Damaged();
    }
    if (in_.pos != in_.size) Damaged();
  }

 private:
  ZSTD_inBuffer in_;
  ZSTD_DCtx* d_;
  // Starting at 1 makes Finish decode the frame's end even when Read never ran, for example when
  // the declared length is 0.
  size_t last_ = 1;
};

class LzmaReader final : public StreamReader {
 public:
  LzmaReader(const uint8_t* data, size_t size, unsigned dictionaryLog, const uint8_t* history, size_t historySize) {
    lzma_options_lzma opt{};
    // lzma_lzma_preset returns nonzero on failure. The preset only fills the remaining options;
    // the dictionary size and history are overridden below.
    if (lzma_lzma_preset(&opt, 6) != 0) Damaged();
    // Parse keeps the log in 12..22 for streams, or derives it from a pair of at most 16 MiB, so
    // the size fits 32 bits.
    opt.dict_size = static_cast<uint32_t>(DictionarySize(dictionaryLog));
    opt.preset_dict = history;
    opt.preset_dict_size = static_cast<uint32_t>(historySize);
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA2, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    const lzma_ret r = lzma_raw_decoder(&s_, filters);
    if (r == LZMA_MEM_ERROR) throw Fault{DecodeStatus::kNoMemory};
    if (r != LZMA_OK) Damaged();
    s_.next_in = data;
    s_.avail_in = size;
  }
  ~LzmaReader() override { lzma_end(&s_); }
  void Read(uint8_t* dest, size_t n) override {
    s_.next_out = dest;
    s_.avail_out = n;
    while (s_.avail_out != 0) {
      // The end marker arrived before the declared length was produced.
      if (ended_) Damaged();
      const size_t before = s_.avail_in, room = s_.avail_out;
      Step(lzma_code(&s_, LZMA_RUN));
      if (!ended_ && s_.avail_in == before && s_.avail_out == room) Damaged();
    }
  }
  // After the declared bytes, only the end marker may follow: any output or stalled input is
  // damage, and no packed bytes may remain after it.
  void Finish() override {
    uint8_t extra;
    while (!ended_) {
      s_.next_out = &extra;
      s_.avail_out = 1;
      const size_t before = s_.avail_in;
      Step(lzma_code(&s_, LZMA_RUN));
      if (s_.avail_out == 0 || (!ended_ && s_.avail_in == before)) Damaged();
    }
    if (s_.avail_in != 0) Damaged();
  }

 private:
  void Step(lzma_ret r) {
    if (r == LZMA_STREAM_END) {
      ended_ = true;
      return;
    }
    if (r == LZMA_MEM_ERROR) throw Fault{DecodeStatus::kNoMemory};
    if (r != LZMA_OK) Damaged();
  }
  lzma_stream s_ = LZMA_STREAM_INIT;
  bool ended_ = false;
};

// The controls, a buffer at a time.
class ControlReader {
 public:
  // Refills up to 64 KiB at a time, never past the declared controls length. The stream reader is
  // therefore asked for exactly that many bytes in total.
  ControlReader(StreamReader& s, uint64_t size) : s_(s), left_(size) {}
  bool AtEnd() const { return at_ == end_ && left_ == 0; }
  // LEB128, low group first: 96 01 gives 0x16 | 1 << 7 = 150. At most five bytes, so at most 35
  // bits.
  uint64_t Number() {
    uint64_t v = 0;
    for (unsigned i = 0; i < kMaxVarintBytes; ++i) {
      const uint8_t b = Byte();
      v |= uint64_t{b & 0x7Fu} << (7 * i);
      if ((b & 0x80) == 0) return v;
    }
    // A fifth byte that still has its continuation bit set.
    Damaged();
  }

 private:
  uint8_t Byte() {
    if (at_ == end_) {
      if (left_ == 0) Damaged();
      const size_t n = static_cast<size_t>(std::min<uint64_t>(left_, sizeof buf_));
      s_.Read(buf_, n);
      left_ -= n;
      at_ = 0;
      end_ = n;
    }
    return buf_[at_++];
  }
  StreamReader& s_;
  uint64_t left_;
  uint8_t buf_[1 << 16];
  size_t at_ = 0, end_ = 0;
};

// Where the streams of a body are and what they declare, checked against
// each other and the header's sizes before anything is decoded.
struct Layout {
  Encoding encoding;
  Coder coder[kStreamCount];
  unsigned dictionaryLog[kStreamCount];
  const uint8_t* data[kStreamCount];
  size_t packed[kStreamCount];
  uint64_t unpacked[kStreamCount];
};

// For a dictionary body the single stream must unpack to sMod. zstd frame bounds are checked up
// front, and an error code never equals a 32-bit size. LZMA2 and context mixing are refused when
// the pair exceeds their limits.
Layout Parse(const uint8_t* body, size_t size, uint32_t sOrig, uint32_t sMod) {
  Layout l{};
  if (size == 0) Damaged();
  l.encoding = static_cast<Encoding>(body[0]);
  if (l.encoding == Encoding::kDictionary) {
    if (size < kDictionaryHead) Damaged();
    l.coder[0] = static_cast<Coder>(body[1]);
    l.data[0] = body + kDictionaryHead;
    l.packed[0] = size - kDictionaryHead;
    l.unpacked[0] = sMod;
    if (l.coder[0] == Coder::kZstd) {
      // One frame, holding exactly the modified file's size, and nothing
      // after it.
      if (ZSTD_findFrameCompressedSize(l.data[0], l.packed[0]) != l.packed[0]) Damaged();
      if (ZSTD_getFrameContentSize(l.data[0], l.packed[0]) != sMod) Damaged();
    } else if (l.coder[0] == Coder::kLzma2) {
      // The sum is taken in 64 bits because two 32-bit sizes can overflow 32 bits.
      const uint64_t both = uint64_t{sOrig} + sMod;
      if (both > kLzmaDictionaryLimit) Damaged();
      l.dictionaryLog[0] = DictionaryLogFor(both);
    } else if (l.coder[0] == Coder::kContextMixing) {
      if (uint64_t{sOrig} + sMod > kContextMixingLimit) Damaged();
    } else {
      // Stored and unknown coders are not valid for dictionary bodies.
      Damaged();
    }
    return l;
  }
  if (l.encoding != Encoding::kApproximate || size < kApproximateHead) Damaged();
  const uint8_t* data = body + kApproximateHead;
  uint64_t left = size - kApproximateHead;
  for (unsigned s = 0; s < kStreamCount; ++s) {
    const uint8_t* d = body + 1 + s * kDescriptorSize;
    l.coder[s] = static_cast<Coder>(d[0]);
    l.dictionaryLog[s] = d[1];
    l.packed[s] = LE32(d + 2);
    l.unpacked[s] = LE32(d + 6);
    // Each stream must fit in what is left. With 100 bytes after the head, declared lengths of 40,
    // 50 and 20 fail at the third stream.
    if (l.packed[s] > left) Damaged();
    switch (l.coder[s]) {
      case Coder::kStored:
        if (l.dictionaryLog[s] != 0 || l.packed[s] != l.unpacked[s]) Damaged();
        break;
      case Coder::kZstd:
        if (l.dictionaryLog[s] != 0) Damaged();
        break;
      case Coder::kLzma2:
        if (l.dictionaryLog[s] < kMinDictionaryLog || l.dictionaryLog[s] > kStreamWindowLog) Damaged();
        break;
      // Context mixing is allowed in dictionary bodies only.
      default:
        Damaged();
    }
    l.data[s] = data;
    data += l.packed[s];
    left -= l.packed[s];
  }
  // Every byte of the output is a difference or a literal, once.
  if (left != 0 || l.unpacked[kDifferences] + l.unpacked[kLiterals] != sMod) Damaged();
  return l;
}

// Context mixing has no stream reader, so it falls through to Damaged together with any unknown
// value.
std::unique_ptr<StreamReader> OpenStream(const Layout& l, unsigned s, const uint8_t* history, size_t historySize) {
  switch (l.coder[s]) {
    case Coder::kStored:
      return std::make_unique<StoredReader>(l.data[s], l.packed[s]);
    case Coder::kZstd:
      return std::make_unique<ZstdReader>(l.data[s], l.packed[s]);
    case Coder::kLzma2:
      return std::make_unique<LzmaReader>(l.data[s], l.packed[s], l.dictionaryLog[s], history, historySize);
    case Coder::kContextMixing:
      break;
  }
  Damaged();
}

constexpr uint64_t kProgressEvery = uint64_t{1} << 20;

void DecodeApproximate(const Layout& l, const uint8_t* original, uint32_t sOrig, uint8_t* out, uint32_t sMod,
                       const DecodeProgress& progress) {
  std::unique_ptr<StreamReader> streams[kStreamCount];
  // Approximate streams carry no history.
  for (unsigned s = 0; s < kStreamCount; ++s) streams[s] = OpenStream(l, s, nullptr, 0);
  ControlReader controls(*streams[kControls], l.unpacked[kControls]);
  uint64_t at = 0, previousEnd = 0, nextReport = kProgressEvery;
  while (at < sMod) {
    const uint64_t literal = controls.Number();
    const uint64_t copy = controls.Number();
    const uint64_t zigzag = controls.Number();
    // The literal is checked first so that sMod - at - literal cannot wrap. A record with no
    // literal and no copy would make no progress and loop forever.
    if (literal > sMod - at || copy > sMod - at - literal || (literal == 0 && copy == 0)) Damaged();
    streams[kLiterals]->Read(out + at, static_cast<size_t>(literal));
    at += literal;
    if (copy == 0) {
      // The writer emits distance 0 for a record without a copy; anything else is damage.
      if (zigzag != 0) Damaged();
    } else {
      // Zigzag decoding: 3 gives -2, 4 gives 2, matching the writer's (2 << 1) - 1 = 3.
      const int64_t distance = (zigzag & 1) != 0 ? -static_cast<int64_t>((zigzag + 1) >> 1)
                                                  : static_cast<int64_t>(zigzag >> 1);
      const int64_t origin = static_cast<int64_t>(previousEnd) + distance;
      // The origin may equal sOrig only for a copy of length zero, and here copy is at least 1, so
      // the copy must lie wholly inside the original.
      if (origin < 0 || static_cast<uint64_t>(origin) > sOrig || copy > sOrig - static_cast<uint64_t>(origin)) {
        Damaged();
      }
      uint8_t* dest = out + at;
      streams[kDifferences]->Read(dest, static_cast<size_t>(copy));
      const uint8_t* from = original + origin;
      // Each difference byte is added modulo 256 to the original byte it was taken against.
      for (uint64_t k = 0; k < copy; ++k) dest[k] = static_cast<uint8_t>(dest[k] + from[k]);
      at += copy;
      previousEnd = static_cast<uint64_t>(origin) + copy;
    }
    // Reports roughly once per MiB of output; a true return from the callback cancels the decode.
    if (at >= nextReport) {
      if (progress && progress(at)) throw Fault{DecodeStatus::kCancelled};
      nextReport = at + kProgressEvery;
    }
  }
  // Leftover controls are damage, and then every stream must end exactly where its packed bytes
  // end.
  if (!controls.AtEnd()) Damaged();
  for (auto& s : streams) s->Finish();
}

void DecodeDictionary(const Layout& l, const uint8_t* original, uint32_t sOrig, uint8_t* out, uint32_t sMod) {
  if (l.coder[0] == Coder::kContextMixing) {
    if (!ContextMixingDecode(original, sOrig, l.data[0], l.packed[0], out, sMod)) Damaged();
    return;
  }
  if (l.coder[0] == Coder::kLzma2) {
    // LZMA2 uses the original as its preset dictionary, and the dictionary size comes from the
    // pair's total.
    const auto reader = OpenStream(l, 0, original, sOrig);
    reader->Read(out, sMod);
    reader->Finish();
    return;
  }
  // zstd: decoded at once into the output, which is its window, so the
  // frame's window size allocates nothing.
  ZSTD_DCtx* d = ZSTD_createDCtx();
  if (d == nullptr) throw Fault{DecodeStatus::kNoMemory};
  // The window limit comes first, then the original as a prefix, then a one-shot decode whose
  // result is the number of bytes written.
  size_t r = ZSTD_DCtx_setParameter(d, ZSTD_d_windowLogMax, static_cast<int>(kHistoryWindowLogMax));
  if (!ZSTD_isError(r)) r = ZSTD_DCtx_refPrefix(d, original, sOrig);
  if (!ZSTD_isError(r)) r = ZSTD_decompressDCtx(d, out, sMod, l.data[0], l.packed[0]);
  // The context is freed before the error is examined, so throwing leaks nothing.
  ZSTD_freeDCtx(d);
  if (ZSTD_isError(r)) {
    if (ZSTD_getErrorCode(r) == ZSTD_error_memory_allocation) throw Fault{DecodeStatus::kNoMemory};
    Damaged();
  }
  if (r != sMod) Damaged();
}

}  // namespace

// Runs only Parse's checks. Nothing is decoded or allocated, and no output buffer is touched.
bool BodyWellFormed(const uint8_t* body, size_t size, uint32_t sOrig, uint32_t sMod) {
  try {
    Parse(body, size, sOrig, sMod);
    return true;
  } catch (const Fault&) {
    return false;
  }
}

DecodeStatus DecodeBody(const uint8_t* body, size_t size, const uint8_t* original, uint32_t sOrig, uint8_t* out,
                        uint32_t sMod, const DecodeProgress& progress) {
  try {
    const Layout l = Parse(body, size, sOrig, sMod);
    if (l.encoding == Encoding::kDictionary) {
      DecodeDictionary(l, original, sOrig, out, sMod);
    } else {
      DecodeApproximate(l, original, sOrig, out, sMod, progress);
    }
    return DecodeStatus::kOk;
  } catch (const Fault& f) {
    return f.status;
  } catch (const std::bad_alloc&) {
    return DecodeStatus::kNoMemory;
  }
}

}  // namespace tarvo::compact
