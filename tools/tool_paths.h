// Paths and folders of the tools that work on a folder of files (the CAM tools) or build names
// from a chosen path (the EV dump decrypt), and the Browse buttons of their dialogs. Both '\' and
// '/' separate folders, as the platform accepts both.
#pragma once

#include <vector>

#include "platform/afx/ui/afxwin.h"

// The path up to, not including, its last separator; empty when it has none.
CString FolderOfPath(const CString& path);
// The position of the path's last separator, -1 when it has none.
int LastSeparatorOf(const CString& path);

// Makes the folder the process's current folder; on failure logs "Cannot change to directory: %s"
// (no newline) with the folder and returns false.
bool EnterToolFolder(const CString& folder);

// The names of the regular files of the current folder (pattern "*.*": no subfolders, no "." or
// ".."), in the order the file search returns them.
std::vector<CString> RegularFilesOfCurrentFolder();

// A Browse button: the file-open dialog starting from `path`; a non-empty choice becomes the path
// and is shown in the edit. False when nothing was chosen.
bool BrowseForToolFile(CWnd* parent, CString& path, int editId, const char* filter, const char* defaultExt = nullptr,
                       DWORD flags = OFN_HIDEREADONLY);
