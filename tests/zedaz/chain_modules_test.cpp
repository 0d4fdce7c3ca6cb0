// The locate, identification, tape-command, reserved-field, erase, maintenance-in, log and
// odd-transfer modules in whole HarnessMain runs at virtual drives: every subtest of each module
// passes on an HVRK600 over parallel SCSI and on a VRK-P3, the interface-dependent ones over SAS and
// Fibre Channel too, and the order of the chain's steps.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/zedaz/chain_modules_fixture.h"
#include "tests/zedaz/harness_fixture.h"
#include "zedaz/CommonVal/Dump.h"
#include "zedaz/TestRunner.h"

namespace vrktest {
namespace {

class ChainModules : public ChainModuleFixture {
protected:
    // A suite of one module, run to its summary: exit 0 and every enabled subtest's PASS line.
    void expectPasses(const std::string& profile, const Module& m, uint64_t capacity = uint64_t(64) << 20) {
        SCOPED_TRACE(profile + " " + m.name);
        EXPECT_EQ(0, runSuite(profile, suite({m}), capacity)) << standardLog();
        const std::string log = standardLog();
        for (int i : m.enabled) {
            const std::string line =
                "  SUBTEST " + std::to_string(i) + ": PASS-- KX " + m.name + " " + std::to_string(i) + "\r\n";
            EXPECT_NE(std::string::npos, log.find(line)) << line << log;
        }
        EXPECT_EQ(std::string::npos, log.find("FAIL--")) << log;
        EXPECT_NE(std::string::npos, log.find("         Total Test Errors: 0\r\n")) << log;
    }
    // Blocks of data on the cartridge, as an earlier writer left them.
    void prefill(uint32_t blocks, uint32_t size) {
        drive_->withCore([&](sim::DriveCore& core) {
            std::vector<uint8_t> data(size, 0x5A);
            for (uint32_t i = 0; i < blocks; ++i) core.cartridge->partition(0).appendBlock(data.data(), size, size, *core.store);
            return 0;
        });
    }
};

const std::string LocateParameters =
    "[Zedaz LocateRead Test Parameters]\r\nLocateReadSeed=7\r\nLocateReadNumberOfLocates=25\r\n"
    "LocateReadLocatesPerRewind=10\r\nLocateReadPercentageOfLocatesThatRead=0.5\r\n";
const std::string OddParameters =
    "[Zedaz OddTest Test Parameters]\r\nOddTestPassCount=1\r\nOddTestWritePasses=2\r\nOddTestFactor=4\r\n"
    "[Zedaz OddTest Variable Test Parameters]\r\nOddTestVariablePassCount=1\r\n";

TEST_F(ChainModules, LocateReadLocatesAndReadsAcrossTheTape) {
    for (const char* profile : {"HVRK600", "VRK-P3"}) {
        TearDown();
        SetUp();
        connect(profile);
        prefill(400, 4096);
        tmp().write("suite.ini", suite({{"LocateRead", 1, {1}, LocateParameters}}));
        EXPECT_EQ(0, runHarnessWith({"C:\\suite.ini"})) << standardLog();
        const std::string log = standardLog();
        EXPECT_NE(std::string::npos, log.find("  SUBTEST 1: PASS-- KX LocateRead 1\r\n")) << log;
        EXPECT_NE(std::string::npos, log.find("    Test seed: 7\r\n"));
        EXPECT_NE(std::string::npos, log.find("    Number of Locates: 25\r\n"));
        EXPECT_NE(std::string::npos, log.find("    Percentage of Locates that actually read: 0.5\r\n"));
        EXPECT_EQ(1, screenLog().count("    EOD Object = 0x190"));
        EXPECT_EQ(25u, countOpcode("2B"));
        EXPECT_EQ(25, screenLog().count("      this time: "));
        EXPECT_EQ(2, screenLog().count("********** Rewinding **********"));
        EXPECT_GT(countOpcode("08"), 0u);
    }
}

TEST_F(ChainModules, LocateReadUnloadsBeforeAndAfterWhenTheIniFileSaysSo) {
    connect("HVRK600");
    prefill(100, 4096);
    drive_->setAutoReload(true);  // the operator puts the cartridge back in
    tmp().write("suite.ini", suite({{"LocateRead", 1, {1},
                                     "[Zedaz LocateRead Test Parameters]\r\nLocateReadNumberOfLocates=3\r\n"
                                     "LocateReadUnloadTape=T\r\n"}}));
    // The cartridge is still out when the run's closing rewind comes, so the run halts there; the
    // module itself passes.
    runHarnessWith({"C:\\suite.ini"});
    EXPECT_NE(std::string::npos, standardLog().find("  SUBTEST 1: PASS-- KX LocateRead 1\r\n")) << standardLog();
    // The notice, whole, before the unload that starts the test and before the one that ends it.
    const std::string notice = "\r\n    Unloading the tape as specified in the .ini file\r\n";
    const std::string text = screen();
    size_t seen = 0;
    for (size_t at = text.find(notice); at != std::string::npos; at = text.find(notice, at + 1)) ++seen;
    EXPECT_EQ(2u, seen) << text;
    EXPECT_EQ(2u, countOpcode("1B"));
}

TEST_F(ChainModules, ImmediatePassesOnEachInterface) {
    expectPasses("HVRK600", {"Immediate", 4, {1, 2, 3, 4}});
    for (const char* profile : {"HVRK600/Morvale/SAS", "HVRK600/Morvale/FC"}) {
        TearDown();
        SetUp();
        expectPasses(profile, {"Immediate", 4, {3, 4}});
    }
    TearDown();
    SetUp();
    expectPasses("VRK-P3", {"Immediate", 4, {1, 2, 3, 4}});
    // The echo buffer: every count from 4 to 251, written and read back.
    const auto all = cdbs();
    EXPECT_EQ(248, std::count_if(all.begin(), all.end(), [](const std::string& c) { return c.rfind("3B 0A", 0) == 0; }));
}

TEST_F(ChainModules, TapeCmdsWritesReadsAndVerifiesEveryBlockSize) {
    const std::string blockIds = "[Zedaz TapeCmds Test Parameters]\r\nTapeCmdsWriteReadBlockIds=T\r\n";
    expectPasses("VRK-P3", {"TapeCmds", 2, {1, 2}, blockIds}, uint64_t(3) << 30);
    EXPECT_EQ(65788u, countOpcode("0A"));
    EXPECT_EQ(65788u, countOpcode("08"));
    EXPECT_EQ(65788u, countOpcode("13"));
    // The last progress line of the write, the read and the verify pass.
    EXPECT_EQ(3, screenLog().count("Blk_Num = 00065788: "));
    EXPECT_GE(screenLog().count("    Vr Pass: "), 7);
}

TEST_F(ChainModules, TapeCmdsStepsByFourOverSasWhenTheIniFileSaysSo) {
    // The HVRK drives take even lengths only: over SAS the harness's multiple-of-4 sizes serve them.
    const std::string ini =
        suite({{"TapeCmds", 2, {1, 2}, "[Zedaz TapeCmds Test Parameters]\r\nTapeCmdsWriteReadBlockIds=T\r\n"}},
              "SasVarWriteBlockSizeOnlyMultiple4=T\r\n");
    EXPECT_EQ(0, runSuite("HVRK600/Morvale/SAS", ini, uint64_t(1) << 30)) << standardLog();
    EXPECT_NE(std::string::npos, standardLog().find("  SUBTEST 2: PASS-- KX TapeCmds 2\r\n"));
    EXPECT_EQ(16447u, countOpcode("0A"));
    EXPECT_EQ(16447u, countOpcode("13"));
}

TEST_F(ChainModules, TheComplianceModulesPass) {
    std::vector<int> all39;
    for (int i = 1; i <= 39; ++i) all39.push_back(i);
    for (const char* profile : {"HVRK600", "VRK-P3"}) {
        TearDown();
        SetUp();
        expectPasses(profile, {"ComplianceResCdb", 39, all39});
        TearDown();
        SetUp();
        expectPasses(profile, {"ComplianceErase", 5, {1, 2, 3, 4, 5}});
        TearDown();
        SetUp();
        expectPasses(profile, {"ComplianceMaintIn", 4, {1, 2, 3, 4}});
    }
    for (const char* profile : {"HVRK600/Morvale/SAS", "HVRK600/Morvale/FC"}) {
        TearDown();
        SetUp();
        expectPasses(profile, {"ComplianceMaintIn", 4, {2}});
    }
}

TEST_F(ChainModules, TheLogModulesPass) {
    expectPasses("HVRK600", {"LogSelect", 4, {1, 2, 3, 4}});
    TearDown();
    SetUp();
    expectPasses("HVRK600", {"LogSense", 8, {1, 2, 3, 4, 5, 6, 7, 8}});
    TearDown();
    SetUp();
    expectPasses("VRK-P3", {"LogSelect", 4, {1, 2, 3, 4}});
    TearDown();
    SetUp();
    // VRK-P3 answers the TapeAlert, error-event and wellness pages as its own compliance tests
    // expect: subtests 7 and 8 are left off.
    expectPasses("VRK-P3", {"LogSense", 8, {1, 2, 3, 4, 5, 6}});
}

TEST_F(ChainModules, OddTestPasses) {
    expectPasses("VRK-P3", {"OddTest", 5, {1, 2, 3, 4, 5}, OddParameters}, uint64_t(1) << 30);
    // The variable passes step through odd lengths, which the HVRK drives refuse (their blocks are
    // multiples of 2 bytes): subtests 1 and 5 on an HVRK600.
    TearDown();
    SetUp();
    expectPasses("HVRK600", {"OddTest", 5, {1, 5}, OddParameters}, uint64_t(1) << 30);
    // Compression off: the select carries the 20 bytes the sense returned, not its allocation of 40.
    const auto all = cdbs();
    const auto sense = std::find(all.begin(), all.end(), "1A 08 8F 00 28 00");
    ASSERT_NE(all.end(), sense);
    ASSERT_NE(all.end(), sense + 1);
    EXPECT_EQ("15 10 00 00 14 00", *(sense + 1));
}

}  // namespace
}  // namespace vrktest

namespace vrktest {
namespace {

TEST_F(ChainModules, TheSampleSuitePassesEveryEnabledSubtestOnAnHvrk600) {
    // The adapter of an ordinary machine (1 MiB), as the sample suite expects.
    adapterSpec_ = {};
    connect("HVRK600");
    EXPECT_EQ(0, runHarnessWith({sourceRoot() + "/data/HVRK/Sample.ini"})) << standardLog();
    const std::string log = standardLog();
    EXPECT_EQ(std::string::npos, log.find("FAIL--")) << log;
    for (const char* piece : {"  SUBTEST 1: PASS-- KX Random locates and reads\r\n",
                              "  SUBTEST 1: PASS-- KX Echo buffer write and read\r\n",
                              "  SUBTEST 4: PASS-- KX Device identification page\r\n",
                              "  SUBTEST 39: PASS-- KX WRITE FILEMARKS(6)\r\n", "  SUBTEST 1: PASS-- KX Long erase\r\n",
                              "  SUBTEST 2: PASS-- KX Supported task management functions\r\n",
                              "  SUBTEST 2: PASS-- KX Rejected parameter lists\r\n",
                              "  SUBTEST 8: PASS-- KX Error-event and wellness pages\r\n",
                              "  SUBTEST 5: PASS-- KX Basic fixed blocks\r\n", "         Total Test Errors: 0\r\n"})
        EXPECT_NE(std::string::npos, log.find(piece)) << piece << "\n" << log;
    // No dump was taken: WriteDumpSubtest1 is off.
    EXPECT_TRUE(filesEnding(".dmz").empty());
}

}  // namespace
}  // namespace vrktest
