// CArchive: the class library's serialisation stream over a CFile, through a buffer (4096 bytes by
// default), in the class library's binary forms byte for byte:
//   - integers little-endian in their Windows widths (BYTE 1, WORD/short 2, DWORD/LONG/int 4,
//     LONGLONG 8), float and double as their IEEE bytes;
//   - CString: a length prefix, then the 8-bit characters without terminator. The prefix is one
//     byte below 255; 0xFF and a 16-bit length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length.
//     Reading also accepts the 16-bit form (0xFF 0xFFFE, then a prefix as above counting 16-bit
//     characters, then the characters), converted to 8-bit text;
//   - CObject*: the class library's object references (null tag, new-class records with schema and
//     name, class and object indexes), for classes made with IMPLEMENT_SERIAL.
// A read past the end of the file throws CArchiveException::endOfFile; so does writing to a loading
// archive (readOnly) and reading from a storing one (writeOnly).
#pragma once

#include <map>
#include <vector>

#include "platform/afx/core/afxexcept.h"
#include "platform/afx/core/afxobj.h"
#include "platform/afx/core/afxstr.h"

class CFile;
class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes the archive (flushing a storing one) unless it was made with bNoFlushOnDelete.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    // Loading: TRUE when every byte read ahead into the buffer has been consumed. Together with
    // the file's position this tells whether unread bytes remain:
    //   ar.IsBufferEmpty() && file.GetPosition() >= file.GetLength()  ->  nothing left to read
    BOOL IsBufferEmpty() const { return m_nBufCur == m_nBufMax; }
    CFile* GetFile() const { return m_pFile; }

    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Raw bytes. Read returns how many it could read (fewer at the end of the file).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: writes the buffer to the file. Loading: moves the file back to the first byte not
    // yet consumed.
    void Flush();
    // Flushes and detaches from the file (which stays open).
    void Close();
    // Detaches without flushing.
    void Abort();

    // Text lines: ReadString stops after "\n" and removes "\r\n" or "\n"; WriteString writes the
    // bytes as they are (no terminator, no newline added).
    BOOL ReadString(CString& rString);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    void WriteString(LPCTSTR lpsz);

    // Element counts: WORD below 0xFFFF, else 0xFFFF and a DWORD.
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    // Objects and classes.
    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);

    CArchive& operator<<(BYTE by) { return writeLE(by, 1); }
    CArchive& operator<<(char ch) { return writeLE(static_cast<BYTE>(ch), 1); }
    CArchive& operator<<(signed char ch) { return writeLE(static_cast<BYTE>(ch), 1); }
    CArchive& operator<<(bool b) { return writeLE(b ? 1u : 0u, 1); }
    CArchive& operator<<(WORD w) { return writeLE(w, 2); }
    CArchive& operator<<(short w) { return writeLE(static_cast<WORD>(w), 2); }
    CArchive& operator<<(DWORD dw) { return writeLE(dw, 4); }
    CArchive& operator<<(int i) { return writeLE(static_cast<DWORD>(i), 4); }
    CArchive& operator<<(LONGLONG v) { return writeLE(static_cast<ULONGLONG>(v), 8); }
    CArchive& operator<<(ULONGLONG v) { return writeLE(v, 8); }
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(LPCSTR psz) { return *this << CString(psz); }
    CArchive& operator<<(const CObject* pOb) {
        WriteObject(pOb);
        return *this;
    }

    CArchive& operator>>(BYTE& by) { by = static_cast<BYTE>(readLE(1)); return *this; }
    CArchive& operator>>(char& ch) { ch = static_cast<char>(readLE(1)); return *this; }
    CArchive& operator>>(signed char& ch) { ch = static_cast<signed char>(readLE(1)); return *this; }
    CArchive& operator>>(bool& b) { b = readLE(1) != 0; return *this; }
    CArchive& operator>>(WORD& w) { w = static_cast<WORD>(readLE(2)); return *this; }
    CArchive& operator>>(short& w) { w = static_cast<short>(readLE(2)); return *this; }
    CArchive& operator>>(DWORD& dw) { dw = static_cast<DWORD>(readLE(4)); return *this; }
    CArchive& operator>>(int& i) { i = static_cast<int>(static_cast<DWORD>(readLE(4))); return *this; }
    CArchive& operator>>(LONGLONG& v) { v = static_cast<LONGLONG>(readLE(8)); return *this; }
    CArchive& operator>>(ULONGLONG& v) { v = readLE(8); return *this; }
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(CString& s);
    CArchive& operator>>(CObject*& pOb) {
        pOb = ReadObject(nullptr);
        return *this;
    }
    CArchive& operator>>(const CObject*& pOb) {
        pOb = ReadObject(nullptr);
        return *this;
    }

    CDocument* m_pDocument = nullptr;  // the document being serialised (set by the window model)
    CString m_strFileName;             // the file's path, for the messages of archive exceptions

private:
    CArchive& writeLE(ULONGLONG v, int n);
    ULONGLONG readLE(int n);
    void fill(UINT nNeeded);  // makes nNeeded bytes available in the buffer or throws endOfFile
    void flushBuffer();
    [[noreturn]] void fail(int cause) const;
    UINT readLengthPrefix(bool allowWideMarker, bool& wide);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buf;
    size_t m_nBufCur = 0;  // next byte to read or write
    size_t m_nBufMax = 0;  // loading: end of the bytes read ahead
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    // Object references of this archive: index 0 is null.
    std::map<const void*, DWORD> m_storeMap;
    std::vector<const void*> m_loadArray;
    std::vector<bool> m_loadIsClass;
};
