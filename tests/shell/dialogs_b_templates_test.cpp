// The templates of the tape-motion, report, Log Sense, Mode Sense and Read dialogs: captions and the
// controls' texts as the program shows them, every control inside its dialog, no two controls on
// top of each other (group boxes aside), and the controls that start disabled.
#include <gtest/gtest.h>

#include "apps/kestrelix/command_dialog_templates_b.h"
#include "shell/dialogs_b/resource_b.h"

namespace {

using afx::ui::ControlTemplate;
using afx::ui::DialogTemplate;

// One expected dialog. The test reads the fields with different strictness: a control left out of
// texts or labels simply goes unchecked there, while one left out of disabled is required to start
// enabled.
struct TemplateCase {
    UINT id;
    const char* caption;
    // Pairs of control id and exact text. An empty text still demands something: the control must
    // exist and carry no text, as for the edit field of a length or an offset.
    std::vector<std::pair<int, const char*>> texts;
    // The complete list for the dialog, group boxes and labels included, since each control's
    // state is compared with its presence here.
    std::vector<int> disabled;
    // The default lets a row end after disabled when it has no such labels to check.
    std::vector<const char*> labels = {};  // texts of the controls without an id of their own
};

// The low four bits of a button's style hold its kind as a number, not as separate flags, so they
// are masked and compared whole: BS_GROUPBOX is 7, and a plain bit test would also match an
// automatic check box, which is 3. The class is tested first because the same bits mean other
// things in other window classes.
bool isGroupBox(const ControlTemplate& c) { return c.className == "Button" && (c.style & 0x0F) == BS_GROUPBOX; }

TEST(DialogsBTemplates, CaptionsTextsGeometryAndStartState) {
    afx::ui::ResourceSet r;
    AddCommandDialogTemplatesB(r);
    // Texts are compared character for character, so a wording changed in a template has to be
    // changed in its row too.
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
    // Equal counts catch a template added without a row here; the lookup by id below catches a row
    // without its template.
    ASSERT_EQ(r.dialogs().size(), std::size(cases));
    for (const TemplateCase& c : cases) {
        // Failure messages below give only control ids, and some, such as IDCANCEL, occur in every
        // dialog; the trace adds which dialog was being checked.
        SCOPED_TRACE(c.caption);
        const DialogTemplate* t = r.findDialog(c.id);
        // The pointer is used from here on, so a missing template ends the whole test, and the
        // dialogs after it are not checked.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->caption, c.caption);
        EXPECT_EQ(t->fontFace, "MS Sans Serif");
        EXPECT_EQ(t->fontSize, 8);
        // Checked for each dialog here, so a row need not list its Cancel button.
        ASSERT_NE(t->control(IDCANCEL), nullptr);
        EXPECT_EQ(t->control(IDCANCEL)->text, "Cancel");
        for (const auto& [id, text] : c.texts) {
            const ControlTemplate* ctl = t->control(id);
            ASSERT_NE(ctl, nullptr) << id;
            EXPECT_EQ(ctl->text, text) << id;
        }
        for (const char* label : c.labels) {
            bool found = false;
            // Several controls can share IDC_STATIC, so a lookup by id could not tell them apart;
            // the whole list is searched by text. The id condition keeps a control with its own id
            // and the same text from counting as the label.
            for (const ControlTemplate& ctl : t->controls) found = found || (ctl.id == IDC_STATIC && ctl.text == label);
            EXPECT_TRUE(found) << label;
        }
        for (const ControlTemplate& ctl : t->controls) {
            EXPECT_GE(ctl.x, 0) << ctl.id;
            EXPECT_GE(ctl.y, 0) << ctl.id;
            // Touching the border is allowed: a control at x 100 that is 50 wide just fits a
            // dialog 150 wide.
            EXPECT_LE(ctl.x + ctl.cx, t->cx) << ctl.id;
            EXPECT_LE(ctl.y + ctl.cy, t->cy) << ctl.id;
            const bool startsDisabled = std::find(c.disabled.begin(), c.disabled.end(), ctl.id) != c.disabled.end();
            // Works in both directions: a listed control that starts enabled fails, and so does an
            // unlisted one that starts disabled.
            EXPECT_EQ((ctl.style & WS_DISABLED) != 0, startsDisabled) << ctl.id;
        }
        // Starting j after i takes each pair once and never compares a control with itself, which
        // would count as an overlap.
        for (size_t i = 0; i < t->controls.size(); ++i)
            for (size_t j = i + 1; j < t->controls.size(); ++j) {
                const ControlTemplate& a = t->controls[i];
                const ControlTemplate& b = t->controls[j];
                // A group box is drawn around other controls, so its rectangle is meant to cover
                // theirs.
                if (isGroupBox(a) || isGroupBox(b)) continue;
                // Rectangles overlap only if their ranges cross on both axes. The strict
                // comparisons let neighbours share an edge: with a at x 10 and 50 wide, b at x 60
                // gives 60 < 60, which is false.
                const bool overlap = a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
                EXPECT_FALSE(overlap) << a.id << " and " << b.id;
            }
        // The default button is Execute.
        int defaults = 0;
        // Masked as in isGroupBox: BS_DEFPUSHBUTTON is 1, a bit that check box and radio button
        // kinds can also contain.
        for (const ControlTemplate& ctl : t->controls)
            if (ctl.className == "Button" && (ctl.style & 0x0F) == BS_DEFPUSHBUTTON) {
                ++defaults;
                EXPECT_EQ(ctl.text, "Execute");
            }
        // The text check in the loop never runs if there is no default button, so the count is
        // needed to catch that, as well as a second one.
        EXPECT_EQ(defaults, 1);
    }
}

}  // namespace
