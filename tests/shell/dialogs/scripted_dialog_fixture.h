// Kestrelix connected to a virtual VRK-M2 drive, for the tests of the tape-motion, report, Log
// Sense, Mode Sense and Read dialogs: a dialog is scripted, its menu command chosen, and what the
// drive received, the log and the settings record are looked at.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "log/log_buffer.h"
#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {

using Script = std::function<void(afx::ui::DialogScript&)>;

class ScriptedDialogFixture : public ShellFixture {
protected:
    void SetUp() override;

    // Scripts the dialog, chooses its menu command and waits until any worker it started has
    // ended. Returns what the dialog showed at its end.
    afx::ui::ScriptedDriver::DialogRecord run(UINT command, UINT templateId, const Script& script);
    // Waits until every worker has ended and its notices are handled.
    void awaitWorkers();

    // What the drive received since the last run() (the connection's commands are forgotten).
    std::vector<devicetest::Received> sent() const { return drive_->received(); }
    // The log lines written since the last run(), time stamps as "<TS>".
    std::string newLog() const;
    // The message boxes shown since the last run().
    std::vector<afx::ui::ScriptedDriver::MessageBoxRecord> boxes() { return drv().messageBoxes(); }

    int logMark_ = 0;
};

}  // namespace shelltest
