// Read Tape from its menu command: passes over the whole tape counted for the run, the console
// statistics of the TQ-160 format, the reads that end a pass and those that fail the run, a drive
// without a tape, Stop Test, and the dialog's record.
#include <gtest/gtest.h>

#include "shell/settings/read_tools.h"
#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/read_tape.h"
#include "tools/resource_read.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

Script readTape(int format, const char* iterations) {
    return [format, iterations](afx::ui::DialogScript& s) {
        s.click(format).type(IDC_RT_ITERATIONS, iterations).click(IDC_RT_EXECUTE);
    };
}

// The lines of one pass, with the counts since the start of the run after it.
std::string passLog(int i, DWORD blocks, const char* gigabytes) {
    return "<TS>START TEST ITERATION #" + std::to_string(i) +
           "\n<TS>Rewinding...Please wait...\n<TS>Completed the rewinding phase\n<TS>Reading...Please wait...\n"
           "<TS>Number of 64Kb blocks read from tape = " +
           std::to_string(blocks) + "\n<TS>" + gigabytes +
           "Gb read from tape\n<TS>Completed the reading phase\n<TS>Dumping serial port read statistics\n";
}

std::string header(int iterations) {
    return "\n<TS>Read Tape\n<TS>Fixed transfers: DISABLED\n<TS>Total test iterations = " + std::to_string(iterations) +
           "\n";
}

class ReadTapeTool : public ToolsFixture {};

TEST_F(ReadTapeTool, TwoPassesOverAThousandBlocksCountForTheRun) {
    start({.capacity = uint64_t(80) << 20});
    putOnTape(std::vector<uint32_t>(1000, 65536));
    run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, readTape(IDC_RT_TQ80, "2"));
    // TQ-80: the statistics lines, but no console command.
    EXPECT_TRUE(consoleTexts().empty());
    EXPECT_EQ(newLog(), header(2) + "<TS>Zeroing out serial port read statistics\n" + passLog(1, 1000, "0.1") +
                            passLog(2, 2000, "0.1") + "<TS>Reading the whole tape was successful\n");
    const auto reads = sentOf(0x08);
    ASSERT_EQ(reads.size(), 2 * 1001u);  // each pass ends at the end of data
    for (const auto& r : reads) {
        EXPECT_EQ(bytesHex(r.cdb), "08 00 01 00 00 00");
        EXPECT_EQ(r.length, 65536u);
        EXPECT_EQ(r.timeout, 300u);
    }
    ASSERT_EQ(sentOf(0x01).size(), 2u);
    EXPECT_EQ(sentOf(0x01)[0].timeout, 1200u);
    EXPECT_EQ(bytesHex(sent()[0].cdb), "00 00 00 00 00 00");
    // Progress against 704,512 blocks: 0 at each pass's start, 100 at its end; the counter of the
    // run reaches 2,000 blocks, still 0 %.
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 100, 0, 100, 0}));
    EXPECT_EQ(g_Settings.m_pReadTapeSettings->m_nIterations, 2u);
    EXPECT_EQ(g_Settings.m_pReadTapeSettings->m_nTapeFormat, IDC_RT_TQ80);
}

TEST_F(ReadTapeTool, Tq160ZeroesTheStatisticsOnceAndDumpsThemAfterEveryPass) {
    start();
    putOnTape({65536, 65536, 65536});
    run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, readTape(IDC_RT_TQ160, "2"));
    EXPECT_EQ(consoleTexts(), (std::vector<std::string>{"zstats\n", "rstats\n", "rstats\n"}));
    EXPECT_EQ(newLog(), header(2) + "<TS>Zeroing out serial port read statistics\n" + passLog(1, 3, "0.0") +
                            passLog(2, 6, "0.0") + "<TS>Reading the whole tape was successful\n");
    // The dialog opens with the record's choices.
    auto shown = run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, [](afx::ui::DialogScript& s) { s.cancel(); });
    EXPECT_STREQ(shown.control(IDC_RT_ITERATIONS)->text, "2");
    EXPECT_EQ(shown.control(IDC_RT_TQ160)->check, BST_CHECKED);
    EXPECT_EQ(shown.control(IDC_RT_TQ80)->check, BST_UNCHECKED);
}

TEST_F(ReadTapeTool, FilemarksEndAPassAndAReadErrorFailsTheRun) {
    start();
    putOnTape({65536, 65536, kFilemark, 65536});
    run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, readTape(IDC_RT_TQ160, "1"));
    EXPECT_EQ(sentOf(0x08).size(), 3u);  // two blocks, then the filemark
    EXPECT_NE(newLog().find("<TS>Number of 64Kb blocks read from tape = 2\n"), std::string::npos);
    EXPECT_NE(newLog().find("<TS>Reading the whole tape was successful\n"), std::string::npos);

    // A medium error at the third block: its texts, the unsuccessful line, no further pass.
    putOnTape({65536, 65536, 65536, 65536});
    auto m = drive_->faults().mediumError(2);
    run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, readTape(IDC_RT_TQ160, "2"));
    EXPECT_EQ(sentOf(0x08).size(), 3u);
    EXPECT_NE(deviceTexts().find("CDB: 08 00 01 00 00 00"), std::string::npos);
    EXPECT_EQ(newLog(), header(2) + "<TS>Zeroing out serial port read statistics\n" +
                            "<TS>START TEST ITERATION #1\n<TS>Rewinding...Please wait...\n"
                            "<TS>Completed the rewinding phase\n<TS>Reading...Please wait...\n" +
                            deviceTexts() + "<TS>Reading the whole tape was unsuccessful\n");
}

TEST_F(ReadTapeTool, WithoutATapeTheBoxShowsAndThePassesAreTriedAnyway) {
    start();
    drive_->removeCartridge();
    run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, readTape(IDC_RT_TQ80, "1"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Please insert tape....then proceed");
    EXPECT_TRUE(boxes()[0].fromWorker);
    ASSERT_EQ(sentOf(0x01).size(), 1u);  // the pass's rewind, refused
    const std::string log = newLog();
    EXPECT_EQ(log.rfind(header(1), 0), 0u);
    EXPECT_NE(log.find("<TS>START TEST ITERATION #1\n"), std::string::npos);
    EXPECT_TRUE(log.ends_with(deviceTexts() + "<TS>Reading the whole tape was unsuccessful\n")) << log;
}

TEST_F(ReadTapeTool, NoIterationsReadsNothingAndARefusedStatisticsCommandFails) {
    start();
    run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, readTape(IDC_RT_TQ160, "0"));
    EXPECT_TRUE(sentOf(0x08).empty());
    EXPECT_TRUE(sentOf(0x01).empty());
    EXPECT_EQ(consoleTexts(), std::vector<std::string>{"zstats\n"});
    EXPECT_EQ(newLog(), header(0) + "<TS>Zeroing out serial port read statistics\n"
                                    "<TS>Reading the whole tape was successful\n");

    // The console refuses "rstats": the run fails after the first pass with its texts.
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                          {.opcode = 0x3B, .nth = 2});
    run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, readTape(IDC_RT_TQ160, "3"));
    EXPECT_EQ(sentOf(0x01).size(), 1u);
    EXPECT_TRUE(newLog().ends_with("<TS>Dumping serial port read statistics\n<TS>Completed command count: 0\n" +
                                   deviceTexts() + "<TS>Reading the whole tape was unsuccessful\n"))
        << newLog();
}

TEST_F(ReadTapeTool, StopTestEndsTheRunWithTheSuccessLine) {
    start();
    putOnTape(std::vector<uint32_t>(20, 65536));
    // Stopped while the fifth READ is on its way: it completes, and the run ends there, before the
    // pass's counts.
    runAndStop(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, readTape(IDC_RT_TQ80, "3"), 0x08, 5);
    EXPECT_EQ(sentOf(0x01).size(), 1u);
    EXPECT_EQ(sentOf(0x08).size(), 5u);
    const std::string log = newLog();
    EXPECT_EQ(log.find("Number of"), std::string::npos) << log;
    EXPECT_EQ(log.find("ITERATION #2"), std::string::npos);
    EXPECT_TRUE(log.ends_with("<TS>Reading the whole tape was successful\n"
                              "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n"))
        << log;
}

}  // namespace
}  // namespace toolstest
