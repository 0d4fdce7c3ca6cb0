// Common dialogs of the class library: the file dialog and the font dialog. The driver shows them
// (the scripted driver answers them from its script).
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
