// One run of Kestrelix on the scripted driver, as a person uses it: start, connect to a virtual
// VRK-M2, direct commands, the log reaching the view on the timer, a worker stopped with Stop Test,
// the log saved, the font changed, the program closed; then the settings file, and a second start
// that finds the remembered font.
#include <gtest/gtest.h>

#include <atomic>

#include "log/log_buffer.h"
#include "shell/SettingsStore.h"
#include "shell/command_dialog.h"
#include "shell/command_registry.h"
#include "shell/resource.h"
#include "shell/settings/font.h"
#include "tests/shell/settings_samples.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

using devicetest::stamps;

// A long job in the worker form: quiet TEST UNIT READY once a second until it is stopped.
struct PollBlock {
    int rounds = 0;
};
std::atomic<int> g_rounds{0};

void Poll(PollBlock& b) {
    LogLine("\nPolling the drive\n");
    int i = 0;
    for (; i < b.rounds && !g_bUserAbort; ++i) {
        if (g_pCurrentDevice->TestUnitReady(1, 30) != 0) AppendLastCommandTexts();
        PostToMainWindow(WM_WORKER_PROGRESS, static_cast<WPARAM>(100 * (i + 1) / b.rounds));
        ++g_rounds;
        ::Sleep(1000);
    }
    CString done;
    done.Format("Polled %d times\n", i);
    LogLine(done);
}

class Scenario : public ShellFixture {};

TEST_F(Scenario, StartConnectCommandsStopSaveCloseAndTheSettingsFile) {
    addDrive("VRK-M2");
    ASSERT_TRUE(RegisterCommandHandler(ID_TOOLS_DEVICE_REPORTER, [](CMainFrame&) {
        auto* block = new PollBlock;
        block->rounds = 100;
        CCommandDialog::StartWorker(CommandWorker<PollBlock, &Poll>, block);
    }));

    // Start: nothing connected, only the connection command is offered for the drive.
    startApp();
    EXPECT_EQ(barControl(IDC_HOST_NAME).text, "No device");
    EXPECT_FALSE(drv().menuItem(ID_SCSI_TEST_UNIT_READY).enabled);
    ASSERT_TRUE(drv().menuItem(ID_SETUP_CONNECTION).enabled);
    tick(2000);  // the splash screen goes

    // Connect to the virtual drive: the list shows it, Connect takes it.
    connect();
    EXPECT_NE(barControl(IDC_HOST_NAME).text.Find("VRK-M2"), -1);
    tick(1000);
    EXPECT_NE(viewText().find("-------------------- New Connection --------------------"), std::string::npos);

    // A direct command: its lines are in the log at once and in the view at the next tick.
    drive_->clear();
    ASSERT_TRUE(drv().command(ID_SCSI_TEST_UNIT_READY));
    ASSERT_TRUE(drv().toolbar(ID_TB_REQUEST_SENSE));
    EXPECT_EQ(drive_->count(), 2u);
    EXPECT_NE(logText().find("CDB: 03 00 00 00 FC 00\n"), std::string::npos);
    EXPECT_EQ(viewText().find("CDB: 03 00 00 00 FC 00\n"), std::string::npos);
    tick(1000);
    EXPECT_NE(viewText().find("CDB: 00 00 00 00 00 00\n"), std::string::npos);
    EXPECT_NE(viewText().find("CDB: 03 00 00 00 FC 00\n"), std::string::npos);

    // A worker: busy while it runs; Stop Test ends it with the one termination line.
    ASSERT_TRUE(drv().command(ID_TOOLS_DEVICE_REPORTER));
    ASSERT_TRUE(drv().runUntil([] { return g_rounds >= 3; }, 10000));
    EXPECT_EQ(g_bBusy, 1);
    EXPECT_FALSE(drv().menuItem(ID_SCSI_TEST_UNIT_READY).enabled);
    EXPECT_FALSE(drv().menuItem(ID_SETUP_CONNECTION).enabled);
    EXPECT_TRUE(barControl(IDC_STOP_TEST).visible);
    ASSERT_TRUE(drv().click(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST));
    ASSERT_TRUE(drv().runUntil([] { return g_bBusy == 0; }, 10000));
    tick(1000);
    EXPECT_LT(g_rounds.load(), 100);
    std::string view = stamps(viewText());
    size_t polled = view.find("<TS>Polled ");
    size_t stopped = view.find("<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");
    ASSERT_NE(polled, std::string::npos);
    ASSERT_NE(stopped, std::string::npos);
    EXPECT_LT(polled, stopped);
    EXPECT_FALSE(barControl(IDC_STOP_TEST).visible);
    EXPECT_TRUE(drv().menuItem(ID_SCSI_TEST_UNIT_READY).enabled);

    // A setting changes: the log font one point larger.
    ASSERT_TRUE(drv().command(ID_FONT_LARGER));
    EXPECT_EQ(afx::ui::snapshot(this->view()->m_hWnd).fontPointTenths, 120);

    // Save the log: every line, "\r\n" line ends.
    drv().answerFileDialog(tmp().file("session.log").c_str());
    ASSERT_TRUE(drv().command(ID_FILE_SAVE_AS));
    std::string expected;
    for (char c : logText()) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    EXPECT_EQ(tmp().read("session.log"), expected);

    // Close: no question, the settings stored.
    closeApp();
    EXPECT_TRUE(drv().messageBoxes().empty());
    const settingstest::Golden& golden = settingstest::goldenDefaults();
    ASSERT_EQ(golden.records.size(), 35u);
    settingstest::Golden changed = golden;
    changed.records[31] = settingstest::ByteWriter().str("Courier New").i32(12).bytes();
    std::string file = tmp().read("Kestrelix.config");
    settingstest::Bytes written(file.begin(), file.end());
    EXPECT_EQ(written, changed.whole());
    EXPECT_NE(written, golden.whole());

    // A second start in the same folder remembers the font.
    RestartSettingsStoreIn(tmp().path());
    newApp();
    startApp();
    connect();
    EXPECT_EQ(g_Settings.m_pFontSettings->GetFontSize(), 12);
    EXPECT_EQ(afx::ui::snapshot(this->view()->m_hWnd).fontPointTenths, 120);
}

}  // namespace
}  // namespace shelltest
