// The simulated card's data calls: fills with their range rules, byte access, copies, pointers,
// compares and information queries.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/rand.h"
#include "tests/compliance/framework/framework_fixture.h"

namespace {

using vrktest::FrameworkFixture;

constexpr ui8 kUntouched = 0xEE;
constexpr ui32 kBuf = ZEDAZ_BUFFER_SIZE;

// The MSVC generator, written out: state = state * 214013 + 2531011, bits 16..30 of the new state.
std::vector<ui8> msvcBytes(i16 seed, size_t n) {
    uint32_t state = static_cast<uint32_t>(static_cast<int32_t>(seed));
    std::vector<ui8> out(n);
    for (auto& b : out) {
        state = state * 214013u + 2531011u;
        b = static_cast<ui8>((state >> 16) & 0x7FFF);
    }
    return out;
}

class ZedazBuffers : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        clearBuffers();
    }
    // Every buffer byte set to kUntouched, the settings as sim_init leaves them.
    void clearBuffers() {
        sim_init();
        setfill_buf("W");
        SimCardState& s = sim_state();
        std::memset(s.wrt_base, kUntouched, kBuf);
        std::memset(s.rd_base, kUntouched, kBuf);
        std::memset(s.sense_buf, kUntouched, ZEDAZ_SENSE_SIZE);
    }
    ui8* buffer(int which) {
        SimCardState& s = sim_state();
        return which == 0 ? s.wrt_base : which == 1 ? s.rd_base : s.sense_buf;
    }
    std::vector<ui8> bytes(int which, ui32 start, ui32 n) {
        ui8* b = buffer(which);
        return std::vector<ui8>(b + start, b + start + n);
    }
    // True when no byte outside [start, end) of the buffer changed.
    bool untouchedOutside(int which, ui32 start, ui32 end) {
        ui32 limit = which == 2 ? ZEDAZ_SENSE_SIZE : kBuf;
        ui8* b = buffer(which);
        for (ui32 i = 0; i < limit; ++i)
            if ((i < start || i >= end) && b[i] != kUntouched) return false;
        return true;
    }
};

// One fill call, what it returns, the range it may write and the bytes expected at the range start.
struct FillCase {
    const char* name;
    int buffer;  // 0 W, 1 R, 2 S
    std::function<i16()> call;
    i16 result;
    ui32 writtenStart, writtenEnd;  // nothing outside may change
    ui32 checkAt;
    std::vector<ui8> expected;  // bytes at checkAt
};

TEST_F(ZedazBuffers, FillRangeRulesAndContents) {
    const std::vector<FillCase> cases = {
        // fillbyte refuses a range that reaches the buffer's end, and an empty one.
        {"fillbyte to the end", 0, [] { return fillbyte(0x55, 0, kBuf); }, 1, 0, 0, 0, {kUntouched}},
        {"fillbyte empty", 0, [] { return fillbyte(0x55, 16, 0); }, 1, 0, 0, 16, {kUntouched}},
        {"fillbyte one short of the end", 0, [] { return fillbyte(0x55, kBuf - 16, 15); }, 0, kBuf - 16, kBuf - 1,
         kBuf - 2, {0x55, kUntouched}},
        {"fillbyte sense", 2, [] { return fillbyte(0x11, 250, 5); }, 0, 250, 255, 250, {0x11, 0x11, 0x11, 0x11, 0x11, kUntouched}},
        {"fillbyte sense to its end", 2, [] { return fillbyte(0x11, 250, 6); }, 1, 0, 0, 250, {kUntouched}},
        // filli and filld cut at the limit and refuse an empty range.
        {"filli whole buffer", 0, [] { return filli(0, 0, kBuf); }, 0, 0, kBuf, kBuf - 2, {0xFE, 0xFF}},
        {"filli length 0 means to the end", 1, [] { return filli(7, kBuf - 3, 0); }, 0, kBuf - 3, kBuf, kBuf - 3, {7, 8, 9}},
        {"filli past the end is cut", 2, [] { return filli(0xFE, 253, 100); }, 0, 253, 256, 253, {0xFE, 0xFF, 0x00}},
        {"filli start at the limit", 0, [] { return filli(1, kBuf, 5); }, 1, 0, 0, 0, {kUntouched}},
        {"filld wraps", 0, [] { return filld(2, 0, 4); }, 0, 0, 4, 0, {2, 1, 0, 0xFF, kUntouched}},
        // Block fills.
        {"fillbcb no whole block", 0, [] { return fillbcb(7, 16, 100, 5); }, 0, 0, 0, 100, {kUntouched}},
        {"fillbcb end below the block length", 0, [] { return fillbcb(7, 16, 2, 8); }, 0, 2, 10, 2,
         {7, 8, 9, 10, 11, 12, 13, 14, kUntouched}},
        {"fillbcb tail after the last block kept", 0, [] { return fillbcb(7, 4, 0, 10); }, 0, 0, 8, 0,
         {7, 7, 7, 7, 8, 8, 8, 8, kUntouched, kUntouched}},
        {"fillbcw both words of each block", 0, [] { return fillbcw(0x1233, 4, 0, 0x10000); }, 0, 0, 0x10000, 0,
         {0x12, 0x33, 0x12, 0x33, 0x12, 0x34, 0x12, 0x34}},
        {"fillbcw never writes the last byte", 2, [] { return fillbcw(0, 4, 0, 0); }, 0, 0, 252, 248,
         {0, 62, 0, 62, kUntouched, kUntouched, kUntouched, kUntouched}},
        {"fillbcw odd block cuts the word", 0, [] { return fillbcw(0xA0B0, 3, 0, 6); }, 0, 0, 6, 0,
         {0xA0, 0xB0, 0xA0, 0xA0, 0xB1, 0xA0, kUntouched}},
        {"fillbcdw counters per block", 0, [] { return fillbcdw(0x01020304, 8, 0, 16); }, 0, 0, 16, 0,
         {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 5, 1, 2, 3, 5, kUntouched}},
        {"fillbcdw block length 1 keeps the top byte", 0, [] { return fillbcdw(0, 1, 0, 64); }, 0, 0, 64, 60,
         {0, 0, 0, 0, kUntouched}},
        {"fillbcdw word cut at the block end", 0, [] { return fillbcdw(0x11223344, 6, 0, 12); }, 0, 0, 12, 0,
         {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x11, 0x22, 0x33, 0x45, 0x11, 0x22}},
        {"fillbcdw to the end is not refused", 2, [] { return fillbcdw(0, 128, 0, 0); }, 0, 0, 256, 255, {0x01}},
        {"block length 0 writes nothing", 0, [] { return fillbcdw(5, 0, 0, 16); }, 1, 0, 0, 0, {kUntouched}},
        // Hexadecimal patterns: one byte per digit, other printable characters skipped.
        {"fillk digits and a comma", 0, [] { return fillk("0A,5", 0, 7); }, 0, 0, 7, 0,
         {0x00, 0x0A, 0x05, 0x00, 0x0A, 0x05, 0x00, kUntouched}},
        {"fillk control character", 0, [] { return fillk("A\t5", 0, 4); }, 1, 0, 0, 0, {kUntouched}},
        {"fillk without digits", 0, [] { return fillk(", ;", 0, 4); }, 1, 0, 0, 0, {kUntouched}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearBuffers();
        ASSERT_EQ(0, setfill_buf(c.buffer == 0 ? "W" : c.buffer == 1 ? "r" : "S"));
        EXPECT_EQ(c.result, c.call());
        EXPECT_EQ(c.expected, bytes(c.buffer, c.checkAt, static_cast<ui32>(c.expected.size())));
        EXPECT_TRUE(untouchedOutside(c.buffer, c.writtenStart, c.writtenEnd));
        // Only the fill buffer changes.
        for (int other = 0; other < 3; ++other) {
            if (other != c.buffer) {
                EXPECT_TRUE(untouchedOutside(other, 0, 0)) << "buffer " << other;
            }
        }
    }
}

TEST_F(ZedazBuffers, Fill8bRepeatsItsPatternOverTheWholeBuffer) {
    ASSERT_EQ(0, fill8b(1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_EQ((std::vector<ui8>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2}), bytes(0, 0, 10));
    EXPECT_EQ((std::vector<ui8>{1, 2, 3, 4, 5, 6, 7, 8}), bytes(0, kBuf - 8, 8));
}

// The fills written out one byte at a time from their definitions, on a copy of the fill buffer: the
// range rule of each, then the bytes. Their results are the calls' results.
struct ReferenceFills {
    std::vector<ui8>& b;

    // wordBytes 1: fillbcb, 2: fillbcw, 4: fillbcdw.
    i16 block(int wordBytes, ui32 value, ui32 blk_len, ui32 start, ui32 len) {
        const uint64_t limit = b.size();
        uint64_t end = uint64_t(start) + len;
        if (wordBytes == 1) {
            if (len == 0 || end > limit) end = limit;
            if (start >= end) return 1;
        } else if (wordBytes == 2) {
            if (len == 0 || end >= limit) end = limit - 1;
        } else if (len == 0 || end >= limit) {
            end = limit;
        }
        if (blk_len == 0) return 1;
        if (end < blk_len) {
            ui8 v = static_cast<ui8>(value);
            for (uint64_t i = start; i < end; ++i) b[i] = v++;
            return 0;
        }
        ui32 counter = value;
        for (uint64_t p = start; p + blk_len <= end; p += blk_len, ++counter) {
            for (ui32 k = 0; k < blk_len; ++k) {
                // Byte k % wordBytes of the big-endian word: 0 is its most significant.
                const int shift = 8 * (wordBytes - 1 - int(k % ui32(wordBytes)));
                b[p + k] = static_cast<ui8>(counter >> shift);
            }
        }
        return 0;
    }
    i16 byte(ui8 value, ui32 start, ui32 len) {
        if (len == 0 || uint64_t(start) + len >= b.size()) return 1;
        for (uint64_t i = start; i < uint64_t(start) + len; ++i) b[i] = value;
        return 0;
    }
    i16 eight(const ui8 (&pattern)[8]) {
        for (size_t i = 0; i < b.size(); ++i) b[i] = pattern[i % 8];
        return 0;
    }
};

// Block fills over the sense buffer, whose 256 bytes are compared whole after every call: odd and
// even block lengths below, at and above the word, starts and lengths at the buffer's start and
// end and past it, counters that wrap. The buffer is not cleared between calls, so the bytes a call
// must keep hold what earlier calls wrote.
TEST_F(ZedazBuffers, BlockFillsMatchTheirDefinitionAtEveryEdge) {
    ASSERT_EQ(0, setfill_buf("S"));
    ui8* sense = buffer(2);
    std::vector<ui8> model(sense, sense + ZEDAZ_SENSE_SIZE);
    ReferenceFills ref{model};
    const ui32 blockLengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 16, 17, 31, 64, 255, 256, 300};
    const ui32 starts[] = {0, 1, 2, 3, 5, 7, 100, 201, 250, 252, 253, 254, 255, 256, 257, 0xFFFFFFF0u};
    const ui32 lengths[] = {0, 1, 2, 3, 4, 5, 7, 9, 15, 33, 54, 55, 56, 200, 255, 256, 0xFFFFFFFFu};
    const ui32 values[] = {0x01020304u, 0xFFFFFFFEu, 0xFFFEu, 0xFEu};
    int calls = 0;
    for (int wordBytes : {1, 2, 4}) {
        for (ui32 value : values) {
            for (ui32 blk : blockLengths) {
                for (ui32 start : starts) {
                    for (ui32 len : lengths) {
                        auto call = [&] {
                            return testing::Message() << "word " << wordBytes << ", fill(" << value << ", " << blk
                                                      << ", " << start << ", " << len << ")";
                        };
                        const i16 expected = ref.block(wordBytes, value, blk, start, len);
                        const i16 got = wordBytes == 1   ? fillbcb(static_cast<ui8>(value), blk, start, len)
                                        : wordBytes == 2 ? fillbcw(static_cast<ui16>(value), blk, start, len)
                                                         : fillbcdw(value, blk, start, len);
                        ++calls;
                        ASSERT_EQ(expected, got) << call();
                        ASSERT_EQ(0, std::memcmp(model.data(), sense, ZEDAZ_SENSE_SIZE)) << call();
                    }
                }
            }
        }
    }
    EXPECT_TRUE(untouchedOutside(0, 0, 0));
    EXPECT_TRUE(untouchedOutside(1, 0, 0));
    EXPECT_GT(calls, 10000);
}

// The same fills on the 16 MiB write buffer: long blocks, ranges at both ends of the buffer, and the
// whole buffer. Each call is compared around its range, the whole buffer after each group of calls.
TEST_F(ZedazBuffers, BlockFillsMatchTheirDefinitionOnTheWholeBuffer) {
    ui8* write = buffer(0);
    std::vector<ui8> model(write, write + kBuf);
    ReferenceFills ref{model};
    struct Range {
        ui32 start, len;
    };
    const Range ranges[] = {{0, 4099},          {3, 8191},         {1, 65536},        {4097, 20001},
                            {kBuf - 9000, 9000}, {kBuf - 8999, 0},  {kBuf - 4101, 4100}, {kBuf - 4101, 4101},
                            {kBuf - 7, 100},     {kBuf - 1, 1},     {kBuf, 3},          {kBuf + 9, 0}};
    const ui32 blockLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 24, 509, 512, 4096, 4099};
    for (int wordBytes : {1, 2, 4}) {
        for (ui32 blk : blockLengths) {
            for (const Range& r : ranges) {
                SCOPED_TRACE(testing::Message() << "word " << wordBytes << ", fill(0x89ABCDEF, " << blk << ", "
                                                << r.start << ", " << r.len << ")");
                const ui32 value = 0x89ABCDEFu;
                const i16 expected = ref.block(wordBytes, value, blk, r.start, r.len);
                const i16 got = wordBytes == 1   ? fillbcb(static_cast<ui8>(value), blk, r.start, r.len)
                                : wordBytes == 2 ? fillbcw(static_cast<ui16>(value), blk, r.start, r.len)
                                                 : fillbcdw(value, blk, r.start, r.len);
                ASSERT_EQ(expected, got);
                const ui32 from = r.start < 64 ? 0 : r.start > kBuf ? kBuf - 64 : r.start - 64;
                const ui32 to = uint64_t(r.start) + r.len + 64 > kBuf || r.len == 0 ? kBuf : r.start + r.len + 64;
                ASSERT_EQ(0, std::memcmp(model.data() + from, write + from, to - from));
            }
            ASSERT_EQ(0, std::memcmp(model.data(), write, kBuf));
        }
    }
    // One word per block over long ranges, from counters whose low bytes fall at every place of
    // their run to the next carry, and across the wraps of the 16- and 32-bit words.
    for (ui32 value : {0x12345679u, 0x89ABCDEFu, 0x0000FFF1u, 0xFFFFFF02u, 0x7FFFFFFDu, 0x00000104u}) {
        for (int wordBytes : {1, 2, 4}) {
            for (const Range& r : {Range{0, 40000}, Range{5, 33333}, Range{kBuf - 30001, 30000}}) {
                SCOPED_TRACE(testing::Message() << "word " << wordBytes << ", fill(" << value << ", "
                                                << wordBytes << ", " << r.start << ", " << r.len << ")");
                const ui32 blk = static_cast<ui32>(wordBytes);
                const i16 expected = ref.block(wordBytes, value, blk, r.start, r.len);
                const i16 got = wordBytes == 1   ? fillbcb(static_cast<ui8>(value), blk, r.start, r.len)
                                : wordBytes == 2 ? fillbcw(static_cast<ui16>(value), blk, r.start, r.len)
                                                 : fillbcdw(value, blk, r.start, r.len);
                ASSERT_EQ(expected, got);
                ASSERT_EQ(0, std::memcmp(model.data() + r.start, write + r.start, r.len + 1));
            }
        }
    }
    // The whole buffer at once: a length of 0 and a length past the end.
    for (int wordBytes : {1, 2, 4}) {
        SCOPED_TRACE(wordBytes);
        const i16 expected = ref.block(wordBytes, 7, 4, 0, wordBytes == 1 ? 0 : 0xFFFFFFFFu);
        const i16 got = wordBytes == 1   ? fillbcb(7, 4, 0, 0)
                        : wordBytes == 2 ? fillbcw(7, 4, 0, 0xFFFFFFFFu)
                                         : fillbcdw(7, 4, 0, 0xFFFFFFFFu);
        ASSERT_EQ(expected, got);
        ASSERT_EQ(0, std::memcmp(model.data(), write, kBuf));
    }
    EXPECT_TRUE(untouchedOutside(1, 0, 0));
    EXPECT_TRUE(untouchedOutside(2, 0, 0));
}

TEST_F(ZedazBuffers, ByteAndEightByteFillsMatchTheirDefinition) {
    for (int which : {0, 2}) {
        SCOPED_TRACE(which);
        clearBuffers();
        ASSERT_EQ(0, setfill_buf(which == 0 ? "W" : "S"));
        ui8* b = buffer(which);
        const ui32 limit = which == 0 ? kBuf : ZEDAZ_SENSE_SIZE;
        std::vector<ui8> model(b, b + limit);
        ReferenceFills ref{model};
        struct Range {
            ui32 start, len;
        };
        const Range ranges[] = {{0, 0},         {0, 1},         {1, 7},     {3, 13},        {limit - 9, 8},
                                {limit - 9, 9}, {limit - 2, 1}, {limit, 1}, {limit - 1, 0}, {0, limit - 1},
                                {0, limit},     {5, 0xFFFFFFF0u}};
        ui8 value = 0x30;
        for (const Range& r : ranges) {
            SCOPED_TRACE(testing::Message() << "fillbyte(" << int(value) << ", " << r.start << ", " << r.len << ")");
            ASSERT_EQ(ref.byte(value, r.start, r.len), fillbyte(value, r.start, r.len));
            ASSERT_EQ(0, std::memcmp(model.data(), b, limit));
            ++value;
        }
        const ui8 pattern[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
        ASSERT_EQ(ref.eight(pattern), fill8b(0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88));
        ASSERT_EQ(0, std::memcmp(model.data(), b, limit));
    }
}

TEST_F(ZedazBuffers, FillprUsesTheMsvcGeneratorSeededWithTheSignExtendedSeed) {
    for (i16 seed : {static_cast<i16>(0), static_cast<i16>(1), static_cast<i16>(-1), static_cast<i16>(12345)}) {
        SCOPED_TRACE(seed);
        ASSERT_EQ(0, fillpr(seed, 100, 300));
        EXPECT_EQ(msvcBytes(seed, 300), bytes(0, 100, 300));
        EXPECT_TRUE(untouchedOutside(0, 100, 400));
        clearBuffers();
    }
    // A known point of the sequence: srand(0) draws 38, 7719, ...
    ASSERT_EQ(0, fillpr(0, 0, 2));
    EXPECT_EQ((std::vector<ui8>{38, static_cast<ui8>(7719)}), bytes(0, 0, 2));
    // The same seed gives the same bytes wherever they go; clipping follows filli.
    ASSERT_EQ(0, setfill_buf("S"));
    EXPECT_EQ(0, fillpr(7, 200, 1000));
    EXPECT_EQ(msvcBytes(7, 56), bytes(2, 200, 56));
    EXPECT_EQ(1, fillpr(7, 256, 1));
}

TEST_F(ZedazBuffers, ReadAndWriteBufRefuseARangeThatReachesTheEnd) {
    const ui8 src[4] = {1, 2, 3, 4};
    ui8 dst[4] = {};
    EXPECT_EQ(1, write_buf(kBuf - 4, 4, src));
    EXPECT_EQ(1, write_buf(0, 0, src));
    EXPECT_EQ(0, write_buf(kBuf - 5, 4, src));
    EXPECT_EQ((std::vector<ui8>{1, 2, 3, 4, kUntouched}), bytes(0, kBuf - 5, 5));
    EXPECT_EQ(0, read_buf(kBuf - 5, 4, dst));
    EXPECT_EQ(0, std::memcmp(src, dst, 4));
    ASSERT_EQ(0, setfill_buf("s"));
    EXPECT_EQ(1, read_buf(252, 4, dst));
}

TEST_F(ZedazBuffers, LoadbinbufReadsFromTheFileOffsetWithinTheRange) {
    tmp().write("image.bin", "0123456789");
    const std::string path = "C:\\image.bin";
    EXPECT_EQ(4u, loadbinbuf(path.c_str(), 10, 4, 3));
    EXPECT_EQ((std::vector<ui8>{'3', '4', '5', '6', kUntouched}), bytes(0, 10, 5));
    // A length beyond the file reads what there is.
    EXPECT_EQ(2u, loadbinbuf(path.c_str(), 0, 100, 8));
    // Refused ranges read nothing.
    EXPECT_EQ(0u, loadbinbuf(path.c_str(), 0, 0, 0));
    EXPECT_EQ(0u, loadbinbuf(path.c_str(), kBuf - 4, 4, 0));
    // A missing file shows the file-error box and reads nothing.
    int boxes = 0;
    afx::ScopedMessageBoxHandler h([&](const char*, UINT, UINT) { ++boxes; return IDOK; });
    EXPECT_EQ(0u, loadbinbuf("C:\\missing.bin", 0, 4, 0));
    EXPECT_EQ(1, boxes);
}

TEST_F(ZedazBuffers, ByteAndIntegerAccessStayInsideTheBuffer) {
    EXPECT_EQ(0, put_long("W", 0, 0x01020304));
    EXPECT_EQ(0x01020304u, get_long("w", 0));
    EXPECT_EQ(0x0102u, get_int("W", 0));
    EXPECT_EQ(0x03u, get_byte("w", 2));
    EXPECT_EQ(0, put_int("R", kBuf - 2, 0xABCD));
    EXPECT_EQ(0xABCDu, get_int("r", kBuf - 2));
    // A value whose bytes do not all fit is out of range.
    EXPECT_EQ(-1, put_int("R", kBuf - 1, 1));
    EXPECT_EQ(0xFFFFu, get_int("R", kBuf - 1));
    EXPECT_EQ(0xFFu, get_byte("R", kBuf));
    EXPECT_EQ(0, put_byte("S", 255, 0x42));
    EXPECT_EQ(0x42u, get_byte("s", 255));
    EXPECT_EQ(0xFFu, get_byte("S", 256));
    EXPECT_EQ(-1, put_long("S", 253, 1));
    EXPECT_EQ(0xFFFFFFFFu, get_long("S", 253));
    EXPECT_TRUE(untouchedOutside(2, 255, 256));
}

TEST_F(ZedazBuffers, UnacceptedNamesAreScriptErrors) {
    expectScriptError([] { put_byte("w", 0, 1); }, "\"i16 put_byte(w, 0, 1)\"");
    expectScriptError([] { put_long("A", 4, 2); }, "\"i16 put_long(A, 4, 2)\"");
    expectScriptError([] { get_byte("WR", 7); }, "\"ui8 get_byte(WR, 7)\"");
    expectScriptError([] { dmaset("S", 0); }, "\"i16 dmaset(S, 0)\"");
    expectScriptError([] { dmarst("X"); }, "\"i16 dmarst(char* r_w_a)\"");
    expectScriptError([] { setfill_buf("A"); }, "\"i16 setfill_buf(char * r_w_s)\"");
    expectScriptError([] { copybuf("rw", 0, 1); }, "\"void copybuf(char *buf, ui32 start, ui32 len)\"");
    expectScriptError([] { get_g_info("IID"); }, "\"ui32 get_g_info(IID)\"");
    expectScriptError([] { get_f_status("te"); }, "\"ui32 get_f_status(te)\"");
    expectScriptError([] { get_f_stats("EA"); }, "\"ui32 get_f_stats(char* counter_id)\"");
    // A name from the script is printed as text, never used as a format.
    expectScriptError([] { get_g_info("%s%n%d"); }, "\"ui32 get_g_info(%s%n%d)\"");
    // The buffers are untouched by the refused calls.
    EXPECT_TRUE(untouchedOutside(0, 0, 0));
}

TEST_F(ZedazBuffers, CopybufCountsAndLimits) {
    std::memset(sim_state().rd_base, 0x5A, 512);
    copybuf("RW", 4, 1);
    EXPECT_EQ((std::vector<ui8>{kUntouched, 0x5A, kUntouched}), bytes(0, 3, 3));
    copybuf("RS", 0, 0);  // 0 means the whole buffer, at most the 256 sense bytes
    EXPECT_EQ(std::vector<ui8>(256, 0x5A), bytes(2, 0, 256));
    clearBuffers();
    std::memset(sim_state().wrt_base, 0x33, kBuf);
    copybuf("WS", 250, 20);  // cut at the sense buffer's end
    EXPECT_EQ(std::vector<ui8>(6, 0x33), bytes(2, 250, 6));
    EXPECT_TRUE(untouchedOutside(2, 250, 256));
    copybuf("WR", 0, 0);
    EXPECT_EQ(0x33, buffer(1)[kBuf - 1]);
}

TEST_F(ZedazBuffers, PointersMoveOnlyInsideTheBuffer) {
    EXPECT_EQ(0, dmaset("w", 0x100));
    EXPECT_EQ(0, dmaset("R", 0x200));
    EXPECT_EQ(1, dmaset("A", kBuf));
    EXPECT_EQ(0x100u, get_g_info("wrt_ptr"));
    EXPECT_EQ(0x200u, get_g_info("rd_ptr"));
    EXPECT_EQ(0, dmarst("r"));
    EXPECT_EQ(0u, get_g_info("rd_ptr"));
    EXPECT_EQ(0x100u, get_g_info("wrt_ptr"));
    EXPECT_EQ(0, dmaset("a", kBuf - 1));
    EXPECT_EQ(kBuf - 1, get_g_info("rd_ptr"));
    EXPECT_EQ(0, dmarst("A"));
    EXPECT_EQ(0u, get_g_info("wrt_ptr"));
}

TEST_F(ZedazBuffers, SimInitResetsSettingsButKeepsBufferContent) {
    SimCardState& s = sim_state();
    put_byte("W", 10, 0x77);
    dmaset("A", 0x1000);
    set_exp_status(2);
    set_status_mask(0x0F);
    set_timeout(99);
    set_fixed(0);
    blk_size(512);
    xfermode("DMAHC", 0x8000);
    sim_init();
    EXPECT_EQ(0x77u, get_byte("W", 10));
    EXPECT_EQ(0u, get_g_info("wrt_ptr"));
    EXPECT_EQ(0u, get_g_info("rd_ptr"));
    EXPECT_EQ(0, s.exp_status);
    EXPECT_EQ(0xFF, s.status_mask);
    EXPECT_EQ(10u, get_g_info("ioto"));
    EXPECT_TRUE(s.fixed_mode);
    EXPECT_FALSE(s.blksz_set);
    EXPECT_FALSE(s.compare_mode);
    EXPECT_TRUE(s.verbose);
    EXPECT_EQ(kBuf, get_g_info("bufsz"));
}

// What one test leaves on the card is gone for the next: every byte of the buffers zero again,
// in the same memory, with the fields and the generator as a new process has them.
TEST_F(ZedazBuffers, AFreshTesterIsTheCardOfANewProcess) {
    SimCardState& s = sim_state();
    ui8* const write = s.wrt_base;
    ui8* const read = s.rd_base;
    setfill_buf("R");
    set_xfer_len(1, 0x1234);
    dmaset("A", 0x2000);
    s.last_cdb[0] = 0x0A;
    set_timer(77);
    (void)crt::rand();
    vrktest::freshTester();

    EXPECT_EQ(write, s.wrt_base);
    EXPECT_EQ(read, s.rd_base);
    const std::vector<ui8> zero(kBuf, 0);
    EXPECT_EQ(0, std::memcmp(s.wrt_base, zero.data(), kBuf));
    EXPECT_EQ(0, std::memcmp(s.rd_base, zero.data(), kBuf));
    EXPECT_EQ(0, std::memcmp(s.sense_buf, zero.data(), ZEDAZ_SENSE_SIZE));
    EXPECT_EQ(0, s.fill_buf);
    EXPECT_EQ(0u, s.oneshot_len);
    EXPECT_EQ(0, s.oneshot_dir);
    EXPECT_EQ(0, std::memcmp(s.last_cdb, zero.data(), sizeof s.last_cdb));
    EXPECT_EQ(0u, get_g_info("wrt_ptr"));
    EXPECT_EQ(0u, get_g_info("rd_ptr"));
    EXPECT_EQ(0u, read_timer());
    EXPECT_EQ(41, crt::rand()) << "the generator's first draw after srand(1)";
    // The buffers take data again, to their last byte.
    EXPECT_EQ(0, put_byte("W", kBuf - 1, 0x5A));
    EXPECT_EQ(0, put_byte("R", 0, 0xA5));
    EXPECT_EQ(0x5Au, get_byte("W", kBuf - 1));
    EXPECT_EQ(0xA5u, get_byte("R", 0));
}

TEST_F(ZedazBuffers, XfermodeResetsPointersAndRefusesUnknownModesAfterTheReset) {
    SimCardState& s = sim_state();
    setfill_buf("S");
    dmaset("A", 0x400);
    EXPECT_EQ(0, xfermode("DMAHC", 0x10000));
    EXPECT_TRUE(s.compare_mode);
    EXPECT_EQ(0, s.fill_buf);
    EXPECT_EQ(0u, get_g_info("wrt_ptr"));
    EXPECT_EQ(0x10000u, s.xfer_buf_size);
    dmaset("A", 0x400);
    expectScriptError([] { xfermode("dmarw", 0); }, "\"i16 xfermode(char* mode, ui32 buf_size)\"");
    EXPECT_EQ(0u, get_g_info("rd_ptr"));
    EXPECT_TRUE(s.compare_mode);
    EXPECT_EQ(0, xfermode("DMARW", 0));
    EXPECT_FALSE(s.compare_mode);
}

TEST_F(ZedazBuffers, CompwrReportsTheFirstDifference) {
    std::memset(sim_state().rd_base, kUntouched, 64);
    EXPECT_EQ(0, compwr(0, 64));
    EXPECT_EQ(0, compwr(kBuf - 8, 100));  // the end is cut at the buffer size
    sim_state().rd_base[0x30] = 0;
    sim_state().rd_base[0x31] = 0;
    log().clear();
    EXPECT_EQ(1, compwr(0, 64));
    EXPECT_TRUE(log().contains(" - Data compare error @ address = 0x00000030"));
    EXPECT_EQ(1, log().count("Data compare error"));
    EXPECT_EQ(0, compwr(0x32, 10));
}

TEST_F(ZedazBuffers, QueriesAndVersions) {
    blk_size(0x200);
    EXPECT_EQ(0x200u, get_g_info("blksz"));
    EXPECT_LE(get_tenths(), 9u);
    char version[16];
    std::memset(version, 'x', sizeof version);
    EXPECT_EQ(0, get_version(version));
    EXPECT_STREQ("01.00.00", version);
    EXPECT_STREQ("", get_flash_version());
    for (int i = 0; i < 50; ++i) {
        ui32 r = rand_range(10, 12);
        EXPECT_GE(r, 10u);
        EXPECT_LE(r, 12u);
    }
    EXPECT_EQ(ZEDAZ_BUFFER_SIZE, sim_state().bufsz);
}

}  // namespace
