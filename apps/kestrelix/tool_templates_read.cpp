// Templates of the read tools. Radio groups are contiguous with WS_GROUP on their first button and
// on the control after their last.
#include "apps/kestrelix/tool_templates_read.h"

#include "tools/resource_read.h"

using namespace afx::ui::rc;

namespace {

constexpr DWORD kNumberEdit = ES_AUTOHSCROLL;
constexpr DWORD kPathEdit = ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kFirstRadio = WS_GROUP | WS_TABSTOP;

void addReadTape(afx::ui::ResourceSet& r) {
    r.dialog(IDD_READ_TAPE, "Read Tape", 0, 0, 276, 110)
        .add(DEFPUSHBUTTON("Execute", IDC_RT_EXECUTE, 219, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 219, 26, 50, 14))
        .add(LTEXT("The tape is rewound; read all previously written data, utilizing a block size of 64Kb; read "
                   "statistics dumped via serial port. No data validation is performed.",
                   IDC_RT_DESCRIPTION, 7, 7, 205, 34))
        .add(GROUPBOX("Specify Tape Format", IDC_RT_FORMAT_GROUP, 7, 46, 100, 42))
        .add(AUTORADIOBUTTON("TQ-80/TQ80+", IDC_RT_TQ80, 14, 58, 86, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("TQ-160", IDC_RT_TQ160, 14, 72, 86, 10))
        .add(GROUPBOX("Test Iterations", IDC_RT_ITERATIONS_GROUP, 115, 46, 100, 42, WS_GROUP))
        .add(EDITTEXT(IDC_RT_ITERATIONS, 122, 62, 60, 14, kNumberEdit));
}

void addReadAFile(afx::ui::ResourceSet& r) {
    r.dialog(IDD_READ_A_FILE, "Read A File", 0, 0, 292, 71)
        .add(DEFPUSHBUTTON("Execute", IDC_RAF_EXECUTE, 235, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 235, 26, 50, 14))
        .add(EDITTEXT(IDC_RAF_FILE, 7, 10, 170, 14, kPathEdit))
        .add(PUSHBUTTON("Browse...", IDC_RAF_BROWSE, 181, 10, 48, 14));
}

void addLoadUnloadTest(afx::ui::ResourceSet& r) {
    r.dialog(IDD_LOAD_UNLOAD_TEST, "L/UL Test", 0, 0, 306, 138)
        .add(DEFPUSHBUTTON("Execute", IDC_LUL_EXECUTE, 249, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 249, 26, 50, 14))
        .add(LTEXT("Load/Unload (L/UL) test will issue TUR's until GOOD status is returned, upon which an unload "
                   "command is issued. If GOOD status is not received within a timeout period the test halts with "
                   "failure.",
                   IDC_LUL_DESCRIPTION, 7, 7, 234, 34))
        .add(EDITTEXT(IDC_LUL_ITERATIONS, 7, 46, 50, 14, kNumberEdit))
        .add(LTEXT("Number of L/UL Iterations", IDC_LUL_ITERATIONS_LABEL, 62, 49, 100, 8))
        .add(GROUPBOX("Test Options", IDC_LUL_OPTIONS_GROUP, 7, 66, 180, 64))
        .add(AUTORADIOBUTTON("Without tape calibrations && no writing", IDC_LUL_NO_CALIBRATIONS, 14, 78, 168, 10,
                             kFirstRadio))
        .add(AUTORADIOBUTTON("With tape calibrations && write 1 full track", IDC_LUL_WRITE_TRACK, 14, 94, 168, 10))
        .add(AUTORADIOBUTTON("With tape calibrations && no writing", IDC_LUL_CALIBRATIONS, 14, 110, 168, 10))
        .add(GROUPBOX("Specify Tape Format", IDC_STATIC, 195, 66, 104, 64, WS_GROUP))
        .add(AUTORADIOBUTTON("TQ-80/TQ-80+", IDC_LUL_TQ80, 202, 82, 90, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("TQ-160", IDC_LUL_TQ160, 202, 100, 90, 10));
}

}  // namespace

void AddReadToolTemplates(afx::ui::ResourceSet& r) {
    addReadTape(r);
    addReadAFile(r);
    addLoadUnloadTest(r);
}
