// TQ Load/Unload from its menu command, on a drive whose cartridge comes back after an unload: the
// cycles of each option, the console parameters set and set back, the failures that end the cycling
// (a refused unload, a power-on attention while calibrating, a drive that never calibrates, a
// refused console command), Stop Test, and the dialog's record.
#include <gtest/gtest.h>

#include "platform/win32/timing.h"
#include "shell/settings/read_tools.h"
#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/load_unload_test.h"
#include "tools/resource_read.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

Script loadUnload(int option, int format, const char* iterations) {
    return [=](afx::ui::DialogScript& s) {
        s.type(IDC_LUL_ITERATIONS, iterations).click(option).click(format).click(IDC_LUL_EXECUTE);
    };
}

const char* const kWait = "<TS>Waiting for drive to calibrate...Please wait...\n";
const char* const kReset = "<TS>Resetting params to default values\n";

std::string opening(int iterations, const char* calibrations, const char* format) {
    return "\n<TS>Load/Unload Test\n<TS>Executing " + std::to_string(iterations) + " unload iterations\n<TS>" +
           calibrations + "<TS>Force target to stop on any calibration errors\n<TS>Using " + format +
           " Tape Format\n";
}

const char* const kIgnore = "Force target to ignore calibrations\n";
const char* const kAttempt = "Force target to attempt calibrations\n";

// What the log holds after the closing count line: the request and result texts of the command
// that failed.
std::string closingTexts(const std::string& log, UINT completed) {
    const std::string line = "<TS>Executed " + std::to_string(completed) + " iterations before detecting error\n";
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    if (at == std::string::npos) return {};
    const std::string texts = log.substr(at + line.size());
    EXPECT_EQ(texts.rfind("<TS>START: Target 0, LUN 0\n<TS>CDB: ", 0), 0u) << texts;
    EXPECT_TRUE(texts.ends_with("<TS>END:\n")) << texts;
    return texts;
}

class LoadUnloadTool : public ToolsFixture {
protected:
    void startCycling(DriveSetup setup = {}) {
        start(setup);
        drive_->setAutoReload(true);
    }
    size_t unloads() {
        size_t n = 0;
        for (const auto& r : sentOf(0x1B)) {
            EXPECT_EQ(bytesHex(r.cdb), "1B 00 00 00 00 00");
            EXPECT_EQ(r.timeout, 300u);
            ++n;
        }
        return n;
    }
};

TEST_F(LoadUnloadTool, EachOptionCyclesTheCartridgeAndSetsTheParametersBack) {
    startCycling({.capacity = uint64_t(64) << 20});
    // 1400: no calibrations, ordinal counts.
    run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnload(IDC_LUL_NO_CALIBRATIONS, IDC_LUL_TQ80, "3"));
    EXPECT_EQ(unloads(), 3u);
    EXPECT_EQ(consoleTexts(), (std::vector<std::string>{"param ignorecals 1\n", "param tools 80\n", "param tools 0\n",
                                                        "param ignorecals 0\n"}));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(bytesHex(sent()[i].cdb), "00 00 00 00 00 00") << i;
    EXPECT_EQ(newLog(), opening(3, kIgnore, "TQ-80/TQ-80+") + kWait +
                            "<TS>Unloading cartridge for the 1st of 3 times...please wait...\n" + kWait +
                            "<TS>Unloading cartridge for the 2nd of 3 times...please wait...\n" + kWait +
                            "<TS>Unloading cartridge for the 3rd of 3 times...please wait...\n" + kReset +
                            "<TS>This test has SUCCEEDED\n");
    const size_t quickWaits = sentOf(0x00).size();
    EXPECT_FALSE(drive_->withCore([](sim::DriveCore& c) { return c.skipCalibration; }));  // set back

    // 1402: calibrations, so every wait after an unload also lasts the calibration.
    run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnload(IDC_LUL_CALIBRATIONS, IDC_LUL_TQ160, "3"));
    EXPECT_EQ(unloads(), 3u);
    EXPECT_EQ(consoleTexts()[0], "param ignorecals 0\n");
    EXPECT_GT(sentOf(0x00).size(), quickWaits + 2 * 30);  // 20 s more a wait, at 500 ms a poll
    EXPECT_EQ(newLog(), opening(3, kAttempt, "TQ-160") + kWait +
                            "<TS>Unloading cartridge for the 1th/3 time...please wait...\n" + kWait +
                            "<TS>Unloading cartridge for the 2th/3 time...please wait...\n" + kWait +
                            "<TS>Unloading cartridge for the 3th/3 time...please wait...\n" + kReset +
                            "<TS>This test has SUCCEEDED\n");

    // 1401: a track's worth of filemarks in one command, a rewind, then the unload.
    for (auto [format, cdb] : {std::pair{IDC_LUL_TQ160, "10 00 02 00 00 00"}, {IDC_LUL_TQ80, "10 00 00 70 00 00"}}) {
        SCOPED_TRACE(cdb);
        run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnload(IDC_LUL_WRITE_TRACK, format, "1"));
        ASSERT_EQ(sentOf(0x10).size(), 1u);
        EXPECT_EQ(bytesHex(sentOf(0x10)[0].cdb), cdb);
        EXPECT_EQ(sentOf(0x10)[0].timeout, 300u);
        ASSERT_EQ(sentOf(0x01).size(), 1u);
        EXPECT_EQ(sentOf(0x01)[0].timeout, 1200u);
        EXPECT_EQ(unloads(), 1u);
        EXPECT_EQ(newLog(), opening(1, kAttempt, format == IDC_LUL_TQ80 ? "TQ-80/TQ-80+" : "TQ-160") + kWait +
                                "<TS>Writing some data to tape, please wait...\n"
                                "<TS>Rewinding tape before unload, please wait...\n"
                                "<TS>Unloading cartridge for the 1th/1 time...please wait...\n" +
                                kReset + "<TS>This test has SUCCEEDED\n");
    }
    EXPECT_EQ(g_Settings.m_pLoadUnloadTestSettings->m_nTestOption, IDC_LUL_WRITE_TRACK);
    EXPECT_EQ(g_Settings.m_pLoadUnloadTestSettings->m_nTapeFormat, IDC_LUL_TQ80);
    EXPECT_EQ(g_Settings.m_pLoadUnloadTestSettings->m_nIterations, 1u);
    auto shown = run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, [](afx::ui::DialogScript& s) { s.cancel(); });
    EXPECT_STREQ(shown.control(IDC_LUL_ITERATIONS)->text, "1");
    EXPECT_EQ(shown.control(IDC_LUL_WRITE_TRACK)->check, BST_CHECKED);
    EXPECT_EQ(shown.control(IDC_LUL_TQ80)->check, BST_CHECKED);
}

TEST_F(LoadUnloadTool, ARefusedUnloadEndsTheCyclingWithTheIterationsBeforeIt) {
    startCycling();
    for (uint32_t refused : {2u, 3u}) {
        SCOPED_TRACE(refused);
        auto f = drive_->faults().failCommand(
            sim::status::kCheckCondition,
            sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kMediumRemovalPrevented), {.opcode = 0x1B, .nth = refused});
        run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnload(IDC_LUL_CALIBRATIONS, IDC_LUL_TQ160, "3"));
        EXPECT_EQ(sentOf(0x1B).size(), refused);
        // The parameters are set back after the failure; the closing lines name the unload.
        EXPECT_EQ(consoleTexts().size(), 4u);
        const std::string log = newLog();
        EXPECT_NE(log.find(std::string(kReset) + "<TS>Executed " + std::to_string(refused - 1) +
                           " iterations before detecting error\n"),
                  std::string::npos)
            << log;
        const std::string texts = closingTexts(log, refused - 1);
        EXPECT_NE(texts.find("CDB: 1B 00 00 00 00 00"), std::string::npos) << texts;
        EXPECT_NE(texts.find("ERROR: 0x055302"), std::string::npos) << texts;
        EXPECT_EQ(log.find("SUCCEEDED"), std::string::npos);
    }
}

TEST_F(LoadUnloadTool, APowerOnAttentionWhileCalibratingFailsAtOnce) {
    startCycling();
    // The drive is power cycled at the second wait's first poll.
    int turs = 0;
    const DWORD startedAt = GetTickCount();
    drive_->setAnswer([this, &turs](const sim::ScsiRequest& r, sim::ScsiResult&) {
        if (r.cdb[0] == 0x00 && ++turs == 5) drive_->powerCycle();
        return false;
    });
    run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnload(IDC_LUL_CALIBRATIONS, IDC_LUL_TQ160, "3"));
    drive_->setAnswer({});
    EXPECT_EQ(sentOf(0x1B).size(), 1u);
    EXPECT_LT(sentOf(0x00).size(), 40u);
    EXPECT_LT(GetTickCount() - startedAt, 60000u);
    const std::string log = newLog();
    EXPECT_NE(log.find(std::string(kWait) + "<TS>Power-on reset detected, this is a failure case.\n" + kReset +
                       "<TS>Executed 1 iterations before detecting error\n"),
              std::string::npos)
        << log;
    const std::string texts = closingTexts(log, 1);
    EXPECT_NE(texts.find("CDB: 00 00 00 00 00 00"), std::string::npos) << texts;
    EXPECT_NE(texts.find("ERROR: 0x062901"), std::string::npos) << texts;
}

TEST_F(LoadUnloadTool, ACartridgeThatDoesNotComeBackTimesOutAfterTenMinutes) {
    start();  // no auto-reload: after the unload the drive stays empty
    const DWORD startedAt = GetTickCount();
    run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnload(IDC_LUL_NO_CALIBRATIONS, IDC_LUL_TQ80, "2"));
    // 3 TUR, the first wait's one, then 1,201 polls of the second wait (600,500 ms).
    EXPECT_EQ(sentOf(0x00).size(), 3u + 1u + 1201u);
    EXPECT_GE(GetTickCount() - startedAt, 600500u);
    const std::string log = newLog();
    EXPECT_NE(log.find(std::string(kWait) + "<TS>Target will not calibrate to tape cartridge\n"
                                            "<TS>Calibration timeout set at 600 sec.\n" +
                       kReset + "<TS>Executed 1 iterations before detecting error\n"),
              std::string::npos)
        << log;
    const std::string texts = closingTexts(log, 1);
    EXPECT_NE(texts.find("CDB: 00 00 00 00 00 00"), std::string::npos) << texts;
    EXPECT_NE(texts.find("ERROR: 0x023A00"), std::string::npos) << texts;
}

TEST_F(LoadUnloadTool, NoIterationsOrNoConsoleStillSucceed) {
    startCycling();
    run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnload(IDC_LUL_NO_CALIBRATIONS, IDC_LUL_TQ160, "0"));
    EXPECT_EQ(sentOf(0x00).size(), 3u);
    EXPECT_EQ(consoleTexts().size(), 4u);
    for (const auto& r : sent()) EXPECT_TRUE(r.cdb[0] == 0x00 || r.cdb[0] == 0x3B || r.cdb[0] == 0x3C) << r.cdb[0];
    EXPECT_TRUE(sentOf(0x1B).empty());
    EXPECT_EQ(newLog(), opening(0, kIgnore, "TQ-160") + kReset + "<TS>This test has SUCCEEDED\n");
    TearDown();
    SetUp();

    startCycling({.console = false});
    run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnload(IDC_LUL_NO_CALIBRATIONS, IDC_LUL_TQ160, "1"));
    EXPECT_EQ(consoleCommands(), 0u);
    EXPECT_EQ(unloads(), 1u);
    EXPECT_EQ(newLog(), opening(1, kIgnore, "TQ-160") + kWait +
                            "<TS>Unloading cartridge for the 1st of 1 times...please wait...\n" + kReset +
                            "<TS>This test has SUCCEEDED\n");
}

TEST_F(LoadUnloadTool, ARefusedConsoleCommandMeansNoCycles) {
    startCycling();
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                          {.opcode = 0x3B, .nth = 2});  // "param tools 80"
    run(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnload(IDC_LUL_NO_CALIBRATIONS, IDC_LUL_TQ160, "2"));
    EXPECT_TRUE(sentOf(0x1B).empty());
    // The refused command's texts when it failed, and again to close.
    const std::string log = newLog();
    const std::string texts = closingTexts(log, 0);
    EXPECT_NE(texts.find("CDB: 3B 02 11"), std::string::npos) << texts;
    EXPECT_EQ(log, "\n<TS>Load/Unload Test\n<TS>Executing 2 unload iterations\n<TS>" + std::string(kIgnore) +
                       "<TS>Force target to stop on any calibration errors\n" + texts +
                       "<TS>Using TQ-160 Tape Format\n" + kReset +
                       "<TS>Executed 0 iterations before detecting error\n" + texts);
}

TEST_F(LoadUnloadTool, StopTestDuringAWaitEndsTheCyclingWithTheSuccessLine) {
    startCycling();
    // Stopped at the second wait's third poll.
    runAndStop(ID_TESTING_LOAD_UNLOAD, IDD_LOAD_UNLOAD_TEST, loadUnload(IDC_LUL_CALIBRATIONS, IDC_LUL_TQ160, "5"),
               0x00, 7);
    EXPECT_EQ(sentOf(0x1B).size(), 1u);
    EXPECT_EQ(sentOf(0x00).size(), 7u);
    EXPECT_EQ(consoleTexts().size(), 4u);
    EXPECT_TRUE(newLog().ends_with(std::string(kWait) + kReset +
                                   "<TS>This test has SUCCEEDED\n"
                                   "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n"))
        << newLog();
}

TEST(UnloadOrdinal, OnlyOneTwoAndThreeHaveTheirOwnSuffix) {
    const std::pair<UINT, const char*> cases[] = {{1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {11, "th"},
                                                  {21, "th"}, {22, "th"}, {23, "th"}, {0, "th"}};
    for (auto [i, suffix] : cases) EXPECT_STREQ(UnloadOrdinalSuffix(i), suffix) << i;
}

}  // namespace
}  // namespace toolstest
