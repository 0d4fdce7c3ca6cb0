// The read tools, the load/unload test and the append tests as a person meets them: their templates
// (captions, texts, controls inside their dialog, nothing on top of each other), one session against
// a virtual VRK-M2 that runs each from its menu, ending with its success line (Constant Interchange
// Append on a blank 7 GiB cartridge, as a first run of it), and the drive of the README's run
// command running them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "apps/kestrelix/tool_templates_read.h"
#include "platform/crt/crt_time.h"
#include "platform/crt/rand.h"
#include "tests/tools/tools_fixture.h"
#include "tools/canned_testing.h"
#include "tools/resource_read.h"
#include "tools/tape_steps.h"

namespace toolstest {
namespace {

TEST(ReadToolTemplates, CaptionsFontsTextsGeometryAndStartState) {
    afx::ui::ResourceSet r;
    AddReadToolTemplates(r);
    ExpectDialogTemplates(
        r, {
               {IDD_READ_TAPE,
                "Read Tape",
                "MS Sans Serif",
                {{IDC_RT_EXECUTE, "Execute"},
                 {IDCANCEL, "Cancel"},
                 {IDC_RT_DESCRIPTION,
                  "The tape is rewound; read all previously written data, utilizing a block size of 64Kb; read "
                  "statistics dumped via serial port. No data validation is performed."},
                 {IDC_RT_FORMAT_GROUP, "Specify Tape Format"},
                 {IDC_RT_TQ80, "TQ-80/TQ80+"},
                 {IDC_RT_TQ160, "TQ-160"},
                 {IDC_RT_ITERATIONS_GROUP, "Test Iterations"}},
                {},
                276,
                110},
               {IDD_READ_A_FILE,
                "Read A File",
                "MS Sans Serif",
                {{IDC_RAF_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_RAF_BROWSE, "Browse..."}},
                {},
                292,
                71},
               {IDD_LOAD_UNLOAD_TEST,
                "L/UL Test",
                "MS Sans Serif",
                {{IDC_LUL_EXECUTE, "Execute"},
                 {IDCANCEL, "Cancel"},
                 {IDC_LUL_DESCRIPTION,
                  "Load/Unload (L/UL) test will issue TUR's until GOOD status is returned, upon which an unload "
                  "command is issued. If GOOD status is not received within a timeout period the test halts with "
                  "failure."},
                 {IDC_LUL_ITERATIONS_LABEL, "Number of L/UL Iterations"},
                 {IDC_LUL_OPTIONS_GROUP, "Test Options"},
                 {IDC_LUL_NO_CALIBRATIONS, "Without tape calibrations && no writing"},
                 {IDC_LUL_WRITE_TRACK, "With tape calibrations && write 1 full track"},
                 {IDC_LUL_CALIBRATIONS, "With tape calibrations && no writing"},
                 {IDC_LUL_TQ80, "TQ-80/TQ-80+"},
                 {IDC_LUL_TQ160, "TQ-160"}},
                {},
                306,
                138},
           });
    // The path edit of Read A File is changed only by Browse.
    const afx::ui::DialogTemplate* t = r.findDialog(IDD_READ_A_FILE);
    for (const auto& c : t->controls) {
        if (c.id == IDC_RAF_FILE) {
            EXPECT_NE(c.style & ES_READONLY, 0u);
        }
    }
}

Script cannedRun(std::vector<const char*> names) {
    return [names](afx::ui::DialogScript& s) {
        for (const char* name : names)
            for (int i = 0; i < kCannedTestNameCount; ++i)
                if (g_CannedTestNames[i] == name) s.select(IDC_CANNED_AVAILABLE, i).click(IDC_CANNED_ADD);
        s.click(IDC_CANNED_EXECUTE);
    };
}

Script readAFile() {
    return [](afx::ui::DialogScript& s) { s.click(IDC_RAF_BROWSE).click(IDC_RAF_EXECUTE); };
}

Script loadUnloadTwice() {
    return [](afx::ui::DialogScript& s) {
        s.type(IDC_LUL_ITERATIONS, "2").click(IDC_LUL_NO_CALIBRATIONS).click(IDC_LUL_EXECUTE);
    };
}

Bytes slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

class ReadToolsSession : public ToolsFixture {};

TEST_F(ReadToolsSession, EveryReadToolAndBothAppendTestsRunFromTheirMenusOnAVirtualVrkM2) {
    start({.capacity = uint64_t(7) << 30, .earlyWarning = uint64_t(64) << 20});
    drive_->setAutoReload(true);
    for (UINT id : {ID_TOOLS_READ_TAPE, ID_TOOLS_READ_A_FILE, ID_TOOLS_READ_ANY_TAPE, ID_TESTING_LOAD_UNLOAD,
                    ID_TESTING_CANNED})
        EXPECT_TRUE(drv().menuItem(id).enabled) << id;

    // Canned Testing: Constant Interchange Append on the blank cartridge, then Write Append. The
    // writes are recorded without their data (6 GiB); the 1,000th is kept aside here.
    drive_->setKeepData(false);
    Bytes kept;
    int writes = 0;
    drive_->setAnswer([&](const sim::ScsiRequest& r, sim::ScsiResult&) {
        if (r.cdb[0] == 0x0A && ++writes == 1000) kept.assign(r.data, r.data + r.transferLength);
        return false;
    });
    const time_t before = crt::time(nullptr);
    run(ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedRun({"Constant Interchange Append", "Write Append"}));
    const time_t after = crt::time(nullptr);
    drive_->setAnswer({});
    drive_->setKeepData(true);
    std::string log = newLog();
    EXPECT_EQ(log.rfind("\n<TS>Canned Testing\n<TS>Rewind to BOT...please wait...\n<TS>Starting the 1st Read Phase "
                        "of the test\n<TS>Session number: 0\n<TS>1st Read Phase of the test Successful\n"
                        "<TS>Number of MB read initially: 0.0\n<TS>Starting to Write 6 GB on the tape \n"
                        "<TS>Finished Writing 6 GB on the tape \n<TS>Write Phase Transfer Rate: ",
                        0),
              0u)
        << log;
    for (const char* line :
         {"<TS>Starting to Rewind to the beginning the tape \n<TS>Finished Rewinding to the beginning the tape \n"
          "<TS>Starting the 2nd Read Phase of the test\n<TS>Finished the 2nd Read Phase of the test\n"
          "<TS>Number of MB read at the end of the test: 6442.5\n<TS>2nd Read Phase Transfer Rate: ",
          "<TS>Test was successful\n<TS>Rewind to BOT...please wait...\n<TS>All execution completed SUCCESSFULLY!\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("space back"), std::string::npos);
    // 98,304 blocks written and read back, then Write Append's first block and 50 appends.
    EXPECT_EQ(sentOf(0x0A).size(), 98304u + 51u);
    EXPECT_EQ(sentOf(0x08).size(), 1u + 98305u + 50u);
    EXPECT_TRUE(sentOf(0x11).empty());
    EXPECT_NE(std::find(progress().begin(), progress().end(), WPARAM(99)), progress().end());
    EXPECT_NE(std::find(progress().begin(), progress().end(), WPARAM(100)), progress().end());
    // A block of session 1: its name, four zero bytes, then the generator's values from byte 26,
    // seeded with the clock's second when it was written.
    ASSERT_EQ(kept.size(), 65536u);
    EXPECT_EQ(kept[0], 1);
    EXPECT_EQ(std::string(kept.begin() + 1, kept.begin() + 21), "IterchangeAppendTest");
    EXPECT_EQ(Bytes(kept.begin() + 21, kept.begin() + 25), Bytes(4, 0));
    bool seeded = false;
    for (time_t t = before; t <= after && !seeded; ++t) {
        Bytes expected(65510);
        crt::srand(static_cast<unsigned>(t));
        FillRandomPattern(expected.data(), expected.size());
        seeded = std::equal(expected.begin(), expected.end(), kept.begin() + 26);
    }
    EXPECT_TRUE(seeded) << "the bytes from 26 on are the generator's of one second of the run";
    EXPECT_EQ(tapeObjects(), 2u);  // what Write Append leaves

    // Read Entire Tape...
    run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, [](afx::ui::DialogScript& s) {
        s.click(IDC_RT_TQ160).type(IDC_RT_ITERATIONS, "1").click(IDC_RT_EXECUTE);
    });
    log = newLog();
    EXPECT_NE(log.find("<TS>Number of 64Kb blocks read from tape = 2\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("<TS>Reading the whole tape was successful\n")) << log;

    // Write A File..., then Read A File... into another file.
    const Bytes source = counting(70000, 9);
    drv().answerFileDialog(writeFile("source.bin", source).c_str());
    run(ID_TOOLS_WRITE_A_FILE, IDD_WRITE_A_FILE,
        [](afx::ui::DialogScript& s) { s.click(IDC_WAF_BROWSE).click(IDC_WAF_EXECUTE); });
    drv().answerFileDialog(windowsPath("copy.bin").c_str());
    run(ID_TOOLS_READ_A_FILE, IDD_READ_A_FILE, readAFile());
    EXPECT_TRUE(newLog().ends_with("<TS>This operation SUCCEEDED\n")) << newLog();
    EXPECT_EQ(slurp(tmp().file("copy.bin")), source);

    // Read Any Tape: the header and a data block of 64 KB, then the 4,464-byte rest.
    run(ID_TOOLS_READ_ANY_TAPE, 0, {});
    log = newLog();
    EXPECT_NE(log.find("<TS>Data blocks: 0x00000002 (2); size: 0x00010000 (65536); Start address 0x00000000 (0)\n"
                       "<TS>Data blocks: 0x00000001 (1); size: 0x00001170 (4464); Start address 0x00000002 (2)\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(log.ends_with("<TS>All execution completed SUCCESSFULLY!\n")) << log;

    // TQ Load/Unload...: the cartridge goes out and comes back twice.
    run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnloadTwice());
    EXPECT_EQ(sentOf(0x1B).size(), 2u);
    EXPECT_TRUE(newLog().ends_with("<TS>This test has SUCCEEDED\n")) << newLog();

    // The log reaches the view on the timer; nothing failed.
    tick(1000);
    const std::string view = viewText();
    for (const char* line : {"Test was successful", "Reading the whole tape was successful", "This operation SUCCEEDED",
                             "All execution completed SUCCESSFULLY!", "This test has SUCCEEDED"})
        EXPECT_NE(view.find(line), std::string::npos) << line;
    EXPECT_EQ(view.find("unsuccessful"), std::string::npos);
    EXPECT_EQ(view.find("FAILED"), std::string::npos);
}

// The drive of the README's run command with its own 8 GiB cartridge, which comes back after an
// unload: a first run of Constant Interchange Append fits on it, and the cartridge cycles.
TEST_F(ReadToolsSession, TheRunMainDriveRunsTheReadToolsAndTheAppendTests) {
    startRunMainDrive(false);
    run(ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedRun({"Constant Interchange Append", "Write Append"}));
    std::string log = newLog();
    EXPECT_NE(log.find("<TS>Number of MB read at the end of the test: 6442.5\n"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("<TS>Test was successful\n<TS>Rewind to BOT...please wait...\n"
                              "<TS>All execution completed SUCCESSFULLY!\n"))
        << log;

    run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, [](afx::ui::DialogScript& s) { s.click(IDC_RT_EXECUTE); });
    EXPECT_TRUE(newLog().ends_with("<TS>Reading the whole tape was successful\n")) << newLog();
    run(ID_TOOLS_READ_ANY_TAPE, 0, {});
    EXPECT_TRUE(newLog().ends_with("<TS>Total number of filemarks encountered: 0\n"
                                   "<TS>Total number of data blocks encountered: 2\n"
                                   "<TS>All execution completed SUCCESSFULLY!\n"))
        << newLog();

    const Bytes source = counting(131072, 3);
    drv().answerFileDialog(writeFile("source.bin", source).c_str());
    run(ID_TOOLS_WRITE_A_FILE, IDD_WRITE_A_FILE,
        [](afx::ui::DialogScript& s) { s.click(IDC_WAF_BROWSE).click(IDC_WAF_EXECUTE); });
    EXPECT_TRUE(newLog().ends_with("<TS>Writing the file was successful\n")) << newLog();
    drv().answerFileDialog(windowsPath("copy.bin").c_str());
    run(ID_TOOLS_READ_A_FILE, IDD_READ_A_FILE, readAFile());
    EXPECT_TRUE(newLog().ends_with("<TS>This operation SUCCEEDED\n")) << newLog();
    EXPECT_EQ(slurp(tmp().file("copy.bin")), source);

    run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnloadTwice());
    EXPECT_TRUE(newLog().ends_with("<TS>This test has SUCCEEDED\n")) << newLog();
}

}  // namespace
}  // namespace toolstest
