// The read tools from their menu commands when a read meets a BLANK CHECK. With end-of-data
// detected (00/05, as our drives answer) or with no additional sense (00/00, as tgtd ends its
// data) the reading ends there as at the end of the data, with the tool's count and success lines,
// and that read is not reported as a failed command. With end-of-data not found (14/03) it is a
// failed read: its texts and the tool's failure lines. Read Tape alone ends its pass at every
// BLANK CHECK.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "sim/asc.h"
#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/canned_testing.h"
#include "tools/read_tape.h"
#include "tools/resource_read.h"
#include "tools/write_read_pattern.h"
#include "tools/write_read_tape.h"

namespace toolstest {
namespace {

struct ReadToolCase {
    const char* name;
    UINT command, templateId;
    Script script;
    std::vector<uint32_t> tape;              // put on the tape first (ToolsFixture::putOnTape)
    std::vector<uint32_t> endReads;          // the READ(6)s answered BLANK CHECK, counted from 1
    std::vector<std::string> ends;           // in this order in the log when the reading ended well
    std::vector<std::string> fails;          // ... when that read failed; "CDB: 08 " stands for its texts
    std::vector<std::string> notWhenFailed;  // never in the log of a failed read
    const char* failureBox = nullptr;        // the box a failed read shows
    bool sessionBlocks = false;              // the tape's blocks carry session 1 in byte 0
    bool patternFile = false;                // a 10-byte file in C:\tree, which Browse picks
    bool everyBlankCheckEnds = false;
};

void PrintTo(const ReadToolCase& c, std::ostream* os) { *os << c.name; }

struct Ending {
    const char* name;
    sim::AscQ code;
    bool endOfData;
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

const Ending kEndings[] = {
    {"EndOfDataDetected", sim::asc::kEndOfData, true},
    {"NoAdditionalSense", sim::asc::kNoAdditionalSense, true},
    {"EndOfDataNotFound", sim::AscQ{0x14, 0x03}, false},
};

const uint32_t kBlock = 65536;
const char* const kFailedRead = "CDB: 08 ";

const ReadToolCase kCases[] = {
    {"ReadTape", ID_TOOLS_READ_TAPE, IDD_READ_TAPE,
     [](afx::ui::DialogScript& s) {
         s.click(IDC_RT_TQ80).type(IDC_RT_ITERATIONS, "2").click(IDC_RT_EXECUTE);
     },
     {kBlock, kBlock, kBlock}, {4, 8},
     {"<TS>Number of 64Kb blocks read from tape = 3\n", "<TS>START TEST ITERATION #2\n",
      "<TS>Number of 64Kb blocks read from tape = 6\n", "<TS>Reading the whole tape was successful\n"},
     {}, {}, nullptr, false, false, true},
    {"WriteReadTape", ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE,
     [](afx::ui::DialogScript& s) {
         s.click(IDC_WRT_TQ80).type(IDC_WRT_ITERATIONS, "1").click(IDC_WRT_NUMBER_OF_BLOCKS).type(IDC_WRT_BLOCKS, "3");
         s.click(IDC_WRT_EXECUTE);
     },
     {}, {4},
     {"<TS>Cumulative number of 64Kb blocks read from tape = 3\n", "<TS>Completed the reading phase\n",
      "<TS>Writing and reading the whole tape was successful\n"},
     {"<TS>Reading...Please wait...\n", kFailedRead,
      "<TS>Writing and reading the whole tape was unsuccessful\n"},
     {"blocks read from tape", "Completed the reading phase"}},
    // A 10-byte file goes to tape as 2 and 4 bytes; the BLANK CHECK meets the second read.
    {"WriteReadPattern", ID_TOOLS_WRITE_READ_PATTERN, IDD_WRITE_READ_PATTERN,
     [](afx::ui::DialogScript& s) {
         s.click(IDC_WRP_VARIABLE).type(IDC_WRP_ITERATIONS, "1").check(IDC_WRP_VERIFY, BST_CHECKED);
         s.click(IDC_WRP_FOLDER_BROWSE).click(IDC_WRP_EXECUTE);
     },
     {}, {2},
     {"<TS>Reading & Verifing...Please wait!\n<TS>Stopped reading on transfer size: (0x00000002)\n"
      "<TS>Completed loop iteration 0\n\n<TS>Processed 1 iterations\n"
      "<TS>Writing and reading a pattern was successful\n"},
     {"<TS>Reading & Verifing...Please wait!\n", kFailedRead,
      "<TS>Error'd on transfer size = (0x00000004)\n\n<TS>Processed 0 iterations\n"
      "<TS>Writing and reading a pattern was unsuccessful\n"},
     {"Stopped reading", "Completed loop iteration"}, nullptr, false, true},
    {"ReadAnyTape", ID_TOOLS_READ_ANY_TAPE, 0, {}, {kBlock, kBlock}, {3},
     {"<TS>Data blocks: 0x00000002 (2); size: 0x00010000 (65536); Start address 0x00000000 (0)\n"
      "<TS>----------------- Summary-----------------\n<TS>Total number of filemarks encountered: 0\n"
      "<TS>Total number of data blocks encountered: 2\n<TS>All execution completed SUCCESSFULLY!\n"},
     {kFailedRead, "<TS>Execution FAILED.\n"},
     {"Data blocks:", "Summary", "SUCCESSFULLY"}, "Some unknown error occurred\n"},
    // The first read phase ends well, so the test spaces back from the end of data (which a
    // tape this short refuses: the test fails later, for that). A failed read leaves the space
    // back out; the phase's report lines come all the same.
    {"ConstantInterchangeAppend", ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedTesting("Constant Interchange Append"),
     {kBlock, kBlock, kBlock}, {4},
     {"<TS>Starting the 1st Read Phase of the test\n<TS>Session number: 1\n"
      "<TS>1st Read Phase of the test Successful\n<TS>Number of MB read initially: 0.2\n",
      "<TS>Starting to space back 1 GB on the tape \n"},
     {"<TS>Starting the 1st Read Phase of the test\n<TS>Session number: 1\n", kFailedRead,
      "<TS>1st Read Phase of the test Successful\n<TS>Number of MB read initially: 0.2\n",
      "<TS>Starting to Write 6 GB on the tape \n", "<TS>Test was unsuccessful\n"},
     {"space back", "Test was successful"}, nullptr, true},
};

using Param = std::tuple<ReadToolCase, Ending>;

class ReadToolsBlankCheck : public ToolsFixture, public ::testing::WithParamInterface<Param> {};

TEST_P(ReadToolsBlankCheck, OnlyTheEndOfDataEndsTheReadingWell) {
    const ReadToolCase& c = std::get<0>(GetParam());
    const Ending& e = std::get<1>(GetParam());
    const bool endsWell = e.endOfData || c.everyBlankCheckEnds;
    start();
    if (c.patternFile) {
        std::filesystem::create_directories(tmp().file("tree"));
        writeFile("tree/ten.bin", counting(10, 0x40));
        drv().answerFileDialog("C:\\tree\\pick.any");
    }
    if (c.sessionBlocks) {
        const size_t blocks = c.tape.size();
        onWorker([blocks] {
            ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 1200), 0u);
            Bytes b(kBlock, 0);
            b[0] = 1;
            for (size_t i = 0; i < blocks; ++i)
                ASSERT_EQ(g_pCurrentDevice->Write6(0, kBlock, b.data(), kBlock, 1, 300), 0u) << i;
            ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 1200), 0u);
        });
    } else if (!c.tape.empty()) {
        putOnTape(c.tape);
    }
    std::vector<sim::FaultScope> blankChecks;
    for (uint32_t nth : c.endReads)
        blankChecks.push_back(drive_->faults().failCommand(sim::status::kCheckCondition,
                                                           sim::Sense::fixed(sim::key::kBlankCheck, e.code),
                                                           {.opcode = 0x08, .nth = nth}));
    run(c.command, c.templateId, c.script);
    // A failed read ends the run: a later BLANK CHECK of the case is never met.
    EXPECT_EQ(blankChecks.front().fired(), 1u);
    if (endsWell) {
        for (const sim::FaultScope& b : blankChecks) EXPECT_EQ(b.fired(), 1u);
    }
    const std::string log = newLog();
    size_t at = 0;
    for (const std::string& line : endsWell ? c.ends : c.fails) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\nin\n" << log;
        at = found + line.size();
    }
    if (endsWell) {
        EXPECT_EQ(log.find(kFailedRead), std::string::npos) << log;
    } else {
        for (const std::string& line : c.notWhenFailed)
            EXPECT_EQ(log.find(line), std::string::npos) << line << "\nin\n" << log;
        // The failed read's texts name its sense.
        EXPECT_NE(log.find("ERROR: 0x081403 "), std::string::npos) << log;
    }
    bool boxShown = false;
    for (const auto& b : boxes()) boxShown = boxShown || (c.failureBox && b.text == c.failureBox);
    EXPECT_EQ(boxShown, !endsWell && c.failureBox != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tools, ReadToolsBlankCheck,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kEndings)),
                         [](const ::testing::TestParamInfo<Param>& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

}  // namespace
}  // namespace toolstest
