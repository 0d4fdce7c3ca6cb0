/*
 * Holds a SCSI command block together with its data buffer and outcome, works out the length bytes
 * for MODE SENSE and MODE SELECT, and turns a finished command into report text. Multi-byte fields
 * in the command and in the data are big-endian and go through bounds-checked accessors, so
 * out-of-range reads give zero and out-of-range writes are dropped. The buffer is either borrowed
 * from the caller or owned by the object, and m_pData points at whichever was set last. The length
 * functions share one table of page groups; the dump functions share their text pieces, and the
 * log functions pass the results to the global log buffer.
 */
#include "canned/cdb.h"

#include <algorithm>
#include <cstring>

#include "log/log_buffer.h"

// --- CSenseData -----------------------------------------------------------------------------------

void CSenseData::CopyBytes(const CSenseData& other) { std::memcpy(m_Bytes, other.m_Bytes, sizeof m_Bytes); }

void CSenseData::ClearBytes() { std::memset(m_Bytes, 0, sizeof m_Bytes); }

// --- CCdb -----------------------------------------------------------------------------------------

CCdb::CCdb() : CCdb(6) {}

CCdb::CCdb(int nCdbLength) { SetSize(nCdbLength); }

// Copies the command bytes alone. Name, direction, buffer and status are not taken from the other
// object here; CopyOwnedBuffer and CopyNameDirectionLength carry over part of them.
CCdb::CCdb(const CCdb& other) : CByteArray() {
    SetSize(other.GetSize());
    if (other.GetSize() > 0) std::memcpy(GetData(), other.GetData(), static_cast<size_t>(other.GetSize()));
}

BOOL CCdb::IsEqual(const CCdb& other) const {
    if (other.GetSize() > GetSize()) return FALSE;
    for (INT_PTR i = 0; i < other.GetSize(); ++i)
        if (GetAt(i) != other.GetAt(i)) return FALSE;
    // Data buffers are compared by address, not by content, so equal bytes in two separate buffers
    // do not match.
    return m_nDirection == other.m_nDirection && m_pData == other.m_pData && m_nDataLength == other.m_nDataLength &&
           m_nStatus == other.m_nStatus && m_strName == other.m_strName && m_nInformation == other.m_nInformation;
}

CString CCdb::GetSenseTextLine() const { return m_Sense.GetText() + "\n"; }

// The buffer is borrowed: the caller must keep it alive while this object uses it. Storage from an
// earlier AllocateBuffer stays held but is no longer pointed at.
void CCdb::SetBuffer(BYTE* pData, DWORD nLength) {
    m_pData = pData;
    m_nDataLength = nLength;
}

BYTE CCdb::DataByte(DWORD i) const { return m_pData && i < m_nDataLength ? m_pData[i] : 0; }

// Subtracting the offset from the length, once the offset is known to fit, avoids the wrap that
// offset + nBytes could suffer. A field that is only partly inside gives 0: with 8 bytes of data,
// offset 6 and 4 bytes wanted, 2 < 4.
DWORD CCdb::DataBE(DWORD offset, int nBytes) const {
    if (!m_pData || nBytes <= 0 || offset > m_nDataLength || m_nDataLength - offset < static_cast<DWORD>(nBytes))
        return 0;
    DWORD v = 0;
    for (int i = 0; i < nBytes; ++i) v = (v << 8) | m_pData[offset + i];
    return v;
}

void CCdb::SetDataByte(DWORD i, BYTE value) {
    if (m_pData && i < m_nDataLength) m_pData[i] = value;
}

void CCdb::SetDataBE(DWORD offset, int nBytes, DWORD value) {
    for (int i = 0; i < nBytes; ++i) SetDataByte(offset + i, static_cast<BYTE>(value >> (8 * (nBytes - 1 - i))));
}

// Most significant byte first: offset 2, 3 bytes and value 0x010203 put 01, 02, 03 into bytes 2 to
// 4. Positions outside the command are skipped, and the command never grows.
void CCdb::SetCdbBE(int offset, int nBytes, DWORD value) {
    for (int i = 0; i < nBytes; ++i) {
        const INT_PTR at = offset + i;
        if (at >= 0 && at < GetSize()) SetAt(at, static_cast<BYTE>(value >> (8 * (nBytes - 1 - i))));
    }
}

DWORD CCdb::GetCdbBE(int offset, int nBytes) const {
    DWORD v = 0;
    for (int i = 0; i < nBytes; ++i) {
        const INT_PTR at = offset + i;
        v = (v << 8) | (at >= 0 && at < GetSize() ? GetAt(at) : 0);
    }
    return v;
}

void CCdb::AllocateBuffer(DWORD n) { AllocateBuffer(n, n); }

// The storage starts zeroed, and the data length is capped at its size: 64 bytes with a data
// length of 100 gives 64. Pointers into the previous storage must not be used afterwards.
void CCdb::AllocateBuffer(DWORD nBytes, DWORD nDataLength) {
    m_Owned.assign(nBytes, 0);
    m_pData = nBytes ? m_Owned.data() : nullptr;
    m_nDataLength = nBytes ? std::min(nDataLength, nBytes) : 0;
}

// Gives this object storage of its own, so the two never share it. A buffer the other merely
// borrowed is not copied and leaves m_pData null. The data length is left to
// CopyNameDirectionLength.
void CCdb::CopyOwnedBuffer(const CCdb& other, bool withContents) {
    m_Owned.assign(other.m_Owned.size(), 0);
    if (withContents) m_Owned = other.m_Owned;
    m_pData = m_Owned.empty() ? nullptr : m_Owned.data();
}

void CCdb::CopyNameDirectionLength(const CCdb& other) {
    m_strName = other.m_strName;
    m_nDirection = other.m_nDirection;
    // Capped by this object's own storage, so CopyOwnedBuffer has to run first; with no storage
    // the length becomes 0.
    m_nDataLength = std::min<DWORD>(other.m_nDataLength, static_cast<DWORD>(m_Owned.size()));
}

// Bytes 4 to 7 of the data; also 0 when fewer than 8 bytes are there.
DWORD GetFirstBlockLocation(const CCdb& cdb) { return cdb.DataBE(4, 4); }

DWORD GetDataTag(const CCdb& cdb) { return cdb.GetDataTag(); }

// --- page lengths ---------------------------------------------------------------------------------

namespace {

enum class PageGroup { Header, P16, P20, P12, Vendor3E, All, Other };

PageGroup GroupOf(int page) {
    switch (page) {
        case 0x00: return PageGroup::Header;
        case 0x01:
        case 0x1C: return PageGroup::P16;
        case 0x02:
        case 0x0F:
        case 0x10: return PageGroup::P20;
        case 0x0A:
        case 0x11: return PageGroup::P12;
        case 0x3E: return PageGroup::Vendor3E;
        case 0x3F: return PageGroup::All;
        default: return PageGroup::Other;
    }
}

// The page's length in the six-byte form beyond the header and descriptor (the ten-byte form adds 4).
int PageBody(PageGroup g) {
    switch (g) {
        case PageGroup::Header: return 4;
        case PageGroup::P16: return 16;
        case PageGroup::P20: return 20;
        case PageGroup::P12: return 12;
        case PageGroup::Vendor3E: return 65;
        case PageGroup::All: return 98;
        case PageGroup::Other: return 0;
    }
    return 0;
}

BYTE Mod256(int v) { return static_cast<BYTE>(v & 0xFF); }

}  // namespace

// For page 0x0F and d = 12 this is 12 + 20 = 32. Unlisted pages give 0, whatever d is.
BYTE ModeSense6Length(int nPageCode, int d) {
    const PageGroup g = GroupOf(nPageCode);
    return g == PageGroup::Other ? 0 : Mod256(d + PageBody(g));
}

// Both outputs are written on every path, so neither pointer may be null. Page 0x0F with d = 12
// gives 0 and 12 + 20 + 4 = 36.
void ModeSense10Length(int nPageCode, int d, BYTE* pByte7, BYTE* pByte8) {
    const PageGroup g = GroupOf(nPageCode);
    *pByte7 = 0;
    *pByte8 = 0;
    if (g == PageGroup::Other) return;
    if (g == PageGroup::Vendor3E) {
        *pByte7 = Mod256(d + 17);
        *pByte8 = Mod256(d + 72);
        return;
    }
    *pByte8 = Mod256(d + PageBody(g) + 4);
}

BYTE ModeSelect6Length(int nPageCode, int n) {
    const PageGroup g = GroupOf(nPageCode);
    switch (g) {
        case PageGroup::Header:
        case PageGroup::All:
        case PageGroup::Other: return 0;
        case PageGroup::Vendor3E: return Mod256(n - 1);
        default: return Mod256(n + PageBody(g));
    }
}

void ModeSelect10Length(int nPageCode, int n, BYTE* pByte7, BYTE* pByte8) {
    const PageGroup g = GroupOf(nPageCode);
    *pByte7 = 0;
    *pByte8 = 0;
    switch (g) {
        case PageGroup::Header:
        case PageGroup::All:
        case PageGroup::Other: return;
        case PageGroup::Vendor3E:
            *pByte7 = Mod256(n + 17);
            *pByte8 = Mod256(n + 72);
            return;
        default: *pByte8 = Mod256(n + PageBody(g) + 4);
    }
}

// --- accounts -------------------------------------------------------------------------------------

namespace {

CString CdbAndStatus(const CCdb& cdb) {
    CString text = "CDB:\n";
    for (int i = 0; i < cdb.GetCdbLength(); ++i) text.AppendFormat(" %2x", cdb.GetAt(i));
    text += "\n";
    text.AppendFormat("Command Status = 0x%X\n", cdb.m_nStatus);
    return text;
}

CString ResidualLine(const CCdb& cdb) {
    CString line;
    line.Format("Residual byte count (under/overrun) = %d\n", cdb.m_nInformation);
    return line;
}

}  // namespace

CString DumpCdbResult(const CCdb& cdb) {
    CString text = CdbAndStatus(cdb);
    text += cdb.m_Sense.GetText();
    text += ResidualLine(cdb);
    text.AppendFormat("Command timeout = %d\n", cdb.m_nTimeout);
    // At most 64 bytes are shown, eight to a line. DataByte supplies zeros if a length is set
    // without a buffer.
    if (cdb.m_nDataLength != 0) {
        const DWORD shown = std::min<DWORD>(cdb.m_nDataLength, 64);
        text.AppendFormat("First %d bytes of data: ", shown);
        for (DWORD i = 0; i < shown; ++i) {
            if (i % 8 == 0) text += "\n   ";
            text.AppendFormat(" %2x ", cdb.DataByte(i));
        }
    }
    text += "\n";
    return text;
}

CString DumpCdbStatus(const CCdb& cdb) { return CdbAndStatus(cdb) + ResidualLine(cdb) + "\n"; }

void LogCdbResult(const CCdb& cdb) {
    if (g_pLogBuffer) g_pLogBuffer->AppendLine(DumpCdbResult(cdb), TRUE);
}

void LogCdbSenseText(const CSenseData& sense) {
    if (g_pLogBuffer) g_pLogBuffer->AppendLine(sense.GetText(), TRUE);
}
