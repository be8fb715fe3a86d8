// Compact (version "3") bodies: every encoding rebuilds every shape of pair
// byte for byte, the core writes and reads whole files of them on every
// route, and bodies that lie about their streams are refused before they
// can write outside the output or read outside the original.
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "CraftedDelta.h"
#include "TarvoCore.h"
#include "TestSupport.h"
#include "compact/CompactFormat.h"
#include "compact/CompactReader.h"
#include "compact/CompactWriter.h"

using namespace testsupport;
using namespace tarvo::compact;

namespace {

// Lines of words, as text files are.
Bytes Text(std::mt19937& rng, size_t lines) {
  static const char* const kWords[] = {"interface", "method", "returns", "the", "of", "value", "a", "list",
                                       "readonly", "string", "number", "Promise<void>;", "which", "can"};
  std::string s;
  for (size_t l = 0; l < lines; ++l) {
    s += "    ";
    for (size_t w = 0, n = 3 + rng() % 9; w < n; ++w) s += std::string(kWords[rng() % 14]) + ' ';
    s += "\n";
  }
  return Bytes(s.begin(), s.end());
}

struct Pair {
  const char* name;
  Bytes o, m;
};

// The shapes each encoding must handle: what programs, text and odd inputs
// do. A quarter of the size under a sanitizer, where the context-mixing
// coder's model runs many times slower.
std::vector<Pair> Shapes() {
  constexpr size_t k = kSanitizedBuild ? 4 : 1;
  std::mt19937 rng(7);
  std::vector<Pair> pairs;
  {
    Bytes o = RandomBytes(rng, 200000 / k, 64);
    pairs.push_back({"edited random", o, Mutate(rng, o, 40, 64)});
  }
  {
    // A program after a change: every 4-byte field every 48 bytes moved by a
    // constant (addresses), and a block inserted in the middle.
    Bytes o = RandomBytes(rng, 300000 / k);
    Bytes m = o;
    for (size_t i = 16; i + 4 <= m.size(); i += 48) m[i] = static_cast<uint8_t>(m[i] + 0x40);
    const Bytes block = RandomBytes(rng, 3000);
    m.insert(m.begin() + static_cast<ptrdiff_t>(150000 / k), block.begin(), block.end());
    pairs.push_back({"shifted addresses", o, m});
  }
  {
    Bytes o = Text(rng, 3000 / k);
    Bytes m = o;
    const Bytes added = Text(rng, 40);
    m.insert(m.begin() + static_cast<ptrdiff_t>(20000 / k), added.begin(), added.end());
    m.erase(m.begin() + static_cast<ptrdiff_t>(50000 / k), m.begin() + static_cast<ptrdiff_t>(51000 / k));
    pairs.push_back({"text", o, m});
  }
  {
    // Blocks of the original in another order.
    const size_t block = 40000 / k;
    Bytes o = RandomBytes(rng, 4 * block);
    Bytes m;
    for (size_t b : {3, 0, 2, 1}) {
      m.insert(m.end(), o.begin() + static_cast<ptrdiff_t>(b * block), o.begin() + static_cast<ptrdiff_t>((b + 1) * block));
    }
    pairs.push_back({"moved blocks", o, m});
  }
  {
    Bytes o(100000 / k, 0), m(100000 / k, 0);
    for (size_t i = 20; i < o.size(); i += 21) {
      o[i] = static_cast<uint8_t>(rng());
      m[i] = o[i] ^ 0x55;
    }
    pairs.push_back({"runs", o, m});
  }
  {
    Bytes o = RandomBytes(rng, 50000 / k);
    pairs.push_back({"identical", o, o});
  }
  pairs.push_back({"unrelated", RandomBytes(rng, 70000 / k), RandomBytes(rng, 90000 / k)});
  pairs.push_back({"one byte", Bytes{1}, Bytes{2}});
  pairs.push_back({"empty original", Bytes{}, RandomBytes(rng, 1000)});
  pairs.push_back({"empty modified", RandomBytes(rng, 1000), Bytes{}});
  return pairs;
}

DecodeStatus Decode(const Bytes& body, const Bytes& o, Bytes& out) {
  return DecodeBody(body.data(), body.size(), o.data(), static_cast<uint32_t>(o.size()), out.data(),
                    static_cast<uint32_t>(out.size()), nullptr);
}

TEST(CompactBody, EveryEncodingRebuildsEveryShape) {
  for (const Pair& p : Shapes()) {
    const auto so = static_cast<uint32_t>(p.o.size()), sm = static_cast<uint32_t>(p.m.size());
    const struct {
      const char* encoding;
      Bytes body;
    } bodies[] = {
        {"approximate", BuildApproximateBody(p.o.data(), so, p.m.data(), sm)},
        {"zstd history", BuildDictionaryBody(Coder::kZstd, p.o.data(), so, p.m.data(), sm)},
        {"lzma history", BuildDictionaryBody(Coder::kLzma2, p.o.data(), so, p.m.data(), sm)},
        {"context-mixing history", BuildDictionaryBody(Coder::kContextMixing, p.o.data(), so, p.m.data(), sm)},
        {"chosen", BuildBody(p.o.data(), so, p.m.data(), sm)},
    };
    for (const auto& b : bodies) {
      SCOPED_TRACE(std::string(p.name) + ", " + b.encoding);
      ASSERT_FALSE(b.body.empty());
      EXPECT_TRUE(BodyWellFormed(b.body.data(), b.body.size(), so, sm));
      Bytes out(sm, 0xCC);
      ASSERT_EQ(Decode(b.body, p.o, out), DecodeStatus::kOk);
      EXPECT_TRUE(out == p.m);
    }
    // The writer keeps the smallest body it made.
    for (int i = 0; i < 4; ++i) EXPECT_LE(bodies[4].body.size(), bodies[i].body.size()) << p.name;
  }
}

// Programs change by a few bytes in many places: the approximate encoding
// must send such a pair in far fewer bytes than its changes would take as
// literals, and beat the exact history there.
TEST(CompactBody, ApproximateMatchesCarryProgramChanges) {
  const Pair p = Shapes()[1];
  const auto so = static_cast<uint32_t>(p.o.size()), sm = static_cast<uint32_t>(p.m.size());
  const Bytes approximate = BuildApproximateBody(p.o.data(), so, p.m.data(), sm);
  const Bytes history = BuildDictionaryBody(Coder::kZstd, p.o.data(), so, p.m.data(), sm);
  EXPECT_LT(approximate.size(), 3000 + 2000u);  // the inserted block is random
  EXPECT_LT(approximate.size(), history.size());
}

// Differences of several megabytes are packed in two halves into one LZMA2
// stream, which must decode as one.
TEST(CompactBody, LargeDifferenceStreamsRebuild) {
  std::mt19937 rng(5);
  const Bytes o = RandomBytes(rng, size_t{5} << 20);
  Bytes m = o;
  for (size_t i = 16; i < m.size(); i += 48) m[i] = static_cast<uint8_t>(m[i] + 0x40);
  const auto so = static_cast<uint32_t>(o.size()), sm = static_cast<uint32_t>(m.size());
  const Bytes body = BuildApproximateBody(o.data(), so, m.data(), sm);
  EXPECT_EQ(body[1 + kDifferences * kDescriptorSize], static_cast<uint8_t>(Coder::kLzma2));
  Bytes out(sm);
  ASSERT_EQ(Decode(body, o, out), DecodeStatus::kOk);
  EXPECT_TRUE(out == m);
}

// An approximate body with stored streams, to say anything in it.
Bytes Stored(const Bytes& controls, const Bytes& differences, const Bytes& literals,
             uint32_t differencesDeclared = UINT32_MAX) {
  Bytes body{static_cast<uint8_t>(Encoding::kApproximate)};
  const Bytes* streams[] = {&controls, &differences, &literals};
  for (const Bytes* s : streams) {
    uint32_t packed = static_cast<uint32_t>(s->size());
    uint32_t unpacked = s == &differences && differencesDeclared != UINT32_MAX ? differencesDeclared : packed;
    body.push_back(0);
    body.push_back(0);
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(packed >> (8 * i)));
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<uint8_t>(unpacked >> (8 * i)));
  }
  for (const Bytes* s : streams) body.insert(body.end(), s->begin(), s->end());
  return body;
}

Bytes ZstdFrame(const Bytes& data, int windowLog) {
  ZSTD_CCtx* c = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(c, ZSTD_c_windowLog, windowLog);
  Bytes out(ZSTD_compressBound(data.size()));
  const size_t n = ZSTD_compress2(c, out.data(), out.size(), data.data(), data.size());
  ZSTD_freeCCtx(c);
  out.resize(ZSTD_isError(n) ? 0 : n);
  return out;
}

// Bodies that lie: each is refused (and where the lie is in the layout,
// before anything is decoded), and none writes outside the output or reads
// outside the original (the sanitizer build checks the second).
TEST(CompactBody, HostileBodiesAreRefused) {
  const Bytes o(100, 'o');
  const uint32_t sm = 20;
  const Bytes lit(20, 'l'), dif(20, 0);
  // literal, copy, zigzag distance
  const Bytes literalOnly{20, 0, 0};
  Bytes zstdStream = Stored(literalOnly, {}, {}), zstdStreamInLimit;
  {
    // A literal stream packed by zstd in a frame that asks for a 128 MiB
    // window: magic, a header with only a window descriptor (2^27), one
    // raw last block of the 20 bytes.
    Bytes frame{0x28, 0xB5, 0x2F, 0xFD, 0x00, 0x88, (20 << 3) | 1, 0, 0};
    frame.insert(frame.end(), lit.begin(), lit.end());
    zstdStream = Stored(literalOnly, {}, frame);
    zstdStream[1 + 2 * kDescriptorSize] = static_cast<uint8_t>(Coder::kZstd);
    const uint32_t twenty = 20;
    std::memcpy(&zstdStream[1 + 2 * kDescriptorSize + 6], &twenty, 4);
    zstdStreamInLimit = zstdStream;
    zstdStreamInLimit[kApproximateHead + literalOnly.size() + 5] = (kStreamWindowLog - 10) << 3;
  }
  Bytes history{static_cast<uint8_t>(Encoding::kDictionary), static_cast<uint8_t>(Coder::kZstd)};
  const Bytes wrongSize = ZstdFrame(Bytes(21, 'x'), 10);
  Bytes wrongSizeBody = history;
  wrongSizeBody.insert(wrongSizeBody.end(), wrongSize.begin(), wrongSize.end());
  const Bytes rightFrame = ZstdFrame(lit, 10);
  Bytes twoFrames = history;
  for (int i = 0; i < 2; ++i) twoFrames.insert(twoFrames.end(), rightFrame.begin(), rightFrame.end());
  Bytes truncatedFrame = history;
  truncatedFrame.insert(truncatedFrame.end(), rightFrame.begin(), rightFrame.end() - 2);

  const struct Case {
    const char* name;
    Bytes body;
    bool layout;  // refused before decoding
  } cases[] = {
      {"empty body", {}, true},
      {"unknown encoding", {3}, true},
      {"encoding 0", {0, 0}, true},
      {"unknown coder", [&] { Bytes b = Stored(literalOnly, {}, lit); b[1] = 3; return b; }(), true},
      {"stored with a dictionary", [&] { Bytes b = Stored(literalOnly, {}, lit); b[2] = 1; return b; }(), true},
      {"lzma window too large",
       [&] { Bytes b = Stored(literalOnly, {}, lit); b[1] = 2; b[2] = kStreamWindowLog + 1; return b; }(), true},
      {"streams longer than the body", [&] { Bytes b = Stored(literalOnly, {}, lit); b.pop_back(); return b; }(), true},
      {"bytes after the streams", [&] { Bytes b = Stored(literalOnly, {}, lit); b.push_back(0); return b; }(), true},
      {"streams add up to another size", Stored(literalOnly, {}, Bytes(19, 'l')), true},
      {"literal past the end", Stored({21, 0, 0}, {}, lit), false},
      {"copy past the original's end", Stored({0, 20, 2 * 90}, dif, {}), false},
      {"copy before the original", Stored({0, 20, 1}, dif, {}), false},
      {"record that makes no progress", Stored({0, 0, 0, 20, 0, 0}, {}, lit), false},
      {"distance without a copy", Stored({20, 0, 2}, {}, lit), false},
      {"number longer than five bytes", Stored({0x94, 0x80, 0x80, 0x80, 0x80, 0x00, 0, 0}, {}, lit), false},
      {"controls left over", Stored({20, 0, 0, 1, 0, 0}, {}, lit), false},
      {"controls cut short", Stored({10, 0}, {}, lit), false},
      {"copy longer than the differences", Stored({0, 20, 0}, Bytes(10, 0), Bytes(10, 'l')), false},
      {"stream window beyond the limit", zstdStream, false},
      {"context mixing as a stream coder", [&] { Bytes b = Stored(literalOnly, {}, lit); b[1] = 3; return b; }(), true},
      {"history frame of another size", wrongSizeBody, true},
      {"two history frames", twoFrames, true},
      {"history frame cut short", truncatedFrame, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.layout) {
      EXPECT_FALSE(BodyWellFormed(c.body.data(), c.body.size(), 100, sm));
    }
    Bytes out(sm);
    EXPECT_EQ(Decode(c.body, o, out), DecodeStatus::kDamaged);
  }
  // The same layout rules hold for a history in LZMA2 whose sizes would make
  // its dictionary too large, and one in context mixing above its limit,
  // whatever follows.
  const Bytes lzmaHistory{static_cast<uint8_t>(Encoding::kDictionary), static_cast<uint8_t>(Coder::kLzma2), 0};
  EXPECT_FALSE(BodyWellFormed(lzmaHistory.data(), lzmaHistory.size(), 10u << 20, 7u << 20));
  const Bytes mixingHistory{static_cast<uint8_t>(Encoding::kDictionary),
                            static_cast<uint8_t>(Coder::kContextMixing), 0, 0, 0, 0};
  EXPECT_FALSE(BodyWellFormed(mixingHistory.data(), mixingHistory.size(), 600u << 10, 500u << 10));
  // Coded bytes that run out, or are left over, are damage.
  {
    std::mt19937 rng(2);
    const Bytes m = Text(rng, 50);
    Bytes body = BuildDictionaryBody(Coder::kContextMixing, o.data(), 100, m.data(), static_cast<uint32_t>(m.size()));
    Bytes out(m.size());
    ASSERT_EQ(Decode(body, o, out), DecodeStatus::kOk);
    body.push_back(0);
    EXPECT_EQ(Decode(body, o, out), DecodeStatus::kDamaged);
    body.resize(body.size() - 3);
    EXPECT_EQ(Decode(body, o, out), DecodeStatus::kDamaged);
  }
  // And a well-formed stored body rebuilds: the cases above fail for their lie.
  Bytes out(sm);
  EXPECT_EQ(Decode(Stored({0, 20, 2 * 10}, dif, {}), o, out), DecodeStatus::kOk);
  EXPECT_EQ(out, Bytes(20, 'o'));
  EXPECT_EQ(Decode(zstdStreamInLimit, o, out), DecodeStatus::kOk);
  EXPECT_EQ(out, lit);
}

class CompactFile : public ::testing::Test {
 protected:
  Sandbox box;
  std::string orig = box.Path("orig.bin"), mod = box.Path("mod.bin"), delta = box.Path("out.mvr"),
              rebuilt = box.Path("rebuilt.bin");
};

// The core writes version 3 when asked, with version 2's header fields, and
// rebuilds and verifies it; callers whose record ends before the choice get
// version 2 as before.
TEST_F(CompactFile, ConstructWritesVersion3ThatEveryRouteRebuilds) {
  const Pair p = Shapes()[1];
  WriteFile(orig, p.o);
  WriteFile(mod, p.m);
  S_TARVO_CONSTRUCT_OPTIONS options{sizeof options, 43, 0, 0, 1, 0, 0};
  options.lFormat = TARVO_FORMAT_COMPACT;
  ASSERT_EQ(ConstructDeltaFile(orig.c_str(), mod.c_str(), delta.c_str(), nullptr, &options), TARVO_OK);
  const Bytes v3 = ReadFile(delta);
  options.dwSize = offsetof(S_TARVO_CONSTRUCT_OPTIONS, lFormat);
  const std::string older = box.Path("older.mvr");
  ASSERT_EQ(ConstructDeltaFile(orig.c_str(), mod.c_str(), older.c_str(), nullptr, &options), TARVO_OK);
  const Bytes v2 = ReadFile(older);

  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&v3[28]), 16), "Lumenfold#000003");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&v2[28]), 16), "Lumenfold#000002");
  TypeHeadDeltaFile h3, h2;
  std::memcpy(&h3, v3.data(), sizeof h3);
  std::memcpy(&h2, v2.data(), sizeof h2);
  EXPECT_EQ(h3.dwTargetFileSize, h2.dwTargetFileSize);
  EXPECT_EQ(h3.dwReferenceFileSize, h2.dwReferenceFileSize);
  EXPECT_EQ(h3.dwTargetFileCheckSum, h2.dwTargetFileCheckSum);
  EXPECT_EQ(h3.dwReferenceFileCheckSum, h2.dwReferenceFileCheckSum);
  EXPECT_EQ(h3.dwCodeOffset, h2.dwCodeOffset);
  EXPECT_EQ(h3.dwDeltaFileSize, v3.size());
  EXPECT_LT(v3.size(), v2.size() / 4);

  EXPECT_EQ(VerifyDeltaFile(orig.c_str(), delta.c_str(), nullptr), TARVO_OK);
  ASSERT_EQ(ReconstructTargetFile(orig.c_str(), delta.c_str(), rebuilt.c_str(), nullptr, nullptr), TARVO_OK);
  EXPECT_EQ(ReadFile(rebuilt), p.m);
  // The recorded name, beside the difference file.
  ::unlink(mod.c_str());
  ASSERT_EQ(ReconstructTargetFile(orig.c_str(), delta.c_str(), nullptr, nullptr, nullptr), TARVO_OK);
  EXPECT_EQ(ReadFile(mod), p.m);
}

// A host's stop between the steps of a compact construction ends it with
// 16 and leaves no difference file.
TEST_F(CompactFile, AStopDuringConstructionLeavesNothing) {
  const Pair p = Shapes()[1];
  WriteFile(orig, p.o);
  WriteFile(mod, p.m);
  S_TARVO_NOTIFY_INFO notify{};
  notify.dwMethod = TARVO_NOTIFY_FUNCTION;
  notify.pfnNotify = [](TypeNotifyEvent* e, uintptr_t) -> int32_t { return e->dwDone > 0 ? 1 : 0; };
  S_TARVO_CONSTRUCT_OPTIONS options{sizeof options, 43, 0, 0, 1, 0, 0};
  options.lFormat = TARVO_FORMAT_COMPACT;
  EXPECT_EQ(ConstructDeltaFile(orig.c_str(), mod.c_str(), delta.c_str(), &notify, &options), TARVO_ERR_CANCELLED);
  EXPECT_FALSE(Exists(delta));
}

// A whole file whose body lies in its layout is refused with 15 before the
// output exists; one whose streams lie is refused with 15 as version 2's
// damaged streams are; the wrong original still gives 13.
TEST_F(CompactFile, DamagedBodiesGiveCode15AndLayoutFaultsCreateNothing) {
  const Bytes o(100, 'o'), m(20, 'o');
  WriteFile(orig, o);
  const Bytes dif(20, 0);
  const struct {
    const char* name;
    Bytes body;
    E_TARVO_ERROR code;
    bool created;
  } cases[] = {
      {"good", Stored({0, 20, 2 * 10}, dif, {}), TARVO_OK, true},
      {"unknown coder", [&] { Bytes b = Stored({0, 20, 2 * 10}, dif, {}); b[1] = 9; return b; }(), TARVO_ERR_BAD_DELTA,
       false},
      {"copy past the original", Stored({0, 20, 2 * 90}, dif, {}), TARVO_ERR_BAD_DELTA, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Crafted crafted = For(o, m, c.body, '3');
    WriteFile(delta, Build(crafted));
    ::unlink(rebuilt.c_str());
    EXPECT_EQ(ReconstructTargetFile(orig.c_str(), delta.c_str(), rebuilt.c_str(), nullptr, nullptr), c.code);
    EXPECT_EQ(Exists(rebuilt), c.created);
    EXPECT_EQ(VerifyDeltaFile(orig.c_str(), delta.c_str(), nullptr), c.code);
  }
  WriteFile(orig, Bytes(100, 'p'));
  EXPECT_EQ(VerifyDeltaFile(orig.c_str(), delta.c_str(), nullptr), TARVO_ERR_WRONG_ORIGINAL);
}

}  // namespace
