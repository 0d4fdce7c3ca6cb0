// The templates of the shell's own command dialogs in Kestrelix's resources. Custom CDB, ATA task
// file, Send Diagnostics pages, Space and Tape Alert Flags: ids, captions, the controls' ids, kinds
// and texts, the radio groups, a layout that stays inside the dialog without visible controls on
// top of each other; and the menu commands that open them, enabled by their rules. The tape-motion,
// report, Log Sense, Mode Sense and Read dialogs: captions and the controls' texts as the program
// shows them, every control inside its dialog, no two controls on top of each other (group boxes
// aside), and the controls that start disabled.
#include <gtest/gtest.h>

#include "apps/kestrelix/resources.h"
#include "apps/kestrelix/shell_dialog_templates.h"
#include "platform/afx/ui/resources.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "tests/shell/dialogs/chosen_drive_fixture.h"

namespace shelltest {
namespace {

using afx::ui::ControlTemplate;
using afx::ui::DialogTemplate;

const DialogTemplate& findTemplate(UINT id) {
    static auto resources = KestrelixResources();
    const DialogTemplate* t = resources->findDialog(id);
    if (!t) ADD_FAILURE() << "no template " << id;
    static const DialogTemplate empty;
    return t ? *t : empty;
}

DWORD buttonType(const ControlTemplate& c) { return c.style & BS_TYPEMASK; }

TEST(ShellDialogTemplates, CaptionsAndTheControlsTheDialogsName) {
    struct Control {
        int id;
        const char* className;
        const char* text;  // nullptr: not checked
    };
    struct Dialog {
        UINT id;
        const char* caption;
        std::vector<Control> controls;
    } dialogs[] = {
        {IDD_CUSTOM_CDB, "CDB",
         {{1575, "Button", "6-Byte Cdb"}, {1576, "Button", "10-Byte Cdb"}, {1577, "Button", "12-Byte Cdb"},
          {1578, "Button", "16-Byte Cdb"}, {1260, "Button", "No data phase"}, {1261, "Button", "Data-in phase"},
          {1262, "Button", "Data-out phase"}, {1255, "Edit", nullptr}, {1256, "Static", "Specify allocation length"},
          {1257, "Edit", nullptr}, {1258, "Static", "Specify tranfer length"}, {1264, "Button", "Short Timeout"},
          {1265, "Button", "Medium Timeout"}, {1266, "Button", "Long Timeout"}, {1188, "Button", "Execute"},
          {IDCANCEL, "Button", "Cancel"}}},
        {IDD_ATA_TASKFILE, "ATA TaskFile",
         {{1548, "Edit", nullptr}, {1612, "Edit", nullptr}, {1581, "Edit", nullptr}, {1579, "Edit", nullptr},
          {1616, "Edit", nullptr}, {1618, "Edit", nullptr}, {1620, "Edit", nullptr},
          {1686, "Button", "No data phase"}, {1687, "Button", "Data-in phase"}, {1688, "Button", "Data-out phase"},
          {1623, "Edit", nullptr}, {1624, "Static", "Specify the transfer size in bytes"}, {1625, "Edit", nullptr},
          {1626, "Static", "Specify the transfer size in bytes"}, {1627, "Button", "Data Out Pattern"},
          {1584, "Button", "Incrementing Word"}, {1628, "Button", "Incrementing Byte"},
          {1629, "Button", "All Zero's"}, {1630, "Button", "All One's"}, {1632, "Button", "Short Timeout"},
          {1633, "Button", "Medium Timeout"}, {1634, "Button", "Long Timeout"}, {1635, "Button", "Execute"},
          {IDCANCEL, "Button", "Cancel"}}},
        {IDD_SENDDIAG_PAGE30, "Send Diagnostics Page Code 30",
         {{911, "Edit", nullptr}, {913, "Edit", nullptr}, {914, "Edit", nullptr}, {915, "Edit", nullptr},
          {916, "Button", "Execute"}, {IDCANCEL, "Button", "Cancel"}}},
        {IDD_SENDDIAG_PAGE98, "Send Diagnostics Page Code 98",
         {{1015, "Edit", nullptr}, {1016, "Edit", nullptr}, {1017, "Edit", nullptr}, {1018, "Button", "Execute"},
          {IDCANCEL, "Button", "Cancel"}}},
        {IDD_SENDDIAG_PAGE99, "Send Diagnostics Page Code 99",
         {{1730, "Button", "Action Byte #4"}, {1731, "Button", "Radio1"}, {1732, "Button", "Radio2"},
          {1733, "Button", "Radio3"}, {1734, "Button", "Radio4"},
          {1735, "Button", "Clear KRT repair cde (> VRK-M2)"}, {1736, "Button", "Clear event log EEPROM (>VRK-M2)"},
          {1737, "Button", "Clear system area EEROM (>VRK-M2)"}, {1738, "Button", nullptr},
          {901, "Button", "Action Byte #5"}, {902, "Button", "Reset Device"}, {903, "Button", "SCupTap"},
          {904, "Button", "CCupTap"}, {905, "Button", "Optimize (TQ160)"}, {906, "Button", "Dump"},
          {907, "Button", "Boot Monitor"}, {908, "Button", "IPL"}, {909, "Button", "Bug Check"},
          {900, "Button", "Execute"}, {IDCANCEL, "Button", "Cancel"}}},
        {IDD_SPACE, "Space",
         {{1299, "Button", "Code"}, {1300, "Button", "Space blocks"}, {1301, "Button", "Space Filemarks"},
          {1302, "Button", "Space sequential filemarks"}, {1303, "Button", "Space to EOD"}, {1304, "Edit", nullptr},
          {1305, "Static", "Count"}, {1298, "Button", "Execute"}, {IDCANCEL, "Button", "Cancel"}}},
        {IDD_TAPE_ALERT_FLAGS, "Tape Alert Flags",
         {{1743, "Button", "Tape Alert Generation"}, {1563, "Button", "Set all supported TA's"},
          {1584, "Button", "Set individual TA"}, {1747, "Button", "Remove individual TA"}, {1548, "Edit", nullptr},
          {1744, "Static", "Tape alert #"}, {1549, "Edit", nullptr}, {1745, "Static", "Tape alert #"},
          {1742, "Button", "Execute"}, {IDCANCEL, "Button", "Cancel"}}},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.caption);
        const DialogTemplate& t = findTemplate(d.id);
        EXPECT_EQ(t.caption, d.caption);
        EXPECT_EQ(t.fontFace, "MS Sans Serif");
        EXPECT_EQ(t.fontSize, 8);
        for (const Control& c : d.controls) {
            const ControlTemplate* ct = t.control(c.id);
            ASSERT_NE(ct, nullptr) << c.id;
            EXPECT_EQ(ct->className, c.className) << c.id;
            if (c.text) {
                EXPECT_EQ(ct->text, c.text) << c.id;
            }
        }
    }
    // The register labels end in the prefix of their hexadecimal edits.
    const DialogTemplate& ata = findTemplate(IDD_ATA_TASKFILE);
    std::vector<CString> labels;
    for (const ControlTemplate& c : ata.controls)
        if (c.className == "Static" && c.text.Find("    0x") >= 0) labels.push_back(c.text);
    EXPECT_EQ(labels, (std::vector<CString>{"Features (F):    0x", "Sector Count (SC):    0x",
                                            "Sector Number (SN):    0x", "Cylinder Low (CL):    0x",
                                            "Cylinder High (CH):    0x", "Device (D):    0x", "Command (C):    0x"}));
    // The 16 CDB edits and the 64 data edits, with their row labels.
    const DialogTemplate& cdb = findTemplate(IDD_CUSTOM_CDB);
    for (int id = IDC_CDB_BYTE_FIRST; id <= IDC_CDB_BYTE_LAST; ++id) EXPECT_NE(cdb.control(id), nullptr) << id;
    for (int id = IDC_CDB_DATA_FIRST; id <= IDC_CDB_DATA_LAST; ++id) EXPECT_NE(cdb.control(id), nullptr) << id;
    std::vector<CString> rows;
    for (const ControlTemplate& c : cdb.controls)
        if (c.className == "Static" && c.text.GetLength() == 2) rows.push_back(c.text);
    EXPECT_EQ(rows, (std::vector<CString>{"00", "10", "20", "30"}));
    // Flag numbers take digits only; the unused action bits of byte 4 are hidden.
    EXPECT_TRUE(findTemplate(IDD_TAPE_ALERT_FLAGS).control(1548)->style & ES_NUMBER);
    EXPECT_TRUE(findTemplate(IDD_TAPE_ALERT_FLAGS).control(1549)->style & ES_NUMBER);
    for (int id = 1731; id <= 1734; ++id) EXPECT_FALSE(findTemplate(IDD_SENDDIAG_PAGE99).control(id)->style & WS_VISIBLE);
    EXPECT_TRUE(findTemplate(IDD_SENDDIAG_PAGE99).control(1735)->style & WS_VISIBLE);
}

TEST(ShellDialogTemplates, EachRadioGroupIsOneGroupOfAutomaticRadios) {
    struct Group {
        UINT dialog;
        std::vector<int> radios;
    } groups[] = {
        {IDD_CUSTOM_CDB, {1575, 1576, 1577, 1578}},
        {IDD_CUSTOM_CDB, {1260, 1261, 1262}},
        {IDD_CUSTOM_CDB, {1264, 1265, 1266}},
        {IDD_ATA_TASKFILE, {1686, 1687, 1688}},
        {IDD_ATA_TASKFILE, {1584, 1628, 1629, 1630}},
        {IDD_ATA_TASKFILE, {1632, 1633, 1634}},
        {IDD_SENDDIAG_PAGE99, {1731, 1732, 1733, 1734, 1735, 1736, 1737, 1738}},
        {IDD_SENDDIAG_PAGE99, {902, 903, 904, 905, 906, 907, 908, 909}},
        {IDD_SPACE, {1300, 1301, 1302, 1303}},
        {IDD_TAPE_ALERT_FLAGS, {1563, 1584, 1747}},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.radios.front());
        const DialogTemplate& t = findTemplate(g.dialog);
        // The group: from its first radio, which opens it, to the next control that opens a group.
        size_t first = 0;
        while (first < t.controls.size() && t.controls[first].id != g.radios.front()) ++first;
        ASSERT_LT(first, t.controls.size());
        EXPECT_TRUE(t.controls[first].style & WS_GROUP);
        std::vector<int> members;
        for (size_t i = first; i < t.controls.size(); ++i) {
            if (i > first && (t.controls[i].style & WS_GROUP)) break;
            if (t.controls[i].className == "Button" && buttonType(t.controls[i]) == BS_AUTORADIOBUTTON)
                members.push_back(t.controls[i].id);
        }
        EXPECT_EQ(members, g.radios);
    }
}

TEST(ShellDialogTemplates, ControlsLieInsideTheirDialogAndVisibleOnesDoNotOverlap) {
    for (UINT id : {IDD_CUSTOM_CDB, IDD_ATA_TASKFILE, IDD_SENDDIAG_PAGE30, IDD_SENDDIAG_PAGE98, IDD_SENDDIAG_PAGE99,
                    IDD_SPACE, IDD_TAPE_ALERT_FLAGS}) {
        SCOPED_TRACE(id);
        const DialogTemplate& t = findTemplate(id);
        std::vector<const ControlTemplate*> shown;
        for (const ControlTemplate& c : t.controls) {
            EXPECT_GE(c.x, 0) << c.id;
            EXPECT_GE(c.y, 0) << c.id;
            EXPECT_LE(c.x + c.cx, t.cx) << c.id;
            EXPECT_LE(c.y + c.cy, t.cy) << c.id;
            const bool groupBox = c.className == "Button" && buttonType(c) == BS_GROUPBOX;
            if ((c.style & WS_VISIBLE) && !groupBox) shown.push_back(&c);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const ControlTemplate& a = *shown[i];
                const ControlTemplate& b = *shown[j];
                const bool apart = a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + a.cy <= b.y || b.y + b.cy <= a.y;
                EXPECT_TRUE(apart) << a.id << " \"" << a.text.GetString() << "\" and " << b.id << " \""
                                   << b.text.GetString() << "\"";
            }
    }
}

class ShellDialogCommands : public ChosenDriveFixture {};

TEST_F(ShellDialogCommands, TheCommandsOpenTheirDialogsOnceConnectedAndWhileNoWorkerRuns) {
    struct Command {
        UINT id;
        UINT dialog;  // 0: a fixed command without a dialog
    } commands[] = {{ID_SCSI_CUSTOM_CDB, IDD_CUSTOM_CDB},
                    {ID_SCSI_TAPE_ALERT_FLAGS, IDD_TAPE_ALERT_FLAGS},
                    {ID_SENDDIAG_PAGE30, IDD_SENDDIAG_PAGE30},
                    {ID_SENDDIAG_PAGE98, IDD_SENDDIAG_PAGE98},
                    {ID_SENDDIAG_PAGE99, IDD_SENDDIAG_PAGE99},
                    {ID_SCSI_SPACE, IDD_SPACE},
                    {ID_ATA_CUSTOM_TASKFILE, IDD_ATA_TASKFILE},
                    {ID_ATA_DEVICE_RESET, 0},
                    {ID_ATA_IDENTIFY_DEVICE, 0},
                    {ID_ATA_IDENTIFY_PACKET_DEVICE, 0}};
    addDrive("VRK-M2");
    startApp();
    tick(2000);
    for (const Command& c : commands) EXPECT_FALSE(drv().menuItem(c.id).enabled) << c.id;  // not connected
    connect();
    for (const Command& c : commands) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(drv().menuItem(c.id).enabled);
        if (!c.dialog) continue;
        drv().clearRecords();
        drv().onDialog(c.dialog).cancel();
        ASSERT_TRUE(drv().command(c.id));
        auto d = lastDialog();
        EXPECT_EQ(d.templateId, c.dialog);
        EXPECT_EQ(d.result, IDCANCEL);
        EXPECT_FALSE(d.cancelledByDriver);
    }
    // While a worker runs (a Space here), they are greyed.
    drv().onDialog(IDD_SPACE).click(IDC_SPACE_EOD).click(IDC_SPACE_EXECUTE);
    ASSERT_TRUE(drv().command(ID_SCSI_SPACE));
    ASSERT_TRUE(drv().runUntil([] { return g_bBusy != 0; }, 5000));
    for (const Command& c : commands) EXPECT_FALSE(drv().menuItem(c.id).enabled) << c.id;
    ASSERT_TRUE(drv().runUntil([] { return g_bBusy == 0; }, 600000));
    for (const Command& c : commands) EXPECT_TRUE(drv().menuItem(c.id).enabled) << c.id;
}

TEST_F(ShellDialogCommands, TheChoicesSurviveARestartOfTheProgram) {
    startConnected();
    drv().onDialog(IDD_SPACE).click(IDC_SPACE_FILEMARKS).type(IDC_SPACE_COUNT, "-7").click(IDC_SPACE_EXECUTE);
    run(ID_SCSI_SPACE);
    waitForWorker();
    drv().onDialog(IDD_TAPE_ALERT_FLAGS).click(IDC_TA_REMOVE_ONE).type(IDC_TA_REMOVE_FLAG, "33").click(IDC_TA_EXECUTE);
    run(ID_SCSI_TAPE_ALERT_FLAGS);
    drv()
        .onDialog(IDD_CUSTOM_CDB)
        .click(IDC_CDB_LENGTH_10)
        .type(IDC_CDB_BYTE_FIRST, "5a")
        .type(IDC_CDB_BYTE_FIRST + 9, "Ff")
        .click(IDC_CDB_DATA_OUT)
        .type(IDC_CDB_TRANSFER_LENGTH, "2")
        .type(IDC_CDB_DATA_FIRST + 1, "7e")
        .click(IDC_CDB_SHORT_TIMEOUT)
        .click(IDC_CDB_EXECUTE);
    run(ID_SCSI_CUSTOM_CDB);
    drv().onDialog(IDD_SENDDIAG_PAGE98).type(IDC_PAGE98_BYTE_WIDTH, "3").click(IDC_PAGE98_EXECUTE);
    run(ID_SENDDIAG_PAGE98);
    expectAllStepsDone();
    closeApp();

    // The next start reads the settings file of its start folder.
    newApp();
    RestartSettingsStoreIn(tmp().path());
    startApp();
    tick(2000);
    connect();
    for (UINT dialog : {IDD_SPACE, IDD_TAPE_ALERT_FLAGS, IDD_CUSTOM_CDB, IDD_SENDDIAG_PAGE98})
        drv().onDialog(dialog).cancel();
    run(ID_SCSI_SPACE);
    auto space = lastDialog();
    run(ID_SCSI_TAPE_ALERT_FLAGS);
    auto ta = lastDialog();
    run(ID_SCSI_CUSTOM_CDB);
    auto cdb = lastDialog();
    run(ID_SENDDIAG_PAGE98);
    auto p98 = lastDialog();
    EXPECT_EQ(space.control(IDC_SPACE_FILEMARKS)->check, BST_CHECKED);
    EXPECT_EQ(space.control(IDC_SPACE_COUNT)->text, "-7");
    EXPECT_EQ(ta.control(IDC_TA_REMOVE_ONE)->check, BST_CHECKED);
    EXPECT_EQ(ta.control(IDC_TA_REMOVE_FLAG)->text, "33");
    EXPECT_EQ(ta.control(IDC_TA_SET_FLAG)->text, "1");
    EXPECT_EQ(cdb.control(IDC_CDB_LENGTH_10)->check, BST_CHECKED);
    EXPECT_EQ(cdb.control(IDC_CDB_BYTE_FIRST)->text, "5a");
    EXPECT_EQ(cdb.control(IDC_CDB_BYTE_FIRST + 9)->text, "Ff");
    EXPECT_EQ(cdb.control(IDC_CDB_DATA_OUT)->check, BST_CHECKED);
    EXPECT_EQ(cdb.control(IDC_CDB_TRANSFER_LENGTH)->text, "2");
    EXPECT_EQ(cdb.control(IDC_CDB_DATA_FIRST + 1)->text, "7e");
    EXPECT_TRUE(cdb.control(IDC_CDB_DATA_FIRST + 1)->enabled);
    EXPECT_FALSE(cdb.control(IDC_CDB_DATA_FIRST + 2)->enabled);
    EXPECT_EQ(cdb.control(IDC_CDB_SHORT_TIMEOUT)->check, BST_CHECKED);
    EXPECT_EQ(p98.control(IDC_PAGE98_BYTE_WIDTH)->text, "3");
}

}  // namespace
}  // namespace shelltest

namespace {

using afx::ui::ControlTemplate;
using afx::ui::DialogTemplate;

struct TemplateCase {
    UINT id;
    const char* caption;
    std::vector<std::pair<int, const char*>> texts;
    std::vector<int> disabled;
    std::vector<const char*> labels = {};  // texts of the controls without an id of their own
};

bool isGroupBox(const ControlTemplate& c) { return c.className == "Button" && (c.style & 0x0F) == BS_GROUPBOX; }

TEST(ShellDialogTemplates, CaptionsTextsGeometryAndStartState) {
    afx::ui::ResourceSet r;
    AddShellDialogTemplates(r);
    const TemplateCase cases[] = {
        {IDD_ERASE, "Erase", {{IDC_ERASE_EXECUTE, "Execute"}, {IDCANCEL, "Cancel"}, {IDC_ERASE_IMMEDIATE, "Immediate"}}, {}},
        {IDD_LOCATE,
         "Locate",
         {{IDC_LOCATE_EXECUTE, "Execute"}, {IDC_LOCATE_IMMEDIATE, "Immediate"}, {IDC_LOCATE_BLOCK_ADDRESS, ""},
          {IDC_LOCATE_PARTITION, ""}},
         {},
         {"Block Address", "Parition"}},
        {IDD_REWIND, "Rewind", {{IDC_REWIND_EXECUTE, "Execute"}, {IDC_REWIND_IMMEDIATE, "Immediate"}}, {}},
        {IDD_INQUIRY,
         "Inquiry",
         {{IDC_INQUIRY_EXECUTE, "Execute"}, {IDC_INQUIRY_DEFAULT, "Default Data"}, {IDC_INQUIRY_CMDDT, "CmdDt Bit"},
          {IDC_INQUIRY_EVPD, "EVPD Bit"}, {IDC_INQUIRY_CMDDT_LABEL, "0x"}, {IDC_INQUIRY_EVPD_LABEL, "0x"}},
         {IDC_INQUIRY_CMDDT_LABEL, IDC_INQUIRY_CMDDT_CODE, IDC_INQUIRY_EVPD_LABEL, IDC_INQUIRY_EVPD_PAGE}},
        {IDD_READ_BUFFER,
         "Read Buffer",
         {{IDC_READ_BUFFER_EXECUTE, "Execute"}, {IDC_READ_BUFFER_MODE, ""}, {IDC_READ_BUFFER_ID, ""},
          {IDC_READ_BUFFER_OFFSET, ""}, {IDC_READ_BUFFER_LENGTH, ""}},
         {},
         {"Mode", "Buffer ID", "Buffer Offset", "Allocation Length"}},
        {IDD_READ_POSITION, "Read Position", {{IDC_READ_POSITION_EXECUTE, "Execute"}, {IDC_READ_POSITION_LONG, "Long Format"}}, {}},
        {IDD_REPORT_DENSITY_SUPPORT,
         "Report Density Support",
         {{IDC_DENSITY_EXECUTE, "Execute"}, {IDC_DENSITY_MEDIA, "Media"}, {IDC_DENSITY_LENGTH, ""}},
         {},
         {"Allocation Length"}},
        {IDD_REPORT_DEVICE_IDENTIFIER, "Report Device Identifier", {{IDC_DEVICE_ID_EXECUTE, "Execute"}, {IDC_DEVICE_ID_LENGTH, ""}}, {},
         {"Allocation Length"}},
        {IDD_REPORT_LUNS, "Report LUNS", {{IDC_LUNS_EXECUTE, "Execute"}, {IDC_LUNS_LENGTH, ""}}, {}, {"Allocation Length"}},
        {IDD_LOG_SENSE,
         "Log Sense",
         {{IDC_LOG_EXECUTE, "Execute"}, {IDC_LOG_PAGE_CONTROL_GROUP, "Page Control"}, {IDC_LOG_THRESHOLD, "Threshold Values"},
          {IDC_LOG_CUMULATIVE, "Cumulative Values"}, {IDC_LOG_DEFAULT_THRESHOLD, "Default threshold values"},
          {IDC_LOG_DEFAULT_CUMULATIVE, "Default cummulative values"}, {IDC_LOG_PAGE_CODE_GROUP, "Page Code"},
          {IDC_LOG_PAGE_CODE, ""}, {IDC_LOG_ALLOCATION_LENGTH, ""}, {IDC_LOG_PARAMETER_POINTER, ""}},
         {},
         {"0x", "Allocation Length", "Parameter Pointer"}},
        {IDD_MODE_SENSE,
         "Mode Sense",
         {{IDC_MODE_EXECUTE, "Execute"}, {IDC_MODE_PAGE_CONTROL_GROUP, "Page Control"},
          {IDC_MODE_CURRENT, "Report Current Values"}, {IDC_MODE_CHANGEABLE, "Report Changeable Values"},
          {IDC_MODE_DEFAULT, "Report Default Values"}, {IDC_MODE_SAVED, "Report Saved Values"},
          {IDC_MODE_PAGE_CODE_GROUP, "Page Code"}, {IDC_MODE_NO_PAGE, "No Requested Page"},
          {IDC_MODE_ERROR_RECOVERY, "Error Recovery Page"}, {IDC_MODE_DISCONNECT, "Disconnect / Reconnect Page"},
          {IDC_MODE_CONTROL, "Control Mode Page"}, {IDC_MODE_COMPRESSION, "Data Compression Page"},
          {IDC_MODE_CONFIGURATION, "Device Configuration Page"}, {IDC_MODE_PARTITION, "Medium Partition Page"},
          {IDC_MODE_TAPE_ALERT, "Tape Alert Page"}, {IDC_MODE_EEPROM, "EEPROM Parameter Page"},
          {IDC_MODE_ALL_PAGES, "All Pages"}, {IDC_MODE_ALLOCATION_LENGTH, ""}},
         {},
         {"Allocation Length"}},
        {IDD_READ,
         "Read",
         {{IDC_READ_EXECUTE, "Execute"}, {IDC_READ_TRANSFER_LABEL, "Transfer length (bytes/blocks)"},
          {IDC_READ_FIXED, "Fixed transfers"}, {IDC_READ_SIZE_GROUP, "Transfer Size"},
          {IDC_READ_BLOCK_LABEL, "Block length (bytes)"}, {IDC_READ_SILI, "SILI"},
          {IDC_READ_SAVE, "Save DATA-IN phase(s)"}, {IDC_READ_OUTPUT_LABEL, "Save to file..."},
          {IDC_READ_OUTPUT_BROWSE, "Browse..."}, {IDC_READ_LOOP_GROUP, "(CDB/File) Loop Count"},
          {IDC_READ_VERIFY, "Verify data"}, {IDC_READ_PATTERN_GROUP, "Data Pattern"},
          {IDC_READ_INCR_WORD, "Incrementing word"}, {IDC_READ_INCR_BYTE, "Incrementing byte"},
          {IDC_READ_ALL_ZEROS, "All zero's"}, {IDC_READ_ALL_ONES, "All one's"}, {IDC_READ_RANDOM, "Random"},
          {IDC_READ_FILE_CONTENTS, "File contents"}, {IDC_READ_SEED_LABEL, "Seed"},
          {IDC_READ_PATTERN_BROWSE, "Browse..."}},
         {IDC_READ_SIZE_GROUP, IDC_READ_BLOCK_LENGTH, IDC_READ_BLOCK_LABEL, IDC_READ_OUTPUT_FILE, IDC_READ_OUTPUT_LABEL,
          IDC_READ_OUTPUT_BROWSE, IDC_READ_PATTERN_GROUP, IDC_READ_INCR_WORD, IDC_READ_INCR_BYTE, IDC_READ_ALL_ZEROS,
          IDC_READ_ALL_ONES, IDC_READ_RANDOM, IDC_READ_FILE_CONTENTS, IDC_READ_SEED, IDC_READ_SEED_LABEL,
          IDC_READ_PATTERN_FILE, IDC_READ_PATTERN_BROWSE}},
    };
    // Besides these, the seven of CaptionsAndTheControlsTheDialogsName: Custom CDB, ATA task file,
    // the three Send Diagnostics pages, Space and Tape Alert Flags.
    constexpr size_t kOtherDialogs = 7;
    ASSERT_EQ(r.dialogs().size(), std::size(cases) + kOtherDialogs);
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.caption);
        const DialogTemplate* t = r.findDialog(c.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->caption, c.caption);
        EXPECT_EQ(t->fontFace, "MS Sans Serif");
        EXPECT_EQ(t->fontSize, 8);
        ASSERT_NE(t->control(IDCANCEL), nullptr);
        EXPECT_EQ(t->control(IDCANCEL)->text, "Cancel");
        for (const auto& [id, text] : c.texts) {
            const ControlTemplate* ctl = t->control(id);
            ASSERT_NE(ctl, nullptr) << id;
            EXPECT_EQ(ctl->text, text) << id;
        }
        for (const char* label : c.labels) {
            bool found = false;
            for (const ControlTemplate& ctl : t->controls) found = found || (ctl.id == IDC_STATIC && ctl.text == label);
            EXPECT_TRUE(found) << label;
        }
        for (const ControlTemplate& ctl : t->controls) {
            EXPECT_GE(ctl.x, 0) << ctl.id;
            EXPECT_GE(ctl.y, 0) << ctl.id;
            EXPECT_LE(ctl.x + ctl.cx, t->cx) << ctl.id;
            EXPECT_LE(ctl.y + ctl.cy, t->cy) << ctl.id;
            const bool startsDisabled = std::find(c.disabled.begin(), c.disabled.end(), ctl.id) != c.disabled.end();
            EXPECT_EQ((ctl.style & WS_DISABLED) != 0, startsDisabled) << ctl.id;
        }
        for (size_t i = 0; i < t->controls.size(); ++i)
            for (size_t j = i + 1; j < t->controls.size(); ++j) {
                const ControlTemplate& a = t->controls[i];
                const ControlTemplate& b = t->controls[j];
                if (isGroupBox(a) || isGroupBox(b)) continue;
                const bool overlap = a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
                EXPECT_FALSE(overlap) << a.id << " and " << b.id;
            }
        // The default button is Execute.
        int defaults = 0;
        for (const ControlTemplate& ctl : t->controls)
            if (ctl.className == "Button" && (ctl.style & 0x0F) == BS_DEFPUSHBUTTON) {
                ++defaults;
                EXPECT_EQ(ctl.text, "Execute");
            }
        EXPECT_EQ(defaults, 1);
    }
}

}  // namespace
