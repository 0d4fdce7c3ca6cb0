/*
 * Implements handle-based file I/O, a text layer with read-ahead, a file held in a vector, and
 * directory search. CFile works on the handle in m_hFile and turns Win32 errors into
 * CFileException, except in Open, which returns FALSE, and Abort, which ignores them. The text
 * layer pulls blocks of up to 4096 bytes through CFile::Read, so the handle runs ahead of the
 * logical position by the bytes not yet consumed; seeks, writes and length changes must allow for
 * that. The search holds two records, the current match and one fetched ahead, which is how it
 * knows whether another match follows.
 */
#include "platform/afx/core/afxfile.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/errors.h"
#include "platform/win32/files.h"
#include "platform/win32/kernel.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace {

// Index of the first character after the last slash, backslash or colon. ReverseFind gives -1 when
// nothing is found, so a bare name yields 0; "C:\dir\a.txt" yields 7 and "C:a.txt" yields 2.
size_t nameStart(const CString& path) {
    int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    int colon = path.ReverseFind(':');
    return static_cast<size_t>(std::max(slash, colon) + 1);
}

}  // namespace

// --- CFile --------------------------------------------------------------------------------------

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// A handle passed in stays the caller's: with m_bCloseOnDelete FALSE the destructor leaves it
// open, though an explicit Close or Abort still closes it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// Delegating to CFile() sets the null handle first, which matters because Open tests m_hFile
// before anything else.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile() {
    CFileException e;
    // While it is built or destroyed the object is a CFile: its own Open and Abort are the ones meant.
    if (!CFile::Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    // A destructor cannot report a failure: close without throwing.
    if (m_hFile != hFileNull && m_bCloseOnDelete) CFile::Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // An object that already holds a file gives it up before the arguments are checked, so a
    // failed Open leaves it closed. The call is virtual, so a CStdioFile also drops its buffer
    // here.
    if (m_hFile != hFileNull) Abort();
    // Shared failure exit: it fills the caller's exception object, if there is one, and yields
    // FALSE, so each check can return its result directly.
    auto failWith = [&](DWORD err) {
        if (pError) {
            pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(err));
            pError->m_lOsError = static_cast<LONG>(err);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    };
    if (!lpszFileName || !*lpszFileName) return failWith(ERROR_INVALID_NAME);

    DWORD access;
    // The two low bits hold the access mode as a number, not as separate flags; 3 matches no mode
    // and is refused.
    switch (nOpenFlags & 3) {
        case modeRead: access = GENERIC_READ; break;
        case modeWrite: access = GENERIC_WRITE; break;
        case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
        default: return failWith(ERROR_INVALID_PARAMETER);
    }
    DWORD share;
    // Bits 4 to 6 hold the sharing mode. The flags say what others are denied, Win32 wants what
    // they are allowed, so the sense is reversed: 0x22 is read-write access with shareDenyWrite
    // and gives FILE_SHARE_READ. Values 0x50 to 0x70 are refused.
    switch (nOpenFlags & 0x70) {
        case shareCompat:
        case shareExclusive: share = 0; break;
        case shareDenyWrite: share = FILE_SHARE_READ; break;
        case shareDenyRead: share = FILE_SHARE_WRITE; break;
        case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
        default: return failWith(ERROR_INVALID_PARAMETER);
    }
    DWORD creation = OPEN_EXISTING;
    // CREATE_ALWAYS empties an existing file, OPEN_ALWAYS keeps its contents. Without modeCreate,
    // modeNoTruncate has no effect and a missing file is an error.
    if (nOpenFlags & modeCreate) creation = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osNoBuffer) flags |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & osWriteThrough) flags |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess) flags |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan) flags |= FILE_FLAG_SEQUENTIAL_SCAN;

    HANDLE h = CreateFileA(lpszFileName, access, share, nullptr, creation, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failWith(GetLastError());
    m_hFile = h;
    // Open obtained this handle itself, so the destructor must close it.
    m_bCloseOnDelete = TRUE;
    char full[1024];
    DWORD n = GetFullPathNameA(lpszFileName, sizeof full, full, nullptr);
    // The absolute path keeps the stored name valid if the current directory changes later.
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small; in
    // both cases the name is kept as given.
    m_strFileName = (n > 0 && n < sizeof full) ? CString(full) : CString(lpszFileName);
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0) return 0;
    DWORD got = 0;
    // Reaching the end is not an error: ReadFile then succeeds with fewer bytes than asked, or
    // none, and that count is returned.
    if (!ReadFile(m_hFile, lpBuf, nCount, &got, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return got;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    DWORD done = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &done, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    // A write that succeeds but stores fewer bytes is reported as a full disk, with -1 because
    // there is no system error to pass on.
    if (done != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    LARGE_INTEGER dist, pos;
    dist.QuadPart = lOff;
    pos.QuadPart = 0;
    // An origin other than begin or current counts as the end.
    DWORD method = nFrom == begin ? FILE_BEGIN : (nFrom == current ? FILE_CURRENT : FILE_END);
    if (!SetFilePointerEx(m_hFile, dist, &pos, method))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size;
    size.QuadPart = 0;
    if (!GetFileSizeEx(m_hFile, &size)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    // SetEndOfFile cuts or extends the file at the current position, so the position has to move
    // first; it stays at the new length afterwards.
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER dist, pos;
    dist.QuadPart = 0;
    pos.QuadPart = 0;
    // Moving by zero from the current place reports the position without changing it.
    if (!SetFilePointerEx(m_hFile, dist, &pos, FILE_CURRENT))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    if (!FlushFileBuffers(m_hFile)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

void CFile::Close() {
    BOOL ok = TRUE;
    DWORD err = 0;
    if (m_hFile != hFileNull) {
        ok = CloseHandle(m_hFile);
        // The error code is fetched at once, before later calls can replace it.
        if (!ok) err = GetLastError();
    }
    // The name is copied because the member is emptied before the throw. Resetting the state first
    // means the object counts as closed even when the exception leaves, and the destructor will
    // not close the handle again.
    CString name = m_strFileName;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (!ok) CFileException::ThrowOsError(static_cast<LONG>(err), name);
}

void CFile::Abort() {
    if (m_hFile != hFileNull) CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const { return m_strFileName.Mid(static_cast<int>(nameStart(m_strFileName))); }

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot in first place does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // becomes "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const { return m_strFileName; }

// Changes only the stored name; the open handle and the file on disk are not touched.
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    if (!MoveFileA(lpszOldName, lpszNewName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
    if (!DeleteFileA(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}

// --- CMemFile -----------------------------------------------------------------------------------

CMemFile::CMemFile(UINT) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT) {
    // A null buffer gives an empty file whatever the size says. The position stays 0, so the
    // copied bytes can be read straight away.
    if (lpBuffer) m_data.assign(lpBuffer, lpBuffer + nBufferSize);
}

CMemFile::~CMemFile() = default;

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError) {
    if (pError) pError->m_cause = CFileException::genericException;
    return FALSE;  // a memory file has no name to open
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    // Seek may have put the position past the end; this test also keeps the unsigned subtraction
    // below from wrapping.
    if (m_nPosition >= m_data.size()) return 0;
    size_t n = std::min<size_t>(nCount, m_data.size() - m_nPosition);
    std::memcpy(lpBuf, m_data.data() + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    // The vector grows only when the write passes its end, and any gap left by Seek is filled with
    // zeros: with 4 bytes and position 10, writing 3 gives 13 bytes, of which 4 to 9 are zero.
    if (m_nPosition + nCount > m_data.size()) m_data.resize(m_nPosition + nCount);
    std::memcpy(m_data.data() + m_nPosition, lpBuf, nCount);
    m_nPosition += nCount;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    LONGLONG base = nFrom == begin ? 0 : (nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                                            : static_cast<LONGLONG>(m_data.size()));
    // Only a position before the start is refused. One beyond the end is accepted and does not
    // enlarge the data until something is written.
    if (base + lOff < 0) AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<size_t>(base + lOff);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
    m_data.resize(static_cast<size_t>(dwNewLen));
    // Shrinking pulls the position back to the new end; growing adds zero bytes and leaves it
    // where it was.
    if (m_nPosition > m_data.size()) m_nPosition = m_data.size();
}

// --- CStdioFile ---------------------------------------------------------------------------------

CStdioFile::CStdioFile() = default;

// The base is built with its default constructor, not the opening one, so that this class's Open
// sets the text mode and buffer state.
CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!CStdioFile::Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() = default;

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // Text mode applies unless typeBinary is given, so typeText need not be passed. Both bits are
    // removed before the base sees the flags.
    m_bText = !(nOpenFlags & typeBinary);
    m_buf.clear();
    m_nBufPos = 0;
    m_bEof = false;
    return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

bool CStdioFile::readByte(char& c) {
    if (m_nBufPos >= m_buf.size()) {
        m_buf.resize(4096);
        m_nBufPos = 0;
        // The qualified call is essential: a virtual Read would come back to CStdioFile::Read,
        // which itself calls readByte.
        UINT got = CFile::Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
        m_buf.resize(got);
        // At the end the buffer is left empty, so a later call asks the file again.
        if (got == 0) return false;
    }
    c = m_buf[m_nBufPos++];
    return true;
}

void CStdioFile::dropReadAhead() {
    // Moves the handle back over the unread bytes so that it matches the logical position: with
    // 4096 bytes buffered and 100 consumed, it goes back 3996.
    if (m_nBufPos < m_buf.size())
        CFile::Seek(-static_cast<LONGLONG>(m_buf.size() - m_nBufPos), current);
    m_buf.clear();
    m_nBufPos = 0;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    char* out = static_cast<char*>(lpBuf);
    UINT n = 0;
    if (!m_bText) {
        while (n < nCount && m_nBufPos < m_buf.size()) out[n++] = m_buf[m_nBufPos++];
        // The remainder goes directly into the caller's memory, without passing through m_buf.
        if (n < nCount) n += CFile::Read(out + n, nCount - n);
        return n;
    }
    char c;
    // The count is tested first so that no byte is consumed once the caller's buffer is full.
    // After a Ctrl-Z, reads return 0 until Seek, Open, Close or Abort clears the mark.
    while (n < nCount && !m_bEof && readByte(c)) {
        if (c == 0x1A) {  // Ctrl-Z ends a text file
            m_bEof = true;
            break;
        }
        // Looks one byte ahead, across a block boundary if need be. Stepping m_nBufPos back is
        // valid because readByte has just advanced it. A lone '\r', also one at the very end, is
        // passed on unchanged.
        if (c == '\r') {
            char next;
            if (readByte(next)) {
                if (next == '\n') c = '\n';
                else --m_nBufPos;  // not a line end: read it next time
            }
        }
        out[n++] = c;
    }
    return n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    // The handle may be ahead of what the caller has read; without this step the bytes would land
    // after the buffered block.
    dropReadAhead();
    if (!m_bText) {
        CFile::Write(lpBuf, nCount);
        return;
    }
    const char* in = static_cast<const char*>(lpBuf);
    std::string text;
    text.reserve(nCount + nCount / 8);
    for (UINT i = 0; i < nCount; ++i) {
        // Each '\n' gets its own '\r', so "a\nb" is stored as 4 bytes. Text that already holds
        // "\r\n" ends up with two '\r'.
        if (in[i] == '\n') text.push_back('\r');
        text.push_back(in[i]);
    }
    CFile::Write(text.data(), static_cast<UINT>(text.size()));
}

BOOL CStdioFile::ReadString(CString& rString) {
    std::string line;
    char c;
    // Tells an empty line from the end of the file: a lone newline gives an empty string and TRUE.
    // A last line without a newline is also returned with TRUE.
    bool any = false;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') break;
        line.push_back(c);
    }
    rString = CString(line);
    return any ? TRUE : FALSE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
    if (!lpsz || nMax == 0) return nullptr;
    UINT n = 0;
    char c;
    // Keeps one place for the terminator and checks it before reading, so no character is lost.
    // With nMax 10, a line of 12 letters arrives as 9 letters, then as 3 and the newline.
    while (n + 1 < nMax && Read(&c, 1) == 1) {
        lpsz[n++] = c;
        if (c == '\n') break;
    }
    lpsz[n] = '\0';
    return n ? lpsz : nullptr;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
    if (lpsz) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    // A relative move starts from the logical position, not from the handle's. With the handle at
    // 4096 and 100 bytes consumed, Seek(10, current) goes to 110. This must come before the buffer
    // is cleared, because GetPosition counts its unread bytes.
    if (nFrom == current) {
        lOff += static_cast<LONGLONG>(GetPosition());
        nFrom = begin;
    }
    m_buf.clear();
    m_nBufPos = 0;
    m_bEof = false;
    return CFile::Seek(lOff, nFrom);
}

// Counts bytes in the file, not characters delivered: a "\r\n" read as one '\n' moves it by 2.
ULONGLONG CStdioFile::GetPosition() const { return CFile::GetPosition() - (m_buf.size() - m_nBufPos); }

ULONGLONG CStdioFile::GetLength() const { return CFile::GetLength(); }

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
    // Buffered bytes may lie beyond the new end, so they are given up first.
    dropReadAhead();
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush() { CFile::Flush(); }

void CStdioFile::Close() {
    // The buffer is reset before the base call because CFile::Close may throw.
    m_buf.clear();
    m_nBufPos = 0;
    m_bEof = false;
    CFile::Close();
}

void CStdioFile::Abort() {
    m_buf.clear();
    m_nBufPos = 0;
    m_bEof = false;
    CFile::Abort();
}

// --- CFileFind ----------------------------------------------------------------------------------

struct CFileFind::Entry : WIN32_FIND_DATAA {};

CFileFind::CFileFind() = default;

CFileFind::~CFileFind() { Close(); }

// Ends the search and frees both records. Pointers and handle are nulled, so repeated calls do
// nothing more; FindFile relies on this for its restart and its failure path.
void CFileFind::Close() {
    if (m_hContext && m_hContext != INVALID_HANDLE_VALUE) FindClose(m_hContext);
    m_hContext = nullptr;
    delete m_pFoundInfo;
    delete m_pNextInfo;
    m_pFoundInfo = m_pNextInfo = nullptr;
    m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD) {
    Close();
    CString pattern = (pstrName && *pstrName) ? CString(pstrName) : CString("*.*");
    m_pNextInfo = new Entry();
    // The first match goes into the look-ahead record. There is no current match until
    // FindNextFile is called, and the accessors return empty values until then.
    HANDLE h = FindFirstFileA(pattern, m_pNextInfo);
    if (h == INVALID_HANDLE_VALUE) {
        // Close may change the last error, so it is saved and put back for the caller.
        DWORD err = GetLastError();
        Close();
        SetLastError(err);
        return FALSE;
    }
    m_hContext = h;
    // The root is the pattern's folder, made absolute as the class library does.
    char full[1024];
    DWORD n = GetFullPathNameA(pattern, sizeof full, full, nullptr);
    CString path = (n > 0 && n < sizeof full) ? CString(full) : pattern;
    size_t cut = nameStart(path);
    m_strRoot = path.Left(static_cast<int>(cut));
    // Drops the trailing separator except after a drive colon or when it is the whole root:
    // "C:\data\*.ini" gives "C:\data", but "C:\*.ini" keeps "C:\", since "C:" alone would mean the
    // drive's current directory.
    if (m_strRoot.GetLength() > 1 && (m_strRoot.Right(1) == "\\" || m_strRoot.Right(1) == "/") &&
        m_strRoot.Right(2).GetAt(0) != ':')
        m_strRoot = m_strRoot.Left(m_strRoot.GetLength() - 1);
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (!m_hContext) return FALSE;
    if (!m_pFoundInfo) m_pFoundInfo = new Entry();
    // The record fetched ahead becomes the current one and the old one is reused for the next
    // fetch. A FALSE result therefore still leaves a valid current match to handle.
    std::swap(m_pFoundInfo, m_pNextInfo);
    return FindNextFileA(m_hContext, m_pNextInfo);
}

CString CFileFind::GetFileName() const { return m_pFoundInfo ? CString(m_pFoundInfo->cFileName) : CString(); }

CString CFileFind::GetFilePath() const {
    if (!m_pFoundInfo) return CString();
    CString root = m_strRoot;
    // Adds a separator only where the root lacks one, since a drive root such as "C:\" keeps its
    // own.
    if (!root.IsEmpty() && root.Right(1) != "\\" && root.Right(1) != "/") root += '\\';
    return root + m_pFoundInfo->cFileName;
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetRoot() const { return m_strRoot; }

CString CFileFind::GetFileURL() const { return m_pFoundInfo ? "file://" + GetFilePath() : CString(); }

ULONGLONG CFileFind::GetLength() const {
    if (!m_pFoundInfo) return 0;
    // The cast comes before the shift because the high part is only 32 bits wide; high 1 and low 5
    // give 4294967301.
    return (static_cast<ULONGLONG>(m_pFoundInfo->nFileSizeHigh) << 32) | m_pFoundInfo->nFileSizeLow;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const {
    if (!m_pFoundInfo) return FALSE;
    refTime = CTime(m_pFoundInfo->ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const {
    // One matching bit is enough when the mask holds several. Without a current match the answer
    // is FALSE.
    return m_pFoundInfo && (m_pFoundInfo->dwFileAttributes & dwMask) ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const {
    // Also covers the case of no current match, so the record can be used below.
    if (!IsDirectory()) return FALSE;
    const char* n = m_pFoundInfo->cFileName;
    return (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) ? TRUE : FALSE;
}

BOOL CFileFind::IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
BOOL CFileFind::IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
BOOL CFileFind::IsCompressed() const { return MatchesMask(0x00000800); }  // FILE_ATTRIBUTE_COMPRESSED
BOOL CFileFind::IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
BOOL CFileFind::IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
BOOL CFileFind::IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
// Windows uses this attribute only on its own, so a file with another attribute, such as archive,
// is not normal here.
BOOL CFileFind::IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
BOOL CFileFind::IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
