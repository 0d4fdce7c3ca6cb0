// The Windows functions over the window model.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/afx/ui/afxwin.h"
#include "platform/afx/ui/driver.h"
#include "platform/afx/ui/model.h"

using afx::ui::ui;
using afx::ui::Window;

// A null rectangle makes these helpers return FALSE without writing, so callers may pass optional
// pointers. SetRectEmpty relies on that check through this function.
BOOL SetRect(LPRECT r, int l, int t, int rr, int b) {
    if (!r) return FALSE;
    *r = RECT{l, t, rr, b};
    return TRUE;
}
BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT d, const RECT* s) {
    if (!d || !s) return FALSE;
    *d = *s;
    return TRUE;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
// Positive amounts move every edge outward and negative ones shrink. {10,10,20,20} inflated by 2,3
// becomes {8,7,22,23}: each dimension grows by twice its amount.
BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
// Null counts as empty, and so does a rectangle whose edges meet or cross. IntersectRect and
// UnionRect use this test to decide their result.
BOOL IsRectEmpty(const RECT* r) { return !r || r->left >= r->right || r->top >= r->bottom; }
// The left and top edges are inside, the right and bottom edges outside, so neighbouring
// rectangles never both claim a point. {0,0,10,10} holds (9,9) but not (10,10).
BOOL PtInRect(const RECT* r, POINT p) { return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom; }
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
    if (!d || !a || !b) return FALSE;
    // Built in a local first, so d may be the same rectangle as a or b. {0,0,10,10} with
    // {10,0,20,10} gives {10,0,10,10}, which is empty: touching edges do not count as overlap, and
    // d is zeroed.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *d = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *d = r;
    return TRUE;
}
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
    if (!d || !a || !b) return FALSE;
    // An empty rectangle adds nothing to a union, otherwise {0,0,0,0} would drag the result to the
    // origin. With both empty, d takes b's values and the result is FALSE.
    if (IsRectEmpty(a)) {
        *d = *b;
    } else if (IsRectEmpty(b)) {
        *d = *a;
    } else {
        *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(d);
}

// Computes a * b / c with the product held in 64 bits, so it cannot overflow before the division.
// The result is -1 for a zero divisor or a quotient that does not fit, which a caller cannot tell
// from a true -1.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    long long p = static_cast<long long>(a) * b;
    long long q = c;
    bool neg = (p < 0) != (q < 0);
    p = std::llabs(p);
    q = std::llabs(q);
    // Adding half the divisor to the magnitudes rounds halves away from zero once the sign is put
    // back. MulDiv(-7, 1, 2) has p = 7 and q = 2, so (7 + 1) / 2 = 4 and the result is -4.
    long long r = (p + q / 2) / q;
    if (r > 0x7FFFFFFFLL) return -1;
    return static_cast<int>(neg ? -r : r);
}

LRESULT SendMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return ui().send(h, m, w, l); }
BOOL PostMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return ui().post(h, m, w, l) ? TRUE : FALSE; }
void PostQuitMessage(int code) { ui().postQuit(code); }

BOOL GetMessageA(LPMSG m, HWND, UINT, UINT) {
    for (;;) {
        bool quit = false;
        if (ui().nextMessage(*m, true, std::nullopt, &quit)) {
            // A WM_NULL without a window carries nothing to dispatch, so the loop takes the next
            // message instead of waking the caller.
            if (m->message == WM_NULL && !m->hwnd) continue;
            return TRUE;
        }
        if (quit) {
            // The quit request is cleared as it is reported, so it ends just this loop. Left set,
            // it would also end the next loop that calls GetMessageA.
            ui().clearQuit();
            return FALSE;
        }
    }
}

BOOL PeekMessageA(LPMSG m, HWND, UINT, UINT, UINT remove) {
    if (!(remove & PM_REMOVE)) return ui().hasWork() ? TRUE : FALSE;
    // Window-less WM_NULL messages are removed and skipped as in GetMessageA. FALSE therefore
    // means nothing was left that a caller could dispatch.
    while (ui().nextMessage(*m, false)) {
        if (m->message == WM_NULL && !m->hwnd) continue;
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* m) {
    if (!m) return 0;
    // A timer with a callback goes straight to it and never to a window procedure. This test must
    // come before the one for a null window, since a timer may have a callback and no window.
    if (m->message == WM_TIMER && m->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(m->lParam);
        proc(m->hwnd, WM_TIMER, m->wParam, m->time);
        return 0;
    }
    if (!m->hwnd) return 0;
    LRESULT r = ui().deliver(m->hwnd, m->message, m->wParam, m->lParam);
    // The window is looked up again because its paint handler may have destroyed it. Without
    // clearing the flag, UpdateWindow would paint a window that has just been painted.
    if (m->message == WM_PAINT)
        if (Window* w = ui().find(m->hwnd)) w->needsPaint = false;
    return r;
}

// Turns a key press into WM_COMMAND for h when it matches an entry of the table. Nonzero means the
// key is used up, even if its command was disabled, and the caller must not dispatch it too.
// Nothing matches while the window itself is disabled.
int TranslateAcceleratorA(HWND h, HACCEL a, LPMSG m) {
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return 0;
    auto& u = ui();
    const std::vector<ACCEL>* table = u.findAccelerators(a);
    Window* w = u.find(h);
    if (!table || !w || !w->enabled()) return 0;
    // Alt also counts as held when the key came as WM_SYSKEYDOWN, which is how Windows reports a
    // key pressed with Alt.
    bool ctrl = u.keyDown(VK_CONTROL), shift = u.keyDown(VK_SHIFT), alt = u.keyDown(VK_MENU) || m->message == WM_SYSKEYDOWN;
    for (const ACCEL& e : *table) {
        if (!(e.fVirt & FVIRTKEY) || e.key != m->wParam) continue;
        // The modifiers must match exactly, in both directions. With Ctrl and Shift held, an entry
        // that asks for Ctrl alone is passed over, so Ctrl+S and Ctrl+Shift+S can be separate
        // commands.
        if (((e.fVirt & FCONTROL) != 0) != ctrl || ((e.fVirt & FSHIFT) != 0) != shift || ((e.fVirt & FALT) != 0) != alt)
            continue;
        // A command that is a disabled item of the window's menu is not sent.
        if (w->menu) {
            HMENU popup = nullptr;
            int index = -1;
            std::vector<std::pair<HMENU, int>> path;
            if (afx::ui::findMenuItem(w->menu, e.cmd, popup, index, &path)) {
                // The menu messages are sent as if the popups along the path were opening, so
                // handlers that enable or grey items run first. The flags read below are then
                // current and not those of the last time the menu was shown.
                u.deliver(h, WM_INITMENU, reinterpret_cast<WPARAM>(w->menu), 0);
                for (auto& [sub, pos] : path) u.deliver(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(pos, FALSE));
                if (afx::ui::Menu* mm = u.findMenu(popup))
                    if (mm->items[static_cast<size_t>(index)].flags & (MF_GRAYED | MF_DISABLED)) return 1;
            }
        }
        // The 1 in the high word marks the command as coming from an accelerator. A menu choice
        // has 0 there.
        u.deliver(h, WM_COMMAND, MAKEWPARAM(e.cmd, 1), 0);
        return 1;
    }
    return 0;
}

namespace {
// Climbs with GetParent, which falls back to the owner, so the walk passes from a top-level window
// to its owner. A window counts as its own descendant, and a null h gives false.
bool isDescendant(HWND parent, HWND h) {
    for (HWND p = h; p; p = ::GetParent(p))
        if (p == parent) return true;
    return false;
}

bool takesInput(const Window* w) { return w && w->visible() && w->enabled(); }
}  // namespace

// Finds the next control in hCtl's group that can take input, wrapping at the ends. Returns hCtl
// itself when no other control qualifies, which dialogKey reads as nothing to move to, and null
// when hCtl is not a direct child of hDlg.
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    auto& u = ui();
    Window* d = u.find(hDlg);
    if (!d) return nullptr;
    const std::vector<HWND>& ch = d->children;
    auto self = std::find(ch.begin(), ch.end(), hCtl);
    if (self == ch.end()) return nullptr;
    // The group runs from the last WS_GROUP control at or before hCtl to the next WS_GROUP.
    auto first = self;
    while (first != ch.begin()) {
        Window* c = u.find(*first);
        if (c && (c->style & WS_GROUP)) break;
        --first;
    }
    std::vector<HWND> group;
    for (auto it = first; it != ch.end(); ++it) {
        Window* c = u.find(*it);
        // The start of the group may carry WS_GROUP itself, so only a later control with that
        // style ends the group.
        if (it != first && c && (c->style & WS_GROUP)) break;
        group.push_back(*it);
    }
    auto at = std::find(group.begin(), group.end(), hCtl);
    const size_t n = group.size(), i = static_cast<size_t>(at - group.begin());
    for (size_t k = 1; k < n; ++k) {
        // Adding n before subtracting k keeps the unsigned index from going below zero. In a group
        // of 3 with hCtl at 0, the first step back is (0 + 3 - 1) % 3 = 2, the last control.
        HWND next = group[bPrevious ? (i + n - k) % n : (i + k) % n];
        if (takesInput(u.find(next))) return next;
    }
    return hCtl;
}

namespace {
// The keys the dialog manager uses itself: Enter, Escape, Space on a button, the arrows between
// the controls of a group, Tab. False for a key that is the focused control's.
BOOL dialogKey(HWND hDlg, LPMSG m) {
    auto& u = ui();
    Window* focus = u.find(m->hwnd);
    switch (m->wParam) {
        case VK_RETURN: {
            // Only an edit that is both multiline and ES_WANTRETURN keeps Enter for a line break.
            // In other edits Enter goes on to the default button.
            if (focus && focus->kind == afx::ui::Kind::Edit && (focus->style & ES_WANTRETURN) && (focus->style & ES_MULTILINE))
                return FALSE;
            if (focus && focus->kind == afx::ui::Kind::Button) {
                DWORD t = focus->style & BS_TYPEMASK;
                if (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON) {
                    afx::ui::userClick(m->hwnd);
                    return TRUE;
                }
            }
            // With the focus off a push button, the dialog is asked for its default id, and IDOK
            // stands in when it names none. The id is sent even when no control has it, with a
            // null handle, so a dialog without an OK button still gets the command.
            LRESULT def = u.deliver(hDlg, DM_GETDEFID, 0, 0);
            int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            HWND b = u.childById(hDlg, id);
            Window* bw = u.find(b);
            // A disabled default button swallows Enter: TRUE keeps the key from reaching the
            // focused control, and no command is sent.
            if (bw && !bw->enabled()) return TRUE;
            u.deliver(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
            return TRUE;
        }
        case VK_ESCAPE: {
            HWND b = u.childById(hDlg, IDCANCEL);
            Window* bw = u.find(b);
            // A disabled Cancel button blocks Escape in the same way. With no Cancel button at
            // all, IDCANCEL is still sent, so Escape can close the dialog.
            if (bw && !bw->enabled()) return TRUE;
            u.deliver(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(b));
            return TRUE;
        }
        case VK_SPACE:
            if (focus && focus->kind == afx::ui::Kind::Button) {
                afx::ui::userClick(m->hwnd);
                return TRUE;
            }
            return FALSE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            // A control that does not use the arrows itself hands the focus round its group; an
            // automatic radio button that gets it so is chosen, as the dialog manager does.
            if (!focus || m->hwnd == hDlg) return FALSE;
            // The control is asked with the message itself in lParam, so its answer can depend on
            // the key. One that wants arrows, such as an edit moving its caret, gets the key by
            // way of FALSE.
            LRESULT code = u.deliver(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
            if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return FALSE;
            bool back = m->wParam == VK_LEFT || m->wParam == VK_UP;
            HWND next = ::GetNextDlgGroupItem(hDlg, m->hwnd, back ? TRUE : FALSE);
            if (!next || next == m->hwnd) return TRUE;
            u.setFocus(next);
            Window* nw = u.find(next);
            // Only an unchecked automatic radio button is clicked, so moving onto the one already
            // chosen does not send its click again. An edit reached this way has its text
            // selected.
            if (nw && nw->kind == afx::ui::Kind::Button && (nw->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                nw->check != BST_CHECKED)
                afx::ui::userClick(next);
            else if (nw && nw->kind == afx::ui::Kind::Edit)
                u.deliver(next, EM_SETSEL, 0, -1);
            return TRUE;
        }
        case VK_TAB: {
            Window* d = u.find(hDlg);
            if (!d) return TRUE;
            // The stops are collected afresh for each Tab, in child order, because handlers may
            // have hidden or disabled controls since the last one. Only direct children of the
            // dialog are considered.
            std::vector<HWND> stops;
            for (HWND c : d->children)
                if (Window* cw = u.find(c); cw && cw->visible() && cw->enabled() && (cw->style & WS_TABSTOP)) stops.push_back(c);
            if (stops.empty()) return TRUE;
            auto it = std::find(stops.begin(), stops.end(), m->hwnd);
            bool back = u.keyDown(VK_SHIFT);
            // With 3 stops, Tab from index 2 goes to (2 + 1) % 3 = 0 and Shift+Tab from 0 goes to
            // (0 + 3 - 1) % 3 = 2. When the focus is on none of them, Tab takes the first and
            // Shift+Tab the last.
            size_t i = it == stops.end() ? 0 : static_cast<size_t>(it - stops.begin());
            i = back ? (i + stops.size() - 1) % stops.size() : (it == stops.end() ? 0 : (i + 1) % stops.size());
            u.setFocus(stops[i]);
            return TRUE;
        }
    }
    return FALSE;
}
}  // namespace

// TRUE means the message has been dealt with, dispatched included, so the caller's loop must not
// translate or dispatch it again. Messages other than keys, and keys for windows outside the
// dialog, are left to the caller.
BOOL IsDialogMessageA(HWND hDlg, LPMSG m) {
    if (!m || m->message < WM_KEYFIRST || m->message > WM_KEYLAST || !isDescendant(hDlg, m->hwnd)) return FALSE;
    if (m->message == WM_KEYDOWN && dialogKey(hDlg, m)) return TRUE;
    // Every other key of the dialog (Alt's too) is its focused control's, never one of its owner's
    // accelerators: dispatched here, or left to the control's widget by a driver whose widgets
    // take their keys themselves.
    if (!ui().driver().keyToWidget(*m)) ::DispatchMessageA(m);
    return TRUE;
}

LRESULT DefWindowProcA(HWND h, UINT m, WPARAM w, LPARAM l) { return ui().defaultProc(h, m, w, l); }

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) { return ui().setTimer(h, id, elapse, proc); }
BOOL KillTimer(HWND h, UINT_PTR id) { return ui().killTimer(h, id) ? TRUE : FALSE; }

int MessageBoxA(HWND h, LPCSTR text, LPCSTR caption, UINT type) {
    afx::ui::MessageBoxRequest req;
    req.owner = h;
    req.text = text ? text : "";
    req.caption = caption ? caption : "Error";
    req.type = type;
    return afx::ui::showMessageBox(req);
}
BOOL MessageBeep(UINT) { return TRUE; }

UINT RegisterWindowMessageA(LPCSTR name) { return name && *name ? ui().registerMessage(name) : 0; }

// Writes just the fields that fMask asks for and leaves the others as the caller set them. A text
// of 40 lines gives the range 0 to 39.
BOOL GetScrollInfo(HWND h, int bar, LPSCROLLINFO si) {
    Window* w = ui().find(h);
    // An edit control's vertical bar counts lines: the range is the text's lines, the page the
    // lines it shows, the position its first visible line.
    if (!w || !si || bar != SB_VERT ||
        (w->kind != afx::ui::Kind::RichEdit &&
         !(w->kind == afx::ui::Kind::Edit && (w->style & ES_MULTILINE))))
        return FALSE;
    if (si->fMask & SIF_RANGE) {
        si->nMin = 0;
        si->nMax = static_cast<int>(w->lineStarts().size()) - 1;
    }
    if (si->fMask & SIF_PAGE) si->nPage = static_cast<UINT>(afx::ui::shownLines(*w));
    if (si->fMask & SIF_POS) si->nPos = w->firstVisibleLine;
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = w->firstVisibleLine;
    return TRUE;
}

BOOL IsWindow(HWND h) { return ui().isWindow(h) ? TRUE : FALSE; }
BOOL DestroyWindow(HWND h) { return ui().destroyWindow(h) ? TRUE : FALSE; }
// A child window reports its parent and a top-level one its owner, so code that climbs with this
// function can leave a dialog and reach the window that owns it.
HWND GetParent(HWND h) {
    Window* w = ui().find(h);
    if (!w) return nullptr;
    return w->parent ? w->parent : w->owner;
}
HWND GetDlgItem(HWND d, int id) { return ui().childById(d, id); }
int GetDlgCtrlID(HWND h) {
    Window* w = ui().find(h);
    return w ? w->id : 0;
}

BOOL EnableWindow(HWND h, BOOL enable) {
    auto& u = ui();
    Window* w = u.find(h);
    if (!w) return FALSE;
    BOOL wasDisabled = !w->enabled();
    if (enable)
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
        w->style |= WS_DISABLED;
    // Handlers and the focus are touched only when the state really changes, so repeated calls
    // send no extra WM_ENABLE. After the delivery w is not used again, because the handler may
    // have destroyed the window.
    if (wasDisabled != !enable) {
        u.changed(*w, afx::ui::ChangeStyle);
        u.deliver(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
        if (!enable && u.focus() == h) u.setFocus(nullptr);
    }
    // The result tells whether the window was disabled before the call, not whether the call
    // worked, so a caller can use it to restore the earlier state.
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND h) {
    Window* w = ui().find(h);
    return w && w->enabled();
}

BOOL ShowWindow(HWND h, int cmd) {
    auto& u = ui();
    Window* w = u.find(h);
    if (!w) return FALSE;
    BOOL was = w->visible();
    bool show = cmd != SW_HIDE;
    if (show)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    if (cmd == SW_SHOWMAXIMIZED) w->style |= WS_MAXIMIZE;
    if (cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE) w->style |= WS_MINIMIZE;
    if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) w->style &= ~static_cast<DWORD>(WS_MAXIMIZE | WS_MINIMIZE);
    // WM_SHOWWINDOW is sent only when visibility changes. A window that becomes visible is marked
    // for painting, and one that is hidden gives up the focus, so keys do not go to something the
    // user cannot see.
    if (was != static_cast<BOOL>(show)) {
        w->needsPaint = show;
        u.changed(*w, afx::ui::ChangeStyle);
        u.deliver(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!show && u.focus() == h) u.setFocus(nullptr);
    }
    return was;
}

// A window is visible only if every parent above it is too. The walk follows parent and not owner,
// so hiding an owner does not make its dialogs count as hidden.
BOOL IsWindowVisible(HWND h) {
    auto& u = ui();
    for (HWND p = h; p;) {
        Window* w = u.find(p);
        if (!w || !w->visible()) return FALSE;
        p = w->parent;
    }
    return h != nullptr;
}

BOOL UpdateWindow(HWND h) {
    auto& u = ui();
    Window* w = u.find(h);
    if (!w) return FALSE;
    // Paints at once, without waiting for the message loop, and only if something marked the
    // window since its last paint. The second lookup covers a paint handler that destroys the
    // window.
    if (w->needsPaint && w->visible()) {
        u.deliver(h, WM_PAINT, 0, 0);
        if (Window* again = u.find(h)) again->needsPaint = false;
    }
    return TRUE;
}

// Marks the whole window, whatever rectangle is given. The painting itself comes later, from the
// message loop or UpdateWindow.
BOOL InvalidateRect(HWND h, const RECT*, BOOL) {
    Window* w = ui().find(h);
    if (!w) return FALSE;
    w->needsPaint = true;
    return TRUE;
}

BOOL SetWindowTextA(HWND h, LPCSTR s) { return ui().send(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s ? s : "")) ? TRUE : FALSE; }

int GetWindowTextA(HWND h, LPSTR s, int n) {
    return static_cast<int>(ui().send(h, WM_GETTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(s)));
}

int GetWindowTextLengthA(HWND h) { return static_cast<int>(ui().send(h, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemTextA(HWND d, int id, LPCSTR s) {
    HWND c = GetDlgItem(d, id);
    return c ? SetWindowTextA(c, s) : FALSE;
}

UINT GetDlgItemTextA(HWND d, int id, LPSTR s, int n) {
    HWND c = GetDlgItem(d, id);
    if (!c) {
        if (s && n > 0) s[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(c, s, n));
}

// The same bits print differently by signedness: 0xFFFFFFFF becomes "-1" when bSigned is set and
// "4294967295" when it is not.
BOOL SetDlgItemInt(HWND d, int id, UINT v, BOOL bSigned) {
    char buf[32];
    if (bSigned)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    else
        std::snprintf(buf, sizeof buf, "%u", v);
    return SetDlgItemTextA(d, id, buf);
}

// Accepts one decimal number with blanks around it and nothing else. On failure the result is 0
// and *ok stays FALSE, so only ok tells a typed 0 from bad input. "12a" fails, and "-5" succeeds
// only when bSigned is set.
UINT GetDlgItemInt(HWND d, int id, BOOL* ok, BOOL bSigned) {
    if (ok) *ok = FALSE;
    HWND c = GetDlgItem(d, id);
    if (!c) return 0;
    char buf[64];
    GetWindowTextA(c, buf, sizeof buf);
    const char* p = buf;
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '-' && bSigned) {
        neg = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so v is at most 0xFFFFFFFF before the next multiplication and
        // cannot overflow 64 bits, however long the text.
        if (v > 0xFFFFFFFFull) return 0;
        ++p;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return 0;
    if (bSigned) {
        // The negative side reaches one further than the positive: "-2147483648" is accepted and
        // "2147483648" is not. A negative value comes back as its two's complement bits, so "-5"
        // returns 0xFFFFFFFB.
        if ((!neg && v > 0x7FFFFFFFull) || (neg && v > 0x80000000ull)) return 0;
        if (ok) *ok = TRUE;
        return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
    }
    if (ok) *ok = TRUE;
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND d, int id, UINT check) {
    HWND c = GetDlgItem(d, id);
    if (!c) return FALSE;
    SendMessageA(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND d, int id) {
    HWND c = GetDlgItem(d, id);
    return c ? static_cast<UINT>(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND d, int first, int last, int check) {
    auto& u = ui();
    Window* dw = u.find(d);
    if (!dw) return FALSE;
    // Works on a copy of the child list, since the messages sent below may create or destroy
    // controls and change the original. Each handle is looked up again for the same reason.
    std::vector<HWND> kids = dw->children;
    for (HWND c : kids) {
        Window* cw = u.find(c);
        if (!cw || cw->id < first || cw->id > last) continue;
        SendMessageA(c, BM_SETCHECK, cw->id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND d, int id, UINT m, WPARAM w, LPARAM l) {
    HWND c = GetDlgItem(d, id);
    return c ? SendMessageA(c, m, w, l) : 0;
}

// Moves, sizes, shows or hides a window; the insert-after handle is ignored. The new rectangle is
// stored before any handler runs, so handlers that ask for the position see the final one.
BOOL SetWindowPos(HWND h, HWND, int x, int y, int cx, int cy, UINT flags) {
    auto& u = ui();
    Window* w = u.find(h);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        int wdt = r.right - r.left, hgt = r.bottom - r.top;
        // Moving keeps the size: {10,10,110,60} moved to 5,5 becomes {5,5,105,55}. The sizing step
        // below then measures from the new corner, so both can happen in one call.
        r = RECT{x, y, x + wdt, y + hgt};
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    // Compared before the old rectangle is overwritten. WM_SIZE goes out only for a real change of
    // size, so a handler that sets the same size again does not call itself without end.
    bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    u.changed(*w, afx::ui::ChangeGeometry);
    if (flags & SWP_SHOWWINDOW) ShowWindow(h, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
    if (sized)
        if (Window* again = u.find(h)) {
            RECT c = again->clientRect();
            u.deliver(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
        }
    return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL) { return SetWindowPos(h, nullptr, x, y, cx, cy, SWP_NOZORDER); }

namespace {
// Screen position of a window's client origin.
POINT clientOriginOnScreen(HWND h) {
    auto& u = ui();
    POINT p{0, 0};
    for (HWND c = h; c;) {
        Window* w = u.find(c);
        if (!w) break;
        POINT o = w->clientOrigin();
        p.x += w->rect.left + o.x;
        p.y += w->rect.top + o.y;
        c = w->parent;
    }
    return p;
}
}  // namespace

BOOL GetWindowRect(HWND h, LPRECT r) {
    auto& u = ui();
    Window* w = u.find(h);
    if (!w || !r) return FALSE;
    *r = w->rect;
    // A child's stored rectangle is relative to its parent's client area, so the parent's origin
    // is added. A top-level window's is already in screen coordinates.
    if (w->parent) {
        POINT o = clientOriginOnScreen(w->parent);
        OffsetRect(r, o.x, o.y);
    }
    return TRUE;
}

BOOL GetClientRect(HWND h, LPRECT r) {
    Window* w = ui().find(h);
    if (!w || !r) return FALSE;
    *r = w->clientRect();
    return TRUE;
}

BOOL ClientToScreen(HWND h, LPPOINT p) {
    if (!p || !ui().find(h)) return FALSE;
    POINT o = clientOriginOnScreen(h);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND h, LPPOINT p) {
    if (!p || !ui().find(h)) return FALSE;
    POINT o = clientOriginOnScreen(h);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

// Uses the dialog's own font for the base units, so the same dialog units give different pixels in
// dialogs with different fonts.
BOOL MapDialogRect(HWND d, LPRECT r) {
    auto& u = ui();
    Window* w = u.find(d);
    if (!w || !r) return FALSE;
    *r = afx::ui::dluToPixels(*r, afx::ui::dialogBaseUnits(w->font));
    return TRUE;
}

HWND SetFocus(HWND h) { return ui().setFocus(h); }
HWND GetFocus() { return ui().focus(); }
HWND GetActiveWindow() { return ui().activeWindow(); }
BOOL SetForegroundWindow(HWND h) {
    ui().setActiveWindow(h);
    return TRUE;
}
HWND GetDesktopWindow() { return nullptr; }

// Apart from the screen size, the metrics are fixed numbers, so layouts computed from them do not
// vary with the host's theme. An index not listed gives 0.
int GetSystemMetrics(int i) {
    SIZE s = ui().screenSize();
    switch (i) {
        case SM_CXSCREEN: return s.cx;
        case SM_CYSCREEN: return s.cy;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL: return 16;
        case SM_CYCAPTION: return 19;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return 3;
        case SM_CXFRAME:
        case SM_CYFRAME: return 4;
        case SM_CXICON:
        case SM_CYICON: return 32;
        case SM_CXSMICON:
        case SM_CYSMICON: return 16;
        case SM_CYMENU: return 19;
    }
    return 0;
}

// The high bit means the key is down, which also makes the SHORT negative, so callers may test
// either way. The low toggle bit is never set.
SHORT GetKeyState(int vk) { return ui().keyDown(vk) ? static_cast<SHORT>(0x8000) : 0; }

HICON LoadIconA(HINSTANCE, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    // The program's own icon is tried first, so it wins over a system icon with the same id. Names
    // given as strings were turned away above, since only integer ids are looked up.
    if (HICON h = ui().loadIcon(id)) return h;
    if (id >= 32512 && id <= 32517) return ui().systemIcon(id);
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    return ui().systemIcon(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
}

HCURSOR SetCursor(HCURSOR c) { return c; }

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    const afx::ui::Image* img = ui().resources().findBitmap(id);
    return img ? ui().createBitmap(*img, id) : nullptr;
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    return ui().loadAccelerators(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
}

HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    return ui().loadMenu(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
}

// Copies at most n - 1 characters and always terminates, returning the number copied. With n = 5,
// "Inquiry" gives "Inqu" and 4. A missing string empties the buffer and returns 0.
int LoadStringA(HINSTANCE, UINT id, LPSTR buf, int n) {
    CString s;
    if (!afx::ui::findString(id, s)) {
        if (buf && n > 0) buf[0] = 0;
        return 0;
    }
    if (!buf || n <= 0) return 0;
    int len = std::min(s.GetLength(), n - 1);
    std::memcpy(buf, s.GetString(), static_cast<size_t>(len));
    buf[len] = 0;
    return len;
}

BOOL DestroyIcon(HICON) { return TRUE; }
BOOL DeleteObject(HGDIOBJ h) { return ui().deleteObject(h) ? TRUE : FALSE; }
HGDIOBJ GetStockObject(int i) {
    if (i == DEFAULT_GUI_FONT || i == SYSTEM_FONT || i == ANSI_VAR_FONT) return ui().defaultGuiFont();
    return nullptr;
}

// Menus.

HMENU CreateMenu() { return ui().createMenu(false); }
HMENU CreatePopupMenu() { return ui().createMenu(true); }
BOOL DestroyMenu(HMENU h) { return ui().destroyMenu(h) ? TRUE : FALSE; }
BOOL IsMenu(HMENU h) { return ui().findMenu(h) ? TRUE : FALSE; }

namespace {
// Finds an item by position in h alone, or by command id in h and all its submenus, depth first.
// The owner receives the menu that really holds the item, which is the one to report as changed.
// The pointer is good only until that menu's items are added to or removed.
afx::ui::MenuItem* menuItem(HMENU h, UINT pos, UINT flags, HMENU* owner = nullptr) {
    afx::ui::Menu* m = ui().findMenu(h);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (pos >= m->items.size()) return nullptr;
        if (owner) *owner = h;
        return &m->items[pos];
    }
    for (auto& it : m->items) {
        // A popup is searched but never matched by id, and separators are passed over, so a search
        // for command 0 does not land on one.
        if (it.popup) {
            if (auto* r = menuItem(it.popup, pos, flags, owner)) return r;
        } else if (!(it.flags & MF_SEPARATOR) && it.id == pos) {
            if (owner) *owner = h;
            return &it;
        }
    }
    return nullptr;
}

afx::ui::MenuItem makeItem(UINT flags, UINT_PTR id, LPCSTR text) {
    afx::ui::MenuItem it;
    // Only flags that describe the item are stored. MF_BYPOSITION says how the caller meant its
    // position argument, so it is dropped here.
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MFT_RADIOCHECK | MF_DEFAULT);
    if (flags & MF_POPUP)
        it.popup = reinterpret_cast<HMENU>(id);
    else
        it.id = static_cast<UINT>(id);
    if (!(flags & MF_SEPARATOR) && text) it.text = text;
    return it;
}

void menuChanged(HMENU h) { ui().driver().menuChanged(h); }
}  // namespace

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
    afx::ui::Menu* m = ui().findMenu(h);
    if (!m) return FALSE;
    m->items.push_back(makeItem(flags, id, text));
    menuChanged(h);
    return TRUE;
}

BOOL InsertMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
    afx::ui::Menu* m = ui().findMenu(h);
    if (!m) return FALSE;
    // The end is the fallback, so position -1, a position past the end or a command that is not
    // found all append. In a menu of 3 items, position 1 inserts before the second and position 7
    // appends.
    size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        if (pos != static_cast<UINT>(-1) && pos < at) at = pos;
    } else {
        for (size_t i = 0; i < m->items.size(); ++i)
            if (m->items[i].id == pos && !m->items[i].popup) at = i;
    }
    m->items.insert(m->items.begin() + static_cast<long>(at), makeItem(flags, id, text));
    menuChanged(h);
    return TRUE;
}

BOOL ModifyMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
    HMENU owner = nullptr;
    afx::ui::MenuItem* it = menuItem(h, pos, flags, &owner);
    if (!it) return FALSE;
    *it = makeItem(flags, id, text);
    menuChanged(owner);
    return TRUE;
}

namespace {
BOOL removeItem(HMENU h, UINT pos, UINT flags, bool destroy) {
    HMENU owner = nullptr;
    afx::ui::MenuItem* it = menuItem(h, pos, flags, &owner);
    if (!it) return FALSE;
    // The submenu handle is copied before the erase, which leaves the item pointer unusable.
    // DeleteMenu then destroys the submenu, while RemoveMenu leaves it alive for the caller to
    // reuse or destroy.
    HMENU popup = it->popup;
    afx::ui::Menu* m = ui().findMenu(owner);
    m->items.erase(m->items.begin() + (it - m->items.data()));
    if (destroy && popup) ui().destroyMenu(popup);
    menuChanged(owner);
    return TRUE;
}
}  // namespace

BOOL DeleteMenu(HMENU h, UINT pos, UINT flags) { return removeItem(h, pos, flags, true); }
BOOL RemoveMenu(HMENU h, UINT pos, UINT flags) { return removeItem(h, pos, flags, false); }

// The one argument carries both the new state and whether id is a position. Returns the earlier
// state, or -1 if there is no such item. The driver is told only when the state differs, so update
// handlers may call this repeatedly at little cost.
UINT EnableMenuItem(HMENU h, UINT id, UINT enable) {
    HMENU owner = nullptr;
    afx::ui::MenuItem* it = menuItem(h, id, enable, &owner);
    if (!it) return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    UINT now = enable & (MF_GRAYED | MF_DISABLED);
    if (old != now) {
        it->flags = (it->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | now;
        menuChanged(owner);
    }
    return old;
}

DWORD CheckMenuItem(HMENU h, UINT id, UINT check) {
    HMENU owner = nullptr;
    afx::ui::MenuItem* it = menuItem(h, id, check, &owner);
    if (!it) return static_cast<DWORD>(-1);
    DWORD old = it->flags & MF_CHECKED;
    if (old != (check & MF_CHECKED)) {
        it->flags = (it->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
        menuChanged(owner);
    }
    return old;
}

// Clears the mark of each item found between first and last, both included, and sets it on check
// alone, so at most one stays marked. Gaps in the range are skipped, and the result is FALSE only
// when no item was found.
BOOL CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags) {
    bool found = false;
    for (UINT i = first; i <= last; ++i) {
        HMENU owner = nullptr;
        afx::ui::MenuItem* it = menuItem(h, i, flags, &owner);
        if (!it) continue;
        found = true;
        it->flags &= ~static_cast<UINT>(MF_CHECKED | MFT_RADIOCHECK);
        if (i == check) it->flags |= MF_CHECKED | MFT_RADIOCHECK;
        menuChanged(owner);
    }
    return found ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU h) {
    afx::ui::Menu* m = ui().findMenu(h);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// A submenu has no command, so it gives -1 as a bad position does, while a separator gives 0.
UINT GetMenuItemID(HMENU h, int pos) {
    afx::ui::Menu* m = ui().findMenu(h);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    const auto& it = m->items[static_cast<size_t>(pos)];
    if (it.popup) return static_cast<UINT>(-1);
    return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

UINT GetMenuState(HMENU h, UINT id, UINT flags) {
    afx::ui::MenuItem* it = menuItem(h, id, flags);
    if (!it) return static_cast<UINT>(-1);
    UINT r = it->flags & ~static_cast<UINT>(MF_POPUP);
    // For a submenu the item count goes in from bit 8 up: one with 3 items and no other flags
    // gives 0x300 | MF_POPUP. Callers should check for -1 first, since it has every flag bit set.
    if (it->popup) r |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(it->popup)) << 8);
    return r;
}

int GetMenuStringA(HMENU h, UINT id, LPSTR s, int n, UINT flags) {
    afx::ui::MenuItem* it = menuItem(h, id, flags);
    if (!it) return 0;
    // Without a buffer the full length is returned, so a caller can size one first and add 1 for
    // the terminator. With a buffer, the result is the length after any cut.
    if (!s || n <= 0) return it->text.GetLength();
    int len = std::min(it->text.GetLength(), n - 1);
    std::memcpy(s, it->text.GetString(), static_cast<size_t>(len));
    s[len] = 0;
    return len;
}

HMENU GetSubMenu(HMENU h, int pos) {
    afx::ui::Menu* m = ui().findMenu(h);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return nullptr;
    return m->items[static_cast<size_t>(pos)].popup;
}

HMENU GetMenu(HWND h) {
    Window* w = ui().find(h);
    return w ? w->menu : nullptr;
}

BOOL SetMenu(HWND h, HMENU m) {
    Window* w = ui().find(h);
    if (!w) return FALSE;
    w->menu = m;
    // Geometry is reported along with the menu because a menu bar takes room from the client area.
    // The previous menu is not destroyed here, so it remains the caller's to free.
    ui().changed(*w, afx::ui::ChangeMenu | afx::ui::ChangeGeometry);
    return TRUE;
}

BOOL DrawMenuBar(HWND h) {
    Window* w = ui().find(h);
    if (!w) return FALSE;
    ui().changed(*w, afx::ui::ChangeMenu);
    return TRUE;
}
