// The two regression suite dialogs on the scripted driver: what a new settings file shows, the
// choices of a started run shown again, Browse and its Cancel, the Documentation button with a good
// and a bad server setting, Cancel in the summary box, and the summary of a run as the user reads it.
#include <sys/stat.h>

#include <filesystem>

#include "compliance/runners/execution_info.h"
#include "compliance/runners/regression_dialogs.h"
#include "platform/base/context.h"
#include "shell/SettingsStore.h"
#include "shell/settings/suites.h"
#include "tests/compliance/runners/runners_fixture.h"

namespace {

using namespace runnerstest;
using runners::kHvrkControls;
using runners::kTqControls;

class Dialogs : public RunnersFixture {
protected:
    // A control of the last dialog of the template, as it was when the dialog closed.
    const afx::ui::ControlState* control(UINT templateId, int id) {
        dialogs_ = drv().dialogs();
        for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it)
            if (it->templateId == templateId) return it->control(id);
        return nullptr;
    }
    std::vector<afx::ui::ScriptedDriver::DialogRecord> dialogs_;
    // The desktop opener: a script that records its arguments.
    void useOpener(const std::string& server) {
        tmp().write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + tmp().file("opened.log") +
                                     "'; done\n");
        ::chmod(tmp().file("opener.sh").c_str(), 0755);
        pf::settings().set("desktop.opener", tmp().file("opener.sh"));
        pf::settings().set(runners::kDocServerSetting, server);
    }
    std::string opened() { return std::filesystem::exists(tmp().file("opened.log")) ? tmp().read("opened.log") : ""; }
};

TEST_F(Dialogs, ANewSettingsFileShowsTheFirstRowsAndTheDefaultFolder) {
    start("VRK-M2", k16MiB, 0);
    drv().onDialog(IDD_TQ_REGRESSION).cancel();
    drv().onDialog(IDD_HVRK_REGRESSION).cancel();
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_COMPLIANCE));
    struct Case {
        UINT id;
        const runners::SuiteControls& c;
        size_t rows;
        std::vector<CString> persons;
        const char* folder;
    } cases[] = {
        {IDD_TQ_REGRESSION, kTqControls, 42, {"Morvale", "Brix", "VQ", "KRT (Emblona)", "KRT (Corvane)"},
         CTqRegressionSettings::kDefaultValidationFolder},
        {IDD_HVRK_REGRESSION, kHvrkControls, 40, {"Morvale", "VQ"}, CHvrkRegressionSettings::kDefaultValidationFolder},
    };
    for (const Case& k : cases) {
        const auto* tests = control(k.id, k.c.testList);
        ASSERT_NE(tests, nullptr);
        ASSERT_EQ(tests->items.size(), k.rows);
        EXPECT_EQ(tests->items[0], "all tests (intervention)");
        EXPECT_EQ(tests->items[k.rows - 1], "write filemark CDB");
        EXPECT_EQ(tests->items[36], k.rows == 42 ? "Vendor Specific 0xCC CDB" : "write CDB");
        EXPECT_EQ(tests->curSel, 0);
        const auto* persons = control(k.id, k.c.personList);
        EXPECT_EQ(persons->items, k.persons);
        EXPECT_EQ(persons->curSel, 0);
        EXPECT_EQ(control(k.id, k.c.indexBox)->text, "0");
        EXPECT_EQ(control(k.id, k.c.loopBox)->check, 0);
        EXPECT_EQ(control(k.id, k.c.verboseBox)->check, 0);
        EXPECT_EQ(control(k.id, k.c.folderBox)->text, k.folder);
    }
}

// A started run stores its choices; a refused one and a cancelled summary store nothing.
TEST_F(Dialogs, TheChoicesOfTheLastStartedRunComeBack) {
    start("VRK-M2", k16MiB);
    drv().answerFileDialog(validationFile("systemVrk3Morvale.val").c_str());
    drv().onDialog(IDD_TQ_REGRESSION)
        .select(kTqControls.testList, 34)
        .type(kTqControls.indexBox, "17")
        .select(kTqControls.personList, 0)
        .check(kTqControls.loopBox, BST_UNCHECKED)
        .check(kTqControls.verboseBox)
        .click(kTqControls.browse)
        .click(kTqControls.execute);
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    // The log of this verbose run is not looked at: it is left in the program's buffer, not
    // collected (mark() below starts the collection after it).
    EXPECT_TRUE(drv().runUntil([] { return afx::context().runningThreads() == 0; }, 48 * 3600 * 1000));
    drv().pump();
    EXPECT_EQ(g_Settings.m_pTqRegressionSettings->m_nSelection, 34);
    EXPECT_EQ(g_Settings.m_pTqRegressionSettings->m_nSubTestIndex, 17);
    EXPECT_EQ(g_Settings.m_pTqRegressionSettings->m_nVerbose, 1);

    // Cancel in the summary box: the summary is logged, then the abort line; nothing stored.
    mark();
    drive_->clear();
    drv().clearRecords();
    drv().onDialog(IDD_TQ_REGRESSION).select(kTqControls.testList, 5).type(kTqControls.indexBox, "3").click(kTqControls.execute);
    operator_.reset();  // the summary box answered by the script
    drv().answerMessageBox(IDCANCEL, "Execution Info");
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    awaitWorkers();
    const std::string log = this->log();
    const size_t summary = log.find("  Test : inquiry CDB\n  Index : 3\n");
    ASSERT_NE(summary, std::string::npos) << log;
    EXPECT_NE(log.find("<TS>User operation Aborted\n", summary), std::string::npos);
    EXPECT_FALSE(Has(log, "SCSI Testing"));
    EXPECT_EQ(afx::context().runningThreads(), 0);
    ASSERT_FALSE(drv().dialogs().empty());
    EXPECT_EQ(drv().dialogs().back().result, IDOK);  // the dialog closes

    // Reopened: the started run's choices.
    drv().clearRecords();
    drv().onDialog(IDD_TQ_REGRESSION).cancel();
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    EXPECT_EQ(control(IDD_TQ_REGRESSION, kTqControls.testList)->curSel, 34);
    EXPECT_EQ(control(IDD_TQ_REGRESSION, kTqControls.indexBox)->text, "17");
    EXPECT_EQ(control(IDD_TQ_REGRESSION, kTqControls.verboseBox)->check, 1);
    EXPECT_EQ(control(IDD_TQ_REGRESSION, kTqControls.loopBox)->check, 0);
    EXPECT_EQ(std::string((LPCTSTR)control(IDD_TQ_REGRESSION, kTqControls.folderBox)->text), validationFolder());
}

// The VRK-P3 suite on a VRK-M2: refused by the family its page 0xC1 gives, before MODE SENSE is
// sent; the dialog closes and nothing is stored.
TEST_F(Dialogs, TheHvrkSuiteRefusesAValueLineDrive) {
    start("VRK-M2", k16MiB, 0);
    operator_.reset();
    drv().answerMessageBox(IDOK);
    mark();
    drive_->clear();
    drv().onDialog(IDD_HVRK_REGRESSION).select(kHvrkControls.testList, 36).click(kHvrkControls.execute);
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_COMPLIANCE));
    awaitWorkers();
    const auto boxes = drv().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::string((LPCTSTR)boxes[0].text),
              "Unable to determine the product\nfamily from inquiry VPD 0xC1.\n\nThis operation cannot be executed");
    EXPECT_EQ(log(), "<TS>User operation Aborted\n");
    for (const auto& r : drive_->received()) EXPECT_NE(r.cdb[0], 0x1A);
    EXPECT_EQ(g_Settings.m_pHvrkRegressionSettings->m_nSelection, 0);
    EXPECT_EQ(afx::context().runningThreads(), 0);
}

TEST_F(Dialogs, BrowseTakesTheFolderOfTheChosenFileAndCancelKeepsIt) {
    start("VRK-M2", k16MiB, 0);
    drv().answerFileDialog(validationFile("inquiryVrk3Morvale.val").c_str());
    drv().cancelFileDialog();
    drv().onDialog(IDD_HVRK_REGRESSION).click(kHvrkControls.browse).click(kHvrkControls.browse).cancel();
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_COMPLIANCE));
    EXPECT_EQ(std::string((LPCTSTR)control(IDD_HVRK_REGRESSION, kHvrkControls.folderBox)->text), validationFolder());
    const auto files = drv().fileDialogs();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1].request.fileName, CString(validationFolder().c_str()));
    // Cancel: nothing stored.
    EXPECT_EQ(std::string((LPCTSTR)g_Settings.m_pHvrkRegressionSettings->GetValidationFolder()),
              CHvrkRegressionSettings::kDefaultValidationFolder);
}

TEST_F(Dialogs, DocumentationOpensTheServersPageAsOneArgument) {
    useOpener("https://docs.example:8443/");
    start("VRK-M2", k16MiB, 0);
    drv().onDialog(IDD_TQ_REGRESSION).click(kTqControls.documentation).cancel();
    drv().onDialog(IDD_HVRK_REGRESSION).click(kHvrkControls.documentation).cancel();
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_COMPLIANCE));
    EXPECT_EQ(opened(), "https://docs.example:8443/Zentoro/Documentation.aspx\n"
                        "https://docs.example:8443/Zentoro/Documentation.aspx\n");
}

TEST_F(Dialogs, DocumentationRefusesAServerThatIsNotAWebAddress) {
    useOpener("file:///etc/passwd;");
    start("VRK-M2", k16MiB, 0);
    operator_.reset();
    drv().answerMessageBox(IDOK);
    drv().onDialog(IDD_TQ_REGRESSION).click(kTqControls.documentation).cancel();
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    EXPECT_EQ(opened(), "");
    const auto boxes = drv().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(std::string((LPCTSTR)boxes[0].text).find("is not a web address"), std::string::npos);
}

// The summary of a run on the VRK-M2 over SATA, written out from the program's caption, the
// drive's profile (INQUIRY "MORVALE " / "VRK-M2" / "V420", serial U000000401) and the shipped
// exclusion file.
TEST_F(Dialogs, TheSummaryReadsAsWrittenHere) {
    start(kMorvaleSata, k16MiB, 0);
    auto* r = new CTqRunRecord;
    r->nSelection = 12;  // misc. tests
    r->nSubTestIndex = 0;
    r->nPersonality = 0;
    r->bLoop = 2;
    r->bVerbose = 1;
    r->nFamily = 0;
    r->nInterface = 1;
    r->strValidationFolder = validationFolder().c_str();
    std::unique_ptr<CTqRunRecord> owned(r);
    const std::string text = (LPCTSTR)BuildTqExecutionInfo("misc. tests", "SATA", "Morvale", r);
    const std::string expected = std::string((LPCTSTR)GetVersionCaption()) + "\n" +
                                 "Microsoft Windows XP\n"
                                 "\nTest Exclusion : Misc(183), \n"
                                 "\nExecution Info\n"
                                 "  Test : misc. tests\n"
                                 "  Index : 0\n"
                                 "  Interface : SATA\n"
                                 "  Verbosity : True\n"
                                 "  Looping : False\n"
                                 "  Directory : " + validationFolder() + "\n"
                                 "\nDevice Info\n"
                                 "  Product ID : VRK-M2\n"
                                 "  Vendor ID : MORVALE\n"
                                 "  Serial # : U000000401\n"
                                 "  Personality : Morvale\n"
                                 "  Firmware ver : V4.20\n"
                                 "\nWarnings\n"
                                 "  Morvale's class level driver, MrvlX32.sys (v/3.5.0.0 or later)\n"
                                 "  must be installed and enabled. Additionally within the \"iVRK Tab\"\n"
                                 "  of the properties page you must check the box to enable\n"
                                 "  \"Increase performance by disabling support for Microsoft Backup Utility\"\n";
    EXPECT_EQ(text, expected);

    // A failed INQUIRY: the identity lines say so and the revision shows no control characters.
    drive_->setAnswer([](const sim::ScsiRequest& q, sim::ScsiResult& res) {
        if (q.cdb[0] != 0x12 || (q.cdb[1] & 1)) return false;
        CheckCondition(res, 0x04, 0x44);
        return true;
    });
    g_nOsVersion = 9;
    const std::string failed = (LPCTSTR)BuildTqExecutionInfo("misc. tests", "SATA", "Morvale", r);
    EXPECT_TRUE(Has(failed, "  Product ID : Corrupt Inquiry Data\n  Vendor ID : Corrupt Inquiry Data\n"));
    EXPECT_TRUE(Has(failed, "  Firmware ver : ??.??\n"));
    EXPECT_TRUE(Has(failed, std::string((LPCTSTR)GetVersionCaption()) + "\n\nTest Exclusion : "));
}

}  // namespace
