// PFT06 and PFT10 (and their DVT forms) on virtual drives of the products they know: what they
// send per product, what they log, the tape PFT06 leaves, and the reports a drive that answers
// otherwise than a good one earns.
#include <gtest/gtest.h>

#include <cctype>

#include "canned/pft06.h"
#include "canned/pft10.h"
#include "sim/bytes.h"
#include "tests/canned/canned_fixture.h"

namespace cannedtest {
namespace {

const std::string kSeparator(82, '-');
const char* const kRawOn = "15 10 00 00 18 00";  // the 24-byte vendor page 0x3E list
const char* const kCompressionSelect = "15 10 00 00 14 00";

// The 24-byte raw error rate lists sent (the text's last character: '1' on, '0' off).
std::string RawRateDigits(const std::vector<devicetest::Received>& got) {
    std::string digits;
    for (const auto& r : got)
        if (devicetest::bytesHex(r.cdb) == kRawOn && r.dataOut.size() == 24) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.dataOut[6]), 16), "EnaLogSnsRawErr ");
            digits += static_cast<char>(r.dataOut[22]);
        }
    return digits;
}

std::string ParamName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class Pft06Pft10 : public CannedFixture {};

class Pft06Pft10Products : public CannedFixture, public ::testing::WithParamInterface<const char*> {};

// Both tests pass in both forms on every product; the product gates decide the mode pages, the raw
// error rates and the log pages, and the DVT form sends what the PFT form sends.
TEST_P(Pft06Pft10Products, PassInBothFormsWithTheProductsCommands) {
    const std::string product = GetParam();
    const bool pelmar = product == "Pelmar 7TQ52-311";
    const bool raw = product == "VRK-M2" || product == "VRK TQ160";
    start(product);
    std::vector<std::string> sent[2][2];
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CPFT06TestObj pft06(mode);
        drive_->clear();
        EXPECT_EQ(runObject(pft06), 1) << lastLog_;
        EXPECT_EQ(pft06.GetResult(), 1);
        EXPECT_TRUE(Has(lastLog_, std::string(pft06.GetName()) + " test passed\n")) << lastLog_;
        sent[0][mode] = cdbs();
        EXPECT_EQ(RawRateDigits(drive_->received()), raw ? "10" : "");

        CPFT10TestObj pft10(mode);
        drive_->clear();
        EXPECT_EQ(runObject(pft10), 1) << lastLog_;
        EXPECT_TRUE(Has(lastLog_, std::string(pft10.GetName()) + " test passed\n")) << lastLog_;
        sent[1][mode] = cdbs();
        EXPECT_EQ(RawRateDigits(drive_->received()), raw ? "1010" : "");
        // Its records: from the drive's minimum (at least 4) below 64 KB in steps of 256.
        EXPECT_EQ(Count(sent[1][mode], "0A 00 00 00 04 00"), 1u);
        EXPECT_EQ(Count(sent[1][mode], "0A 00 00 FF 04 00"), 1u);
        EXPECT_EQ(Count(sent[1][mode], "0A"), 256u);
        EXPECT_EQ(Count(sent[1][mode], "08"), 256u);
        // PFT06 switched compression off, so PFT10 selects no compression page.
        EXPECT_EQ(Count(sent[1][mode], kCompressionSelect), 0u);
    }
    EXPECT_EQ(sent[0][0], sent[0][1]);
    EXPECT_EQ(sent[1][0], sent[1][1]);
    // The error pages after each pass, and no mode page at all on the Pelmar.
    for (const auto& s : {sent[0][0], sent[1][0]}) {
        EXPECT_EQ(Count(s, "4D"), pelmar ? 0u : 2u);
        if (pelmar) {
            EXPECT_EQ(Count(s, "1A") + Count(s, "15"), 0u);
        }
    }
    EXPECT_EQ(Count(sent[0][0], "4C"), 1u);
    EXPECT_EQ(Count(sent[1][0], "4C"), 2u);
    EXPECT_EQ(Count(sent[0][0], "1A"), pelmar ? 0u : 1u);
    EXPECT_EQ(Count(sent[0][0], kCompressionSelect), pelmar ? 0u : 1u);
    EXPECT_EQ(Count(sent[0][0], "05"), 0u);
    EXPECT_EQ(Count(sent[1][0], "05"), 2u);
    // The summaries: raw rates on the two products that have them, the counters on the others.
    EXPECT_EQ(Has(lastLog_, "Total Write Blocks = 256."), raw) << lastLog_;
    EXPECT_EQ(Has(lastLog_, "Rewrites = "), !raw && !pelmar) << lastLog_;
}

INSTANTIATE_TEST_SUITE_P(Products, Pft06Pft10Products,
                         ::testing::Values("VRK-M2", "VRK TQ160", "UltraVRK1", "Pelmar 7TQ52-311"), ParamName);

TEST_F(Pft06Pft10, Pft06OnVerbosityZeroLogsOnlyItsAlwaysLinesAndLeavesTheOverwrittenImage) {
    start("VRK-M2");
    CPFT06TestObj test(0);
    ASSERT_EQ(runObject(test), 1);
    // The raw counters after the LOG SELECT of step 2: six blocks written (five records and the
    // overwrite of step 76) and fourteen read (the thirteen reads of a record and the long read).
    EXPECT_EQ(lastLog_,
              "<TS>Starting PFT06 - More Positioning  v/1.0\n"
              "<TS>Start More Postioning Tests.\n"
              "<TS>Rewinding.\n"
              "<TS>Start Test.\n"
              "<TS>Bad Write Blocks = 0.\nTotal Write Blocks = 6.\nRaw Write error = 0.000000.\n"
              "<TS>Bad Read Blocks = 0.\nTotal Read Blocks = 14.\nRaw Read error = 0.000000.\n"
              "<TS>Completed More Positioning Tests.\n"
              "<TS>Tester: \n"
              "<TS>Drive ID: U000000401\n"
              "<TS>Test ID: PFT06 - More Positioning\n"
              "<TS>Cartridge ID: \n"
              "<TS>CDB: \n"
              "<TS>Error msg: \n"
              "<TS>PFT06 - More Positioning test passed\n"
              "<TS>" + kSeparator + "\n");
    const auto got = drive_->received();
    EXPECT_EQ(WriteTags(got), (std::vector<uint32_t>{3, 4, 5, 8, 9, 76}));
    for (const auto& r : got)
        if (r.cdb[0] == 0x0A) {
            ASSERT_EQ(r.dataOut.size(), 0x50u);
            EXPECT_EQ(r.dataOut[4], 0xF5);
            EXPECT_EQ(r.dataOut[0x4F], 0xF5);
        }
    // The overwrite of step 76 truncated the image behind records 3 and 0x4C; the tape is rewound.
    EXPECT_EQ(drive_->position().object, 0u);
    EXPECT_EQ(drive_->position().eod, 2u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(std::string(test.GetTapeState(i)), i == 3 || i == 4 || i == 7 || i == 8 ? "FM/" : "0x50Block/") << i;
    drv().pump();
    EXPECT_EQ(barControl(1505).pos, 100);
    EXPECT_EQ(test.GetProgress(), 85);
}

TEST_F(Pft06Pft10, Pft06OnVerbosityThreeLogsEveryStep) {
    start("VRK TQ160");
    CPFT06TestObj test(1);
    ASSERT_EQ(runObject(test, 0, 3), 1);
    EXPECT_TRUE(Has(lastLog_, "<TS>Start More Postioning Tests.\n<TS>Start More Postioning Tests.\n<TS>Rewind.\n"
                              "<TS>Rewinding.\n<TS>Start Test.\n<TS>Mode Sense/Select Compression off.\n"
                              "<TS>Mode Sense/Select RawErrorRatesOn.\n<TS>Log Select to clear retries.\n"
                              "<TS>Write 1 0x50 byte record.\n"))
        << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "<TS>Back Space 2 FM into BOP should get status 02.\n<TS>EOM Check.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Read6 into FileMark, expect status 02.\n<TS>FM Check.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Log errors.\n<TS>Bad Write Blocks = 0.\n"));
    EXPECT_TRUE(Has(lastLog_, "<TS>Mode Sense/Select RawErrorRatesOff.\n<TS>Rewind.\n"
                              "<TS>Completed More Positioning Tests.\n"));
}

TEST_F(Pft06Pft10, Pft06AtALevelAboveOneFailsWithoutATapeCommand) {
    start("VRK-M2");
    for (int level : {2, 5}) {
        drive_->clear();
        CPFT06TestObj test(0);
        EXPECT_EQ(runObject(test, level), 0);
        EXPECT_EQ(cdbs(), (std::vector<std::string>{"12 00 00 00 3A 00", "12 01 80 00 0E 00"}));
        EXPECT_TRUE(Has(lastLog_, "<TS>PFT06 - More Positioning test failed\n"));
    }
}

// A drive that answers otherwise than a good one at the edges PFT06 checks: the step, its text and
// the tape state of each report.
TEST_F(Pft06Pft10, Pft06ReportsEachEdgeTheDriveAnswersOtherwise) {
    // Every step here comes after the image is complete: entries 0 to the step print it whole.
    const std::string image = "0x50Block/0x50Block/0x50Block/FM/FM/0x50Block/0x50Block/FM/FM/";
    struct Case {
        const char* what;
        uint8_t opcode;
        std::function<void(const sim::ScsiRequest&, sim::ScsiResult&)> answer;
        std::string report;
        int positions;  // tape-state entries under "Current RPosition on Tape:"
    } cases[] = {
        {"a READ into a filemark answered with FILEMARK and ILI", 0x08,
         [](const sim::ScsiRequest&, sim::ScsiResult& res) {
             if (res.senseLength > 2 && res.sense[2] == 0x80) res.sense[2] = 0xA0;
         },
         "*** FAILED Step 34***\nAction of this step: Send - Read 6.\nExpected: GOOD Status\nFAILED to send - Read 6!\n"
         "\n  Expected FM(0x80) in SenseData[2]\n  Received = 160.\n",
         6},
        {"a backward space into BOP answered GOOD", 0x11,
         [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
             if (r.cdb[1] == 1 && r.cdb[4] == 0xFE) res = sim::ScsiResult{};
         },
         "*** FAILED Step 29***\nAction of this step: Send - Space.\nExpected: GOOD Status\n"
         "\n Failed - Issue Space -2 FM into BOP\n",
         1},
        {"the end-of-medium bit of a space into BOP together with ILI", 0x11,
         [](const sim::ScsiRequest&, sim::ScsiResult& res) {
             if (res.senseLength > 2 && res.sense[2] == 0x40) res.sense[2] = 0x60;
         },
         "*** FAILED Step 30***\nAction of this step: Send - Space.\nExpected: GOOD Status\nFAILED to send - Space!\n"
         "\n  Expected EOM(0x40),\n  Received status = 96.\n",
         1},
        {"a space stopped by a filemark answered BUSY", 0x11,
         [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
             if (r.cdb[1] == 0 && r.cdb[4] == 0xCE) res = sim::ScsiResult{.status = sim::status::kBusy};
         },
         "*** FAILED Step 13***\nAction of this step: Send - Space.\nExpected: GOOD Status\nFAILED to send - Space!\n"
         "\nIssue Space 0xFFFFCE into FM,  Expected bad status = 2,\n  Received status = 8.\n",
         9},
    };
    start("VRK-M2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editReplies(c.opcode, [&c](const sim::ScsiRequest& r, sim::ScsiResult& res, int) { c.answer(r, res); });
        CPFT06TestObj test(0);
        EXPECT_EQ(runObject(test), 0);
        std::string positions;
        for (int i = 0; i < c.positions; ++i) positions += test.GetTapeState(i);
        EXPECT_TRUE(Has(lastLog_, "<TS>" + kSeparator + "\n" + c.report + "<TS>Current State of Tape:\n" + image +
                                      "\n<TS>Current RPosition on Tape:\n" + positions + "\n"))
            << lastLog_;
        EXPECT_TRUE(Has(lastLog_, "<TS>PFT06 - More Positioning test failed\n"));
    }
}

TEST_F(Pft06Pft10, Pft06ACorruptedRecordTagReplacesTheStepText) {
    start("VRK-M2");
    auto corrupt = drive_->faults().corruptData(3, 0xFF, {.opcode = 0x08});  // the first READ: record 3
    CPFT06TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_EQ(corrupt.fired(), 1u);
    EXPECT_TRUE(Has(lastLog_, "<TS>" + kSeparator + "\n*** FAILED Step 20***\n"
                              " Failed - ID should be = 0x3, Read ID = 0xFC.\n<TS>Current State of Tape:\n"))
        << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "\n<TS>Current RPosition on Tape:\n0x50Block/0x50Block/\n"));
}

TEST_F(Pft06Pft10, Pft06OnThePelmarCountsOneLower) {
    start("Pelmar 7TQ52-311");
    // The third record refused: step 5, with one position less than on the other products.
    auto refuse = drive_->faults().failCommand(sim::status::kCheckCondition,
                                               sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                               {.opcode = 0x0A, .nth = 3});
    CPFT06TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "*** FAILED Step 5***\nAction of this step: Send - Write 6.\nExpected: GOOD Status\n"
                              "FAILED to send - Write 6!\n\n FAILED - Issue Write6 1 V 0x50\n"
                              "<TS>Current State of Tape:\n0x50Block/0x50Block/\n"
                              "<TS>Current RPosition on Tape:\n0x50Block/0x50Block/\n"))
        << lastLog_;
    EXPECT_EQ(Count(cdbs(), "1A") + Count(cdbs(), "15") + Count(cdbs(), "4D"), 0u);
}

TEST_F(Pft06Pft10, Pft10RunsBehindTheSeparatorAndLeavesTheResultFieldAlone) {
    start("VRK-M2");
    CPFT10TestObj test(0);
    ASSERT_EQ(runObject(test), 1);
    EXPECT_EQ(test.GetResult(), 0);
    EXPECT_TRUE(test.GetResultRecord().m_bPassed);
    EXPECT_EQ(lastLog_,
              "<TS>" + kSeparator + "\n"
              "<TS>Starting PFT10 Test - Write/Read Variable (different block sizes)  v/1.0\n"
              "<TS>Rewinding.\n"
              "<TS>Start Write Pass.\n"
              "<TS>Write pass\n"
              "<TS>Min block size tested = 4, max block size = 65536\n"
              "<TS>Bad Write Blocks = 0.\nTotal Write Blocks = 256.\nRaw Write error = 0.000000.\n"
              "<TS>Rewinding\n"
              "<TS>Rewinding.\n"
              "<TS>Start Read Pass.\n"
              "<TS>Read pass\n"
              "<TS>Min block size tested = 4, max block size = 65536\n"
              "<TS>Bad Read Blocks = 0.\nTotal Read Blocks = 256.\nRaw Read error = 0.000000.\n"
              "<TS>Rewinding\n"
              "<TS>Tester: \n"
              "<TS>Drive ID: U000000401\n"
              "<TS>Test ID: PFT10 Test - Write/Read Variable (different block sizes)\n"
              "<TS>Cartridge ID: \n"
              "<TS>CDB: \n"
              "<TS>Error msg: \n"
              "<TS>PFT10 Test - Write/Read Variable (different block sizes) test passed\n"
              "<TS>" + kSeparator + "\n");
    // The records carry their sizes and the generator's fill (srand(1): 41, 18467 ... mod 256).
    const auto got = drive_->received();
    std::vector<uint32_t> tags = WriteTags(got);
    ASSERT_EQ(tags.size(), 256u);
    for (size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(tags[i], 4 + 256 * i);
    for (const auto& r : got)
        if (r.cdb[0] == 0x0A && r.dataOut.size() > 6) {
            EXPECT_EQ(r.dataOut[4], static_cast<uint8_t>(19169 % 256));  // the fifth draw
            break;
        }
}

struct MinimumCase {
    uint16_t minimum;
    uint32_t first;
    size_t records;
};

class Pft10Minimum : public CannedFixture, public ::testing::WithParamInterface<MinimumCase> {};

TEST_P(Pft10Minimum, StartsAtTheDrivesMinimumButNeverBelowFour) {
    const MinimumCase c = GetParam();
    start("VRK-M2", [&](sim::Profile& p) { p.limits.minimum = c.minimum; });
    CPFT10TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    EXPECT_EQ(test.GetMinBlockSize(), c.first);
    EXPECT_TRUE(Has(lastLog_, "<TS>Min block size tested = " + std::to_string(c.first) + ", max block size = 65536\n"));
    const std::vector<uint32_t> tags = WriteTags(drive_->received());
    ASSERT_EQ(tags.size(), c.records);
    EXPECT_EQ(tags.front(), c.first);
    EXPECT_EQ(tags[1], c.first + 256);
    EXPECT_LT(tags.back(), 65536u);
    EXPECT_GE(tags.back() + 256, 65536u);
}

INSTANTIATE_TEST_SUITE_P(Minimums, Pft10Minimum,
                         ::testing::Values(MinimumCase{2, 4, 256}, MinimumCase{600, 600, 254}),
                         [](const auto& info) { return "Minimum" + std::to_string(info.param.minimum); });

TEST_F(Pft06Pft10, Pft10SelectsTheCompressionPageOnlyWhenCompressionIsOn) {
    start("UltraVRK1");
    drive_->setCompression(true);
    CPFT10TestObj test(0);
    ASSERT_EQ(runObject(test), 1) << lastLog_;
    // The write pass finds it on and turns it off; the read pass finds it off.
    EXPECT_EQ(Count(cdbs(), kCompressionSelect), 1u);
    EXPECT_FALSE(drive_->modeSettings().compression);
}

TEST_F(Pft06Pft10, Pft10ACorruptedTagEndsTheReadPassWithItsFiveLines) {
    start("VRK-M2");
    // The third READ: the record of 516 bytes, its tag's low byte flipped.
    auto corrupt = drive_->faults().corruptData(3, 0xFF, {.opcode = 0x08, .nth = 3});
    CPFT10TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "<TS> \n<TS>Read pass failure - block size info read from tape\n"
                              "<TS>does not match the block size being read\n<TS>Reading block size = 516\n"
                              "<TS>Block size info recorded on tape = 763\n<TS>Failed at test step 2\n<TS>Tester: \n"))
        << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "<TS>" + kSeparator + "\n<TS>PFT10 Test - Write/Read Variable (different block sizes) test failed\n"));
    EXPECT_TRUE(test.GetResultRecord().m_strStepText.IsEmpty());
}

TEST_F(Pft06Pft10, Pft10AFailedWriteDumpsTheCommandAndSkipsTheReadPass) {
    start("VRK-M2");
    auto refuse = drive_->faults().failCommand(sim::status::kCheckCondition,
                                               sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                               {.opcode = 0x0A, .nth = 2});
    CPFT10TestObj test(0);
    EXPECT_EQ(runObject(test), 0);
    EXPECT_TRUE(Has(lastLog_, "<TS>Command failed = expected GOOD status:\n<TS>CDB:\n  a  0  0  1  4  0\n"
                              "Command Status = 0x2\n"))
        << lastLog_;
    EXPECT_TRUE(Has(lastLog_, "<TS>Failed at test step 1\n<TS>Tester: \n"));
    EXPECT_FALSE(Has(lastLog_, "Start Read Pass."));
    EXPECT_EQ(std::string(test.GetResultRecord().m_strStepText), "FAILED to send - Write 6!\n");
    EXPECT_EQ(Count(cdbs(), "08"), 0u);
}

}  // namespace
}  // namespace cannedtest
