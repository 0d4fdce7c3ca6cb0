// The write/read, residual and SILI modules at virtual drives with small cartridges: each module
// once through with its PASS line and the commands the drive saw, and the faults the modules
// exist to catch (a wrong residue, corrupted data) failing them with their own lines.
#include <gtest/gtest.h>

#include "compliance/framework/zedaz_interface.h"
#include "sim/vendor.h"
#include "tests/zedaz/data_modules_fixture.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/CommonZedaz/TestFixedWriteRead.h"
#include "zedaz/CommonZedaz/TestResidual.h"
#include "zedaz/CommonZedaz/TestSiliTest.h"
#include "zedaz/CommonZedaz/TestVariableWriteRead.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"

namespace vrktest {
namespace {

class VariableWriteRead : public DataModuleFixture {
protected:
    VariableWriteRead() { keepDataOut_ = true; }  // the tests look at the data sent
    std::string ini(const std::string& parameters) {
        return module("VariableWriteRead", {1}, 1) + "[Zedaz VarWriteRead Test Parameters]\r\n" + parameters;
    }
};

TEST_F(VariableWriteRead, WritesToTheEndOfTheMediumAndReadsBackEveryCountedBlock) {
    start({}, ini("VariableWriteReadPassCount=1\r\nVariableWriteReadCompare=T\r\nVariableWriteReadBlockIds=T\r\n"
                  "VariableWriteReadBlockIdsSize=T\r\n"));
    drive_->setKeepData(false);
    TestVariableWriteRead m(tester);
    EXPECT_TRUE(m.Run());
    EXPECT_TRUE(logged("  SUBTEST 1: PASS-- KX VariableWriteRead 1\r\n")) << standardLog();
    EXPECT_TRUE(logged("    Total Block Count: (0=EOM)\r\n"));
    EXPECT_TRUE(logged("  Write Pass 1 Seed: 25\r\n"));
    // The write that met early warning ends the pass and is not counted: one read fewer.
    const size_t writes = countOpcode("0A");
    EXPECT_GT(writes, 2000u);
    EXPECT_EQ(writes - 1, countOpcode("08"));
}

TEST_F(VariableWriteRead, AByteResidueAtThePhysicalEndIsNoBlockCount) {
    start({}, ini("VariableWriteReadPassCount=1\r\nVariableWriteReadCompare=T\r\n"));
    // The 40th WRITE meets the physical end: 200 bytes (the residue) not written.
    auto end = drive_->faults().failCommand(
        sim::status::kCheckCondition,
        sim::Sense::fixed(sim::key::kVolumeOverflow, sim::AscQ{0x00, 0x02}).eom().information(200),
        {.opcode = 0x0A, .nth = 40});
    TestVariableWriteRead m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    EXPECT_EQ(39u, countOpcode("08"));
    EXPECT_TRUE(logged("  SUBTEST 1: PASS-- KX VariableWriteRead 1\r\n"));
}

TEST_F(VariableWriteRead, RunsOnPartitionsZeroAndThreeOfAFourPartitionMedium) {
    Drive four = onDrive("VRK-P3", uint64_t(16) << 20);
    four.partitions = 4;
    start(four, ini("VariableWriteReadPassCount=1\r\nVariableWriteReadTotalBlockCount=50\r\n"
                                 "VariableWriteReadCompare=T\r\n"));
    TestVariableWriteRead m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    EXPECT_TRUE(logged("Running Test on Partition 0\r\n"));
    EXPECT_TRUE(logged("Running Test on Partition 3\r\n"));
    EXPECT_FALSE(logged("Running Test on Partition 1\r\n"));
    const auto all = cdbs();
    EXPECT_EQ(1, std::count(all.begin(), all.end(), "2B 02 00 00 00 00 00 00 03 00"));
    EXPECT_EQ(100u, countOpcode("0A"));
    EXPECT_EQ(100u, countOpcode("08"));
    EXPECT_EQ(50u, drive_->withCore([](sim::DriveCore& core) { return core.cartridge->partition(3).size(); }));
}

TEST_F(VariableWriteRead, ACorruptedReadFailsTheCompare) {
    start({}, ini("VariableWriteReadPassCount=1\r\nVariableWriteReadTotalBlockCount=30\r\n"
                  "VariableWriteReadCompare=T\r\nMiscErrorControl=halt\r\n"));
    auto corrupt = drive_->faults().corruptData(10, 0x01, {.opcode = 0x08, .nth = 7});
    TestVariableWriteRead m(tester);
    EXPECT_FALSE(m.Run());
    EXPECT_TRUE(logged("  SUBTEST 1: FAIL-- KX VariableWriteRead 1\r\n"));
    EXPECT_TRUE(logged("Data Compare Error!\r\n") || cdbLog().find("Data Compare Error!") != std::string::npos);
    EXPECT_TRUE(logged("Failure at Line ")) << standardLog();
    EXPECT_TRUE(logged("*** ERROR: Read Pass failed\r\n"));
    EXPECT_EQ(7u, countOpcode("08"));
}

TEST_F(VariableWriteRead, OddBlockSizesAreRefusedByDrivesOfEvenGranularity) {
    // The HVRK drives take variable blocks of even length only: the default sizes 16 to 256 meet
    // an odd one at once, and the write fails with the drive's sense.
    start(onDrive("HVRK600"), ini("VariableWriteReadPassCount=1\r\nVariableWriteReadTotalBlockCount=30\r\n"));
    TestVariableWriteRead m(tester);
    EXPECT_FALSE(m.Run());
    EXPECT_TRUE(logged("Write command failed\r\n"));
    EXPECT_TRUE(logged("    Actual Sense Data: SenseKey=0x5 ASC=0x24 and ASCQ=0x00\r\n"));
}

TEST_F(VariableWriteRead, AVrkP3GetsItsErrorInjectionThroughTheConsole) {
    start({}, ini("VariableWriteReadPassCount=1\r\nVariableWriteReadTotalBlockCount=20\r\n"
                  "VariableWriteReadHeadClog=T\r\nVariableWriteReadInjectWrHoles=T\r\n"
                  "VariableWriteReadForceErasureChance=5\r\nVariableWriteReadForcePartialChance=7\r\n"));
    TestVariableWriteRead m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    // The console lines the drive received (the access code lines aside).
    std::vector<std::string> lines;
    for (const auto& r : drive_->received())
        if (r.cdb[0] == 0x3B && r.cdb[2] == 0xA8) {
            const auto end = std::find(r.dataOut.begin(), r.dataOut.end(), uint8_t(0));
            const std::string text(r.dataOut.begin(), end);
            if (text.rfind("set ", 0) == 0 || text.rfind("headclog", 0) == 0) lines.push_back(text);
        }
    EXPECT_EQ((std::vector<std::string>{"headclog enable", "set InjectWrHoles 1\r\n", "set InjectRdHoles 0\r\n",
                                        "set ForceErasureChance 5\r\n", "set ForcePartialChance 7\r\n"}),
              lines);
    for (const char* line : {"    HeadClog Enable\r\n", "    InjectWrHoles=1\r\n", "    InjectRdHoles=0\r\n",
                             "    ForceErasureChance=5\r\n", "    ForcePartialChance=7\r\n"})
        EXPECT_TRUE(logged(line)) << line;
    EXPECT_EQ(5, drive_->withCore([](sim::DriveCore& c) { return static_cast<int>(*sim::consoleParam(c, "ForceErasureChance")); }));
}

class FixedWriteRead : public DataModuleFixture {
protected:
    std::string ini(int subtest, const std::string& parameters) {
        return module("FixedWriteRead", {subtest}, 3) + "[Zedaz FixedWriteRead Test Parameters]\r\n" + parameters;
    }
};

TEST_F(FixedWriteRead, SubtestTwoFollowsEveryWriteWithPositionInquiryAndPosition) {
    start(onDrive("HVRK600"),
          ini(2, "FixedWriteReadPassCount=1\r\nFixedWriteReadTotalBlockCount=300\r\nFixedWriteReadBlockSize=4096\r\n"));
    TestFixedWriteRead m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    EXPECT_TRUE(logged("  SUBTEST 2: PASS-- KX FixedWriteRead 2\r\n"));
    const auto ops = opcodes();
    size_t writes = 0;
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i] != "0A") continue;
        ++writes;
        ASSERT_LT(i + 3, ops.size());
        EXPECT_EQ((std::vector<std::string>{"34", "12", "34"}), std::vector<std::string>(ops.begin() + i + 1, ops.begin() + i + 4));
    }
    EXPECT_GT(writes, 1u);
    // 300 blocks in all, the last command carrying the remainder; read back in the same commands.
    EXPECT_EQ(300u, drive_->withCore([](sim::DriveCore& core) { return core.cartridge->partition(0).size(); }));
    EXPECT_EQ(writes, countOpcode("08"));
}

TEST_F(FixedWriteRead, SubtestThreeSweepsTheSizesA64KiBAdapterCarries) {
    start(onDrive("HVRK600", uint64_t(3) << 20), ini(3, "FixedWriteReadPassCount=1\r\n"));
    drive_->setKeepData(false);
    TestFixedWriteRead m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    EXPECT_TRUE(logged("  SUBTEST 3: PASS-- KX FixedWriteRead 3\r\n"));
    // Block sizes 512 to 65536, then the sweep stops before 131072.
    for (uint32_t size : {512u, 1024u, 2048u, 4096u, 16384u, 32768u, 65536u})
        EXPECT_TRUE(logged("    Block size: " + std::to_string(size) + "\r\n")) << size;
    EXPECT_FALSE(logged("    Block size: 131072\r\n"));
    EXPECT_FALSE(logged("    Block size: 8192\r\n"));
    // The largest commands: 4 blocks of 16384, 2 of 32768, 1 of 65536.
    EXPECT_TRUE(logged("    Max Block Count: 16\r\n"));
    EXPECT_TRUE(logged("    Max Block Count: 4\r\n"));
    EXPECT_TRUE(logged("    Max Block Count: 2\r\n"));
    EXPECT_TRUE(logged("    Max Block Count: 1\r\n"));
    uint32_t largest = 0;
    for (const auto& r : drive_->received())
        if (r.cdb[0] == 0x0A) largest = std::max<uint32_t>(largest, r.length);
    EXPECT_EQ(0x10000u, largest);
}

// The transport keeps no byte count for a command that ended with CHECK CONDITION (its count is
// for good transfers), so the module's byte-count check is switched off and only logs.
class Residual : public DataModuleFixture {
protected:
    std::string ini(const std::string& parameters) {
        return module("Residual", {1}, 1) + "[Zedaz Residual Test Parameters]\r\n" + parameters;
    }
};

TEST_F(Residual, ReadsOfGrowingLengthReportTheirResiduesAndMoveTheRightBytes) {
    start({}, ini("ResidualBlockSize=16\r\nResidualStartingBlockSizeOnRead=4\r\nResidualTotalBlockCount=40\r\n"
                  "ResidualCheckBytesRead=F\r\n"));
    TestResidual m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    EXPECT_TRUE(logged("  SUBTEST 1: PASS-- KX Residual 1\r\n"));
    // 40 reads and 40 verifies, from 4 bytes up to 43.
    EXPECT_EQ(40u, countOpcode("08"));
    EXPECT_EQ(40u, countOpcode("13"));
    const auto all = cdbs();
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "08 00 00 00 04 00"));
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "08 00 00 00 2B 00"));
}

TEST_F(Residual, AResidueOffByOneFailsWithTheExpectedResidue) {
    start({}, ini("ResidualBlockSize=16\r\nResidualStartingBlockSizeOnRead=4\r\nResidualTotalBlockCount=40\r\n"
                  "ResidualCheckBytesRead=F\r\n"));
    // The second read (5 of 16 bytes) answers a residue of -10 instead of -11.
    auto wrong = drive_->faults().failCommand(
        sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kNoSense, sim::AscQ{0x00, 0x00}).ili().information(-10),
        {.opcode = 0x08, .nth = 2});
    TestResidual m(tester);
    EXPECT_FALSE(m.Run());
    EXPECT_TRUE(logged("Expected residual of 0xfffffff5, but got 0xfffffff6 on block 00000001\r\n")) << standardLog();
    EXPECT_TRUE(logged("Failure at Line "));
    EXPECT_TRUE(logged("*** ERROR: Read pass failed\r\n"));
}

TEST_F(Residual, AStartingLengthBelowTheDrivesMinimumFailsBeforeAnyMediumCommand) {
    start({}, ini("ResidualStartingBlockSizeOnRead=2\r\n"));
    TestResidual m(tester);
    EXPECT_FALSE(m.Run());
    EXPECT_TRUE(logged("StartingBlockSize=2, Expected 4..16777212\r\n")) << standardLog();
    EXPECT_TRUE(logged("*** ERROR: Invalid StartingBlockSizeOnRead\r\n"));
    EXPECT_EQ(0u, countOpcode("0A"));
}

TEST_F(Residual, AWritePassOnlyInTheFirstPassReadsTheSameBlocksTwice) {
    start({}, ini("ResidualBlockSize=16\r\nResidualStartingBlockSizeOnRead=4\r\nResidualTotalBlockCount=10\r\n"
                  "ResidualPassCount=2\r\nResidualVerifyPass=F\r\nResidualCheckBytesRead=F\r\n"));
    TestResidual m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    EXPECT_EQ(10u, countOpcode("0A"));
    EXPECT_EQ(20u, countOpcode("08"));
}

class SiliTest : public DataModuleFixture {};

TEST_F(SiliTest, ReadsOfRandomLengthWithSiliAllEndGood) {
    start({}, module("SiliTest", {1}, 1) + "[Zedaz SiliTest Test Parameters]\r\nSiliTestTotalBlockCount=60\r\n");
    TestSiliTest m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    EXPECT_TRUE(logged("  SUBTEST 1: PASS-- KX SiliTest 1\r\n"));
    EXPECT_TRUE(logged("  Write Pass 1 Seed: 1\r\n"));
    EXPECT_EQ(60u, countOpcode("0A"));
    EXPECT_EQ(60u, countOpcode("08"));
    // Every read asks with SILI.
    for (const auto& c : cdbs()) {
        if (c.substr(0, 2) == "08") {
            EXPECT_EQ("08 02", c.substr(0, 5));
        }
    }
}

}  // namespace
}  // namespace vrktest
