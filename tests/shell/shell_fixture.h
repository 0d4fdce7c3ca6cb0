// Kestrelix's windows on the scripted driver, over a storage stack with virtual drives: the
// program's resources and command registrations, a settings store of the test's own start folder,
// and the application started as the program starts it. Tests of the shell and of the command
// dialogs link it as the library vrk_shell_fixture:
//
//     class EraseTest : public shelltest::ShellFixture {};
//     TEST_F(EraseTest, X) {
//         addDrive("VRK-M2");                       // a virtual drive on an adapter of its own
//         startApp();                               // theApp's InitInstance: frame, document, view
//         connect();                                // the connection dialog, first row, Connect
//         drv().onDialog(165).check(1347).click(1345);
//         ASSERT_TRUE(drv().command(ID_SCSI_ERASE));  // the menu, as a person chooses it
//         tick(1000);                               // the log reaches the view on the timer
//         EXPECT_NE(viewText().find("ERASE"), std::string::npos);
//     }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/ui/scripted.h"
#include "shell/kestrelix_app.h"
#include "shell/kestrelix_doc.h"
#include "shell/main_frame.h"
#include "tests/device/device_fixture.h"

namespace shelltest {

class ShellFixture : public devicetest::DeviceFixture {
protected:
    // With `scripted` false no driver is made: the test installs its own (the Qt renderer). The
    // clock is virtual unless `mode` says otherwise.
    explicit ShellFixture(bool scripted = true, pf::ClockMode mode = pf::ClockMode::Virtual)
        : DeviceFixture(mode), scripted_(scripted) {}
    void SetUp() override;
    void TearDown() override;

    // A drive of a built-in profile on an adapter of its own (returned; also kept in drive_ when it
    // is the first).
    std::shared_ptr<devicetest::RecordingDrive> addDrive(const std::string& profile = "VRK-M2",
                                                         const std::function<void(sim::Profile&)>& tweak = {});
    // Starts the application as the program does (SetCommandLine, InitInstance); expects success.
    void startApp();
    // Chooses "SCSI Connection..." and connects to a row of the list (the first is preselected);
    // scripted driver only.
    void connect(int row = 0);
    // The drive of the README's run command: the [virtual.*] sections scripts/run-main writes
    // (from data/run-main.ini) on the storage stack the settings declare, built as the program
    // builds it on the fixture's clock, the program started and connected to it; with
    // `defaultCartridge` the drive has the default cartridge of 64 MiB in place of its own (a
    // whole-tape run of 8 GiB is a long run). drive_ stays empty: what that drive receives is not
    // recorded. Scripted driver only.
    void startRunMainDrive(bool defaultCartridge = false);
    // Closes the main window as File > Exit does.
    void closeApp();
    // A new application object, as a second start of the program makes (call startApp next).
    void newApp();

    afx::ui::ScriptedDriver& drv() { return *drv_; }
    CKestrelixApp& app() { return *app_; }
    CMainFrame* frame() const;
    CKestrelixView* view() const;
    CKestrelixDoc* doc() const;
    // Lets time pass on the platform clock while timers fire and posted messages arrive.
    void tick(int milliseconds) { drv_->runFor(milliseconds); }

    // What the log view shows, and the lines the log buffer holds from line `from` on (joined).
    std::string viewText() const;
    std::string logText(int from = 0) const;
    // The text and state of a dialog-bar control.
    afx::ui::ControlState barControl(int id) const;
    // The settings file of this test's start folder.
    std::string settingsPath();

private:
    bool scripted_;
    std::unique_ptr<afx::ui::ScriptedDriver> drv_;
    std::unique_ptr<CKestrelixApp> app_;
};

// A window between the workers and the main frame while it lives: it keeps, in order, the progress
// values the workers post, and hands every message of the workers on to the frame.
class ProgressRelay : public CWnd {
public:
    explicit ProgressRelay(CWnd* frame);
    ~ProgressRelay() override;
    std::vector<WPARAM> progress;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CWnd* frame_;
};

// Makes the settings store anew as if the program had started in `folder` (the store takes its
// path from the folder current when it is made).
void RestartSettingsStoreIn(const std::string& folder);

}  // namespace shelltest
