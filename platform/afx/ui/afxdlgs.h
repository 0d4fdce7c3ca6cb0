// Common dialogs of the class library: the file dialog and the font dialog, which the driver shows
// (the scripted driver answers them from its script), and the find dialog, a modeless dialog of
// the window model made from the framework's template.
#pragma once

#include "platform/afx/ui/afxwin.h"

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd) : CDialog(static_cast<UINT>(0), pParentWnd) {}
};

// The OPENFILENAME fields the class library's users read (lpstrFile holds the chosen path).
struct OPENFILENAMEA {
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    LPCSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 1;
    LPSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    LPCSTR lpstrDefExt = nullptr;
};
typedef OPENFILENAMEA OPENFILENAME;

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter is "Name|pattern|Name|pattern||"; lpszFileName the initial file (may be a folder).
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const;

    OPENFILENAME m_ofn;
    BOOL m_bOpenFileDialog;

private:
    CString m_strFilter, m_strDefExt, m_strInitialFile, m_strPath, m_strTitle;
    char m_szFileName[MAX_PATH]{};
};

class CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LPLOGFONT lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;
    void GetCurrentFont(LPLOGFONT lplf);
    CString GetFaceName() const;
    int GetSize() const;  // tenths of a point
    int GetWeight() const;
    BOOL IsBold() const;
    BOOL IsItalic() const;

    LOGFONT m_lf{};
    DWORD m_dwFlags;
    int m_nPointSize = 0;
};

// What the find dialog tells its owner with the registered message FINDMSGSTRING (lParam points
// to it): Flags has FR_FINDNEXT for Find Next, FR_DIALOGTERM once it closes, and the choices
// FR_DOWN, FR_MATCHCASE and FR_WHOLEWORD; lpstrFindWhat the text to find.
#define FINDMSGSTRINGA "commdlg_FindReplace"
#define FINDMSGSTRING FINDMSGSTRINGA
struct FINDREPLACEA {
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    DWORD Flags = 0;
    LPSTR lpstrFindWhat = nullptr;
    LPSTR lpstrReplaceWith = nullptr;
    WORD wFindWhatLen = 0;
    WORD wReplaceWithLen = 0;
    LPARAM lCustData = 0;  // the CFindReplaceDialog
};
typedef FINDREPLACEA FINDREPLACE;
typedef FINDREPLACE* LPFINDREPLACE;

// The find dialog ("Find"): modeless, it stays open over its owner until Cancel, Escape or its
// close box, and deletes itself then. Only the find form is made (a replace form has no caller).
class CFindReplaceDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFindReplaceDialog)
public:
    CFindReplaceDialog();
    // Makes and shows the dialog; pParentWnd (else the main window) is told of its buttons.
    BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith = nullptr,
                DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr);
    // The dialog that sent a FINDMSGSTRING message, from its lParam.
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);

    CString GetFindString() const { return m_fr.lpstrFindWhat ? CString(m_fr.lpstrFindWhat) : CString(); }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    FINDREPLACE m_fr;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;      // Find Next
    void OnCancel() override;  // Cancel, Escape, the close box
    void PostNcDestroy() override { delete this; }
    afx_msg void OnFindWhatChange();

private:
    void Tell(DWORD what);
    char m_szFindWhat[256]{};

    DECLARE_MESSAGE_MAP()
};
