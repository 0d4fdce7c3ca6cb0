// Templates of the tape-motion dialogs (Erase, Locate, Rewind), the report dialogs (Inquiry, Read
// Buffer, Read Position, Report Density Support, Report Device Identifier, Report LUNS), Log Sense,
// Mode Sense and Read. Radio groups are contiguous with WS_GROUP on their first button; the
// controls that start disabled carry WS_DISABLED.
#include "apps/kestrelix/command_dialog_templates_b.h"

#include "shell/dialogs_b/resource_b.h"

using namespace afx::ui::rc;

namespace {

// Without ES_NUMBER the edit also takes letters, which the fields behind a 0x label need. Checking
// that the text is a number is left to the code that reads it.
constexpr DWORD kNumberEdit = ES_AUTOHSCROLL;
// ES_READONLY keeps the user from typing a path, so the text can only be set by code; the Read
// dialog puts a Browse button beside each such field. Unlike a disabled edit, a read-only one
// still lets its text be selected and copied.
constexpr DWORD kPathEdit = ES_AUTOHSCROLL | ES_READONLY;

// The three dialogs share one frame: a width of 186 with Execute and Cancel at x 129, which leaves
// a margin of 7 to their right. Execute is the default button, so Enter triggers it.
void addTapeMotionDialogs(afx::ui::ResourceSet& r) {
    // The height comes from the button column: Cancel ends at 26 + 14 = 40, and a margin of 7
    // makes 47.
    r.dialog(IDD_ERASE, "Erase", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_ERASE_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Immediate", IDC_ERASE_IMMEDIATE, 14, 18, 60, 10));

    // Each label sits 3 units below the top of its edit, which centres 8 units of text on a
    // 14-unit field: 31 against 28, and 51 against 48. The second row ends at 62, hence the
    // greater height.
    r.dialog(IDD_LOCATE, "Locate", 0, 0, 186, 74)
        .add(DEFPUSHBUTTON("Execute", IDC_LOCATE_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Immediate", IDC_LOCATE_IMMEDIATE, 14, 10, 60, 10))
        .add(LTEXT("Block Address", IDC_STATIC, 14, 31, 48, 8))
        .add(EDITTEXT(IDC_LOCATE_BLOCK_ADDRESS, 64, 28, 56, 14, kNumberEdit))
        .add(LTEXT("Parition", IDC_STATIC, 14, 51, 48, 8))
        .add(EDITTEXT(IDC_LOCATE_PARTITION, 64, 48, 56, 14, kNumberEdit));

    // The layout equals Erase's, but the check box and button have ids of their own.
    r.dialog(IDD_REWIND, "Rewind", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_REWIND_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Immediate", IDC_REWIND_IMMEDIATE, 14, 18, 60, 10));
}

// Read Buffer, Report Density Support, Report Device Identifier and Report LUNS ask for an
// allocation length; Inquiry and Read Position have no such field.
void addReportDialogs(afx::ui::ResourceSet& r) {
    // The three radios are added in a row, ahead of the 0x labels and edits, so that nothing
    // splits their group. Both code fields start disabled together with their labels, and each
    // shares a row with its radio. The template checks no radio, so the first selection has to be
    // made by code or by the user.
    r.dialog(IDD_INQUIRY, "Inquiry", 0, 0, 186, 66)
        .add(DEFPUSHBUTTON("Execute", IDC_INQUIRY_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTORADIOBUTTON("Default Data", IDC_INQUIRY_DEFAULT, 14, 10, 60, 10).with(WS_GROUP | WS_TABSTOP))
        .add(AUTORADIOBUTTON("CmdDt Bit", IDC_INQUIRY_CMDDT, 14, 28, 50, 10))
        .add(AUTORADIOBUTTON("EVPD Bit", IDC_INQUIRY_EVPD, 14, 46, 50, 10))
        .add(LTEXT("0x", IDC_INQUIRY_CMDDT_LABEL, 70, 29, 10, 8, WS_DISABLED))
        .add(EDITTEXT(IDC_INQUIRY_CMDDT_CODE, 82, 26, 30, 14, kNumberEdit | WS_DISABLED))
        .add(LTEXT("0x", IDC_INQUIRY_EVPD_LABEL, 70, 47, 10, 8, WS_DISABLED))
        .add(EDITTEXT(IDC_INQUIRY_EVPD_PAGE, 82, 44, 30, 14, kNumberEdit | WS_DISABLED));

    // The rows are 19 apart, with edits at 7, 26, 45 and 64 and each label 3 lower. A fifth row
    // would start at 83 and end at 97, so the height of 90 would have to grow with it.
    r.dialog(IDD_READ_BUFFER, "Read Buffer", 0, 0, 186, 90)
        .add(DEFPUSHBUTTON("Execute", IDC_READ_BUFFER_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(LTEXT("Mode", IDC_STATIC, 7, 10, 60, 8))
        .add(EDITTEXT(IDC_READ_BUFFER_MODE, 70, 7, 50, 14, kNumberEdit))
        .add(LTEXT("Buffer ID", IDC_STATIC, 7, 29, 60, 8))
        .add(EDITTEXT(IDC_READ_BUFFER_ID, 70, 26, 50, 14, kNumberEdit))
        .add(LTEXT("Buffer Offset", IDC_STATIC, 7, 48, 60, 8))
        .add(EDITTEXT(IDC_READ_BUFFER_OFFSET, 70, 45, 50, 14, kNumberEdit))
        .add(LTEXT("Allocation Length", IDC_STATIC, 7, 67, 60, 8))
        .add(EDITTEXT(IDC_READ_BUFFER_LENGTH, 70, 64, 50, 14, kNumberEdit));

    // The frame is the one Erase has. The single option is a check box, which starts clear unless
    // code ticks it.
    r.dialog(IDD_READ_POSITION, "Read Position", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_READ_POSITION_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Long Format", IDC_READ_POSITION_LONG, 14, 18, 60, 10));

    // The edit under the check box ends at 28 + 14 = 42, lower than Cancel at 40, so this dialog
    // is taller than the ones with a single row.
    r.dialog(IDD_REPORT_DENSITY_SUPPORT, "Report Density Support", 0, 0, 186, 52)
        .add(DEFPUSHBUTTON("Execute", IDC_DENSITY_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Media", IDC_DENSITY_MEDIA, 7, 10, 50, 10))
        .add(LTEXT("Allocation Length", IDC_STATIC, 7, 31, 58, 8))
        .add(EDITTEXT(IDC_DENSITY_LENGTH, 68, 28, 52, 14, kNumberEdit));

    // With one row only, the edit is centred on the height: it runs from 16 to 30 out of 47.
    r.dialog(IDD_REPORT_DEVICE_IDENTIFIER, "Report Device Identifier", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_DEVICE_ID_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(LTEXT("Allocation Length", IDC_STATIC, 7, 19, 58, 8))
        .add(EDITTEXT(IDC_DEVICE_ID_LENGTH, 68, 16, 52, 14, kNumberEdit));

    // Same layout as the device identifier dialog, but with separate ids, so a change to one does
    // not reach the other.
    r.dialog(IDD_REPORT_LUNS, "Report LUNS", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_LUNS_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(LTEXT("Allocation Length", IDC_STATIC, 7, 19, 58, 8))
        .add(EDITTEXT(IDC_LUNS_LENGTH, 68, 16, 52, 14, kNumberEdit));
}

void addLogSenseDialog(afx::ui::ResourceSet& r) {
    // WS_GROUP on the Page Code box ends the group of the four page control radios. All three
    // fields have a 0x label outside the edit, so the prefix is not part of the text that is read
    // back. The tab order is page code, allocation length, parameter pointer.
    r.dialog(IDD_LOG_SENSE, "Log Sense", 0, 0, 246, 124)
        .add(DEFPUSHBUTTON("Execute", IDC_LOG_EXECUTE, 189, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 189, 26, 50, 14))
        .add(GROUPBOX("Page Control", IDC_LOG_PAGE_CONTROL_GROUP, 7, 7, 172, 62))
        .add(AUTORADIOBUTTON("Threshold Values", IDC_LOG_THRESHOLD, 14, 19, 150, 10).with(WS_GROUP | WS_TABSTOP))
        .add(AUTORADIOBUTTON("Cumulative Values", IDC_LOG_CUMULATIVE, 14, 31, 150, 10))
        .add(AUTORADIOBUTTON("Default threshold values", IDC_LOG_DEFAULT_THRESHOLD, 14, 43, 150, 10))
        .add(AUTORADIOBUTTON("Default cummulative values", IDC_LOG_DEFAULT_CUMULATIVE, 14, 55, 150, 10))
        .add(GROUPBOX("Page Code", IDC_LOG_PAGE_CODE_GROUP, 7, 73, 232, 44).with(WS_GROUP))
        .add(LTEXT("0x", IDC_STATIC, 14, 88, 10, 8))
        .add(EDITTEXT(IDC_LOG_PAGE_CODE, 26, 85, 30, 14, kNumberEdit))
        .add(LTEXT("Allocation Length", IDC_STATIC, 64, 88, 68, 8))
        .add(LTEXT("0x", IDC_STATIC, 134, 88, 10, 8))
        .add(EDITTEXT(IDC_LOG_ALLOCATION_LENGTH, 146, 85, 40, 14, kNumberEdit))
        .add(LTEXT("Parameter Pointer", IDC_STATIC, 64, 103, 68, 8))
        .add(LTEXT("0x", IDC_STATIC, 134, 103, 10, 8))
        .add(EDITTEXT(IDC_LOG_PARAMETER_POINTER, 146, 100, 40, 14, kNumberEdit));
}

void addModeSenseDialog(afx::ui::ResourceSet& r) {
    // There are two independent radio groups, so a page control and a page code can be selected at
    // once. The ten page radios stand in two columns but form one group, since only "No Requested
    // Page" has WS_GROUP; the arrow keys go down the left column and then the right, following the
    // add order. No radio comes after "All Pages", so no further one can fall into the group by
    // accident.
    r.dialog(IDD_MODE_SENSE, "Mode Sense", 0, 0, 246, 196)
        .add(DEFPUSHBUTTON("Execute", IDC_MODE_EXECUTE, 189, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 189, 26, 50, 14))
        .add(GROUPBOX("Page Control", IDC_MODE_PAGE_CONTROL_GROUP, 7, 7, 172, 62))
        .add(AUTORADIOBUTTON("Report Current Values", IDC_MODE_CURRENT, 14, 19, 150, 10).with(WS_GROUP | WS_TABSTOP))
        .add(AUTORADIOBUTTON("Report Changeable Values", IDC_MODE_CHANGEABLE, 14, 31, 150, 10))
        .add(AUTORADIOBUTTON("Report Default Values", IDC_MODE_DEFAULT, 14, 43, 150, 10))
        .add(AUTORADIOBUTTON("Report Saved Values", IDC_MODE_SAVED, 14, 55, 150, 10))
        .add(GROUPBOX("Page Code", IDC_MODE_PAGE_CODE_GROUP, 7, 73, 232, 96).with(WS_GROUP))
        .add(AUTORADIOBUTTON("No Requested Page", IDC_MODE_NO_PAGE, 14, 85, 112, 10).with(WS_GROUP | WS_TABSTOP))
        .add(AUTORADIOBUTTON("Error Recovery Page", IDC_MODE_ERROR_RECOVERY, 14, 101, 112, 10))
        .add(AUTORADIOBUTTON("Disconnect / Reconnect Page", IDC_MODE_DISCONNECT, 14, 117, 112, 10))
        .add(AUTORADIOBUTTON("Control Mode Page", IDC_MODE_CONTROL, 14, 133, 112, 10))
        .add(AUTORADIOBUTTON("Data Compression Page", IDC_MODE_COMPRESSION, 14, 149, 112, 10))
        .add(AUTORADIOBUTTON("Device Configuration Page", IDC_MODE_CONFIGURATION, 130, 85, 104, 10))
        .add(AUTORADIOBUTTON("Medium Partition Page", IDC_MODE_PARTITION, 130, 101, 104, 10))
        .add(AUTORADIOBUTTON("Tape Alert Page", IDC_MODE_TAPE_ALERT, 130, 117, 104, 10))
        .add(AUTORADIOBUTTON("EEPROM Parameter Page", IDC_MODE_EEPROM, 130, 133, 104, 10))
        .add(AUTORADIOBUTTON("All Pages", IDC_MODE_ALL_PAGES, 130, 149, 104, 10))
        .add(LTEXT("Allocation Length", IDC_STATIC, 7, 178, 60, 8))
        .add(EDITTEXT(IDC_MODE_ALLOCATION_LENGTH, 70, 175, 50, 14, kNumberEdit));
}

void addReadDialog(afx::ui::ResourceSet& r) {
    // The block length, the output file and the data pattern controls start disabled, which fits
    // check boxes that start clear. Disabling a group box does not disable the controls drawn
    // inside it, as they are siblings in the dialog; that is why each one carries WS_DISABLED
    // itself and has to be enabled one by one. The six pattern radios are added without a break,
    // and the seed and file fields follow, so "File contents" stays in the group despite its place
    // at the bottom.
    r.dialog(IDD_READ, "Read", 0, 0, 300, 232)
        .add(DEFPUSHBUTTON("Execute", IDC_READ_EXECUTE, 243, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 243, 26, 50, 14))
        .add(LTEXT("Transfer length (bytes/blocks)", IDC_READ_TRANSFER_LABEL, 7, 10, 100, 8))
        .add(EDITTEXT(IDC_READ_TRANSFER_LENGTH, 110, 7, 60, 14, kNumberEdit))
        .add(AUTOCHECKBOX("Fixed transfers", IDC_READ_FIXED, 7, 27, 80, 10))
        .add(GROUPBOX("Transfer Size", IDC_READ_SIZE_GROUP, 7, 40, 170, 30, WS_DISABLED))
        .add(EDITTEXT(IDC_READ_BLOCK_LENGTH, 14, 51, 60, 14, kNumberEdit | WS_DISABLED))
        .add(LTEXT("Block length (bytes)", IDC_READ_BLOCK_LABEL, 80, 54, 90, 8, WS_DISABLED))
        .add(GROUPBOX("(CDB/File) Loop Count", IDC_READ_LOOP_GROUP, 185, 40, 108, 30))
        .add(EDITTEXT(IDC_READ_LOOP_COUNT, 192, 51, 60, 14, kNumberEdit))
        .add(AUTOCHECKBOX("SILI", IDC_READ_SILI, 7, 76, 40, 10))
        .add(AUTOCHECKBOX("Save DATA-IN phase(s)", IDC_READ_SAVE, 7, 90, 100, 10))
        .add(LTEXT("Save to file...", IDC_READ_OUTPUT_LABEL, 7, 107, 50, 8, WS_DISABLED))
        .add(EDITTEXT(IDC_READ_OUTPUT_FILE, 60, 104, 178, 14, kPathEdit | WS_DISABLED))
        .add(PUSHBUTTON("Browse...", IDC_READ_OUTPUT_BROWSE, 243, 104, 50, 14, WS_DISABLED))
        .add(AUTOCHECKBOX("Verify data", IDC_READ_VERIFY, 7, 124, 60, 10))
        .add(GROUPBOX("Data Pattern", IDC_READ_PATTERN_GROUP, 7, 137, 286, 88, WS_DISABLED))
        .add(AUTORADIOBUTTON("Incrementing word", IDC_READ_INCR_WORD, 14, 149, 90, 10, WS_GROUP | WS_TABSTOP | WS_DISABLED))
        .add(AUTORADIOBUTTON("Incrementing byte", IDC_READ_INCR_BYTE, 14, 161, 90, 10, WS_DISABLED))
        .add(AUTORADIOBUTTON("All zero's", IDC_READ_ALL_ZEROS, 14, 173, 90, 10, WS_DISABLED))
        .add(AUTORADIOBUTTON("All one's", IDC_READ_ALL_ONES, 110, 149, 90, 10, WS_DISABLED))
        .add(AUTORADIOBUTTON("Random", IDC_READ_RANDOM, 110, 161, 50, 10, WS_DISABLED))
        .add(AUTORADIOBUTTON("File contents", IDC_READ_FILE_CONTENTS, 14, 189, 60, 10, WS_DISABLED))
        .add(LTEXT("Seed", IDC_READ_SEED_LABEL, 164, 162, 20, 8, WS_DISABLED))
        .add(EDITTEXT(IDC_READ_SEED, 186, 159, 40, 14, kNumberEdit | WS_DISABLED))
        .add(EDITTEXT(IDC_READ_PATTERN_FILE, 14, 204, 224, 14, kPathEdit | WS_DISABLED))
        .add(PUSHBUTTON("Browse...", IDC_READ_PATTERN_BROWSE, 243, 204, 44, 14, WS_DISABLED));
}

}  // namespace

// Five calls add twelve templates, since the first helper covers three dialogs and the second six.
// The helpers share nothing but r.
void AddCommandDialogTemplatesB(afx::ui::ResourceSet& r) {
    addTapeMotionDialogs(r);
    addReportDialogs(r);
    addLogSenseDialog(r);
    addModeSenseDialog(r);
    addReadDialog(r);
}
