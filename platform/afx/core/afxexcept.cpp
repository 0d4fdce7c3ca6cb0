/*
 * Throws the class library's exceptions by pointer and turns them into message text. ThrowOsError
 * and ThrowErrno map a system error number to a cause and then throw through
 * AfxThrowFileException. On the catching side, GetErrorMessage gets the text from the virtual
 * message method and has copyMessage fit it into the caller's buffer, and ReportError shows the
 * result in a box. A handler finishes with Delete, after which it must not touch the exception.
 */
#include "platform/afx/core/afxexcept.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// A file's name in a message, or the words the class library uses for a file without one.
CString withName(const char* text, const CString& name) {
    // The array borrows the name's characters, so the name must stay alive until insertArguments
    // returns. An empty name turns "%1 was not found." into "an unnamed file was not found."
    const char* args[] = {name.IsEmpty() ? "an unnamed file" : name.GetString()};
    return CString(afx::insertArguments(text, args, 1));
}

}  // namespace

void CException::Delete() {
    // Only a positive flag frees the object; an exception built with FALSE, such as the static one
    // in AfxThrowMemoryException, must never reach this delete.
    if (m_bAutoDelete > 0) delete this;
}

// False means there is no text. CUserException inherits this, so its GetErrorMessage returns FALSE
// and ReportError moves on to its fallbacks.
bool CException::message(CString&) const { return false; }

BOOL CException::copyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError) {
    if (!lpszError || nMaxError == 0) return FALSE;
    // One place is kept for the terminator, and the zero size rejected above keeps the subtraction
    // from wrapping. With nMaxError 5, "Out of memory." gives n = 4 and the buffer holds "Out "
    // plus the null.
    size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, text.GetString(), n);
    lpszError[n] = '\0';
    return TRUE;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    CString text;
    if (!message(text)) {
        // The buffer becomes an empty string even on failure, so a caller that ignores the result
        // does not read uninitialized characters.
        if (lpszError && nMaxError) *lpszError = '\0';
        return FALSE;
    }
    return copyMessage(text, lpszError, nMaxError);
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    char buf[512];
    // The exception's own text wins over nMessageID, which is used only when there is none. Text
    // beyond 511 characters is cut to fit the buffer.
    if (GetErrorMessage(buf, sizeof buf)) return AfxMessageBox(buf, nType);
    if (nMessageID) return AfxMessageBox(nMessageID, nType);
    return AfxMessageBox("No error message is available.", nType);
}


bool CMemoryException::message(CString& text) const {
    text = "Out of memory.";
    return true;
}

bool CInvalidArgException::message(CString& text) const {
    text = "Encountered an improper argument.";
    return true;
}

bool CNotSupportedException::message(CString& text) const {
    text = "An unsupported operation was attempted.";
    return true;
}

bool CFileException::message(CString& text) const {
    // Indexed by cause, so the order must match the enum in CFileException, from none at 0 to
    // endOfFile at 14. A new cause needs its text at the same position.
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unknown error occurred while accessing %1.",
        "%1 was not found.",
        "%1 contains an invalid path.",
        "%1 could not be opened because there are too many open files.",
        "Access to %1 was denied.",
        "An incorrect file handle was associated with %1.",
        "%1 could not be removed because it is the current directory.",
        "%1 could not be created because the directory is full.",
        "Seek failed on %1",
        "A hardware I/O error was reported while accessing %1.",
        "A sharing violation occurred while accessing %1.",
        "A locking violation occurred while accessing %1.",
        "Disk full while accessing %1.",
        "An attempt was made to access %1 past its end.",
    };
    // The field m_cause is public and the constructor takes any int, so a value outside the table
    // is read as genericException. A cause of 99 gives the text at index 1.
    int cause = (m_cause >= none && m_cause <= endOfFile) ? m_cause : genericException;
    text = withName(kTexts[cause], m_strFileName);
    return true;
}

bool CArchiveException::message(CString& text) const {
    // The order follows CArchiveException's own enum, whose numbers differ from those of
    // CFileException: endOfFile is 3 here and 14 there, so causes cannot be passed from one class
    // to the other.
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unknown error occurred while accessing %1.",
        "An attempt was made to write to the reading %1.",
        "An attempt was made to access %1 past its end.",
        "An attempt was made to read from the writing %1.",
        "%1 has a bad format.",
        "%1 contained an unexpected object.",
        "%1 contains an incorrect schema.",
        "An archive buffer of %1 is full.",
    };
    int cause = (m_cause >= none && m_cause <= bufferFull) ? m_cause : genericException;
    text = withName(kTexts[cause], m_strFileName);
    return true;
}

// Several Windows errors share one cause, so the mapping cannot be reversed; ThrowOsError
// therefore also stores the original number. Error 32, for example, becomes sharingViolation,
// whose text is "A sharing violation occurred while accessing %1."
int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
        case 0: return none;
        case 2: return fileNotFound;                         // ERROR_FILE_NOT_FOUND
        case 3: case 15: case 123: case 161: case 206:       // path, drive, name, bad path name, too long
            return badPath;
        case 4: case 36: return tooManyOpenFiles;            // too many open files, sharing buffer
        case 5: case 19: case 80: case 82: case 183:         // denied, write-protected, exists, cannot make
            return accessDenied;
        case 6: return invalidFile;                          // ERROR_INVALID_HANDLE
        case 16: return removeCurrentDir;                    // ERROR_CURRENT_DIRECTORY
        case 18: return directoryFull;                       // ERROR_NO_MORE_FILES
        case 25: case 131: return badSeek;                   // ERROR_SEEK, ERROR_NEGATIVE_SEEK
        case 23: case 27: case 29: case 30: case 31: case 1117:  // CRC, sector, write/read fault, device, I/O
            return hardIO;
        case 32: return sharingViolation;                    // ERROR_SHARING_VIOLATION
        case 33: return lockViolation;                       // ERROR_LOCK_VIOLATION
        case 38: return endOfFile;                           // ERROR_HANDLE_EOF
        case 39: case 112: return diskFull;                  // ERROR_HANDLE_DISK_FULL, ERROR_DISK_FULL
        default: return genericException;
    }
}

// Takes errno values, which must not be mixed with Windows error numbers: 5 is access denied in
// the Windows table, but on Linux it is EIO and gives hardIO here.
int CFileException::ErrnoToException(int nErrno) {
    switch (nErrno) {
        case 0: return none;
        case ENOENT: return fileNotFound;
        case ENOTDIR: case ENAMETOOLONG: return badPath;
        case EMFILE: case ENFILE: return tooManyOpenFiles;
        case EACCES: case EPERM: case EEXIST: case EROFS: return accessDenied;
        case EBADF: return invalidFile;
        case ENOSPC: return diskFull;
        case ESPIPE: return badSeek;
        case EIO: return hardIO;
        case EBUSY: case ETXTBSY: return sharingViolation;
        case EDEADLK: return lockViolation;
        default: return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
    // Zero means success and returns normally, so a caller can pass a result on without testing it
    // first.
    if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
    // Here m_lOsError receives the errno value, so code reading that field has to know which of
    // the two functions threw.
    if (nErrno != 0) AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

void AfxThrowUserException() { throw new CUserException; }

void AfxThrowMemoryException() {
    // Without memory for a new object the one kept for this case is thrown; Delete() keeps it.
    static CMemoryException outOfMemory(FALSE);
    // The nothrow form returns null when memory is short, which lets the next line choose the
    // static object. Plain new would throw std::bad_alloc, which a handler for CException pointers
    // does not catch.
    CMemoryException* e = new (std::nothrow) CMemoryException;
    throw e ? e : &outOfMemory;
}

void AfxThrowInvalidArgException() { throw new CInvalidArgException; }

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    // The thrown type is a CFileException pointer, which handlers for CException pointers also
    // match, so in a chain of handlers the more derived class must come first.
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
    throw new CArchiveException(cause, lpszArchiveName);
}
