// Frame windows and their control bars.
#include <algorithm>

#include "platform/afx/ui/afxext.h"
#include "platform/afx/ui/driver.h"

using afx::ui::ui;
using afx::ui::UiContext;
using afx::ui::Window;

// Builds a frame window around a view and its bars, and keeps layout, caption, menus and status
// prompts in step. Bars enter the frame's list when they are created and leave it on WM_DESTROY;
// RecalcLayout walks that list and gives the remaining room to the view. Commands run from the
// active view to the frame to the application, and update handlers reach menu items, buttons and
// panes through CCmdUI objects. Buttons and panes are not kept in the bar objects but in the
// model's Window, looked up by handle, so a bar has to be created before it can be filled.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// The two ID_VIEW_TOOLBAR ranges work because a bar's child-window id is also the id of the menu
// command that shows or hides it: both handlers pass the command id straight to GetControlBar.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
ON_COMMAND_RANGE(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    // A menu resource that cannot be loaded does not stop the creation: hMenu stays null and the
    // frame is made without a menu.
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        hMenu = ::LoadMenuA(nullptr, lpszMenuName);
        if (hMenu) m_menu.Attach(hMenu);
    }
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    m_pCreateContext = pContext;
    // The default rectangle's corners are CW_USEDEFAULT: its size is never computed from them.
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
    // Only the left edge is tested for the default. An explicit rectangle {10, 20, 410, 320}
    // becomes position 10, 20 and size 400 x 300.
    if (rect.left != CW_USEDEFAULT) {
        x = rect.left;
        y = rect.top;
        cx = rect.right - rect.left;
        cy = rect.bottom - rect.top;
    }
    BOOL ok = CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                       pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext);
    return ok;
}

// One resource id serves for the title string, menu, icon and accelerator table. Only a failed
// window creation makes this return FALSE; a missing icon or accelerator table is passed over. The
// caller must not touch the frame after FALSE.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString full, title;
    full.LoadString(nIDResource);
    // Only the part before the first line break is the title: "Editor\nMore" gives "Editor", and a
    // string without a break is used whole.
    int nl = full.Find('\n');
    title = nl < 0 ? full : full.Left(nl);
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0, pContext))
        return FALSE;  // the frame is gone (it freed itself)
    if (HICON icon = ::LoadIconA(nullptr, MAKEINTRESOURCE(nIDResource))) {
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    LoadAccelTable(MAKEINTRESOURCE(nIDResource));
    // Without a context the views get their first update here. With one it is left to
    // InitialUpdateFrame, which sends the same message once the view is active.
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName) {
    m_hAccelTable = ::LoadAcceleratorsA(nullptr, lpszResourceName);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = "AfxFrameOrView";
    // The document's name comes first in the caption: "Untitled - Program".
    if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

// The view is made while the frame is still handling WM_CREATE, so a successful Create returns
// with the view in place. Returning -1 makes the window creation fail.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    auto* ctx = static_cast<CCreateContext*>(lpcs ? lpcs->lpCreateParams : nullptr);
    if (!OnCreateClient(lpcs, ctx)) return -1;
    RecalcLayout();
    return 0;
}

// A missing context or view class is not an error: the frame is then created with an empty client
// area.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        if (!CreateView(pContext, AFX_IDW_PANE_FIRST)) return FALSE;
    return TRUE;
}

// Makes the view from its runtime class, which must derive from CWnd; an object of another type is
// deleted here. The view starts with an empty rectangle, and RecalcLayout sizes it only if nID is
// AFX_IDW_PANE_FIRST, the id it looks for.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* obj = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(obj);
    if (!view) {
        delete obj;
        return nullptr;
    }
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;  // a view frees itself when its creation fails
    return view;
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

// Switches the active view; null leaves the frame without one. With bNotify false neither view
// hears of the change, though the focus still moves.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (old == pViewNew) return;
    // The member is set before the notifications, so a handler that asks for the active view gets
    // the new one, and a nested call with the same view returns at once.
    m_pViewActive = pViewNew;
    if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
    if (pViewNew) {
        if (bNotify) pViewNew->OnActivateView(TRUE, pViewNew, old);
        ::SetFocus(pViewNew->m_hWnd);
    }
}

// Finishes a frame after its view exists: chooses the active view, sends the first update, shows
// the frame and sets the caption. The order matters, since the view is filled before the frame is
// shown and told of its activation only afterwards.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* view = nullptr;
    if (!GetActiveView()) {
        view = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        // No notification yet; OnActivateView follows below, after the frame is shown. `view`
        // stays null if a view was active already, so that one is not notified a second time.
        if (view) SetActiveView(view, FALSE);
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        int nCmdShow = -1;
        CWinApp* app = AfxGetApp();
        // The application's start-up show command is used up by its main window. It is set to -1
        // so that later activations let ActivateFrame choose from the window's state.
        if (app && app->m_pMainWnd == this) {
            nCmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (view) view->OnActivateView(TRUE, view, view);
    }
    (void)pDoc;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // For -1 a minimized frame is restored, a visible one is shown as it is, and a hidden one is
    // shown at its normal size.
    if (nCmdShow == -1) nCmdShow = IsWindowVisible() ? (IsIconic() ? SW_RESTORE : SW_SHOW) : SW_SHOWNORMAL;
    ShowWindow(nCmdShow);
    ::SetForegroundWindow(m_hWnd);
}

// Without FWS_ADDTOTITLE the caption is left alone. With a document "Untitled" and the title
// "Editor", FWS_PREFIXTITLE gives "Untitled - Editor" and its absence gives "Editor - Untitled".
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    CString text = m_strTitle;
    if (bAddToTitle && doc) {
        if (GetStyle() & FWS_PREFIXTITLE)
            text = doc->GetTitle() + " - " + m_strTitle;
        else
            text = m_strTitle + " - " + doc->GetTitle();
    }
    CString old;
    GetWindowText(old);
    // This runs on each idle update, so the text is set only when it differs; otherwise every pass
    // would send a needless change to the window.
    if (old != text) SetWindowText(text);
}

// Stacks the visible bars in list order, top bars downwards and bottom bars upwards, then gives
// the view the rest. In a 400 x 300 client area with a 28-pixel toolbar and a 20-pixel status bar,
// the view gets y = 28 and height 252. Bars take the full client width; only the height of their
// computed size is used.
void CFrameWnd::RecalcLayout(BOOL) {
    UiContext& u = ui();
    Window* w = u.find(m_hWnd);
    if (!w) return;
    RECT c = w->clientRect();
    int top = c.top, bottom = c.bottom;
    for (CControlBar* bar : m_listControlBars) {
        // The bar's own style bit is tested, not IsWindowVisible, which is false for every child
        // while the frame is hidden. Layout first runs during WM_CREATE, before the frame is
        // shown.
        if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE)) continue;
        CSize s = bar->CalcFixedLayout(TRUE, TRUE);
        if (bar->m_dwStyle & CBRS_ALIGN_BOTTOM) {
            bottom -= s.cy;
            ::SetWindowPos(bar->m_hWnd, nullptr, c.left, bottom, c.right - c.left, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            ::SetWindowPos(bar->m_hWnd, nullptr, c.left, top, c.right - c.left, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            top += s.cy;
        }
    }
    if (HWND view = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::SetWindowPos(view, nullptr, c.left, top, c.right - c.left, std::max(0, bottom - top), SWP_NOZORDER | SWP_NOACTIVATE);
}

// A command's string holds the prompt, a line break and the tooltip. "Open a file\nOpen" gives
// "Open a file" here, while CToolBar::SetButtons takes "Open".
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    CString s;
    s.LoadString(nID);
    int nl = s.Find('\n');
    rMessage = nl < 0 ? s : s.Left(nl);
}

// The message is sent, not posted, so the caller's text only has to live until this returns.
void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText)); }
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID, 0); }
CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

// A text in lParam wins over a string id in wParam. With both zero the text stays empty and pane 0
// is cleared. A frame without a status bar ignores the message.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    CString text;
    if (lParam)
        text = reinterpret_cast<LPCTSTR>(lParam);
    else if (wParam)
        GetMessageString(static_cast<UINT>(wParam), text);
    if (auto* bar = dynamic_cast<CStatusBar*>(GetMessageBar())) bar->SetPaneText(0, text);
    return 0;
}

// The test for a closed menu has to come first: the flags 0xFFFF also contain MF_POPUP and
// MF_SEPARATOR, so the second branch would otherwise take it and blank the pane instead of showing
// the idle message.
void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
    if (nFlags == 0xFFFF && !hSysMenu)
        SetMessageText(AFX_IDS_IDLEMESSAGE);  // the menu closed
    else if (nItemID == 0 || (nFlags & (MF_POPUP | MF_SEPARATOR)))
        SendMessage(WM_SETMESSAGESTRING, 0, 0);  // a popup has no prompt of its own
    else
        SetMessageText(nItemID);  // the highlighted command's prompt
}

// Adds to the sides allowed so far, unlike CControlBar::EnableDocking, which replaces them.
void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle |= dwDockStyle & CBRS_ALIGN_ANY; }

// The requested side and rectangle are not used: the bar's own CBRS_ALIGN_BOTTOM bit decides where
// RecalcLayout puts it. Docking a bar that is already listed only lays the frame out again.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT, LPCRECT) {
    if (!pBar) return;
    AddControlBar(pBar);
    RecalcLayout();
}

// The layout must follow the change of visibility, since RecalcLayout skips hidden bars and gives
// their room to the view.
void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar) return;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    for (CControlBar* b : m_listControlBars)
        if (b->m_hWnd && static_cast<UINT>(b->GetDlgCtrlID()) == nID) return b;
    return nullptr;
}

// The list does not own the bars. A bar may come here twice, from its creation and from
// DockControlBar; a second entry would make RecalcLayout reserve its height twice.
void CFrameWnd::AddControlBar(CControlBar* pBar) {
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
        m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar), m_listControlBars.end());
}

// The first handler that returns TRUE ends the routing, so a view can override a command that the
// frame or the application also handles.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active view first (it passes the command on to its document), then the frame, then the
    // application.
    if (CView* v = GetActiveView())
        if (v->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWinApp* app = AfxGetApp())
        if (app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return FALSE;
}

// Only keyboard messages are tried against the accelerator table. TRUE means the key became a
// command and must not be dispatched as well.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return FALSE;
}

// The frame owns itself and is freed when its window is gone, so it must be allocated with new and
// not be used after its window is destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

// The document can veto the close. For the main window, closing also ends the application's
// documents, and without an active document SaveAllModified gets the veto instead.
void CFrameWnd::OnClose() {
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!doc && !app->SaveAllModified()) return;
        app->HideApplication();
        app->CloseAllDocuments(FALSE);
        // Closing the documents may have destroyed the main window (and this frame) already.
        if (!app->m_pMainWnd) return;
    }
    DestroyWindow();
}

// The pointer is dropped before default processing, so nothing reached through GetActiveView
// during the rest of the destruction gets a view that is going away.
void CFrameWnd::OnDestroy() {
    m_pViewActive = nullptr;
    Default();
}

void CFrameWnd::OnSize(UINT, int, int) { RecalcLayout(); }

// Brings each item of a popup up to date just before it shows, by sending a CCmdUI through the
// frame's command routing. The system menu is left alone.
void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pPopupMenu) return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue;  // separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A popup takes the state of its first item; popups are never disabled for lack of a handler.
            state.m_pSubMenu = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu) continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            // With m_bAutoMenuEnable set, a command that nobody handles is greyed. Ids from 0xF000
            // up are exempt and keep their state.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // An update handler may insert or remove items, so the count is read again before the loop
        // goes on.
        state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    OnUpdateFrameTitle(TRUE);
    return 0;
}

// With no bar of that id in this frame, routing continues so that another handler can answer for
// the item.
void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

// Toggles on the bar's own style bit, the same one that OnUpdateControlBarMenu shows as the check
// mark.
void CFrameWnd::OnBarCheck(UINT nID) {
    if (CControlBar* bar = GetControlBar(nID)) ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
}

// The indicator's text stays in its pane; the key's state only enables or disables it. An id other
// than CAPS and NUM takes the last key code, which leaves SCRL within the mapped range.
void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    int vk = pCmdUI->m_nID == ID_INDICATOR_CAPS ? 0x14 : pCmdUI->m_nID == ID_INDICATOR_NUM ? 0x90 : 0x91;
    pCmdUI->Enable(ui().keyDown(vk));
}

// ---------------------------------------------------------------------------------------------
// Control bars.

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CControlBar::CControlBar() = default;

// Destroying the window sends WM_DESTROY through WindowProc, which takes the bar out of the
// frame's list; otherwise the frame would keep a pointer to a dead object.
CControlBar::~CControlBar() {
    if (m_hWnd) DestroyWindow();
}

// Shared creation of tool bars and status bars. dwStyle mixes two sets of bits: those in CBRS_ALL
// describe the bar and go to m_dwStyle, the others become the window style. The window starts with
// no size because the frame's next RecalcLayout places it.
BOOL CControlBar::createBar(CWnd* pParentWnd, LPCTSTR className, DWORD dwStyle, UINT nID, afx::ui::Role role) {
    (void)role;
    m_dwStyle = dwStyle & CBRS_ALL;
    DWORD wndStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CHILD;
    if (!CWnd::CreateEx(0, className, "", wndStyle, 0, 0, 0, 0, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    // WindowProc reaches the frame through GetOwner, for updates, for forwarded commands and for
    // removal from the list, so the owner is recorded as soon as the window exists.
    if (Window* w = ui().find(m_hWnd)) w->owner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    if (auto* f = dynamic_cast<CFrameWnd*>(pParentWnd)) f->AddControlBar(this);
    return TRUE;
}

void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }

void CControlBar::SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle & CBRS_ALL; }

BOOL CControlBar::IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }

CFrameWnd* CControlBar::GetDockingFrame() const { return GetParentFrame(); }

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) { return CSize(0, 0); }

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // wParam says whether commands without a handler are to be disabled. Hidden bars skip the
        // work, as do bars whose owner is not a frame.
        case WM_IDLEUPDATECMDUI:
            if (IsWindowVisible())
                if (auto* target = dynamic_cast<CFrameWnd*>(GetOwner())) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
            return 0;
        case WM_COMMAND:
        case WM_NOTIFY: {
            // The bar's controls work for the frame: what the bar does not handle goes to its owner.
            LRESULT r = 0;
            if (OnWndMsg(message, wParam, lParam, &r)) return r;
            if (CWnd* owner = GetOwner()) return owner->SendMessage(message, wParam, lParam);
            return 0;
        }
        // Removal comes before the base class handles the message, while the owner can still be
        // looked up.
        case WM_DESTROY:
            if (auto* f = dynamic_cast<CFrameWnd*>(GetOwner())) f->RemoveControlBar(this);
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// A bar is usually a member of its frame and must not free itself; only one marked with
// m_bAutoDelete does.
void CControlBar::PostNcDestroy() {
    if (m_bAutoDelete) delete this;
}

namespace {
// Turns the calls of update handlers into button styles. OnUpdateCmdUI sets m_pOther to the tool
// bar and m_nIndex to the button; the unchecked casts depend on that.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CToolBar*>(m_pOther);
        // The other style bits are read and written back, so enabling a button does not lose its
        // check mark.
        UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~static_cast<UINT>(TBBS_DISABLED);
        if (!bOn) style |= TBBS_DISABLED;
        bar->SetButtonStyle(static_cast<int>(m_nIndex), style);
    }
    void SetCheck(int nCheck) override {
        auto* bar = static_cast<CToolBar*>(m_pOther);
        UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~static_cast<UINT>(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1) style |= TBBS_CHECKED;
        if (nCheck == 2) style |= TBBS_INDETERMINATE;
        // Any use of SetCheck, even with 0, makes the button a check box; 1 is checked and 2 is
        // indeterminate.
        bar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
    }
    void SetText(LPCTSTR) override {}
};

// The counterpart for status panes: a check is shown with SBPS_POPOUT, and here SetText does
// change the text. m_pOther must be the status bar.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~static_cast<UINT>(SBPS_DISABLED);
        if (!bOn) style |= SBPS_DISABLED;
        bar->SetPaneStyle(static_cast<int>(m_nIndex), style);
    }
    void SetCheck(int nCheck) override {
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~static_cast<UINT>(SBPS_POPOUT);
        if (nCheck) style |= SBPS_POPOUT;
        bar->SetPaneStyle(static_cast<int>(m_nIndex), style);
    }
    void SetText(LPCTSTR lpszText) override {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText);
    }
};

// Looks up the model's record by handle on each call rather than keeping a pointer. Most callers
// treat null as an empty bar.
Window* barWindow(const CWnd* w) { return ui().find(w->m_hWnd); }
}  // namespace

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID); }

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
    m_rectBorder = rcBorders;
    if (!createBar(pParentWnd, TOOLBARCLASSNAMEA, dwStyle, nID, afx::ui::Role::ToolBar)) return FALSE;
    Window* w = barWindow(this);
    w->role = afx::ui::Role::ToolBar;
    // createBar has dealt with dwStyle; the control's own style bits, the low 16, are added here.
    w->style |= dwCtrlStyle & 0xFFFF;
    w->buttonSize = SIZE{23, 22};
    w->imageSize = SIZE{16, 15};
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    const afx::ui::ToolbarTemplate* t = ui().resources().findToolbar(nIDResource);
    Window* w = barWindow(this);
    if (!t || !w) return FALSE;
    w->toolbarId = nIDResource;
    // A button is its image plus 7 pixels each way: 16 x 15 images give 23 x 22 buttons, the same
    // as the sizes set by CreateEx.
    SetSizes(SIZE{t->buttonWidth + 7, t->buttonHeight + 7}, SIZE{t->buttonWidth, t->buttonHeight});
    return SetButtons(t->items.data(), static_cast<int>(t->items.size()));
}

// Only numeric resource ids are supported; a real name returns FALSE.
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
    if (!IS_INTRESOURCE(lpszResourceName)) return FALSE;
    return LoadToolBar(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszResourceName)));
}

// Replaces all buttons. A null array makes nIDCount entries with id 0, to be filled in later with
// SetButtonInfo.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    Window* w = barWindow(this);
    if (!w) return FALSE;
    w->buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        afx::ui::ToolbarButton b;
        b.id = lpIDArray ? lpIDArray[i] : 0;
        if (b.id == ID_SEPARATOR) {
            b.style = TBBS_SEPARATOR;
        } else {
            b.style = TBBS_BUTTON;
            // Separators take no image, so ids {A, separator, B} give A image 0 and B image 1.
            b.image = image++;
            CString s;
            if (afx::ui::findString(b.id, s) && s.Find('\n') >= 0) b.tooltip = s.Mid(s.Find('\n') + 1);
        }
        w->buttons.push_back(b);
    }
    ui().changed(*w, afx::ui::ChangeItems);
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    if (Window* w = barWindow(this)) {
        w->buttonSize = sizeButton;
        w->imageSize = sizeImage;
        ui().changed(*w, afx::ui::ChangeItems);
    }
}

int CToolBar::GetCount() const {
    Window* w = barWindow(this);
    return w ? static_cast<int>(w->buttons.size()) : 0;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    Window* w = barWindow(this);
    if (!w) return -1;
    for (size_t i = 0; i < w->buttons.size(); ++i)
        if (w->buttons[i].id == nIDFind) return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
    Window* w = barWindow(this);
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->buttons.size())) return 0;
    return w->buttons[static_cast<size_t>(nIndex)].id;
}

// Buttons start at x = 4 and a separator is 8 wide. With 23-pixel buttons, button, separator,
// button span 4-27, 27-35 and 35-58. An index out of range leaves the rectangle empty.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    Window* w = barWindow(this);
    *lpRect = RECT{0, 0, 0, 0};
    if (!w) return;
    int x = 4;
    for (int i = 0; i < static_cast<int>(w->buttons.size()); ++i) {
        const auto& b = w->buttons[static_cast<size_t>(i)];
        int width = (b.style & TBBS_SEPARATOR) ? 8 : w->buttonSize.cx;
        if (i == nIndex) {
            *lpRect = RECT{x, 2, x + width, 2 + w->buttonSize.cy};
            return;
        }
        x += width;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    Window* w = barWindow(this);
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->buttons.size())) return 0;
    const auto& b = w->buttons[static_cast<size_t>(nIndex)];
    return b.style | b.state;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    Window* w = barWindow(this);
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->buttons.size())) return;
    auto& b = w->buttons[static_cast<size_t>(nIndex)];
    // The low byte is the kind of button and the next byte its state: 0x0102 is stored as style
    // 0x02 and state 0x0100, and GetButtonStyle joins them again.
    UINT style = nStyle & 0x00FF, state = nStyle & 0xFF00;
    // Idle updates write the styles again and again; only a real difference is reported to the
    // driver.
    if (b.style != style || b.state != state) {
        b.style = style;
        b.state = state;
        ui().changed(*w, afx::ui::ChangeItems);
    }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    Window* w = barWindow(this);
    nID = nStyle = 0;
    iImage = -1;
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->buttons.size())) return;
    const auto& b = w->buttons[static_cast<size_t>(nIndex)];
    nID = b.id;
    nStyle = b.style | b.state;
    iImage = b.image;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    Window* w = barWindow(this);
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->buttons.size())) return;
    auto& b = w->buttons[static_cast<size_t>(nIndex)];
    b.id = nID;
    b.image = iImage;
    SetButtonStyle(nIndex, nStyle);
    // SetButtonStyle reports only a changed style, so a change of id or image needs this call of
    // its own.
    ui().changed(*w, afx::ui::ChangeItems);
}

// The width includes 4 pixels at each end: 23-pixel buttons around one separator need 8 + 23 + 8 +
// 23 = 62, where GetItemRect ends the last at 58. The height is the button's plus 6.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL) {
    Window* w = barWindow(this);
    if (!w) return CSize(0, 0);
    int width = 8;
    for (const auto& b : w->buttons) width += (b.style & TBBS_SEPARATOR) ? 8 : w->buttonSize.cx;
    return CSize(width, w->buttonSize.cy + 6);
}

// Each button that is not a separator is offered to the command routing of pTarget, with this bar
// as the receiver of the answers.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        UINT id = GetItemID(static_cast<int>(state.m_nIndex));
        if (GetButtonStyle(static_cast<int>(state.m_nIndex)) & TBBS_SEPARATOR) continue;
        state.m_nID = id;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
    if (!createBar(pParentWnd, STATUSCLASSNAMEA, dwStyle, nID, afx::ui::Role::StatusBar)) return FALSE;
    Window* w = barWindow(this);
    w->role = afx::ui::Role::StatusBar;
    w->style |= dwCtrlStyle & 0xFFFF;
    w->font = ui().defaultGuiFont();
    return TRUE;
}

// Builds the panes in a local list and installs them only when complete, so an unknown string id
// returns FALSE and leaves the old panes in place.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    Window* w = barWindow(this);
    if (!w) return FALSE;
    std::vector<afx::ui::StatusPane> panes;
    for (int i = 0; i < nIDCount; ++i) {
        afx::ui::StatusPane p;
        p.id = lpIDArray ? lpIDArray[i] : 0;
        if (p.id != ID_SEPARATOR) {
            // An indicator pane is as wide as its string and shows it until told otherwise.
            if (!afx::ui::findString(p.id, p.text)) return FALSE;
            p.width = afx::ui::textWidth(w->font, p.text);
        } else {
            // A separator gets a quarter of the screen's width. As the first pane it also
            // stretches, so that width is not used in GetItemRect, and it starts with the idle
            // message: this is the pane OnSetMessageString writes to.
            p.width = ui().screenSize().cx / 4;
            if (i == 0) {
                p.style = SBPS_NOBORDERS | SBPS_STRETCH;
                afx::ui::findString(AFX_IDS_IDLEMESSAGE, p.text);
            }
        }
        panes.push_back(p);
    }
    w->panes = std::move(panes);
    ui().changed(*w, afx::ui::ChangeItems);
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    Window* w = barWindow(this);
    if (!w) return -1;
    for (size_t i = 0; i < w->panes.size(); ++i)
        if (w->panes[i].id == nIDFind) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    Window* w = barWindow(this);
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->panes.size())) return 0;
    return w->panes[static_cast<size_t>(nIndex)].id;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    Window* w = barWindow(this);
    *lpRect = RECT{0, 0, 0, 0};
    if (!w) return;
    RECT c = w->clientRect();
    // Fixed panes take their width (and a 2-pixel border each side) from the right; the stretching
    // pane takes what is left.
    int fixed = 0;
    for (const auto& p : w->panes)
        if (!(p.style & SBPS_STRETCH)) fixed += p.width + 4 + 2;
    // For a client width of 400 and two fixed panes of width 30, fixed is 2 * 36 = 72 and stretch
    // is 326. The panes then span 2-328, 330-364 and 366-400. In a window too narrow the
    // stretching pane shrinks to zero.
    int stretch = std::max(0, static_cast<int>(c.right) - fixed - 2);
    int x = 2;
    for (int i = 0; i < static_cast<int>(w->panes.size()); ++i) {
        const auto& p = w->panes[static_cast<size_t>(i)];
        int width = (p.style & SBPS_STRETCH) ? stretch : p.width + 4;
        if (i == nIndex) {
            *lpRect = RECT{x, 2, x + width, c.bottom - 2};
            return;
        }
        x += width + 2;
    }
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    Window* w = barWindow(this);
    nID = nStyle = 0;
    cxWidth = 0;
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->panes.size())) return;
    const auto& p = w->panes[static_cast<size_t>(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = p.width;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    Window* w = barWindow(this);
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->panes.size())) return;
    auto& p = w->panes[static_cast<size_t>(nIndex)];
    p.id = nID;
    p.style = nStyle;
    p.width = cxWidth;
    ui().changed(*w, afx::ui::ChangeItems);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    Window* w = barWindow(this);
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->panes.size())) return 0;
    return w->panes[static_cast<size_t>(nIndex)].style;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    Window* w = barWindow(this);
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->panes.size())) return;
    auto& p = w->panes[static_cast<size_t>(nIndex)];
    if (p.style != nStyle) {
        p.style = nStyle;
        ui().changed(*w, afx::ui::ChangeItems);
    }
}

CString CStatusBar::GetPaneText(int nIndex) const {
    CString s;
    GetPaneText(nIndex, s);
    return s;
}

// The result is emptied first, so a bad index or a missing window gives an empty string, not the
// caller's old text.
void CStatusBar::GetPaneText(int nIndex, CString& rString) const {
    Window* w = barWindow(this);
    rString.Empty();
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->panes.size())) return;
    rString = w->panes[static_cast<size_t>(nIndex)].text;
}

// Null clears the pane. TRUE means the pane exists, not that its text changed; the driver hears
// only of a real change, reported as ChangeText rather than ChangeItems.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL) {
    Window* w = barWindow(this);
    if (!w || nIndex < 0 || nIndex >= static_cast<int>(w->panes.size())) return FALSE;
    auto& p = w->panes[static_cast<size_t>(nIndex)];
    CString t = lpszNewText ? lpszNewText : "";
    if (p.text != t) {
        p.text = t;
        ui().changed(*w, afx::ui::ChangeText);
    }
    return TRUE;
}

int CStatusBar::GetCount() const {
    Window* w = barWindow(this);
    return w ? static_cast<int>(w->panes.size()) : 0;
}

// The width is 0 because RecalcLayout stretches the bar across the frame and uses only the height,
// the font's line height plus 7.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    Window* w = barWindow(this);
    return CSize(0, afx::ui::textHeight(w ? w->font : nullptr) + 7);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = GetItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == ID_SEPARATOR) continue;
        // FALSE whatever the caller asked: a pane without an update handler keeps its look instead
        // of being disabled.
        state.DoUpdate(pTarget, FALSE);
    }
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    const afx::ui::DialogTemplate* t = ui().resources().findDialog(nIDTemplate);
    if (!t) return FALSE;
    // A dialog bar is created from a template and not through createBar, so the bar style, the
    // owner and the entry in the frame's list are set here by hand.
    m_dwStyle = nStyle & CBRS_ALL;
    if (!afx::ui::createDialogWindow(*this, *t, pParentWnd, true, static_cast<int>(nID))) return FALSE;
    Window* w = barWindow(this);
    w->role = afx::ui::Role::DialogBar;
    w->owner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // The template's size is kept now, before the frame's layout stretches the window;
    // CalcFixedLayout returns it from then on.
    m_sizeDefault = CSize(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    if (auto* f = dynamic_cast<CFrameWnd*>(pParentWnd)) f->AddControlBar(this);
    ShowWindow(SW_SHOWNA);
    return TRUE;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
    if (!IS_INTRESOURCE(lpszTemplateName)) return FALSE;
    return Create(pParentWnd, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName)), nStyle, nID);
}

CSize CDialogBar::CalcFixedLayout(BOOL, BOOL) { return m_sizeDefault; }

// The bar's controls are ordinary dialog controls, so they are updated as such and need no CCmdUI
// class of their own.
void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) { UpdateDialogControls(pTarget, bDisableIfNoHndler); }
