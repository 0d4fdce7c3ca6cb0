// Write/Read Tape from its menu command: whole-tape and block-count passes on a small cartridge,
// cumulative counts over the iterations, the console statistics with and without a console, the
// failures that end a run, Stop Test, and the dialog's record.
#include <gtest/gtest.h>

#include <cstdio>

#include "shell/settings/write_tools.h"
#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/write_read_tape.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

// Tests fill this with designated initializers, so the fields they name must follow the
// declaration order. An empty one means one whole-tape iteration in the TQ160 format with
// compression on.
struct WrtInput {
    int format = IDC_WRT_TQ160;
    const char* iterations = "1";
    const char* blocks = nullptr;  // block-count mode when set
    bool compression = true;
};

// The input is captured by value, so the script keeps no reference to the caller's temporary. Only
// the pointers are copied, though: the texts must outlive the run, as string literals do.
Script writeReadTape(const WrtInput& in) {
    return [in](afx::ui::DialogScript& s) {
        s.click(in.format).type(IDC_WRT_ITERATIONS, in.iterations);
        // A null block count selects the whole-tape mode. Otherwise the radio button is clicked
        // before typing, because the block field is disabled while the whole tape is chosen.
        if (in.blocks)
            s.click(IDC_WRT_NUMBER_OF_BLOCKS).type(IDC_WRT_BLOCKS, in.blocks);
        else
            s.click(IDC_WRT_ENTIRE_TAPE);
        // Set explicitly both ways, so a script does not depend on the state in which the dialog
        // opens.
        s.check(IDC_WRT_COMPRESSION, in.compression ? BST_CHECKED : BST_UNCHECKED);
        s.click(IDC_WRT_EXECUTE);
    };
}

// One iteration's lines as the tool logs them, from the cumulative counts after it.
std::string iterationLog(int i, bool statistics, DWORD written, DWORD read, bool flush) {
    // The counts are running totals over the iterations, not those of iteration i alone. With 60
    // blocks per pass, the second iteration is expected to log 120.
    std::string s = "<TS>START TEST ITERATION #" + std::to_string(i) + "\n";
    // This follows the tape format, not the presence of a console: the TQ160 test expects these
    // lines even when no console is connected and no command is sent.
    if (statistics) s += "<TS>Zeroing out serial port w/r statistics\n";
    s += "<TS>Rewinding...Please wait...\n<TS>Completed the rewinding phase\n<TS>Writing...Please wait...\n";
    if (flush) s += "<TS>Flushing data to tape, please wait...\n";
    s += "<TS>Cumulative number of 64Kb blocks written to tape = " + std::to_string(written) + "\n";
    // The fixed 0.0Gb holds only while the totals stay tiny: 100 blocks of 65536 bytes are 6553600
    // bytes, about 0.007Gb. A much larger simulated cartridge would need a computed value here.
    s += "<TS>Cumulative 0.0Gb written to tape\n<TS>Completed the writing phase\n";
    if (statistics) s += "<TS>Dumping serial port write statistics\n";
    s += "<TS>Rewinding...Please wait...\n<TS>Completed the rewinding phase\n<TS>Reading...Please wait...\n";
    s += "<TS>Cumulative number of 64Kb blocks read from tape = " + std::to_string(read) + "\n";
    s += "<TS>Cumulative 0.0Gb read from tape\n<TS>Completed the reading phase\n";
    if (statistics) s += "<TS>Dumping serial port read statistics\n";
    return s;
}

// Ends before the iteration count, which the test appends. Block-count mode logs a different third
// line, so its test spells out its own header.
const char* const kHeaderWhole =
    "\n<TS>Write/Read Tape\n<TS>Fixed transfers: DISABLED\n<TS>Writing entire tape...as many blocks as it takes\n";

class WriteReadTapeTool : public ToolsFixture {};

TEST_F(WriteReadTapeTool, WholeTapeTwiceCountsTheEarlyWarningBlockAndAddsUp) {
    for (bool console : {true, false}) {
        SCOPED_TRACE(console ? "console" : "no console");
        start({.console = console});
        run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, writeReadTape({.iterations = "2"}));
        const auto writes = sentOf(0x0A);
        ASSERT_FALSE(writes.empty());
        // An even total is checked before halving it, since perPass is meaningful only if both
        // passes wrote the same number of blocks.
        ASSERT_EQ(writes.size() % 2, 0u);
        const DWORD perPass = static_cast<DWORD>(writes.size() / 2);  // n good writes and the early-warning one
        EXPECT_GT(perPass, 50u);
        for (const auto& w : writes) {
            // Bytes 2 to 4 of the CDB hold the transfer length, 01 00 00 or 65536, which must
            // match the data sent. The fixed bit in byte 1 is clear, in line with the log's "Fixed
            // transfers: DISABLED".
            EXPECT_EQ(bytesHex(w.cdb), "0A 00 01 00 00 00");
            EXPECT_EQ(w.dataOut.size(), 65536u);
            EXPECT_EQ(w.timeout, 300u);
        }
        // The second pass rewinds and overwrites the first, so the tape holds one pass of blocks
        // although the log's total is twice that.
        EXPECT_EQ(tapeObjects(), perPass);
        // One read more than there are blocks is needed to meet the end of data: 60 blocks per
        // pass give 61 reads, 122 for both passes.
        EXPECT_EQ(sentOf(0x08).size(), 2 * (perPass + 1));  // each pass ends at the end of data
        EXPECT_TRUE(sentOf(0x10).empty());                  // no flush in whole-tape mode
        // Two rewinds per iteration, one before writing and one before reading.
        EXPECT_EQ(sentOf(0x01).size(), 4u);
        for (const auto& r : sentOf(0x01)) EXPECT_EQ(r.timeout, 1200u);
        EXPECT_EQ(consoleCommands(), console ? 6u : 0u);  // zstats, wstats, rstats per iteration
        EXPECT_TRUE(drive_->modeSettings().compression);
        EXPECT_EQ(newLog(), std::string(kHeaderWhole) +
                                "<TS>Total test iterations = 2\n<TS>Data pattern: RANDOM\n"
                                "<TS>Writing with Compression enabled\n" +
                                iterationLog(1, true, perPass, perPass, false) +
                                iterationLog(2, true, 2 * perPass, 2 * perPass, false) +
                                "<TS>Writing and reading the whole tape was successful\n");
        // The start notice's 0; per pass 0 at its start, 100 at early warning and at the end of
        // data (the values between stay 0 on this small cartridge); the end notice's 0.
        EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 100, 0, 100, 0, 100, 0, 100, 0}));
        // Done by hand so that the next round starts from a fresh fixture. The last SetUp is
        // paired with the TearDown that the test framework runs after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(WriteReadTapeTool, TheTq80FormatSendsNoConsoleCommand) {
    start();
    run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, writeReadTape({.format = IDC_WRT_TQ80, .blocks = "3"}));
    // The console is there in this run, so the zero comes from the format alone.
    EXPECT_EQ(consoleCommands(), 0u);
    EXPECT_NE(newLog().find("<TS>Writing and reading the whole tape was successful\n"), std::string::npos);
    EXPECT_EQ(newLog().find("statistics"), std::string::npos);
}

TEST_F(WriteReadTapeTool, BlockCountModeCountsOnlyGoodWritesAndFlushes) {
    start();
    // One block: written, flushed, read back until the end of data.
    run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, writeReadTape({.blocks = "1", .compression = false}));
    EXPECT_EQ(sentOf(0x0A).size(), 1u);
    // A WRITE FILEMARKS with a count of zero writes no mark and only makes the drive empty its
    // buffer to the tape, hence the flush.
    ASSERT_EQ(sentOf(0x10).size(), 1u);
    EXPECT_EQ(bytesHex(sentOf(0x10)[0].cdb), "10 00 00 00 00 00");
    EXPECT_EQ(sentOf(0x08).size(), 2u);
    EXPECT_FALSE(drive_->modeSettings().compression);
    EXPECT_EQ(newLog(), "\n<TS>Write/Read Tape\n<TS>Fixed transfers: DISABLED\n"
                        "<TS>Issue 1(0x00000001) number of blocks = 1\n<TS>Total test iterations = 1\n"
                        "<TS>Data pattern: RANDOM\n<TS>Writing with Compression disabled\n" +
                            iterationLog(1, true, 1, 1, true) +
                            "<TS>Writing and reading the whole tape was successful\n");

    // More blocks than the tape holds: early warning ends the pass, its block not counted, and the
    // tool still flushes, rewinds and reads every block on the tape.
    run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, writeReadTape({.blocks = "100000"}));
    // The counts from here on belong to this run alone, so the single flush below is not the one
    // of the run before.
    const DWORD writes = static_cast<DWORD>(sentOf(0x0A).size());
    ASSERT_GT(writes, 50u);
    EXPECT_EQ(tapeObjects(), writes);
    EXPECT_EQ(sentOf(0x10).size(), 1u);
    EXPECT_EQ(sentOf(0x08).size(), writes + 1);
    // The two totals differ by one on purpose: with 60 writes sent, 59 are logged as written but
    // 60 as read, because the block that met early warning is on the tape all the same.
    EXPECT_NE(newLog().find("<TS>Cumulative number of 64Kb blocks written to tape = " + std::to_string(writes - 1) +
                            "\n"),
              std::string::npos);
    EXPECT_NE(newLog().find("<TS>Cumulative number of 64Kb blocks read from tape = " + std::to_string(writes) + "\n"),
              std::string::npos);
    // "unsuccessful" also ends in this text, so this check proves success only together with the
    // next one.
    EXPECT_NE(newLog().find("successful\n"), std::string::npos);
    EXPECT_EQ(newLog().find("unsuccessful"), std::string::npos);
}

TEST_F(WriteReadTapeTool, NoCartridgeShowsTheReadyTextsAndTheBoxAndSendsNoModeSense) {
    start();
    drive_->removeCartridge();
    run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, writeReadTape({}));
    // The run stops at TEST UNIT READY, so the log also lacks the line about compression that
    // would follow the data pattern.
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(bytesHex(sent()[0].cdb), "00 00 00 00 00 00");
    EXPECT_EQ(sent()[0].timeout, 30u);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Please insert tape....then proceed");
    // The mask keeps only the button set and ignores the icon bits.
    EXPECT_EQ(boxes()[0].type & 0x0F, MB_OK);
    EXPECT_TRUE(boxes()[0].fromWorker);
    EXPECT_EQ(newLog(), "\n<TS>Write/Read Tape\n<TS>Fixed transfers: DISABLED\n"
                        "<TS>Writing entire tape...as many blocks as it takes\n<TS>Total test iterations = 1\n"
                        "<TS>Data pattern: RANDOM\n" +
                            deviceTexts() + "<TS>Writing and reading the whole tape was unsuccessful\n");
    EXPECT_NE(deviceTexts().find("CDB: 00 00 00 00 00 00"), std::string::npos);
}

TEST_F(WriteReadTapeTool, AFailedCommandEndsTheRunAtOnce) {
    start();
    // nth picks the failing command among those with the same opcode. Rewind 2 is the one before
    // reading, so that case fails after the ten blocks are written and flushed.
    struct {
        uint8_t opcode;
        uint32_t nth;
        const char* lastLine;  // the last line before the command's texts
    } cases[] = {
        {0x15, 1, "<TS>Writing with Compression enabled\n"},  // MODE SELECT after the line
        {0x01, 2, "<TS>Rewinding...Please wait...\n"},
        {0x0A, 5, "<TS>Writing...Please wait...\n"},
        {0x08, 3, "<TS>Reading...Please wait...\n"},
        {0x10, 1, "<TS>Flushing data to tape, please wait...\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode);
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                              {.opcode = c.opcode, .nth = c.nth});
        run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, writeReadTape({.blocks = "10"}));
        const std::string log = newLog();
        const std::string tail =
            std::string(c.lastLine) + deviceTexts() + "<TS>Writing and reading the whole tape was unsuccessful\n";
        // Checked first because the subtraction below is unsigned: a log shorter than the tail
        // would wrap to a huge offset and make substr throw.
        ASSERT_GE(log.size(), tail.size());
        EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
        char cdb[16];
        std::snprintf(cdb, sizeof cdb, "CDB: %02X", c.opcode);
        EXPECT_NE(deviceTexts().find(cdb), std::string::npos);
        EXPECT_EQ(sent().back().cdb[0], c.opcode);  // nothing after the failure
    }
}

TEST_F(WriteReadTapeTool, StopTestEndsTheRunWithTheSuccessLineThenTheTerminationLine) {
    start();
    runAndStop(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, writeReadTape({.iterations = "3"}), 0x0A, 20);
    // The write in progress completes and counts; the run ends after it.
    EXPECT_EQ(sentOf(0x0A).size(), 20u);
    EXPECT_TRUE(sentOf(0x08).empty());
    const std::string log = newLog();
    // The success line directly follows "Writing...", so a stopped pass logs neither its block
    // totals nor the end of the writing phase.
    const std::string tail = "<TS>Writing...Please wait...\n<TS>Writing and reading the whole tape was successful\n"
                             "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
    EXPECT_EQ(g_bUserAbort, 0);
}

TEST_F(WriteReadTapeTool, TheDialogRemembersItsChoicesButNotCompression) {
    start();
    // A reference to the live record, so each check below sees what the latest run stored.
    const CWriteReadTapeSettings& s = *g_Settings.m_pWriteReadTapeSettings;
    // The defaults as the dialog first shows them.
    auto first = run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, [](afx::ui::DialogScript& d) { d.cancel(); });
    EXPECT_EQ(first.control(IDC_WRT_TQ160)->check, BST_CHECKED);
    EXPECT_EQ(first.control(IDC_WRT_ENTIRE_TAPE)->check, BST_CHECKED);
    EXPECT_STREQ(first.control(IDC_WRT_ITERATIONS)->text, "1");
    EXPECT_STREQ(first.control(IDC_WRT_BLOCKS)->text, "1");
    EXPECT_FALSE(first.control(IDC_WRT_BLOCKS)->enabled);
    EXPECT_EQ(first.control(IDC_WRT_COMPRESSION)->check, BST_CHECKED);
    EXPECT_TRUE(sent().empty());

    // Out of range: the framework's message, the dialog stays open, nothing sent or stored.
    for (const char* iterations : {"0", "60001"}) {
        run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, writeReadTape({.iterations = iterations}));
        EXPECT_TRUE(sent().empty());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(s.m_nIterations, 1);
    }
    // 16777216 is 2 to the power 24, one more than three bytes can hold. The refused value must
    // leave the stored count at 1.
    run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, writeReadTape({.blocks = "16777216"}));
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(s.m_nNumberOfBlocks, 1u);

    run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE,
        writeReadTape({.format = IDC_WRT_TQ80, .iterations = "2", .blocks = "2", .compression = false}));
    EXPECT_EQ(s.m_nTapeFormat, IDC_WRT_TQ80);
    EXPECT_EQ(s.m_nIterations, 2);
    EXPECT_EQ(s.m_nBlockCountChoice, IDC_WRT_NUMBER_OF_BLOCKS);
    EXPECT_EQ(s.m_nNumberOfBlocks, 2u);
    auto again = run(ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE, [](afx::ui::DialogScript& d) { d.cancel(); });
    EXPECT_EQ(again.control(IDC_WRT_TQ80)->check, BST_CHECKED);
    EXPECT_EQ(again.control(IDC_WRT_NUMBER_OF_BLOCKS)->check, BST_CHECKED);
    EXPECT_STREQ(again.control(IDC_WRT_ITERATIONS)->text, "2");
    EXPECT_STREQ(again.control(IDC_WRT_BLOCKS)->text, "2");
    EXPECT_TRUE(again.control(IDC_WRT_BLOCKS)->enabled);
    // The run before switched compression off, yet the box is checked again, while the other
    // choices came back as they were left.
    EXPECT_EQ(again.control(IDC_WRT_COMPRESSION)->check, BST_CHECKED);
}

}  // namespace
}  // namespace toolstest
