// Command targets, command user interface, windows, drawing objects and menus.
#include <algorithm>
#include <cstring>

#include "platform/afx/ui/afxwin.h"
#include "platform/afx/ui/driver.h"

using afx::ui::ui;
using afx::ui::UiContext;
using afx::ui::Window;

// ---------------------------------------------------------------------------------------------
// Command targets.

CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", static_cast<int>(sizeof(CCmdTarget)), 0xFFFF, nullptr,
                                             RUNTIME_CLASS(CObject), nullptr};

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// The root of the map chain. Its one entry is the AfxSig_end terminator and its base pointer is
// null, so findMessageEntry matches nothing here and ends its walk.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

namespace {
// A notification travels through OnCmdMsg with WM_NOTIFY in the high word, as CWnd::OnNotify packs
// it: NM_CLICK (-2) becomes 0x004EFFFE. Control codes taken from the high word of a WM_COMMAND's
// wParam are at most 0xFFFF, so their own high word is zero and they are never taken for
// notifications.
bool isNotifyCode(UINT code) { return code != CN_UPDATE_COMMAND_UI && (code >> 16) == WM_NOTIFY; }

// Messages being handled on this thread, innermost last. The pointers refer to MSG records on the
// stack of CWnd::WindowProc, so an entry is valid only while that call runs.
thread_local std::vector<const MSG*> tlCurrentMessage;
// The window whose UpdateData is running on this thread, or null. OnCommand and OnNotify of that
// window swallow control notifications while it is set.
thread_local HWND tlLockoutNotify = nullptr;

// Pushes in the constructor and pops in the destructor, so the stack stays balanced when a handler
// throws. It pops the last entry without checking which one it is, so use it only as a local
// variable with strictly nested lifetimes.
struct CurrentMessage {
    explicit CurrentMessage(const MSG* m) { tlCurrentMessage.push_back(m); }
    ~CurrentMessage() { tlCurrentMessage.pop_back(); }
};
}  // namespace

namespace afx {
// Searches the map of the most derived class first, then each base map. The first match wins, so a
// derived entry hides a base entry, and an earlier entry hides a later one in the same map.
// Returns null when the chain ends without a match.
const AFX_MSGMAP_ENTRY* findMessageEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // The array has no stored length: an entry with AfxSig_end must close it, or the loop runs
        // past its end.
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != nMessage) continue;
            if (nMessage == WM_NOTIFY) {
                // Only the low words are compared, since OnNotify has room for just 16 bits of the
                // code. A map entry holding 0xFFFFFFFE thus matches a looked-up 0xFFFE.
                if (LOWORD(e->nCode) != LOWORD(nCode)) continue;
            } else if (e->nCode != nCode) {
                continue;
            }
            // The range is inclusive at both ends; a single command has nID equal to nLastID.
            // Plain window messages are looked up with code 0 and ID 0, so their entries must
            // match those values.
            if (nID < e->nID || nID > e->nLastID) continue;
            return e;
        }
    }
    return nullptr;
}
}  // namespace afx

// Works in two modes. With pHandlerInfo it only reports which target and entry would handle the
// command and runs nothing; without it the handler is called. TRUE means that an entry was found,
// not that the handler succeeded, as the result in the call record is not looked at.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT code = static_cast<UINT>(nCode);
    // Commands, update requests and control codes share the WM_COMMAND entries and differ only by
    // code; notifications have entries of their own.
    UINT msg = isNotifyCode(code) ? WM_NOTIFY : WM_COMMAND;
    const AFX_MSGMAP_ENTRY* e = afx::findMessageEntry(GetMessageMap(), msg, msg == WM_NOTIFY ? LOWORD(code) : code, nID);
    if (!e) return FALSE;
    // CCmdUI::DoUpdate uses this query to learn whether a command has a handler without carrying
    // it out.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = e;
        return TRUE;
    }
    // The call record keeps the full packed code, although the lookup used its low word. pExtra is
    // the CCmdUI for an update request, the NotifyInfo for a notification, and null for a command
    // sent by CWnd::OnCommand.
    afx::MsgCall c;
    c.message = msg;
    c.nID = nID;
    c.nCode = code;
    c.pExtra = pExtra;
    e->pfn(this, c);
    return TRUE;
}

// Wait cursors nest by counting: each BeginWaitCursor needs its own EndWaitCursor before the count
// is back at zero.
void CCmdTarget::BeginWaitCursor() { ++ui().waitCursor; }
void CCmdTarget::EndWaitCursor() {
    // A surplus call is ignored; a negative count would cancel a later BeginWaitCursor.
    if (ui().waitCursor > 0) --ui().waitCursor;
}
void CCmdTarget::RestoreWaitCursor() {}

// Unpacks WM_INITMENUPOPUP for a typed handler: wParam is the menu handle, the low word of lParam
// the popup's position, the high word the system menu flag. The CMenu comes from FromHandle, so
// the handler must not delete it or keep it.
void afx::mm::initMenuPopupCall(CCmdTarget* p, MsgCall& c, void (*call)(CCmdTarget*, CMenu*, UINT, BOOL)) {
    call(p, CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam));
}

// ---------------------------------------------------------------------------------------------
// Command user interface.

void CCmdUI::Enable(BOOL bOn) {
    // Set before any of the returns below, because it tells DoUpdate that a handler has decided
    // the state. Otherwise DoUpdate would apply its own default afterwards.
    m_bEnableChanged = TRUE;
    if (m_pMenu) {
        if (m_pSubMenu) return;  // a popup's own item is left as it is
        // m_nIndex is a position in the menu, not a command ID, hence MF_BYPOSITION here and in
        // the other setters.
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        m_pOther->EnableWindow(bOn);
    }
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        // A menu item is only checked or unchecked, so any non-zero nCheck checks it. A button
        // below gets the number itself, so that 2 can reach it as the indeterminate state.
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        // BM_SETCHECK means something to buttons only, so the kind is looked up first and other
        // controls are left alone.
        Window* w = ui().find(m_pOther->m_hWnd);
        if (w && w->kind == afx::ui::Kind::Button) m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        // ModifyMenu replaces the item's flags along with its text. The present grey, disabled and
        // check bits are read first and passed back, or a new text would enable and uncheck the
        // item.
        UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    } else if (m_pOther) {
        CString old;
        m_pOther->GetWindowText(old);
        // Update passes come again and again, so the text is written only when it differs.
        if (old != lpszText) m_pOther->SetWindowText(lpszText);
    }
}

// Asks pTarget to update the item this object stands for. The return value tells whether an update
// handler was found, not whether the item ended up enabled.
BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // no command behind the item
    // The same object serves many items in turn, as in UpdateDialogControls, so the flag left by
    // the previous item has to be cleared.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    // No handler called Enable, so the existence of a command handler decides. The info argument
    // makes the second OnCmdMsg a query. A button with ID 1001 and no entry for its command gives
    // FALSE and is disabled; with an entry it is enabled.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}

// ---------------------------------------------------------------------------------------------
// Windows.

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

// Only WM_NCDESTROY is mapped here. A derived class without an entry of its own thus inherits
// OnNcDestroy, which unbinds the object from its handle.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // The static markers leave before ui() is touched: they are destroyed at program exit, where
    // the order relative to static objects of other source files is not fixed.
    if (this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost) return;
    if (!m_hWnd) return;
    UiContext& u = ui();
    // Only the object bound to the window destroys it; another wrapper of the same handle just
    // goes away. The derived part is already gone here, so virtual calls made during the
    // destruction reach the CWnd versions, not the overrides.
    if (u.permanent(m_hWnd) == this) u.destroyWindow(m_hWnd);
    // OnNcDestroy normally has cleared m_hWnd by now. If the binding is still there, it is removed
    // so that the handle does not lead to a dead object.
    if (m_hWnd && u.permanent(m_hWnd) == this) u.detach(m_hWnd);
    m_hWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) { return hWnd ? ui().fromHandle(hWnd) : nullptr; }
CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? ui().permanent(hWnd) : nullptr; }

BOOL CWnd::Attach(HWND hWndNew) {
    UiContext& u = ui();
    // Refuses a null or unknown handle and one that already has a permanent object: a window is
    // bound to one object at a time.
    if (!hWndNew || !u.find(hWndNew) || u.permanent(hWndNew)) return FALSE;
    u.attach(hWndNew, this);
    return TRUE;
}

// Gives the handle back and leaves the window alive. The binding is removed only when it belongs
// to this object, so another wrapper cannot unbind the real owner.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h && ui().permanent(h) == this) ui().detach(h);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    // Runs after Attach, so an override finds the window already bound to this object.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    // A null parent or a missing control gives a null handle and ends in FALSE, with nothing
    // bound.
    HWND h = ::GetDlgItem(pParent ? pParent->m_hWnd : nullptr, static_cast<int>(nID));
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext) {
    // WS_CHILD is forced, which makes the final CreateEx read pParentWnd as the parent and nID as
    // the control ID rather than as owner and menu.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // Turns edges into position and size, and puts the ID in the menu argument, where Win32
    // expects a child's ID. A rect of 10, 20, 110, 50 becomes x 10, y 20, width 100, height 30.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    // The arguments are gathered in a CREATESTRUCT so that PreCreateWindow can change them. From
    // there on only cs is read, never the parameters.
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // A refused creation sends no WM_NCDESTROY, so the cleanup hook is called here. An
        // override may delete the object, so no member may be touched after it.
        PostNcDestroy();
        return FALSE;
    }
    DWORD style = static_cast<DWORD>(cs.style);
    // Decided from the style as PreCreateWindow left it, as the hook may have added or removed
    // WS_CHILD.
    bool child = (style & WS_CHILD) != 0;
    UiContext::CreateParams p;
    p.className = cs.lpszClass ? cs.lpszClass : "AfxWnd";
    p.text = cs.lpszName ? cs.lpszName : "";
    p.style = style;
    p.exStyle = cs.dwExStyle;
    int cx = cs.cx, cy = cs.cy, px = cs.x, py = cs.y;
    if (!child) {
        SIZE screen = ui().screenSize();
        // Only x is tested: CW_USEDEFAULT there drops the given y too. The width decides for the
        // height in the same way.
        if (px == CW_USEDEFAULT) px = py = 0;
        // A default top-level size is three quarters of the screen: 1024 by 768 gives 768 by 576.
        if (cx == CW_USEDEFAULT) {
            cx = screen.cx * 3 / 4;
            cy = screen.cy * 3 / 4;
        }
    } else {
        if (px == CW_USEDEFAULT) px = py = 0;
        // A child with default size starts empty and stays invisible until something sizes it.
        if (cx == CW_USEDEFAULT) cx = cy = 0;
    }
    p.rect = RECT{px, py, px + cx, py + cy};
    // The same two fields have two meanings: parent and control ID for a child, owner and menu for
    // a top-level window.
    if (child) {
        p.parent = cs.hwndParent;
        p.id = static_cast<int>(reinterpret_cast<UINT_PTR>(cs.hMenu));
    } else {
        p.owner = cs.hwndParent;
        p.menu = cs.hMenu;
    }
    p.role = CreationRole();
    p.createParams = cs.lpCreateParams;
    // createWindow does the binding itself, which is why m_hWnd is compared below instead of being
    // set here.
    p.attach = this;
    HWND h = ui().createWindow(p);
    // FALSE also covers a window that was created but is no longer bound to this object, for
    // instance because it was destroyed by a handler during its creation.
    return h != nullptr && m_hWnd == h;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // Destruction can run OnNcDestroy and PostNcDestroy, and the latter may delete this object, so
    // nothing may use a member after the call.
    return ui().destroyWindow(m_hWnd) ? TRUE : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    UiContext& u = ui();
    Window* w = u.find(m_hWnd);
    if (!w) return;
    // A copy, because handlers of the message may create or destroy children and change the list
    // under the loop. For the same reason each handle is looked up again before use.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        if (!u.find(c)) continue;
        // bOnlyPerm limits who gets the message, not how deep the walk goes: the children of a
        // skipped window are still visited.
        if (!bOnlyPerm || u.permanent(c)) u.send(c, message, wParam, lParam);
        if (bDeep)
            if (CWnd* cw = FromHandle(c)) cw->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}

// Entry point for a message to this object: the message map first, default processing if nothing
// handled it. The record lives in this frame and stays on the thread's stack until return, so that
// Default and GetCurrentMessage can read it.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    MSG cur{};
    cur.hwnd = m_hWnd;
    cur.message = message;
    cur.wParam = wParam;
    cur.lParam = lParam;
    CurrentMessage scope(&cur);
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// Returns TRUE when the message was handled, and writes *pResult only then. Commands and
// notifications take their own routes through OnCommand and OnNotify; the rest goes straight to
// the map.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        // A local result keeps *pResult untouched when OnNotify declines.
        LRESULT r = 0;
        if (nm && OnNotify(wParam, lParam, &r)) {
            *pResult = r;
            return TRUE;
        }
        return FALSE;
    }
    const AFX_MSGMAP_ENTRY* e = afx::findMessageEntry(GetMessageMap(), message, 0, 0);
    if (!e) return FALSE;
    afx::MsgCall c;
    c.message = message;
    c.wParam = wParam;
    c.lParam = lParam;
    // The entry's function unpacks wParam and lParam for the typed handler and leaves the answer
    // in c.result.
    e->pfn(this, c);
    *pResult = c.result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // After Detach there is no window to process the message, so the answer is 0.
    return m_hWnd ? ui().defaultProc(m_hWnd, message, wParam, lParam) : 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// A null lParam marks a command from a menu or accelerator; otherwise lParam is the control that
// sent the notification and the high word of wParam is its code.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        if (nID == 0) return FALSE;
        // A command from a menu, an accelerator or a toolbar is carried out only while its update
        // handler leaves it enabled.
        CTestCmdUI state;
        // A stand-alone CCmdUI with no real item behind it: the update handler's verdict ends up
        // in m_bEnabled and nothing on screen changes.
        state.m_nID = nID;
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        // TRUE reports the disabled command as handled, so it does not go on to default
        // processing.
        if (!state.m_bEnabled) return TRUE;
        // Menus and accelerators put different values in the high word of wParam. Replacing them
        // with CN_COMMAND lets both reach the same map entry.
        nCode = CN_COMMAND;
    } else {
        if (tlLockoutNotify == m_hWnd) return TRUE;  // UpdateData is running
        if (nID == 0) return FALSE;
    }
    // CN_COMMAND and BN_CLICKED are both 0, so a click on a button also finds an ordinary command
    // entry.
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm || !nm->hwndFrom) return FALSE;
    if (tlLockoutNotify == m_hWnd) return TRUE;
    // The ID is asked from the sending control itself, not taken from wParam.
    UINT nID = static_cast<UINT>(::GetDlgCtrlID(nm->hwndFrom));
    // The handler gets the header and the place for its result together, as pExtra. Both live only
    // for the duration of this call.
    afx::NotifyInfo info{nm, pResult};
    return OnCmdMsg(nID, static_cast<int>(MAKELONG(LOWORD(nm->code), WM_NOTIFY)), &info, nullptr);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Runs default processing for the innermost message on this thread, with the parameters as they
// arrived. Call it only from a handler of this object's current message; outside any message it
// returns 0.
LRESULT CWnd::Default() {
    if (tlCurrentMessage.empty()) return 0;
    const MSG* m = tlCurrentMessage.back();
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

// The pointer refers to WindowProc's stack frame: copy the record if it is needed after the
// handler returns.
const MSG* CWnd::GetCurrentMessage() { return tlCurrentMessage.empty() ? nullptr : tlCurrentMessage.back(); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetOwner() const {
    Window* w = ui().find(m_hWnd);
    if (!w) return nullptr;
    // An explicit owner goes first, the parent is the fallback. SetOwner(nullptr) therefore brings
    // the parent back.
    return FromHandle(w->owner ? w->owner : w->parent);
}

void CWnd::SetOwner(CWnd* pOwnerWnd) {
    if (Window* w = ui().find(m_hWnd)) w->owner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    UiContext& u = ui();
    HWND h = m_hWnd;
    for (;;) {
        Window* w = u.find(h);
        if (!w) return nullptr;
        // The climb follows the owner where there is no parent, so a popup leads to the top of its
        // owner's chain. A link to an unknown window makes the result null.
        HWND up = w->parent ? w->parent : w->owner;
        if (!up) return FromHandle(h);
        h = up;
    }
}

// Follows parents only, never owners, and starts above this window, so a frame does not find
// itself. Only permanent objects are tested, since only they can have the derived type.
CFrameWnd* CWnd::GetParentFrame() const {
    UiContext& u = ui();
    Window* w = u.find(m_hWnd);
    for (HWND p = w ? w->parent : nullptr; p;) {
        CWnd* pw = u.permanent(p);
        if (auto* f = dynamic_cast<CFrameWnd*>(pw)) return f;
        Window* pwin = u.find(p);
        p = pwin ? pwin->parent : nullptr;
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    // Unlike GetParentFrame, this window counts if it is a frame itself; from there the climb goes
    // on to the outermost one.
    CFrameWnd* f = dynamic_cast<CFrameWnd*>(ui().permanent(m_hWnd));
    if (!f) f = GetParentFrame();
    while (f) {
        CFrameWnd* up = f->GetParentFrame();
        if (!up) break;
        f = up;
    }
    return f;
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const {
    if (!lpScrollInfo) return FALSE;
    // Whatever mask the caller left in the structure is overwritten by nMask.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::SetDlgCtrlID(int nID) {
    Window* w = ui().find(m_hWnd);
    // 0 is returned for a missing window, which a caller cannot tell from a previous ID of 0.
    if (!w) return 0;
    int old = w->id;
    w->id = nID;
    return old;
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
    UiContext& u = ui();
    Window* w = u.find(m_hWnd);
    if (!w) return nullptr;
    if (nCmd == GW_CHILD) return w->children.empty() ? nullptr : FromHandle(w->children.front());
    if (nCmd == GW_OWNER) return FromHandle(w->owner);
    // Siblings are the parent's children, or all top-level windows when there is no parent. The
    // list is copied, so the iterator below does not depend on the original.
    std::vector<HWND> sib = w->parent ? (u.find(w->parent) ? u.find(w->parent)->children : std::vector<HWND>{})
                                      : u.topLevelWindows();
    auto it = std::find(sib.begin(), sib.end(), m_hWnd);
    if (it == sib.end()) return nullptr;
    switch (nCmd) {
        case GW_HWNDFIRST: return FromHandle(sib.front());
        case GW_HWNDLAST: return FromHandle(sib.back());
        // No wrapping round: the last window has no next and the first no previous.
        case GW_HWNDNEXT: return it + 1 == sib.end() ? nullptr : FromHandle(*(it + 1));
        case GW_HWNDPREV: return it == sib.begin() ? nullptr : FromHandle(*(it - 1));
    }
    return nullptr;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    UiContext& u = ui();
    Window* w = u.find(m_hWnd);
    if (!w) return nullptr;
    // All direct children are tested before any of them is searched in depth, so a near match wins
    // over a deeper one with the same ID. With bOnlyPerm, children without an object of their own
    // are passed over.
    for (HWND c : w->children) {
        Window* cw = u.find(c);
        if (cw && cw->id == nID && (!bOnlyPerm || cw->wnd)) return FromHandle(c);
    }
    for (HWND c : w->children)
        if (CWnd* found = FromHandle(c)->GetDescendantWindow(nID, bOnlyPerm)) return found;
    return nullptr;
}

DWORD CWnd::GetStyle() const {
    Window* w = ui().find(m_hWnd);
    return w ? w->style : 0;
}

DWORD CWnd::GetExStyle() const {
    Window* w = ui().find(m_hWnd);
    return w ? w->exStyle : 0;
}

// Returns TRUE only when the style really changed; both a missing window and an unchanged style
// give FALSE.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
    Window* w = ui().find(m_hWnd);
    if (!w) return FALSE;
    // Bits are removed before others are added, so a bit in both arguments ends up set. Style 3
    // with remove 1 and add 4 gives 6.
    DWORD n = (w->style & ~dwRemove) | dwAdd;
    if (n == w->style) return FALSE;
    w->style = n;
    ui().changed(*w, afx::ui::ChangeStyle);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
    Window* w = ui().find(m_hWnd);
    if (!w) return FALSE;
    // Same rule as in ModifyStyle, and the change is announced with the same ChangeStyle flag.
    DWORD n = (w->exStyle & ~dwRemove) | dwAdd;
    if (n == w->exStyle) return FALSE;
    w->exStyle = n;
    ui().changed(*w, afx::ui::ChangeStyle);
    return TRUE;
}

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const { return ::GetWindowTextA(m_hWnd, lpszStringBuf, nMaxCount); }

void CWnd::GetWindowText(CString& rString) const {
    int n = ::GetWindowTextLengthA(m_hWnd);
    // One byte more than the text, for the terminating null, which keeps the buffer non-empty for
    // an empty text too.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    ::GetWindowTextA(m_hWnd, buf.data(), n + 1);
    rString = CString(buf.data(), n);
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return (GetStyle() & WS_MINIMIZE) != 0; }
BOOL CWnd::IsZoomed() const { return (GetStyle() & WS_MAXIMIZE) != 0; }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }

// The arguments are not used: the whole window is invalidated and updated.
BOOL CWnd::RedrawWindow(LPCRECT, HRGN, UINT) {
    Invalidate();
    UpdateWindow();
    return TRUE;
}

void CWnd::SetRedraw(BOOL) {}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) { ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }

void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }

void CWnd::ClientToScreen(LPRECT r) const {
    // The two corners are converted as separate points and written back once both are done.
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ::ClientToScreen(m_hWnd, &a);
    ::ClientToScreen(m_hWnd, &b);
    *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }

void CWnd::ScreenToClient(LPRECT r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ::ScreenToClient(m_hWnd, &a);
    ::ScreenToClient(m_hWnd, &b);
    *r = RECT{a.x, a.y, b.x, b.y};
}

// Centres a child in its parent's client area, and a top-level window over its owner or in the
// work area. Size and order stay as they are.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    UiContext& u = ui();
    Window* w = u.find(m_hWnd);
    if (!w) return;
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    RECT area;
    bool child = (w->style & WS_CHILD) != 0;
    if (child) {
        ::GetClientRect(w->parent, &area);
    } else {
        HWND over = pAlternateOwner ? pAlternateOwner->m_hWnd : w->owner;
        Window* ow = u.find(over);
        // Over a visible owner that is not minimised, else over the screen's work area.
        if (ow && ::IsWindowVisible(over) && !(ow->style & WS_MINIMIZE))
            ::GetWindowRect(over, &area);
        else
            area = u.workArea();
    }
    // With an area from 0 to 1024 and a width of 300, x is 512 - 150 = 362.
    int x = (area.left + area.right) / 2 - width / 2;
    int y = (area.top + area.bottom) / 2 - height / 2;
    if (!child) {
        // Never off the screen: inside the work area (its top left corner when it is too small).
        RECT work = u.workArea();
        // std::clamp needs its lower bound not to exceed the upper, which std::max ensures. For a
        // work area from 0 to 800 and a width of 1000 the upper bound would be -200; it becomes 0,
        // and so does x.
        x = std::clamp(x, static_cast<int>(work.left), std::max<int>(work.left, work.right - width));
        y = std::clamp(y, static_cast<int>(work.top), std::max<int>(work.top, work.bottom - height));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() {}
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

CWnd* CWnd::SetActiveWindow() {
    // Read before the change, as the caller gets the window that was active until now.
    HWND old = ui().activeWindow();
    ui().setActiveWindow(m_hWnd);
    return FromHandle(old);
}

CWnd* CWnd::GetDesktopWindow() { return nullptr; }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    // Only the handle is passed on, while the CFont deletes it in its destructor. The CFont object
    // must therefore live as long as the window uses the font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0))); }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

// The caller owns the returned object and must hand it to ReleaseDC, where deleting it frees the
// context through ~CDC.
CDC* CWnd::GetDC() {
    auto* dc = new CDC;
    dc->m_hDC = dc->m_hAttribDC = ui().createDc(m_hWnd, false);
    return dc;
}

CDC* CWnd::GetWindowDC() { return GetDC(); }

int CWnd::ReleaseDC(CDC* pDC) {
    if (!pDC) return 0;
    delete pDC;
    return 1;
}

// True at any depth below this window, but not for the window itself.
BOOL CWnd::IsChild(const CWnd* pWnd) const {
    if (!pWnd) return FALSE;
    UiContext& u = ui();
    Window* w = u.find(pWnd->m_hWnd);
    for (HWND p = w ? w->parent : nullptr; p;) {
        if (p == m_hWnd) return TRUE;
        Window* pw = u.find(p);
        p = pw ? pw->parent : nullptr;
    }
    return FALSE;
}

BOOL CWnd::IsWindow() const { return ::IsWindow(m_hWnd); }

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
    UiContext& u = ui();
    Window* w = u.find(m_hWnd);
    if (!w) return 0;
    // The first checked button in child order wins, whatever its ID. 0 means that none in the
    // range is checked.
    for (HWND c : w->children) {
        Window* cw = u.find(c);
        if (cw && cw->id >= nIDFirstButton && cw->id <= nIDLastButton && cw->kind == afx::ui::Kind::Button &&
            ::SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return cw->id;
    }
    return 0;
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const { return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned); }
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, nID, lpStr, nMaxCount));
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    CWnd* c = GetDlgItem(nID);
    // Emptied before the control is tested, so a missing control leaves no old text behind.
    rString.Empty();
    if (!c) return 0;
    c->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }

// Runs one update pass over the direct children, reusing a single CCmdUI whose target control and
// ID are set anew for each child.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    UiContext& u = ui();
    Window* w = u.find(m_hWnd);
    if (!w) return;
    // Update handlers may create or destroy controls, so the loop works on a copy and skips
    // handles that no longer exist.
    std::vector<HWND> kids = w->children;
    CCmdUI state;
    state.m_nIndexMax = static_cast<UINT>(kids.size());
    for (HWND c : kids) {
        Window* cw = u.find(c);
        if (!cw) continue;
        UINT id = static_cast<UINT>(cw->id);
        // Controls without a command, such as labels with ID -1, are passed over and do not
        // advance m_nIndex, whereas m_nIndexMax counts all children.
        if (id == 0 || LOWORD(id) == 0xFFFF) continue;
        state.m_pOther = FromHandle(c);
        state.m_nID = id;
        // Only buttons without a handler are disabled; automatic check boxes and radio buttons
        // work by themselves.
        bool disableThis = false;
        if (bDisableIfNoHndler && cw->kind == afx::ui::Kind::Button) {
            DWORD t = cw->style & BS_TYPEMASK;
            disableThis = t != BS_AUTOCHECKBOX && t != BS_AUTO3STATE && t != BS_AUTORADIOBUTTON && t != BS_GROUPBOX;
        }
        // Passing FALSE for the other controls does not skip them: their update handlers still
        // run, only the default disabling is left out.
        state.DoUpdate(pTarget, disableThis);
        ++state.m_nIndex;
    }
}

// Moves data between the controls and the members through DoDataExchange, in the direction given
// by bSaveAndValidate. Returns FALSE when the exchange was broken off by an exception.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    // The dialog's own notifications (EN_CHANGE of the edits it fills) are not handled meanwhile.
    HWND oldLockout = tlLockoutNotify;
    // The previous value is kept and put back at the end, so an UpdateData of another window may
    // run inside this one.
    tlLockoutNotify = m_hWnd;
    BOOL ok = FALSE;
    try {
        DoDataExchange(&dx);
        ok = TRUE;
    } catch (CUserException* e) {
        // This handler has to come before the one for CException, which would otherwise catch the
        // derived class too. Nothing is shown here; the caller only sees FALSE.
        e->Delete();
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(AFX_IDP_INTERNAL_FAILURE);
    }
    // Reached after success and after both handlers, so notifications work again even when the
    // exchange failed.
    tlLockoutNotify = oldLockout;
    return ok;
}

void CWnd::DoDataExchange(CDataExchange*) {}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD)) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    afx::ui::MessageBoxRequest req;
    req.owner = m_hWnd;
    req.text = lpszText ? lpszText : "";
    // A null caption falls back to the application's name, a null text to an empty one.
    req.caption = lpszCaption ? lpszCaption : AfxGetAppName();
    req.type = nType;
    return afx::ui::showMessageBox(req);
}

// Blocks in the driver's loop and returns the value that EndModalLoop stored.
int CWnd::RunModalLoop(DWORD) {
    m_bContinueModal = TRUE;
    UiContext& u = ui();
    // A program that is ending opens no modal loop: it ends as its Cancel would end it.
    if (u.endRequested()) {
        // EndModalLoop also clears m_bContinueModal, so the object is left in the same state as
        // after a loop that ran.
        EndModalLoop(IDCANCEL);
        return m_nModalResult;
    }
    u.modalWindows.push_back(this);
    // Takes the window off the modal list on every way out, an exception included. It removes by
    // value instead of popping the last entry, so it does not depend on this window still being
    // the last.
    struct Pop {
        UiContext& u;
        CWnd* w;
        ~Pop() {
            u.modalWindows.erase(std::remove(u.modalWindows.begin(), u.modalWindows.end(), w), u.modalWindows.end());
            // The loops outside it (the main loop, once none is left) go on with the end.
            if (u.endRequested()) u.wakeDriver();
        }
    } pop{u, this};
    u.driver().runModalLoop(*this);
    return m_nModalResult;
}

// TRUE from the start of RunModalLoop until EndModalLoop is called.
BOOL CWnd::ContinueModal() { return m_bContinueModal; }

void CWnd::EndModalLoop(int nResult) {
    // The result and the flag are stored before the driver is woken, so that the loop finds both
    // in place when it runs again.
    m_nModalResult = nResult;
    m_bContinueModal = FALSE;
    ui().wakeDriver();
}

// Grows a client rectangle into the window rectangle that surrounds it. The margins depend on the
// styles and on whether the window has a menu, so set those first.
void CWnd::CalcWindowRect(LPRECT r, UINT) {
    afx::ui::NonClient n = afx::ui::nonClientOf(GetStyle(), GetExStyle(), ::GetMenu(m_hWnd) != nullptr,
                                                (GetStyle() & WS_CHILD) != 0);
    r->left -= n.left;
    r->top -= n.top;
    r->right += n.right;
    r->bottom += n.bottom;
}

// The base versions of the handlers ignore their parameters and pass the current message on as it
// arrived. An override that calls the base with changed values does not change what default
// processing sees.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy() {
    // The main window's end ends the application's message loop.
    if (CWinApp* app = AfxGetApp()) {
        if (app->m_pMainWnd == this) {
            // Cleared so that the application does not keep a pointer to an object that may be
            // deleted below.
            app->m_pMainWnd = nullptr;
            AfxPostQuitMessage(0);
        }
        if (app->m_pActiveWnd == this) app->m_pActiveWnd = nullptr;
    }
    // The order matters: default processing needs m_hWnd, Detach clears it, and PostNcDestroy
    // comes last because an override may delete the object.
    Default();
    Detach();
    PostNcDestroy();
}

void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }

LPCTSTR AfxRegisterWndClass(UINT, HCURSOR, HBRUSH, HICON) { return "AfxWnd"; }

// ---------------------------------------------------------------------------------------------
// Drawing objects.

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CClientDC)

CGdiObject::~CGdiObject() { DeleteObject(); }

// From here on this object owns the handle and its destructor deletes it. A handle held before is
// simply overwritten, so callers run DeleteObject first.
BOOL CGdiObject::Attach(HGDIOBJ h) {
    if (!h) return FALSE;
    m_hObject = h;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Cleared before deletion, so a second call, or the destructor, finds nothing left to delete.
    HGDIOBJ h = Detach();
    UiContext& u = ui();
    auto t = u.tempObjects.find(h);
    // A temporary wrapper may exist for the same handle. Its handle is cleared before it is
    // erased, or its destructor would delete the object as well; leaving it in the table would
    // give a stale wrapper if the handle value came up again. The test against this keeps a
    // wrapper from erasing itself.
    if (t != u.tempObjects.end() && t->second.get() != this) {
        static_cast<CGdiObject*>(t->second.get())->m_hObject = nullptr;
        u.tempObjects.erase(t);
    }
    return ::DeleteObject(h);
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const {
    UiContext& u = ui();
    if (const afx::ui::FontObject* f = u.findFont(static_cast<HFONT>(m_hObject))) {
        // A missing or too small buffer is not written to; the return value tells the size needed.
        if (nCount < static_cast<int>(sizeof(LOGFONT)) || !lpObject) return static_cast<int>(sizeof(LOGFONT));
        std::memcpy(lpObject, &f->logFont, sizeof(LOGFONT));
        return static_cast<int>(sizeof(LOGFONT));
    }
    if (const afx::ui::BitmapObject* b = u.findBitmap(static_cast<HBITMAP>(m_hObject))) {
        if (nCount < static_cast<int>(sizeof(BITMAP)) || !lpObject) return static_cast<int>(sizeof(BITMAP));
        BITMAP bm{};
        bm.bmWidth = b->image.width;
        bm.bmHeight = b->image.height;
        bm.bmBitsPixel = static_cast<WORD>(b->image.bitsPerPixel);
        bm.bmPlanes = 1;
        // Rows are rounded up to whole 16-bit words: 17 pixels of 4 bits are 68 bits, (68 + 15) /
        // 16 = 5 words, so 10 bytes.
        bm.bmWidthBytes = ((b->image.width * b->image.bitsPerPixel + 15) / 16) * 2;
        std::memcpy(lpObject, &bm, sizeof bm);
        return static_cast<int>(sizeof(BITMAP));
    }
    return 0;
}

namespace {
// Returns the wrapper for a handle, making it on first use. The table in ui() owns it, so callers
// must neither delete it nor keep it for long.
template <class T, class H>
T* tempObject(H h) {
    if (!h) return nullptr;
    UiContext& u = ui();
    // Fonts, bitmaps, contexts and menus share this table, keyed by handle. The lookup inserts an
    // empty slot, filled just below.
    auto& slot = u.tempObjects[h];
    if (!slot) {
        auto* t = new T;
        t->Attach(h);
        slot.reset(t);
    }
    // Null when the table holds a wrapper of another type for this handle.
    return dynamic_cast<T*>(slot.get());
}
}  // namespace

namespace afx::ui {
// Frees a temporary wrapper without destroying what it wraps.
void releaseTemporary(CObject* o) {
    // The destructors of these classes delete the handle they hold, so it is cleared first. A cast
    // that does not fit yields null and is skipped.
    if (auto* g = dynamic_cast<CGdiObject*>(o)) g->m_hObject = nullptr;
    if (auto* m = dynamic_cast<CMenu*>(o)) m->m_hMenu = nullptr;
    if (auto* d = dynamic_cast<CDC*>(o)) d->m_hDC = d->m_hAttribDC = nullptr;
}
}  // namespace afx::ui

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf{};
    // nPointSize is in tenths of a point; lfHeight only carries it to CreatePointFontIndirect,
    // which turns it into a real height.
    lf.lfHeight = nPointSize;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // snprintf cuts a long face name to the size of the field and still terminates it.
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", lpszFaceName ? lpszFaceName : "");
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC*) {
    if (!lpLogFont) return FALSE;
    LOGFONT lf = *lpLogFont;
    // 90 tenths, a 9 point font, give 90 * 96 / 720 = 12 and so a height of -12; negative means
    // character height, without internal leading. The change is made in a copy, and the tenths are
    // passed to createFont as well.
    int tenths = static_cast<int>(lf.lfHeight);
    // Tenths of a point at 96 dots per inch, as a character height.
    lf.lfHeight = -std::abs(MulDiv(tenths, 96, 720));
    DeleteObject();
    return Attach(ui().createFont(lf, tenths));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    if (!lpLogFont) return FALSE;
    DeleteObject();
    // The height is used as given, and 0 is passed where CreatePointFontIndirect passes the point
    // size.
    return Attach(ui().createFont(*lpLogFont, 0));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", lpszFacename ? lpszFacename : "");
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }
CFont* CFont::FromHandle(HFONT hFont) { return tempObject<CFont>(hFont); }

BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    // The old bitmap goes first, so a failed load leaves the object empty and returns FALSE.
    DeleteObject();
    return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCE(nIDResource)));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    DeleteObject();
    return Attach(::LoadBitmapA(nullptr, lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight) {
    afx::ui::Image img;
    img.width = nWidth;
    img.height = nHeight;
    // Negative sizes are raised to 0 before the conversion to size_t, which would turn -1 into a
    // huge number.
    img.pixels.assign(static_cast<size_t>(std::max(0, nWidth)) * static_cast<size_t>(std::max(0, nHeight)), 0xFF000000u);
    DeleteObject();
    return Attach(ui().createBitmap(img, 0));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return tempObject<CBitmap>(hBitmap); }

// Only the colour is stored. No handle is made, so m_hObject stays as it was.
BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    m_color = crColor;
    return TRUE;
}

CDC::~CDC() {
    if (m_hDC) ui().deleteDc(m_hDC);
}

// Unlike CGdiObject::Attach, a null handle is stored as well; only the return value tells.
BOOL CDC::Attach(HDC hDC) {
    m_hDC = m_hAttribDC = hDC;
    return hDC != nullptr;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

CDC* CDC::FromHandle(HDC hDC) { return tempObject<CDC>(hDC); }

BOOL CDC::CreateCompatibleDC(CDC*) {
    // The context held before is freed here, since the assignment below would lose its handle.
    if (m_hDC) ui().deleteDc(m_hDC);
    m_hDC = m_hAttribDC = ui().createDc(nullptr, false);
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detach clears both members while handing over the handle, so ~CDC does not free it a second
    // time.
    ui().deleteDc(Detach());
    return TRUE;
}

// Stores only the handle, so the bitmap must outlive its selection. Returns the one selected
// before, for the caller to put back, or null if there was none.
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    afx::ui::DcObject* d = ui().findDc(m_hDC);
    if (!d) return nullptr;
    HBITMAP old = d->bitmap;
    d->bitmap = pBitmap ? static_cast<HBITMAP>(pBitmap->m_hObject) : nullptr;
    return old ? CBitmap::FromHandle(old) : nullptr;
}

CFont* CDC::SelectObject(CFont* pFont) {
    afx::ui::DcObject* d = ui().findDc(m_hDC);
    if (!d) return nullptr;
    HFONT old = d->font;
    d->font = pFont ? static_cast<HFONT>(pFont->m_hObject) : nullptr;
    return old ? CFont::FromHandle(old) : nullptr;
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    // Only these stock fonts can be selected; any other index returns null and changes nothing.
    if (nIndex == DEFAULT_GUI_FONT || nIndex == SYSTEM_FONT || nIndex == ANSI_VAR_FONT)
        return SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(nIndex))));
    return nullptr;
}

// Works in two ways. For a window the operation is only recorded, for a memory context the pixels
// are copied at once.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    UiContext& u = ui();
    afx::ui::DcObject* d = u.findDc(m_hDC);
    if (!d) return FALSE;
    HBITMAP srcBitmap = nullptr;
    if (pSrcDC)
        if (afx::ui::DcObject* s = u.findDc(pSrcDC->m_hDC)) srcBitmap = s->bitmap;
    if (d->window) {
        Window* w = u.find(d->window);
        if (!w) return FALSE;
        afx::ui::Blit b;
        b.dest = RECT{x, y, x + nWidth, y + nHeight};
        b.bitmap = srcBitmap;
        b.src = POINT{xSrc, ySrc};
        b.rop = dwRop;
        // The record holds the bitmap's handle, not its pixels, and is appended so that later
        // operations come after earlier ones.
        w->painted.push_back(b);
        // A paint context stays quiet here, because ~CPaintDC announces the change once for the
        // whole painting. Other contexts announce each operation.
        if (!d->paintDc) u.changed(*w, afx::ui::ChangePaint);
        return TRUE;
    }
    // Onto a memory context: copy the pixels into its bitmap.
    const afx::ui::BitmapObject* src = u.findBitmap(srcBitmap);
    const afx::ui::BitmapObject* dst = u.findBitmap(d->bitmap);
    if (!src || !dst || dwRop != SRCCOPY) return dst != nullptr;
    if (!src->image.svg.empty()) return TRUE;  // drawn by the renderer only: no pixels to copy
    // findBitmap gives read-only access, so the constness is cast away for the destination, which
    // is written in place.
    auto& di = const_cast<afx::ui::Image&>(dst->image);
    for (int j = 0; j < nHeight; ++j)
        for (int i = 0; i < nWidth; ++i) {
            int sx = xSrc + i, sy = ySrc + j, dx = x + i, dy = y + j;
            // Both ends are clipped pixel by pixel, so a rectangle reaching outside either bitmap
            // copies just the part that exists in both.
            if (sx < 0 || sy < 0 || sx >= src->image.width || sy >= src->image.height) continue;
            if (dx < 0 || dy < 0 || dx >= di.width || dy >= di.height) continue;
            // Pixels are stored row by row: in a bitmap 10 wide, x 3 and y 2 is index 2 * 10 + 3 =
            // 23.
            di.pixels[static_cast<size_t>(dy) * static_cast<size_t>(di.width) + static_cast<size_t>(dx)] =
                src->image.pixels[static_cast<size_t>(sy) * static_cast<size_t>(src->image.width) + static_cast<size_t>(sx)];
        }
    return TRUE;
}

int CDC::GetDeviceCaps(int nIndex) const {
    switch (nIndex) {
        case LOGPIXELSX:
        // The same 96 dots per inch that CFont::CreatePointFontIndirect uses; change them
        // together, or measured and created sizes no longer agree.
        case LOGPIXELSY: return 96;
        case HORZRES: return ui().screenSize().cx;
        case VERTRES: return ui().screenSize().cy;
        case BITSPIXEL: return 32;
    }
    return 0;
}

namespace {
// The font selected into the context comes first, then the font of its window, then the default
// GUI font, so measuring works without a selected font or even without a context.
HFONT dcFont(HDC h) {
    afx::ui::DcObject* d = ui().findDc(h);
    if (d && d->font) return d->font;
    if (d && d->window)
        if (Window* w = ui().find(d->window); w && w->font) return w->font;
    return ui().defaultGuiFont();
}
}  // namespace

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    HFONT f = dcFont(m_hDC);
    // The text is cut to nCount characters first, so it need not be null-terminated there.
    return CSize(afx::ui::textWidth(f, CString(lpszString, nCount)), afx::ui::textHeight(f));
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
    if (!tm) return FALSE;
    HFONT f = dcFont(m_hDC);
    int h = afx::ui::textHeight(f);
    *tm = TEXTMETRIC{};
    tm->tmHeight = h;
    // Ascent is an estimate of four fifths, and descent takes the rest so that the two add up to
    // the height: 16 gives 12 and 4.
    tm->tmAscent = h * 4 / 5;
    tm->tmDescent = h - tm->tmAscent;
    // The widths of two sample letters stand for the average and the maximum.
    tm->tmAveCharWidth = afx::ui::textWidth(f, "x");
    tm->tmMaxCharWidth = afx::ui::textWidth(f, "W");
    tm->tmWeight = FW_NORMAL;
    return TRUE;
}

// Kept in this object only. As with the two colour setters, the old value is returned so that the
// caller can restore it.
int CDC::SetBkMode(int nBkMode) {
    int old = m_nBkMode;
    m_nBkMode = nBkMode;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF c) {
    COLORREF old = m_crText;
    m_crText = c;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF c) {
    COLORREF old = m_crBk;
    m_crBk = c;
    return old;
}

void CDC::FillSolidRect(LPCRECT, COLORREF) {}
BOOL CDC::TextOut(int, int, const CString&) { return TRUE; }

CWnd* CDC::GetWindow() const {
    afx::ui::DcObject* d = ui().findDc(m_hDC);
    // A memory context has no window, so the result is null for it too.
    return d ? CWnd::FromHandle(d->window) : nullptr;
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    UiContext& u = ui();
    m_hDC = m_hAttribDC = u.createDc(m_hWnd, true);
    m_ps.hdc = m_hDC;
    if (Window* w = u.find(m_hWnd)) {
        // What earlier paintings recorded is dropped, so the list holds only what this context
        // draws. The rectangle to paint is the whole client area.
        w->painted.clear();
        m_ps.rcPaint = w->clientRect();
    }
}

CPaintDC::~CPaintDC() {
    UiContext& u = ui();
    // Looked up again, because the window may have been destroyed while it was being painted. The
    // context itself is freed afterwards by ~CDC.
    if (Window* w = u.find(m_hWnd)) {
        w->needsPaint = false;
        u.changed(*w, afx::ui::ChangePaint);
    }
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    m_hDC = m_hAttribDC = ui().createDc(m_hWnd, false);
}

CClientDC::~CClientDC() = default;

// ---------------------------------------------------------------------------------------------
// Menus.

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) { return tempObject<CMenu>(hMenu); }

// The object now owns the menu and destroys it in its destructor, unless Detach gives it up first.
BOOL CMenu::Attach(HMENU hMenu) {
    if (!hMenu) return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return Attach(::LoadMenuA(nullptr, MAKEINTRESOURCE(nIDResource))); }
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) { return Attach(::LoadMenuA(nullptr, lpszResourceName)); }

// Follows the pattern of CGdiObject::DeleteObject: the handle is cleared first, then a temporary
// wrapper of the same menu is emptied and erased so that it does not destroy the menu again.
BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    HMENU h = Detach();
    UiContext& u = ui();
    auto t = u.tempObjects.find(h);
    if (t != u.tempObjects.end() && t->second.get() != this) {
        static_cast<CMenu*>(t->second.get())->m_hMenu = nullptr;
        u.tempObjects.erase(t);
    }
    return ::DestroyMenu(h);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) { return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable); }
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // Room for 255 characters and the terminating null; a longer item text is cut.
    char buf[256];
    int n = ::GetMenuStringA(m_hMenu, nIDItem, buf, sizeof buf, nFlags);
    rString = CString(buf, n);
    return n;
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

// The result is a temporary wrapper owned by the table in ui(), or null if there is no popup at
// that position. The popup belongs to this menu, so do not destroy it through the wrapper.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::TrackPopupMenu(UINT, int, int, CWnd*, LPCRECT) { return FALSE; }
