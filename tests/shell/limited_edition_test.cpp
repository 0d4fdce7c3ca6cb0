// The limited edition's build: the engineering commands are greyed for good and refused however
// they arrive, the hidden console and log-all buttons do nothing, and the version caption says
// "Limited Release", as does the splash screen.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/base/context.h"
#include "platform/win32/version.h"
#include "shell/command_registry.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "shell/web_tool.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

// Each test here gets a started application already connected to a virtual drive. ran_ collects
// the ids of the recorders set up below, so an empty ran_ after a command means that no dialog
// factory or handler was reached.
class LimitedEdition : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A fatal failure in SetUp keeps gtest from running the test body, so a build of another
        // edition stops here.
        ASSERT_EQ(BuildEdition(), Edition::Limited);
        // Something behind every dialog and registered command, so only the edition decides.
        for (const CommandInfo& c : CommandTable()) {
            UINT id = c.id;
            if (c.action == CommandAction::Dialog)
                RegisterCommandDialog(id, [this, id](CWnd*) -> CDialog* {
                    ran_.push_back(id);
                    return nullptr;
                });
            if (c.action == CommandAction::Registered)
                RegisterCommandHandler(id, [this, id](CMainFrame&) { ran_.push_back(id); });
        }
        addDrive();
        startApp();
        connect();
    }
    std::vector<UINT> ran_;
};

TEST_F(LimitedEdition, EngineeringCommandsAreGreyedAndTheOthersAreNot) {
    int engineering = 0;
    for (const CommandInfo& c : CommandTable()) {
        // Commands without an action, and those under the Framework rule, are not judged here.
        if (c.action == CommandAction::None || c.rule == CommandRule::Framework) continue;
        auto item = drv().menuItem(c.id);
        bool enabled;
        if (item.found) {
            enabled = item.enabled;
        } else {
            // A command without a menu item is judged by the disabled bit of its toolbar button.
            CToolBar& tb = frame()->GetToolBar();
            enabled = !(tb.GetButtonStyle(tb.CommandToIndex(c.id)) & TBBS_DISABLED);
        }
        // This fails both ways: for an engineering command left enabled and for another command
        // greyed.
        EXPECT_EQ(enabled, !c.engineering) << c.id << " " << c.name;
        engineering += c.engineering;
    }
    // The loop takes its expectation from the same flag it tests, so a command that lost its flag
    // would still pass there. The fixed count catches that.
    EXPECT_EQ(engineering, 28);
}

TEST_F(LimitedEdition, TheDispatcherRefusesThemHoweverTheyArrive) {
    for (const CommandInfo& c : CommandTable()) {
        if (!c.engineering) continue;
        EXPECT_FALSE(drv().command(c.id)) << c.id;
        // The bare message goes to the frame without the driver in between.
        frame()->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        frame()->OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr);  // past the menu state altogether
    }
    EXPECT_TRUE(ran_.empty());
    // These handlers are called directly, with no command id to check, so the refusal has to hold
    // inside them too.
    frame()->OnReadAnyTape();
    frame()->OnIdentifyDevice();
    EXPECT_TRUE(ran_.empty());
    // What the edition allows still runs.
    EXPECT_TRUE(drv().command(ID_SCSI_ERASE));
    // One exact entry also proves that the recorders work, so the empty lists above mean a
    // refusal.
    EXPECT_EQ(ran_, std::vector<UINT>{ID_SCSI_ERASE});
}

TEST_F(LimitedEdition, TheWebToolIsNeverOpened) {
    // The script writes its argument to opened.txt beside itself, so that file is the trace of a
    // launch.
    tmp().write("opener.sh", "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
    ASSERT_EQ(::chmod(tmp().file("opener.sh").c_str(), 0755), 0);
    pf::settings().set("desktop.opener", tmp().file("opener.sh"));
    // With an opener and an address both set, a missing setting cannot be what keeps the tool
    // closed.
    pf::settings().set(kWebToolSetting, "http://zentoro.example.com/zentoro/");
    EXPECT_FALSE(drv().command(ID_HELP_WEB_TOOL));
    EXPECT_FALSE(drv().toolbar(ID_TB_WEB_TOOL));
    frame()->OnWebTool();
    struct stat st;
    // stat() returns 0 for a file that exists.
    EXPECT_NE(::stat(tmp().file("opened.txt").c_str(), &st), 0);
}

TEST_F(LimitedEdition, TheHiddenConsoleAndLogAllButtonsDoNothing) {
    frame()->GetDialogBar().SetDlgItemText(IDC_SOS_COMMAND, "zstats\n");
    // Connecting sends commands of its own, so the count starts afresh here.
    drive_->clear();
    frame()->OnSosSend();
    frame()->OnLogAllToggle();
    EXPECT_EQ(drive_->count(), 0u);
    EXPECT_EQ(g_pCurrentDevice->GetLogAll(), 0);
    EXPECT_EQ(g_bLogAll, 0);
    EXPECT_EQ(barControl(IDC_LOG_ALL).text, "Override");
}

TEST_F(LimitedEdition, TheAboutBoxSaysLimitedRelease) {
    // Without version data the caption would fall back to its default release text.
    pf::win32::registerVersionInfo(pf::win32::buildVersionInfo("Kestrelix.exe", "Kestrelix", "Kestrelix", "(C)"));
    drv().onDialog(IDD_ABOUTBOX).ok();
    ASSERT_TRUE(drv().command(ID_APP_ABOUT));
    EXPECT_EQ(drv().dialogs().back().control(IDC_VERSION_TEXT)->text,
              CString("Kestrelix v/") + pf::win32::buildVersionText() + "\nLimited Release");
}

TEST_F(LimitedEdition, TheSplashScreenSaysLimitedRelease) {
    const afx::ui::Image* splash = afx::ui::ui().resources().findBitmap(IDB_SPLASH);
    ASSERT_NE(splash, nullptr);
    EXPECT_NE(splash->svg.find(">Limited Release</text>"), std::string::npos);
    EXPECT_EQ(splash->svg.find("Full Release"), std::string::npos);
}

}  // namespace
}  // namespace shelltest
