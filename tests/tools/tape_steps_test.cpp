// The shared steps of the tape tools against the virtual drive: the random fill, the compression
// page, the console statistics, the capacities, and a table of the drive answers the tools tell
// apart by their result codes.
#include <gtest/gtest.h>

#include <thread>

#include "platform/crt/rand.h"
#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/tape_steps.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

TEST(TapeSteps, RandomFillFollowsTheRunTimeGeneratorOfTheThread) {
    Bytes b(4, 0xEE);
    crt::srand(0);
    FillRandomPattern(b.data(), b.size());
    EXPECT_EQ(bytesHex(b), "00 26 1E 27");  // the draws 38 and 7719
    Bytes odd(3, 0xEE);
    crt::srand(0);
    FillRandomPattern(odd.data(), odd.size());
    EXPECT_EQ(bytesHex(odd), "00 26 1E");  // the last byte is the high byte of its draw
    // A thread that never seeds starts from state 1, whatever another thread did.
    Bytes first(2);
    std::thread([&first] { FillRandomPattern(first.data(), first.size()); }).join();
    EXPECT_EQ(bytesHex(first), "00 29");  // the draw 41
}

TEST(TapeSteps, CapacitiesGigabytesAndProgress) {
    EXPECT_EQ(TapeCapacityBlocks(TapeFormat::Tq80), 704512u);
    EXPECT_EQ(TapeCapacityBlocks(TapeFormat::Tq160), 1359872u);
    CString text;
    text.Format("%0.1f", FormatGigabytes(704512));
    EXPECT_STREQ(text, "46.2");
    text.Format("%0.1f", FormatGigabytes(0xFFFFFFFFu));  // unsigned 32 bits, no overflow
    EXPECT_STREQ(text, "281475.0");
    EXPECT_EQ(CToolProgress::Percent(1000000, TapeCapacityBlocks(TapeFormat::Tq80)), 141u);  // posted as is
    EXPECT_EQ(CToolProgress::Percent(5, 0), 0u);
}

class TapeStepsOnDrive : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        start();
        clearSent();
    }
    void resultCodes();
};

TEST_F(TapeStepsOnDrive, CompressionPageSendsTheSensedBlockBackChanged) {
    struct {
        CompressionAction action;
        std::optional<DWORD> block;
        bool dce;
    } cases[] = {
        {CompressionAction::Set, std::nullopt, true},
        {CompressionAction::Clear, 0x012344, false},
        {CompressionAction::Keep, 512, false},  // what the last case left
        {CompressionAction::Set, std::nullopt, true},
        {CompressionAction::Keep, std::nullopt, true},
    };
    for (const auto& c : cases) {
        clearSent();
        ASSERT_EQ(SetCompressionPage(c.action, c.block), 0u);
        auto got = sent();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(bytesHex(got[0].cdb), "1A 00 0F 00 1C 00");
        EXPECT_EQ(got[0].timeout, 300u);
        EXPECT_EQ(bytesHex(got[1].cdb), "15 10 00 00 1C 00");
        ASSERT_EQ(got[1].dataOut.size(), 28u);
        EXPECT_EQ(got[1].dataOut[0], 0);      // mode data length: reserved in MODE SELECT
        EXPECT_EQ(got[1].dataOut[12], 0x0F);  // the page as sensed
        EXPECT_EQ((got[1].dataOut[14] & 0x80) != 0, c.dce);
        if (c.block) {
            const DWORD b = *c.block;
            EXPECT_EQ(bytesHex(Bytes(got[1].dataOut.begin() + 9, got[1].dataOut.begin() + 12)),
                      bytesHex({BYTE(b >> 16), BYTE(b >> 8), BYTE(b)}));
        }
        EXPECT_EQ(drive_->modeSettings().compression, c.dce);
    }
    EXPECT_EQ(drive_->modeSettings().blockLength, 512u);
}

TEST_F(TapeStepsOnDrive, ARefusedModeSenseSendsNoModeSelect) {
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                          {.opcode = 0x1A});
    const int mark = g_pLogBuffer->GetLineCount();
    EXPECT_EQ(SetCompressionPage(CompressionAction::Set, std::nullopt, "never logged\n"), 0x02052400u);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].cdb[0], 0x1A);
    EXPECT_EQ(logText(mark).find("never logged"), std::string::npos);
}

TEST_F(TapeStepsOnDrive, StatisticsGoToTheConsoleAndPassWithoutIt) {
    for (const char* command : {"zstats\n", "wstats\n", "rstats\n"}) {
        clearSent();
        EXPECT_TRUE(SendStatisticsCommand(command));
        EXPECT_FALSE(StatisticsCommandFailed(command));
        auto writes = sentOf(0x3B);
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0].cdb[2], 0x11);
        EXPECT_EQ(std::string(writes[0].dataOut.begin(), writes[0].dataOut.begin() + 7), command);
    }
    // Without the console nothing is sent, and the step is no failure.
    g_bSosAvailable = 0;
    clearSent();
    EXPECT_FALSE(SendStatisticsCommand("zstats\n"));
    EXPECT_FALSE(StatisticsCommandFailed("zstats\n"));
    EXPECT_TRUE(sent().empty());
    // A console that stops answering is a failure while it is available.
    g_bSosAvailable = 1;
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                          {.opcode = 0x3B});
    EXPECT_TRUE(StatisticsCommandFailed("wstats\n"));
}

// The drive answers each tool tells apart by the whole result code, on a good VRK-M2.
TEST_F(TapeStepsOnDrive, TheResultCodesTheToolsTest) {
    onWorker([this] { resultCodes(); });
}

void TapeStepsOnDrive::resultCodes() {
    CScsiDevice& d = *g_pCurrentDevice;
    Bytes block(65536);
    FillRandomPattern(block.data(), block.size());  // takes its full length on tape
    ASSERT_EQ(d.Rewind(0, 1, 1200), 0u);
    // Blocks go on until early warning: the block that meets it is written.
    DWORD rc = 0;
    uint64_t good = 0;
    while ((rc = d.Write6(0, 65536, block.data(), 65536, 1, 300)) == 0) ++good;
    EXPECT_EQ(rc, RC_EARLY_WARNING);
    EXPECT_EQ(tapeObjects(), good + 1);
    // Past early warning each block reports it again, until the physical end refuses one.
    while ((rc = d.Write6(0, 65536, block.data(), 65536, 1, 300)) == RC_EARLY_WARNING) {
    }
    EXPECT_EQ(rc, RC_END_OF_MEDIUM);
    const uint64_t onTape = tapeObjects();
    // A write of 0 filemarks flushes and records nothing.
    EXPECT_EQ(d.WriteFilemarks(0, 0, 1, 300), 0u);
    EXPECT_EQ(tapeObjects(), onTape);
    // Reading meets the end of data after the last block.
    ASSERT_EQ(d.Rewind(0, 1, 1200), 0u);
    uint64_t read = 0;
    while ((rc = d.Read6(0, 0, 65536, block.data(), 65536, 1, 300)) == 0) ++read;
    EXPECT_EQ(rc, RC_END_OF_DATA);
    EXPECT_EQ(read, onTape);

    struct {
        const char* what;
        std::function<DWORD()> command;
        DWORD expected;
    } cases[] = {
        {"odd variable length", [&] { return d.Write6(0, 3, block.data(), 3, 1, 300); }, 0x02052400},
        {"longer than the adapter takes",
         [&] {
             Bytes large(g_nMaxTransferLength + 2);
             return d.Write6(0, g_nMaxTransferLength + 2, large.data(), g_nMaxTransferLength + 2, 1, 300);
         },
         RC_BUFFER_OVERRUN},
        {"no cartridge", [&] {
             drive_->removeCartridge();
             return d.TestUnitReady(1, 30);
         },
         0x02023A00},
    };
    for (const auto& c : cases) EXPECT_EQ(c.command(), c.expected) << c.what;
    // Stop Test: the command in progress is sent and reports the abort when it completes well.
    g_bUserAbort = 1;
    EXPECT_EQ(d.ReadBlockLimits(block.data(), 1, 30), RC_USER_ABORT);
    g_bUserAbort = 0;
}

}  // namespace
}  // namespace toolstest
