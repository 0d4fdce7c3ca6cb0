/*
 * Keeps the calling thread's Win32 error number, turns errno values into such numbers and turns
 * the numbers into English text. Errors flow one way: a failed host call leaves errno, the
 * pf::win32 functions map it to a Windows code, and SetLastError stores that code for the same
 * thread to read back. Text comes from two constant tables searched by findText, which serves both
 * FormatMessageA and systemMessageText; only the former shapes the text and adds a line end. The
 * Local and Global heap calls sit here too, because FormatMessageA can hand out a buffer that its
 * caller frees with LocalFree.
 */
#include "platform/win32/errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// One value per thread, starting at 0, so a failure on one thread never overwrites the code
// another thread is about to read.
thread_local DWORD tlLastError = 0;

// Row of both tables below. findText hands out the text pointer itself, so a text must live as
// long as the program, as string literals do.
struct Message {
    // Unsigned, so that HRESULTs with the top bit set, such as 0x80004005, compare equal to the
    // code a caller passes.
    DWORD code;
    const char* text;
};

// The system's message texts (US English), without their line end.
const Message kMessages[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {7, "The storage control blocks were destroyed."},
    {8, "Not enough storage is available to process this command."},
    {9, "The storage control block address is invalid."},
    {10, "The environment is incorrect."},
    {11, "An attempt was made to load a program with an incorrect format."},
    {12, "The access code is invalid."},
    {13, "The data is invalid."},
    {14, "Not enough storage is available to complete this operation."},
    {15, "The system cannot find the drive specified."},
    {16, "The directory cannot be removed."},
    {17, "The system cannot move the file to a different disk drive."},
    {18, "There are no more files."},
    {19, "The media is write protected."},
    {20, "The system cannot find the device specified."},
    {21, "The device is not ready."},
    {22, "The device does not recognize the command."},
    {23, "Data error (cyclic redundancy check)."},
    {24, "The program issued a command but the command length is incorrect."},
    {25, "The drive cannot locate a specific area or track on the disk."},
    {27, "The drive cannot find the sector requested."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {31, "A device attached to the system is not functioning."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33, "The process cannot access the file because another process has locked a portion of the file."},
    {38, "Reached the end of the file."},
    {39, "The disk is full."},
    {50, "The request is not supported."},
    {55, "The specified network resource or device is no longer available."},
    {80, "The file exists."},
    {82, "The directory or file cannot be created."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {110, "The system cannot open the device or file specified."},
    {111, "The file name is too long."},
    {112, "There is not enough space on the disk."},
    {120, "This function is not supported on this system."},
    {121, "The semaphore timeout period has expired."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {126, "The specified module could not be found."},
    {127, "The specified procedure could not be found."},
    {131, "An attempt was made to move the file pointer before the beginning of the file."},
    {145, "The directory is not empty."},
    {161, "The specified path is invalid."},
    {170, "The requested resource is in use."},
    {183, "Cannot create a file when that file already exists."},
    {193, "%1 is not a valid Win32 application."},
    {203, "The system could not find the environment option that was entered."},
    {206, "The filename or extension is too long."},
    {223, "The file size exceeds the limit allowed and cannot be saved."},
    {234, "More data is available."},
    {258, "The wait operation timed out."},
    {259, "No more data is available."},
    {267, "The directory name is invalid."},
    {288, "Attempt to release mutex not owned by caller."},
    {298, "Too many posts were made to a semaphore."},
    {317, "The system cannot find message text for message number 0x%1 in the message file for %2."},
    {487, "Attempt to access invalid address."},
    {995, "The I/O operation has been aborted because of either a thread exit or an application request."},
    {996, "Overlapped I/O event is not in a signaled state."},
    {997, "Overlapped I/O operation is in progress."},
    {998, "Invalid access to memory location."},
    {1004, "Invalid flags."},
    {1006, "The volume for a file has been externally altered so that the opened file is no longer valid."},
    {1009, "The configuration registry database is corrupt."},
    {1010, "The configuration registry key is invalid."},
    {1011, "The configuration registry key could not be opened."},
    {1012, "The configuration registry key could not be read."},
    {1013, "The configuration registry key could not be written."},
    {1018, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {1021, "Cannot create a stable subkey under a volatile parent key."},
    {1100, "The physical end of the tape has been reached."},
    {1101, "A tape access reached a filemark."},
    {1102, "The beginning of the tape or a partition was encountered."},
    {1103, "A tape access reached the end of a set of files."},
    {1104, "No more data is on the tape."},
    {1106, "When accessing a new tape of a multivolume partition, the current block size is incorrect."},
    {1110, "The media in the drive may have changed."},
    {1111, "The I/O bus was reset."},
    {1112, "No media in drive."},
    {1113, "No mapping for the Unicode character exists in the target multi-byte code page."},
    {1117, "The request could not be performed because of an I/O device error."},
    {1129, "Physical end of tape encountered."},
    {1132, "The base address or the file offset specified does not have the proper alignment."},
    {1155, "No application is associated with the specified file for this operation."},
    {1165, "The device has indicated that cleaning is required before further operations are attempted."},
    {1166, "The device has indicated that its door is open."},
    {1167, "The device is not connected."},
    {1168, "Element not found."},
    {1223, "The operation was canceled by the user."},
    {1224, "The requested operation cannot be performed on a file with a user-mapped section open."},
    {1235, "The request was aborted."},
    {1314, "A required privilege is not held by the client."},
    {1359, "An internal error occurred."},
    {1392, "The file or directory is corrupted and unreadable."},
    {1450, "Insufficient system resources exist to complete the requested service."},
    {1460, "This operation returned because the timeout period expired."},
    {1784, "The supplied user buffer is not valid for the requested operation."},
    {1812, "The specified image file did not contain a resource section."},
    {1813, "The specified resource type cannot be found in the image file."},
    {1814, "The specified resource name cannot be found in the image file."},
    {1921, "The name of the file cannot be resolved by the system."},
};

// HRESULTs of other facilities that the system has texts for.
const Message kHresultMessages[] = {
    {0x80004001u, "Not implemented"},
    {0x80004002u, "No such interface supported"},
    {0x80004003u, "Invalid pointer"},
    {0x80004004u, "Operation aborted"},
    {0x80004005u, "Unspecified error"},
    {0x8000FFFFu, "Catastrophic failure"},
};

// Looks a code up by a linear scan, plain error numbers first and then the HRESULT table. The
// result points at constant storage: nobody frees it, and it stays valid.
const char* findText(DWORD code) {
    for (const auto& m : kMessages)
        if (m.code == code) return m.text;
    for (const auto& m : kHresultMessages)
        if (m.code == code) return m.text;
    // An HRESULT of the Win32 facility carries a plain error number in its low 16 bits: 0x80070005
    // is looked up again as 5 and gives "Access is denied.". The masked code has a zero upper
    // half, so this recursion goes one level deep at most.
    if ((code & 0xFFFF0000u) == 0x80070000u) return findText(code & 0xFFFFu);
    // The tables have gaps (26, for instance), so callers must be ready for null.
    return nullptr;
}

// Applies the message-text rules of FormatMessage: "%n" is a hard line break, "%%" a percent
// sign, "%0" ends the message without a line break; with inserts ignored "%1" etc. stay as they
// are. A width of 0 keeps the regular line break that ends a system message ("\r\n"); a maximum
// width (FORMAT_MESSAGE_MAX_WIDTH_MASK or any other) turns it into a blank, as the system does.
// Messages here are one line, so no wrapping is ever needed.
std::string shapeMessage(const std::string& src, bool endsWithLineBreak, unsigned width) {
    // Built as a new string because the result can be shorter than the source ("%%" becomes one
    // character) or longer (the added line end).
    std::string out;
    bool terminated = false;
    for (size_t i = 0; i < src.size() && !terminated; ++i) {
        char c = src[i];
        // The bound check leaves a lone "%" at the very end as it is: "50%" comes out unchanged.
        if (c == '%' && i + 1 < src.size()) {
            char n = src[i + 1];
            if (n == 'n' || n == '%' || n == '0') {
                // Steps over the second character too, so that it cannot start another sequence:
                // "%%n" yields the two characters "%n", not a line break.
                ++i;
                if (n == 'n') out += "\r\n";
                if (n == '%') out += '%';
                // Ends the loop through its condition, dropping whatever follows, and also
                // suppresses the line end added after the loop.
                if (n == '0') terminated = true;
                continue;
            }
        }
        out += c;
    }
    // "Access is denied." has 17 characters, so it leaves here with 19 at width 0 and with 18 at
    // any other width.
    if (endsWithLineBreak && !terminated) out += width == 0 ? "\r\n" : " ";
    return out;
}

}  // namespace

// Reading does not reset the value; it stays until the next SetLastError on this thread.
DWORD GetLastError() { return tlLastError; }
void SetLastError(DWORD dwErrCode) { tlLastError = dwErrCode; }

// Of the flags only LMEM_ZEROINIT has an effect. The handle is the memory's address itself, so it
// can be used as a pointer without locking.
HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) {
    // A request for 0 bytes is raised to 1, since malloc and calloc may answer null for 0 and that
    // would be taken for a lack of memory.
    void* p = (uFlags & LMEM_ZEROINIT) ? std::calloc(uBytes ? uBytes : 1, 1) : std::malloc(uBytes ? uBytes : 1);
    if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

// Null is accepted, as free ignores it. The null result is the Win32 sign of success.
HLOCAL LocalFree(HLOCAL hMem) {
    std::free(hMem);
    return nullptr;
}

// The Global calls share the Local heap and pass the flags through unchanged, which works because
// the zero-fill flag has the same bit in both families.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return LocalAlloc(uFlags, dwBytes); }
HGLOBAL GlobalFree(HGLOBAL hMem) { return LocalFree(hMem); }

// Returns the number of characters without the closing NUL, or 0 on failure with the last error
// set. A source string that shapes to nothing also gives 0, but then the last error is left alone.
// The language id and the insert arguments are unused, so "%1" stays in the text.
DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize,
                     va_list*) {
    std::string text;
    // Tested first, so a caller's string wins when FORMAT_MESSAGE_FROM_SYSTEM is given as well.
    if (dwFlags & FORMAT_MESSAGE_FROM_STRING) {
        if (!lpSource) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // The caller's string gets no line end of its own, and so the width makes no difference
        // here.
        text = shapeMessage(static_cast<const char*>(lpSource), false, dwFlags & FORMAT_MESSAGE_MAX_WIDTH_MASK);
    } else if (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) {
        const char* t = findText(dwMessageId);
        if (!t) {
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return 0;
        }
        text = shapeMessage(t, true, dwFlags & FORMAT_MESSAGE_MAX_WIDTH_MASK);
    } else {
        // No message tables of modules exist here.
        SetLastError(dwFlags & FORMAT_MESSAGE_FROM_HMODULE ? ERROR_MR_MID_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Needed in both modes below: when the buffer is to be allocated, lpBuffer is the place that
    // receives its address.
    if (!lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD len = static_cast<DWORD>(text.size());
    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        // Here nSize is a minimum, not a limit: for 19 characters, nSize 0 allocates 20 bytes and
        // nSize 64 allocates 64.
        DWORD cap = len + 1 > nSize ? len + 1 : nSize;
        auto* p = static_cast<char*>(LocalAlloc(LPTR, cap));
        // LocalAlloc has already set the last error.
        if (!p) return 0;
        std::memcpy(p, text.data(), len);
        p[len] = '\0';
        *reinterpret_cast<char**>(lpBuffer) = p;
        return len;
    }
    // The NUL must fit too: 19 characters need nSize 20. On failure the caller's buffer is not
    // touched.
    if (len + 1 > nSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpBuffer, text.data(), len);
    lpBuffer[len] = '\0';
    return len;
}

namespace pf::win32 {

// Several errno values share one Windows code (EPERM, EACCES and EISDIR all become
// ERROR_ACCESS_DENIED), so a caller that must tell them apart has to look at errno before the
// mapping.
DWORD errorFromErrno(int err) {
    switch (err) {
        case 0: return ERROR_SUCCESS;
        case EPERM: return ERROR_ACCESS_DENIED;
        // Cannot tell a missing file from a missing folder; pathErrorFromErrno does that when the
        // path is known.
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case EINTR: return ERROR_OPERATION_ABORTED;
        case EIO: return ERROR_IO_DEVICE;
        case ENXIO: return ERROR_DEVICE_NOT_CONNECTED;
        case E2BIG: return ERROR_INVALID_PARAMETER;
        case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
        case EBADF: return ERROR_INVALID_HANDLE;
        // On Linux EWOULDBLOCK is the same number, so a case of its own would be a duplicate
        // label.
        case EAGAIN: return ERROR_BUSY;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EACCES: return ERROR_ACCESS_DENIED;
        case EFAULT: return ERROR_INVALID_ADDRESS;
        case EBUSY: return ERROR_BUSY;
        // CreateDirectoryA does not use this one: it picks ERROR_ALREADY_EXISTS itself.
        case EEXIST: return ERROR_FILE_EXISTS;
        case EXDEV: return ERROR_NOT_SAME_DEVICE;
        case ENODEV: return ERROR_BAD_UNIT;
        // Fits a path that runs through a file. RemoveDirectoryA and SetCurrentDirectoryA, where
        // the named item itself must be a folder, answer ERROR_DIRECTORY instead.
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EISDIR: return ERROR_ACCESS_DENIED;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
        case ENOTTY: return ERROR_INVALID_FUNCTION;
        case ETXTBSY: return ERROR_SHARING_VIOLATION;
        case EFBIG: return ERROR_FILE_TOO_LARGE;
        case ENOSPC: return ERROR_DISK_FULL;
        case ESPIPE: return ERROR_INVALID_PARAMETER;
        case EROFS: return ERROR_WRITE_PROTECT;
        case EPIPE: return ERROR_BROKEN_PIPE;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENOLCK: return ERROR_LOCK_VIOLATION;
        case ENOSYS: return ERROR_CALL_NOT_IMPLEMENTED;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
        // ENOTSUP has the same number on Linux and is covered here.
        case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
        case ETIMEDOUT: return ERROR_TIMEOUT;
        case ECANCELED: return ERROR_OPERATION_ABORTED;
        case ENOMEDIUM: return ERROR_NO_MEDIA_IN_DRIVE;
        case EDQUOT: return ERROR_DISK_FULL;
        case ENOBUFS: return ERROR_NO_SYSTEM_RESOURCES;
        case EOVERFLOW: return ERROR_INVALID_PARAMETER;
        // Never 0, so an errno without a mapping still counts as a failure for callers that test
        // the result.
        default: return ERROR_GEN_FAILURE;
    }
}

// Call it right after the failing host call, before anything else can change errno. With errno at
// 0 it would store ERROR_SUCCESS.
DWORD setLastErrorFromErrno() {
    DWORD e = errorFromErrno(errno);
    SetLastError(e);
    return e;
}

// Refines ENOENT by looking at the parent folder: for "/a/b/c.txt" the answer is
// ERROR_FILE_NOT_FOUND when "/a/b" is a folder, else ERROR_PATH_NOT_FOUND. It returns the code
// without setting the last error. The stat below may change errno, which is why the error comes in
// as a parameter.
DWORD pathErrorFromErrno(int err, const std::string& hostPath) {
    if (err != ENOENT) return errorFromErrno(err);
    std::string folder;
    auto slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
    // For "/c.txt" the part before the slash would be empty, so the root is named outright.
    folder = slash == 0 ? "/" : hostPath.substr(0, slash);
    struct stat st;
    // stat follows symbolic links, so a link to a folder counts as a folder.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
}

// Gives the table's text as it stands, with no line end and with "%1" left in, or an empty string
// for an unknown code. Unlike FormatMessageA it leaves the last error alone.
std::string systemMessageText(DWORD code) {
    const char* t = findText(code);
    return t ? t : "";
}

}  // namespace pf::win32
