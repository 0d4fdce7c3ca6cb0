// The window procedures of the window classes of the model (what the system's controls do with
// their messages), and the input functions the drivers use.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "platform/afx/ui/afxext.h"
#include "platform/afx/ui/afxmsgmap.h"
#include "platform/afx/ui/afxwin.h"
#include "platform/afx/ui/model.h"

namespace afx::ui {

namespace {

// Posts a control's notification to its parent: the id in the low word of wParam, the code in the
// high word, the control's handle in lParam. The parent's handler may destroy the control, so
// callers that go on afterwards look it up again by handle instead of using w. A control without a
// parent sends nothing and gets 0.
LRESULT notifyParent(UiContext& u, Window& w, UINT code) {
    if (!w.parent) return 0;
    HWND self = w.handle;
    return u.deliver(w.parent, WM_COMMAND, MAKEWPARAM(w.id, code), reinterpret_cast<LPARAM>(self));
}

// The size max counts the terminating zero, the result does not: "hello" with max 4 writes "hel"
// and a zero and returns 3. A null buffer or a max of 0 or less writes nothing and returns 0.
int copyText(const CString& s, LPSTR buf, int max) {
    if (!buf || max <= 0) return 0;
    int n = std::min(s.GetLength(), max - 1);
    std::memcpy(buf, s.GetString(), static_cast<size_t>(n));
    buf[n] = 0;
    return n;
}

int lineOfChar(const std::vector<int>& starts, int ch) {
    auto it = std::upper_bound(starts.begin(), starts.end(), ch);
    return static_cast<int>(it - starts.begin()) - 1;
}

int lineLength(const CString& t, const std::vector<int>& starts, int line) {
    int begin = starts[static_cast<size_t>(line)];
    int end = line + 1 < static_cast<int>(starts.size()) ? starts[static_cast<size_t>(line) + 1] : t.GetLength();
    while (end > begin && (t[end - 1] == '\n' || t[end - 1] == '\r')) --end;
    return end - begin;
}

// The cast is needed because isalnum is defined only for EOF and the values of unsigned char; a
// char with the high bit set may be negative.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// EM_FINDTEXTEX: down from cpMin to cpMax (-1: the end), the first match that lies within; up
// (no FR_DOWN) from cpMin back to cpMax, the match that starts last before cpMin. Case is folded
// in the ASCII letters unless FR_MATCHCASE; FR_WHOLEWORD wants no letter, digit or '_' on either
// side of the match.
LRESULT findText(const Window& w, DWORD flags, FINDTEXTEX* ft) {
    // An empty pattern would match at every position, so it counts as not found, as a null one
    // does.
    if (!ft || !ft->lpstrText || !*ft->lpstrText) return -1;
    const CString& t = w.text;
    const int n = t.GetLength();
    const int len = static_cast<int>(std::strlen(ft->lpstrText));
    const char* s = t.GetString();
    auto matchAt = [&](int at) {
        // The range is tested before the comparison, so that no byte beyond the text is compared.
        // The upward search relies on this test, since it may begin closer to the end than the
        // pattern is long.
        if (at < 0 || at + len > n) return false;
        bool same = (flags & FR_MATCHCASE)
                        ? std::memcmp(s + at, ft->lpstrText, static_cast<size_t>(len)) == 0
                        : strncasecmp(s + at, ft->lpstrText, static_cast<size_t>(len)) == 0;
        if (!same || !(flags & FR_WHOLEWORD)) return same;
        // The start and the end of the text count as word boundaries. "cat" is a whole word in
        // "cat's", because the apostrophe is not a word character, but not in "cats".
        return (at == 0 || !isWordChar(s[at - 1])) && (at + len == n || !isWordChar(s[at + len]));
    };
    LONG from = std::clamp<LONG>(ft->chrg.cpMin, 0, n);
    int found = -1;
    if (flags & FR_DOWN) {
        LONG to = ft->chrg.cpMax < 0 ? n : std::min<LONG>(ft->chrg.cpMax, n);
        // The whole match must end by the limit, not just start before it. Searching "abcabc" for
        // "abc" from 1 to the end finds 3; with cpMax 5 it finds nothing, since 3 + 3 is past 5.
        for (int at = static_cast<int>(from); at + len <= to && found < 0; ++at)
            if (matchAt(at)) found = at;
    } else {
        LONG to = std::clamp<LONG>(ft->chrg.cpMax, 0, n);
        // The upward search begins one before cpMin, so a match that starts at cpMin is not found
        // again when the search is repeated. In "abcabc", "abc" from 6 gives 3, and from 3 gives
        // 0. A negative cpMax is clamped to 0, which means back to the start of the text.
        for (int at = static_cast<int>(from) - 1; at >= to && found < 0; --at)
            if (matchAt(at)) found = at;
    }
    if (found < 0) return -1;
    // The found range is written only on success; after a failed search the caller's chrgText is
    // as it was.
    ft->chrgText.cpMin = found;
    ft->chrgText.cpMax = found + len;
    return found;
}

bool isEditLike(const Window& w) { return w.kind == Kind::Edit || w.kind == Kind::RichEdit; }
// A rich edit counts as multiline whatever its style bits say; a plain edit needs ES_MULTILINE.
bool isMultiline(const Window& w) { return w.kind == Kind::RichEdit || (w.style & ES_MULTILINE); }

// Tells the parent that the text has changed, EN_UPDATE before EN_CHANGE. A plain edit sends both,
// a rich edit just those its event mask asks for. The window is looked up between the two because
// the parent may destroy it while handling EN_UPDATE; the mask is also read afresh, so a parent
// that clears ENM_CHANGE there gets no EN_CHANGE.
void editChanged(UiContext& u, Window& w) {
    HWND h = w.handle;
    if (w.kind == Kind::RichEdit) {
        if (w.eventMask & ENM_UPDATE) notifyParent(u, w, EN_UPDATE);
        if (Window* again = u.find(h); again && (again->eventMask & ENM_CHANGE)) notifyParent(u, *again, EN_CHANGE);
    } else {
        notifyParent(u, w, EN_UPDATE);
        if (Window* again = u.find(h)) notifyParent(u, *again, EN_CHANGE);
    }
}

// Brings the selection back into the text and into order, which the code that slices the text by
// selStart and selEnd depends on. With 5 characters, a start of 9 and an end of 2 become 5 and 2
// and are then swapped to 2 and 5. It has to run before such use, because the text may have become
// shorter since the selection was set.
void clampSel(Window& w) {
    LONG n = w.text.GetLength();
    w.selStart = std::clamp<LONG>(w.selStart, 0, n);
    w.selEnd = std::clamp<LONG>(w.selEnd, 0, n);
    if (w.selStart > w.selEnd) std::swap(w.selStart, w.selEnd);
}

// The caret's line comes into the view, scrolled no further than needed; true when it scrolled.
bool scrollCaret(Window& w) {
    if (!isMultiline(w)) return false;
    clampSel(w);
    // The caret is taken to be at the selection's end, so a selection of several lines scrolls to
    // its last line.
    int line = lineOfChar(w.lineStarts(), w.selEnd);
    int page = shownLines(w);
    int first = w.firstVisibleLine;
    if (line < first)
        first = line;
    else if (line >= first + page)
        first = line - page + 1;
    if (first == w.firstVisibleLine) return false;
    w.firstVisibleLine = first;
    return true;
}

// Puts new text in place of the selection and leaves the caret behind it: "abcdef" with 1 to 3
// selected and "X" becomes "aXdef" with the caret at 2. It marks the text as modified but does not
// notify the parent; callers do that with editChanged once they have found the window again.
void replaceSel(UiContext& u, Window& w, const CString& with) {
    clampSel(w);
    w.setText(w.text.Left(w.selStart) + with + w.text.Mid(w.selEnd));
    w.selStart = w.selEnd = w.selStart + with.GetLength();
    w.modified = true;
    u.changed(w, ChangeText | ChangeSelection);
}

// The two classes have sort bits of their own, so the kind decides which one is read. A window
// that is not a list box is read as a combo box.
bool isSorted(const Window& w) {
    return w.kind == Kind::ListBox ? (w.style & LBS_SORT) != 0 : (w.style & CBS_SORT) != 0;
}
bool isMultiSel(const Window& w) {
    return w.kind == Kind::ListBox && (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}
// The low two bits hold the combo box's type as a number, not as separate flags, so they have to
// be compared as a whole.
bool comboHasEdit(const Window& w) { return (w.style & 0x3) != CBS_DROPDOWNLIST; }

// Inserts into a list box or a combo box and returns the index used. A sorted insert ignores the
// index and goes before the first item that is greater without regard to case: "banana" into
// "apple", "Cherry" gives 1, and an equal text goes after those already there. Otherwise a
// negative index appends and one beyond the end gives LB_ERR.
int insertItem(Window& w, int index, const CString& text, bool sortIt) {
    int n = static_cast<int>(w.items.size());
    if (sortIt) {
        index = n;
        for (int i = 0; i < n; ++i)
            if (strcasecmp(text, w.items[static_cast<size_t>(i)].text) < 0) {
                index = i;
                break;
            }
    } else if (index < 0 || index > n) {
        if (index > n) return LB_ERR;
        index = n;
    }
    ListItem it;
    it.text = text;
    w.items.insert(w.items.begin() + index, it);
    // Selection and anchor are indexes, so they move up with the items they name: with item 2
    // selected, an insert at 1 makes it 3. An index of -1 for none is below any insert position
    // and stays.
    if (w.curSel >= index) ++w.curSel;
    if (w.anchor >= index) ++w.anchor;
    return index;
}

// Searches in a circle from the item after startAfter and looks at that item itself last: with 3
// items and a start of 1, the order is 2, 0, 1. A start out of range is taken as -1 and searches
// from the top. Without exact, the text needs to match only the item's beginning, so an empty text
// matches the first item looked at. Case is ignored either way.
int findItem(const Window& w, int startAfter, const char* s, bool exact) {
    int n = static_cast<int>(w.items.size());
    if (n == 0 || !s) return LB_ERR;
    size_t len = std::strlen(s);
    int start = (startAfter < -1 || startAfter >= n) ? -1 : startAfter;
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const CString& t = w.items[static_cast<size_t>(i)].text;
        if (exact ? strcasecmp(t, s) == 0 : strncasecmp(t, s, len) == 0) return i;
    }
    return LB_ERR;
}

// Keeps a combo box's selection and its text together: a valid index shows that item's text, any
// other index clears both. It does not notify the parent; userSelect does so for a user's choice.
void setComboSel(UiContext& u, Window& w, int index) {
    w.curSel = (index >= 0 && index < static_cast<int>(w.items.size())) ? index : -1;
    w.setText(w.curSel >= 0 ? w.items[static_cast<size_t>(w.curSel)].text : CString());
    u.changed(w, ChangeSelection | ChangeText);
}

// Collects the handles of the group in the order of the parent's children. The list includes the
// button itself and may hold controls that are not radio buttons, so the caller has to filter it.
// It stays empty when the button has no parent.
void radioGroup(UiContext& u, const Window& radio, std::vector<HWND>& out) {
    const Window* p = u.find(radio.parent);
    if (!p) return;
    const auto& ch = p->children;
    auto self = std::find(ch.begin(), ch.end(), radio.handle);
    if (self == ch.end()) return;
    // The group runs from the last WS_GROUP control at or before the button to the next WS_GROUP.
    auto first = self;
    // Walks back until a control with WS_GROUP, or to the first child if there is none. For the
    // children A, B with WS_GROUP, C, and D with WS_GROUP, a start at C stops at B, and the loop
    // below then collects B and C.
    while (first != ch.begin()) {
        const Window* c = u.find(*first);
        if (c && (c->style & WS_GROUP)) break;
        --first;
    }
    for (auto it = first; it != ch.end(); ++it) {
        const Window* c = u.find(*it);
        if (!c) continue;
        // The first control usually carries WS_GROUP itself, so it is exempt; without that the
        // group would end before it began.
        if (it != first && (c->style & WS_GROUP)) break;
        out.push_back(*it);
    }
}

// The button types are numbers under a mask, not single bits, so the masked value is compared as a
// whole.
bool isRadio(const Window& w) {
    DWORD t = w.style & BS_TYPEMASK;
    return w.kind == Kind::Button && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON);
}

// Sends nothing when the state is the same, so callers may call it after each write without
// checking. The structure lives on this stack frame: a receiver may use the pointer only while it
// handles the message.
void sendListViewChanged(UiContext& u, Window& w, int item, UINT oldState, UINT newState) {
    if (!w.parent || oldState == newState) return;
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = w.handle;
    nm.hdr.idFrom = static_cast<UINT_PTR>(w.id);
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = item;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    u.deliver(w.parent, WM_NOTIFY, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&nm));
}

// Changes the state bits chosen by mask in one row, or in each row when item is negative. Each
// change can run the parent's code, which may destroy the list or remove rows; that is why the
// window is fetched again by handle, and why w must not be used after a notification.
void setListViewState(UiContext& u, Window& w, int item, UINT state, UINT mask) {
    HWND h = w.handle;
    int n = static_cast<int>(w.rows.size());
    if (item < 0) {
        for (int i = 0; i < n; ++i) {
            Window* again = u.find(h);
            if (!again || i >= static_cast<int>(again->rows.size())) return;
            setListViewState(u, *again, i, state, mask);
        }
        return;
    }
    if (item >= n) return;
    // In a single-selection list the other rows are deselected before the new one is selected, so
    // the parent sees the old selection go first and no moment has two selected rows. This runs
    // only when the call really sets LVIS_SELECTED.
    if ((w.style & LVS_SINGLESEL) && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED)) {
        for (int i = 0; i < n; ++i) {
            if (i == item) continue;
            Window* again = u.find(h);
            if (!again) return;
            ListViewRow& r = again->rows[static_cast<size_t>(i)];
            if (r.state & LVIS_SELECTED) {
                UINT old = r.state;
                r.state &= ~static_cast<UINT>(LVIS_SELECTED);
                sendListViewChanged(u, *again, i, old, r.state);
            }
        }
    }
    Window* again = u.find(h);
    if (!again || item >= static_cast<int>(again->rows.size())) return;
    ListViewRow& r = again->rows[static_cast<size_t>(item)];
    UINT old = r.state;
    // Bits outside the mask are kept, those inside it come from state. A row that has just
    // LVIS_FOCUSED, given state and mask LVIS_SELECTED, ends up with both.
    r.state = (r.state & ~mask) | (state & mask);
    u.changed(*again, ChangeSelection);
    sendListViewChanged(u, *again, item, old, r.state);
}

// Writes the text of a cell and the data of a row, and leaves the state to setListViewState, which
// also notifies. The row grows as needed: column 3 in a row with one text makes four, with empty
// ones between. The data belongs to the whole row, so it is taken only with iSubItem 0. An index
// out of range changes nothing.
void lvSetItem(Window& w, const LVITEM& it) {
    if (it.iItem < 0 || it.iItem >= static_cast<int>(w.rows.size())) return;
    ListViewRow& r = w.rows[static_cast<size_t>(it.iItem)];
    if (it.mask & LVIF_TEXT) {
        size_t sub = static_cast<size_t>(std::max(0, it.iSubItem));
        if (r.texts.size() <= sub) r.texts.resize(sub + 1);
        r.texts[sub] = it.pszText ? it.pszText : "";
    }
    if (it.iSubItem == 0 && (it.mask & LVIF_PARAM)) r.data = it.lParam;
}

// Handles the messages of buttons, check boxes, radio buttons and group boxes. The result -2 means
// that the message is not handled here and makes nativeProc go on to the common handling, so a
// case added to this or the other control procedures must not return it as an answer.
LRESULT buttonProc(UiContext& u, Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case BM_GETCHECK: return w.check;
        case BM_SETCHECK:
            // A change is reported only when the value differs. The parent gets no notification,
            // which separates a check set by the program from a click by the user.
            if (w.check != static_cast<int>(wParam)) {
                w.check = static_cast<int>(wParam);
                u.changed(w, ChangeCheck);
            }
            return 0;
        case BM_GETSTATE: return w.check | (w.pushed ? BST_PUSHED : 0) | (u.focus() == w.handle ? BST_FOCUS : 0);
        case BM_SETSTATE: w.pushed = wParam != 0; return 0;
        case BM_SETSTYLE:
            // Only the low word, which holds the button's own style bits, is replaced. The general
            // window bits such as WS_VISIBLE and WS_GROUP are in the high word and have to
            // survive.
            w.style = (w.style & ~0xFFFFUL) | (static_cast<DWORD>(wParam) & 0xFFFF);
            u.changed(w, ChangeStyle);
            return 0;
        // Takes the same path as a user's click, so focus, check state and BN_CLICKED follow, and
        // a disabled or hidden button ignores it.
        case BM_CLICK: userClick(w.handle); return 0;
        case BM_SETIMAGE: {
            HANDLE old = w.image;
            w.imageType = static_cast<UINT>(wParam);
            w.image = reinterpret_cast<HANDLE>(lParam);
            u.changed(w, ChangeImage);
            return reinterpret_cast<LRESULT>(old);
        }
        // The stored handle is given out only to a caller that asks for the type it was set with,
        // so that a bitmap is not taken for an icon.
        case BM_GETIMAGE: return w.imageType == wParam ? reinterpret_cast<LRESULT>(w.image) : 0;
        case WM_GETDLGCODE: {
            DWORD t = w.style & BS_TYPEMASK;
            if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (t == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            // A group box is a button by class but takes no input, so it answers as a static
            // control does.
            if (t == BS_GROUPBOX) return DLGC_STATIC;
            return DLGC_BUTTON;
        }
        case WM_SETFOCUS:
            if (w.style & BS_NOTIFY) notifyParent(u, w, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            if (w.style & BS_NOTIFY) notifyParent(u, w, BN_KILLFOCUS);
            return 0;
    }
    return -2;
}

// Serves plain and rich edits alike. The caret is not stored on its own: selStart and selEnd hold
// the selection, and an empty selection is the caret. Cases that may run the parent's code keep
// the handle first and find the window again before they notify.
LRESULT editProc(UiContext& u, Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case EM_GETSEL:
            clampSel(w);
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(w.selStart);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(w.selEnd);
            // The packed result holds just 16 bits for each end, so a start of 70000 comes back as
            // 4464. The pointers, when given, receive the full values.
            return MAKELONG(w.selStart, w.selEnd);
        case EM_SETSEL: {
            LONG s = static_cast<LONG>(static_cast<INT_PTR>(wParam)), e = static_cast<LONG>(lParam);
            LONG n = w.text.GetLength();
            // A start of -1 removes the selection and leaves the caret at its old end. Otherwise
            // an end that is negative or too large means the end of the text, so 0 and -1 select
            // everything, and clampSel puts reversed ends in order: 5 and 2 select 2 to 5.
            if (s == -1) {
                w.selStart = w.selEnd = std::clamp(w.selEnd, LONG{0}, n);
            } else {
                if (e < 0 || e > n) e = n;
                w.selStart = s;
                w.selEnd = e;
                clampSel(w);
            }
            u.changed(w, ChangeSelection);
            return 0;
        }
        case EM_EXGETSEL:
            clampSel(w);
            if (auto* cr = reinterpret_cast<CHARRANGE*>(lParam)) {
                cr->cpMin = w.selStart;
                cr->cpMax = w.selEnd;
            }
            return 0;
        case EM_EXSETSEL: {
            auto* cr = reinterpret_cast<CHARRANGE*>(lParam);
            if (!cr) return 0;
            LONG n = w.text.GetLength();
            // The range 0 to -1 selects the whole text, while a negative start removes the
            // selection at its end. Any other range goes through clampSel, so ends that are
            // reversed or too large are accepted.
            if (cr->cpMin == 0 && cr->cpMax == -1) {
                w.selStart = 0;
                w.selEnd = n;
            } else if (cr->cpMin < 0) {
                w.selStart = w.selEnd = std::clamp(w.selEnd, LONG{0}, n);
            } else {
                w.selStart = cr->cpMin;
                w.selEnd = cr->cpMax < 0 ? n : cr->cpMax;
                clampSel(w);
            }
            u.changed(w, ChangeSelection);
            return w.selEnd;
        }
        case EM_REPLACESEL: {
            HWND h = w.handle;
            // A null text inserts nothing and so deletes the selection. Unlike WM_PASTE below,
            // this message does not look at ES_READONLY, so a program can still write into a
            // control that its user cannot edit.
            replaceSel(u, w, CString(reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : ""));
            if (Window* again = u.find(h)) editChanged(u, *again);
            return 0;
        }
        case EM_LIMITTEXT:
            // Setting the limit does not cut the text already there; userSetText applies it to
            // what the user enters. A limit of 0 stands for the default of 32767, as
            // EM_GETLIMITTEXT answers.
            w.limitText = static_cast<UINT>(wParam);
            u.changed(w, ChangeOptions);
            return 0;
        case EM_EXLIMITTEXT:
            w.limitText = static_cast<UINT>(lParam);
            u.changed(w, ChangeOptions);
            return 0;
        case EM_GETLIMITTEXT: return w.limitText ? w.limitText : 32767;
        case EM_GETMODIFY: return w.modified ? TRUE : FALSE;
        case EM_SETMODIFY: w.modified = wParam != 0; return 0;
        case EM_GETLINECOUNT: return isMultiline(w) ? static_cast<LRESULT>(w.lineStarts().size()) : 1;
        case EM_LINEINDEX: {
            const auto& starts = w.lineStarts();
            int line = static_cast<int>(static_cast<INT_PTR>(wParam));
            // A negative line asks for the line on which the selection starts. A line beyond the
            // last one gives -1.
            if (line < 0) line = lineOfChar(starts, w.selStart);
            if (line >= static_cast<int>(starts.size())) return -1;
            return starts[static_cast<size_t>(line)];
        }
        case EM_LINELENGTH: {
            const auto& starts = w.lineStarts();
            int ch = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (ch < 0) ch = w.selStart;
            return lineLength(w.text, starts, lineOfChar(starts, std::min(ch, w.text.GetLength())));
        }
        case EM_LINEFROMCHAR:
        case EM_EXLINEFROMCHAR: {
            const auto& starts = w.lineStarts();
            // The two messages differ in where the index travels: in wParam for EM_LINEFROMCHAR,
            // in lParam for the other.
            LONG ch = msg == EM_LINEFROMCHAR ? static_cast<LONG>(static_cast<INT_PTR>(wParam)) : static_cast<LONG>(lParam);
            if (ch < 0) ch = w.selStart;
            return lineOfChar(starts, std::min<LONG>(ch, w.text.GetLength()));
        }
        case EM_GETLINE: {
            const auto& starts = w.lineStarts();
            int line = static_cast<int>(wParam);
            auto* buf = reinterpret_cast<LPSTR>(lParam);
            if (!buf || line < 0 || line >= static_cast<int>(starts.size())) return 0;
            // The caller puts the buffer's size into its first word. It must be read before the
            // text is copied over it, and memcpy does that without asking the buffer to be
            // aligned. No zero is added after the text, so the caller has to use the returned
            // length.
            WORD max = 0;
            std::memcpy(&max, buf, sizeof max);
            int len = std::min<int>(lineLength(w.text, starts, line), max);
            std::memcpy(buf, w.text.GetString() + starts[static_cast<size_t>(line)], static_cast<size_t>(len));
            return len;
        }
        case EM_GETFIRSTVISIBLELINE: return w.firstVisibleLine;
        case EM_LINESCROLL: {
            if (!isMultiline(w)) return FALSE;
            int lines = static_cast<int>(w.lineStarts().size());
            int first = w.firstVisibleLine + static_cast<int>(lParam);
            w.firstVisibleLine = std::clamp(first, 0, std::max(0, lines - 1));
            u.changed(w, ChangeSelection);
            return TRUE;
        }
        case EM_SCROLLCARET:
            scrollCaret(w);
            u.changed(w, ChangeSelection | ChangeCaret);
            return TRUE;
        case WM_KEYDOWN: {
            if (u.keyDown(VK_MENU)) return 0;
            // The modifier keys are not part of the message but come from the shared key state.
            // That is why userKey keeps them set until the posted key has been handled.
            const bool ctrl = u.keyDown(VK_CONTROL), shift = u.keyDown(VK_SHIFT);
            // The clipboard's keys, and Ctrl+A for the whole text.
            static constexpr struct {
                UINT vk;
                bool ctrl, shift;
                UINT msg;
            } kKeys[] = {{'C', true, false, WM_COPY},   {VK_INSERT, true, false, WM_COPY}, {'X', true, false, WM_CUT},
                         {VK_DELETE, false, true, WM_CUT}, {'V', true, false, WM_PASTE}, {VK_INSERT, false, true, WM_PASTE},
                         {'A', true, false, EM_SETSEL}};
            // Both modifiers must match exactly, so Ctrl+Shift+C does nothing here. The match is
            // run as the message it stands for, which means that the read-only test of WM_CUT and
            // WM_PASTE holds for the keyboard too.
            for (const auto& k : kKeys)
                if (k.vk == wParam && k.ctrl == ctrl && k.shift == shift)
                    return k.msg == EM_SETSEL ? editProc(u, w, EM_SETSEL, 0, -1) : editProc(u, w, k.msg, 0, 0);
            // Ctrl+Home and Ctrl+End: the caret to the start or the end of the text, and the view
            // with it (a read-only control's too).
            if ((wParam != VK_HOME && wParam != VK_END) || !ctrl || shift) return 0;
            w.selStart = w.selEnd = wParam == VK_HOME ? 0 : w.text.GetLength();
            scrollCaret(w);
            u.changed(w, ChangeSelection);
            return 0;
        }
        case EM_FINDTEXTEX:
            return findText(w, static_cast<DWORD>(wParam), reinterpret_cast<FINDTEXTEX*>(lParam));
        case EM_SETREADONLY:
            // Read-only is stored twice, as a style bit and as an option, and both must change
            // together: WM_PASTE and WM_CUT look at the style, while EM_GETOPTIONS returns the
            // options.
            if (wParam) {
                w.style |= ES_READONLY;
                w.options |= ECO_READONLY;
            } else {
                w.style &= ~static_cast<DWORD>(ES_READONLY);
                w.options &= ~static_cast<DWORD>(ECO_READONLY);
            }
            u.changed(w, ChangeOptions | ChangeStyle);
            return TRUE;
        case EM_SETOPTIONS: {
            DWORD f = static_cast<DWORD>(lParam);
            switch (wParam) {
                case ECOOP_SET: w.options = f; break;
                case ECOOP_OR: w.options |= f; break;
                case ECOOP_AND: w.options &= f; break;
                case ECOOP_XOR: w.options ^= f; break;
            }
            // The operation may have set or cleared the read-only option, so the style bit is
            // derived from the result again. ECOOP_AND with flags that lack ECO_READONLY, for
            // instance, makes the control writable.
            if (w.options & ECO_READONLY)
                w.style |= ES_READONLY;
            else
                w.style &= ~static_cast<DWORD>(ES_READONLY);
            u.changed(w, ChangeOptions | ChangeStyle);
            return w.options;
        }
        case EM_GETOPTIONS: return w.options;
        case EM_SETEVENTMASK: {
            // Returning the old mask lets a caller switch the notifications off for a while and
            // then restore them. The mask governs what editChanged and WM_SETTEXT send for a rich
            // edit.
            DWORD old = w.eventMask;
            w.eventMask = static_cast<DWORD>(lParam);
            return old;
        }
        case EM_GETEVENTMASK: return w.eventMask;
        case EM_SETBKGNDCOLOR: return 0xFFFFFF;
        case EM_GETTEXTLENGTHEX: return w.text.GetLength();
        // No undo history is kept, so there is nothing to undo and both answers are FALSE.
        case EM_CANUNDO:
        case EM_UNDO: return FALSE;
        case EM_EMPTYUNDOBUFFER: return 0;
        case WM_COPY:
            clampSel(w);
            // With nothing selected the clipboard keeps its content instead of being emptied.
            if (w.selEnd > w.selStart) u.clipboard = w.text.Mid(w.selStart, w.selEnd - w.selStart);
            return 0;
        case WM_CUT:
        case WM_CLEAR:
        case WM_PASTE: {
            if (w.style & ES_READONLY) return 0;
            HWND h = w.handle;
            clampSel(w);
            // The clipboard must be filled before replaceSel removes the selected text. WM_CUT and
            // WM_CLEAR then replace the selection with nothing, WM_PASTE with the clipboard's
            // text.
            if (msg == WM_CUT && w.selEnd > w.selStart) u.clipboard = w.text.Mid(w.selStart, w.selEnd - w.selStart);
            replaceSel(u, w, msg == WM_PASTE ? u.clipboard : CString());
            if (Window* again = u.find(h)) editChanged(u, *again);
            return 0;
        }
        case WM_GETDLGCODE: return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
        case WM_SETFOCUS: notifyParent(u, w, EN_SETFOCUS); return 0;
        case WM_KILLFOCUS: notifyParent(u, w, EN_KILLFOCUS); return 0;
    }
    return -2;
}

LRESULT listBoxProc(UiContext& u, Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The count is taken on entry and does not follow inserts and deletes in the cases below,
    // which is why LB_DELETESTRING returns the size of the vector instead. The index test works on
    // the wide type, before any narrowing to int.
    const int n = static_cast<int>(w.items.size());
    auto valid = [&](INT_PTR i) { return i >= 0 && i < n; };
    switch (msg) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            // Only LB_ADDSTRING honours the sort style. LB_INSERTSTRING puts the item where it was
            // asked to, even in a sorted list, with -1 for the end.
            int r = insertItem(w, msg == LB_ADDSTRING ? -1 : static_cast<int>(static_cast<INT_PTR>(wParam)),
                               CString(reinterpret_cast<LPCSTR>(lParam)), msg == LB_ADDSTRING && isSorted(w));
            if (r >= 0) u.changed(w, ChangeItems);
            return r;
        }
        case LB_DELETESTRING: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            if (!valid(i)) return LB_ERR;
            w.items.erase(w.items.begin() + i);
            // Deleting the selected item leaves no selection; deleting one above it moves the
            // index along with its item. With item 4 selected, removing item 2 gives 3.
            if (w.curSel == i) w.curSel = -1; else if (w.curSel > i) --w.curSel;
            u.changed(w, ChangeItems | ChangeSelection);
            return static_cast<LRESULT>(w.items.size());
        }
        case LB_RESETCONTENT:
            w.items.clear();
            w.curSel = -1;
            w.anchor = -1;
            w.topIndex = 0;
            u.changed(w, ChangeItems | ChangeSelection);
            return 0;
        case LB_GETCOUNT: return n;
        // In a multiple-selection list curSel is the caret, not the selection, so the answer there
        // is the caret's item, or 0 when it has none. A single-selection list answers -1 for no
        // selection.
        case LB_GETCURSEL: return isMultiSel(w) ? (w.curSel >= 0 ? w.curSel : 0) : w.curSel;
        case LB_SETCURSEL: {
            if (isMultiSel(w)) return LB_ERR;
            INT_PTR i = static_cast<INT_PTR>(wParam);
            // An index of -1 clears the selection and also returns LB_ERR, so for that index the
            // result does not mean a failure.
            w.curSel = valid(i) ? static_cast<int>(i) : -1;
            u.changed(w, ChangeSelection);
            return valid(i) ? i : LB_ERR;
        }
        case LB_GETSEL: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            if (!valid(i)) return LB_ERR;
            return isMultiSel(w) ? (w.items[static_cast<size_t>(i)].selected ? 1 : 0) : (w.curSel == i ? 1 : 0);
        }
        case LB_SETSEL: {
            if (!isMultiSel(w)) return LB_ERR;
            INT_PTR i = static_cast<INT_PTR>(lParam);
            // Here wParam is the new state and lParam the index, and -1 applies the state to all
            // items. A single index also moves the caret to that item.
            if (i == -1) {
                for (auto& it : w.items) it.selected = wParam != 0;
            } else {
                if (!valid(i)) return LB_ERR;
                w.items[static_cast<size_t>(i)].selected = wParam != 0;
                w.curSel = static_cast<int>(i);
            }
            u.changed(w, ChangeSelection);
            return 0;
        }
        case LB_GETSELCOUNT: {
            if (!isMultiSel(w)) return LB_ERR;
            return std::count_if(w.items.begin(), w.items.end(), [](const ListItem& i) { return i.selected; });
        }
        case LB_GETSELITEMS: {
            if (!isMultiSel(w)) return LB_ERR;
            int max = static_cast<int>(wParam), k = 0;
            auto* out = reinterpret_cast<int*>(lParam);
            for (int i = 0; i < n && k < max; ++i)
                if (w.items[static_cast<size_t>(i)].selected) out[k++] = i;
            return k;
        }
        case LB_SELITEMRANGE:
        case LB_SELITEMRANGEEX: {
            if (!isMultiSel(w)) return LB_ERR;
            int a, b;
            bool sel;
            // The plain message packs both ends into 16 bits each and gives the state in wParam.
            // The extended one has room for full indexes but none for the state, so the order of
            // the ends tells it: 2 to 5 selects these items, 5 to 2 deselects the same ones.
            if (msg == LB_SELITEMRANGE) {
                sel = wParam != 0;
                a = LOWORD(lParam);
                b = HIWORD(lParam);
            } else {
                a = static_cast<int>(wParam);
                b = static_cast<int>(lParam);
                sel = a <= b;
                if (a > b) std::swap(a, b);
            }
            // The range is cut to the items that exist, so an end beyond the list reaches to its
            // last item and an empty list is left alone.
            for (int i = std::max(0, a); i <= std::min(b, n - 1); ++i) w.items[static_cast<size_t>(i)].selected = sel;
            u.changed(w, ChangeSelection);
            return 0;
        }
        case LB_GETTEXT: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            if (!valid(i)) return LB_ERR;
            const CString& t = w.items[static_cast<size_t>(i)].text;
            // The extra byte is the terminating zero. The message carries no buffer size, so the
            // caller must provide at least the length from LB_GETTEXTLEN plus one.
            std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), static_cast<size_t>(t.GetLength()) + 1);
            return t.GetLength();
        }
        case LB_GETTEXTLEN: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            return valid(i) ? w.items[static_cast<size_t>(i)].text.GetLength() : LB_ERR;
        }
        case LB_GETITEMDATA: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            return valid(i) ? static_cast<LRESULT>(w.items[static_cast<size_t>(i)].data) : LB_ERR;
        }
        case LB_SETITEMDATA: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            if (!valid(i)) return LB_ERR;
            w.items[static_cast<size_t>(i)].data = static_cast<DWORD_PTR>(lParam);
            return 0;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            return findItem(w, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<LPCSTR>(lParam),
                            msg == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING: {
            int i = findItem(w, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<LPCSTR>(lParam), false);
            if (i < 0) return LB_ERR;
            // In a multiple-selection list the found item joins those already selected; curSel
            // moves to it in both kinds of list.
            if (isMultiSel(w))
                w.items[static_cast<size_t>(i)].selected = true;
            w.curSel = i;
            u.changed(w, ChangeSelection);
            return i;
        }
        case LB_GETTOPINDEX: return w.topIndex;
        case LB_SETTOPINDEX: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            // Index 0 is accepted for an empty list, so a caller can reset the view without
            // counting the items first.
            if (!valid(i) && !(i == 0 && n == 0)) return LB_ERR;
            w.topIndex = static_cast<int>(i);
            u.changed(w, ChangeSelection);
            return 0;
        }
        case LB_GETCARETINDEX: return w.curSel >= 0 ? w.curSel : 0;
        case LB_SETCARETINDEX:
            if (!valid(static_cast<INT_PTR>(wParam))) return LB_ERR;
            w.curSel = static_cast<int>(wParam);
            return 0;
        case LB_GETANCHORINDEX: return w.anchor;
        case LB_SETANCHORINDEX: w.anchor = static_cast<int>(wParam); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
            if (w.style & LBS_NOTIFY) notifyParent(u, w, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            if (w.style & LBS_NOTIFY) notifyParent(u, w, LBN_KILLFOCUS);
            return 0;
    }
    return -2;
}

// Combo boxes share the item storage and the helpers insertItem and findItem with list boxes.
// LB_ERR and CB_ERR are both -1, so results of the helpers can be returned as they are.
LRESULT comboProc(UiContext& u, Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
    const int n = static_cast<int>(w.items.size());
    auto valid = [&](INT_PTR i) { return i >= 0 && i < n; };
    switch (msg) {
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            int r = insertItem(w, msg == CB_ADDSTRING ? -1 : static_cast<int>(static_cast<INT_PTR>(wParam)),
                               CString(reinterpret_cast<LPCSTR>(lParam)), msg == CB_ADDSTRING && isSorted(w));
            if (r >= 0) u.changed(w, ChangeItems);
            return r;
        }
        case CB_DELETESTRING: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            if (!valid(i)) return CB_ERR;
            w.items.erase(w.items.begin() + i);
            if (w.curSel == i) w.curSel = -1; else if (w.curSel > i) --w.curSel;
            u.changed(w, ChangeItems | ChangeSelection);
            return static_cast<LRESULT>(w.items.size());
        }
        case CB_RESETCONTENT:
            w.items.clear();
            w.curSel = -1;
            // A drop-down list has no text of its own, it shows the selected item, so the text
            // goes with the items. With an edit part the text belongs to the user and stays.
            if (!comboHasEdit(w)) w.setText(CString());
            u.changed(w, ChangeItems | ChangeSelection | ChangeText);
            return 0;
        case CB_GETCOUNT: return n;
        case CB_GETCURSEL: return w.curSel;
        case CB_SETCURSEL: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            // An invalid index clears the selection and the text and returns CB_ERR, which is also
            // the answer to a deliberate -1. The parent gets no CBN_SELCHANGE for a selection made
            // by the program.
            setComboSel(u, w, valid(i) ? static_cast<int>(i) : -1);
            return valid(i) ? i : CB_ERR;
        }
        case CB_GETLBTEXT: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            if (!valid(i)) return CB_ERR;
            const CString& t = w.items[static_cast<size_t>(i)].text;
            std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), static_cast<size_t>(t.GetLength()) + 1);
            return t.GetLength();
        }
        case CB_GETLBTEXTLEN: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            return valid(i) ? w.items[static_cast<size_t>(i)].text.GetLength() : CB_ERR;
        }
        case CB_GETITEMDATA: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            return valid(i) ? static_cast<LRESULT>(w.items[static_cast<size_t>(i)].data) : CB_ERR;
        }
        case CB_SETITEMDATA: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            if (!valid(i)) return CB_ERR;
            w.items[static_cast<size_t>(i)].data = static_cast<DWORD_PTR>(lParam);
            return 0;
        }
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            return findItem(w, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<LPCSTR>(lParam),
                            msg == CB_FINDSTRINGEXACT);
        case CB_SELECTSTRING: {
            // A failed search returns before anything is written, so the old selection and text
            // remain. The match needs only the beginning of the item, but the full item text is
            // then shown.
            int i = findItem(w, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<LPCSTR>(lParam), false);
            if (i < 0) return CB_ERR;
            setComboSel(u, w, i);
            return i;
        }
        case CB_LIMITTEXT: w.limitText = static_cast<UINT>(wParam); return TRUE;
        case CB_GETEDITSEL: return MAKELONG(w.selStart, w.selEnd);
        case CB_SETEDITSEL:
            w.selStart = static_cast<short>(LOWORD(lParam));
            w.selEnd = static_cast<short>(HIWORD(lParam));
            clampSel(w);
            return TRUE;
        case CB_SHOWDROPDOWN:
            w.droppedDown = wParam != 0;
            u.changed(w, ChangeSelection);
            return TRUE;
        case CB_GETDROPPEDSTATE: return w.droppedDown ? TRUE : FALSE;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    return -2;
}

LRESULT listViewProc(UiContext& u, Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
    const int n = static_cast<int>(w.rows.size());
    auto valid = [&](INT_PTR i) { return i >= 0 && i < n; };
    switch (msg) {
        case LVM_INSERTCOLUMN: {
            auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!c) return -1;
            // An index beyond the last column appends, a negative one inserts at the front; the
            // position really used is returned.
            int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(w.columns.size()));
            ListViewColumn col;
            if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : "";
            if (c->mask & LVCF_FMT) col.format = c->fmt;
            if (c->mask & LVCF_WIDTH) col.width = c->cx;
            w.columns.insert(w.columns.begin() + at, col);
            // The cells behind the new column have to move with their columns: a row "a", "b"
            // becomes "a", "", "b" after an insert at 1. A row too short to reach the column needs
            // no cell, because missing texts are read as empty.
            for (auto& r : w.rows)
                if (static_cast<int>(r.texts.size()) > at && at > 0) r.texts.insert(r.texts.begin() + at, CString());
            u.changed(w, ChangeItems);
            return at;
        }
        case LVM_DELETECOLUMN: {
            int at = static_cast<int>(wParam);
            if (at < 0 || at >= static_cast<int>(w.columns.size())) return FALSE;
            w.columns.erase(w.columns.begin() + at);
            // The cells must go with their column, or the texts behind it would appear one column
            // too far to the right.
            for (auto& r : w.rows)
                if (at < static_cast<int>(r.texts.size())) r.texts.erase(r.texts.begin() + at);
            u.changed(w, ChangeItems);
            return TRUE;
        }
        case LVM_GETCOLUMN: {
            int at = static_cast<int>(wParam);
            auto* c = reinterpret_cast<LVCOLUMN*>(lParam);
            if (!c || at < 0 || at >= static_cast<int>(w.columns.size())) return FALSE;
            const ListViewColumn& col = w.columns[static_cast<size_t>(at)];
            // The mask says which fields the caller wants, and the others in its structure are
            // left as they were. The text is cut to cchTextMax.
            if (c->mask & LVCF_FMT) c->fmt = col.format;
            if (c->mask & LVCF_WIDTH) c->cx = col.width;
            if ((c->mask & LVCF_TEXT) && c->pszText) copyText(col.text, c->pszText, c->cchTextMax);
            return TRUE;
        }
        case LVM_SETCOLUMN: {
            int at = static_cast<int>(wParam);
            auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!c || at < 0 || at >= static_cast<int>(w.columns.size())) return FALSE;
            ListViewColumn& col = w.columns[static_cast<size_t>(at)];
            if (c->mask & LVCF_FMT) col.format = c->fmt;
            if (c->mask & LVCF_WIDTH) col.width = c->cx;
            if (c->mask & LVCF_TEXT) col.text = c->pszText ? c->pszText : "";
            u.changed(w, ChangeItems);
            return TRUE;
        }
        case LVM_GETCOLUMNWIDTH: {
            int at = static_cast<int>(wParam);
            return (at >= 0 && at < static_cast<int>(w.columns.size())) ? w.columns[static_cast<size_t>(at)].width : 0;
        }
        case LVM_SETCOLUMNWIDTH: {
            int at = static_cast<int>(wParam);
            if (at < 0 || at >= static_cast<int>(w.columns.size())) return FALSE;
            // The width is a signed 16-bit value in the low word, so the casts keep a negative one
            // negative instead of making it 65535 or the like.
            w.columns[static_cast<size_t>(at)].width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
            u.changed(w, ChangeItems);
            return TRUE;
        }
        case LVM_INSERTITEM: {
            auto* it = reinterpret_cast<const LVITEM*>(lParam);
            // Only a whole row can be inserted, so a subitem is refused. Its text is set
            // afterwards with LVM_SETITEM or LVM_SETITEMTEXT.
            if (!it || it->iSubItem != 0) return -1;
            int at = std::clamp(it->iItem, 0, n);
            ListViewRow r;
            r.texts.resize(std::max<size_t>(1, w.columns.size()));
            w.rows.insert(w.rows.begin() + at, r);
            // The caller's structure is const, and its index may lie beyond the list, so the real
            // position goes into a copy: item 100 in a list of 3 rows is written to row 3.
            LVITEM copy = *it;
            copy.iItem = at;
            lvSetItem(w, copy);
            u.changed(w, ChangeItems);
            // The state comes last, when the row is complete, because setListViewState notifies
            // the parent. The parent may then read the new row or even destroy the list, so w is
            // not used after this call.
            if (it->mask & LVIF_STATE) setListViewState(u, w, at, it->state, it->stateMask);
            return at;
        }
        case LVM_SETITEM: {
            auto* it = reinterpret_cast<const LVITEM*>(lParam);
            if (!it || !valid(it->iItem)) return FALSE;
            lvSetItem(w, *it);
            u.changed(w, ChangeItems);
            if ((it->mask & LVIF_STATE) && it->iSubItem == 0) setListViewState(u, w, it->iItem, it->state, it->stateMask);
            return TRUE;
        }
        case LVM_GETITEM: {
            auto* it = reinterpret_cast<LVITEM*>(lParam);
            if (!it || !valid(it->iItem)) return FALSE;
            const ListViewRow& r = w.rows[static_cast<size_t>(it->iItem)];
            if ((it->mask & LVIF_TEXT) && it->pszText) {
                size_t sub = static_cast<size_t>(std::max(0, it->iSubItem));
                // A row may have fewer texts than the list has columns; the missing cells read as
                // empty. Only the state bits named in stateMask are reported further down.
                copyText(sub < r.texts.size() ? r.texts[sub] : CString(), it->pszText, it->cchTextMax);
            }
            if (it->mask & LVIF_STATE) it->state = r.state & it->stateMask;
            if (it->mask & LVIF_PARAM) it->lParam = r.data;
            return TRUE;
        }
        case LVM_SETITEMTEXT: {
            auto* it = reinterpret_cast<const LVITEM*>(lParam);
            if (!it || !valid(static_cast<INT_PTR>(wParam))) return FALSE;
            LVITEM copy = *it;
            copy.iItem = static_cast<int>(wParam);
            // This message uses just iSubItem and pszText, and the caller may have left the rest
            // unset. Forcing the mask keeps lvSetItem from taking the data field.
            copy.mask = LVIF_TEXT;
            lvSetItem(w, copy);
            u.changed(w, ChangeItems);
            return TRUE;
        }
        case LVM_GETITEMTEXT: {
            auto* it = reinterpret_cast<LVITEM*>(lParam);
            if (!it || !valid(static_cast<INT_PTR>(wParam))) return 0;
            const ListViewRow& r = w.rows[static_cast<size_t>(wParam)];
            size_t sub = static_cast<size_t>(std::max(0, it->iSubItem));
            return copyText(sub < r.texts.size() ? r.texts[sub] : CString(), it->pszText, it->cchTextMax);
        }
        case LVM_SETITEMSTATE: {
            auto* it = reinterpret_cast<const LVITEM*>(lParam);
            INT_PTR i = static_cast<INT_PTR>(wParam);
            // Only -1 stands for all rows. Since setListViewState treats each negative index that
            // way, other negative values have to be refused here.
            if (!it || (i != -1 && !valid(i))) return FALSE;
            setListViewState(u, w, static_cast<int>(i), it->state, it->stateMask);
            return TRUE;
        }
        case LVM_GETITEMSTATE: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            return valid(i) ? static_cast<LRESULT>(w.rows[static_cast<size_t>(i)].state & static_cast<UINT>(lParam)) : 0;
        }
        case LVM_GETITEMCOUNT: return n;
        case LVM_DELETEITEM: {
            INT_PTR i = static_cast<INT_PTR>(wParam);
            if (!valid(i)) return FALSE;
            w.rows.erase(w.rows.begin() + i);
            u.changed(w, ChangeItems);
            return TRUE;
        }
        case LVM_DELETEALLITEMS:
            w.rows.clear();
            u.changed(w, ChangeItems);
            return TRUE;
        case LVM_GETNEXTITEM: {
            // Any start before the first row searches from the first row.
            int start = std::max(-1, static_cast<int>(static_cast<INT_PTR>(wParam)));
            UINT flags = static_cast<UINT>(lParam);
            // The search begins after the given row, so passing each result back in walks through
            // the list: with rows 1 and 4 selected, -1 gives 1, then 4, then -1. When both flags
            // are given, a row must satisfy both.
            for (int i = start + 1; i < n; ++i) {
                UINT st = w.rows[static_cast<size_t>(i)].state;
                if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
                if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
                return i;
            }
            return -1;
        }
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(w.rows.begin(), w.rows.end(), [](const ListViewRow& r) { return (r.state & LVIS_SELECTED) != 0; });
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            DWORD old = w.listViewExStyle;
            // A mask of 0 means that all bits are replaced. Otherwise the bits outside it survive:
            // from 0x21, a mask of 0x20 and a value of 0 leave 0x01.
            DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
            w.listViewExStyle = (w.listViewExStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
            u.changed(w, ChangeStyle);
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return w.listViewExStyle;
        case LVM_ENSUREVISIBLE: return TRUE;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    return -2;
}

LRESULT progressProc(UiContext& u, Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The ends of the range may be given in either order, and std::clamp requires its lower bound
    // not to exceed the upper one, so they are sorted here. The lambda reads the range at each
    // call, so after a range change it already uses the new ends.
    auto clampPos = [&](int p) { return std::clamp(p, std::min(w.rangeLow, w.rangeHigh), std::max(w.rangeLow, w.rangeHigh)); };
    switch (msg) {
        case PBM_SETRANGE: {
            LRESULT old = MAKELONG(w.rangeLow, w.rangeHigh);
            w.rangeLow = static_cast<short>(LOWORD(lParam));
            w.rangeHigh = static_cast<short>(HIWORD(lParam));
            // The position may lie outside the new range and is pulled in at once: position 80
            // becomes 50 when the range shrinks to 0 to 50.
            w.pos = clampPos(w.pos);
            u.changed(w, ChangeValue);
            return old;
        }
        case PBM_SETRANGE32: {
            LRESULT old = MAKELONG(w.rangeLow, w.rangeHigh);
            w.rangeLow = static_cast<int>(static_cast<INT_PTR>(wParam));
            w.rangeHigh = static_cast<int>(lParam);
            w.pos = clampPos(w.pos);
            u.changed(w, ChangeValue);
            return old;
        }
        case PBM_GETRANGE:
            if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) {
                r->iLow = w.rangeLow;
                r->iHigh = w.rangeHigh;
            }
            return wParam ? w.rangeLow : w.rangeHigh;
        case PBM_SETPOS: {
            int old = w.pos;
            // The position is kept inside the range, and the answer is the position before the
            // change, not the new one.
            w.pos = clampPos(static_cast<int>(static_cast<INT_PTR>(wParam)));
            u.changed(w, ChangeValue);
            return old;
        }
        case PBM_DELTAPOS: {
            int old = w.pos;
            w.pos = clampPos(w.pos + static_cast<int>(static_cast<INT_PTR>(wParam)));
            u.changed(w, ChangeValue);
            return old;
        }
        case PBM_SETSTEP: {
            int old = w.step;
            w.step = static_cast<int>(static_cast<INT_PTR>(wParam));
            return old;
        }
        case PBM_STEPIT: {
            int old = w.pos;
            // A step beyond the upper end carries the excess over to the lower end: in the range 0
            // to 100, position 95 with step 10 gives 105 and then 5. A negative step does not
            // wrap; the clamp stops it at the lower end.
            int next = w.pos + w.step;
            // Past the end the bar starts over from the beginning.
            if (next > std::max(w.rangeLow, w.rangeHigh)) next = std::min(w.rangeLow, w.rangeHigh) + (next - std::max(w.rangeLow, w.rangeHigh));
            w.pos = clampPos(next);
            u.changed(w, ChangeValue);
            return old;
        }
        case PBM_GETPOS: return w.pos;
    }
    return -2;
}

// The icon messages and the image messages work on the same slot, so each replaces what the other
// has set. STM_SETICON takes the handle in wParam, STM_SETIMAGE takes it in lParam with the type
// in wParam. The old handle is returned and not destroyed here.
LRESULT staticProc(UiContext& u, Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case STM_SETICON: {
            HANDLE old = w.image;
            w.image = reinterpret_cast<HANDLE>(wParam);
            w.imageType = IMAGE_ICON;
            u.changed(w, ChangeImage);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETICON: return w.imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(w.image) : 0;
        case STM_SETIMAGE: {
            HANDLE old = w.image;
            w.image = reinterpret_cast<HANDLE>(lParam);
            w.imageType = static_cast<UINT>(wParam);
            u.changed(w, ChangeImage);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETIMAGE: return w.imageType == wParam ? reinterpret_cast<LRESULT>(w.image) : 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
    }
    return -2;
}

LRESULT dialogProc(UiContext& u, Window& w, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        // The flag in the high word tells an id that was set from the 0 that means no default.
        case DM_GETDEFID: return w.defId ? MAKELONG(w.defId, DC_HASDEFID) : 0;
        case DM_SETDEFID: {
            HWND self = w.handle;
            int old = w.defId;
            w.defId = static_cast<int>(wParam);
            // The default push button follows the default id.
            for (int id : {old, w.defId}) {
                HWND b = u.childById(self, id);
                Window* bw = u.find(b);
                if (!bw || bw->kind != Kind::Button) continue;
                DWORD t = bw->style & BS_TYPEMASK;
                if (t != BS_PUSHBUTTON && t != BS_DEFPUSHBUTTON) continue;
                // The loop visits the old id and then the new one. Going from id 1 to id 5, button
                // 1 becomes a plain push button and button 5 the default; setting the same id
                // again leaves it the default. Other kinds of button were skipped above, since
                // their type bits would be lost.
                bw->style = (bw->style & ~BS_TYPEMASK) | (id == static_cast<int>(wParam) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                u.changed(*bw, ChangeStyle);
            }
            return TRUE;
        }
        case WM_CLOSE: {
            // As the close box: IDCANCEL, unless the dialog's Cancel button is disabled.
            HWND self = w.handle;
            HWND cancel = u.childById(self, IDCANCEL);
            // Only a Cancel button that exists and is disabled holds the dialog open. A dialog
            // without one still gets the command.
            if (Window* cw = u.find(cancel); cw && !cw->enabled()) return 0;
            u.deliver(self, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
    }
    return -2;
}

}  // namespace

// Gives the message first to the procedure of the window's kind and, if that does not handle it,
// to the handling common to all windows. The order lets a kind replace the common behaviour:
// WM_CLOSE destroys an ordinary window but turns into IDCANCEL for a dialog. Kinds without a
// procedure go straight to the common part.
LRESULT nativeProc(UiContext& u, Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = -2;
    switch (w.kind) {
        case Kind::Button: r = buttonProc(u, w, msg, wParam, lParam); break;
        case Kind::Edit:
        case Kind::RichEdit: r = editProc(u, w, msg, wParam, lParam); break;
        case Kind::ListBox: r = listBoxProc(u, w, msg, wParam, lParam); break;
        case Kind::ComboBox: r = comboProc(u, w, msg, wParam, lParam); break;
        case Kind::ListView: r = listViewProc(u, w, msg, wParam, lParam); break;
        case Kind::Progress: r = progressProc(u, w, msg, wParam, lParam); break;
        case Kind::Static: r = staticProc(u, w, msg, wParam, lParam); break;
        case Kind::Dialog: r = dialogProc(u, w, msg, wParam, lParam); break;
        default: break;
    }
    // A handled message must end here, as its handler may have led to the window being destroyed.
    if (r != -2) return r;
    // What every window does.
    switch (msg) {
        case WM_SETTEXT: {
            CString t(reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : "");
            HWND h = w.handle;
            // The comparison has to come before the text is replaced. An identical text reports no
            // change of the model, yet an edit still resets its caret and may notify its parent.
            bool same = w.text == t;
            w.setText(t);
            if (isEditLike(w)) {
                // Text set by the program is not an edit by the user, so the modified mark is
                // cleared, and caret and view return to the start.
                w.modified = false;
                w.selStart = w.selEnd = 0;
                w.firstVisibleLine = 0;
            }
            if (!same) u.changed(w, ChangeText);
            // A single-line edit tells its parent of the new text, a multiline plain edit stays
            // silent, and a rich edit sends EN_CHANGE if its mask asks for it. This comes after
            // the other steps because the parent's code may destroy the window.
            if (w.kind == Kind::Edit && !(w.style & ES_MULTILINE))
                editChanged(u, w);
            else if (w.kind == Kind::RichEdit && (w.eventMask & ENM_CHANGE))
                notifyParent(u, w, EN_CHANGE);
            (void)h;
            return TRUE;
        }
        case WM_GETTEXT: return copyText(w.text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
        case WM_GETTEXTLENGTH: return w.text.GetLength();
        case WM_SETFONT:
            w.font = reinterpret_cast<HFONT>(wParam);
            u.changed(w, ChangeFont);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(w.font);
        case WM_SETICON: {
            // The reference lets one exchange serve both icons. Any value other than ICON_BIG
            // means the small one.
            HICON& slot = wParam == ICON_BIG ? w.iconBig : w.iconSmall;
            HICON old = slot;
            slot = reinterpret_cast<HICON>(lParam);
            u.changed(w, ChangeImage);
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w.iconBig : w.iconSmall);
        case WM_PAINT: w.needsPaint = false; return 0;
        case WM_ERASEBKGND: return TRUE;
        case WM_CLOSE: u.destroyWindow(w.handle); return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are for the system's own use and have to be
            // masked off before comparing. The close is delivered as WM_CLOSE rather than done
            // here, so a window's own answer to WM_CLOSE still counts.
            if ((wParam & 0xFFF0) == SC_CLOSE) u.deliver(w.handle, WM_CLOSE, 0, 0);
            return 0;
        case WM_GETDLGCODE: return 0;
        case WM_NOTIFY:
        case WM_COMMAND:
            // A child's notification reaches a window without a class-library object: pass it up
            // only for control bars, which act for their frame.
            return 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Input.

namespace {
// A window can take input only if it and all its ancestors exist, are enabled and are visible, so
// a button in a disabled dialog is refused even when it is enabled itself.
bool reachable(UiContext& u, HWND h) {
    for (HWND p = h; p;) {
        Window* w = u.find(p);
        if (!w || !w->enabled() || !w->visible()) return false;
        p = w->parent;
    }
    return true;
}
}  // namespace

// Carries out a click as the user would: focus, then the new check state, then BN_CLICKED. Each of
// these can run the program's code, so the window is looked up again after each one. It returns
// false when the window is not a button, cannot be reached or is a group box.
bool userClick(HWND button) {
    UiContext& u = ui();
    Window* w = u.find(button);
    if (!w || w->kind != Kind::Button || !reachable(u, button)) return false;
    DWORD type = w->style & BS_TYPEMASK;
    if (type == BS_GROUPBOX) return false;
    u.setFocus(button);
    w = u.find(button);
    if (!w) return false;
    // Only the automatic types change their state by themselves. For the others the click is just
    // reported, and the parent sets the check if it wants to.
    if (type == BS_AUTOCHECKBOX) {
        u.deliver(button, BM_SETCHECK, w->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    } else if (type == BS_AUTO3STATE) {
        // Steps through the three states in a circle: unchecked, checked, indeterminate and back
        // to unchecked.
        u.deliver(button, BM_SETCHECK, (w->check + 1) % 3, 0);
    } else if (type == BS_AUTORADIOBUTTON) {
        std::vector<HWND> group;
        radioGroup(u, *w, group);
        // The other radio buttons of the group are cleared before this one is set, so the group
        // does not pass through a state with two checked. The handles were collected beforehand,
        // and each is looked up again because the previous delivery may have removed it.
        for (HWND g : group)
            if (const Window* gw = u.find(g); gw && g != button && isRadio(*gw)) u.deliver(g, BM_SETCHECK, BST_UNCHECKED, 0);
        u.deliver(button, BM_SETCHECK, BST_CHECKED, 0);
    }
    w = u.find(button);
    // If the window is gone by now, the click has still taken place, so the answer is true and
    // only the notification is dropped.
    if (!w) return true;
    notifyParent(u, *w, BN_CLICKED);
    return true;
}

// Replaces the whole text as if the user had typed it, with the control's style and limit applied.
// For an edit, false may mean that nothing was done, or that the text was set but some characters
// were refused or cut off.
bool userSetText(HWND edit, const CString& text) {
    UiContext& u = ui();
    Window* w = u.find(edit);
    if (!w || !reachable(u, edit)) return false;
    if (w->kind == Kind::ComboBox) {
        if (!comboHasEdit(*w)) return false;
        w->setText(w->limitText ? text.Left(static_cast<int>(w->limitText)) : text);
        // Typed text does not come from the list, so no item is selected any more, even if the
        // text equals one. For a combo box a limit of 0 means no limit.
        w->curSel = -1;
        u.changed(*w, ChangeText | ChangeSelection);
        notifyParent(u, *w, CBN_EDITUPDATE);
        if (Window* again = u.find(edit)) notifyParent(u, *again, CBN_EDITCHANGE);
        return true;
    }
    if (!isEditLike(*w) || (w->style & ES_READONLY)) return false;
    bool all = true;
    CString t;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        // A number-only edit refuses every character that is not a digit.
        if ((w->style & ES_NUMBER) && !(c >= '0' && c <= '9')) {
            // The refused character is skipped and the rest goes on: "1a2" in a number-only edit
            // becomes "12", and the result is false.
            all = false;
            continue;
        }
        if (w->style & ES_UPPERCASE) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        if (w->style & ES_LOWERCASE) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        t += c;
    }
    // The limit is applied after the filter, so refused characters do not use it up: with a limit
    // of 2, "1a2" still gives "12".
    UINT limit = w->limitText ? w->limitText : 32767;
    if (static_cast<UINT>(t.GetLength()) > limit) {
        t = t.Left(static_cast<int>(limit));
        all = false;
    }
    w->setText(t);
    // The caret ends up behind the last character, as after typing, and unlike WM_SETTEXT this
    // marks the text as modified.
    w->selStart = w->selEnd = t.GetLength();
    w->modified = true;
    u.changed(*w, ChangeText | ChangeSelection);
    editChanged(u, *w);
    return all;
}

// Selects an item as a click would, with add standing for the click that extends the selection.
// Unlike the selection messages, it notifies the parent. Setting the focus can already run the
// program's code, so the window is fetched again before its items are read.
bool userSelect(HWND list, int index, bool add) {
    UiContext& u = ui();
    Window* w = u.find(list);
    if (!w || !reachable(u, list)) return false;
    u.setFocus(list);
    w = u.find(list);
    if (!w) return false;
    if (w->kind == Kind::ListBox) {
        int n = static_cast<int>(w->items.size());
        // Index -1 is allowed for list boxes and stands for no item: it clears a single selection
        // and, without add, an extended one.
        if (index < -1 || index >= n) return false;
        if (isMultiSel(*w)) {
            bool extended = (w->style & LBS_EXTENDEDSEL) != 0;
            if (extended && !add)
                for (auto& it : w->items) it.selected = false;
            if (index >= 0) {
                auto& it = w->items[static_cast<size_t>(index)];
                // A plain click in an extended list leaves just this item selected, while add
                // toggles it and keeps the others. A list with only LBS_MULTIPLESEL toggles the
                // item on each click, whatever add says.
                it.selected = (extended && !add) ? true : !it.selected;
                w->curSel = index;
                w->anchor = index;
            }
        } else {
            w->curSel = index;
        }
        u.changed(*w, ChangeSelection);
        if (w->style & LBS_NOTIFY) notifyParent(u, *w, LBN_SELCHANGE);
        return true;
    }
    if (w->kind == Kind::ComboBox) {
        if (index < 0 || index >= static_cast<int>(w->items.size())) return false;
        // The new selection and text are in place before the parent hears of them, so its
        // CBN_SELCHANGE handler reads the new item.
        setComboSel(u, *w, index);
        notifyParent(u, *w, CBN_SELCHANGE);
        if (Window* again = u.find(list)) notifyParent(u, *again, CBN_SELENDOK);
        return true;
    }
    if (w->kind == Kind::ListView) {
        if (index < 0 || index >= static_cast<int>(w->rows.size())) return false;
        if (!add || (w->style & LVS_SINGLESEL))
            for (int i = 0; i < static_cast<int>(w->rows.size()); ++i) {
                Window* again = u.find(list);
                if (!again) return false;
                // The clicked row is left out, so if it was selected already, the parent does not
                // see it go off and on again.
                if (i != index) setListViewState(u, *again, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
            }
        if (Window* again = u.find(list))
            setListViewState(u, *again, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (Window* again = u.find(list); again && again->parent) {
            // The click is reported after the changes of state, so its handler finds the new
            // selection. The structure is on the stack and is valid only during the delivery.
            NMHDR nm{list, static_cast<UINT_PTR>(again->id), NM_CLICK};
            u.deliver(again->parent, WM_NOTIFY, static_cast<WPARAM>(again->id), reinterpret_cast<LPARAM>(&nm));
        }
        return true;
    }
    return false;
}

// Replaces the selection of a multiple-selection list box in one step, with a single LBN_SELCHANGE
// for the whole change. An empty list of indexes clears the selection but leaves caret and anchor
// in place; otherwise both go to the last index given.
bool userSelectMany(HWND list, const std::vector<int>& indexes) {
    UiContext& u = ui();
    Window* w = u.find(list);
    if (!w || w->kind != Kind::ListBox || !isMultiSel(*w) || !reachable(u, list)) return false;
    // All indexes are checked before anything is changed, so one bad index leaves focus and
    // selection untouched.
    for (int i : indexes)
        if (i < 0 || i >= static_cast<int>(w->items.size())) return false;
    u.setFocus(list);
    w = u.find(list);
    if (!w) return false;
    for (auto& it : w->items) it.selected = false;
    for (int i : indexes) w->items[static_cast<size_t>(i)].selected = true;
    if (!indexes.empty()) w->curSel = w->anchor = indexes.back();
    u.changed(*w, ChangeSelection);
    if (w->style & LBS_NOTIFY) notifyParent(u, *w, LBN_SELCHANGE);
    return true;
}

// The request takes the way of the close box: SC_CLOSE, then WM_CLOSE in nativeProc. The program
// may refuse it on the way, so true means that the request was delivered, not that the window is
// gone.
bool userClose(HWND window) {
    UiContext& u = ui();
    Window* w = u.find(window);
    if (!w) return false;
    u.deliver(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

// Searches the menu depth first for a command with this id and sets popup and index only when it
// is found. Separators and popups are not matched, and of several items with the same id the first
// one wins.
bool findMenuItem(HMENU menu, UINT id, HMENU& popup, int& index, std::vector<std::pair<HMENU, int>>* path) {
    UiContext& u = ui();
    Menu* m = u.findMenu(menu);
    if (!m) return false;
    for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
        const MenuItem& it = m->items[static_cast<size_t>(i)];
        if (it.popup) {
            // The path holds each popup with its position in the menu above it, outermost first.
            // An entry is added before the search goes down and removed if nothing was found
            // there, so on success the path is exactly the chain of popups to open.
            if (path) path->push_back({it.popup, i});
            if (findMenuItem(it.popup, id, popup, index, path)) return true;
            if (path) path->pop_back();
        } else if (!(it.flags & MF_SEPARATOR) && it.id == id) {
            popup = menu;
            index = i;
            return true;
        }
    }
    return false;
}

// Sends the message with which a program brings a popup's items up to date just before it is
// shown. The FALSE says that the popup is not the window menu.
bool userOpenMenu(HWND frame, HMENU popup, int index) {
    UiContext& u = ui();
    if (!reachable(u, frame)) return false;
    u.deliver(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, FALSE));
    return true;
}

bool userMenuHighlight(HWND frame, HMENU menu, int index) {
    UiContext& u = ui();
    Menu* m = u.findMenu(menu);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size()) || !reachable(u, frame)) return false;
    const MenuItem& it = m->items[static_cast<size_t>(index)];
    // A popup's item is named by its position, a command by its id.
    UINT item = it.popup ? static_cast<UINT>(index) : it.id;
    // Disabled and grayed items can be highlighted too; their state goes into the flags, so the
    // receiver can tell.
    UINT flags = MF_HILITE | (it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR)) | (it.popup ? MF_POPUP : 0);
    u.deliver(frame, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(menu));
    return true;
}

bool userMenuClosed(HWND frame) {
    UiContext& u = ui();
    if (!reachable(u, frame)) return false;
    // Flags of 0xFFFF together with a null menu are the system's sign that the menu has been
    // closed.
    u.deliver(frame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    return true;
}

// Chooses a command in the frame's menu bar with the messages a user's choice would cause, in the
// same order. A false result for a disabled item comes after the menu messages have been sent, so
// their handlers have run all the same.
bool userMenuCommand(HWND frame, UINT id) {
    UiContext& u = ui();
    Window* w = u.find(frame);
    if (!w || !w->menu || !reachable(u, frame)) return false;
    HMENU bar = w->menu;
    HMENU popup = nullptr;
    int index = -1;
    std::vector<std::pair<HMENU, int>> path;
    if (!findMenuItem(bar, id, popup, index, &path)) return false;
    // The menu and then each popup on the path are announced before the item's state is read,
    // since programs enable and disable their items in answer to these messages.
    u.deliver(frame, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    for (auto& [sub, pos] : path) u.deliver(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(pos, FALSE));
    // The handlers may have rebuilt the menu, so the popup is looked up again and the index is
    // checked against its present size.
    Menu* m = u.findMenu(popup);
    if (!m || index >= static_cast<int>(m->items.size())) return false;
    if (m->items[static_cast<size_t>(index)].flags & (MF_GRAYED | MF_DISABLED)) return false;
    userMenuHighlight(frame, popup, index);
    userMenuClosed(frame);
    u.deliver(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return true;
}

// Presses a toolbar button. Id 0 does not match any button, and disabled or hidden buttons refuse
// the click.
bool userToolbarClick(HWND toolbar, UINT id) {
    UiContext& u = ui();
    Window* w = u.find(toolbar);
    if (!w || w->kind != Kind::ToolBar || !reachable(u, toolbar)) return false;
    auto it = std::find_if(w->buttons.begin(), w->buttons.end(), [id](const ToolbarButton& b) { return b.id == id && id != 0; });
    if (it == w->buttons.end()) return false;
    constexpr UINT kDisabled = 0x0400, kHidden = 0x1000, kCheckBox = 0x0002, kChecked = 0x0100;
    if (it->state & (kDisabled | kHidden)) return false;
    if (it->style & kCheckBox) {
        // A check button changes its state before the command is sent, so the command's handler
        // sees the new one.
        it->state ^= kChecked;
        u.changed(*w, ChangeItems);
    }
    // The owner takes precedence over the parent as the receiver of the command. userToolbarHover
    // makes the same choice, so prompt and command reach the same window.
    HWND target = w->owner ? w->owner : w->parent;
    // The command of a toolbar button goes to the frame as a menu command would.
    u.deliver(target, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return true;
}

bool userToolbarHover(HWND toolbar, UINT id) {
    UiContext& u = ui();
    Window* w = u.find(toolbar);
    if (!w || w->kind != Kind::ToolBar || !reachable(u, toolbar)) return false;
    auto* bar = dynamic_cast<CControlBar*>(w->wnd);
    // Only bars with the CBRS_FLYBY style show prompts while the pointer moves over them. A
    // toolbar without a CControlBar object behind it fails the cast and is refused as well.
    if (!bar || !(bar->GetBarStyle() & CBRS_FLYBY)) return false;
    // Id 0 means that the pointer has left the buttons, so it needs no matching button.
    if (id && std::none_of(w->buttons.begin(), w->buttons.end(), [id](const ToolbarButton& b) { return b.id == id; }))
        return false;
    HWND target = w->owner ? w->owner : w->parent;
    // The prompt while the pointer is over the button, the idle message once it has left.
    u.deliver(target, WM_SETMESSAGESTRING, id ? id : AFX_IDS_IDLEMESSAGE, 0);
    return true;
}

// Returns how many whole lines the view holds. A page size set through userScroll wins; otherwise
// the client height is divided by the text height, so 50 pixels with a height of 16 give 3. The
// two lower bounds of 1 prevent a division by zero and an empty page, which scrollCaret could not
// work with.
int shownLines(const Window& w) {
    if (w.pageLines > 0) return w.pageLines;
    RECT c = w.clientRect();
    return std::max(1, static_cast<int>(c.bottom - c.top) / std::max(1, textHeight(w.font)));
}

// Records where the view stands and how many lines it shows. The first line is held within the
// text, and a page size of 0 or less makes shownLines measure the window again. Unlike
// EM_LINESCROLL, it reports no change.
bool userScroll(HWND edit, int firstLine, int pageLines) {
    UiContext& u = ui();
    Window* w = u.find(edit);
    if (!w || !isEditLike(*w) || !isMultiline(*w)) return false;
    int lines = static_cast<int>(w->lineStarts().size());
    w->firstVisibleLine = std::clamp(firstLine, 0, std::max(0, lines - 1));
    w->pageLines = std::max(0, pageLines);
    return true;
}

bool userKey(HWND target, UINT vk, bool ctrl, bool shift, bool alt) {
    UiContext& u = ui();
    // Without a target the key goes to the window that has the focus.
    if (!target) target = u.focus();
    if (!target || !u.find(target)) return false;
    // Edit controls read the modifiers from this state while they handle the key, so it must be
    // set before the message is pumped and cleared only after the release has been handled.
    u.setKeyDown(VK_CONTROL, ctrl);
    u.setKeyDown(VK_SHIFT, shift);
    u.setKeyDown(VK_MENU, alt);
    // With Alt held, a key arrives as a system key message. Pumping after the press lets all its
    // effects finish before the release is posted.
    u.post(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
    pumpPending();
    u.post(target, alt ? WM_SYSKEYUP : WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001));
    pumpPending();
    u.setKeyDown(VK_CONTROL, false);
    u.setKeyDown(VK_SHIFT, false);
    u.setKeyDown(VK_MENU, false);
    return true;
}

}  // namespace afx::ui
