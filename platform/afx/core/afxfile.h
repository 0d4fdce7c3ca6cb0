// Files of the class library: CFile (over the Windows core's CreateFileA and its sharing rules),
// CStdioFile (text lines), CMemFile (a file in memory) and CFileFind (over FindFirstFileA).
#pragma once

#include <vector>

#include "platform/afx/core/afxexcept.h"
#include "platform/afx/core/afxobj.h"
#include "platform/afx/core/afxstr.h"
#include "platform/afx/core/afxtime.h"

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum Attribute : BYTE { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08, directory = 0x10, archive = 0x20 };
    enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    explicit CFile(HANDLE hFile);
    // Opens the file or throws a CFileException.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;

    // Opens the file; on failure fills *pError (when given) and returns FALSE.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // Read returns the bytes read (0 at the end); the others throw a CFileException on failure.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    // Close throws on failure; Abort closes and ignores failures.
    virtual void Close();
    virtual void Abort();

    virtual CString GetFileName() const;   // "name.ext"
    virtual CString GetFileTitle() const;  // "name"
    virtual CString GetFilePath() const;   // the full path
    virtual void SetFilePath(LPCTSTR lpszNewName);

    // NOLINTNEXTLINE(google-explicit-constructor): implicit, as in the class library
    operator HANDLE() const { return m_hFile; }

    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void Remove(LPCTSTR lpszFileName);

    HANDLE m_hFile;

protected:
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};

// A file held in memory: it grows as it is written.
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Starts with a copy of the bytes (the caller's buffer is not written).
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override { m_data.clear(); m_nPosition = 0; }
    void Abort() override { Close(); }

    // The bytes of the file.
    const std::vector<BYTE>& Data() const { return m_data; }

private:
    std::vector<BYTE> m_data;
    size_t m_nPosition = 0;
};

// Text lines over a CFile. In text mode (the default) "\r\n" reads as "\n", "\n" is written as
// "\r\n", and a Ctrl-Z ends the text, as the C run-time's text mode does; typeBinary reads and writes
// the bytes unchanged.
class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    // The next line without its newline; FALSE at the end of the file (rString is then empty).
    virtual BOOL ReadString(CString& rString);
    // Up to nMax - 1 characters of the next line, with its newline; null at the end of the file.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    virtual void WriteString(LPCTSTR lpsz);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    // The class library exposes the C run-time stream; this file has none (it reads and writes
    // through the Windows core), so it stays null.
    FILE* m_pStream = nullptr;

private:
    bool readByte(char& c);
    void dropReadAhead();
    bool m_bText = true;
    std::vector<char> m_buf;  // bytes read ahead from the file
    size_t m_nBufPos = 0;
    bool m_bEof = false;  // a Ctrl-Z was met in text mode
};

// Files matching a pattern (Windows wildcards), over FindFirstFileA / FindNextFileA:
//   BOOL more = finder.FindFile("C:\\data\\*.ini");
//   while (more) { more = finder.FindNextFile(); use(finder.GetFilePath()); }
class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;

    virtual BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
    // Moves to the next match; returns FALSE when that match is the last one.
    virtual BOOL FindNextFile();
    void Close();

    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const;
    virtual CString GetRoot() const;
    virtual CString GetFileURL() const;
    ULONGLONG GetLength() const;
    virtual BOOL GetLastWriteTime(CTime& refTime) const;
    virtual BOOL MatchesMask(DWORD dwMask) const;
    virtual BOOL IsDots() const;
    BOOL IsReadOnly() const;
    BOOL IsDirectory() const;
    BOOL IsCompressed() const;
    BOOL IsSystem() const;
    BOOL IsHidden() const;
    BOOL IsTemporary() const;
    BOOL IsNormal() const;
    BOOL IsArchived() const;

private:
    struct Entry;
    Entry* m_pFoundInfo = nullptr;
    Entry* m_pNextInfo = nullptr;
    HANDLE m_hContext = nullptr;
    CString m_strRoot;
};
