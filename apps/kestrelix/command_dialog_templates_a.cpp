/*
 * Builds seven dialog templates in the caller's resource set, one file-local helper per dialog,
 * all run from the public function at the end. Repeated rows of controls come from loops that
 * compute both position and id, so the ids behind a "first" constant must be consecutive. The
 * order of the add calls matters as much as the coordinates: it sets the tab order, and it decides
 * which radio buttons exclude each other, since a group runs from one WS_GROUP control to the
 * next.
 */
#include "apps/kestrelix/command_dialog_templates_a.h"

#include "shell/dialogs_a/dialogs_a_ids.h"

using namespace afx::ui::rc;
using afx::ui::ControlTemplate;
using afx::ui::DialogTemplate;
using afx::ui::ResourceSet;

namespace {

// A radio button that opens a group (and is its tab stop).
ControlTemplate FIRSTRADIO(LPCTSTR text, int id, short x, short y, short cx, short cy) {
    // An auto radio button clears only the others in its own group. Without WS_GROUP here, two
    // sets of radios in one dialog would act as a single set.
    return AUTORADIOBUTTON(text, id, x, y, cx, cy, WS_GROUP | WS_TABSTOP);
}

// All 16 CDB fields and all 64 data fields are created whatever length or phase is chosen; the
// template itself ties none of them to the radios.
void addCustomCdb(ResourceSet& r) {
    DialogTemplate& d = r.dialog(IDD_CUSTOM_CDB, "CDB", 0, 0, 340, 250, "MS Sans Serif", 8);
    d.add(GROUPBOX("CDB bytes (hexadecimal)", IDC_STATIC, 7, 7, 326, 60));
    // The fields are 17 wide and 19 apart, so the last one (i = 15) starts at 14 + 285 = 299 and
    // ends at 316, inside the box that ends at 333. Its id is IDC_CDB_BYTE_FIRST + 15.
    for (int i = 0; i < 16; ++i)
        d.add(EDITTEXT(IDC_CDB_BYTE_FIRST + i, static_cast<short>(14 + i * 19), 20, 17, 12, ES_AUTOHSCROLL));
    d.add(FIRSTRADIO("6-Byte Cdb", IDC_CDB_LENGTH_6, 14, 44, 70, 10))
        .add(AUTORADIOBUTTON("10-Byte Cdb", IDC_CDB_LENGTH_10, 94, 44, 70, 10))
        .add(AUTORADIOBUTTON("12-Byte Cdb", IDC_CDB_LENGTH_12, 174, 44, 70, 10))
        .add(AUTORADIOBUTTON("16-Byte Cdb", IDC_CDB_LENGTH_16, 254, 44, 70, 10));

    // WS_GROUP on this box ends the group of the four length radios.
    d.add(GROUPBOX("Data-out bytes (hexadecimal)", IDC_STATIC, 7, 72, 326, 80, WS_GROUP));
    // Each label is the hexadecimal offset of the row's first byte: row 2 starts at byte 2 * 16 =
    // 32, shown as 20. The texts have to change along with the row length.
    const char* rowLabels[4] = {"00", "10", "20", "30"};
    for (int row = 0; row < 4; ++row) {
        const short y = static_cast<short>(86 + row * 16);
        // The label is 8 high and the edits 12, so 2 units down centres it on its row.
        d.add(LTEXT(rowLabels[row], IDC_STATIC, 14, static_cast<short>(y + 2), 12, 8));
        // The offset of a field's id equals its byte index, from 0 to 3 * 16 + 15 = 63, so 64
        // consecutive ids are needed from IDC_CDB_DATA_FIRST.
        for (int i = 0; i < 16; ++i)
            d.add(EDITTEXT(IDC_CDB_DATA_FIRST + row * 16 + i, static_cast<short>(30 + i * 18), y, 16, 12,
                           ES_AUTOHSCROLL));
    }

    // The three radios are added before the labels and edits, which keeps them adjacent in the tab
    // order. Each length field lines up with its phase instead by its y: 186 for data-in, 202 for
    // data-out.
    d.add(GROUPBOX("Data phase", IDC_STATIC, 7, 157, 230, 66, WS_GROUP))
        .add(FIRSTRADIO("No data phase", IDC_CDB_NO_DATA, 14, 170, 75, 10))
        .add(AUTORADIOBUTTON("Data-in phase", IDC_CDB_DATA_IN, 14, 186, 75, 10))
        .add(AUTORADIOBUTTON("Data-out phase", IDC_CDB_DATA_OUT, 14, 202, 75, 10))
        .add(LTEXT("Specify allocation length", IDC_CDB_ALLOCATION_LABEL, 92, 188, 88, 8))
        .add(EDITTEXT(IDC_CDB_ALLOCATION_LENGTH, 182, 186, 48, 12, ES_AUTOHSCROLL))
        .add(LTEXT("Specify tranfer length", IDC_CDB_TRANSFER_LABEL, 92, 204, 88, 8))
        .add(EDITTEXT(IDC_CDB_TRANSFER_LENGTH, 182, 202, 48, 12, ES_AUTOHSCROLL));

    // The box has no WS_GROUP, but the first timeout radio does, and that is what keeps the
    // timeout choice independent of the data phase.
    d.add(GROUPBOX("Timeout", IDC_STATIC, 244, 157, 89, 66))
        .add(FIRSTRADIO("Short Timeout", IDC_CDB_SHORT_TIMEOUT, 251, 170, 75, 10))
        .add(AUTORADIOBUTTON("Medium Timeout", IDC_CDB_MEDIUM_TIMEOUT, 251, 186, 75, 10))
        .add(AUTORADIOBUTTON("Long Timeout", IDC_CDB_LONG_TIMEOUT, 251, 202, 75, 10));

    // WS_GROUP takes the buttons out of the timeout radios' group, so the arrow keys do not move
    // from a radio to Execute.
    d.add(DEFPUSHBUTTON("Execute", IDC_CDB_EXECUTE, 229, 229, 50, 14, WS_GROUP))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 283, 229, 50, 14));
}

void addAtaTaskFile(ResourceSet& r) {
    DialogTemplate& d = r.dialog(IDD_ATA_TASKFILE, "ATA TaskFile", 0, 0, 300, 200, "MS Sans Serif", 8);
    struct Register {
        const char* label;
        int id;
    };
    // The table order is the order on screen and in the tab sequence. The ids are listed one by
    // one, so they need not be consecutive. A new row needs the array size, the loop bound and the
    // box height changed together.
    const Register registers[7] = {
        {"Features (F):    0x", IDC_ATA_FEATURES},         {"Sector Count (SC):    0x", IDC_ATA_SECTOR_COUNT},
        {"Sector Number (SN):    0x", IDC_ATA_SECTOR_NUMBER}, {"Cylinder Low (CL):    0x", IDC_ATA_CYLINDER_LOW},
        {"Cylinder High (CH):    0x", IDC_ATA_CYLINDER_HIGH}, {"Device (D):    0x", IDC_ATA_DEVICE_HEAD},
        {"Command (C):    0x", IDC_ATA_COMMAND}};
    d.add(GROUPBOX("Task File", IDC_STATIC, 7, 7, 140, 110));
    for (int k = 0; k < 7; ++k) {
        // A pitch of 13 leaves 1 unit between edits; the last (k = 6) starts at 97 and ends at
        // 109, above the box's lower edge at 117.
        const short y = static_cast<short>(19 + k * 13);
        // Right alignment puts the 0x that ends each label directly before its edit: the label
        // stops at 108 and the edit starts at 110.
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

    // The four patterns stand in two columns but form one group, because only the first has
    // WS_GROUP. The box has an id of its own, unlike the IDC_STATIC ones, so it can be addressed
    // by itself.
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
    // The 0x is a separate label in the loop below, not part of the edit's text. The edits lack
    // ES_NUMBER, so the letters of hexadecimal digits can be typed.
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

// The 1-4 in the width label is only text; the template puts no limit on what the edit accepts.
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
    // The hidden radios take the rows at y 67 to 103, below the visible four at 19 to 55.
    for (int k = 0; k < 4; ++k) {
        ControlTemplate c = AUTORADIOBUTTON(hidden[k], IDC_PAGE99_BYTE4_FIRST + k, 14,
                                            static_cast<short>(67 + k * 12), 138, 10);
        // Clearing WS_VISIBLE leaves the control in the dialog, so its id still finds a button.
        c.without(WS_VISIBLE);
        // The group opens on a hidden radio. The four visible ones added after the loop have no
        // WS_GROUP, so all eight belong to one group and exclude each other.
        if (k == 0) c.with(WS_GROUP | WS_TABSTOP);
        d.add(c);
    }
    d.add(AUTORADIOBUTTON("Clear KRT repair cde (> VRK-M2)", IDC_PAGE99_CLEAR_REPAIR_CODE, 14, 19, 138, 10))
        .add(AUTORADIOBUTTON("Clear event log EEPROM (>VRK-M2)", IDC_PAGE99_CLEAR_EVENT_LOG, 14, 31, 138, 10))
        .add(AUTORADIOBUTTON("Clear system area EEROM (>VRK-M2)", IDC_PAGE99_CLEAR_SYSTEM_AREA, 14, 43, 138, 10))
        .add(AUTORADIOBUTTON("Create Glacet tape (>VRK-M2)", IDC_PAGE99_CREATE_GLACET, 14, 55, 138, 10));

    // WS_GROUP here ends the byte 4 group, so one action in each byte can be selected at the same
    // time.
    d.add(GROUPBOX("Action Byte #5", IDC_PAGE99_BYTE5_GROUP, 164, 7, 96, 108, WS_GROUP));
    // The index of a caption is also its id offset: "Boot Monitor" is at index 5 and gets
    // IDC_PAGE99_BYTE5_FIRST + 5. Reordering the captions would change which id each one stands
    // for.
    const char* byte5[8] = {"Reset Device", "SCupTap", "CCupTap", "Optimize (TQ160)",
                            "Dump",         "Boot Monitor", "IPL", "Bug Check"};
    for (int k = 0; k < 8; ++k) {
        const short y = static_cast<short>(19 + k * 12);
        // Only k = 0 opens a group; with FIRSTRADIO on every row, each button would be a group of
        // its own and none would clear another.
        d.add(k == 0 ? FIRSTRADIO(byte5[k], IDC_PAGE99_BYTE5_FIRST, 171, y, 84, 10)
                     : AUTORADIOBUTTON(byte5[k], IDC_PAGE99_BYTE5_FIRST + k, 171, y, 84, 10));
    }
    d.add(DEFPUSHBUTTON("Execute", IDC_PAGE99_EXECUTE, 267, 7, 50, 14, WS_GROUP))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 267, 25, 50, 14));
}

// The count's label has its own id beside the edit's, so the pair can be addressed together. The
// four radios are unbroken in the add order, and WS_GROUP on Execute closes what follows them.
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

// ES_NUMBER keeps anything but decimal digits from being typed into the two flag fields, but it
// sets no upper bound.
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

}  // namespace

// The helpers are local to this file, so a template reaches the resources only through a call from
// here.
void AddCommandDialogTemplatesA(ResourceSet& r) {
    addCustomCdb(r);
    addAtaTaskFile(r);
    addSendDiagPage30(r);
    addSendDiagPage98(r);
    addSendDiagPage99(r);
    addSpace(r);
    addTapeAlertFlags(r);
}
