// Dialogs, data exchange, the standard and common controls, the common dialogs, and the message
// boxes of the window model.
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "platform/afx/core/afxcontext.h"
#include "platform/afx/ui/afxcmn.h"
#include "platform/afx/ui/afxdlgs.h"
#include "platform/afx/ui/afxwin.h"
#include "platform/afx/ui/driver.h"
#include "platform/win32/system.h"

using afx::ui::ui;
using afx::ui::UiContext;
using afx::ui::Window;

namespace {
// Set by EndDialog and cleared by doModalHere before the window is made, so a dialog that ends
// itself while it handles WM_INITDIALOG is neither shown nor put into a modal loop.
constexpr UINT kModalEnded = 0x0001;  // m_nFlags: EndModalLoop ran before the loop started
}

// ---------------------------------------------------------------------------------------------
// Message boxes and the drivers' common parts.

namespace afx::ui {

namespace {
// Counts a box or common dialog while it shows, for the end request (serviceEndRequest), which
// waits for it to close before it closes the main window. A program that is ending shows none.
template <class R, class F>
R whileShowing(R ending, F show) {
    // The lambda fills r by reference, so this relies on runOnUiThread coming back after the
    // lambda has run. If show is not called, the caller gets the value passed as ending:
    // endingAnswer for a message box, IDCANCEL for the file and font dialogs.
    UiContext& u = ui();
    R r = ending;
    u.runOnUiThread([&] {
        if (u.endRequested()) return;
        ++u.openBoxes;
        // The count is lowered in a destructor so that it also drops when show() throws; a count
        // left too high would hold up the end request.
        struct Count {
            UiContext& u;
            ~Count() {
                --u.openBoxes;
                // The end request may have arrived while this box was up; waking the driver lets
                // it look at the lowered count.
                if (u.endRequested()) u.wakeDriver();
            }
        } count{u};
        r = show();
    });
    return r;
}
}  // namespace

int showMessageBox(MessageBoxRequest req) {
    UiContext& u = ui();
    if (req.caption.IsEmpty()) req.caption = AfxGetAppName();
    // This has to be found out on the calling thread: inside the lambda of whileShowing the code
    // already runs on the UI thread and the answer would be lost.
    if (u.hasUiThread() && !u.isUiThread()) req.fromWorker = true;
    return whileShowing(endingAnswer(req.type), [&] { return u.driver().messageBox(req); });
}

// The request goes to the driver by reference, so what the driver writes into it reaches the
// caller. The result type is spelled out because IDCANCEL alone would make whileShowing return an
// int.
INT_PTR showFileDialog(FileDialogRequest& req) {
    UiContext& u = ui();
    return whileShowing<INT_PTR>(IDCANCEL, [&] { return u.driver().fileDialog(req); });
}

INT_PTR showFontDialog(FontDialogRequest& req) {
    UiContext& u = ui();
    return whileShowing<INT_PTR>(IDCANCEL, [&] { return u.driver().fontDialog(req); });
}

void UiContext::hookMessageBoxes() {
    // exchange hands back the old value, so the first call installs the handler and each later one
    // returns here.
    if (hooked_.exchange(true)) return;
    // The handler leaves the caption empty, which makes showMessageBox put in the application's
    // name.
    ctx_.layer<afx::AfxContext>().setMessageBoxHandler([](const char* text, UINT type, UINT helpId) {
        MessageBoxRequest req;
        req.text = text;
        req.type = type;
        req.helpId = helpId;
        return showMessageBox(req);
    });
}

// The qualified name is needed: a plain runMessageLoop would find this member again and recurse.
int Driver::runMessageLoop(CWinThread* thread) { return afx::ui::runMessageLoop(thread); }

// Nobody can answer a dialog without a display, so it is cancelled at once and DoModal returns
// instead of waiting for input.
void HeadlessDriver::runModalLoop(CWnd& wnd) {
    CString caption;
    wnd.GetWindowText(caption);
    pf::win32::writeStandardError(std::string("no display: dialog \"") + caption.GetString() +
                                  "\" cancelled\n");
    // A CDialog goes through EndDialog, which also sets kModalEnded; another kind of window just
    // has its modal loop ended.
    if (auto* d = dynamic_cast<CDialog*>(&wnd))
        d->EndDialog(IDCANCEL);
    else
        wnd.EndModalLoop(IDCANCEL);
}

// The text goes to standard error and the box is answered with the button that its type makes the
// default, without waiting.
int HeadlessDriver::messageBox(const MessageBoxRequest& req) {
    pf::win32::writeStandardError(std::string(req.text.GetString()) + "\n");
    return defaultButton(req.type);
}

INT_PTR HeadlessDriver::fileDialog(FileDialogRequest&) { return IDCANCEL; }
INT_PTR HeadlessDriver::fontDialog(FontDialogRequest&) { return IDCANCEL; }

// setDriver hands back the driver it replaces, and that one is kept for the destructor, so nested
// scopes must end in the reverse order of their start. previous_ is initialised through ui_, so
// ui_ has to be declared before it in the class.
ScopedDriver::ScopedDriver(std::shared_ptr<Driver> d) : ui_(ui()), previous_(ui_.setDriver(std::move(d))) {}
ScopedDriver::~ScopedDriver() { ui_.setDriver(std::move(previous_)); }

}  // namespace afx::ui

// ---------------------------------------------------------------------------------------------
// Dialogs.

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// No window is made here; that waits for DoModal or Create. The template's id doubles as the help
// id.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

// The name is either a real string or an integer id packed into the pointer. MAKEINTRESOURCE(130),
// for example, sets both ids to 130 and clears the name, so that nobody reads the number as an
// address.
CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
        m_nIDHelp = m_nIDTemplate;
        m_lpszTemplateName = nullptr;
    }
}

// The derived part of the object is already gone here, so virtual calls made while the window is
// destroyed reach CDialog's versions. A derived class that needs its own handlers at the end must
// destroy the window earlier.
CDialog::~CDialog() {
    if (m_hWnd) DestroyWindow();
}

// The lookup goes by number; doModalHere and Create take null to mean that there is no such
// template.
const afx::ui::DialogTemplate* CDialog::FindTemplate() const { return ui().resources().findDialog(m_nIDTemplate); }

BOOL CDialog::CreateFromTemplate(const afx::ui::DialogTemplate& t, CWnd* pParentWnd, bool child) {
    return afx::ui::createDialogWindow(*this, t, pParentWnd, child, 0);
}

// Makes the dialog's window and then its controls in template order. The font comes first because
// the pixel size of each rectangle depends on it. WM_INITDIALOG is not sent here: doModalHere and
// CDialog::Create send it once this has returned TRUE.
BOOL afx::ui::createDialogWindow(CWnd& self, const afx::ui::DialogTemplate& t, CWnd* pParentWnd, bool child, int childId) {
    UiContext& u = ui();
    // Dialog units are of the template's font, as it is drawn.
    LOGFONT lf{};
    // Converts points to pixels at 96 to the inch: 9 points give 9 * 96 / 72 = 12. The minus sign
    // asks for that height of the characters themselves, without the internal leading.
    lf.lfHeight = -MulDiv(t.fontSize, 96, 72);
    lf.lfWeight = FW_NORMAL;
    // snprintf cuts a face name that is too long for the fixed array and still ends it with a
    // null.
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.fontFace.GetString());
    HFONT font = u.createFont(lf, t.fontSize * 10);
    SIZE base = afx::ui::dialogBaseUnits(font);
    // By the Windows convention a dialog unit is a quarter of the base width and an eighth of the
    // base height. With a base of 6 by 13, a template of 200 by 80 has a client area of 300 by 130
    // pixels.
    RECT client = afx::ui::dluToPixels(RECT{0, 0, t.cx, t.cy}, base);
    // Visibility is held back so that the window does not appear before its controls exist;
    // doModalHere and CDialog::Create show it after WM_INITDIALOG.
    DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
    DWORD ex = t.exStyle;
    // A child lies inside its parent, so the popup, caption and border styles come off before the
    // edges are measured below.
    if (child)
        style = (style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_DLGFRAME |
                                              WS_BORDER)) |
                WS_CHILD;
    else if (style & DS_MODALFRAME)
        ex |= WS_EX_DLGMODALFRAME;
    // The template's size is that of the client area, so the edges are added to it. A client of
    // 300 by 130 with edges of 3 left, 3 right, 25 above and 3 below makes a window of 306 by 158.
    afx::ui::NonClient n = afx::ui::nonClientOf(style, ex, false, child);
    int width = client.right + n.left + n.right, height = client.bottom + n.top + n.bottom;
    // A point is converted here as an empty rectangle; just left and top are read from it.
    RECT pos = afx::ui::dluToPixels(RECT{t.x, t.y, t.x, t.y}, base);
    // A template placed at 0, 0 counts as having no position of its own and is centred as if it
    // had DS_CENTER. A child keeps its place even at 0, 0.
    bool centre = !child && ((t.style & DS_CENTER) || (t.x == 0 && t.y == 0));
    int x = pos.left, y = pos.top;
    // The template's position is relative to the owner's client area, while a top-level window is
    // placed in screen coordinates. Without a parent the position is taken as it is.
    if (!child && !centre && pParentWnd) {
        POINT o{0, 0};
        ::ClientToScreen(pParentWnd->m_hWnd, &o);
        x += o.x;
        y += o.y;
    }
    UiContext::CreateParams p;
    p.className = afx::ui::wc::Dialog;
    p.text = t.caption;
    p.style = style;
    p.exStyle = ex;
    p.rect = RECT{x, y, x + width, y + height};
    // A child gets a parent and a control id; a top-level dialog gets an owner instead, and
    // childId is not used for it.
    if (child) {
        p.parent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
        p.id = childId;
    } else {
        p.owner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    }
    p.role = self.CreationRole();
    p.attach = &self;
    HWND h = u.createWindow(p);
    // Creation also counts as failed when self does not hold the new handle afterwards, for
    // instance because a handler destroyed the window while it was being made.
    if (!h || self.m_hWnd != h) return FALSE;
    Window* w = u.find(h);
    w->templateId = t.id;
    // The rectangle is also kept in dialog units, with right and bottom as sums: x 10 and width
    // 200 are stored as left 10 and right 210.
    w->hasDluRect = true;
    w->dluRect = RECT{t.x, t.y, t.x + t.cx, t.y + t.cy};
    w->font = font;
    u.changed(*w, afx::ui::ChangeFont);
    // IDOK is the default button unless the template marks another one; if several controls are
    // marked, the last one wins.
    w->defId = IDOK;
    for (const auto& c : t.controls) {
        // The button types are numbers in the low bits and not separate flags, so the masked value
        // is compared as a whole. BS_AUTORADIOBUTTON is 9 and shares a bit with BS_DEFPUSHBUTTON,
        // which is 1.
        if (c.className == afx::ui::wc::Button && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) w->defId = c.id;
        RECT dlu{c.x, c.y, c.x + c.cx, c.y + c.cy};
        RECT px = afx::ui::dluToPixels(dlu, base);
        UiContext::CreateParams cp;
        cp.className = c.className;
        cp.style = c.style | WS_CHILD;
        cp.exStyle = c.exStyle;
        cp.parent = h;
        cp.id = c.id;
        // On an icon static or icon button a text such as "#128" is the number of an icon
        // resource. A lone "#", or the same text on another control, remains ordinary text.
        bool iconRef = c.text.GetLength() > 1 && c.text[0] == '#' &&
                       ((afx::ui::kindOfClass(c.className) == afx::ui::Kind::Static && (c.style & SS_TYPEMASK) == SS_ICON) ||
                        (afx::ui::kindOfClass(c.className) == afx::ui::Kind::Button && (c.style & BS_ICON)));
        // The reference is kept out of the window text, or the control would carry "#128" as its
        // label.
        cp.text = iconRef ? CString() : c.text;
        // An icon for which the template gives no size gets 32 by 32 pixels.
        if (iconRef && c.cx == 0 && c.cy == 0) px.right = px.left + 32, px.bottom = px.top + 32;
        cp.rect = px;
        HWND ch = u.createWindow(cp);
        Window* cw = u.find(ch);
        // A control that cannot be made is passed over, and the dialog goes on with the others.
        if (!cw) continue;
        cw->hasDluRect = true;
        cw->dluRect = dlu;
        cw->font = font;
        if (iconRef) {
            // Reading starts after the "#", so "#128" loads icon 128.
            cw->image = u.loadIcon(static_cast<UINT>(std::atoi(c.text.GetString() + 1)));
            cw->imageType = IMAGE_ICON;
        }
        // The driver shows the template's font and icon (set after the control was made).
        u.changed(*cw, afx::ui::ChangeFont | (iconRef ? afx::ui::ChangeImage : 0u));
        w = u.find(h);
    }
    if (centre) self.CenterWindow();
    return TRUE;
}

// May be called from a worker thread: the whole dialog then runs on the UI thread and its result
// is carried back. r starts at -1, the value that also reports a dialog that could not be made.
INT_PTR CDialog::DoModal() {
    UiContext& u = ui();
    if (u.hasUiThread() && !u.isUiThread()) {
        INT_PTR r = -1;
        u.runOnUiThread([&] { r = doModalHere(); });
        return r;
    }
    return doModalHere();
}

// Runs a modal dialog from creation to destruction and returns the value given to EndDialog, or -1
// when the template is missing or the window cannot be made. Handlers may destroy the window at
// many points, which is why m_hWnd is tested again before each step that uses it.
INT_PTR CDialog::doModalHere() {
    const afx::ui::DialogTemplate* t = FindTemplate();
    if (!t) return -1;
    // The top-level window is the one to disable; with just a child disabled, the rest of its
    // frame would still take input.
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
    HWND hOwner = pOwner ? pOwner->m_hWnd : nullptr;
    // The owner takes no input while its modal dialog runs.
    bool reenable = false;
    // reenable remembers that this call did the disabling. An owner that was disabled before, for
    // instance by an outer modal dialog, is left disabled at the end.
    if (hOwner && ::IsWindowEnabled(hOwner)) {
        ::EnableWindow(hOwner, FALSE);
        reenable = true;
    }
    // The state is reset before the window is made, because a handler may call EndDialog from then
    // on. It also lets the same object run DoModal a second time without the old result.
    m_nModalResult = -1;
    m_nFlags &= ~kModalEnded;
    m_bContinueModal = TRUE;
    if (!CreateFromTemplate(*t, pOwner, false)) {
        if (reenable) ::EnableWindow(hOwner, TRUE);
        return -1;
    }
    if (Window* w = ui().find(m_hWnd)) w->modal = true;
    // OnInitDialog returns TRUE to have the focus placed here, and FALSE when it has set the focus
    // itself.
    BOOL focusFirst = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
    if (m_hWnd && focusFirst && !::GetFocus()) NextDlgCtrl();
    if (m_hWnd && focusFirst) {
        // The first control that takes the focus gets it, as the dialog manager does.
        Window* w = ui().find(m_hWnd);
        if (w)
            for (HWND c : w->children)
                if (Window* cw = ui().find(c); cw && cw->visible() && cw->enabled() && (cw->style & WS_TABSTOP)) {
                    ::SetFocus(c);
                    break;
                }
    }
    // If OnInitDialog ended the dialog, as it does when UpdateData fails, the window is not shown
    // and the result already stored is returned.
    if (m_hWnd && m_bContinueModal && !(m_nFlags & kModalEnded)) {
        ShowWindow(SW_SHOWNORMAL);
        RunModalLoop();
    }
    // The owner is enabled before the dialog goes away. If it were still disabled at that moment,
    // the system could not activate it and would pick some other window.
    if (reenable) ::EnableWindow(hOwner, TRUE);
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    // The result is read from the object after its window is gone, so a modal dialog must not
    // delete itself when the window is destroyed.
    return m_nModalResult;
}

// Makes a modeless dialog: the call returns as soon as the window is set up, with no loop of its
// own and with the parent still enabled.
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDTemplate = nIDTemplate;
    m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
    const afx::ui::DialogTemplate* t = FindTemplate();
    if (!t) return FALSE;
    bool child = (t->style & WS_CHILD) != 0;
    if (!CreateFromTemplate(*t, pParentWnd ? pParentWnd : AfxGetMainWnd(), child)) return FALSE;
    // The answer about the focus is ignored here, so a modeless dialog leaves the focus where it
    // is unless its handler moves it.
    SendMessage(WM_INITDIALOG, 0, 0);
    // SW_SHOWNA shows the window without activating it, and this happens just for a template that
    // asks to be visible.
    if (m_hWnd && (t->style & WS_VISIBLE)) ShowWindow(SW_SHOWNA);
    // The WM_INITDIALOG handler may have destroyed the window, so success means that the handle is
    // still there.
    return m_hWnd != nullptr;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    // Templates are looked up by number, so a name that is a real string is refused.
    if (!IS_INTRESOURCE(lpszTemplateName)) return FALSE;
    return Create(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName)), pParentWnd);
}

// Stores the result and stops the loop but leaves the window alone. doModalHere hides and destroys
// it after the loop has returned, so a handler can still read the controls after this call.
void CDialog::EndDialog(int nResult) {
    m_nFlags |= kModalEnded;
    EndModalLoop(nResult);
}

// Copies the members into the controls. If that fails, the dialog ends with -1 before it has been
// shown.
BOOL CDialog::OnInitDialog() {
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK() {
    // A failed check has already told the user and set the focus to the control, so the dialog
    // just stays open.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

// Ends without UpdateData, so what was typed is not copied into the members.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// The range 0 to -1 selects the whole text of an edit, so that typing replaces the old entry.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (!pWndCtrl) return;
    ::SetFocus(pWndCtrl->m_hWnd);
    if (Window* w = ui().find(pWndCtrl->m_hWnd); w && w->kind == afx::ui::Kind::Edit)
        ::SendMessageA(pWndCtrl->m_hWnd, EM_SETSEL, 0, -1);
}

namespace {
// Moves the focus among the direct children that are visible, enabled and marked WS_TABSTOP, in
// child order, and wraps at both ends.
void moveFocus(HWND dlg, bool back) {
    UiContext& u = ui();
    Window* d = u.find(dlg);
    if (!d) return;
    std::vector<HWND> stops;
    for (HWND c : d->children)
        if (Window* cw = u.find(c); cw && cw->visible() && cw->enabled() && (cw->style & WS_TABSTOP)) stops.push_back(c);
    if (stops.empty()) return;
    auto it = std::find(stops.begin(), stops.end(), u.focus());
    // When the focus is on none of the stops, going forward starts at the first and going back at
    // the last. The size is added before 1 is taken off so that the unsigned index does not run
    // below zero: of three stops, back from 0 gives (0 + 3 - 1) % 3 = 2.
    size_t i = it == stops.end() ? (back ? stops.size() - 1 : 0)
                                 : (back ? (static_cast<size_t>(it - stops.begin()) + stops.size() - 1) % stops.size()
                                         : (static_cast<size_t>(it - stops.begin()) + 1) % stops.size());
    u.setFocus(stops[i]);
}
}  // namespace

void CDialog::NextDlgCtrl() const { moveFocus(m_hWnd, false); }
void CDialog::PrevDlgCtrl() const { moveFocus(m_hWnd, true); }
void CDialog::SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Keyboard messages alone are offered to the dialog's key handling, such as Tab, Enter and
    // Escape. TRUE tells the caller that the message is used up and must not be dispatched again.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && ::IsDialogMessageA(m_hWnd, pMsg)) return TRUE;
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Commands (ids from 0x8000) go on to the owner and the application; control notifications stay.
    UINT code = static_cast<UINT>(nCode);
    // Ids from 0x8000 to 0xEFFF travel on. IDOK and IDCANCEL lie below that range, so an owner's
    // handler for them is not reached from here, and ids from 0xF000 belong to the system
    // commands.
    if ((code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI) || nID < 0x8000 || nID >= 0xF000) return FALSE;
    if (CWnd* owner = GetOwner())
        if (owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWinApp* app = AfxGetApp())
        if (app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Answered before the message map so that the value of OnInitDialog becomes the result of
    // SendMessage, which doModalHere reads.
    if (message == WM_INITDIALOG) return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Data exchange.

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// Remembers the control for Fail. A DDV check names no control itself, so it has to come right
// after the DDX call for the control it checks.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!h) AfxThrowNotSupportedException();  // no control with that id
    m_idLastControl = static_cast<UINT>(nIDC);
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND h = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears it.
    m_bEditLastControl = TRUE;
    return h;
}

// Leaves by throwing, so the exchanges and checks after the failing one do not run. While saving,
// the focus first goes back to the last control prepared, with its text selected if it is an edit.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl) {
        HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, static_cast<int>(m_idLastControl));
        if (h) {
            ::SetFocus(h);
            if (m_bEditLastControl) ::SendMessageA(h, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

namespace {

CString windowText(HWND h) {
    int n = ::GetWindowTextLengthA(h);
    // The buffer and the count passed include the closing null: "abc" has n = 3 and needs 4.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    ::GetWindowTextA(h, buf.data(), n + 1);
    return CString(buf.data(), n);
}

// "%1" and "%2" of a framework prompt replaced by the two texts.
CString formatPrompt(UINT id, const CString& a, const CString& b = CString()) {
    CString fmt;
    fmt.LoadString(id);
    CString out;
    // One pass over the prompt, so a "%1" inside an inserted text is not replaced again. "%1 to
    // %2" with 1 and 9 gives "1 to 9"; any other percent sign is copied as it stands.
    for (int i = 0; i < fmt.GetLength(); ++i) {
        if (fmt[i] == '%' && i + 1 < fmt.GetLength() && (fmt[i + 1] == '1' || fmt[i + 1] == '2')) {
            out += fmt[i + 1] == '1' ? a : b;
            ++i;
        } else {
            out += fmt[i];
        }
    }
    return out;
}

// Integer text as the class library's exchange reads it: blanks, an optional sign, decimal digits,
// blanks. A value that does not fit the member fails like any other text that is not a number.
bool parseSigned(const CString& s, long long lo, long long hi, long long& out) {
    const char* p = s.GetString();
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    // At least one digit must follow the sign directly, so an empty text, "-" and "+ 5" fail.
    if (*p < '0' || *p > '9') return false;
    // The digits are gathered without the sign, because the magnitude of LLONG_MIN, 2^63, does not
    // fit in a long long.
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + static_cast<unsigned>(*p++ - '0');
        if (v > 0x8000000000000000ull) return false;
    }
    while (*p == ' ' || *p == '\t') ++p;
    // Anything but blanks after the number makes the whole text fail, as in "12a" or "1 2".
    if (*p) return false;
    if (!neg && v > static_cast<unsigned long long>(LLONG_MAX)) return false;
    // 2^63 cannot be cast and then negated within a long long, so LLONG_MIN is named directly.
    long long r = neg ? (v == 0x8000000000000000ull ? LLONG_MIN : -static_cast<long long>(v)) : static_cast<long long>(v);
    if (r < lo || r > hi) return false;
    out = r;
    return true;
}

bool parseUnsigned(const CString& s, unsigned long long hi, unsigned long long& out) {
    const char* p = s.GetString();
    while (*p == ' ' || *p == '\t') ++p;
    // A plus sign is taken but a minus sign is not, so "-1" fails instead of turning into a huge
    // number.
    if (*p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        unsigned d = static_cast<unsigned>(*p++ - '0');
        // Tested before multiplying, since an overflow could not be seen afterwards. With v at
        // 1844674407370955161 the digit 5 still fits, giving the largest 64-bit value, and the
        // digit 6 is refused.
        if (v > (~0ull - d) / 10) return false;
        v = v * 10 + d;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p || v > hi) return false;
    out = v;
    return true;
}

bool parseReal(const CString& s, double& out) {
    const char* p = s.GetString();
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return false;
    char* end = nullptr;
    // strtod sets errno when the value is out of range but does not clear it on success, so an old
    // error would be taken for a new one.
    errno = 0;
    double v = std::strtod(p, &end);
    if (end == p || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end) return false;
    out = v;
    return true;
}

// The box comes first, so that Fail sets the focus after it has closed. Fail throws, and therefore
// the callers' assignments below this call are not reached and the member keeps its old value.
[[noreturn]] void failParse(CDataExchange* pDX, UINT prompt) {
    AfxMessageBox(prompt);
    pDX->Fail();
}

// lo and hi are the limits of T, which makes the cast back to T exact: a short member refuses
// 40000 before anything is stored.
template <class T>
void exchangeSigned(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!parseSigned(windowText(h), lo, hi, v)) failParse(pDX, AFX_IDP_PARSE_INT);
        value = static_cast<T>(v);
    } else {
        CString s;
        // The cast makes the argument match the 64-bit format for each T; a short would otherwise
        // be passed as an int.
        s.Format("%I64d", static_cast<long long>(value));
        ::SetWindowTextA(h, s);
    }
}

template <class T>
void exchangeUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long hi, UINT prompt) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long v = 0;
        if (!parseUnsigned(windowText(h), hi, v)) failParse(pDX, prompt);
        value = static_cast<T>(v);
    } else {
        CString s;
        // Through the cast a BYTE of 65 is written as "65" and not as the letter "A".
        s.Format("%I64u", static_cast<unsigned long long>(value));
        ::SetWindowTextA(h, s);
    }
}

template <class T>
void failMinMax(CDataExchange* pDX, const char* fmt, T minVal, T maxVal, UINT prompt) {
    // While loading, a member out of range is accepted, as there is no user entry to complain
    // about yet.
    if (!pDX->m_bSaveAndValidate) return;
    CString a, b;
    // fmt has to match T as it is passed to a variadic function, which is why several DDV callers
    // cast their limits first.
    a.Format(fmt, minVal);
    b.Format(fmt, maxVal);
    AfxMessageBox(formatPrompt(prompt, a, b), MB_ICONEXCLAMATION, prompt);
    pDX->Fail();
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = windowText(h);
    else
        ::SetWindowTextA(h, value);
}

// nMaxLen counts the closing null: with 10, at most 9 characters are copied and the rest is cut.
void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        ::GetWindowTextA(h, value, nMaxLen);
    else
        ::SetWindowTextA(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { exchangeSigned(pDX, nIDC, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { exchangeSigned(pDX, nIDC, value, SHRT_MIN, SHRT_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, LONGLONG& value) { exchangeSigned(pDX, nIDC, value, LLONG_MIN, LLONG_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { exchangeUnsigned(pDX, nIDC, value, UINT32_MAX, AFX_IDP_PARSE_UINT); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { exchangeUnsigned(pDX, nIDC, value, 255, AFX_IDP_PARSE_BYTE); }
void DDX_Text(CDataExchange* pDX, int nIDC, ULONGLONG& value) { exchangeUnsigned(pDX, nIDC, value, ~0ull, AFX_IDP_PARSE_UINT); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!parseReal(windowText(h), v)) failParse(pDX, AFX_IDP_PARSE_REAL);
        value = v;
    } else {
        CString s;
        // 15 significant digits show 0.1 as "0.1" and not as 0.10000000000000001.
        s.Format("%.*g", DBL_DIG, value);
        ::SetWindowTextA(h, s);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        // The text is read as a double and tested before the cast: 1e39 fits a double but lies
        // beyond FLT_MAX.
        if (!parseReal(windowText(h), v) || v > FLT_MAX || v < -FLT_MAX) failParse(pDX, AFX_IDP_PARSE_REAL);
        value = static_cast<float>(v);
    } else {
        CString s;
        s.Format("%.*g", FLT_DIG, static_cast<double>(value));
        ::SetWindowTextA(h, s);
    }
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
    } else {
        // The valid states are 0, 1 and 2 for unchecked, checked and indeterminate. Anything else,
        // such as -1, is shown as unchecked, and the member itself is not changed.
        int v = (value < 0 || value > 2) ? 0 : value;
        ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(v), 0);
    }
}

// nIDC names the first button of a group, and value is the position of the checked one among the
// group's radio buttons, or -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND first = pDX->PrepareCtrl(nIDC);
    UiContext& u = ui();
    Window* fw = u.find(first);
    Window* parent = fw ? u.find(fw->parent) : nullptr;
    if (!parent) return;
    if (pDX->m_bSaveAndValidate) value = -1;
    auto it = std::find(parent->children.begin(), parent->children.end(), first);
    int index = 0;
    for (; it != parent->children.end(); ++it) {
        Window* w = u.find(*it);
        if (!w) continue;
        // WS_GROUP marks the start of the next group. The first button usually carries it too, so
        // it is exempt.
        if (*it != first && (w->style & WS_GROUP)) break;
        DWORD t = w->style & BS_TYPEMASK;
        // Other controls within the group are passed over without being counted: radio, static,
        // radio have the indexes 0 and 1.
        if (w->kind != afx::ui::Kind::Button || (t != BS_RADIOBUTTON && t != BS_AUTORADIOBUTTON)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageA(*it, BM_GETCHECK, 0, 0) != BST_UNCHECKED) value = index;
        } else {
            ::SendMessageA(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// -1 stands for no selection both ways: CB_GETCURSEL returns it, and CB_SETCURSEL with it clears
// the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// When loading, CB_SELECTSTRING takes the first item that begins with the value, so "Re" can
// select "Red". If no item does, the value is written as the window text.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = windowText(h);
    } else if (::SendMessageA(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
        ::SetWindowTextA(h, value);
    }
}

// Unlike DDX_CBString, this selects an item just when its whole text matches, apart from case.
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = windowText(h);
        return;
    }
    LRESULT i = ::SendMessageA(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    if (i == CB_ERR)
        ::SetWindowTextA(h, value);
    else
        ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int i = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
        // Emptied first, so that a list without a selection, where LB_GETCURSEL gives -1, yields
        // an empty string.
        value.Empty();
        if (i >= 0) {
            int n = static_cast<int>(::SendMessageA(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
            std::vector<char> buf(static_cast<size_t>(n) + 1);
            ::SendMessageA(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
            value = CString(buf.data(), n);
        }
    } else {
        ::SendMessageA(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    }
}

// Binds on the first exchange, in either direction. Later ones return at once, before PrepareCtrl,
// so they do not change which control Fail would go back to.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd) return;  // already bound
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(h)) AfxThrowNotSupportedException();
}

// Both limits are allowed values: with 1 and 9, 1 and 9 pass and 0 and 10 fail.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    if (value < minVal || value > maxVal) failMinMax(pDX, "%d", minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    if (value < minVal || value > maxVal) failMinMax(pDX, "%u", minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxLong(CDataExchange* pDX, LONG value, LONG minVal, LONG maxVal) {
    if (value < minVal || value > maxVal) failMinMax(pDX, "%d", static_cast<int>(minVal), static_cast<int>(maxVal), AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    if (value < minVal || value > maxVal) failMinMax(pDX, "%u", static_cast<unsigned>(minVal), static_cast<unsigned>(maxVal), AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
    if (value < minVal || value > maxVal) failMinMax(pDX, "%u", static_cast<unsigned>(minVal), static_cast<unsigned>(maxVal), AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
    if (value < minVal || value > maxVal) failMinMax(pDX, "%d", static_cast<int>(minVal), static_cast<int>(maxVal), AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxLongLong(CDataExchange* pDX, LONGLONG value, LONGLONG minVal, LONGLONG maxVal) {
    if (value < minVal || value > maxVal) failMinMax(pDX, "%I64d", minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxULongLong(CDataExchange* pDX, ULONGLONG value, ULONGLONG minVal, ULONGLONG maxVal) {
    if (value < minVal || value > maxVal) failMinMax(pDX, "%I64u", minVal, maxVal, AFX_IDP_PARSE_INT_RANGE);
}
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
    if (value < minVal || value > maxVal)
        failMinMax(pDX, "%.6g", static_cast<double>(minVal), static_cast<double>(maxVal), AFX_IDP_PARSE_REAL_RANGE);
}
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
    if (value < minVal || value > maxVal) failMinMax(pDX, "%.15g", minVal, maxVal, AFX_IDP_PARSE_REAL_RANGE);
}

void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
    if (!pDX->m_bSaveAndValidate) {
        // Loading: the edit (or the combo box's edit) takes no more than that.
        if (pDX->m_idLastControl && pDX->m_bEditLastControl) {
            HWND h = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, static_cast<int>(pDX->m_idLastControl));
            // A combo box has its own message for limiting the text of its edit part, so the kind
            // of control decides which one is sent.
            const Window* w = ui().find(h);
            bool combo = w && w->kind == afx::ui::Kind::ComboBox;
            ::SendMessageA(h, combo ? CB_LIMITTEXT : EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        }
        return;
    }
    // Checked again when saving, because the limit set above holds back typing but not text that
    // the program puts in. With nChars 10, ten characters pass and eleven fail.
    if (value.GetLength() > nChars) {
        CString n;
        n.Format("%d", nChars);
        AfxMessageBox(formatPrompt(AFX_IDP_PARSE_STRING_SIZE, n), MB_ICONEXCLAMATION, AFX_IDP_PARSE_STRING_SIZE);
        pDX->Fail();
    }
}
