// The tester-script suite from its menu command: the script list of HVRK under the current folder,
// the adapter check, and a run with nothing chosen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compliance/runners/regression_dialogs.h"
#include "compliance/runners/regression_worker.h"
#include "compliance/runners/zedaz_suite.h"
#include "platform/base/context.h"
#include "platform/base/paths.h"
#include "tests/compliance/runners/runners_fixture.h"
#include "platform/afx/core/afxcontext.h"
#include "log/log_buffer.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/small_file_system.h"

namespace {

using runnerstest::Count;
using runnerstest::Has;

class ZedazSuiteTest : public shelltest::ShellFixture {
protected:
    // Each test runs in a current folder of its own: CTest runs the tests of this program side by
    // side in one working folder.
    void start(DWORD maxTransfer) { startOn("VRK-M2", maxTransfer); }
    void startOn(const std::string& profile, DWORD maxTransfer) {
        vrktest::freshTester();
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(tmp().path());
        auto d = makeDrive(profile);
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
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A standard log of the harness ("c:\KXLogs\<name>"), empty when none was written.
    static std::string readLog(const std::string& name) { return read(pf::mapPath("c:\\KXLogs\\" + name)); }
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
    EXPECT_STREQ(boxes.back().text, runnerstest::TransferRefusalText(256).c_str());
    EXPECT_EQ(g_bBusy, 0);
}

}  // namespace

namespace {

// The scripts of the sample ini file of the harness, in a current folder of the test's own.
class ZedazScripts : public ZedazSuiteTest {
protected:
    std::string sample() {
        std::ifstream in(vrktest::sourceRoot() + "/data/HVRK/Sample.ini", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The sample with its standard log renamed, so that each script's log tells it ran.
    void script(const std::string& name, const std::string& log) {
        std::filesystem::create_directories("HVRK");
        std::string text = sample();
        const std::string key = "OutputFilename=c:\\KXLogs\\HBAZedaz.log";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, key.size(), "OutputFilename=c:\\KXLogs\\" + log);
        std::ofstream("HVRK/" + name, std::ios::binary) << text;
    }
};

// On the storage stack's own 1 MiB adapter (the sample's fixed-block module asks for 256 blocks of
// 32 KiB and fails when a 256 KiB adapter cuts that to 8).
TEST_F(ZedazScripts, TheChosenScriptsRunInListOrderEachWithItsBanner) {
    startOn("HVRK600", 0x100000);
    script("b.ini", "b.log");
    script("A.ini", "a.log");
    const int from = g_pLogBuffer->GetLineCount();
    drv().onDialog(IDD_HVRK_ZEDAZ_SUITE).selectMany(IDC_ZEDAZ_SCRIPTS, {0, 1}).click(IDC_ZEDAZ_EXECUTE);
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_REGRESSION));
    awaitWorkers();
    const std::string log = devicetest::stamps(logText(from));
    EXPECT_EQ(Count(log, runnerstest::kSucceeded), 2) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(Count(log, "<TS>All execution completed SUCCESSFULLY!\n"), 2);
    EXPECT_FALSE(Has(log, "Execution FAILED."));
    // Each script wrote its own log; A.ini ran first (the list's order), so b.ini's log is the
    // one the harness opened last.
    const std::string a = readLog("a.log"), b = readLog("b.log");
    EXPECT_NE(a.find("TEST SUMMARY\r\n"), std::string::npos);
    EXPECT_NE(b.find("TEST SUMMARY\r\n"), std::string::npos);
    const size_t first = log.find("c:\\KXLogs\\a.log"), second = log.find("c:\\KXLogs\\b.log");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

TEST_F(ZedazScripts, AFailingScriptEndsTheRun) {
    startOn("HVRK600", 0x40000);
    script("A.ini", "a.log");
    script("b.ini", "b.log");
    // The drive refuses every INQUIRY: the harness cannot identify it.
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x12) return false;
        runnerstest::CheckCondition(res, 0x04, 0x44);
        return true;
    });
    const int from = g_pLogBuffer->GetLineCount();
    drv().onDialog(IDD_HVRK_ZEDAZ_SUITE).selectMany(IDC_ZEDAZ_SCRIPTS, {0, 1}).click(IDC_ZEDAZ_EXECUTE);
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_REGRESSION));
    awaitWorkers();
    const std::string log = devicetest::stamps(logText(from));
    EXPECT_EQ(Count(log, runners::kFailedLine), 1) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(Count(log, "<TS>Execution FAILED.\n"), 1);
    EXPECT_FALSE(Has(log, runnerstest::kSucceeded));
    // The state before the script and once more after its failure; b.ini never started.
    EXPECT_EQ(Count(log, "The present state of the simulated ZEDAZ card is as follows:"), 2);
    EXPECT_TRUE(readLog("b.log").empty());
}

// Verbose ticked: the commands the harness sends are logged with their blocks; unticked: quietly.
TEST_F(ZedazScripts, VerboseLogsTheHarnessCommandsInFull) {
    startOn("HVRK600", 0x100000);
    script("A.ini", "a.log");
    int cdbs[2] = {0, 0};
    for (int verbose : {0, 1}) {
        const int from = g_pLogBuffer->GetLineCount();
        auto& d = drv().onDialog(IDD_HVRK_ZEDAZ_SUITE).select(IDC_ZEDAZ_SCRIPTS, 0);
        if (verbose) d.check(IDC_ZEDAZ_VERBOSE);
        d.click(IDC_ZEDAZ_EXECUTE);
        ASSERT_TRUE(drv().command(ID_TESTING_HVRK_REGRESSION));
        awaitWorkers();
        const std::string log = devicetest::stamps(logText(from));
        EXPECT_TRUE(Has(log, "<TS>All execution completed SUCCESSFULLY!\n")) << verbose;
        cdbs[verbose] = Count(log, "CDB: ");
    }
    EXPECT_GT(cdbs[1], 100);
    EXPECT_LT(cdbs[0], cdbs[1] / 10);
}

// Retrieve copies the source folder's plain "*.ini" files; a local script that differs is
// replaced only after the user says yes, once, to a question naming it.
TEST_F(ZedazScripts, RetrieveAsksBeforeItReplacesALocalScriptThatDiffers) {
    startOn("HVRK600", 0x40000);
    const std::string source = tmp().file("share");
    std::filesystem::create_directories(source + "/sub.ini");
    std::ofstream(source + "/A.ini") << "; the share's A\n";
    std::ofstream(source + "/C.ini") << "; the share's C\n";
    std::filesystem::create_directories("HVRK");
    std::ofstream("HVRK/A.ini") << "; my A\n";
    pf::settings().set(runners::kScriptSourceSetting, source);
    for (int answer : {IDNO, IDYES}) {
        drv().clearRecords();
        drv().answerMessageBox(answer, "will be replaced");
        drv().onDialog(IDD_HVRK_ZEDAZ_SUITE).click(IDC_ZEDAZ_RETRIEVE).cancel();
        ASSERT_TRUE(drv().command(ID_TESTING_HVRK_REGRESSION));
        const auto boxes = drv().messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(std::string((LPCTSTR)boxes[0].text).find("\n  A.ini\n"), std::string::npos) << (LPCTSTR)boxes[0].text;
        EXPECT_EQ(std::string((LPCTSTR)boxes[0].text).find("C.ini"), std::string::npos);
        EXPECT_EQ(read("HVRK/A.ini"), answer == IDYES ? "; the share's A\n" : "; my A\n");
        EXPECT_EQ(std::filesystem::exists("HVRK/C.ini"), answer == IDYES);
        EXPECT_FALSE(std::filesystem::exists("HVRK/sub.ini"));
    }
    const std::vector<CString> rows = listed();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "A.ini");
    EXPECT_EQ(rows[1], "C.ini");
    // The same files again: nothing differs, nothing is asked.
    drv().clearRecords();
    drv().onDialog(IDD_HVRK_ZEDAZ_SUITE).click(IDC_ZEDAZ_RETRIEVE).cancel();
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_REGRESSION));
    EXPECT_TRUE(drv().messageBoxes().empty());
}

// A script whose copy does not fit on the local disk leaves the local one as it was, and says so;
// the others are copied.
TEST_F(ZedazScripts, RetrieveLeavesALocalScriptWholeWhenItsCopyDoesNotFit) {
    startOn("HVRK600", 0x40000);
    std::filesystem::create_directories(tmp().file("disk"));
    vrktest::SmallFileSystem disk(tmp().file("disk"), 64 * 1024);
    if (disk.root().empty()) GTEST_SKIP() << "no file system of its own can be made here";
    std::filesystem::create_directory_symlink(disk.root(), "HVRK");
    const std::string source = tmp().file("share");
    std::filesystem::create_directories(source);
    std::ofstream(source + "/A.ini") << "; the share's A\n" << std::string(100 * 1024, ';') << "\n";
    std::ofstream(source + "/C.ini") << "; the share's C\n";
    std::ofstream("HVRK/A.ini") << "; my A\n";
    pf::settings().set(runners::kScriptSourceSetting, source);
    const int from = g_pLogBuffer->GetLineCount();
    drv().answerMessageBox(IDYES, "will be replaced");
    drv().onDialog(IDD_HVRK_ZEDAZ_SUITE).click(IDC_ZEDAZ_RETRIEVE).cancel();
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_REGRESSION));
    EXPECT_EQ(read("HVRK/A.ini"), "; my A\n");
    EXPECT_EQ(read("HVRK/C.ini"), "; the share's C\n");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("HVRK")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.ini", "C.ini"}));
    const std::string log = logText(from);
    EXPECT_TRUE(Has(
        log, "Retrieve INI Files: A.ini could not be copied into " + tmp().path() + "\\HVRK\\ (error 112)\n"))
        << log;
    EXPECT_EQ(Count(log, "could not be copied"), 1) << log;
}

}  // namespace
