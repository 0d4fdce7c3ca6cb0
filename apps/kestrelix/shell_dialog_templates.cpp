// Templates of the shell's own command dialogs: Custom CDB, ATA task file, the Send Diagnostics
// pages (0x30, 0x98, 0x99), Space and Tape Alert Flags; the tape-motion dialogs (Erase, Locate,
// Rewind), the report dialogs (Inquiry, Read Buffer, Read Position, Report Density Support, Report
// Device Identifier, Report LUNS), Log Sense, Mode Sense and Read. In the second group, radio groups
// are contiguous with WS_GROUP on their first button and the controls that start disabled carry
// WS_DISABLED.
#include "apps/kestrelix/shell_dialog_templates.h"

#include "shell/dialogs/dialog_ids.h"

using namespace afx::ui::rc;
using afx::ui::ControlTemplate;
using afx::ui::DialogTemplate;
using afx::ui::ResourceSet;

namespace {

// A radio button that opens a group (and is its tab stop).
ControlTemplate FIRSTRADIO(LPCTSTR text, int id, short x, short y, short cx, short cy) {
    return AUTORADIOBUTTON(text, id, x, y, cx, cy, WS_GROUP | WS_TABSTOP);
}

void addCustomCdb(ResourceSet& r) {
    DialogTemplate& d = r.dialog(IDD_CUSTOM_CDB, "CDB", 0, 0, 340, 250, "MS Sans Serif", 8);
    d.add(GROUPBOX("CDB bytes (hexadecimal)", IDC_STATIC, 7, 7, 326, 60));
    for (int i = 0; i < 16; ++i)
        d.add(EDITTEXT(IDC_CDB_BYTE_FIRST + i, static_cast<short>(14 + i * 19), 20, 17, 12, ES_AUTOHSCROLL));
    d.add(FIRSTRADIO("6-Byte Cdb", IDC_CDB_LENGTH_6, 14, 44, 70, 10))
        .add(AUTORADIOBUTTON("10-Byte Cdb", IDC_CDB_LENGTH_10, 94, 44, 70, 10))
        .add(AUTORADIOBUTTON("12-Byte Cdb", IDC_CDB_LENGTH_12, 174, 44, 70, 10))
        .add(AUTORADIOBUTTON("16-Byte Cdb", IDC_CDB_LENGTH_16, 254, 44, 70, 10));

    d.add(GROUPBOX("Data-out bytes (hexadecimal)", IDC_STATIC, 7, 72, 326, 80, WS_GROUP));
    const char* rowLabels[4] = {"00", "10", "20", "30"};
    for (int row = 0; row < 4; ++row) {
        const short y = static_cast<short>(86 + row * 16);
        d.add(LTEXT(rowLabels[row], IDC_STATIC, 14, static_cast<short>(y + 2), 12, 8));
        for (int i = 0; i < 16; ++i)
            d.add(EDITTEXT(IDC_CDB_DATA_FIRST + row * 16 + i, static_cast<short>(30 + i * 18), y, 16, 12,
                           ES_AUTOHSCROLL));
    }

    d.add(GROUPBOX("Data phase", IDC_STATIC, 7, 157, 230, 66, WS_GROUP))
        .add(FIRSTRADIO("No data phase", IDC_CDB_NO_DATA, 14, 170, 75, 10))
        .add(AUTORADIOBUTTON("Data-in phase", IDC_CDB_DATA_IN, 14, 186, 75, 10))
        .add(AUTORADIOBUTTON("Data-out phase", IDC_CDB_DATA_OUT, 14, 202, 75, 10))
        .add(LTEXT("Specify allocation length", IDC_CDB_ALLOCATION_LABEL, 92, 188, 88, 8))
        .add(EDITTEXT(IDC_CDB_ALLOCATION_LENGTH, 182, 186, 48, 12, ES_AUTOHSCROLL))
        .add(LTEXT("Specify tranfer length", IDC_CDB_TRANSFER_LABEL, 92, 204, 88, 8))
        .add(EDITTEXT(IDC_CDB_TRANSFER_LENGTH, 182, 202, 48, 12, ES_AUTOHSCROLL));

    d.add(GROUPBOX("Timeout", IDC_STATIC, 244, 157, 89, 66))
        .add(FIRSTRADIO("Short Timeout", IDC_CDB_SHORT_TIMEOUT, 251, 170, 75, 10))
        .add(AUTORADIOBUTTON("Medium Timeout", IDC_CDB_MEDIUM_TIMEOUT, 251, 186, 75, 10))
        .add(AUTORADIOBUTTON("Long Timeout", IDC_CDB_LONG_TIMEOUT, 251, 202, 75, 10));

    d.add(DEFPUSHBUTTON("Execute", IDC_CDB_EXECUTE, 229, 229, 50, 14, WS_GROUP))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 283, 229, 50, 14));
}

void addAtaTaskFile(ResourceSet& r) {
    DialogTemplate& d = r.dialog(IDD_ATA_TASKFILE, "ATA TaskFile", 0, 0, 300, 200, "MS Sans Serif", 8);
    struct Register {
        const char* label;
        int id;
    };
    const Register registers[7] = {
        {"Features (F):    0x", IDC_ATA_FEATURES},         {"Sector Count (SC):    0x", IDC_ATA_SECTOR_COUNT},
        {"Sector Number (SN):    0x", IDC_ATA_SECTOR_NUMBER}, {"Cylinder Low (CL):    0x", IDC_ATA_CYLINDER_LOW},
        {"Cylinder High (CH):    0x", IDC_ATA_CYLINDER_HIGH}, {"Device (D):    0x", IDC_ATA_DEVICE_HEAD},
        {"Command (C):    0x", IDC_ATA_COMMAND}};
    d.add(GROUPBOX("Task File", IDC_STATIC, 7, 7, 140, 110));
    for (int k = 0; k < 7; ++k) {
        const short y = static_cast<short>(19 + k * 13);
        d.add(RTEXT(registers[k].label, IDC_STATIC, 12, static_cast<short>(y + 2), 96, 8))
            .add(EDITTEXT(registers[k].id, 110, y, 28, 12, ES_AUTOHSCROLL));
    }

    // The three phase radios stay together in the tab order; each size sits under its radio.
    d.add(GROUPBOX("Data Phase", IDC_STATIC, 155, 7, 138, 110, WS_GROUP))
        .add(FIRSTRADIO("No data phase", IDC_ATA_NO_DATA, 162, 19, 100, 10))
        .add(AUTORADIOBUTTON("Data-in phase", IDC_ATA_DATA_IN, 162, 33, 100, 10))
        .add(AUTORADIOBUTTON("Data-out phase", IDC_ATA_DATA_OUT, 162, 72, 100, 10))
        .add(LTEXT("Specify the transfer size in bytes", IDC_ATA_IN_SIZE_LABEL, 174, 45, 112, 8))
        .add(EDITTEXT(IDC_ATA_IN_SIZE, 174, 55, 50, 12, ES_AUTOHSCROLL))
        .add(LTEXT("Specify the transfer size in bytes", IDC_ATA_OUT_SIZE_LABEL, 174, 84, 112, 8))
        .add(EDITTEXT(IDC_ATA_OUT_SIZE, 174, 94, 50, 12, ES_AUTOHSCROLL));

    d.add(GROUPBOX("Data Out Pattern", IDC_ATA_PATTERN_GROUP, 7, 122, 140, 50, WS_GROUP))
        .add(FIRSTRADIO("Incrementing Word", IDC_ATA_INCREMENTING_WORD, 14, 134, 80, 10))
        .add(AUTORADIOBUTTON("Incrementing Byte", IDC_ATA_INCREMENTING_BYTE, 14, 148, 80, 10))
        .add(AUTORADIOBUTTON("All Zero's", IDC_ATA_ALL_ZEROS, 96, 134, 46, 10))
        .add(AUTORADIOBUTTON("All One's", IDC_ATA_ALL_ONES, 96, 148, 46, 10));

    d.add(GROUPBOX("Timeout", IDC_STATIC, 155, 122, 138, 50, WS_GROUP))
        .add(FIRSTRADIO("Short Timeout", IDC_ATA_SHORT_TIMEOUT, 162, 133, 80, 10))
        .add(AUTORADIOBUTTON("Medium Timeout", IDC_ATA_MEDIUM_TIMEOUT, 162, 145, 80, 10))
        .add(AUTORADIOBUTTON("Long Timeout", IDC_ATA_LONG_TIMEOUT, 162, 157, 80, 10));

    d.add(DEFPUSHBUTTON("Execute", IDC_ATA_EXECUTE, 189, 179, 50, 14, WS_GROUP))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 243, 179, 50, 14));
}

void addSendDiagPage30(ResourceSet& r) {
    DialogTemplate& d =
        r.dialog(IDD_SENDDIAG_PAGE30, "Send Diagnostics Page Code 30", 0, 0, 220, 82, "MS Sans Serif", 8);
    struct Field {
        const char* label;
        int id;
    };
    const Field fields[4] = {{"Test number", IDC_PAGE30_TEST_NUMBER},
                             {"Test passes", IDC_PAGE30_TEST_PASSES},
                             {"Parameter 1", IDC_PAGE30_PARAMETER1},
                             {"Parameter 2", IDC_PAGE30_PARAMETER2}};
    for (int k = 0; k < 4; ++k) {
        const short y = static_cast<short>(8 + k * 18);
        d.add(LTEXT(fields[k].label, IDC_STATIC, 7, static_cast<short>(y + 2), 70, 8))
            .add(LTEXT("0x", IDC_STATIC, 80, static_cast<short>(y + 2), 10, 8))
            .add(EDITTEXT(fields[k].id, 92, y, 50, 12, ES_AUTOHSCROLL));
    }
    d.add(DEFPUSHBUTTON("Execute", IDC_PAGE30_EXECUTE, 163, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 163, 25, 50, 14));
}

void addSendDiagPage98(ResourceSet& r) {
    DialogTemplate& d =
        r.dialog(IDD_SENDDIAG_PAGE98, "Send Diagnostics Page Code 98", 0, 0, 230, 66, "MS Sans Serif", 8);
    d.add(LTEXT("System parameter index", IDC_STATIC, 7, 10, 90, 8))
        .add(EDITTEXT(IDC_PAGE98_INDEX, 100, 8, 60, 12, ES_AUTOHSCROLL))
        .add(LTEXT("Parameter byte width (1-4)", IDC_STATIC, 7, 28, 90, 8))
        .add(EDITTEXT(IDC_PAGE98_BYTE_WIDTH, 100, 26, 60, 12, ES_AUTOHSCROLL))
        .add(LTEXT("Parameter value", IDC_STATIC, 7, 46, 90, 8))
        .add(EDITTEXT(IDC_PAGE98_VALUE, 100, 44, 60, 12, ES_AUTOHSCROLL))
        .add(DEFPUSHBUTTON("Execute", IDC_PAGE98_EXECUTE, 173, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 173, 25, 50, 14));
}

void addSendDiagPage99(ResourceSet& r) {
    DialogTemplate& d =
        r.dialog(IDD_SENDDIAG_PAGE99, "Send Diagnostics Page Code 99", 0, 0, 324, 122, "MS Sans Serif", 8);
    // Byte 4: the bits 0x80 to 0x10 have no action and their radios stay hidden.
    d.add(GROUPBOX("Action Byte #4", IDC_PAGE99_BYTE4_GROUP, 7, 7, 150, 108));
    const char* hidden[4] = {"Radio1", "Radio2", "Radio3", "Radio4"};
    for (int k = 0; k < 4; ++k) {
        ControlTemplate c = AUTORADIOBUTTON(hidden[k], IDC_PAGE99_BYTE4_FIRST + k, 14,
                                            static_cast<short>(67 + k * 12), 138, 10);
        c.without(WS_VISIBLE);
        if (k == 0) c.with(WS_GROUP | WS_TABSTOP);
        d.add(c);
    }
    d.add(AUTORADIOBUTTON("Clear KRT repair cde (> VRK-M2)", IDC_PAGE99_CLEAR_REPAIR_CODE, 14, 19, 138, 10))
        .add(AUTORADIOBUTTON("Clear event log EEPROM (>VRK-M2)", IDC_PAGE99_CLEAR_EVENT_LOG, 14, 31, 138, 10))
        .add(AUTORADIOBUTTON("Clear system area EEROM (>VRK-M2)", IDC_PAGE99_CLEAR_SYSTEM_AREA, 14, 43, 138, 10))
        .add(AUTORADIOBUTTON("Create Glacet tape (>VRK-M2)", IDC_PAGE99_CREATE_GLACET, 14, 55, 138, 10));

    d.add(GROUPBOX("Action Byte #5", IDC_PAGE99_BYTE5_GROUP, 164, 7, 96, 108, WS_GROUP));
    const char* byte5[8] = {"Reset Device", "SCupTap", "CCupTap", "Optimize (TQ160)",
                            "Dump",         "Boot Monitor", "IPL", "Bug Check"};
    for (int k = 0; k < 8; ++k) {
        const short y = static_cast<short>(19 + k * 12);
        d.add(k == 0 ? FIRSTRADIO(byte5[k], IDC_PAGE99_BYTE5_FIRST, 171, y, 84, 10)
                     : AUTORADIOBUTTON(byte5[k], IDC_PAGE99_BYTE5_FIRST + k, 171, y, 84, 10));
    }
    d.add(DEFPUSHBUTTON("Execute", IDC_PAGE99_EXECUTE, 267, 7, 50, 14, WS_GROUP))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 267, 25, 50, 14));
}

void addSpace(ResourceSet& r) {
    r.dialog(IDD_SPACE, "Space", 0, 0, 200, 96, "MS Sans Serif", 8)
        .add(GROUPBOX("Code", IDC_SPACE_CODE_GROUP, 7, 7, 130, 64))
        .add(FIRSTRADIO("Space blocks", IDC_SPACE_BLOCKS, 14, 19, 110, 10))
        .add(AUTORADIOBUTTON("Space Filemarks", IDC_SPACE_FILEMARKS, 14, 31, 110, 10))
        .add(AUTORADIOBUTTON("Space sequential filemarks", IDC_SPACE_SEQUENTIAL_FILEMARKS, 14, 43, 110, 10))
        .add(AUTORADIOBUTTON("Space to EOD", IDC_SPACE_EOD, 14, 55, 110, 10))
        .add(LTEXT("Count", IDC_SPACE_COUNT_LABEL, 14, 80, 25, 8))
        .add(EDITTEXT(IDC_SPACE_COUNT, 42, 78, 70, 12, ES_AUTOHSCROLL))
        .add(DEFPUSHBUTTON("Execute", IDC_SPACE_EXECUTE, 143, 7, 50, 14, WS_GROUP))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 143, 25, 50, 14));
}

void addTapeAlertFlags(ResourceSet& r) {
    // The three radios stay together in the tab order; each flag number sits under its radio.
    r.dialog(IDD_TAPE_ALERT_FLAGS, "Tape Alert Flags", 0, 0, 220, 94, "MS Sans Serif", 8)
        .add(GROUPBOX("Tape Alert Generation", IDC_TA_GROUP, 7, 7, 150, 80))
        .add(FIRSTRADIO("Set all supported TA's", IDC_TA_SET_ALL, 14, 19, 130, 10))
        .add(AUTORADIOBUTTON("Set individual TA", IDC_TA_SET_ONE, 14, 33, 130, 10))
        .add(AUTORADIOBUTTON("Remove individual TA", IDC_TA_REMOVE_ONE, 14, 57, 130, 10))
        .add(LTEXT("Tape alert #", IDC_TA_SET_FLAG_LABEL, 26, 46, 45, 8))
        .add(EDITTEXT(IDC_TA_SET_FLAG, 74, 44, 40, 12, ES_AUTOHSCROLL | ES_NUMBER))
        .add(LTEXT("Tape alert #", IDC_TA_REMOVE_FLAG_LABEL, 26, 70, 45, 8))
        .add(EDITTEXT(IDC_TA_REMOVE_FLAG, 74, 68, 40, 12, ES_AUTOHSCROLL | ES_NUMBER))
        .add(DEFPUSHBUTTON("Execute", IDC_TA_EXECUTE, 163, 7, 50, 14, WS_GROUP))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 163, 25, 50, 14));
}

constexpr DWORD kNumberEdit = ES_AUTOHSCROLL;
constexpr DWORD kPathEdit = ES_AUTOHSCROLL | ES_READONLY;

void addTapeMotionDialogs(afx::ui::ResourceSet& r) {
    r.dialog(IDD_ERASE, "Erase", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_ERASE_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Immediate", IDC_ERASE_IMMEDIATE, 14, 18, 60, 10));

    r.dialog(IDD_LOCATE, "Locate", 0, 0, 186, 74)
        .add(DEFPUSHBUTTON("Execute", IDC_LOCATE_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Immediate", IDC_LOCATE_IMMEDIATE, 14, 10, 60, 10))
        .add(LTEXT("Block Address", IDC_STATIC, 14, 31, 48, 8))
        .add(EDITTEXT(IDC_LOCATE_BLOCK_ADDRESS, 64, 28, 56, 14, kNumberEdit))
        .add(LTEXT("Parition", IDC_STATIC, 14, 51, 48, 8))
        .add(EDITTEXT(IDC_LOCATE_PARTITION, 64, 48, 56, 14, kNumberEdit));

    r.dialog(IDD_REWIND, "Rewind", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_REWIND_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Immediate", IDC_REWIND_IMMEDIATE, 14, 18, 60, 10));
}

void addReportDialogs(afx::ui::ResourceSet& r) {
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

    r.dialog(IDD_READ_POSITION, "Read Position", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_READ_POSITION_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Long Format", IDC_READ_POSITION_LONG, 14, 18, 60, 10));

    r.dialog(IDD_REPORT_DENSITY_SUPPORT, "Report Density Support", 0, 0, 186, 52)
        .add(DEFPUSHBUTTON("Execute", IDC_DENSITY_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(AUTOCHECKBOX("Media", IDC_DENSITY_MEDIA, 7, 10, 50, 10))
        .add(LTEXT("Allocation Length", IDC_STATIC, 7, 31, 58, 8))
        .add(EDITTEXT(IDC_DENSITY_LENGTH, 68, 28, 52, 14, kNumberEdit));

    r.dialog(IDD_REPORT_DEVICE_IDENTIFIER, "Report Device Identifier", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_DEVICE_ID_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(LTEXT("Allocation Length", IDC_STATIC, 7, 19, 58, 8))
        .add(EDITTEXT(IDC_DEVICE_ID_LENGTH, 68, 16, 52, 14, kNumberEdit));

    r.dialog(IDD_REPORT_LUNS, "Report LUNS", 0, 0, 186, 47)
        .add(DEFPUSHBUTTON("Execute", IDC_LUNS_EXECUTE, 129, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 129, 26, 50, 14))
        .add(LTEXT("Allocation Length", IDC_STATIC, 7, 19, 58, 8))
        .add(EDITTEXT(IDC_LUNS_LENGTH, 68, 16, 52, 14, kNumberEdit));
}

void addLogSenseDialog(afx::ui::ResourceSet& r) {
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

void AddShellDialogTemplates(ResourceSet& r) {
    addCustomCdb(r);
    addAtaTaskFile(r);
    addSendDiagPage30(r);
    addSendDiagPage98(r);
    addSendDiagPage99(r);
    addSpace(r);
    addTapeAlertFlags(r);
    addTapeMotionDialogs(r);
    addReportDialogs(r);
    addLogSenseDialog(r);
    addModeSenseDialog(r);
    addReadDialog(r);
}
