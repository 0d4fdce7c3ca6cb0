// The control classes: thin wrappers of the messages of the model's controls.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/afx/ui/afxcmn.h"
#include "platform/afx/ui/afxdlgs.h"
#include "platform/afx/ui/driver.h"

using afx::ui::ui;
using afx::ui::Window;

// Gives typed C++ calls for the standard controls and for the file, font and find dialogs. A
// control call packs its arguments into a message, sends it through msg() to the window in m_hWnd
// and casts the reply; the state lives in the window, so the window has to exist first. The file
// and font dialogs copy their members into a request, hand it to a show function and copy the
// answer back on IDOK, after which the getters read it. The find dialog is modeless: it reports to
// its owner through a registered message and shares m_fr with it for as long as the dialog object
// lives.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)

namespace {
// Shared path of the control wrappers. The reply is cast from LRESULT to T, so a caller that names
// int or UINT keeps the low 32 bits, while handles and item data need the full pointer width. It
// takes a const CWnd because sending a message changes no member of the wrapper, which lets const
// getters use it.
template <class T = LRESULT>
T msg(const CWnd* w, UINT m, WPARAM wp = 0, LPARAM lp = 0) {
    return static_cast<T>(::SendMessageA(w->m_hWnd, m, wp, lp));
}
}  // namespace

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(afx::ui::wc::Static, lpszText, dwStyle, rect, pParentWnd, nID);
}
// STM_SETICON carries the handle in wParam, unlike STM_SETIMAGE below, which has the image type
// there and the handle in lParam. The reply is the icon shown before, so a caller that owns the
// old icon can release it.
HICON CStatic::SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(msg(this, STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(msg(this, STM_GETICON)); }
HBITMAP CStatic::SetBitmap(HBITMAP h) {
    return reinterpret_cast<HBITMAP>(msg(this, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(h)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(msg(this, STM_GETIMAGE, IMAGE_BITMAP)); }

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(afx::ui::wc::Button, lpszCaption, dwStyle, rect, pParentWnd, nID);
}
UINT CButton::GetState() const { return msg<UINT>(this, BM_GETSTATE); }
void CButton::SetState(BOOL bHighlight) { msg(this, BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
int CButton::GetCheck() const { return msg<int>(this, BM_GETCHECK); }
void CButton::SetCheck(int nCheck) { msg(this, BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
// The low 16 bits of a window style belong to the control class and the high 16 to the window
// manager. A style of 0x50000003 gives 3, the button kind without the child and visible bits.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { msg(this, BM_SETSTYLE, nStyle, bRedraw); }
// The button keeps icon and bitmap under separate image types, so the type in wParam must match
// the kind of handle in lParam. The previous image of that type comes back to the caller.
HICON CButton::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(msg(this, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(msg(this, BM_GETIMAGE, IMAGE_ICON)); }
HBITMAP CButton::SetBitmap(HBITMAP h) {
    return reinterpret_cast<HBITMAP>(msg(this, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(h)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(msg(this, BM_GETIMAGE, IMAGE_BITMAP)); }

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(afx::ui::wc::Edit, "", dwStyle, rect, pParentWnd, nID);
}
BOOL CEdit::CanUndo() const { return msg<BOOL>(this, EM_CANUNDO); }
int CEdit::GetLineCount() const { return msg<int>(this, EM_GETLINECOUNT); }
BOOL CEdit::GetModify() const { return msg<BOOL>(this, EM_GETMODIFY); }
void CEdit::SetModify(BOOL b) { msg(this, EM_SETMODIFY, static_cast<WPARAM>(b)); }
// Packs both ends into one DWORD, start in the low word and end in the high word, so it suits
// positions up to 65535. The overload with two references has no such limit.
DWORD CEdit::GetSel() const { return msg<DWORD>(this, EM_GETSEL); }
// Passing the addresses of two DWORDs makes the control write full 32-bit positions, so the packed
// reply can be ignored. Both start at zero and are converted to int at the end.
void CEdit::GetSel(int& s, int& e) const {
    DWORD a = 0, b = 0;
    msg(this, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    s = static_cast<int>(a);
    e = static_cast<int>(b);
}
// Takes the packed form that GetSel() returns: 0x00090005 selects from 5 up to 9. Each end has 16
// bits, so longer texts need the overload with two ints. The unnamed BOOL has no effect in either
// overload.
void CEdit::SetSel(DWORD sel, BOOL) { msg(this, EM_SETSEL, LOWORD(sel), HIWORD(sel)); }
// By the rules of EM_SETSEL, 0 and -1 select the whole text, and a start of -1 removes the
// selection.
void CEdit::SetSel(int s, int e, BOOL) { msg(this, EM_SETSEL, static_cast<WPARAM>(s), e); }
// With undo FALSE the replacement cannot be undone by the user. If nothing is selected, the text
// goes in at the caret.
void CEdit::ReplaceSel(LPCTSTR t, BOOL undo) { msg(this, EM_REPLACESEL, static_cast<WPARAM>(undo), reinterpret_cast<LPARAM>(t)); }
void CEdit::LimitText(int n) { msg(this, EM_LIMITTEXT, static_cast<WPARAM>(n)); }
void CEdit::SetLimitText(UINT n) { msg(this, EM_SETLIMITTEXT, n); }
UINT CEdit::GetLimitText() const { return msg<UINT>(this, EM_GETLIMITTEXT); }
// Turns a line number into the index of its first character; -1 stands for the line with the
// caret. LineFromChar() goes the other way.
int CEdit::LineIndex(int n) const { return msg<int>(this, EM_LINEINDEX, static_cast<WPARAM>(n)); }
int CEdit::LineLength(int n) const { return msg<int>(this, EM_LINELENGTH, static_cast<WPARAM>(n)); }
int CEdit::LineFromChar(int n) const { return msg<int>(this, EM_LINEFROMCHAR, static_cast<WPARAM>(n)); }
// The message wants the horizontal amount in wParam and the vertical one in lParam, the reverse of
// the parameter order here. Swapping them would still compile and would scroll the wrong way.
void CEdit::LineScroll(int lines, int chars) { msg(this, EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
int CEdit::GetFirstVisibleLine() const { return msg<int>(this, EM_GETFIRSTVISIBLELINE); }
BOOL CEdit::SetReadOnly(BOOL b) { return msg<BOOL>(this, EM_SETREADONLY, static_cast<WPARAM>(b)); }
void CEdit::Clear() { msg(this, WM_CLEAR); }
void CEdit::Copy() { msg(this, WM_COPY); }
void CEdit::Cut() { msg(this, WM_CUT); }
void CEdit::Paste() { msg(this, WM_PASTE); }
BOOL CEdit::Undo() { return msg<BOOL>(this, EM_UNDO); }

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(afx::ui::wc::ListBox, "", dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const { return msg<int>(this, LB_GETCOUNT); }
int CListBox::GetCurSel() const { return msg<int>(this, LB_GETCURSEL); }
int CListBox::SetCurSel(int n) { return msg<int>(this, LB_SETCURSEL, static_cast<WPARAM>(n)); }
int CListBox::GetSel(int n) const { return msg<int>(this, LB_GETSEL, static_cast<WPARAM>(n)); }
// LB_SETSEL has the flag in wParam and the index in lParam, the reverse of most list box messages.
// It is meant for multiple-selection lists, where index -1 applies the flag to all items;
// single-selection lists use SetCurSel().
int CListBox::SetSel(int n, BOOL b) { return msg<int>(this, LB_SETSEL, static_cast<WPARAM>(b), n); }
int CListBox::GetSelCount() const { return msg<int>(this, LB_GETSELCOUNT); }
// The array must have room for max ints. The reply is the number of indexes written, or LB_ERR for
// a single-selection list.
int CListBox::GetSelItems(int max, LPINT out) const {
    return msg<int>(this, LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(out));
}
// Both ends travel in one LPARAM, 16 bits each, so the range can address items 0 to 65535.
int CListBox::SelItemRange(BOOL b, int first, int last) {
    return msg<int>(this, LB_SELITEMRANGE, static_cast<WPARAM>(b), MAKELPARAM(first, last));
}
int CListBox::GetTopIndex() const { return msg<int>(this, LB_GETTOPINDEX); }
int CListBox::SetTopIndex(int n) { return msg<int>(this, LB_SETTOPINDEX, static_cast<WPARAM>(n)); }
// LB_ERR is -1, so an item whose data is itself -1 cannot be told from a bad index by the reply
// alone.
DWORD_PTR CListBox::GetItemData(int n) const { return msg<DWORD_PTR>(this, LB_GETITEMDATA, static_cast<WPARAM>(n)); }
int CListBox::SetItemData(int n, DWORD_PTR d) { return msg<int>(this, LB_SETITEMDATA, static_cast<WPARAM>(n), static_cast<LPARAM>(d)); }
// No length is passed along, so the buffer must already hold GetTextLen(n) characters and the
// closing zero. The CString overload does this sizing itself.
int CListBox::GetText(int n, LPTSTR buf) const { return msg<int>(this, LB_GETTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(buf)); }
// Asks for the length first and then fetches into a buffer one byte larger for the closing zero: a
// text of 5 characters uses 6 bytes.
void CListBox::GetText(int n, CString& s) const {
    int len = GetTextLen(n);
    s.Empty();
    // A bad index yields LB_ERR, which is negative. Leaving here keeps it from becoming a huge
    // size_t below, and s has already been emptied, so the caller does not see an old text.
    if (len < 0) return;
    std::vector<char> buf(static_cast<size_t>(len) + 1);
    GetText(n, buf.data());
    s = CString(buf.data(), len);
}
int CListBox::GetTextLen(int n) const { return msg<int>(this, LB_GETTEXTLEN, static_cast<WPARAM>(n)); }
int CListBox::GetCaretIndex() const { return msg<int>(this, LB_GETCARETINDEX); }
int CListBox::SetCaretIndex(int n, BOOL b) { return msg<int>(this, LB_SETCARETINDEX, static_cast<WPARAM>(n), b); }
int CListBox::GetAnchorIndex() const { return msg<int>(this, LB_GETANCHORINDEX); }
void CListBox::SetAnchorIndex(int n) { msg(this, LB_SETANCHORINDEX, static_cast<WPARAM>(n)); }
// The reply is the index where the item landed. In a sorted list that need not be the end, so use
// this index for SetItemData() rather than GetCount() - 1.
int CListBox::AddString(LPCTSTR s) { return msg<int>(this, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
int CListBox::DeleteString(UINT n) { return msg<int>(this, LB_DELETESTRING, n); }
// Inserts at exactly n, even in a sorted list, so mixing it with AddString() there can break the
// order. An index of -1 appends.
int CListBox::InsertString(int n, LPCTSTR s) { return msg<int>(this, LB_INSERTSTRING, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(s)); }
void CListBox::ResetContent() { msg(this, LB_RESETCONTENT); }
// Matches items that begin with s, ignoring case. The search starts behind the item `after` and
// wraps round to the top, ending at that item; -1 searches the whole list from the start.
// FindStringExact() needs the entire text to match.
int CListBox::FindString(int after, LPCTSTR s) const {
    return msg<int>(this, LB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s));
}
int CListBox::FindStringExact(int after, LPCTSTR s) const {
    return msg<int>(this, LB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s));
}
// Searches like FindString() and also selects the hit. If nothing matches, the reply is LB_ERR and
// the current selection stays.
int CListBox::SelectString(int after, LPCTSTR s) {
    return msg<int>(this, LB_SELECTSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s));
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(afx::ui::wc::ComboBox, "", dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return msg<int>(this, CB_GETCOUNT); }
int CComboBox::GetCurSel() const { return msg<int>(this, CB_GETCURSEL); }
// An index of -1 clears the selection and the edit field. The reply is then CB_ERR although
// nothing went wrong.
int CComboBox::SetCurSel(int n) { return msg<int>(this, CB_SETCURSEL, static_cast<WPARAM>(n)); }
DWORD CComboBox::GetEditSel() const { return msg<DWORD>(this, CB_GETEDITSEL); }
// Unlike EM_SETSEL, both ends share the LPARAM, 16 bits each: 2 and 6 become 0x00060002. An end of
// -1 arrives as 0xFFFF.
BOOL CComboBox::SetEditSel(int s, int e) { return msg<BOOL>(this, CB_SETEDITSEL, 0, MAKELPARAM(s, e)); }
BOOL CComboBox::LimitText(int n) { return msg<BOOL>(this, CB_LIMITTEXT, static_cast<WPARAM>(n)); }
DWORD_PTR CComboBox::GetItemData(int n) const { return msg<DWORD_PTR>(this, CB_GETITEMDATA, static_cast<WPARAM>(n)); }
int CComboBox::SetItemData(int n, DWORD_PTR d) { return msg<int>(this, CB_SETITEMDATA, static_cast<WPARAM>(n), static_cast<LPARAM>(d)); }
int CComboBox::GetLBText(int n, LPTSTR buf) const {
    return msg<int>(this, CB_GETLBTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(buf));
}
// Same two-step fetch as CListBox::GetText(): length, then text into length + 1 bytes. A bad index
// gives a negative length and leaves s empty.
void CComboBox::GetLBText(int n, CString& s) const {
    int len = GetLBTextLen(n);
    s.Empty();
    if (len < 0) return;
    std::vector<char> buf(static_cast<size_t>(len) + 1);
    GetLBText(n, buf.data());
    s = CString(buf.data(), len);
}
int CComboBox::GetLBTextLen(int n) const { return msg<int>(this, CB_GETLBTEXTLEN, static_cast<WPARAM>(n)); }
void CComboBox::ShowDropDown(BOOL b) { msg(this, CB_SHOWDROPDOWN, static_cast<WPARAM>(b)); }
BOOL CComboBox::GetDroppedState() const { return msg<BOOL>(this, CB_GETDROPPEDSTATE); }
int CComboBox::AddString(LPCTSTR s) { return msg<int>(this, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
int CComboBox::DeleteString(UINT n) { return msg<int>(this, CB_DELETESTRING, n); }
int CComboBox::InsertString(int n, LPCTSTR s) {
    return msg<int>(this, CB_INSERTSTRING, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(s));
}
void CComboBox::ResetContent() { msg(this, CB_RESETCONTENT); }
int CComboBox::FindString(int after, LPCTSTR s) const {
    return msg<int>(this, CB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s));
}
int CComboBox::FindStringExact(int after, LPCTSTR s) const {
    return msg<int>(this, CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s));
}
int CComboBox::SelectString(int after, LPCTSTR s) {
    return msg<int>(this, CB_SELECTSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(s));
}

// ---------------------------------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(afx::ui::wc::ListView, "", dwStyle, rect, pParentWnd, nID);
}
// The overload that sends the message; the one with separate arguments fills an LVCOLUMN and ends
// up here.
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* c) { return msg<int>(this, LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(c)); }
// A width or subitem of -1 means "not given". The field's bit then stays out of the mask, so the
// control ignores the field instead of reading -1 as a value.
int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN c{};
    c.mask = LVCF_FMT | LVCF_TEXT;
    c.fmt = nFormat;
    // LVCOLUMN serves reading and writing alike, so its text pointer is not const. An insertion
    // just reads the text, which makes the cast acceptable here.
    c.pszText = const_cast<LPSTR>(heading);
    if (nWidth != -1) {
        c.mask |= LVCF_WIDTH;
        c.cx = nWidth;
    }
    if (nSubItem != -1) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &c);
}
BOOL CListCtrl::DeleteColumn(int nCol) { return msg<BOOL>(this, LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)); }
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* c) const { return msg<BOOL>(this, LVM_GETCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(c)); }
int CListCtrl::GetColumnWidth(int nCol) const { return msg<int>(this, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)); }
// The width goes into the low word of the LPARAM, so 16 bits of cx reach the control; 120 is sent
// as 0x00000078.
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) { return msg<BOOL>(this, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)); }
int CListCtrl::InsertItem(const LVITEM* it) { return msg<int>(this, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(it)); }
// The mask names text alone, so the zeros for state, image and lParam are placeholders that the
// control does not read.
int CListCtrl::InsertItem(int nItem, LPCTSTR s) { return InsertItem(LVIF_TEXT, nItem, s, 0, 0, 0, 0); }
// Fills every field it was given and leaves it to nMask to say which of them count. A value whose
// LVIF_ bit is missing is ignored without an error.
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR s, UINT nState, UINT nStateMask, int nImage, LPARAM lParam) {
    LVITEM it{};
    it.mask = nMask;
    it.iItem = nItem;
    it.pszText = const_cast<LPSTR>(s);
    it.state = nState;
    it.stateMask = nStateMask;
    it.iImage = nImage;
    it.lParam = lParam;
    return InsertItem(&it);
}
BOOL CListCtrl::DeleteItem(int nItem) { return msg<BOOL>(this, LVM_DELETEITEM, static_cast<WPARAM>(nItem)); }
BOOL CListCtrl::DeleteAllItems() { return msg<BOOL>(this, LVM_DELETEALLITEMS); }
BOOL CListCtrl::GetItem(LVITEM* it) const { return msg<BOOL>(this, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(it)); }
BOOL CListCtrl::SetItem(const LVITEM* it) { return msg<BOOL>(this, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(it)); }
// For this message the item index goes in wParam, and the structure carries just the subitem and
// the text, so neither mask nor iItem is set.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR s) {
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(s);
    return msg<BOOL>(this, LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it));
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // The buffer grows until the whole text fits.
    std::vector<char> buf(256);
    for (;;) {
        int n = GetItemText(nItem, nSubItem, buf.data(), static_cast<int>(buf.size()));
        // A reply of size - 1 may be a cut text, so only a shorter one is accepted. With 300
        // characters the first pass returns 255, which is not below 255; the buffer doubles to
        // 512, and 300 is below 511. A text of exactly 255 characters costs one extra pass.
        if (n < static_cast<int>(buf.size()) - 1) return CString(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}
// nLen counts the closing zero as well, so at most nLen - 1 characters of text arrive. The CString
// overload relies on this to notice a text that was cut.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR s, int nLen) const {
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = s;
    it.cchTextMax = nLen;
    return msg<int>(this, LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it));
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const { return msg<UINT>(this, LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask); }
// Just the bits in nMask change. To deselect an item, pass state 0 with mask LVIS_SELECTED; focus
// and the other bits stay as they are.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM it{};
    it.state = nState;
    it.stateMask = nMask;
    return msg<BOOL>(this, LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it));
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR d) {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    it.lParam = static_cast<LPARAM>(d);
    return SetItem(&it);
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    // Zeroed first, because the result of GetItem() is not checked: lParam stays 0 unless the
    // control fills it in. A stored 0 looks the same to the caller.
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    GetItem(&it);
    return static_cast<DWORD_PTR>(it.lParam);
}
int CListCtrl::GetItemCount() const { return msg<int>(this, LVM_GETITEMCOUNT); }
UINT CListCtrl::GetSelectedCount() const { return msg<UINT>(this, LVM_GETSELECTEDCOUNT); }
int CListCtrl::GetNextItem(int nItem, int nFlags) const { return msg<int>(this, LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), nFlags); }
// A POSITION here is the item index plus one, held in a pointer. Item 0 thus becomes 1 and differs
// from null, and the -1 of "nothing selected" becomes null, which ends the caller's loop.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(1 + GetNextItem(-1, LVNI_SELECTED)));
}
// Returns the item in pos and moves pos on to the next selected one. With items 2 and 5 selected,
// pos starts as 3; the calls return 2 and leave 6, then return 5 and leave null. The next index is
// looked up before the caller handles the current item, so deleting items inside the loop shifts
// the rows under a stored pos. Pass a non-null pos; null gives -1.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int item = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(1 + GetNextItem(item, LVNI_SELECTED)));
    return item;
}
// wParam is a mask of the styles to change, and 0 means all of them. The new value therefore
// replaces the whole set: to add one style, combine it with GetExtendedStyle(). The reply is the
// former set.
DWORD CListCtrl::SetExtendedStyle(DWORD s) { return msg<DWORD>(this, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(s)); }
DWORD CListCtrl::GetExtendedStyle() const { return msg<DWORD>(this, LVM_GETEXTENDEDLISTVIEWSTYLE); }
BOOL CListCtrl::EnsureVisible(int nItem, BOOL partial) { return msg<BOOL>(this, LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), partial); }

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(afx::ui::wc::Progress, "", dwStyle, rect, pParentWnd, nID);
}
// Both limits share one LPARAM as 16-bit halves, hence the short parameters. Larger limits need
// SetRange32().
void CProgressCtrl::SetRange(short lo, short hi) { msg(this, PBM_SETRANGE, 0, MAKELPARAM(lo, hi)); }
void CProgressCtrl::SetRange32(int lo, int hi) { msg(this, PBM_SETRANGE32, static_cast<WPARAM>(lo), hi); }
void CProgressCtrl::GetRange(int& lo, int& hi) const {
    PBRANGE r{};
    // The message's own reply holds a single limit, the lower one for TRUE. Both limits come from
    // the structure, so the reply is dropped.
    msg(this, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    lo = r.iLow;
    hi = r.iHigh;
}
int CProgressCtrl::GetPos() const { return msg<int>(this, PBM_GETPOS); }
// Replies with the position before the change, as OffsetPos() and StepIt() do; use GetPos() for
// the new one. SetStep() likewise returns the former step.
int CProgressCtrl::SetPos(int n) { return msg<int>(this, PBM_SETPOS, static_cast<WPARAM>(n)); }
int CProgressCtrl::OffsetPos(int n) { return msg<int>(this, PBM_DELTAPOS, static_cast<WPARAM>(n)); }
int CProgressCtrl::SetStep(int n) { return msg<int>(this, PBM_SETSTEP, static_cast<WPARAM>(n)); }
int CProgressCtrl::StepIt() { return msg<int>(this, PBM_STEPIT); }

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(afx::ui::wc::RichEdit, "", dwStyle, rect, pParentWnd, nID);
}
// The reply is the start of the match, or -1 if there is none. The range to search goes in through
// pFindText->chrg, and the match comes back in chrgText.
long CRichEditCtrl::FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const {
    return msg<long>(this, EM_FINDTEXTEX, dwFlags, reinterpret_cast<LPARAM>(pFindText));
}
// The EX messages exchange a CHARRANGE with 32-bit ends, so no packing into words is needed. The
// overload with two references is built on this one.
void CRichEditCtrl::GetSel(CHARRANGE& cr) const { msg(this, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::GetSel(LONG& s, LONG& e) const {
    CHARRANGE cr{};
    GetSel(cr);
    s = cr.cpMin;
    e = cr.cpMax;
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) { msg(this, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
void CRichEditCtrl::SetSel(LONG s, LONG e) {
    CHARRANGE cr{s, e};
    SetSel(cr);
}
void CRichEditCtrl::ReplaceSel(LPCTSTR t, BOOL undo) { msg(this, EM_REPLACESEL, static_cast<WPARAM>(undo), reinterpret_cast<LPARAM>(t)); }
// Fetches the whole text and cuts the selection out of it, using the selection's ends as indexes
// into that text. A selection from 4 to 9 becomes Mid(4, 5), and equal ends give an empty string.
// The cost grows with the full text, not with the selection.
CString CRichEditCtrl::GetSelText() const {
    CHARRANGE cr{};
    GetSel(cr);
    CString t;
    GetWindowText(t);
    return t.Mid(cr.cpMin, cr.cpMax - cr.cpMin);
}
int CRichEditCtrl::GetLineCount() const { return msg<int>(this, EM_GETLINECOUNT); }
int CRichEditCtrl::GetFirstVisibleLine() const { return msg<int>(this, EM_GETFIRSTVISIBLELINE); }
BOOL CRichEditCtrl::LineScroll(int lines, int chars) { return msg<BOOL>(this, EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
int CRichEditCtrl::LineIndex(int n) const { return msg<int>(this, EM_LINEINDEX, static_cast<WPARAM>(n)); }
// The position goes in lParam, unlike EM_LINEFROMCHAR in CEdit, which has it in wParam.
int CRichEditCtrl::LineFromChar(LONG n) const { return msg<int>(this, EM_EXLINEFROMCHAR, 0, n); }
// Takes a character index, as CEdit::LineLength() does; get it from LineIndex().
int CRichEditCtrl::LineLength(int n) const { return msg<int>(this, EM_LINELENGTH, static_cast<WPARAM>(n)); }
LONG CRichEditCtrl::GetTextLength() const { return msg<LONG>(this, WM_GETTEXTLENGTH); }
// op is one of the ECOOP_ values and decides whether flags replace the current options or are
// combined with them.
void CRichEditCtrl::SetOptions(WORD op, DWORD flags) { msg(this, EM_SETOPTIONS, op, static_cast<LPARAM>(flags)); }
UINT CRichEditCtrl::GetOptions() const { return msg<UINT>(this, EM_GETOPTIONS); }
BOOL CRichEditCtrl::SetReadOnly(BOOL b) { return msg<BOOL>(this, EM_SETREADONLY, static_cast<WPARAM>(b)); }
BOOL CRichEditCtrl::GetModify() const { return msg<BOOL>(this, EM_GETMODIFY); }
void CRichEditCtrl::SetModify(BOOL b) { msg(this, EM_SETMODIFY, static_cast<WPARAM>(b)); }
void CRichEditCtrl::LimitText(LONG n) { msg(this, EM_EXLIMITTEXT, 0, n); }
LONG CRichEditCtrl::GetLimitText() const { return msg<LONG>(this, EM_GETLIMITTEXT); }
// Replaces the whole mask and returns the old one, so a caller can silence notifications for a
// while and then restore them. To add one event, combine it with GetEventMask().
DWORD CRichEditCtrl::SetEventMask(DWORD m) { return msg<DWORD>(this, EM_SETEVENTMASK, 0, static_cast<LPARAM>(m)); }
DWORD CRichEditCtrl::GetEventMask() const { return msg<DWORD>(this, EM_GETEVENTMASK); }
// A non-zero sys selects the system's window colour, and cr is then ignored. The reply is the
// former colour.
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL sys, COLORREF cr) {
    return msg<COLORREF>(this, EM_SETBKGNDCOLOR, static_cast<WPARAM>(sys), static_cast<LPARAM>(cr));
}
void CRichEditCtrl::Copy() { msg(this, WM_COPY); }
void CRichEditCtrl::Clear() { msg(this, WM_CLEAR); }
BOOL CRichEditCtrl::CanUndo() const { return msg<BOOL>(this, EM_CANUNDO); }

// ---------------------------------------------------------------------------------------------
// Common dialogs.

CString afx::ui::withDefaultExtension(const CString& path, const CString& defaultExt) {
    // The later of the two kinds of slash marks where the file name starts. Without a slash both
    // searches give -1, so the dot search below begins at 0.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    // Dots in folder names must not count as an extension: in C:\my.dir\notes the last slash is at
    // 9, the search starts at 10 and finds none, so "txt" gives C:\my.dir\notes.txt. Any dot in
    // the name itself, even a final one, leaves the path unchanged.
    return defaultExt.IsEmpty() || path.Find('.', slash + 1) >= 0 ? path : path + "." + defaultExt;
}

// Sets up m_ofn so that a caller can still adjust it before DoModal(). Its pointers lead into this
// object's own strings and buffer, so those must neither be reassigned nor go away while m_ofn is
// in use. Null strings become empty ones, and the two unnamed parameters have no effect.
CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter,
                         CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
    m_strDefExt = lpszDefExt ? lpszDefExt : "";
    m_strInitialFile = lpszFileName ? lpszFileName : "";
    m_strFilter = lpszFilter ? lpszFilter : "";
    std::snprintf(m_szFileName, sizeof m_szFileName, "%s", m_strInitialFile.GetString());
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    m_ofn.lpstrFilter = m_strFilter;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrDefExt = lpszDefExt ? m_strDefExt.GetString() : nullptr;
}

// Reads its settings from m_ofn, not from the constructor's members, so changes made to m_ofn in
// between take effect. Any answer other than IDOK becomes IDCANCEL and leaves the stored path and
// flags as they were.
INT_PTR CFileDialog::DoModal() {
    afx::ui::FileDialogRequest req;
    // Falls back to the main window when no owner was given, and to null when the application has
    // none.
    req.owner = m_ofn.hwndOwner ? m_ofn.hwndOwner : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
    req.open = m_bOpenFileDialog != FALSE;
    if (m_ofn.lpstrTitle)
        req.title = m_ofn.lpstrTitle;
    else
        req.title.LoadString(req.open ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE);
    req.defaultExt = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
    req.fileName = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
    req.initialDir = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    req.filter = m_ofn.lpstrFilter ? m_ofn.lpstrFilter : "";
    req.filterIndex = static_cast<int>(m_ofn.nFilterIndex);
    req.flags = m_ofn.Flags;
    INT_PTR r = afx::ui::showFileDialog(req);
    if (r != IDOK) return IDCANCEL;
    // Applied to opening and saving alike, before the path is stored, so the getters see the
    // completed name.
    const CString path = afx::ui::withDefaultExtension(req.path, req.defaultExt);
    std::snprintf(m_szFileName, sizeof m_szFileName, "%s", path.GetString());
    // A caller may have pointed lpstrFile at a buffer of its own. That buffer then gets the path
    // too, cut to nMaxFile with its closing zero. The comparison avoids writing the member buffer
    // a second time.
    if (m_ofn.lpstrFile && m_ofn.lpstrFile != m_szFileName && m_ofn.nMaxFile > 0)
        std::snprintf(m_ofn.lpstrFile, m_ofn.nMaxFile, "%s", path.GetString());
    if (req.readOnly) m_ofn.Flags |= OFN_READONLY;
    return IDOK;
}

// Prefers the buffer that m_ofn names, which is the caller's if it was replaced. The other path
// getters start from this one, so they follow the same choice.
CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : m_szFileName); }
// With no slash the index is -1, so Mid(0) returns the whole path as the name.
CString CFileDialog::GetFileName() const {
    CString p = GetPathName();
    int slash = std::max(p.ReverseFind('\\'), p.ReverseFind('/'));
    return p.Mid(slash + 1);
}
// Splits at the last dot and returns the part without it: b.tar.gz gives "gz", and GetFileTitle()
// gives "b.tar". A name without a dot has an empty extension and is its own title.
CString CFileDialog::GetFileExt() const {
    CString n = GetFileName();
    int dot = n.ReverseFind('.');
    return dot < 0 ? CString() : n.Mid(dot + 1);
}
CString CFileDialog::GetFileTitle() const {
    CString n = GetFileName();
    int dot = n.ReverseFind('.');
    return dot < 0 ? n : n.Left(dot);
}
// Returns the part before the last slash, without the slash itself, or an empty string if the path
// has none.
CString CFileDialog::GetFolderPath() const {
    CString p = GetPathName();
    int slash = std::max(p.ReverseFind('\\'), p.ReverseFind('/'));
    return slash < 0 ? CString() : p.Left(slash);
}
BOOL CFileDialog::GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_dwFlags(dwFlags) {
    if (lplfInitial) {
        m_lf = *lplfInitial;
        m_dwFlags |= CF_INITTOLOGFONTSTRUCT;
        // Converts the height to tenths of a point at 96 pixels per inch: a height of -16 gives 16
        // * 720 / 96 = 120, which is 12 points. The sign only tells character height from cell
        // height, so the magnitude is used.
        m_nPointSize = MulDiv(std::abs(static_cast<int>(m_lf.lfHeight)), 720, 96);
    }
}

// The request works on copies, so a cancelled dialog leaves the font and the size untouched. Both
// are taken over together on IDOK, which keeps GetSize() in step with the font.
INT_PTR CFontDialog::DoModal() {
    afx::ui::FontDialogRequest req;
    req.owner = m_pParentWnd ? m_pParentWnd->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
    req.font = m_lf;
    req.pointSizeTenths = m_nPointSize;
    req.flags = m_dwFlags;
    if (afx::ui::showFontDialog(req) != IDOK) return IDCANCEL;
    m_lf = req.font;
    m_nPointSize = req.pointSizeTenths;
    return IDOK;
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) {
    if (lplf) *lplf = m_lf;
}
CString CFontDialog::GetFaceName() const { return CString(m_lf.lfFaceName); }
// In tenths of a point: 105 means 10.5 points.
int CFontDialog::GetSize() const { return m_nPointSize; }
int CFontDialog::GetWeight() const { return static_cast<int>(m_lf.lfWeight); }
// The threshold is FW_SEMIBOLD, 600, so semibold fonts count as bold along with 700 and above.
BOOL CFontDialog::IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
BOOL CFontDialog::IsItalic() const { return m_lf.lfItalic != 0; }

// ---------------------------------------------------------------------------------------------
// The find dialog.

BEGIN_MESSAGE_MAP(CFindReplaceDialog, CCommonDialog)
ON_EN_CHANGE(edt1, &CFindReplaceDialog::OnFindWhatChange)
END_MESSAGE_MAP()

CFindReplaceDialog::CFindReplaceDialog() : CCommonDialog(nullptr) {}

// Builds the modeless find dialog. It returns FALSE, with no window made, when a replace dialog is
// asked for or the template is not found. The unnamed parameter, the replacement text, is not
// used.
BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR, DWORD dwFlags,
                                CWnd* pParentWnd) {
    if (!bFindDialogOnly) return FALSE;
    const afx::ui::DialogTemplate* t = afx::ui::ResourceSet::framework().findDialog(FINDDLGORD);
    CWnd* owner = pParentWnd ? pParentWnd : AfxGetMainWnd();
    if (!t) return FALSE;
    std::snprintf(m_szFindWhat, sizeof m_szFindWhat, "%s", lpszFindWhat ? lpszFindWhat : "");
    m_fr.lStructSize = sizeof m_fr;
    m_fr.hwndOwner = owner ? owner->m_hWnd : nullptr;
    // These four bits report events to the owner rather than options. Clearing them keeps a
    // caller's flags from looking like a button press; Tell() sets the event bits later.
    m_fr.Flags = dwFlags & ~static_cast<DWORD>(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM);
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = sizeof m_szFindWhat;
    // The way back from the structure to this object: GetNotifier() reads it when the owner
    // receives the message.
    m_fr.lCustData = reinterpret_cast<LPARAM>(this);
    m_pParentWnd = owner;
    // Owned by the top-level window, the dialog stays above it.
    if (!CreateFromTemplate(*t, owner ? owner->GetTopLevelParent() : nullptr, false)) return FALSE;
    // The text and flags must be in place by now, because OnInitDialog() fills the controls from
    // m_szFindWhat and m_fr.
    SendMessage(WM_INITDIALOG, 0, 0);
    if (m_hWnd) ShowWindow(SW_SHOW);
    return m_hWnd != nullptr;
}

// For the owner's message handler: its lParam is the address of m_fr, and lCustData in there holds
// the dialog. A null lParam gives null.
CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
    auto* fr = reinterpret_cast<FINDREPLACE*>(lParam);
    return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
}

BOOL CFindReplaceDialog::OnInitDialog() {
    CCommonDialog::OnInitDialog();
    SetDlgItemText(edt1, m_szFindWhat);
    CheckDlgButton(chx1, (m_fr.Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(chx2, (m_fr.Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(rad1, rad2, (m_fr.Flags & FR_DOWN) ? rad2 : rad1);
    // Applies the caller's FR_HIDE and FR_NO flags to one control, and skips a control that the
    // template lacks. An `off` of 0 never matches, so the group box can be hidden but not
    // disabled.
    auto shape = [this](int id, DWORD hide, DWORD off) {
        if (CWnd* c = GetDlgItem(id)) {
            if (m_fr.Flags & hide) c->ShowWindow(SW_HIDE);
            if (m_fr.Flags & off) c->EnableWindow(FALSE);
        }
    };
    shape(chx1, FR_HIDEWHOLEWORD, FR_NOWHOLEWORD);
    shape(chx2, FR_HIDEMATCHCASE, FR_NOMATCHCASE);
    shape(grp1, FR_HIDEUPDOWN, 0);
    shape(rad1, FR_HIDEUPDOWN, FR_NOUPDOWN);
    shape(rad2, FR_HIDEUPDOWN, FR_NOUPDOWN);
    if (CWnd* help = GetDlgItem(pshHelp); help && !(m_fr.Flags & FR_SHOWHELP)) help->ShowWindow(SW_HIDE);
    // Sets the first state of the find button, so that it is disabled when the dialog opens with
    // an empty text.
    OnFindWhatChange();
    // The text to find takes the focus, all of it selected, so typing replaces it.
    GotoDlgCtrl(GetDlgItem(edt1));
    // FALSE says that the focus has been set here; TRUE would let the dialog code move it to the
    // first control.
    return FALSE;
}

// The find button is enabled only while there is text to find. OnOK() checks for an empty text
// again by itself.
void CFindReplaceDialog::OnFindWhatChange() {
    if (CWnd* next = GetDlgItem(IDOK))
        next->EnableWindow(GetDlgItem(edt1) && GetDlgItem(edt1)->GetWindowTextLength() > 0);
}

// Rebuilds the flags from the controls and reports one event to the owner. Old event and option
// bits go first, since otherwise a box cleared since the last call would still count as checked.
// FR_FINDNEXT with "down" and "match case" chosen leaves those three bits set, next to the
// untouched FR_HIDE and FR_NO bits.
void CFindReplaceDialog::Tell(DWORD what) {
    m_fr.Flags &= ~static_cast<DWORD>(FR_FINDNEXT | FR_DIALOGTERM | FR_DOWN | FR_MATCHCASE | FR_WHOLEWORD);
    m_fr.Flags |= what;
    if (IsDlgButtonChecked(chx1) == BST_CHECKED) m_fr.Flags |= FR_WHOLEWORD;
    if (IsDlgButtonChecked(chx2) == BST_CHECKED) m_fr.Flags |= FR_MATCHCASE;
    if (IsDlgButtonChecked(rad2) == BST_CHECKED) m_fr.Flags |= FR_DOWN;
    // SendMessage returns after the owner has handled the event, so the owner can read m_fr in
    // place. Its address is good only while the dialog exists and should not be kept. Without an
    // owner nobody is told.
    if (m_fr.hwndOwner)
        ::SendMessageA(m_fr.hwndOwner, ::RegisterWindowMessageA(FINDMSGSTRING), 0,
                       reinterpret_cast<LPARAM>(&m_fr));
}

// Does not call the base class, so the dialog stays open for the next search. The text is copied
// to m_szFindWhat before Tell(), because the owner reads it through m_fr.lpstrFindWhat.
void CFindReplaceDialog::OnOK() {
    CString what;
    GetDlgItemText(edt1, what);
    if (what.IsEmpty()) return;
    std::snprintf(m_szFindWhat, sizeof m_szFindWhat, "%s", what.GetString());
    Tell(FR_FINDNEXT);
}

void CFindReplaceDialog::OnCancel() {
    // Must come before DestroyWindow(), since the owner is handed the address of m_fr, a member of
    // this object. On FR_DIALOGTERM the owner should drop its pointer to the dialog.
    Tell(FR_DIALOGTERM);
    DestroyWindow();  // and with it this object
}
