// Functional tests 18 to 38 passing end to end on a virtual VRK-M2, each in its PFT form (and the
// DVT forms that run in CI): the verdict and closing line, and what each test sends
// — the identifiers its records carry, its block lengths, locate targets and counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "canned/pft18.h"
#include "canned/pft20.h"
#include "canned/pft22.h"
#include "canned/pft24.h"
#include "canned/pft26.h"
#include "canned/pft28.h"
#include "canned/pft32.h"
#include "canned/pft38.h"
#include "platform/crt/rand.h"
#include "tests/canned/functional_fixture.h"

namespace cannedtest {
namespace {

std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
    std::vector<uint32_t> v;
    for (uint32_t i = first; i <= last; ++i) v.push_back(i);
    return v;
}

void Append(std::vector<uint32_t>& v, const std::vector<uint32_t>& more) { v.insert(v.end(), more.begin(), more.end()); }

uint32_t LocateTarget(const Sent& s) {
    return (uint32_t(s.cdb[3]) << 24) | (uint32_t(s.cdb[4]) << 16) | (uint32_t(s.cdb[5]) << 8) | s.cdb[6];
}

struct PassCase {
    const char* label;
    std::function<CTestObj*()> make;
    uint64_t cartridgeMb;
    const char* closingLine;
    std::function<void(FunctionalFixture&, CTestObj&)> check;
};

// Test 18: per pass the fixed WRITEs k = 1 .. N - 1 carry k .. k + n - 1, and the locates go to
// block j and to the last block - j in turn, each answered with that block's identifier.
void Check18(FunctionalFixture& f, CTestObj&) {
    const struct {
        uint32_t bound, length, n;
    } passes[] = {{20, 0x2000, 8}, {10, 0x10000, 1}};
    std::vector<uint32_t> ids, targets, readIds;
    for (const auto& p : passes) {
        const uint32_t blocks = (p.bound - 1) * p.n;
        for (uint32_t k = 1; k < p.bound; ++k) Append(ids, Range(k, k + p.n - 1));
        for (uint32_t j = 0; j < blocks; ++j)
            for (uint32_t b : {j, blocks - 1 - j}) {
                targets.push_back(b);
                readIds.push_back(b / p.n + b % p.n + 1);
            }
    }
    EXPECT_EQ(f.writeIds(), ids);
    std::vector<uint32_t> gotTargets;
    for (const Sent& s : f.sentOf(0x2B)) gotTargets.push_back(LocateTarget(s));
    EXPECT_EQ(gotTargets, targets);
    std::vector<uint32_t> siliIds;
    for (const Sent& s : f.sentOf(0x08))
        if (s.cdb[1] == 0x02) {
            EXPECT_TRUE(s.count24() == 200 || s.count24() == 4);
            EXPECT_EQ(s.status, 0);
            siliIds.insert(siliIds.end(), s.ids.begin(), s.ids.end());
        }
    EXPECT_EQ(siliIds, readIds);
    // The first locate pair goes to blocks 0 (identifier 1) and 151 (identifier 26).
    EXPECT_EQ(readIds[0], 1u);
    EXPECT_EQ(targets[1], 151u);
    EXPECT_EQ(readIds[1], 26u);
}

// Test 20: set 1 writes header 1 as step 3, header 2, then S x 25 records of the first size drawn.
void Check20(FunctionalFixture& f, CTestObj&) {
    crt::srand(2);
    const uint32_t size = 2 * static_cast<uint32_t>(std::max(2, crt::rand() % 127));
    const std::vector<Sent> writes = f.sentOf(0x0A);
    ASSERT_GT(writes.size(), 2 + 25 * size + 2);
    EXPECT_EQ(writes[0].ids, std::vector<uint32_t>{3});
    EXPECT_EQ(writes[0].length, 0x50u);
    EXPECT_EQ(writes[1].ids, std::vector<uint32_t>{4});
    for (uint32_t i = 0; i < 25 * size; ++i) {
        ASSERT_EQ(writes[2 + i].length, size) << i;
        ASSERT_EQ(writes[2 + i].ids, std::vector<uint32_t>{6 + i}) << i;
    }
    EXPECT_EQ(writes[2 + 25 * size].length, 0x50u);  // trailer 1
    // The expected failures answered as a good drive answers them.
    int intoFilemark = 0, wrongLength = 0;
    for (const Sent& s : f.sent()) {
        if (s.op() == 0x11 && s.cdb[1] == 0 && s.signed24() == -3) {
            EXPECT_EQ(s.status, 2);
            EXPECT_EQ(s.senseByte2, 0x80);
            ++intoFilemark;
        }
        if (s.op() == 0x08 && (s.count24() == 0x4A || s.count24() == 0x2000) && s.senseByte2 == 0x20) ++wrongLength;
    }
    EXPECT_EQ(intoFilemark, 25);
    EXPECT_EQ(wrongLength, 50);
}

// Test 22: group n is n blocks of 4 x (256 - n) bytes; the k-th group's first block carries 4 + 3k.
void Check22(FunctionalFixture& f, CTestObj&) {
    const std::vector<Sent> writes = f.sentOf(0x0A);
    ASSERT_EQ(writes.size(), 4u * 255);
    for (uint32_t k = 0; k < writes.size(); ++k) {
        const uint32_t n = k % 255 + 1;
        ASSERT_EQ(writes[k].count24(), n) << k;
        ASSERT_EQ(writes[k].length, n * 4 * (256 - n)) << k;
        ASSERT_EQ(writes[k].ids, Range(4 + 3 * k, 4 + 3 * k + n - 1)) << k;
    }
    EXPECT_EQ(writes[0].length, 1020u);
    EXPECT_EQ(writes[127].length, 65536u);
    const std::vector<Sent> reads = f.sentOf(0x08);
    ASSERT_EQ(reads.size(), 4u * 255);
    for (uint32_t k = 0; k < reads.size(); ++k) ASSERT_EQ(reads[k].ids, std::vector<uint32_t>{4 + 3 * k}) << k;
}

// Test 24: 62 files of R records, file 1 of 256 bytes from identifier 7, then (63 - o) x 1012.
void Check24(FunctionalFixture& f, CTestObj&, uint32_t records) {
    const std::vector<Sent> writes = f.sentOf(0x0A);
    ASSERT_EQ(writes.size(), 62u * records);
    EXPECT_EQ(writes[0].ids, std::vector<uint32_t>{7});
    for (uint32_t o = 1; o <= 62; ++o)
        EXPECT_EQ(writes[(o - 1) * records].length, o == 1 ? 256u : (63 - o) * 1012) << o;
    EXPECT_EQ(writes[records].length, 61732u);
    // The read loop of each file reads its records back.
    EXPECT_EQ(f.countOf(0x08), 62u * records);
    // Compression alternates from file to file: each toggle selects the opposite of the last.
    std::vector<uint8_t> compression;
    for (const Sent& s : f.sentOf(0x15))
        if (s.list.size() == 20) compression.push_back(s.list[6]);
    ASSERT_EQ(compression.size(), 63u);
    EXPECT_EQ(compression[0], 0xC0);
    for (size_t i = 1; i < compression.size(); ++i) EXPECT_NE(compression[i], compression[i - 1]) << i;
}

// Test 26: the first pass's records carry their step numbers: A 3.., B, C after the filemarks and
// the space, D.
void Check26(FunctionalFixture& f, CTestObj& t, uint32_t n, uint32_t passes) {
    const std::vector<uint32_t> ids = f.writeIds();
    ASSERT_EQ(ids.size(), passes * 6 * n);
    std::vector<uint32_t> first = Range(3, 3 + 3 * n - 1);
    Append(first, Range(3 + 3 * n + 3, 3 + 6 * n + 2));
    EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.begin() + long(6 * n)), first);
    // The SILI reads of the longer records end GOOD.
    for (const Sent& s : f.sentOf(0x08)) {
        if (s.cdb[1] == 0x02) {
            EXPECT_EQ(s.count24(), 25000u);
        }
        EXPECT_EQ(s.status, 0);
    }
    (void)t;
}

// Test 28 on the small cartridge: records to early warning, read back, located at random.
void Check28(FunctionalFixture& f, CTestObj& t, uint32_t locates) {
    auto& test = dynamic_cast<CPFT28TestObj&>(t);
    const std::vector<Sent> writes = f.sentOf(0x0A);
    ASSERT_GT(writes.size(), 100u);
    EXPECT_EQ(writes.front().ids, std::vector<uint32_t>{3});
    EXPECT_EQ(writes.back().senseByte2, 0x40);  // the record that met early warning
    const uint32_t records = static_cast<uint32_t>(writes.size());
    EXPECT_EQ(test.GetBytesWritten(), uint64_t(records) * 0xFFFE);
    EXPECT_EQ(test.GetBytesRead(), uint64_t(records) * 0xFFFE);
    const std::vector<Sent> reads = f.sentOf(0x08);
    ASSERT_EQ(reads.size(), records + 1);
    EXPECT_EQ(reads.back().senseByte2, 0x80);  // the closing filemark
    const std::vector<Sent> locates_ = f.sentOf(0x2B);
    ASSERT_EQ(locates_.size(), locates + 1);
    for (size_t i = 0; i + 1 < locates_.size(); ++i) EXPECT_LT(LocateTarget(locates_[i]), records) << i;
    EXPECT_EQ(LocateTarget(locates_.back()), 0u);
    char line[128];
    std::snprintf(line, sizeof line, "<TS>Number of 0xFFFE records written = 0x%X.\n", records);
    EXPECT_TRUE(Has(f.runLog(), line)) << f.runLog();
    const std::string totals = std::to_string(uint64_t(records) * 0xFFFE);
    EXPECT_TRUE(Has(f.runLog(), "<TS>Error msg:  Total bytes written = " + totals + ", total bytes read = " + totals +
                                    "\n"))
        << f.runLog();
}

// Test 32: per pass two appends (N records of A bytes, 5 of A - 522) from the end of data, each
// located back to and read; identifiers are step numbers, 64 + 2N further on per pass.
void Check32(FunctionalFixture& f, CTestObj&, uint32_t n) {
    std::vector<uint32_t> ids, lengths, targets;
    uint32_t s = 2, block = 0;
    for (uint32_t p = 0; p < 64; ++p) {
        const uint32_t a = 65536 - 788 * p;
        for (uint32_t length : {a, a - 522}) {
            const uint32_t records = length == a ? n : 5;
            s += 3;  // MODE SELECT, READ POSITION, then the first WRITE
            Append(ids, Range(s, s + records - 1));
            lengths.insert(lengths.end(), records, length);
            targets.push_back(block);
            block += records;
            s += 2 * records + 1;  // the writes, the LOCATE (the first READ's number), the reads
        }
    }
    EXPECT_EQ(f.writeIds(), ids);
    std::vector<uint32_t> gotLengths, gotTargets;
    for (const Sent& w : f.sentOf(0x0A)) gotLengths.push_back(w.length);
    for (const Sent& l : f.sentOf(0x2B)) gotTargets.push_back(LocateTarget(l));
    EXPECT_EQ(gotLengths, lengths);
    EXPECT_EQ(gotTargets, targets);
    EXPECT_EQ(ids.size(), 64u * (n + 5));
}

// Test 38: the first group 4 .. N + 3, then per pass the reads of all and a group from the last
// step on.
void Check38(FunctionalFixture& f, CTestObj&) {
    const std::vector<uint32_t> ids = f.writeIds();
    ASSERT_EQ(ids.size(), 33000u);
    EXPECT_EQ(std::vector<uint32_t>(ids.begin(), ids.begin() + 1000), Range(4, 1003));
    EXPECT_EQ(std::vector<uint32_t>(ids.begin() + 1000, ids.begin() + 2000), Range(1001, 2000));
    EXPECT_EQ(f.countOf(0x08), 528000u);
    EXPECT_EQ(f.countOf(0x01), 1u + 1 + 32 + 1);
}

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.label; }

class FunctionalPass : public FunctionalFixture, public ::testing::WithParamInterface<PassCase> {};

TEST_P(FunctionalPass, PassesOnAVrkM2WithItsClosingLine) {
    const PassCase& c = GetParam();
    startWith("VRK-M2", c.cartridgeMb);
    std::unique_ptr<CTestObj> test(c.make());
    ASSERT_EQ(runObject(*test), 1) << lastLog_;
    const std::string name(test->GetName());
    EXPECT_TRUE(Has(lastLog_, "<TS>" + std::string(c.closingLine) + "\n<TS>Tester: \n<TS>Drive ID: U000000401\n"
                              "<TS>Test ID: " + name + "\n"))
        << lastLog_;
    EXPECT_TRUE(lastLog_.ends_with("<TS>" + name + " test passed\n<TS>" + std::string(82, '-') + "\n")) << lastLog_;
    EXPECT_EQ(lastLog_.rfind("<TS>Starting " + name + "  v/1.0\n", 0), 0u) << lastLog_;
    EXPECT_EQ(test->GetResult(), 1);
    EXPECT_FALSE(Has(lastLog_, "*** FAILED Step"));
    c.check(*this, *test);
}

const PassCase kPassCases[] = {
    {"PFT18", [] { return new CPFT18TestObj(0); }, 64, "WriteReadLocate.", Check18},
    {"DVT18", [] { return new CPFT18TestObj(1); }, 64, "WriteReadLocate.", Check18},
    {"PFT20", [] { return new CPFT20TestObj(0); }, 64, "Completed Emulation Tests.", Check20},
    {"PFT22", [] { return new CPFT22TestObj(0); }, 128, "Read Test.", Check22},
    {"PFT24", [] { return new CPFT24TestObj(0); }, 512, "Completed WriteReadSpace Tests.",
     [](FunctionalFixture& f, CTestObj& t) { Check24(f, t, 200); }},
    // Two gigabytes, but one pass over the tape: a short run on the virtual drive.
    {"DVT24", [] { return new CPFT24TestObj(1); }, 2400, "Completed WriteReadSpace Tests.",
     [](FunctionalFixture& f, CTestObj& t) { Check24(f, t, 1000); }},
    {"PFT26", [] { return new CPFT26TestObj(0); }, 64, "Completed WriteStopRead Tests.",
     [](FunctionalFixture& f, CTestObj& t) { Check26(f, t, 20, 4); }},
    {"DVT26", [] { return new CPFT26TestObj(1); }, 64, "Completed WriteStopRead Tests.",
     [](FunctionalFixture& f, CTestObj& t) { Check26(f, t, 40, 8); }},
    {"PFT28", [] { return new CPFT28TestObj(0, 0); }, 16, "Completed Locate Tests.",
     [](FunctionalFixture& f, CTestObj& t) { Check28(f, t, 100); }},
    {"DVT28", [] { return new CPFT28TestObj(1, 0); }, 16, "Completed Locate Tests.",
     [](FunctionalFixture& f, CTestObj& t) { Check28(f, t, 200); }},
    {"PFT32", [] { return new CPFT32TestObj(0); }, 128, "Completed Append Tests.",
     [](FunctionalFixture& f, CTestObj& t) { Check32(f, t, 23); }},
    {"DVT32", [] { return new CPFT32TestObj(1); }, 640, "Completed Append Tests.",
     [](FunctionalFixture& f, CTestObj& t) { Check32(f, t, 200); }},
    {"PFT38", [] { return new CPFT38TestObj(0); }, 1200, "Test.", Check38},
};

INSTANTIATE_TEST_SUITE_P(Tests, FunctionalPass, ::testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace cannedtest
