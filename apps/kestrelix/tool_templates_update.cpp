// Templates of the code-update tools. Radio groups are contiguous with WS_GROUP on their first
// button and on the control after their last.
#include "apps/kestrelix/tool_templates_update.h"

#include "tools/resource_update.h"

using namespace afx::ui::rc;

namespace {

constexpr DWORD kPathEdit = ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kFirstRadio = WS_GROUP | WS_TABSTOP;

void addFirmwareUpdate(afx::ui::ResourceSet& r) {
    r.dialog(IDD_FIRMWARE_UPDATE, "Firmware", 0, 0, 303, 142)
        .add(DEFPUSHBUTTON("Execute", IDC_FW_EXECUTE, 246, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 246, 26, 50, 14))
        .add(LTEXT("Load from file...", IDC_FW_LABEL, 7, 7, 120, 8))
        .add(EDITTEXT(IDC_FW_PATH, 7, 18, 180, 14, kPathEdit))
        .add(PUSHBUTTON("Browse...", IDC_FW_BROWSE, 192, 18, 48, 14))
        .add(GROUPBOX("TQ Upgrade Options", IDC_FW_TQ_OPTIONS, 7, 40, 140, 42))
        .add(AUTORADIOBUTTON("Control", IDC_FW_CONTROL, 14, 52, 110, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("Control && Boot Monitor", IDC_FW_CONTROL_AND_BOOT, 14, 66, 110, 10))
        .add(GROUPBOX("TQ Personality Options", IDC_FW_PERSONALITY_OPTIONS, 155, 40, 141, 42, WS_GROUP))
        .add(AUTOCHECKBOX("Personality Override", IDC_FW_OVERRIDE, 162, 56, 110, 10, WS_GROUP | WS_TABSTOP))
        .add(GROUPBOX("Product Class", IDC_FW_CLASS_GROUP, 7, 90, 140, 44, WS_GROUP))
        .add(AUTORADIOBUTTON("TQ", IDC_FW_CLASS_TQ, 14, 102, 60, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("HVRK", IDC_FW_CLASS_HVRK, 14, 116, 60, 10));
}

void addCreateCupTape(afx::ui::ResourceSet& r) {
    r.dialog(IDD_CREATE_CUP_TAPE, "Create CUP Tape", 0, 0, 303, 89)
        .add(DEFPUSHBUTTON("Execute", IDC_CUP_EXECUTE, 246, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 246, 26, 50, 14))
        .add(EDITTEXT(IDC_CUP_PATH, 7, 18, 180, 14, kPathEdit))
        .add(LTEXT("Load from file...", IDC_CUP_LABEL, 7, 7, 120, 8))
        .add(PUSHBUTTON("Browse...", IDC_CUP_BROWSE, 192, 18, 48, 14))
        .add(GROUPBOX("CUP Tape Options", IDC_STATIC, 7, 40, 180, 42))
        .add(AUTORADIOBUTTON("Auto CUP tape [TQ160]", IDC_CUP_AUTO, 14, 52, 120, 10, kFirstRadio))
        .add(AUTORADIOBUTTON("CUP tape [TQ80]", IDC_CUP_TQ80, 14, 66, 120, 10));
}

}  // namespace

void AddUpdateToolTemplates(afx::ui::ResourceSet& r) {
    addFirmwareUpdate(r);
    addCreateCupTape(r);
}
