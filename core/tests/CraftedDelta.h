// Difference files put together by hand, with valid checksums, for the
// reader's tests: any code stream, either version, any trailing bytes.
#pragma once

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "DclAdapter.h"
#include "MvrCodec.h"
#include "TarvoTypes.h"
#include "TestSupport.h"

namespace testsupport {

// Fields of a hand-made difference file. Build writes the sizes, checksums and names into the
// header exactly as given, so a test can make them disagree with the code stream. `version`
// becomes the signature's last character and also picks how `code` is packed: '1' implodes it, '3'
// stores it as it is, and any other value deflates it at `level`.
struct Crafted {
  Bytes code;                   // the code stream
  uint32_t originalSize = 0;
  uint32_t modifiedSize = 0;
  uint32_t originalCrc = 0;
  uint32_t modifiedCrc = 0;
  std::string originalName = "o";
  std::string modifiedName = "m";
  char version = '2';
  int level = 9;
  Bytes trailing;               // after the compressed body
};

inline Bytes Implode(const Bytes& data) {
  struct S {
    const Bytes* in;
    size_t at;
    Bytes out;
  } s{&data, 0, {}};
  // Hands implode the next bytes of `data`, at most *size of them, and moves `at` past them. Once
  // `at` reaches the end it returns 0, which ends the input.
  auto rd = [](char* buf, unsigned int* size, void* p) -> unsigned int {
    auto* st = static_cast<S*>(p);
    const size_t n = std::min<size_t>(*size, st->in->size() - st->at);
    std::memcpy(buf, st->in->data() + st->at, n);
    st->at += n;
    return static_cast<unsigned int>(n);
  };
  // Appends each chunk that implode produces, so `s.out` ends up holding the whole imploded
  // stream.
  auto wr = [](char* buf, unsigned int* size, void* p) {
    auto* st = static_cast<S*>(p);
    st->out.insert(st->out.end(), buf, buf + *size);
  };
  std::vector<char> work(mvrcodec::kImplodeWorkArea);
  unsigned type = mvrcodec::kDclBinary, dict = 4096;
  // Uses binary mode with a 4096-byte dictionary. Any nonzero result throws, so a test never gets
  // back a partial stream.
  if (implode(rd, wr, work.data(), &s, &type, &dict) != 0) throw std::runtime_error("implode");
  return s.out;
}

inline Bytes Deflate(const Bytes& data, int level) {
  // The buffer is sized by compressBound so that compress2 can always fit the result; it is then
  // trimmed to the `n` bytes actually written.
  Bytes out(compressBound(static_cast<uLong>(data.size())));
  uLongf n = out.size();
  if (compress2(out.data(), &n, data.data(), static_cast<uLong>(data.size()), level) != Z_OK)
    throw std::runtime_error("compress2");
  out.resize(n);
  return out;
}

// Seals a file: sets the size and the whole-file checksum of its version.
inline void Seal(Bytes& file) {
  // Copies the header out and back in rather than casting, because the byte buffer need not be
  // aligned for the struct. `file` must hold at least a whole header.
  TypeHeadDeltaFile h;
  std::memcpy(&h, file.data(), sizeof h);
  h.dwDeltaFileSize = static_cast<uint32_t>(file.size());
  h.dwDeltaCheckSum = 0;
  std::memcpy(file.data(), &h, sizeof h);
  // Computes the checksum with its own field zeroed, so a reader that zeroes the field can repeat
  // the sum. file[43] is the version character (signature at offset 28, plus 15), because the
  // checksum depends on the version.
  h.dwDeltaCheckSum = MvrChecksum(file[43], 0, file.data(), file.size());
  std::memcpy(file.data(), &h, sizeof h);
}

inline Bytes Build(const Crafted& c) {
  TypeHeadDeltaFile h{};
  std::memcpy(h.chMagic, "mvr8", 4);
  std::memcpy(h.chSignature, "Lumenfold#000002", 16);
  h.chSignature[15] = c.version;
  h.dwTargetFileSize = c.modifiedSize;
  h.dwReferenceFileSize = c.originalSize;
  h.dwTargetFileCheckSum = c.modifiedCrc;
  h.dwReferenceFileCheckSum = c.originalCrc;
  h.wReferenceNameLength = static_cast<uint16_t>(c.originalName.size());
  h.wTargetNameLength = static_cast<uint16_t>(c.modifiedName.size());
  // The code starts after 56 bytes of header and the two names; with the default names "o" and "m"
  // it starts at 58.
  h.dwCodeOffset = static_cast<uint32_t>(56 + c.originalName.size() + c.modifiedName.size());
  Bytes file(sizeof h);
  std::memcpy(file.data(), &h, sizeof h);
  file.insert(file.end(), c.originalName.begin(), c.originalName.end());
  file.insert(file.end(), c.modifiedName.begin(), c.modifiedName.end());
  // A compact body is taken as it is.
  const Bytes body = c.version == '1' ? Implode(c.code) : c.version == '3' ? c.code : Deflate(c.code, c.level);
  file.insert(file.end(), body.begin(), body.end());
  file.insert(file.end(), c.trailing.begin(), c.trailing.end());
  // Sealing comes last, because the recorded size and the checksum cover the names, the body and
  // the trailing bytes.
  Seal(file);
  return file;
}

// A crafted file for this original whose stream rebuilds `modified`.
inline Crafted For(const Bytes& original, const Bytes& modified, Bytes code, char version = '2') {
  Crafted c;
  c.code = std::move(code);
  c.version = version;
  c.originalSize = static_cast<uint32_t>(original.size());
  c.modifiedSize = static_cast<uint32_t>(modified.size());
  // Both checksums are computed from the real bytes with the same version, so the file passes the
  // header checks and any refusal must come from the stream.
  c.originalCrc = MvrChecksum(version, 0, original.data(), original.size());
  c.modifiedCrc = MvrChecksum(version, 0, modified.data(), modified.size());
  return c;
}

}  // namespace testsupport
