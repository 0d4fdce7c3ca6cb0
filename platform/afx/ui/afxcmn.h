// Common controls of the class library: list view, progress bar and rich edit.
#pragma once

#include "platform/afx/ui/afxwin.h"

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    // As in the class library, -1 for the width or the subitem means the value is left unset.
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    // The mask of the LVITEM names the fields that count; the others are ignored.
    int InsertItem(const LVITEM* pItem);
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL GetItem(LVITEM* pItem) const;
    BOOL SetItem(const LVITEM* pItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    UINT GetItemState(int nItem, UINT nMask) const;
    // nMask selects the bits to change, and nState gives their new values.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    int GetItemCount() const;
    UINT GetSelectedCount() const;
    // The search begins after nItem, so -1 starts it at the first item; -1 is also the result when
    // nothing matches.
    int GetNextItem(int nItem, int nFlags) const;
    POSITION GetFirstSelectedItemPosition() const;
    // Start with GetFirstSelectedItemPosition and call this while pos is not null; it returns an
    // item's index and moves pos on.
    int GetNextSelectedItem(POSITION& pos) const;
    // Replaces the whole set of extended styles, so combine with GetExtendedStyle to add one.
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The bounds are narrowed to short at the call; a range beyond 32767 needs SetRange32.
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const;
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();
};

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void GetSel(CHARRANGE& cr) const;
    void GetSel(LONG& nStartChar, LONG& nEndChar) const;
    // EM_FINDTEXTEX: the first character of the match (also in chrgText), or -1.
    long FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const;
    // The range is taken by non-const reference, so a temporary CHARRANGE cannot be passed.
    void SetSel(CHARRANGE& cr);
    void SetSel(LONG nStartChar, LONG nEndChar);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    CString GetSelText() const;
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    BOOL LineScroll(int nLines, int nChars = 0);
    // -1 stands for the line that holds the caret.
    int LineIndex(int nLine = -1) const;
    int LineFromChar(LONG nIndex) const;
    // Despite its name, the argument is a character index by the Windows convention, so pass the
    // result of LineIndex for a given line.
    int LineLength(int nLine = -1) const;
    LONG GetTextLength() const;
    void SetOptions(WORD wOp, DWORD dwFlags);
    UINT GetOptions() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void LimitText(LONG nChars = 0);
    LONG GetLimitText() const;
    // A rich edit control sends notifications such as EN_CHANGE to its parent once the mask asks
    // for them, so an ON_EN_CHANGE entry needs ENM_CHANGE set here.
    DWORD SetEventMask(DWORD dwEventMask);
    DWORD GetEventMask() const;
    // With bSysColor nonzero the system window colour is used and cr is ignored.
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
    void Copy();
    void Clear();
    BOOL CanUndo() const;
};
