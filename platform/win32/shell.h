// Shell services: ShellExecuteA opens a web address or a file with the desktop's opener, the
// setting "desktop.opener" (default "xdg-open"; a program and optional arguments, split at blanks,
// double quotes group), started with an argument vector -- never through a shell -- and waited for.
// The result is above 32 on success, else a Windows error value below 32: ERROR_FILE_NOT_FOUND (2)
// for a missing file, SE_ERR_NOASSOC (31) when no opener runs or the opener fails.
// FindWindowA finds no window of another program (there is none) and returns NULL.
#pragma once

#include "platform/win32/types.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);
inline HINSTANCE ShellExecute(HWND hwnd, LPCSTR op, LPCSTR file, LPCSTR params, LPCSTR dir, INT show) {
    return ShellExecuteA(hwnd, op, file, params, dir, show);
}
HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);

#define SHGFI_EXETYPE 0x000002000
typedef struct _SHFILEINFOA {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    CHAR szDisplayName[MAX_PATH];
    CHAR szTypeName[80];
} SHFILEINFOA;
typedef SHFILEINFOA SHFILEINFO;
// SHGFI_EXETYPE only: for a program file with version data (pf::win32::VersionInfo), "PE" in the
// low word and 0 in the high word for a console program, the subsystem version 4.0 for a windowed
// one; 0 for any other file.
DWORD_PTR SHGetFileInfoA(LPCSTR pszPath, DWORD dwFileAttributes, SHFILEINFOA* psfi, UINT cbFileInfo, UINT uFlags);
inline DWORD_PTR SHGetFileInfo(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT size, UINT flags) {
    return SHGetFileInfoA(path, attributes, info, size, flags);
}
inline HWND FindWindow(LPCSTR cls, LPCSTR name) { return FindWindowA(cls, name); }
