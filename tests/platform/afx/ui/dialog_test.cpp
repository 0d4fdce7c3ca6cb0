// Dialogs under the scripted driver: templates and their pixel rectangles, data exchange with the
// framework's prompts, radio groups, enabling rules, list controls, what a script that runs out
// leaves behind, and the save dialog's question before it replaces a file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <ostream>

#include "platform/afx/ui/afxcmn.h"
#include "platform/afx/ui/afxdlgs.h"
#include "platform/afx/ui/scripted.h"
#include "tests/support/fixtures.h"

using namespace afx::ui::rc;
using afx::ui::ScriptedDriver;

namespace {

// Each id ties a template in sampleResources() to the dialog class that opens it and to the
// onDialog() scripts written for it, so a changed value has to reach all three through these
// names.
enum : UINT { IDD_SAMPLE = 197, IDD_SPACE = 162, IDD_LISTS = 191, IDD_NAME = 198 };

// Builds a fresh set for each test. The control ids are written again as plain numbers in the
// dialog classes and the scripts, so renumbering a control here means changing it there too.
std::shared_ptr<afx::ui::ResourceSet> sampleResources() {
    auto r = std::make_shared<afx::ui::ResourceSet>();
    // The pixel test computes from this size and font: 266 x 130 dialog units in MS Sans Serif 8.
    // Changing either one changes its expected rectangles.
    r->dialog(IDD_SAMPLE, "Seek Test Parameters", 0, 0, 266, 130, "MS Sans Serif", 8)
        .add(DEFPUSHBUTTON("OK", IDOK, 193, 7, 66, 12))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 193, 23, 66, 12))
        .add(EDITTEXT(1233, 96, 7, 66, 12, ES_AUTOHSCROLL))    // UINT
        .add(EDITTEXT(1236, 96, 58, 66, 12, ES_AUTOHSCROLL))   // int, 1..50
        .add(EDITTEXT(1237, 96, 41, 66, 12, ES_AUTOHSCROLL))   // BYTE
        .add(EDITTEXT(1232, 96, 23, 66, 12, ES_AUTOHSCROLL))   // double
        .add(EDITTEXT(1241, 96, 75, 66, 12, ES_AUTOHSCROLL))   // hexadecimal text
        .add(EDITTEXT(1242, 96, 90, 66, 12, ES_AUTOHSCROLL))   // CString, at most 8
        .add(AUTOCHECKBOX("BOT", 1238, 198, 76, 56, 8))
        .add(GROUPBOX("Seek Method", IDC_STATIC, 7, 78, 155, 46));
    // The order of the controls matters here. A radio group runs from a control with WS_GROUP up
    // to the next one that has it: 1300 to 1303 form one group and 1310 to 1311 another, which the
    // WS_GROUP on edit 1304 closes. Without that flag the second group would have no clear end for
    // DDX_Radio.
    r->dialog(IDD_SPACE, "Space", 0, 0, 200, 100, "MS Shell Dlg", 8)
        .add(GROUPBOX("Code", 1299, 7, 7, 120, 60))
        .add(AUTORADIOBUTTON("Space blocks", 1300, 14, 18, 100, 10).with(WS_GROUP | WS_TABSTOP))
        .add(AUTORADIOBUTTON("Space Filemarks", 1301, 14, 30, 100, 10))
        .add(AUTORADIOBUTTON("Space sequential filemarks", 1302, 14, 42, 100, 10))
        .add(AUTORADIOBUTTON("Space to EOD", 1303, 14, 54, 100, 10))
        .add(AUTORADIOBUTTON("Other A", 1310, 140, 18, 50, 10).with(WS_GROUP))
        .add(AUTORADIOBUTTON("Other B", 1311, 140, 30, 50, 10))
        .add(EDITTEXT(1304, 14, 72, 60, 14, ES_AUTOHSCROLL).with(WS_GROUP))
        .add(LTEXT("Count", 1305, 80, 74, 30, 8))
        .add(EDITTEXT(1548, 14, 88, 30, 12, ES_NUMBER))
        .add(DEFPUSHBUTTON("Execute", 1298, 140, 70, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 140, 86, 50, 14));
    r->dialog(IDD_NAME, "Validation Folder", 0, 0, 200, 60)
        .add(COMBOBOX(1700, 7, 7, 120, 60, CBS_DROPDOWN | CBS_AUTOHSCROLL))
        .add(DEFPUSHBUTTON("OK", IDOK, 140, 7, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 140, 25, 50, 14));
    r->dialog(IDD_LISTS, "Canned Testing", 0, 0, 398, 188)
        .add(LISTBOX(1478, 234, 7, 157, 164, WS_VSCROLL))
        .add(LISTBOX(1479, 7, 7, 157, 164, LBS_EXTENDEDSEL | WS_VSCROLL))
        .add(LISTBOX(1684, 7, 7, 92, 97, LBS_SORT | LBS_MULTIPLESEL))
        .add(COMBOBOX(1600, 180, 17, 67, 49, CBS_DROPDOWNLIST))
        .add(PUSHBUTTON("Add >>", 1481, 174, 7, 50, 14))
        .add(DEFPUSHBUTTON("Execute", 1480, 174, 136, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 174, 156, 50, 14));
    return r;
}

class DialogTest : public vrktest::PlatformFixture {
protected:
    // The base fixture comes first, then the templates, then the driver, so both are in place
    // before a test opens a dialog. Tests that need another driver put it over this one and
    // restore it themselves.
    void SetUp() override {
        PlatformFixture::SetUp();
        afx::ui::installResources(sampleResources());
        drv = std::make_unique<ScriptedDriver>();
    }
    // Takes things down in the reverse order: the driver goes while the platform fixture it runs
    // on still stands.
    void TearDown() override {
        drv.reset();
        PlatformFixture::TearDown();
    }
    std::unique_ptr<ScriptedDriver> drv;
};

// The public members are the values exchanged with the controls. Their initial values are what the
// dialog shows when it opens, and also what the prompt test expects to find when an exchange fails
// early.
class CSampleDialog : public CDialog {
public:
    CSampleDialog() : CDialog(IDD_SAMPLE) {}
    UINT m_block = 65536;
    int m_passes = 5;
    BYTE m_partition = 3;
    double m_amount = 1.5;
    CString m_name = "abc";
    int m_bot = 1;
    // Not part of the exchange: OnOK fills it from edit 1241, so it stays 0 when the dialog is
    // cancelled.
    DWORD m_hex = 0;
    int m_exchanges = 0;

protected:
    // Runs in both directions, members to controls when the dialog opens and controls to members
    // on UpdateData(TRUE). A field that fails ends the run at once, so the order of the calls
    // decides which members are already stored by then: a bad 1236 leaves m_partition, m_amount
    // and m_name untouched.
    void DoDataExchange(CDataExchange* pDX) override {
        ++m_exchanges;
        DDX_Text(pDX, 1233, m_block);
        DDX_Check(pDX, 1238, m_bot);
        DDX_Text(pDX, 1236, m_passes);
        // A DDV call checks the field exchanged just before it, and a failure puts the focus
        // there, so it has to follow its own DDX call directly.
        DDV_MinMaxInt(pDX, m_passes, 1, 50);
        DDX_Text(pDX, 1237, m_partition);
        DDX_Text(pDX, 1232, m_amount);
        DDX_Text(pDX, 1242, m_name);
        // While loading, this sets the text limit of edit 1242 instead of checking anything. That
        // is why nine typed characters end as eight, with no prompt when the dialog is saved.
        DDV_MaxChars(pDX, m_name, 8);
    }
    BOOL OnInitDialog() override {
        // The base call performs the loading exchange. Edit 1241 has no DDX call, so its text is
        // set separately afterwards: 0x1F is shown as "1F".
        CDialog::OnInitDialog();
        CString hex;
        hex.Format("%02X", 0x1F);
        SetDlgItemText(1241, hex);
        return TRUE;
    }
    void OnOK() override {
        // On failure the exchange has already shown its prompt. Returning without EndDialog is
        // what keeps the dialog open for a correction.
        if (!UpdateData(TRUE)) return;
        // Hexadecimal fields are text read in base 16, without the exchange.
        char buf[100];
        GetDlgItemText(1241, buf, sizeof buf);
        // Base 16 accepts an optional 0x prefix and stops at the first character that is no
        // hexadecimal digit: "0x2a" gives 42, and a text without digits gives 0. Nothing here
        // prompts for a bad value.
        m_hex = static_cast<DWORD>(std::strtoul(buf, nullptr, 16));
        EndDialog(IDOK);
    }
};

TEST_F(DialogTest, PixelRectanglesFollowTheDialogBaseUnits) {
    CSampleDialog dlg;
    // The steps are only queued here. They run inside DoModal below, once the dialog's controls
    // exist.
    drv->onDialog(IDD_SAMPLE).then([](CWnd& d) {
        // MS Sans Serif 8: 6 x 13 base units; x = dlu * 6 / 4, y = dlu * 13 / 8, rounded as MulDiv.
        CRect r;
        d.GetClientRect(&r);
        EXPECT_EQ(r.Width(), 399);   // 266 * 1.5
        EXPECT_EQ(r.Height(), 211);  // 130 * 1.625 = 211.25
        // The model's own record of the window is read because it holds the pixel rectangle
        // together with the dialog units it came from.
        const afx::ui::Window* ok = afx::ui::ui().find(::GetDlgItem(d, IDOK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->rect.left, 290);    // 193 * 1.5 = 289.5
        EXPECT_EQ(ok->rect.top, 11);      // 7 * 1.625 = 11.375
        // Edges are converted, not widths: 259 is the left edge 193 plus the width 66. Halves
        // round up, so 289.5 becomes 290 and 388.5 becomes 389.
        EXPECT_EQ(ok->rect.right, 389);   // 259 * 1.5 = 388.5
        EXPECT_EQ(ok->rect.bottom, 31);   // 19 * 1.625 = 30.875
        EXPECT_TRUE(ok->hasDluRect);
        EXPECT_EQ(ok->dluRect.left, 193);
        EXPECT_EQ(ok->dluRect.right, 259);
        // The group box of the template, 7, 78 with size 155 x 46, given as edges. 7 * 1.5 = 10.5
        // gives 11, 78 * 1.625 = 126.75 gives 127, 162 * 1.5 = 243, and 124 * 1.625 = 201.5 gives
        // 202.
        CRect m(7, 78, 162, 124);
        static_cast<CDialog&>(d).MapDialogRect(&m);
        EXPECT_EQ(m, CRect(11, 127, 243, 202));
        CFont* f = d.GetDlgItem(1233)->GetFont();
        LOGFONT lf{};
        ASSERT_NE(f, nullptr);
        f->GetLogFont(&lf);
        EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // the script ends with the dialog open
}

TEST_F(DialogTest, ExchangeLoadsSavesAndReadsHexadecimalText) {
    CSampleDialog dlg;
    // The first step looks at what the loading exchange wrote, before any typing. Typing replaces
    // the whole text of a field, so "-7" is gone once "50" follows and is never judged against 1
    // to 50. Blanks around a number are accepted, and 255 is the largest value a BYTE member
    // takes.
    drv->onDialog(IDD_SAMPLE)
        .then([](CWnd& d) {
            CString s;
            d.GetDlgItemText(1233, s);
            EXPECT_EQ(s, "65536");
            d.GetDlgItemText(1237, s);
            EXPECT_EQ(s, "3");
            d.GetDlgItemText(1232, s);
            EXPECT_EQ(s, "1.5");
            EXPECT_EQ(d.IsDlgButtonChecked(1238), 1u);
        })
        .type(1233, " 4096 ")
        .type(1236, "-7")
        .type(1236, "50")
        .type(1237, "255")
        .type(1232, "2.25")
        .type(1241, "0x2a")
        .type(1242, "123456789")  // the exchange limited the edit to 8 characters
        .check(1238, BST_UNCHECKED)
        .ok();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_block, 4096u);
    EXPECT_EQ(dlg.m_passes, 50);
    EXPECT_EQ(dlg.m_partition, 255);
    EXPECT_DOUBLE_EQ(dlg.m_amount, 2.25);
    EXPECT_EQ(dlg.m_bot, 0);
    EXPECT_EQ(dlg.m_hex, 0x2Au);  // "0x2a" and "2a" read the same
    EXPECT_EQ(dlg.m_name, "12345678");
    EXPECT_TRUE(drv->messageBoxes().empty());
    // The shortened typing into 1242 is reported as a note of the driver, not as a message box. It
    // is the single step of this script that could not be done in full.
    ASSERT_EQ(drv->notes().size(), 1u);
    EXPECT_NE(drv->notes()[0].find("type 1242"), std::string::npos);
}

// One case of the prompt test: the control typed into, the text, and the exact message expected.
struct BadInput {
    int id;
    const char* text;
    const char* prompt;
};

// Found by GoogleTest through the argument's namespace, so it must stay in the same one as
// BadInput. It makes a failing case show its field and text rather than raw bytes.
void PrintTo(const BadInput& b, std::ostream* os) { *os << b.id << " \"" << b.text << "\""; }

class DialogPromptTest : public DialogTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(DialogPromptTest, ABadFieldShowsTheFrameworkPromptAndKeepsTheDialogOpen) {
    const BadInput& in = GetParam();
    CSampleDialog dlg;
    // The OK step fails and leaves the dialog running, so the script needs the closing cancel step
    // to end it. Capturing by reference works because DoModal runs the steps before this function
    // returns.
    drv->onDialog(IDD_SAMPLE)
        .type(in.id, in.text)
        .ok()
        .then([&](CWnd& d) {
            // Still open, with the focus on the field that failed and its text selected.
            EXPECT_TRUE(d.ContinueModal());
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(d, in.id));
            const afx::ui::Window* w = afx::ui::ui().find(::GetDlgItem(d, in.id));
            EXPECT_EQ(w->selStart, 0);
            EXPECT_EQ(w->selEnd, w->text.GetLength());
        })
        .cancel();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    auto boxes = drv->messageBoxes();
    // Exactly one box: the exchange does not go on to collect further errors after the first.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, in.prompt);
    // The exchange stopped at the failing field: the members after it kept their values.
    EXPECT_EQ(dlg.m_partition, 3);
    EXPECT_DOUBLE_EQ(dlg.m_amount, 1.5);
}

// Most of the numbers sit just past a limit: 0 and 51 around 1 to 50, 2147483648 one above the
// largest int, 4294967296 one above the largest UINT, 256 one above a BYTE. "51" is a valid
// integer and fails in the range check, while "abc" already fails in DDX_Text, hence the different
// prompts. "12 3" shows that a blank inside a number is refused, although blanks around it are
// not.
INSTANTIATE_TEST_SUITE_P(
    Prompts, DialogPromptTest,
    ::testing::Values(BadInput{1236, "51", "Please enter an integer between 1 and 50."},
                      BadInput{1236, "0", "Please enter an integer between 1 and 50."},
                      BadInput{1236, "abc", "Please enter an integer."},
                      BadInput{1236, "2147483648", "Please enter an integer."},
                      BadInput{1233, "-1", "Please enter a positive integer."},
                      BadInput{1233, "4294967296", "Please enter a positive integer."},
                      BadInput{1233, "12 3", "Please enter a positive integer."},
                      BadInput{1237, "256", "Please enter an integer between 0 and 255."},
                      BadInput{1232, "1.2.3", "Please enter a number."}));

class CSpaceDialog : public CDialog {
public:
    CSpaceDialog() : CDialog(IDD_SPACE) {}
    int m_stored = 1303;
    // Holds the id of the chosen radio button after Execute. It keeps -2 when the dialog is left
    // in another way, which the Escape test relies on.
    int m_code = -2;
    // A position within the group counted from 0, not a control id: 1310 is 0 and 1311 is 1.
    int m_other = 0;
    int m_clicks = 0;

protected:
    BOOL OnInitDialog() override {
        // Must come before the CheckRadioButton calls. Its exchange checks 1310 for m_other = 0,
        // and done later it would undo the choice of 1311 made below.
        CDialog::OnInitDialog();
        CheckRadioButton(1300, 1303, m_stored);
        CheckRadioButton(1310, 1311, 1311);
        // CheckRadioButton does not notify the dialog as a click would, so the enabling rule is
        // applied by a direct call. That call makes m_clicks 1 before the script has clicked
        // anything.
        OnCode(static_cast<UINT>(m_stored));
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, 1310, m_other); }
    // Serves the whole range 1300 to 1303 and learns from id which button was clicked. Only 1303
    // needs no count: it disables the edit and its label and resets the text to "0". The other
    // three enable them and leave the text as it is, so going from 1303 to 1301 still shows "0".
    void OnCode(UINT id) {
        ++m_clicks;
        BOOL count = id != 1303;
        GetDlgItem(1304)->EnableWindow(count);
        GetDlgItem(1305)->EnableWindow(count);
        if (!count) SetDlgItemText(1304, "0");
    }
    // The Execute button has the id 1298 rather than IDOK, so this handler does the exchange and
    // ends the dialog itself.
    void OnExecute() {
        if (!UpdateData(TRUE)) return;
        // Gives the id of the checked button, 1301 for instance, unlike the index that DDX_Radio
        // stores in m_other. It is read before EndDialog, while the controls are still there.
        m_code = GetCheckedRadioButton(1300, 1303);
        EndDialog(IDOK);
    }
    // Reached by a click on 1311. The script never clicks it, so the label staying visible shows
    // that the CheckRadioButton call in OnInitDialog ran no click handler.
    void OnHideCount() { GetDlgItem(1305)->ShowWindow(SW_HIDE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSpaceDialog, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, 1300, 1303, &CSpaceDialog::OnCode)
ON_BN_CLICKED(1298, &CSpaceDialog::OnExecute)
ON_BN_CLICKED(1311, &CSpaceDialog::OnHideCount)
END_MESSAGE_MAP()

TEST_F(DialogTest, RadioGroupsEnableRulesAndNumberOnlyEdits) {
    CSpaceDialog dlg;
    // A step that cannot be carried out does not stop the script: the typing into the disabled
    // edit leaves a note and the next step runs.
    drv->onDialog(IDD_SPACE)
        .then([](CWnd& d) {
            // The remembered choice "to EOD" disables the count.
            EXPECT_EQ(d.GetCheckedRadioButton(1300, 1303), 1303);
            EXPECT_FALSE(d.GetDlgItem(1304)->IsWindowEnabled());
            CString s;
            d.GetDlgItemText(1304, s);
            EXPECT_EQ(s, "0");
        })
        .type(1304, "12")  // refused: the edit is disabled
        .click(1301)
        .then([](CWnd& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(1303), 0u);
            EXPECT_EQ(d.IsDlgButtonChecked(1301), 1u);
            EXPECT_TRUE(d.GetDlgItem(1304)->IsWindowEnabled());
            EXPECT_EQ(d.IsDlgButtonChecked(1311), 1u);  // the other group keeps its choice
        })
        .type(1548, "12a3")  // a number-only edit keeps the digits
        .click(1310)
        .click(1298);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_code, 1301);
    EXPECT_EQ(dlg.m_other, 0);
    EXPECT_EQ(dlg.m_clicks, 2);  // the initialisation's own call and the click
    // The driver keeps a record of each dialog, so the controls' last state can be read after the
    // dialog itself is gone.
    auto rec = drv->dialogs().back();
    EXPECT_EQ(rec.control(1548)->text, "123");
    EXPECT_TRUE(rec.control(1305)->visible);
    auto notes = drv->notes();
    // The notes follow the order of the script: first the refused typing, then "12a3" cut down to
    // "123".
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("type 1304"), std::string::npos);
    EXPECT_NE(notes[1].find("type 1548"), std::string::npos);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
    CSpaceDialog first;
    // The default button is Execute (1298), not one with the id IDOK. Enter therefore has to run
    // OnExecute, and m_code = 1300 below proves that it did.
    drv->onDialog(IDD_SPACE).click(1300).key(VK_RETURN);
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.m_code, 1300);
    CSpaceDialog second;
    drv->onDialog(IDD_SPACE).key(VK_ESCAPE);
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(second.m_code, -2);
    CSpaceDialog third;
    drv->onDialog(IDD_SPACE).close();
    EXPECT_EQ(third.DoModal(), IDCANCEL);
    EXPECT_TRUE(drv->notes().empty());
}

// The control members are attached to the template's controls by the exchange and hold rows only
// while the dialog is open. m_run and m_comboIndex carry the result out.
class CListsDialog : public CDialog {
public:
    CListsDialog() : CDialog(IDD_LISTS) {}
    CListBox m_chosen, m_available, m_sorted;
    CComboBox m_combo;
    std::vector<CString> m_run;
    int m_comboIndex = -1;
    int m_changes = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, 1478, m_chosen);
        DDX_Control(pDX, 1479, m_available);
        DDX_Control(pDX, 1684, m_sorted);
        DDX_Control(pDX, 1600, m_combo);
        // On loading, the initial -1 means no selection, which fits a list that is still empty at
        // this point. On saving, it takes the index of the chosen row.
        DDX_CBIndex(pDX, 1600, m_comboIndex);
    }
    BOOL OnInitDialog() override {
        // Must come first: its exchange attaches the control members, and before that the
        // AddString calls below would have no window to work on.
        CDialog::OnInitDialog();
        for (const char* n : {"PFT Test Suite", "PFT02 - Basic SCSI Commands", "PFT04 - Basic Positioning"}) m_available.AddString(n);
        for (const char* n : {"b.ini", "A.ini", "c.ini"}) m_sorted.AddString(n);
        for (const char* n : {"Morvale", "Brix", "VQ"}) m_combo.AddString(n);
        // A selection made by the program sends no CBN_SELCHANGE, so m_changes counts only the
        // choice made by the script.
        m_combo.SetCurSel(0);
        return TRUE;
    }
    // Appends the selected rows to m_chosen in rising index order and leaves them in m_available,
    // so adding the same row twice lists it twice. At most 16 rows are taken in one call; the list
    // here has three.
    void OnAdd() {
        int sel[16];
        int n = m_available.GetSelItems(16, sel);
        for (int i = 0; i < n; ++i) {
            CString t;
            m_available.GetText(sel[i], t);
            m_chosen.AddString(t);
        }
    }
    void OnExecute() {
        if (!UpdateData(TRUE)) return;
        // The rows are copied before EndDialog, because the list box is destroyed with the dialog
        // and the test reads the names afterwards.
        for (int i = 0; i < m_chosen.GetCount(); ++i) {
            CString t;
            m_chosen.GetText(i, t);
            m_run.push_back(t);
        }
        EndDialog(IDOK);
    }
    void OnComboChange() { ++m_changes; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListsDialog, CDialog)
ON_BN_CLICKED(1481, &CListsDialog::OnAdd)
ON_BN_CLICKED(1480, &CListsDialog::OnExecute)
ON_CBN_SELCHANGE(1600, &CListsDialog::OnComboChange)
END_MESSAGE_MAP()

TEST_F(DialogTest, ListRowsAreChosenAsAPersonChoosesThem) {
    CListsDialog dlg;
    // The rows are picked as 2 and 0 but added as 0 and 2. Selecting row 1 alone then drops the
    // earlier selection, so the second Add appends one row and the total is three, not five.
    drv->onDialog(IDD_LISTS)
        .then([](CWnd& d) {
            // The cast holds because the exchange attached m_sorted to this control, so GetDlgItem
            // returns that very object.
            auto* sorted = static_cast<CListBox*>(d.GetDlgItem(1684));
            CString t;
            sorted->GetText(0, t);
            EXPECT_EQ(t, "A.ini");  // a sorted list orders without regard to case
            sorted->GetText(1, t);
            EXPECT_EQ(t, "b.ini");
        })
        .selectMany(1479, {2, 0})
        .click(1481)
        .select(1479, 1)
        .click(1481)
        .select(1600, 2)
        .click(1480);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_run.size(), 3u);
    EXPECT_EQ(dlg.m_run[0], "PFT Test Suite");  // selected rows are taken in index order
    EXPECT_EQ(dlg.m_run[1], "PFT04 - Basic Positioning");
    EXPECT_EQ(dlg.m_run[2], "PFT02 - Basic SCSI Commands");
    EXPECT_EQ(dlg.m_comboIndex, 2);
    EXPECT_EQ(dlg.m_changes, 1);
    EXPECT_EQ(dlg.m_chosen.m_hWnd, nullptr);  // the controls went with the dialog
}

TEST_F(DialogTest, ARunOutScriptCancelsAndUnansweredBoxesTakeTheirDefault) {
    CSampleDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // no script at all
    // MB_DEFBUTTON2 makes No the default of a Yes/No box, and that is what a box without a queued
    // answer returns.
    EXPECT_EQ(AfxMessageBox("Device is Busy...Please wait...", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // The answer is queued together with a piece of the text its box must show.
    drv->answerMessageBox(IDYES, "Busy");
    EXPECT_EQ(AfxMessageBox("Device is Busy...Please wait...", MB_YESNO | MB_DEFBUTTON2), IDYES);
    auto notes = drv->notes();
    // One note for the dialog without a script and one for the unanswered box. The box answered by
    // the script adds none.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("no script; cancelled"), std::string::npos);
    EXPECT_NE(notes[1].find("Device is Busy"), std::string::npos);
    auto boxes = drv->messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(boxes[0].scripted);
    EXPECT_TRUE(boxes[1].scripted);
    EXPECT_TRUE(drv->dialogs().back().cancelledByDriver);
}

// A save dialog whose flags ask for it (OFN_OVERWRITEPROMPT, among the dialog's default flags)
// asks before it returns a file that exists, under its own title: Yes returns the name, No keeps
// the dialog open for the next name chosen and cancels it when none comes. A new name, a folder,
// a save dialog without the flag and an Open dialog are not asked about; no dialog writes the file.
TEST_F(DialogTest, ASaveDialogAsksBeforeItReturnsAFileThatExists) {
    // The text serves as a marker: it is read back after every case to show that the file was left
    // alone. The cases reach this file both as C:\run.log and, through the current folder, as
    // plain run.log.
    tmp().write("run.log", "saved before\r\n");
    std::filesystem::create_directory(tmp().file("logs"));
    const std::string ask = " already exists.\nDo you want to replace it?";
    const DWORD prompt = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    // names and answers are queued before the dialog opens. When asked has more entries than
    // answers, the questions left over are expected to take the default, No.
    struct Case {
        const char* what;
        BOOL open;
        DWORD flags;
        const char* defaultExt;
        std::vector<const char*> names;  // chosen in turn
        std::vector<int> answers;        // to the questions in turn
        INT_PTR result;
        std::string path;                // what the dialog returns
        std::vector<std::string> asked;  // the files the questions named
    };
    // A cancelled dialog is expected to return C:\first.log, the name it was opened with. The
    // default extension is added before the check, so C:\run with "log" asks about C:\run.log. For
    // a name without a folder the question shows the full path, while the returned name stays as
    // it was typed.
    const std::vector<Case> cases = {
        {"Yes replaces", FALSE, prompt, nullptr, {"C:\\run.log"}, {IDYES}, IDOK, "C:\\run.log", {"C:\\run.log"}},
        {"No, and no other name", FALSE, prompt, nullptr, {"C:\\run.log"}, {IDNO}, IDCANCEL, "C:\\first.log",
         {"C:\\run.log"}},
        {"No, then a new name", FALSE, prompt, nullptr, {"C:\\run.log", "C:\\new.log"}, {IDNO}, IDOK, "C:\\new.log",
         {"C:\\run.log"}},
        {"No, then the same name and Yes", FALSE, prompt, nullptr, {"C:\\run.log", "C:\\run.log"}, {IDNO, IDYES}, IDOK,
         "C:\\run.log", {"C:\\run.log", "C:\\run.log"}},
        {"unanswered: No", FALSE, prompt, nullptr, {"C:\\run.log"}, {}, IDCANCEL, "C:\\first.log", {"C:\\run.log"}},
        {"the default extension added", FALSE, prompt, "log", {"C:\\run"}, {IDYES}, IDOK, "C:\\run.log",
         {"C:\\run.log"}},
        {"another case of the name", FALSE, prompt, nullptr, {"C:\\RUN.LOG"}, {IDYES}, IDOK, "C:\\RUN.LOG",
         {"C:\\RUN.LOG"}},
        {"a name in the current folder", FALSE, prompt, nullptr, {"run.log"}, {IDYES}, IDOK, "run.log",
         {tmp().file("run.log")}},
        {"a new name", FALSE, prompt, nullptr, {"C:\\other.log"}, {}, IDOK, "C:\\other.log", {}},
        {"a folder", FALSE, prompt, nullptr, {"C:\\logs"}, {}, IDOK, "C:\\logs", {}},
        {"without the flag", FALSE, OFN_HIDEREADONLY, nullptr, {"C:\\run.log"}, {}, IDOK, "C:\\run.log", {}},
        {"an Open dialog", TRUE, prompt, nullptr, {"C:\\run.log"}, {}, IDOK, "C:\\run.log", {}},
    };
    // Names without a folder are in the current one: the test's folder, for the case's length.
    struct Cwd {
        // Remembered before the folder is changed below. The destructor puts it back even when an
        // ASSERT leaves the test early, so later tests do not run in this one's folder.
        std::filesystem::path before = std::filesystem::current_path();
        ~Cwd() { std::filesystem::current_path(before); }
    } cwd;
    std::filesystem::current_path(tmp().path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case counts its own boxes and dialogs, so the records of the case before, including
        // its closing checks, must go first.
        drv->clearRecords();
        for (const char* n : c.names) drv->answerFileDialog(n);
        for (int a : c.answers) drv->answerMessageBox(a, "already exists");
        CFileDialog dlg(c.open, c.defaultExt, "C:\\first.log", c.flags);
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.GetPathName(), c.path.c_str());
        const auto boxes = drv->messageBoxes();
        // Has to be an ASSERT: the loop below uses the same index for boxes and c.asked, which
        // only works when both have the same size.
        ASSERT_EQ(boxes.size(), c.asked.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].text, (c.asked[i] + ask).c_str());
            EXPECT_EQ(boxes[i].caption, "Save As");
            EXPECT_EQ(boxes[i].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2));
            EXPECT_EQ(boxes[i].answer, i < c.answers.size() ? c.answers[i] : IDNO);
            EXPECT_EQ(boxes[i].scripted, i < c.answers.size());
        }
        // Answering No and choosing again continues the same dialog, so there is one record
        // however many names were tried.
        EXPECT_EQ(drv->fileDialogs().size(), 1u);
        EXPECT_EQ(tmp().read("run.log"), "saved before\r\n");
        // Every name and answer of the case was taken: none is left for the next dialog or box.
        CFileDialog next(TRUE);
        EXPECT_EQ(next.DoModal(), IDCANCEL);
        // The text contains the fragment the answers were queued with, so a leftover IDYES or IDNO
        // would be taken here. IDOK, the default of this box, shows that none was.
        EXPECT_EQ(AfxMessageBox("The file already exists.", MB_OKCANCEL), IDOK);
    }
}

TEST_F(DialogTest, AListViewInReportFormKeepsColumnsRowsAndOneSelection) {
    CDialog host(IDD_LISTS);
    // Lives outside the steps because the second one still uses the control that the first one
    // creates.
    CListCtrl list;
    drv->onDialog(IDD_LISTS)
        .then([&](CWnd& d) {
            CRect r;
            d.GetDlgItem(1478)->GetClientRect(&r);
            r.OffsetRect(12, 14);
            // Inside a step, ASSERT_TRUE returns from that step's lambda, not from the test.
            ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, r, &d, 910));
            list.InsertColumn(0, "Device", LVCFMT_CENTER, 130);
            list.InsertColumn(1, "Rev.", LVCFMT_CENTER, 50);
            for (int i = 0; i < 2; ++i) {
                // The row is inserted empty and its texts follow by column. Row 0 is selected by
                // its state at insertion, so the script's later choice of row 1 has a selection to
                // replace.
                list.InsertItem(LVIF_TEXT | LVIF_STATE, i, "", i == 0 ? LVIS_SELECTED : 0, LVIS_SELECTED, 0, 0);
                list.SetItemText(i, 0, i == 0 ? "VRK VRK-M2" : "VRK TQ160");
                list.SetItemText(i, 1, "B7Q1");
            }
            EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
        })
        .select(910, 1)
        .then([&](CWnd&) {
            EXPECT_EQ(list.GetSelectedCount(), 1u);
            EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
            EXPECT_EQ(list.GetItemText(1, 1), "B7Q1");
            EXPECT_EQ(list.GetColumnWidth(0), 130);
        })
        .cancel();
    EXPECT_EQ(host.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, AListViewTakesRowsAndColumnsThatDoNotExistWithoutHarm) {
    CDialog host(IDD_LISTS);
    CListCtrl list;
    CString longText;
    // The letters run through A to Z again and again, so a text that was cut or shifted would not
    // compare equal.
    for (int i = 0; i < 1100; ++i) longText += static_cast<char>('A' + i % 26);
    drv->onDialog(IDD_LISTS)
        .then([&](CWnd& d) {
            ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), &d, 911));
            list.InsertColumn(0, "Device", LVCFMT_LEFT, 130);
            list.InsertItem(0, "VRK-M2");
            list.InsertItem(1, "VRK-P3");
            list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            // Starting points before the first row search from the first row.
            EXPECT_EQ(list.GetNextItem(-7, LVNI_SELECTED), 1);
            EXPECT_EQ(list.GetNextItem(-7, LVNI_ALL), 0);
            // The search begins after the given row. Row 1 is the last one, so its own selection
            // is not found again.
            EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), -1);
            EXPECT_EQ(list.GetNextItem(40, LVNI_ALL), -1);
            EXPECT_EQ(list.GetItemText(5, 0), "");
            EXPECT_EQ(list.GetItemText(0, 6), "");
            EXPECT_FALSE(list.SetItemText(9, 0, "x"));
            EXPECT_EQ(list.GetItemState(-2, LVIS_SELECTED), 0u);
            // Two rows have the indexes 0 and 1, so 2 is the first one past the end. The count
            // below shows that nothing was removed.
            EXPECT_FALSE(list.DeleteItem(2));
            EXPECT_EQ(list.GetItemCount(), 2);
            // A text longer than any fixed buffer comes back whole.
            EXPECT_TRUE(list.SetItemText(0, 0, longText));
            EXPECT_EQ(list.GetItemText(0, 0), longText);
        })
        .cancel();
    EXPECT_EQ(host.DoModal(), IDCANCEL);
}

// A driver whose wake() holds a worker until the test lets it go.
class HeldWakeDriver : public afx::ui::HeadlessDriver {
public:
    void wake() override {
        // The exchange lets exactly one call through for each arming. Wakes that come before it or
        // after it return at once instead of blocking too.
        if (!armed.exchange(false)) return;
        pf::Clock& c = pf::clock();
        std::unique_lock<std::mutex> lk(c.mutex());
        entered = true;
        c.notifyAll();
        // Waits without a deadline and gives up the clock's mutex meanwhile, which is what lets
        // the test look at the flags and set released.
        c.waitUntil(lk, std::nullopt, [this] { return released; });
    }
    // Atomic because wake() tests it before it takes the mutex that covers the other flags.
    std::atomic<bool> armed{false};
    bool entered = false, released = false, replaced = false;  // under the clock's mutex
};

TEST_F(DialogTest, ADriverIsNotReplacedWhileAWorkerIsInsideItsWake) {
    afx::ui::UiContext& u = afx::ui::ui();
    pf::Clock& c = clock();
    HeldWakeDriver held;
    // The empty deleter keeps the shared pointer from destroying held, which lives on this
    // function's stack. Both threads are joined before the function ends, so neither can outlive
    // it.
    std::shared_ptr<afx::ui::Driver> previous = u.setDriver(std::shared_ptr<afx::ui::Driver>(&held, [](afx::ui::Driver*) {}));
    // Armed only after the driver is in place, so a wake during the change itself would not be
    // held.
    held.armed = true;
    std::thread poster = pf::startThread([] { ::PostMessageA(nullptr, WM_NULL, 0, 0); });
    {
        std::unique_lock<std::mutex> lk(c.mutex());
        // From here on the worker is known to be inside wake(); without this wait the driver could
        // be replaced before the worker ever got there.
        c.waitUntil(lk, std::nullopt, [&] { return held.entered; });
    }
    // Its owner puts the earlier driver back (and would destroy this one next).
    std::thread restorer = pf::startThread([&] {
        // Called without the clock's mutex, which is taken only to set the flag. The call has to
        // block until the held wake() returns, so replaced stays false until then.
        u.setDriver(previous);
        std::lock_guard<std::mutex> g(c.mutex());
        held.replaced = true;
    });
    c.sleepFor(std::chrono::milliseconds(1));  // returns once every other thread waits or ended
    {
        std::lock_guard<std::mutex> g(c.mutex());
        EXPECT_FALSE(held.replaced);
        // Set under the mutex and followed by notifyAll, so the waiting worker cannot miss the
        // change. Its return from wake() then lets setDriver finish in the other thread.
        held.released = true;
        c.notifyAll();
    }
    poster.join();
    restorer.join();
    EXPECT_TRUE(held.replaced);
    EXPECT_EQ(&u.driver(), drv.get());
}

class CNameDialog : public CDialog {
public:
    CNameDialog() : CDialog(IDD_NAME) {}
    CString m_name = "VRK";

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_CBString(pDX, 1700, m_name);
        // Applies to the edit part of the combo box exchanged just above, and limits it to six
        // characters when the dialog opens.
        DDV_MaxChars(pDX, m_name, 6);
    }
};

TEST_F(DialogTest, AMaximumLengthLimitsTheEditOfAComboBox) {
    CNameDialog dlg;
    // Ten letters are typed and six arrive. This leaves no note, unlike the shortened typing into
    // the plain edit 1242 in the exchange test.
    drv->onDialog(IDD_NAME).type(1700, "ABCDEFGHIJ").ok();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_name, "ABCDEF");
    EXPECT_TRUE(drv->messageBoxes().empty());
    EXPECT_TRUE(drv->notes().empty());  // every step of the script was possible
}

}  // namespace
