#include "platform/afx/core/afxarchive.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/core/afxfile.h"

namespace {

// Tags of object references.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;

}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_nMode(nMode), m_buf(static_cast<size_t>(std::max(nBufSize, 128))) {
    if (pFile) m_strFileName = pFile->GetFilePath();
    m_loadArray.push_back(nullptr);
    m_loadIsClass.push_back(false);
}

CArchive::~CArchive() {
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();  // a destructor cannot report: the caller's Close() would have
        }
    }
}

[[noreturn]] void CArchive::fail(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

UINT CArchive::GetObjectSchema() {
    UINT n = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);  // the schema can be asked for once per object
    return n;
}

// --- buffer -------------------------------------------------------------------------------------

void CArchive::flushBuffer() {
    if (m_nBufCur && m_pFile) m_pFile->Write(m_buf.data(), static_cast<UINT>(m_nBufCur));
    m_nBufCur = 0;
}

void CArchive::fill(UINT nNeeded) {
    if (m_nBufMax - m_nBufCur >= nNeeded) return;
    // Keep the unread bytes at the front and read more behind them.
    size_t left = m_nBufMax - m_nBufCur;
    std::memmove(m_buf.data(), m_buf.data() + m_nBufCur, left);
    m_nBufCur = 0;
    m_nBufMax = left;
    while (m_nBufMax < nNeeded && m_pFile) {
        UINT got = m_pFile->Read(m_buf.data() + m_nBufMax, static_cast<UINT>(m_buf.size() - m_nBufMax));
        if (got == 0) break;
        m_nBufMax += got;
    }
    if (m_nBufMax < nNeeded) fail(CArchiveException::endOfFile);
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (!IsLoading()) fail(CArchiveException::writeOnly);
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_nBufCur == m_nBufMax) {
            if (!m_pFile) break;
            UINT want = nMax - done;
            if (want >= m_buf.size()) {  // large reads go straight to the caller
                UINT got = m_pFile->Read(out + done, want);
                if (got == 0) break;
                done += got;
                continue;
            }
            m_nBufCur = 0;
            m_nBufMax = m_pFile->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
            if (m_nBufMax == 0) break;
        }
        size_t n = std::min<size_t>(nMax - done, m_nBufMax - m_nBufCur);
        std::memcpy(out + done, m_buf.data() + m_nBufCur, n);
        m_nBufCur += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (IsLoading()) fail(CArchiveException::readOnly);
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    while (nMax) {
        size_t n = std::min<size_t>(nMax, m_buf.size() - m_nBufCur);
        std::memcpy(m_buf.data() + m_nBufCur, in, n);
        m_nBufCur += n;
        in += n;
        nMax -= static_cast<UINT>(n);
        if (m_nBufCur == m_buf.size()) flushBuffer();
    }
}

void CArchive::Flush() {
    if (IsStoring()) {
        flushBuffer();
    } else if (m_pFile && m_nBufMax != m_nBufCur) {
        m_pFile->Seek(-static_cast<LONGLONG>(m_nBufMax - m_nBufCur), CFile::current);
        m_nBufCur = m_nBufMax = 0;
    }
}

void CArchive::Close() {
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort() {
    m_pFile = nullptr;
    m_nBufCur = m_nBufMax = 0;
}

CArchive& CArchive::writeLE(ULONGLONG v, int n) {
    BYTE b[8];
    for (int i = 0; i < n; ++i) b[i] = static_cast<BYTE>(v >> (8 * i));
    Write(b, static_cast<UINT>(n));
    return *this;
}

ULONGLONG CArchive::readLE(int n) {
    if (!IsLoading()) fail(CArchiveException::writeOnly);
    fill(static_cast<UINT>(n));
    ULONGLONG v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<ULONGLONG>(m_buf[m_nBufCur + static_cast<size_t>(i)]) << (8 * i);
    m_nBufCur += static_cast<size_t>(n);
    return v;
}

CArchive& CArchive::operator<<(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return writeLE(u, 4);
}

CArchive& CArchive::operator<<(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return writeLE(u, 8);
}

CArchive& CArchive::operator>>(float& f) {
    uint32_t u = static_cast<uint32_t>(readLE(4));
    std::memcpy(&f, &u, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& d) {
    uint64_t u = readLE(8);
    std::memcpy(&d, &u, 8);
    return *this;
}

// --- strings ------------------------------------------------------------------------------------

CArchive& CArchive::operator<<(const CString& s) {
    size_t len = static_cast<size_t>(s.GetLength());
    if (len < 0xFF) {
        writeLE(len, 1);
    } else if (len < 0xFFFE) {
        writeLE(0xFF, 1);
        writeLE(len, 2);
    } else {
        writeLE(0xFF, 1);
        writeLE(0xFFFF, 2);
        writeLE(len, 4);
    }
    Write(s.GetString(), static_cast<UINT>(len));
    return *this;
}

// The length prefix; `wide` tells whether the 16-bit marker 0xFF 0xFFFE came first.
UINT CArchive::readLengthPrefix(bool allowWideMarker, bool& wide) {
    BYTE b = static_cast<BYTE>(readLE(1));
    if (b < 0xFF) return b;
    WORD w = static_cast<WORD>(readLE(2));
    if (w == 0xFFFE) {
        if (!allowWideMarker) fail(CArchiveException::badIndex);
        wide = true;
        return readLengthPrefix(false, wide);
    }
    if (w < 0xFFFF) return w;
    DWORD dw = static_cast<DWORD>(readLE(4));
    if (dw == 0xFFFFFFFF) fail(CArchiveException::badIndex);  // a 64-bit length: no string is that long
    return dw;
}

CArchive& CArchive::operator>>(CString& s) {
    bool wide = false;
    UINT len = readLengthPrefix(true, wide);
    // Read in pieces, so that a damaged length ends at the end of the file instead of allocating
    // what the length claims.
    std::string text;
    size_t unit = wide ? 2 : 1;
    size_t left = static_cast<size_t>(len) * unit;
    std::vector<BYTE> raw;
    while (left) {
        size_t piece = std::min<size_t>(left, 65536);
        size_t at = raw.size();
        raw.resize(at + piece);
        if (Read(raw.data() + at, static_cast<UINT>(piece)) != piece) fail(CArchiveException::endOfFile);
        left -= piece;
    }
    if (wide) {
        std::vector<uint16_t> units(len);
        for (size_t i = 0; i < len; ++i) units[i] = static_cast<uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
        text = afx::narrowFromUtf16(units.data(), units.size());
    } else {
        text.assign(raw.begin(), raw.end());
    }
    s = CString(text);
    return *this;
}

BOOL CArchive::ReadString(CString& rString) {
    rString.Empty();
    std::string line;
    BYTE c;
    bool any = false;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!any) return FALSE;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rString = CString(line);
    return TRUE;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
    if (!lpsz || nMax == 0) return nullptr;
    UINT n = 0;
    BYTE c;
    bool any = false;
    while (n + 1 < nMax && Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') break;
        lpsz[n++] = static_cast<char>(c);
    }
    if (!any) return nullptr;
    if (n && lpsz[n - 1] == '\r') --n;
    lpsz[n] = '\0';
    return lpsz;
}

void CArchive::WriteString(LPCTSTR lpsz) {
    if (lpsz) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

void CArchive::WriteCount(DWORD_PTR dwCount) {
    if (dwCount < 0xFFFF) {
        writeLE(dwCount, 2);
    } else {
        writeLE(0xFFFF, 2);
        writeLE(dwCount, 4);
    }
}

DWORD_PTR CArchive::ReadCount() {
    WORD w = static_cast<WORD>(readLE(2));
    if (w != 0xFFFF) return w;
    return static_cast<DWORD>(readLE(4));
}

// --- objects ------------------------------------------------------------------------------------

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    if (IsLoading()) fail(CArchiveException::readOnly);
    if (!pClassRef || pClassRef->m_wSchema == 0xFFFF) fail(CArchiveException::badClass);
    auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        DWORD index = it->second;
        if (index < kBigObjectTag) {
            writeLE(kClassTag | index, 2);
        } else {
            writeLE(kBigObjectTag, 2);
            writeLE(kBigClassTag | index, 4);
        }
        return;
    }
    writeLE(kNewClassTag, 2);
    pClassRef->Store(*this);
    DWORD index = static_cast<DWORD>(m_storeMap.size() + 1);
    m_storeMap.emplace(pClassRef, index);
}

void CArchive::WriteObject(const CObject* pOb) {
    if (IsLoading()) fail(CArchiveException::readOnly);
    if (!pOb) {
        writeLE(kNullTag, 2);
        return;
    }
    auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        DWORD index = it->second;
        if (index < kBigObjectTag) {
            writeLE(index, 2);
        } else {
            writeLE(kBigObjectTag, 2);
            writeLE(index, 4);
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    if (m_storeMap.size() + 1 > kMaxMapCount) fail(CArchiveException::badIndex);
    m_storeMap.emplace(pOb, static_cast<DWORD>(m_storeMap.size() + 1));
    const_cast<CObject*>(pOb)->Serialize(*this);  // storing does not change the object
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
    if (!IsLoading()) fail(CArchiveException::writeOnly);
    WORD wTag = static_cast<WORD>(readLE(2));
    DWORD obTag;
    if (wTag == kBigObjectTag) obTag = static_cast<DWORD>(readLE(4));
    else obTag = (wTag & kClassTag) ? (kBigClassTag | (wTag & 0x7FFF)) : wTag;

    if (wTag != kNewClassTag && !(obTag & kBigClassTag)) {
        if (pObTag) *pObTag = obTag;  // an object reference (or null): no class follows
        return nullptr;
    }
    CRuntimeClass* pClass;
    UINT schema = 0;
    if (wTag == kNewClassTag) {
        pClass = CRuntimeClass::Load(*this, &schema);
        if (!pClass) fail(CArchiveException::badClass);
        if (pClass->m_wSchema != schema) fail(CArchiveException::badSchema);
        m_loadArray.push_back(pClass);
        m_loadIsClass.push_back(true);
    } else {
        DWORD index = obTag & ~kBigClassTag;
        if (index == 0 || index >= m_loadArray.size() || !m_loadIsClass[index]) fail(CArchiveException::badIndex);
        pClass = static_cast<CRuntimeClass*>(const_cast<void*>(m_loadArray[index]));
        schema = pClass->m_wSchema;
    }
    if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested)) fail(CArchiveException::badClass);
    if (pSchema) *pSchema = schema;
    if (pObTag) *pObTag = 0;
    return pClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    UINT schema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClass = ReadClass(pClassRefRequested, &schema, &obTag);
    if (!pClass) {
        if (obTag == 0) return nullptr;
        if (obTag >= m_loadArray.size() || m_loadIsClass[obTag] || !m_loadArray[obTag])
            fail(CArchiveException::badIndex);
        CObject* pOb = static_cast<CObject*>(const_cast<void*>(m_loadArray[obTag]));
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) fail(CArchiveException::badClass);
        return pOb;
    }
    CObject* pOb = pClass->CreateObject();
    if (!pOb) AfxThrowMemoryException();
    if (m_loadArray.size() > kMaxMapCount) fail(CArchiveException::badIndex);
    size_t slot = m_loadArray.size();
    m_loadArray.push_back(pOb);
    m_loadIsClass.push_back(false);
    m_nObjectSchema = schema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // The object was never handed out: free it (its slot stays, so later indexes keep their meaning).
        m_loadArray[slot] = nullptr;
        delete pOb;
        throw;
    }
    return pOb;
}
