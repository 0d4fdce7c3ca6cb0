// The tester-script suite from its menu command: the script list of HVRK under the current folder,
// the adapter check, and a run with nothing chosen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "compliance/runners/regression_dialogs.h"
#include "compliance/runners/zedaz_suite.h"
#include "platform/afx/core/afxcontext.h"
#include "shell/log_buffer.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"

namespace {

class ZedazSuiteTest : public shelltest::ShellFixture {
protected:
    // Each test runs in a current folder of its own: CTest runs the tests of this program side by
    // side in one working folder.
    void start(DWORD maxTransfer) {
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(tmp().path());
        auto d = makeDrive("VRK-M2");
        pf::win32::storage::AdapterSpec spec;
        spec.maxTransferLength = maxTransfer;
        spec.maxPhysicalPages = maxTransfer / 4096 + 1;
        attach(addAdapter(spec), d);
        drive_ = d;
        startApp();
        connect();
        tick(2000);
    }
    void awaitWorkers() {
        EXPECT_TRUE(drv().runUntil([] { return afx::context().runningThreads() == 0; }, 3600 * 1000));
        drv().pump();
    }
    // Scripts (and a folder named like one) in HVRK under the current folder.
    void makeScripts() {
        std::filesystem::create_directories("HVRK/c.ini");
        std::ofstream("HVRK/b.ini") << "; b\n";
        std::ofstream("HVRK/A.ini") << "; A\n";
    }
    void TearDown() override {
        std::filesystem::remove_all("HVRK");
        if (!home_.empty()) std::filesystem::current_path(home_);
        ShellFixture::TearDown();
    }
    std::filesystem::path home_;
    std::vector<CString> listed() {
        for (const auto& rec : drv().dialogs())
            if (rec.templateId == IDD_HVRK_ZEDAZ_SUITE)
                if (const auto* c = rec.control(IDC_ZEDAZ_SCRIPTS)) return {c->items.begin(), c->items.end()};
        return {};
    }
};

TEST_F(ZedazSuiteTest, ListsTheScriptsSortedWithoutFoldersAndRunsNothingWhenNoneIsChosen) {
    start(0x40000);
    makeScripts();
    const int from = g_pLogBuffer->GetLineCount();
    drv().onDialog(IDD_HVRK_ZEDAZ_SUITE).click(IDC_ZEDAZ_EXECUTE);
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_REGRESSION));
    awaitWorkers();
    const std::vector<CString> rows = listed();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "A.ini");
    EXPECT_EQ(rows[1], "b.ini");
    EXPECT_NE(devicetest::stamps(logText(from)).find("\n<TS>Nothing to execute: HVRK\\*.ini files missing\n"), std::string::npos)
        << logText(from);
}

TEST_F(ZedazSuiteTest, AnEmptyFolderShowsTheMissingRow) {
    start(0x40000);
    drv().onDialog(IDD_HVRK_ZEDAZ_SUITE).cancel();
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_REGRESSION));
    awaitWorkers();
    const std::vector<CString> rows = listed();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], runners::kNoScriptsRow);
}

TEST_F(ZedazSuiteTest, AnAdapterBelow256KiBIsRefused) {
    start(0x3FFFF);
    makeScripts();
    drv().answerMessageBox(IDOK);
    drv().onDialog(IDD_HVRK_ZEDAZ_SUITE).select(IDC_ZEDAZ_SCRIPTS, 0).click(IDC_ZEDAZ_EXECUTE);
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_REGRESSION));
    awaitWorkers();
    const auto boxes = drv().messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, runners::TransferRefusal(256));
    EXPECT_EQ(g_bBusy, 0);
}

}  // namespace
