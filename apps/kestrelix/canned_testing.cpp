#include "apps/kestrelix/canned_testing.h"

#include "shell/command_registry.h"
#include "shell/resource.h"
#include "tools/canned_testing.h"

using namespace afx::ui::rc;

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
}

void RegisterCannedTesting() { RegisterCommandDialog<CCannedTesting>(ID_TESTING_CANNED); }
