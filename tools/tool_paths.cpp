/*
 * Splits paths at either separator, enters and lists folders through the process-wide current
 * folder, so a listing shows whichever folder is current at that moment, and lets a file-open
 * dialog fill a path and its edit together.
 */
#include "tools/tool_paths.h"

#include <algorithm>

#include "platform/afx/ui/afxdlgs.h"
#include "platform/win32/windows.h"
#include "shell/main_window.h"

int LastSeparatorOf(const CString& path) { return std::max(path.ReverseFind('\\'), path.ReverseFind('/')); }

CString FolderOfPath(const CString& path) {
    const int cut = LastSeparatorOf(path);
    // A cut at 0 also gives an empty string, as for "/x.bin"; "a/b\c.bin" cuts at 3 and gives
    // "a/b".
    return cut < 0 ? CString() : path.Left(cut);
}

bool EnterToolFolder(const CString& folder) {
    if (SetCurrentDirectory(folder)) return true;
    CString text;
    text.Format("Cannot change to directory: %s", folder.GetString());
    LogLine(text);
    return false;
}

std::vector<CString> RegularFilesOfCurrentFolder() {
    std::vector<CString> names;
    CFileFind finder;
    BOOL more = finder.FindFile("*.*");
    while (more) {
        // The result tells whether another entry follows this one, so the last file is handled
        // after more has become FALSE.
        more = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory()) continue;
        names.push_back(finder.GetFileName());
    }
    finder.Close();
    return names;
}

bool BrowseForToolFile(CWnd* parent, CString& path, int editId, const char* filter, const char* defaultExt,
                       DWORD flags) {
    CFileDialog dlg(TRUE, defaultExt, path, flags, filter, parent);
    if (dlg.DoModal() != IDOK) return false;
    const CString chosen = dlg.GetPathName();
    if (chosen.IsEmpty()) return false;
    path = chosen;
    parent->SetDlgItemText(editId, path);
    return true;
}
