/*
 * Drives one menu command through a scripted dialog and gathers what it left behind. run() clears
 * the drive's and driver's records and marks the log before the command, so sent(), boxes() and
 * newLog() cover that run alone. SetUp() has to finish first, because run() works on the drive and
 * application it prepares.
 */
#include "tests/shell/dialogs/scripted_dialog_fixture.h"

#include "platform/afx/core/afxcontext.h"

namespace shelltest {

void ScriptedDialogFixture::SetUp() {
    ShellFixture::SetUp();
    addDrive();
    startApp();
    connect();
    tick(2000);  // the splash screen is gone
}

afx::ui::ScriptedDriver::DialogRecord ScriptedDialogFixture::run(UINT command, UINT templateId, const Script& script) {
    drive_->clear();
    drv().clearRecords();
    logMark_ = g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0;
    script(drv().onDialog(templateId));
    EXPECT_TRUE(drv().command(command)) << command;
    awaitWorkers();
    auto dialogs = drv().dialogs();
    EXPECT_FALSE(dialogs.empty());
    // With no dialog shown, an empty record goes back, so the test fails on the expectation above
    // and not on front() of an empty vector.
    return dialogs.empty() ? afx::ui::ScriptedDriver::DialogRecord{} : dialogs.front();
}

void ScriptedDialogFixture::awaitWorkers() {
    EXPECT_TRUE(drv().runUntil([] { return afx::context().runningThreads() == 0; }, 48 * 3600 * 1000));
    // Pumped once more after the last thread has ended, so that notices it left in the queue are
    // handled before the busy flag is checked.
    drv().pump();
    EXPECT_EQ(g_bBusy, 0);
}

std::string ScriptedDialogFixture::newLog() const {
    return devicetest::stamps(logText(logMark_));
}

}  // namespace shelltest
