// The read tools from their menu commands on a drive that ends its recorded data with BLANK CHECK
// and no additional sense (00/00, as tgtd does) in place of end-of-data detected (00/05): each
// reading ends there as at the end of the data, with the tool's count and success lines, and the
// read that met it is not reported as a failed command.
#include <gtest/gtest.h>

#include <filesystem>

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

struct EndOfDataCase {
    const char* name;
    UINT command, templateId;
    Script script;
    std::vector<uint32_t> tape;      // put on the tape first (ToolsFixture::putOnTape)
    std::vector<uint32_t> endReads;  // the READ(6)s answered BLANK CHECK 00/00, counted from 1
    std::vector<std::string> lines;  // in this order in the log
    bool sessionBlocks = false;      // the tape's blocks carry session 1 in byte 0
    bool patternFile = false;        // a 10-byte file in C:\tree, which Browse picks
};
void PrintTo(const EndOfDataCase& c, std::ostream* os) { *os << c.name; }

const uint32_t kBlock = 65536;

const EndOfDataCase kCases[] = {
    {"ReadTape", ID_TOOLS_READ_TAPE, IDD_READ_TAPE,
     [](afx::ui::DialogScript& s) {
         s.click(IDC_RT_TQ80).type(IDC_RT_ITERATIONS, "2").click(IDC_RT_EXECUTE);
     },
     {kBlock, kBlock, kBlock}, {4, 8},
     {"<TS>Number of 64Kb blocks read from tape = 3\n", "<TS>START TEST ITERATION #2\n",
      "<TS>Number of 64Kb blocks read from tape = 6\n", "<TS>Reading the whole tape was successful\n"}},
    {"WriteReadTape", ID_TOOLS_WRITE_READ_TAPE, IDD_WRITE_READ_TAPE,
     [](afx::ui::DialogScript& s) {
         s.click(IDC_WRT_TQ80).type(IDC_WRT_ITERATIONS, "1").click(IDC_WRT_NUMBER_OF_BLOCKS).type(IDC_WRT_BLOCKS, "3");
         s.click(IDC_WRT_EXECUTE);
     },
     {}, {4},
     {"<TS>Cumulative number of 64Kb blocks read from tape = 3\n", "<TS>Completed the reading phase\n",
      "<TS>Writing and reading the whole tape was successful\n"}},
    // A 10-byte file goes to tape as 2 and 4 bytes; the end of data meets the second read.
    {"WriteReadPattern", ID_TOOLS_WRITE_READ_PATTERN, IDD_WRITE_READ_PATTERN,
     [](afx::ui::DialogScript& s) {
         s.click(IDC_WRP_VARIABLE).type(IDC_WRP_ITERATIONS, "1").check(IDC_WRP_VERIFY, BST_CHECKED);
         s.click(IDC_WRP_FOLDER_BROWSE).click(IDC_WRP_EXECUTE);
     },
     {}, {2},
     {"<TS>Reading & Verifing...Please wait!\n<TS>Stopped reading on transfer size: (0x00000002)\n"
      "<TS>Completed loop iteration 0\n\n<TS>Processed 1 iterations\n"
      "<TS>Writing and reading a pattern was successful\n"},
     false, true},
    {"ReadAnyTape", ID_TOOLS_READ_ANY_TAPE, 0, {}, {kBlock, kBlock}, {3},
     {"<TS>Data blocks: 0x00000002 (2); size: 0x00010000 (65536); Start address 0x00000000 (0)\n"
      "<TS>----------------- Summary-----------------\n<TS>Total number of filemarks encountered: 0\n"
      "<TS>Total number of data blocks encountered: 2\n<TS>All execution completed SUCCESSFULLY!\n"}},
    // The first read phase ends well, so the test spaces back from the end of data (which a
    // tape this short refuses: the test fails later, for that).
    {"ConstantInterchangeAppend", ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedTesting("Constant Interchange Append"),
     {kBlock, kBlock, kBlock}, {4},
     {"<TS>Starting the 1st Read Phase of the test\n<TS>Session number: 1\n"
      "<TS>1st Read Phase of the test Successful\n<TS>Number of MB read initially: 0.2\n",
      "<TS>Starting to space back 1 GB on the tape \n"},
     true},
};

class ReadToolsEndOfData : public ToolsFixture, public ::testing::WithParamInterface<EndOfDataCase> {};

TEST_P(ReadToolsEndOfData, BlankCheckWithoutAdditionalSenseEndsTheReading) {
    const EndOfDataCase& c = GetParam();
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
    std::vector<sim::FaultScope> ends;
    for (uint32_t nth : c.endReads)
        ends.push_back(drive_->faults().failCommand(
            sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kBlankCheck, sim::asc::kNoAdditionalSense),
            {.opcode = 0x08, .nth = nth}));
    run(c.command, c.templateId, c.script);
    for (const sim::FaultScope& e : ends) EXPECT_EQ(e.fired(), 1u);
    const std::string log = newLog();
    size_t at = 0;
    for (const std::string& line : c.lines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\nin\n" << log;
        at = found + line.size();
    }
    // No read was reported as a failed command.
    EXPECT_EQ(log.find("CDB: 08 "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Tools, ReadToolsEndOfData, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EndOfDataCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace toolstest
