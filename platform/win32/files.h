// Files, folders and searches.
//
// Paths are Windows paths: '\' and '/' both separate folders, "X:" maps to the folder of the setting
// "drive.X" (pf::mapPath), and names are found whatever their case (pf::resolveExisting). Paths
// this layer hands back (GetCurrentDirectoryA, GetFullPathNameA, GetTempPathA) are host paths with '/'.
//
// Sharing: CreateFileA applies Windows' rules -- an open is refused with ERROR_SHARING_VIOLATION (32)
// when its access is not shared by an open of the same file, or its share mode does not admit the
// access of one. Opens in this process are checked against the process's table of open files; opens
// in other processes through advisory locks (Linux open-file-description locks) that every open
// takes on the file, so two programs built on this layer respect each other's share modes.
//
// CreateFileA on a device path ("\\.\Scsi0:") is answered by the DeviceNamespace of the win32 state.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/kernel.h"
#include "platform/win32/types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u
#define FILE_READ_DATA 0x0001
#define FILE_LIST_DIRECTORY 0x0001
#define FILE_WRITE_DATA 0x0002
#define FILE_ADD_FILE 0x0002
#define FILE_APPEND_DATA 0x0004
#define FILE_READ_EA 0x0008
#define FILE_WRITE_EA 0x0010
#define FILE_EXECUTE 0x0020
#define FILE_READ_ATTRIBUTES 0x0080
#define FILE_WRITE_ATTRIBUTES 0x0100
#define DELETE 0x00010000L
#define READ_CONTROL 0x00020000L
#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define FILE_GENERIC_READ (STANDARD_RIGHTS_READ | FILE_READ_DATA | FILE_READ_ATTRIBUTES | FILE_READ_EA | SYNCHRONIZE)
#define FILE_GENERIC_WRITE \
    (STANDARD_RIGHTS_WRITE | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA | FILE_APPEND_DATA | SYNCHRONIZE)

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_FLAG_NO_BUFFERING 0x20000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef LPWIN32_FIND_DATAA LPWIN32_FIND_DATA;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;
typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel } GET_FILEEX_INFO_LEVELS;

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
inline HANDLE CreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD creation,
                         DWORD flags, HANDLE tmpl) {
    return CreateFileA(name, access, share, sa, creation, flags, tmpl);
}
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod);
BOOL SetEndOfFile(HANDLE hFile);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
BOOL FlushFileBuffers(HANDLE hFile);
DWORD GetFileType(HANDLE hFile);
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime);
BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime);
HANDLE GetStdHandle(DWORD nStdHandle);

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                     LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED lpOverlapped);

DWORD GetFileAttributesA(LPCSTR lpFileName);
inline DWORD GetFileAttributes(LPCSTR name) { return GetFileAttributesA(name); }
BOOL GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation);
inline BOOL GetFileAttributesEx(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID info) {
    return GetFileAttributesExA(name, level, info);
}
BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);
inline BOOL SetFileAttributes(LPCSTR name, DWORD attributes) { return SetFileAttributesA(name, attributes); }
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
inline BOOL CreateDirectory(LPCSTR path, LPSECURITY_ATTRIBUTES sa) { return CreateDirectoryA(path, sa); }
BOOL RemoveDirectoryA(LPCSTR lpPathName);
inline BOOL RemoveDirectory(LPCSTR path) { return RemoveDirectoryA(path); }
BOOL DeleteFileA(LPCSTR lpFileName);
inline BOOL DeleteFile(LPCSTR name) { return DeleteFileA(name); }
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
inline BOOL MoveFile(LPCSTR from, LPCSTR to) { return MoveFileA(from, to); }
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
inline BOOL MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags) { return MoveFileExA(from, to, flags); }
BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists);
inline BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) { return CopyFileA(from, to, failIfExists); }

// The folder of the setting "win32.tempPath", else $TMPDIR, else /tmp; always ending in '/'.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
inline DWORD GetTempPath(DWORD n, LPSTR buf) { return GetTempPathA(n, buf); }
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);
inline UINT GetTempFileName(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR out) {
    return GetTempFileNameA(path, prefix, unique, out);
}
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
inline DWORD GetCurrentDirectory(DWORD n, LPSTR buf) { return GetCurrentDirectoryA(n, buf); }
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
inline BOOL SetCurrentDirectory(LPCSTR path) { return SetCurrentDirectoryA(path); }
DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);
inline DWORD GetFullPathName(LPCSTR name, DWORD n, LPSTR buf, LPSTR* part) {
    return GetFullPathNameA(name, n, buf, part);
}

// Searches return the matching entries of one folder sorted by name (ignoring case, then byte
// order), "." and ".." first where the pattern matches them, so results do not depend on the order
// of the file system.
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
inline HANDLE FindFirstFile(LPCSTR name, LPWIN32_FIND_DATAA data) { return FindFirstFileA(name, data); }
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
inline BOOL FindNextFile(HANDLE h, LPWIN32_FIND_DATAA data) { return FindNextFileA(h, data); }
BOOL FindClose(HANDLE hFindFile);

namespace pf::win32 {

// Windows wildcard matching of one file name, ignoring case: '*' any run, '?' one character --
// or none before a '.' or at the end of the name --, a '.' followed by '*' or '?' or ending the
// pattern also matches the end of a name without an extension (so "*.*" matches every name, "*."
// the names without a dot, "name.*" also "name").
bool wildcardMatch(std::string_view pattern, std::string_view name);

// One entry of a folder search.
struct FindEntry {
    std::string name;
    DWORD attributes = 0;
    uint64_t size = 0;
    FILETIME created{}, accessed{}, written{};
};
// Lists the entries of the folder of `windowsPattern` ("C:\logs\*.ini") that match its last
// component, in the order FindFirstFileA returns them. False with a Windows error when the folder
// does not exist.
bool findEntries(std::string_view windowsPattern, std::vector<FindEntry>& out, DWORD& error);

// Would an open with (access, share) be refused while an open with (heldAccess, heldShare) of the
// same file exists? Access bits: GENERIC_* or FILE_* rights.
bool shareConflict(DWORD heldAccess, DWORD heldShare, DWORD access, DWORD share);

// Host path of a Windows path for opening or creating: existing folders and an existing file are
// found whatever their case.
std::string hostPathOf(std::string_view windowsPath);

// Why the file at a Windows path cannot be read whole: pf::wholeFileProblem() of its host path
// ("is a FIFO (named pipe), not a file", "is too large (...)"), "" when it can be or does not
// exist, and "" for a device path ("\\.\Scsi0:"), which is opened on purpose.
std::string wholeFileProblem(std::string_view windowsPath, uint64_t maxBytes);

// The new file of a save that is to take the place of the file open at `replaced` (none:
// INVALID_HANDLE_VALUE), made as CreateFileA(lpFileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
// CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr) makes a file, but with that file's mode, owner and
// group before it is returned, as far as the program may give them (pf::createReplacement): once
// written whole, it is renamed over that file.
HANDLE createReplacementFile(LPCSTR lpFileName, HANDLE replaced);

// createReplacementFile beside `lpFileName`, at the first of its names (pf::makeBeside with
// `suffix`) that no file has, in their short form where the folder takes no name that long; *name
// is its Windows name. INVALID_HANDLE_VALUE with the last error (ERROR_FILE_EXISTS: every name
// was taken) when none can be made.
HANDLE createReplacementFileBeside(LPCSTR lpFileName, HANDLE replaced,
                                   const std::function<std::string(int n)>& suffix, std::string* name);

// Removes the new file of a save that did not take its place, at `lpFileName`, whatever its mode:
// only the name goes (unlink: what has taken the name, a link too, is removed, never followed), and
// no mode is changed on the way, as DeleteFileA's rule for a read-only file would ask.
BOOL removeNewFile(LPCSTR lpFileName);

// A file opened for reading never waits in its open (CreateFileA), so that no reader of a program's
// own files is held by a FIFO. A reader that takes a FIFO on purpose calls this after the open: it
// waits, as opening the FIFO waits on the host, until a writer has come (it wrote, or came and
// went), and returns true; at once for anything but a FIFO. The wait ends with false, no writer
// come, once the program's end was asked for (a signal) or `stop` says so (asked every 100 ms).
bool waitForFifoWriter(HANDLE h, const std::function<bool()>& stop);

}  // namespace pf::win32
