/*
 * Puts two dialog templates into the resource set and ties a menu command to the test picker; the
 * seek parameters dialog gets no command of its own here. The two functions share no state, but
 * the command opens CCannedTesting, so its template has to be in the resources by the time a user
 * picks the menu item.
 */
#include "apps/kestrelix/canned_testing.h"

#include "canned/seek_time.h"
#include "shell/command_registry.h"
#include "shell/resource.h"
#include "tools/canned_testing.h"

using namespace afx::ui::rc;

// The picker has three columns: available tests from x 7 to 164, buttons from 174 to 224, chosen
// tests from 234 to 391, which leaves a margin of 7 in the width of 398. Tab order follows the
// order of the add calls, so the chosen list comes before the available one. Only the available
// list has LBS_EXTENDEDSEL, so several tests can be marked there at once. The seek methods and
// start points are check boxes, not radios, so the template lets several be ticked together.
void AddCannedTestingTemplate(afx::ui::ResourceSet& r) {
    r.dialog(IDD_CANNED_TESTING, "Canned Testing", 0, 0, 398, 188)
        .add(DEFPUSHBUTTON("Execute", IDC_CANNED_EXECUTE, 174, 136, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 174, 156, 50, 14))
        .add(LISTBOX(IDC_CANNED_CHOSEN, 234, 7, 157, 164, WS_VSCROLL | WS_TABSTOP))
        .add(LISTBOX(IDC_CANNED_AVAILABLE, 7, 7, 157, 164, LBS_EXTENDEDSEL | WS_VSCROLL | WS_TABSTOP))
        .add(PUSHBUTTON("Add >>", IDC_CANNED_ADD, 174, 7, 50, 14))
        .add(PUSHBUTTON("<< Remove", IDC_CANNED_REMOVE, 174, 28, 50, 14))
        .add(LTEXT("List of possible tests for execution", IDC_CANNED_AVAILABLE_LABEL, 29, 173, 113, 8))
        .add(LTEXT("List of tests that will execute", IDC_CANNED_CHOSEN_LABEL, 266, 173, 94, 8));

    // The seek time test asks for its parameters in this one when it starts. The labels stand
    // left of their edits.
    r.dialog(IDD_SEEK_TEST_PARAMETERS, "Seek Test Parameters", 0, 0, 266, 130, "MS Sans Serif", 8)
        .add(DEFPUSHBUTTON("OK", IDOK, 193, 7, 66, 12))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 193, 23, 66, 12))
        .add(LTEXT("Block Size", IDC_STATIC, 7, 9, 85, 8))
        .add(EDITTEXT(IDC_SEEK_BLOCK_SIZE, 96, 7, 66, 12, ES_AUTOHSCROLL))
        .add(LTEXT("Data Amount (KB)", IDC_STATIC, 7, 25, 85, 8))
        .add(EDITTEXT(IDC_SEEK_DATA_AMOUNT, 96, 23, 66, 12, ES_AUTOHSCROLL))
        .add(LTEXT("Number of seek locations", IDC_STATIC, 7, 43, 85, 8))
        .add(EDITTEXT(IDC_SEEK_LOCATIONS, 96, 41, 66, 12, ES_AUTOHSCROLL))
        .add(LTEXT("Number of passes", IDC_STATIC, 7, 60, 85, 8))
        .add(EDITTEXT(IDC_SEEK_PASSES, 96, 58, 66, 12, ES_AUTOHSCROLL))
        .add(GROUPBOX("Seek Method", IDC_STATIC, 7, 78, 155, 46))
        .add(AUTOCHECKBOX("Use Locate Command", IDC_SEEK_USE_LOCATE, 16, 90, 87, 10, WS_TABSTOP))
        .add(AUTOCHECKBOX("Use Space Command", IDC_SEEK_USE_SPACE, 16, 106, 87, 10, WS_TABSTOP))
        .add(GROUPBOX("Seek Start Point", IDC_STATIC, 193, 65, 66, 59))
        .add(AUTOCHECKBOX("BOT", IDC_SEEK_FROM_BOT, 198, 76, 56, 8, WS_TABSTOP))
        .add(AUTOCHECKBOX("End of data", IDC_SEEK_FROM_EOD, 198, 92, 56, 8, WS_TABSTOP))
        .add(AUTOCHECKBOX("Midpoint", IDC_SEEK_FROM_MIDPOINT, 198, 108, 56, 8, WS_TABSTOP));
}

void RegisterCannedTesting() { RegisterCommandDialog<CCannedTesting>(ID_TESTING_CANNED); }
