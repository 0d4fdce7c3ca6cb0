// The compression test: the data its fills lay down for each ratio and product group, its run on a
// virtual VRK-M2 (five record sizes by nine ratios, each written and read, the data compression
// page read after each phase and judged against the product's expectation and limits), the
// products it refuses, and the failed steps of a drive that refuses a record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "canned/compression.h"
#include "device/device.h"
#include "platform/crt/rand.h"
#include "sim/asc.h"
#include "sim/bytes.h"
#include "sim/sense.h"
#include "tests/canned/functional_fixture.h"

namespace cannedtest {
namespace {

using sim::Sense;

const uint8_t kP15[15] = {0x00, 0x00, 0xFD, 0x5A, 0xA5, 0x5A, 0x00, 0xA5, 0x00, 0x5A, 0x00, 0xFD, 0x00, 0x00, 0x5A};
const uint8_t kP12[12] = {0x00, 0xFD, 0x00, 0xA5, 0xFD, 0x00, 0xA5, 0x00, 0xFD, 0x00, 0xFD, 0x5A};
const uint32_t kSizes[5] = {0x10000, 0x8000, 0x4000, 0x2000, 0x1000};
const double kRatios[9] = {0.9, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 29.0};

std::string Format(const char* format, double a, double b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The generator's next n values, modulo m.
std::vector<int> Draws(size_t n, int m) {
    std::vector<int> v;
    for (size_t i = 0; i < n; ++i) v.push_back(crt::rand() % m);
    return v;
}

// --- the fills ----------------------------------------------------------------------------------

TEST(CompressionFill, Ratio29IsZerosAndAProductOfNoGroupGetsThePatternAlone) {
    CSysPerfTest test;
    std::vector<BYTE> data(0x10000 + 16, 0xEE);
    test.SetBuffer(29.0, data.data(), 0x10000, "VRK-M2");
    for (size_t i = 0; i < 0x10000; ++i) ASSERT_EQ(data[i], 0) << i;
    EXPECT_EQ(data[0x10000], 0xEE);  // nothing past the length

    // Ratio 1.0 for a product of neither group: whole P15 copies from offset 0, the last at 65520;
    // byte 65535 keeps what the buffer held.
    std::fill(data.begin(), data.end(), 0xEE);
    test.SetBuffer(1.0, data.data(), 0x10000, "Pelmar 7TQ52-311");
    for (size_t i = 0; i < 65535; ++i) ASSERT_EQ(data[i], kP15[i % 15]) << i;
    EXPECT_EQ(data[65535], 0xEE);
    // P12 likewise for 3.0, with a length that ends inside a copy.
    std::fill(data.begin(), data.end(), 0xEE);
    test.SetBuffer(3.0, data.data(), 100, "Pelmar 7TQ52-311");
    for (size_t i = 0; i < 96; ++i) ASSERT_EQ(data[i], kP12[i % 12]) << i;
    for (size_t i = 96; i < 110; ++i) EXPECT_EQ(data[i], 0xEE) << i;
}

TEST(CompressionFill, TheFirstFillSeedsWithOneOnceAndRandomBytesAreModulo255) {
    CSysPerfTest test;
    std::vector<BYTE> data(4096);
    crt::srand(77);
    test.SetBuffer(0.9, data.data(), 4096, "VRK-M2");
    crt::srand(1);
    std::vector<int> expected = Draws(4096, 255);
    for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(data[i], expected[i]) << i;
    // The next fill goes on with the sequence (no second seed), whatever happened in between
    // on other objects; a clone carries the flag.
    const std::vector<int> more = Draws(4096, 255);
    crt::srand(1);
    Draws(4096, 255);
    test.SetBuffer(0.9, data.data(), 4096, "VRK-M2");
    for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(data[i], more[i]) << i;
    std::unique_ptr<CTestObj> copy(test.Clone());
    crt::srand(5);
    const std::vector<int> fromFive = Draws(16, 255);
    crt::srand(5);
    static_cast<CSysPerfTest*>(copy.get())->SetBuffer(0.9, data.data(), 16, "VRK-M2");
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(data[i], fromFive[i]) << i;
}

TEST(CompressionFill, EachGroupsStridesInTheirOrder) {
    struct Case {
        const char* product;
        double ratio;
        const uint8_t* pattern;
        size_t patternLength;
        std::vector<size_t> strides;
    } cases[] = {
        {"VRK-M2", 4.0, kP12, 12, {12, 80}},
        {"VRK1", 4.0, kP12, 12, {38, 2400}},
        {"VRK1+", 2.0, kP15, 15, {5, 150}},
        {"VRK TQ160", 2.0, kP15, 15, {5, 43}},
        {"VRK TQ80", 2.0, kP15, 15, {16, 58}},
        {"VRK1+", 3.0, kP12, 12, {8, 95}},
        {"VRK-M2", 3.0, kP12, 12, {9}},
        {"VRK80", 1.0, kP15, 15, {2, 3}},
        {"VRK TQ 40/80", 8.0, kP12, 12, {87, 3961}},
        {"VRK-M2", 6.0, kP12, 12, {20, 210}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + std::to_string(c.ratio));
        const size_t length = 0x3000;
        // Whole copies only: the bytes after the last one keep the buffer's zeros.
        std::vector<int> expected(length, 0);
        for (size_t i = 0; i < length / c.patternLength * c.patternLength; ++i) expected[i] = c.pattern[i % c.patternLength];
        crt::srand(1);
        for (size_t stride : c.strides)
            for (size_t at = 0; at < length; at += stride) expected[at] = crt::rand() % 255;

        CSysPerfTest test;
        std::vector<BYTE> data(length);
        test.SetBuffer(c.ratio, data.data(), static_cast<UINT>(length), c.product);
        for (size_t i = 0; i < length; ++i) ASSERT_EQ(data[i], expected[i]) << i;
    }
}

// --- runs on a virtual drive ----------------------------------------------------------------------

class CompressionRun : public FunctionalFixture {
protected:
    // The page 0x32 replies, in order (their first 80 bytes).
    void keepPages() {
        editAnswers([this](const sim::ScsiRequest& r, sim::ScsiResult& res, int) {
            if (r.cdb[0] == 0x4D && r.cdb[2] == 0x72 && res.status == 0)
                pages_.emplace_back(r.data, r.data + std::min<uint32_t>(res.transferred, 80));
        });
    }
    std::vector<std::vector<uint8_t>> pages_;
};

double Ratio(const std::vector<uint8_t>& p, size_t at) { return sim::be::get16(&p[at]); }
double Counter(const std::vector<uint8_t>& p, size_t at) {
    return double(sim::be::get32(&p[at])) * 1048576.0 + double(sim::be::get32(&p[at + 8]));
}

// The check's lines, from the page the drive sent: the expectation, the ratio, the calculated
// ratio and the difference.
std::string CheckLines(const std::vector<uint8_t>& page, bool write, uint32_t size, double expected) {
    const float measured = static_cast<float>(Ratio(page, write ? 14 : 8) * 0.01);
    const double tape = Counter(page, 68);
    const double calculated = tape ? Counter(page, 52) / tape : 0.0;
    char head[96];
    std::snprintf(head, sizeof head,
                  write ? "RecordSize = 0x%X, expected WriteRatio = %.2f" : "RecordSize = 0x%X, expected ReadRatio = %.2f",
                  size, expected);
    std::string s = "<TS>" + std::string(82, '-') + "\n<TS>" + head + "\n";
    s += "<TS>" + Format(write ? "   WriteCompression = %.2f" : "   ReadCompression = %.2f", measured) + "\n";
    const double q = measured / expected;
    if (q < 0.9 || q > 1.75) return s + "<out of limits>";
    s += "<TS>" + Format("  CalculatedRatio = %.3f", calculated) + "\n";
    s += "<TS>" + Format("  Percent difference = %.1f", (measured - calculated) / measured * 100) + "\n";
    return s;
}

TEST_F(CompressionRun, WritesAndReadsEverySizeAndRatioAndReportsWhatThePageSays) {
    startWith("VRK-M2", 256);
    keepPages();
    CSysPerfTest test;
    ASSERT_EQ(runObject(test), 1) << lastLog_.substr(0, 3000);
    EXPECT_TRUE(Has(lastLog_, "<TS>Starting Compression Test  v/1.0\n<TS>Start Setup.\n<TS>Rewinding.\n"
                              "<TS>Completed Setup.\n<TS>Start TestPass.\n<TS>Start Write loop.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Completed Write Tests.\n<TS>Tester: \n"));
    EXPECT_TRUE(lastLog_.ends_with("<TS>Compression Test test passed\n<TS>" + std::string(82, '-') + "\n"));

    // Per size and ratio a LOG SELECT, 1000 WRITEs, the flushing filemark, the page, REWIND, 1000
    // READs, the page and REWIND; the set-up adds REWIND and LOG SELECT.
    EXPECT_EQ(countOf(0x0A), 45u * 1000);
    EXPECT_EQ(countOf(0x08), 45u * 1000);
    EXPECT_EQ(countOf(0x10), 45u);
    EXPECT_EQ(countOf(0x4C), 46u);
    EXPECT_EQ(countOf(0x01), 1u + 90);
    ASSERT_EQ(pages_.size(), 90u);
    const std::vector<Sent> writes = sentOf(0x0A);
    const std::vector<Sent> marks = sentOf(0x10);
    for (int s = 0; s < 5; ++s)
        for (int r = 0; r < 9; ++r) {
            const size_t n = size_t(s) * 9 + size_t(r);
            EXPECT_EQ(writes[n * 1000].count24(), kSizes[s]);
            EXPECT_EQ(writes[n * 1000].ids, std::vector<uint32_t>{0});  // every record's tag is 0
            EXPECT_EQ(marks[n].count24(), 0u);
            EXPECT_EQ(marks[n].cdb[1], 0);
        }

    // The lines of each check, from the page the drive answered; group B expects 29 - s for 29.0
    // and 95 % at 4096 bytes.
    size_t at = 0;
    int reported = 0;
    for (int s = 0; s < 5; ++s)
        for (int r = 0; r < 9; ++r)
            for (bool write : {true, false}) {
                SCOPED_TRACE(std::to_string(s) + "/" + std::to_string(r) + (write ? " write" : " read"));
                double expected = kRatios[r];
                if (kRatios[r] == 29.0) expected = 29 - s;
                else if (s == 4) expected = kRatios[r] * 0.95;
                const std::vector<uint8_t>& page = pages_[size_t(s) * 18 + size_t(r) * 2 + (write ? 0 : 1)];
                std::string lines = CheckLines(page, write, kSizes[s], expected);
                if (lines.ends_with("<out of limits>")) {
                    // Reported as a failed step, and the test goes on.
                    lines.resize(lines.size() - 15);
                    lines += "<TS>" + std::string(82, '-') + "\n*** FAILED Step ";
                    ++reported;
                }
                const size_t found = lastLog_.find(lines, at);
                ASSERT_NE(found, std::string::npos) << lines;
                at = found + lines.size();
            }
    EXPECT_TRUE(Has(lastLog_, "RecordSize = 0x1000, expected WriteRatio = 3.80\n"));
    EXPECT_TRUE(Has(lastLog_, "RecordSize = 0x1000, expected ReadRatio = 25.00\n"));
    EXPECT_TRUE(Has(lastLog_, "RecordSize = 0x10000, expected WriteRatio = 29.00\n"));
    EXPECT_TRUE(Has(lastLog_, "RecordSize = 0x8000, expected WriteRatio = 4.00\n"));
    (void)reported;
}

TEST_F(CompressionRun, TheRecordsCarryThePrefillAndTheFillsOfTheirSize) {
    startWith("VRK-M2", 256);
    // The first record of ratio 0.9 at the first two sizes, as the drive took them.
    std::vector<std::vector<uint8_t>> records;
    editAnswers([&](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
        if (r.cdb[0] == 0x0A && (nth == 1 || nth == 9001)) records.emplace_back(r.data, r.data + r.transferLength);
    });
    CSysPerfTest test;
    ASSERT_EQ(runObject(test), 1);
    ASSERT_EQ(records.size(), 2u);
    // Size 65536: the prefill (seed 2, % 256) is overwritten whole by the first fill, which seeds
    // with 1: bytes 4 on are the sequence of seed 1 from its fifth value, % 255.
    ASSERT_EQ(records[0].size(), 0x10000u);
    crt::srand(1);
    std::vector<int> draws = Draws(0x10000, 255);
    EXPECT_EQ(sim::be::get32(records[0].data()), 0u);
    for (size_t i = 4; i < 0x10000; ++i) ASSERT_EQ(records[0][i], draws[i]) << i;
    // Size 32768: seeded with 2 again, the prefill draws bytes 4 to 65533 (% 256); the fill then
    // goes on from there without a seed of its own.
    ASSERT_EQ(records[1].size(), 0x8000u);
    crt::srand(2);
    Draws(0xFFFE - 4, 256);
    draws = Draws(0x8000, 255);
    for (size_t i = 4; i < 0x8000; ++i) ASSERT_EQ(records[1][i], draws[i]) << i;
}

TEST_F(CompressionRun, UltraVrk1IsRefused) {
    startWith("UltraVRK1", 64);
    CSysPerfTest test;
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "<TS>Starting Compression Test  v/1.0\n<TS>HVRK220 is not supported!\n<TS>Tester: \n"))
        << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "<TS>Compression Test test failed\n"));
    for (const Sent& s : sent()) EXPECT_EQ(s.op(), 0x12);
}

struct FailureCase {
    const char* label;
    uint8_t opcode;
    uint32_t nth;
    Sense sense;
    std::string report;  // the failed step's first lines after the separator
    std::string tail;    // how its text ends
};

class CompressionFailures : public CompressionRun, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CompressionFailures, EndTheTestAtTheirStepWithTheirText) {
    const FailureCase& c = GetParam();
    startWith("VRK-M2", 256);
    auto scope = faults().failCommand(sim::status::kCheckCondition, c.sense, {.opcode = c.opcode, .nth = c.nth});
    CSysPerfTest test;
    EXPECT_EQ(runObject(test), 0);
    const size_t report = lastLog_.find("<TS>" + std::string(82, '-') + "\n" + c.report);
    ASSERT_NE(report, std::string::npos) << lastLog_;
    const size_t end = lastLog_.find("\n<TS>Tester: ", report);
    ASSERT_NE(end, std::string::npos);
    EXPECT_TRUE(lastLog_.substr(report, end - report).ends_with(c.tail)) << lastLog_.substr(report, end - report);
    EXPECT_FALSE(Has(lastLog_, "Completed Write Tests."));
    // Nothing is sent after the failed command but the serial number's INQUIRY.
    const std::vector<Sent> all = sent();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2].op(), c.opcode);
    EXPECT_EQ(all.back().op(), 0x12);
}

// The status form of the step text: the send lines, the "FAILED Status" line, the command's
// account (CDB, status, sense, residual, time-out and data).
std::string StatusText(const char* name) {
    return std::string("Action of this step: Send - ") + name + ".\nExpected: GOOD Status\nFAILED Status: Sense Key for " +
           name + "!\n";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CompressionFailures,
    ::testing::Values(
        // The fifth record of the first ratio (steps: LOG SELECT 1, records from 2): the drive's
        // account of the command, then the message.
        FailureCase{"WriteAtEarlyWarning", 0x0A, 5, Sense::fixed(sim::key::kNoSense, sim::asc::kEndOfPartition).eom(),
                    "*** FAILED Step 6***\n LoopCount = 0x4.\n" + StatusText("Write 6") + "CDB:\n",
                    "\n\nUnexpected EOM after 0x4 records."},
        // A ratio takes 2004 steps: the third record of the second ratio is step 2008.
        FailureCase{"WriteMediumError", 0x0A, 1003, Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                    "*** FAILED Step 2008***\n LoopCount = 0x2.\n" + StatusText("Write 6") + "CDB:\n",
                    "\n\n FAILED - Issue Write6 1 V 0x10000 block into EOM."},
        // The third record read of the first ratio: LOG SELECT, 1000 WRITEs, the filemark and REWIND
        // are steps 1 to 1003. The message replaces the step text.
        FailureCase{"ReadOfAFilemark", 0x08, 3, Sense::fixed(sim::key::kNoSense, sim::asc::kFilemarkDetected).filemark(),
                    "*** FAILED Step 1006***\n LoopCount = 0x2.\nUnexpected FM after 0x2 records.",
                    "Unexpected FM after 0x2 records."},
        FailureCase{"SetUpModeSelect", 0x15, 1, Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                    "*** FAILED Step 1***\n LoopCount = 0x0.\n" + StatusText("Mode Select 6") + "CDB:\n",
                    "\n\n Failed Compression off"},
        FailureCase{"SecondFilemark", 0x10, 2, Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                    "*** FAILED Step 3006***\n LoopCount = 0x0.\n" + StatusText("Write File Marks") + "CDB:\n",
                    "\n"},
        FailureCase{"FirstPage", 0x4D, 1, Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                    "*** FAILED Step 1002***\n LoopCount = 0x0.\n" + StatusText("Log Sense") + "CDB:\n",
                    "\n\n Failed - Issue Log Sense Compression."}),
    [](const auto& info) { return std::string(info.param.label); });

struct RatioCase {
    const char* label;
    const char* product;
    uint16_t writeRatio;  // x 100, in place of the drive's at the first check (expected 0.90)
    bool reported;
};

class CompressionRatios : public CompressionRun, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(CompressionRatios, OutOfTheProductsLimitsIsReportedAndTheTestStillPasses) {
    const RatioCase& c = GetParam();
    startWith(c.product, 256);
    editAnswers([&](const sim::ScsiRequest& r, sim::ScsiResult&, int nth) {
        if (r.cdb[0] == 0x4D && nth == 1) sim::be::put16(r.data + 14, c.writeRatio);
    });
    CSysPerfTest test;
    EXPECT_EQ(runObject(test), 1);
    const std::string received = Format("%.2f", c.writeRatio / 100.0);
    const std::string report = "<TS>   WriteCompression = " + received + "\n<TS>" + std::string(82, '-') +
                               "\n*** FAILED Step 1002***\n LoopCount = 0x0.\n" +
                               "Out of expected limited, expected Wratio of 0.90, received " + received +
                               "\n<TS>  CalculatedRatio = ";
    EXPECT_EQ(Has(lastLog_, report), c.reported) << lastLog_.substr(0, 2500);
    EXPECT_EQ(Has(lastLog_, "<TS>   WriteCompression = " + received + "\n<TS>  CalculatedRatio = "), !c.reported);
    EXPECT_TRUE(Has(lastLog_, "<TS>Compression Test test passed\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, CompressionRatios,
    ::testing::Values(RatioCase{"Vrkm2TenTimes", "VRK-M2", 900, true},
                      // 1.7 times: inside the VRK-M2's 0.9 to 1.75, outside the others' 0.95 to 1.05.
                      RatioCase{"Vrkm2OnePointSeven", "VRK-M2", 153, false},
                      RatioCase{"Tq160OnePointSeven", "VRK TQ160", 153, true},
                      RatioCase{"Tq160Expected", "VRK TQ160", 90, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace cannedtest
