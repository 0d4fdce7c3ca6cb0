// Dialogs under the Qt driver: a picture of a dialog, widgets at the model's pixel rectangles,
// real clicks and typing reaching the model and the dialog's handlers, the arrow keys in a radio
// group, and one dialog run by the same script under the scripted driver and under Qt, ending with
// the same state.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <thread>

#include "platform/afx/qt/afxqt.h"
#include "platform/afx/ui/afxcmn.h"
#include "platform/afx/ui/afxdlgs.h"
#include "platform/afx/ui/scripted.h"
#include "tests/gui/gui_support.h"

using namespace afx::ui::rc;

namespace {

enum : UINT { IDD_SPACE = 162, IDD_DRIVES = 170 };
enum : int {
    IDC_GROUP = 1299,
    IDC_BLOCKS = 1300,
    IDC_FILEMARKS = 1301,
    IDC_EOD = 1303,
    IDC_COUNT = 1304,
    IDC_COUNT_LABEL = 1305,
    // The two-driver test looks for this id as digits ("type 1548") in the scripted driver's note,
    // so a new number here must be put there too.
    IDC_PASSES = 1548,
    IDC_IMMED = 1549,
    IDC_MODE = 1600,
    IDC_TARGETS = 1478,
    IDC_EXECUTE = 1298,
    IDC_CLEAR = 1310,
    IDC_ICON = 1311,
};

// Builds a new set on each call. The fixture installs one for each test, and the dialog-unit test
// copies one and adds templates of its own.
std::shared_ptr<afx::ui::ResourceSet> resources() {
    auto r = std::make_shared<afx::ui::ResourceSet>();
    r->string(AFX_IDS_APP_TITLE, "Kestrelix");
    // The Space template's ICON control names this same id, 231, so the two must change together.
    r->icon(231, afx::ui::Image::framed(32, 32, 0xFFFFCC00, 0xFF000080));
    // The order and the WS_GROUP marks matter. The group opened by "Space blocks" holds the three
    // radio buttons and ends at the count's edit, which has the next WS_GROUP. That gives
    // DDX_Radio its indexes 0, 1 and 2 and tells the arrow keys where to wrap. The template has 14
    // controls, a number the rectangle test checks, so adding one means changing it there.
    r->dialog(IDD_SPACE, "Space", 0, 0, 220, 150, "MS Sans Serif", 8)
        .add(GROUPBOX("Code", IDC_GROUP, 7, 7, 120, 52))
        .add(AUTORADIOBUTTON("Space &blocks", IDC_BLOCKS, 14, 18, 100, 10).with(WS_GROUP | WS_TABSTOP))
        .add(AUTORADIOBUTTON("Space &filemarks", IDC_FILEMARKS, 14, 30, 100, 10))
        .add(AUTORADIOBUTTON("Space to &EOD", IDC_EOD, 14, 42, 100, 10))
        .add(EDITTEXT(IDC_COUNT, 14, 66, 60, 14, ES_AUTOHSCROLL).with(WS_GROUP))
        .add(LTEXT("&Count", IDC_COUNT_LABEL, 80, 68, 40, 8))
        .add(EDITTEXT(IDC_PASSES, 14, 84, 30, 12, ES_NUMBER))
        .add(AUTOCHECKBOX("&Immediate", IDC_IMMED, 80, 86, 60, 10))
        .add(COMBOBOX(IDC_MODE, 14, 102, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL))
        .add(LISTBOX(IDC_TARGETS, 134, 66, 80, 60, WS_VSCROLL | LBS_NOTIFY))
        .add(ICON(231, IDC_ICON, 180, 130))
        .add(DEFPUSHBUTTON("Execute", IDC_EXECUTE, 163, 7, 50, 14))
        .add(PUSHBUTTON("Clear", IDC_CLEAR, 163, 25, 50, 14))
        .add(PUSHBUTTON("Cancel", IDCANCEL, 163, 43, 50, 14));
    // No font is named here, unlike the Space template. The list is LVS_SINGLESEL, which the
    // report-list test relies on: selecting one row has to release the other.
    r->dialog(IDD_DRIVES, "Select Drive", 0, 0, 260, 120)
        .add(LISTVIEW(1700, 7, 7, 246, 80, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS))
        .add(PROGRESS(1701, 7, 92, 180, 10))
        .add(DEFPUSHBUTTON("OK", IDOK, 203, 99, 50, 14));
    return r;
}

// A report list and a progress bar tied together by one notification: selecting a row records its
// index and moves the bar, so a test can see from the bar that the handler ran.
class CDrivesDlg : public CDialog {
public:
    CDrivesDlg() : CDialog(IDD_DRIVES) {}
    CListCtrl m_list;
    CProgressCtrl m_progress;
    // Stays -1 until a row has been selected. It keeps the last row that gained the selection and
    // is not reset when a row loses it.
    int m_chosen = -1;
    // Counts rows that gained the selection, not notifications received.
    int m_changes = 0;

protected:
    // Binds the two members to their controls. Until this has run they have no window, so the
    // set-up in OnInitDialog depends on it.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, 1700, m_list);
        DDX_Control(pDX, 1701, m_progress);
    }
    BOOL OnInitDialog() override {
        // The base call comes first because it runs the data exchange that attaches m_list and
        // m_progress. Inserting columns before it would act on a control with no window.
        CDialog::OnInitDialog();
        m_list.InsertColumn(0, "Adapter", LVCFMT_LEFT, 60);
        m_list.InsertColumn(1, "Product", LVCFMT_LEFT, 150);
        m_list.InsertColumn(2, "Revision", LVCFMT_RIGHT, 60);
        const char* rows[][3] = {{"Scsi0:", "VRK-M2", "A1B2"}, {"Scsi1:", "VRK-P3", "0042"}, {"Scsi2:", "HVRK", "1.07"}};
        for (int i = 0; i < 3; ++i) {
            // InsertItem creates the row and fills column 0. The other two columns are subitems
            // and can be set only once the row exists.
            m_list.InsertItem(i, rows[i][0]);
            m_list.SetItemText(i, 1, rows[i][1]);
            m_list.SetItemText(i, 2, rows[i][2]);
        }
        // The range is set before the position, so that 50 is placed within 0 to 200. The
        // handler's highest value, for row 2, is exactly 200.
        m_progress.SetRange32(0, 200);
        m_progress.SetPos(50);
        return TRUE;
    }
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
        // The notification comes for other state changes too, and for the row being left as well
        // as the row being entered. Only a change from unselected to selected counts: when the
        // selection moves from row 2 to row 0, row 2's message is passed over and row 0's sets
        // m_chosen to 0.
        if ((nm->uNewState & LVIS_SELECTED) && !(nm->uOldState & LVIS_SELECTED)) {
            m_chosen = nm->iItem;
            ++m_changes;
            // Gives each row its own position: row 0 puts the bar at 100, row 1 at 150 and row 2
            // at 200. None of them is the initial 50.
            m_progress.SetPos(100 + 50 * nm->iItem);
        }
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};
// Ties the list's notification to OnItemChanged by control id; 1700 must match the template and
// DoDataExchange.
BEGIN_MESSAGE_MAP(CDrivesDlg, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, 1700, &CDrivesDlg::OnItemChanged)
END_MESSAGE_MAP()

class CSpaceDlg : public CDialog {
public:
    CSpaceDlg() : CDialog(IDD_SPACE) {}
    // Index within the radio group in template order: 0 is blocks, 1 filemarks and 2 EOD.
    int m_code = 0;
    int m_count = 1;
    // Held as text, so the tests see exactly the characters the number-only edit let through.
    CString m_passes = "1";
    int m_immed = 0;
    int m_mode = 0;
    // -1 means that no row of the list box is selected, which is how the dialog opens.
    int m_target = -1;
    int m_clears = 0;
    int m_countChanges = 0;
    // The count's text as the model held it at the latest change notification.
    CString m_lastCount;

protected:
    // Runs in both directions: members to controls when the dialog opens, controls to members from
    // OnOK.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Radio(pDX, IDC_BLOCKS, m_code);
        DDX_Text(pDX, IDC_COUNT, m_count);
        // Must directly follow the exchange of the count, because a failed check sends the focus
        // back to the control exchanged last. With another DDX call between them, the prompt would
        // point at the wrong field.
        DDV_MinMaxInt(pDX, m_count, 1, 1000);
        DDX_Text(pDX, IDC_PASSES, m_passes);
        DDX_Check(pDX, IDC_IMMED, m_immed);
        DDX_CBIndex(pDX, IDC_MODE, m_mode);
        DDX_LBIndex(pDX, IDC_TARGETS, m_target);
    }
    // The lists are filled before the base call, the reverse of the drives dialog. The base call
    // moves m_mode and m_target into the controls as selections, and index 0 of a combo box that
    // is still empty could not be selected.
    BOOL OnInitDialog() override {
        auto* mode = static_cast<CComboBox*>(GetDlgItem(IDC_MODE));
        for (const char* s : {"Blocks", "Filemarks", "Sequential filemarks"}) mode->AddString(s);
        auto* targets = static_cast<CListBox*>(GetDlgItem(IDC_TARGETS));
        // The byte E9 is an e with an acute accent in Windows-1252, so this row tests the
        // conversion to Unicode. The space after it also ends the hex escape, which would
        // otherwise take in a following hex digit.
        for (const char* s : {"VRK-M2 0", "VRK-P3 1", "HVRK 2", "Caf\xe9 3"}) targets->AddString(s);
        return CDialog::OnInitDialog();
    }
    void OnClear() {
        ++m_clears;
        SetDlgItemText(IDC_COUNT, "");
    }
    void OnCountChange() {
        ++m_countChanges;
        GetDlgItemText(IDC_COUNT, m_lastCount);
    }
    // Takes the place of the base handler. When the count is out of range, UpdateData returns
    // false after the prompt, and the dialog stays open with its text as typed. Otherwise the
    // members are filled before EndDialog lets DoModal return.
    void OnOK() override {
        if (!UpdateData(TRUE)) return;
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
// Execute has its own id rather than IDOK, so it is mapped to OnOK here. That is why pressing it,
// or Enter through the default button, makes DoModal return IDOK.
BEGIN_MESSAGE_MAP(CSpaceDlg, CDialog)
ON_BN_CLICKED(IDC_CLEAR, &CSpaceDlg::OnClear)
ON_BN_CLICKED(IDC_EXECUTE, &CSpaceDlg::OnOK)
ON_EN_CHANGE(IDC_COUNT, &CSpaceDlg::OnCountChange)
END_MESSAGE_MAP()

// Dialog base units measured from a font as the window system measures them: the width of the
// letters "A".."Z" and "a".."z" / 26, plus 1, halved; and the font's height.
SIZE measuredBaseUnits(const QFont& font) {
    QFontMetrics m(font);
    // The division by 26 drops the fraction before 1 is added. If the 52 letters measured 312
    // pixels, this would be 312 / 26 = 12, then 13 / 2 = 6. With a height of 13 the base is 6 by
    // 13, and a dialog 220 units wide has a client area of 220 * 6 / 4 = 330 pixels.
    return SIZE{(m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2,
                m.height()};
}

// Installs the templates for each test but leaves startDriver to the test itself, since the
// two-driver test has to run under the scripted driver before Qt is started.
class DialogTest : public guitest::QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        afx::ui::installResources(resources());
    }
    template <class T>
    T* control(QWidget*, CWnd& dlg, int id) {
        // Goes from control id to model window to the widget the driver made for it. The result is
        // null when that widget is not a T, so the cast also checks which widget class stands for
        // the control.
        return dynamic_cast<T*>(drv->widget(::GetDlgItem(dlg.m_hWnd, id)));
    }
};

TEST_F(DialogTest, ADialogRendersToAPictureOfItsWindowSize) {
    startDriver();
    CSpaceDlg dlg;
    CRect window;
    SIZE base{0, 0};
    bool saved = false;
    // Registered before DoModal because DoModal does not return until the dialog has ended. The
    // callback runs while the dialog is open, and it has to end the dialog itself.
    drv->whenModal([&](QWidget*) {
        // The size, the font and the picture are taken here, while the window still exists; the
        // checks after DoModal use these copies.
        dlg.GetWindowRect(&window);
        base = measuredBaseUnits(drv->clientArea(dlg.m_hWnd)->font());
        saved = afx::qt::saveWindowPng(dlg.m_hWnd, "space_dialog.png");
        ::SendMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_TRUE(saved);
    QImage img(QStringLiteral("space_dialog.png"));
    ASSERT_FALSE(img.isNull());
    // 220 x 150 dialog units of the font drawn (MS Sans Serif 8, or the face in its place) and
    // the modal frame and caption.
    EXPECT_EQ(img.width(), window.Width());
    EXPECT_EQ(img.height(), window.Height());
    // The frame adds 6 pixels to both dimensions and the caption 19 more to the height. With a
    // base of 6 by 13 the window would be 330 + 6 = 336 wide and 244 + 25 = 269 high.
    EXPECT_EQ(window.Width(), MulDiv(220, base.cx, 4) + 6);
    EXPECT_EQ(window.Height(), MulDiv(150, base.cy, 8) + 6 + 19);
    // Rules out a blank or nearly flat picture, which could still have the right size.
    EXPECT_GT(guitest::colours(img), 8u);
    // The caption bar is drawn at the top, the client area below it in the dialog's colour.
    EXPECT_NE(img.pixel(10, 8), img.pixel(10, 100));
}

TEST_F(DialogTest, DialogUnitsAreThoseOfTheFontTheDialogIsDrawnIn) {
    struct Case {
        const char* face;
        WORD points;
        QStringList drawnAs;  // the face itself where it is installed, else its stand-in
    };
    const Case cases[] = {
        {"MS Sans Serif", 8, {"MS Sans Serif", "DejaVu Sans"}},
        {"MS Shell Dlg", 8, {"MS Shell Dlg", "DejaVu Sans"}},
        {"MS Sans Serif", 12, {"MS Sans Serif", "DejaVu Sans"}},
        {"Courier New", 10, {"Courier New", "Liberation Mono", "DejaVu Sans Mono"}},
    };
    startDriver();
    // A copy of the usual set, extended with one template for each case under ids 300 to 303. It
    // has to be installed before the dialogs are created from it.
    auto r = std::make_shared<afx::ui::ResourceSet>(*resources());
    UINT id = 300;
    for (const Case& c : cases)
        r->dialog(id++, "Units", 10, 10, 200, 100, c.face, c.points)
            .add(LTEXT("Count", IDC_COUNT_LABEL, 9, 21, 100, 8))
            .add(DEFPUSHBUTTON("Execute", IDC_EXECUTE, 143, 79, 50, 14));
    afx::ui::installResources(r);
    // The second loop walks the cases in the same order from the same first id, so each dialog is
    // checked against the face and size it was built with.
    id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.points));
        CDialog dlg;
        // Created modeless, so the checks can run straight on in the loop with no modal callback.
        ASSERT_TRUE(dlg.Create(id++));
        QWidget* label = drv->widget(::GetDlgItem(dlg.m_hWnd, IDC_COUNT_LABEL));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(c.drawnAs.contains(QFontInfo(label->font()).family())) << QFontInfo(label->font()).family().toStdString();
        // Points become pixels at 96 dpi, rounded to the nearest: 8 points give 11 pixels, 10 give
        // 13 and 12 give 16.
        EXPECT_EQ(label->font().pixelSize(), MulDiv(c.points, 96, 72));
        // Measured from the label's own font, so the expected sizes hold whichever of the accepted
        // faces was found.
        SIZE base = measuredBaseUnits(label->font());
        CRect client;
        dlg.GetClientRect(&client);
        EXPECT_EQ(client.Width(), MulDiv(200, base.cx, 4));
        EXPECT_EQ(client.Height(), MulDiv(100, base.cy, 8));
        // The right and bottom edges are 9 + 100 = 109 and 21 + 8 = 29 units. Each edge is
        // converted and rounded by itself, rather than converting a width and adding it to the
        // left edge.
        EXPECT_EQ(CRect(guitest::rectOf(label)),
                  CRect(MulDiv(9, base.cx, 4), MulDiv(21, base.cy, 8), MulDiv(109, base.cx, 4), MulDiv(29, base.cy, 8)));
        // The Execute button's template rectangle as edges: 143 + 50 = 193 and 79 + 14 = 93.
        // MapDialogRect has to agree with the layout that placed the button.
        CRect mapped(143, 79, 193, 93);
        dlg.MapDialogRect(&mapped);
        EXPECT_EQ(mapped, CRect(guitest::rectOf(drv->widget(::GetDlgItem(dlg.m_hWnd, IDC_EXECUTE)))));
        dlg.DestroyWindow();
    }
}

TEST_F(DialogTest, TheWidgetsSitAtTheModelsRectanglesAndShowItsState) {
    startDriver();
    CSpaceDlg dlg;
    // Set before DoModal, so the opening exchange has to carry them into the controls. They differ
    // from the defaults, so a widget left in its initial state would be noticed.
    dlg.m_code = 1;
    dlg.m_immed = 1;
    dlg.m_mode = 2;
    // Counted in the callback and compared with 14 afterwards, so the loop cannot pass by having
    // visited no children.
    int checked = 0;
    drv->whenModal([&](QWidget* top) {
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->isVisible());
        EXPECT_EQ(top->windowTitle(), QStringLiteral("Space"));
        const afx::ui::Window* w = afx::ui::ui().find(dlg.m_hWnd);
        ASSERT_NE(w, nullptr);
        for (HWND c : w->children) {
            const afx::ui::Window* cw = afx::ui::ui().find(c);
            QWidget* q = drv->widget(c);
            ASSERT_NE(q, nullptr) << cw->id;
            // The model's rectangles are relative to the dialog's client area. The widget must
            // have that area as its parent for the two sets of coordinates to be comparable.
            EXPECT_EQ(q->parentWidget(), drv->clientArea(dlg.m_hWnd));
            RECT r = guitest::rectOf(q);
            EXPECT_EQ(r.left, cw->rect.left) << cw->id;
            EXPECT_EQ(r.top, cw->rect.top) << cw->id;
            EXPECT_EQ(r.right, cw->rect.right) << cw->id;
            // A combo box shows closed; its template height holds the dropped list.
            if (cw->kind != afx::ui::Kind::ComboBox) {
                EXPECT_EQ(r.bottom, cw->rect.bottom) << cw->id;
            }
            ++checked;
        }
        // Dialog units of the font the dialog is drawn in: x = dlu * cx / 4, y = dlu * cy / 8.
        SIZE base = measuredBaseUnits(control<QWidget>(top, dlg, IDC_EXECUTE)->font());
        EXPECT_EQ(guitest::rectOf(drv->clientArea(dlg.m_hWnd)).right, MulDiv(220, base.cx, 4));
        EXPECT_EQ(guitest::rectOf(control<QWidget>(top, dlg, IDC_EXECUTE)).left, MulDiv(163, base.cx, 4));
        EXPECT_EQ(guitest::rectOf(control<QWidget>(top, dlg, IDC_COUNT)).top, MulDiv(66, base.cy, 8));
        EXPECT_TRUE(control<QRadioButton>(top, dlg, IDC_FILEMARKS)->isChecked());
        EXPECT_FALSE(control<QRadioButton>(top, dlg, IDC_BLOCKS)->isChecked());
        EXPECT_TRUE(control<QCheckBox>(top, dlg, IDC_IMMED)->isChecked());
        EXPECT_EQ(control<QComboBox>(top, dlg, IDC_MODE)->currentText(), QStringLiteral("Sequential filemarks"));
        EXPECT_EQ(control<QLineEdit>(top, dlg, IDC_COUNT)->text(), QStringLiteral("1"));
        auto* list = control<QListWidget>(top, dlg, IDC_TARGETS);
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(3)->text(), QString::fromUtf8("Caf\xc3\xa9 3"));  // Windows-1252 shown as Unicode
        EXPECT_TRUE(control<QPushButton>(top, dlg, IDC_EXECUTE)->isDefault());
        // The state changes as the model's does.
        dlg.GetDlgItem(IDC_CLEAR)->EnableWindow(FALSE);
        // The doubled ampersand stands for a literal one; a single one would mark a shortcut
        // letter, as in the label's "&Count".
        dlg.GetDlgItem(IDC_COUNT_LABEL)->SetWindowText("Blocks && marks");
        dlg.GetDlgItem(IDC_IMMED)->ShowWindow(SW_HIDE);
        EXPECT_FALSE(control<QWidget>(top, dlg, IDC_CLEAR)->isEnabled());
        // Disabling must grey the button without hiding it.
        EXPECT_TRUE(control<QWidget>(top, dlg, IDC_CLEAR)->isHidden() == false);
        EXPECT_TRUE(control<QWidget>(top, dlg, IDC_IMMED)->isHidden());
        EXPECT_EQ(control<QLabel>(top, dlg, IDC_COUNT_LABEL)->text(), QStringLiteral("Blocks & marks"));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(checked, 14);
}

TEST_F(DialogTest, ClicksAndTypingInTheWidgetsReachTheModelAndItsHandlers) {
    startDriver();
    CSpaceDlg dlg;
    drv->whenModal([&](QWidget* top) {
        auto* count = control<QLineEdit>(top, dlg, IDC_COUNT);
        // Selects the initial "1" so that the typing replaces it; otherwise the field would read
        // 1250 or 2501.
        count->selectAll();
        QTest::keyClicks(count, "250");
        EXPECT_EQ(dlg.m_lastCount, "250");  // EN_CHANGE reached the dialog with the model's text
        // Three keys give at least three changes. The bound is a minimum, so further
        // notifications, such as one while the dialog opens, do no harm.
        EXPECT_GE(dlg.m_countChanges, 3);
        // A number-only edit refuses what is not a digit, in the widget too.
        auto* passes = control<QLineEdit>(top, dlg, IDC_PASSES);
        passes->selectAll();
        QTest::keyClicks(passes, "4x2");
        EXPECT_EQ(passes->text(), QStringLiteral("42"));
        CString t;
        // Read back through the dialog as well, because the widget and the model could each have
        // treated the refused letter differently.
        dlg.GetDlgItemText(IDC_PASSES, t);
        EXPECT_EQ(t, "42");
        // Blocks was chosen when the dialog opened, so this click must also clear it, in the model
        // and in the widget.
        QTest::mouseClick(control<QRadioButton>(top, dlg, IDC_EOD), Qt::LeftButton);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_EOD), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_BLOCKS), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_FALSE(control<QRadioButton>(top, dlg, IDC_BLOCKS)->isChecked());
        QTest::mouseClick(control<QCheckBox>(top, dlg, IDC_IMMED), Qt::LeftButton);
        auto* list = control<QListWidget>(top, dlg, IDC_TARGETS);
        // List rows are not widgets of their own, so the click goes to the viewport at the centre
        // of row 2's rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        EXPECT_EQ(static_cast<CListBox*>(dlg.GetDlgItem(IDC_TARGETS))->GetCurSel(), 2);
        // Clear's handler empties the count, and the widget shows it.
        QTest::mouseClick(control<QPushButton>(top, dlg, IDC_CLEAR), Qt::LeftButton);
        EXPECT_EQ(dlg.m_clears, 1);
        EXPECT_TRUE(count->text().isEmpty());
        // Nothing needs selecting first, since Clear left the field empty. This 7 is what the
        // exchange stores in m_count when Enter closes the dialog.
        QTest::keyClicks(count, "7");
        // Enter goes to the default button (Execute), whose handler ends the dialog.
        QTest::keyClick(count, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_count, 7);
    EXPECT_EQ(dlg.m_passes, "42");
    EXPECT_EQ(dlg.m_code, 2);
    EXPECT_EQ(dlg.m_immed, 1);
    EXPECT_EQ(dlg.m_target, 2);
}

TEST_F(DialogTest, ArrowKeysInAGroupOfAutoRadioButtonsChooseTheButtonTheyMoveTo) {
    startDriver();
    CSpaceDlg dlg;
    drv->whenModal([&](QWidget* top) {
        auto radio = [&](int id) { return control<QRadioButton>(top, dlg, id); };
        // Gives the id of the chosen button only if exactly one is checked in both the model and
        // its widget. Otherwise it gives 0 or a negative count, for example -2 for two checked
        // buttons, which can never equal a control id.
        auto chosen = [&] {
            int n = 0, id = 0;
            for (int c : {IDC_BLOCKS, IDC_FILEMARKS, IDC_EOD})
                if (dlg.IsDlgButtonChecked(c) == BST_CHECKED && radio(c)->isChecked()) ++n, id = c;
            return n == 1 ? id : -n;
        };
        // The focus in the model and in Qt's window (made the active one, as a person's click makes it).
        auto focused = [&](int id) {
            return ::GetFocus() == ::GetDlgItem(dlg.m_hWnd, id) && radio(id)->hasFocus();
        };
        // A Qt widget reports hasFocus only while its window is active, so the window is activated
        // and waited for before any focus is checked.
        top->activateWindow();
        // A failure-only limit far above a loaded machine's need, as runUntil's (Qt's own is 5 s).
        ASSERT_TRUE(QTest::qWaitForWindowActive(top, 60000));
        radio(IDC_BLOCKS)->setFocus();
        ASSERT_EQ(chosen(), IDC_BLOCKS);
        // Down and Right go on through the group, Up and Left back, round at either end: the
        // group ends before the count's edit, which starts the next one.
        const struct {
            int from;
            Qt::Key key;
            int to;
        } steps[] = {{IDC_BLOCKS, Qt::Key_Down, IDC_FILEMARKS}, {IDC_FILEMARKS, Qt::Key_Right, IDC_EOD},
                     {IDC_EOD, Qt::Key_Down, IDC_BLOCKS},       {IDC_BLOCKS, Qt::Key_Up, IDC_EOD},
                     {IDC_EOD, Qt::Key_Left, IDC_FILEMARKS},    {IDC_FILEMARKS, Qt::Key_Right, IDC_EOD}};
        // Each step starts at the button where the one before it ended, so the order of the table
        // matters. The third and fourth steps cross the ends of the group: Down from EOD to
        // blocks, then Up from blocks to EOD.
        for (const auto& s : steps) {
            QTest::keyClick(radio(s.from), s.key);
            EXPECT_EQ(chosen(), s.to) << s.from << " key " << s.key;
            EXPECT_TRUE(focused(s.to)) << s.from << " key " << s.key;
        }
        // The last step left EOD chosen. Return on a radio button goes to the default button, so
        // the dialog ends with IDOK and m_code is 2.
        QTest::keyClick(radio(IDC_EOD), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_code, 2);
}

TEST_F(DialogTest, ARangePromptIsAMessageBoxAndTheFocusGoesBackToTheField) {
    startDriver();
    CSpaceDlg dlg;
    QString boxText;
    drv->whenModal([&](QWidget* top) {
        auto* count = control<QLineEdit>(top, dlg, IDC_COUNT);
        count->selectAll();
        QTest::keyClicks(count, "5000");
        // Registered from inside the first callback, before Execute is clicked. The click runs
        // OnOK, whose range check opens the box, and it does not return until this inner callback
        // has pressed OK.
        drv->whenModal([&](QWidget* box) {
            auto* mb = dynamic_cast<QMessageBox*>(box);
            ASSERT_NE(mb, nullptr);
            boxText = mb->text();
            mb->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(control<QPushButton>(top, dlg, IDC_EXECUTE), Qt::LeftButton);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, IDC_COUNT));
        EXPECT_EQ(count->selectedText(), QStringLiteral("5000"));  // the field's text is selected
        // Cancel leaves without exchanging data, so the 5000 still in the field does not raise the
        // prompt again.
        QTest::mouseClick(control<QPushButton>(top, dlg, IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(boxText, QStringLiteral("Please enter an integer between 1 and 1000."));
}

// ---------------------------------------------------------------------------------------------
// One script, two drivers.

struct Action {
    enum What { Click, Type, Select } what;
    int id;
    const char* text = "";
    // Must name an existing row. For the combo box it must also not lie before the current row,
    // because the Qt run reaches it with the Down key alone.
    int index = 0;
};

// The count is typed both before and after Clear, so the final 640 shows that the field still
// works once the handler has emptied it. The letter in "3b5" is refused, leaving 35, and the
// dialog's members end as code 2, mode 1 and target 1.
const std::vector<Action> kScript = {
    {Action::Click, IDC_EOD},          {Action::Type, IDC_COUNT, "12"},   {Action::Click, IDC_IMMED},
    {Action::Type, IDC_PASSES, "3b5"}, {Action::Select, IDC_TARGETS, "", 1}, {Action::Select, IDC_MODE, "", 1},
    {Action::Click, IDC_CLEAR},        {Action::Type, IDC_COUNT, "640"},
};

// What a run leaves behind, in two parts taken at different times: the control states while the
// dialog is open, and the result and members once it has closed.
struct EndState {
    INT_PTR result = 0;
    int code = 0, count = 0, immed = 0, mode = 0, target = 0, clears = 0;
    CString passes, lastCount;
    std::vector<afx::ui::ControlState> controls;  // before OK
};

// Children are recorded in the model's order. Both runs build the dialog from the same template,
// so the two lists can be compared index by index.
void record(CWnd& dlg, EndState& s) {
    const afx::ui::Window* w = afx::ui::ui().find(dlg.m_hWnd);
    for (HWND c : w->children) s.controls.push_back(afx::ui::snapshot(c));
}

// Callers pass dlg.DoModal() as the result argument. It is evaluated before this body starts, so
// the members read here through the reference are those the finished dialog left.
void finish(CSpaceDlg& dlg, INT_PTR result, EndState& s) {
    s.result = result;
    s.code = dlg.m_code;
    s.count = dlg.m_count;
    s.immed = dlg.m_immed;
    s.mode = dlg.m_mode;
    s.target = dlg.m_target;
    s.clears = dlg.m_clears;
    s.passes = dlg.m_passes;
    s.lastCount = dlg.m_lastCount;
}

TEST_F(DialogTest, OneDialogUnderBothDriversWithTheSameScriptEndsTheSame) {
    EndState scripted, qt;
    {
        // Lives only inside this block, so the scripted driver is gone before startDriver brings
        // up Qt.
        afx::ui::ScriptedDriver sd;
        auto& script = sd.onDialog(IDD_SPACE);
        for (const Action& a : kScript) {
            if (a.what == Action::Click) script.click(a.id);
            if (a.what == Action::Type) script.type(a.id, a.text);
            if (a.what == Action::Select) script.select(a.id, a.index);
        }
        // The recording step is queued ahead of the click on Execute, because the controls no
        // longer exist once the dialog has closed.
        script.then([&](CWnd& d) { record(d, scripted); }).click(IDC_EXECUTE);
        CSpaceDlg dlg;
        finish(dlg, dlg.DoModal(), scripted);
        // The one thing the script could not do all of: the letter typed into the number-only edit.
        ASSERT_EQ(sd.notes().size(), 1u);
        EXPECT_NE(sd.notes()[0].find("type 1548"), std::string::npos);
    }
    startDriver();
    {
        CSpaceDlg dlg;
        drv->whenModal([&](QWidget* top) {
            for (const Action& a : kScript) {
                QWidget* w = drv->widget(::GetDlgItem(dlg.m_hWnd, a.id));
                ASSERT_NE(w, nullptr);
                if (a.what == Action::Click) QTest::mouseClick(w, Qt::LeftButton);
                if (a.what == Action::Type) {
                    auto* le = static_cast<QLineEdit*>(w);
                    // Typing has to replace the field's text as it does in the scripted run: the
                    // passes field opens with "1", and both runs must end with "35", not "135".
                    le->selectAll();
                    QTest::keyClicks(le, a.text);
                }
                if (a.what == Action::Select) {
                    // The Select action serves two controls, told apart by widget class: a combo
                    // box is stepped with the keyboard, a list box is clicked on the row.
                    if (auto* cb = dynamic_cast<QComboBox*>(w)) {
                        cb->setFocus();
                        while (cb->currentIndex() < a.index) QTest::keyClick(cb, Qt::Key_Down);
                    } else {
                        auto* lw = static_cast<QListWidget*>(w);
                        QTest::mouseClick(lw->viewport(), Qt::LeftButton, {}, lw->visualItemRect(lw->item(a.index)).center());
                    }
                }
            }
            record(dlg, qt);
            QTest::mouseClick(control<QPushButton>(top, dlg, IDC_EXECUTE), Qt::LeftButton);
        });
        finish(dlg, dlg.DoModal(), qt);
    }
    EXPECT_EQ(qt.result, IDOK);
    EXPECT_EQ(qt.result, scripted.result);
    EXPECT_EQ(qt.code, scripted.code);
    EXPECT_EQ(qt.count, 640);
    EXPECT_EQ(qt.count, scripted.count);
    EXPECT_EQ(qt.immed, scripted.immed);
    EXPECT_EQ(qt.mode, scripted.mode);
    EXPECT_EQ(qt.target, scripted.target);
    EXPECT_EQ(qt.clears, scripted.clears);
    EXPECT_EQ(qt.passes, "35");
    EXPECT_EQ(qt.passes, scripted.passes);
    EXPECT_EQ(qt.lastCount, scripted.lastCount);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(qt.controls.size(), scripted.controls.size());
    for (size_t i = 0; i < qt.controls.size(); ++i) {
        const auto &a = qt.controls[i], &b = scripted.controls[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.text, b.text) << a.id;
        EXPECT_EQ(a.check, b.check) << a.id;
        EXPECT_EQ(a.curSel, b.curSel) << a.id;
        EXPECT_EQ(a.enabled, b.enabled) << a.id;
        EXPECT_EQ(a.items, b.items) << a.id;
    }
}

// ---------------------------------------------------------------------------------------------

TEST_F(DialogTest, AWorkersMessageBoxShowsOnTheUserInterfaceThreadWhileTheWorkerWaits) {
    startDriver();
    // Makes this thread the one that shows message boxes for other threads. The last test in this
    // group covers the case where this call is left out.
    afx::ui::ui().bindUiThread();
    // Atomic because the worker writes it while this thread is running its event loop.
    std::atomic<int> answer{0};
    std::thread::id boxThread;
    QString text, title;
    drv->whenModal([&](QWidget* box) {
        auto* mb = dynamic_cast<QMessageBox*>(box);
        ASSERT_NE(mb, nullptr);
        boxThread = std::this_thread::get_id();
        text = mb->text();
        title = mb->windowTitle();
        mb->button(QMessageBox::No)->click();
    });
    QEventLoop loop;
    std::thread worker = pf::startThread([&] {
        // Blocks the worker until the box has been answered on the other thread. The loop is told
        // to quit only after that, so the answer is stored before exec returns.
        answer = ::MessageBoxA(nullptr, "Erase the tape <b>now</b>?", "Kestrelix", MB_YESNO | MB_ICONQUESTION);
        guitest::quitFromAnyThread(loop);
    });
    // The loop has to run before the join: the box is shown and answered by events handled here,
    // so joining first would leave both threads waiting for each other.
    loop.exec();
    worker.join();
    EXPECT_EQ(answer.load(), IDNO);
    EXPECT_EQ(boxThread, std::this_thread::get_id());
    EXPECT_EQ(text, QStringLiteral("Erase the tape <b>now</b>?"));  // shown as it is, never as markup
    EXPECT_EQ(title, QStringLiteral("Kestrelix"));
}

TEST_F(DialogTest, TheFileAndFontDialogsAnswerWithWhatWasChosen) {
    startDriver();
    std::string chosen = tmp().file("session.log");
    QStringList filters;
    drv->whenModal([&](QWidget* w) {
        auto* fd = dynamic_cast<QFileDialog*>(w);
        ASSERT_NE(fd, nullptr);
        filters = fd->nameFilters();
        EXPECT_EQ(fd->acceptMode(), QFileDialog::AcceptSave);
        fd->selectFile(QString::fromStdString(chosen));
        // QFileDialog makes accept() protected while QDialog has it public. The call through the
        // base still reaches the file dialog's own version, because the function is virtual.
        static_cast<QDialog*>(fd)->accept();  // the OK button
    });
    // The filter is pairs of label and pattern split by bars, with a double bar at the end. Qt
    // wants the patterns in brackets after the label, separated by spaces, so "*.txt;*.asc" must
    // arrive as "*.txt *.asc" and "*.*" as "*".
    CFileDialog save(FALSE, "log", "C:\\session", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Log Files (*.log)|*.log|Text (*.txt;*.asc)|*.txt;*.asc|All Files (*.*)|*.*||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), chosen.c_str());
    EXPECT_EQ(save.GetFileName(), "session.log");
    EXPECT_EQ(filters, QStringList({QStringLiteral("Log Files (*.log)"), QStringLiteral("Text (*.txt *.asc)"),
                                    QStringLiteral("All Files (*)")}));

    drv->whenModal([&](QWidget* w) {
        auto* fd = dynamic_cast<QFontDialog*>(w);
        ASSERT_NE(fd, nullptr);
        fd->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
        static_cast<QDialog*>(fd)->accept();  // the OK button
    });
    LOGFONT lf{};
    // A negative height is the character height in pixels, here 12 points at 96 dpi. Both this
    // size and the face differ from what the callback chooses, so the answer cannot be the initial
    // font handed back.
    lf.lfHeight = -16;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Courier New");
    CFontDialog font(&lf);
    ASSERT_EQ(font.DoModal(), IDOK);
    EXPECT_EQ(font.GetFaceName(), "DejaVu Sans Mono");
    // GetSize counts in tenths of a point, so 14 points are 140.
    EXPECT_EQ(font.GetSize(), 140);
    LOGFONT got{};
    font.GetCurrentFont(&got);
    EXPECT_EQ(got.lfHeight, -19);  // 14 points at 96 dpi

    drv->whenModal([&](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    CFileDialog open(TRUE);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
}

// A program asked to end while Qt's save dialog asks whether to replace a file closes the question
// with the dialog, as their Cancel would: nothing is chosen and nothing waits for a person.
TEST_F(DialogTest, AnEndRequestClosesQtsQuestionOverTheSaveDialog) {
    startDriver();
    // The file has to exist already, or the save dialog would not ask whether to replace it.
    tmp().write("kept.log", "saved before\r\n");
    bool asked = false, outlived = false;
    drv->whenModal([&](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(fd, nullptr);
        // Queued before accept() is called, since accept() does not return while the question is
        // open. The timer then fires inside the question's own event loop, and with fd as its
        // context it is dropped if the dialog goes first.
        QTimer::singleShot(0, fd, [&, fd] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            asked = true;
            afx::ui::ui().requestEnd();
            // Once the end has closed the save dialog, a question still open outlived it: it is
            // answered here, so that the test goes on to fail instead of waiting.
            auto* watch = new QTimer(box);
            QObject::connect(watch, &QTimer::timeout, box, [&, fd, box] {
                // Does nothing while the save dialog is still open or once the question has
                // closed. What remains is the failing case, a question left open without its
                // dialog.
                if (fd->isVisible() || !box->isVisible()) return;
                outlived = true;
                box->button(QMessageBox::No)->click();
            });
            watch->start(1);
        });
        fd->selectFile(QString::fromStdString(tmp().file("kept.log")));
        static_cast<QDialog*>(fd)->accept();  // the OK button
    });
    CFileDialog save(FALSE, "log", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    // Without this check the test could pass when the question never appeared, as a cancelled
    // dialog alone gives the same result.
    EXPECT_TRUE(asked);
    EXPECT_FALSE(outlived);
    EXPECT_EQ(tmp().read("kept.log"), "saved before\r\n");
}

TEST_F(DialogTest, AReportListShowsItsColumnsAndRowsAndAClickedRowIsTheModelsSelection) {
    startDriver();
    CDrivesDlg dlg;
    drv->whenModal([&](QWidget*) {
        auto* list = dynamic_cast<QTreeWidget*>(drv->widget(dlg.m_list.m_hWnd));
        auto* bar = dynamic_cast<QProgressBar*>(drv->widget(dlg.m_progress.m_hWnd));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(list->columnCount(), 3);
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Product"));
        // Column widths are pixels, not dialog units, so the 150 given to InsertColumn is expected
        // unchanged.
        EXPECT_EQ(list->columnWidth(1), 150);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("0042"));
        EXPECT_TRUE(list->topLevelItem(1)->textAlignment(2) & Qt::AlignRight);
        EXPECT_EQ(bar->maximum(), 200);
        EXPECT_EQ(bar->value(), 50);
        QRect row = list->visualItemRect(list->topLevelItem(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(dlg.m_chosen, 2);
        EXPECT_EQ(dlg.m_list.GetNextItem(-1, LVNI_SELECTED), 2);
        EXPECT_EQ(bar->value(), 200);  // the handler moved the model's bar; the widget follows
        // Selecting from code must notify the dialog just as a click does. The handler then sets
        // m_chosen to 0 and counts a second change, which is checked after the dialog closes.
        dlg.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);  // single selection: row 2 goes
        EXPECT_TRUE(list->topLevelItem(0)->isSelected());
        EXPECT_FALSE(list->topLevelItem(2)->isSelected());
        QTest::mouseClick(drv->widget(::GetDlgItem(dlg.m_hWnd, IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_chosen, 0);
    EXPECT_EQ(dlg.m_changes, 2);
}

}  // namespace

TEST_F(DialogTest, AMessageBoxWhoseOwnerGoesWhileItShowsEndsWithoutACrash) {
    startDriver();
    afx::ui::ui().bindUiThread();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 300, 200,
                               nullptr, nullptr));
    // Kept apart from the object, because owner.m_hWnd is cleared when the window is destroyed and
    // the handle is still needed afterwards.
    HWND h = owner.m_hWnd;
    drv->processEvents();
    bool shown = false;
    drv->whenModal([&](QWidget* box) {
        shown = box != nullptr;
        // The owner goes (a timer or a posted message destroyed it) while its box is open.
        ::DestroyWindow(h);
        // A person answers a moment later, if the box is still there.
        QPointer<QMessageBox> mb = qobject_cast<QMessageBox*>(box);
        // Queued so that it runs after this callback has returned. It presses Cancel, not the
        // default, so the final result shows whether the box ended with its owner (OK) or waited
        // for this click.
        QMetaObject::invokeMethod(
            qApp, [mb] { if (mb) mb->button(QMessageBox::Cancel)->click(); }, Qt::QueuedConnection);
    });
    int answer = ::MessageBoxA(h, "Continue?", "Kestrelix", MB_OKCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(::IsWindow(h));
    // The box went with its owner before the person could answer: it answers as a box nobody
    // answers, with its default button (the first, OK).
    EXPECT_EQ(IDOK, answer);
}

TEST_F(DialogTest, TheThreadThatMadeTheQtDriverShowsAWorkersMessageBox) {
    startDriver();  // nothing bound the user-interface thread before
    std::atomic<int> answer{0};
    bool onGuiThread = false;
    drv->whenModal([&](QWidget* box) {
        auto* mb = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(mb, nullptr);
        // Compares the thread the box belongs to with the application's, so the box must have been
        // created on the GUI thread and not on the worker.
        onGuiThread = mb->thread() == qApp->thread();
        mb->button(QMessageBox::Ok)->click();
    });
    QEventLoop loop;
    std::thread worker = pf::startThread([&] {
        answer = ::MessageBoxA(nullptr, "Tape loaded", "Kestrelix", MB_OK);
        guitest::quitFromAnyThread(loop);
    });
    // As in the earlier worker test, the loop must be running for the box to appear, and the
    // worker ends it once it has its answer.
    loop.exec();
    worker.join();
    EXPECT_EQ(answer.load(), IDOK);
    EXPECT_TRUE(onGuiThread);
}
