#include "apps/kestrelix/suites.h"

#include "compliance/runners/regression_dialogs.h"
#include "compliance/runners/regression_worker.h"
#include "compliance/runners/zedaz_suite.h"
#include "shell/command_registry.h"
#include "shell/resource.h"

using namespace afx::ui::rc;

namespace {

// Dialogs 220 and 221 are one design; the VRK-P3 one is a unit shorter with its boxes a little
// higher and a shorter personality list.
void AddRegressionTemplate(afx::ui::ResourceSet& r, UINT id, const char* caption, const runners::SuiteControls& c,
                           bool p3) {
    const short dy = p3 ? 8 : 0;
    r.dialog(id, caption, 0, 0, 314, p3 ? 233 : 234, "MS Shell Dlg", 8)
        .add(DEFPUSHBUTTON("Execute", c.execute, 257, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 257, 24, 50, 14))
        .add(LISTBOX(c.testList, 7, 17, 123, 163, LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP))
        .add(LTEXT("Test Selection", c.testLabel, 46, 7, 50, 8))
        .add(EDITTEXT(c.indexBox, 141, 17, 27, 14, ES_NUMBER | ES_AUTOHSCROLL))
        .add(LTEXT("Index", c.indexLabel, 145, 7, 20, 8))
        .add(LISTBOX(c.personList, 180, 17, 67, p3 ? 40 : 49, LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP))
        .add(LTEXT("Personality", c.personLabel, 193, 7, 40, 8))
        .add(GROUPBOX("Testing Options", c.optionsGroup, 180, short(75 - dy), 127, 47))
        .add(AUTOCHECKBOX("Loop forever", c.loopBox, 192, short(89 - dy), 57, 10))
        .add(AUTOCHECKBOX("Verbose", c.verboseBox, 192, short(104 - dy), 42, 10))
        .add(PUSHBUTTON("Documentation", c.documentation, 190, 143, 59, 14))
        .add(GROUPBOX("Information Center", c.infoGroup, 180, p3 ? 128 : 129, 127, 52))
        .add(LTEXT("NOTE: Index=0 runs all sub-tests", c.note, 191, 164, 108, 8))
        .add(GROUPBOX("Location of the validation files", c.folderGroup, 7, 188, 300, 38))
        .add(EDITTEXT(c.folderBox, 17, 203, 230, 14, ES_AUTOHSCROLL))
        .add(PUSHBUTTON("Browse...", c.browse, 257, 203, 40, 14));
}

}  // namespace

void AddSuiteTemplates(afx::ui::ResourceSet& r) {
    AddRegressionTemplate(r, IDD_TQ_REGRESSION, "TQ Regression Suite", runners::kTqControls, false);
    AddRegressionTemplate(r, IDD_HVRK_REGRESSION, "HVRK Regression Suite", runners::kHvrkControls, true);
    r.dialog(IDD_HVRK_ZEDAZ_SUITE, "HVRK ZEDAZ Test Suite", 0, 0, 213, 121, "MS Shell Dlg", 8)
        .add(DEFPUSHBUTTON("Execute", IDC_ZEDAZ_EXECUTE, 156, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 156, 24, 50, 14))
        .add(LTEXT("Choose a configuration", IDC_ZEDAZ_LABEL, 7, 8, 82, 8))
        .add(LISTBOX(IDC_ZEDAZ_SCRIPTS, 7, 17, 92, 97,
                     LBS_SORT | LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP))
        .add(GROUPBOX("Options", IDC_ZEDAZ_OPTIONS, 108, 51, 98, 63))
        .add(AUTOCHECKBOX("Verbose", IDC_ZEDAZ_VERBOSE, 118, 71, 42, 10))
        .add(PUSHBUTTON("Retrieve INI Files", IDC_ZEDAZ_RETRIEVE, 117, 91, 78, 14));
}

void RegisterSuites() {
    RegisterCommandDialog<CTqRegression>(ID_TESTING_TQ_COMPLIANCE);
    RegisterCommandDialog<CHvrkRegression>(ID_TESTING_HVRK_COMPLIANCE);
    RegisterCommandDialog<CHvrkZedazTestSuite>(ID_TESTING_HVRK_REGRESSION);
    // The drive test: the value-line worker on a fixed record, with no check and no summary.
    RegisterCommandHandler(ID_TESTING_DRIVE_TEST, [](CMainFrame&) {
        auto* record = new CTqRunRecord;
        record->nSelection = 34;
        record->nSubTestIndex = 17;
        record->nPersonality = 0;
        record->bLoop = 0;
        record->bVerbose = 0;
        record->nFamily = 0;
        record->nInterface = 1;
        runners::StartRegressionWorker(TqRegressionThread, record);
    });
}
