// The byte work of the canned tests: setters that prepare CDB fields and parameter lists, and
// readers that take fields out of replies. Multi-byte fields are big-endian. A reader reads 0 for a
// field beyond the reply's data length, and the log walk stops at the end of the page.
#include <algorithm>
#include <cstring>

#include "canned/cdb.h"
#include "canned/test_support.h"
#include "platform/afx/core/afxmsgbox.h"

namespace {

// Copies reply bytes 2 up to `end` - 1 into the list at the same offsets (the list's bytes 0 and 1
// keep their values), within both buffers.
void CopyFromReply(CCdb& list, const CCdb& reply, DWORD end) {
    end = std::min({end, list.GetDataLength(), reply.GetDataLength()});
    for (DWORD i = 2; i < end; ++i) list.SetDataByte(i, reply.DataByte(i));
}

}  // namespace

// --- Mode Sense readers -----------------------------------------------------------------------------

BOOL CModeSense6Cdb::IsCompressionOn() const {
    const DWORD d = DataByte(3);
    return DataByte(d + 6) == 0xC0;
}

BOOL CModeSense10Cdb::IsCompressionOn() const {
    const DWORD d = DataBE(6, 2);
    return DataByte(d + 10) == 0xC0;
}

// --- Mode Select setters --------------------------------------------------------------------------

void CModeSelect6Cdb::CopyModeData(const CModeSense6Cdb& reply) { CopyFromReply(*this, reply, GetAt(4)); }

void CModeSelect10Cdb::CopyModeData(const CModeSense10Cdb& reply) { CopyFromReply(*this, reply, GetCdbBE(7, 2)); }

void CModeSelect6Cdb::CompressionOn() {
    SetDataByte(m_nDescriptorLength + 6, 0xC0);
    SetDataByte(m_nDescriptorLength + 7, 0x80);
}

void CModeSelect6Cdb::CompressionOff() {
    SetDataByte(m_nDescriptorLength + 6, 0x40);
    SetDataByte(m_nDescriptorLength + 7, 0x80);
}

void CModeSelect10Cdb::CompressionOn() {
    SetDataByte(m_nDescriptorLength + 10, 0xC0);
    SetDataByte(m_nDescriptorLength + 11, 0x80);
}

void CModeSelect10Cdb::CompressionOff() {
    SetDataByte(m_nDescriptorLength + 10, 0x40);
    SetDataByte(m_nDescriptorLength + 11, 0x80);
}

void CModeSelect6Cdb::SetFixedBlockLength(DWORD nLength) {
    if (m_nDescriptorLength == 0) {
        AfxMessageBox("SetFixedBlockLength(). Block Descriptor was not enabled.", MB_OK);
        return;
    }
    if (nLength & 1) AfxMessageBox("SetFixedBlockLength().  Change to Even number.", MB_OK);
    SetDataBE(9, 3, nLength);
}

void CModeSelect6Cdb::SetRawErrorRates(char digit) {
    static const char kText[] = "EnaLogSnsRawErr ";
    SetAt(4, 24);
    // The object is built for page 0x3E, whose buffer holds the 24-byte list.
    if (m_Owned.size() < 24) AllocateBuffer(24);
    m_nDataLength = 24;
    std::memset(m_pData, 0, 24);
    m_pData[2] = 0x10;
    m_pData[4] = 0x3E;
    m_pData[5] = 0x12;
    std::memcpy(m_pData + 6, kText, sizeof kText - 1);
    m_pData[22] = static_cast<BYTE>(digit);
    m_pData[23] = 0;
}

// --- Log Sense readers ----------------------------------------------------------------------------

ULONGLONG CLogSenseCdb::GetParameterValue(int n) const {
    if (n < 0) return 0;
    // The walk stays inside the page (its length in bytes 2-3) and inside the reply.
    const DWORD end = std::min<DWORD>(m_nDataLength, 4 + DataBE(2, 2));
    DWORD p = 4;
    for (int i = 0; i < n; ++i) {
        if (p + 4 > end) return 0;
        p += 4 + DataByte(p + 3);
    }
    if (p + 4 > end) return 0;
    const DWORD len = DataByte(p + 3);
    if (p + 4 + len > end) return 0;
    ULONGLONG value = 0;
    for (DWORD i = 0; i < len; ++i) value = (value << 8) | DataByte(p + 4 + i);
    return value;
}

LONGLONG CLogSenseCdb::GetCompressionCounter(int nSelector) const {
    switch (nSelector) {
        case 0: return DataBE(8, 2);
        case 1: return DataBE(14, 2);
        case 2:
        case 3:
        case 4:
        case 5: {
            const DWORD at = 20 + 16 * static_cast<DWORD>(nSelector - 2);
            return static_cast<LONGLONG>(DataBE(at, 4)) * 0x100000 + static_cast<LONGLONG>(DataBE(at + 8, 4));
        }
        default: return 0;
    }
}

namespace {

int Low32(ULONGLONG v) { return static_cast<int>(static_cast<DWORD>(v)); }

// The raw error rate text of the write or read page, and the figure it sets.
CString RawRate(const CLogSenseCdb& page, const char* kind, const char* noBlocks, double limit, double& figure) {
    const DWORD bad = static_cast<DWORD>(page.GetParameterValue(9));
    const DWORD total = static_cast<DWORD>(page.GetParameterValue(10));
    CString text;
    text.Format("Bad %s Blocks = %d.\nTotal %s Blocks = %d.\n", kind, static_cast<int>(bad), kind,
                static_cast<int>(total));
    if (total != 0) {
        figure = static_cast<double>(bad) / static_cast<double>(total);
        text.AppendFormat("Raw %s error = %.6f.", kind, figure);
    } else {
        figure = 0.0;
        text += noBlocks;
    }
    if (figure >= limit) text.AppendFormat("\nRaw %s Rate Out of Limits!", kind);
    return text;
}

}  // namespace

namespace {

// Parameters 2 and 3 of an error counter page; parameter 3 becomes the figure.
CString ErrorSummary(const CLogSenseCdb& page, const char* retries, const char* kind, double& figure) {
    const ULONGLONG corrected = page.GetParameterValue(3);
    CString text;
    text.Format("%s = %d.\n%s errors corrected = %d.", retries, Low32(page.GetParameterValue(2)), kind,
                Low32(corrected));
    figure = static_cast<double>(corrected);
    return text;
}

}  // namespace

CString CLogSenseCdb::WriteErrorSummary() { return ErrorSummary(*this, "Rewrites", "Write", m_dWriteFigure); }

CString CLogSenseCdb::ReadErrorSummary() { return ErrorSummary(*this, "Rereads", "Read", m_dReadFigure); }

CString CLogSenseCdb::RawWriteErrorRate() {
    return RawRate(*this, "Write", "No Raw Write error, no blocks written.", 0.001, m_dWriteFigure);
}

CString CLogSenseCdb::RawReadErrorRate(int bLoose) {
    return RawRate(*this, "Read", "No Raw Read error, no blocks read.", bLoose ? 0.005 : 0.0005, m_dReadFigure);
}

// --- Write, Read and positioning setters ------------------------------------------------------------

void CWrite6Cdb::SetVariable(BYTE* pBuffer, DWORD nLength, DWORD nTag) {
    SetBuffer(pBuffer, nLength);
    SetDataBE(0, 4, nTag);
    SetAt(1, 0);
    SetCdbBE(2, 3, nLength);
}

void CWrite6Cdb::SetFixed(BYTE* pBuffer, DWORD nCount, DWORD nSize, DWORD nFirst) {
    SetBuffer(pBuffer, nCount * nSize);
    for (DWORD i = 0; i < nCount; ++i) SetDataBE(i * nSize, 4, nFirst + i);
    SetAt(1, 1);
    SetCdbBE(2, 3, nCount);
}

void CWrite6Cdb::SetFixedFromBuffer(CTestBuffer& buffer, DWORD nCount, DWORD nSize, DWORD nFirst) {
    // The stamps and the transfer stay inside the 64 KB area.
    nCount = nSize ? std::min<DWORD>(nCount, CTestBuffer::kSize / nSize) : nCount;
    SetFixed(buffer.GetData(0x100000), nCount, nSize, nFirst);
}

void CRead6Cdb::SetVariable(BYTE* pBuffer, DWORD nLength) {
    SetBuffer(pBuffer, nLength);
    SetAt(1, static_cast<BYTE>(GetAt(1) & ~1));
    SetCdbBE(2, 3, nLength);
}

void CRead6Cdb::SetFixed(BYTE* pBuffer, DWORD nCount, DWORD nSize) {
    SetBuffer(pBuffer, nCount * nSize);
    SetAt(1, static_cast<BYTE>(GetAt(1) | 1));
    SetCdbBE(2, 3, nCount);
}

LONG CRead6Cdb::CompareChecksum(DWORD nCount, DWORD nStride, DWORD nExpected) const {
    DWORD sum = 0;
    for (DWORD i = 0; i < nCount; ++i) sum += DataBE(i * nStride, 4);
    return static_cast<LONG>(sum - nExpected);
}

// --- identifier and density operations --------------------------------------------------------------

void CReportLunsCdb::SetAllocationLength(DWORD n) {
    SetCdbBE(6, 4, n);
    AllocateBuffer(n);
}

void CReportDeviceIdCdb::SetAllocationLength(DWORD n) {
    SetCdbBE(6, 4, n);
    AllocateBuffer(n);
}

CString CReportDeviceIdCdb::GetIdentifierText() const {
    CString text;
    for (DWORD i = 4; i < m_nDataLength; ++i)
        if (const BYTE b = DataByte(i)) text += static_cast<char>(b);
    return text;
}

void CReportDeviceIdCdb::CopyIdentifier(CByteArray& identifier) const {
    identifier.SetSize(m_nDataLength);
    for (DWORD i = 4; i < m_nDataLength; ++i) identifier[i - 4] = DataByte(i);
}

void CSetDeviceIdCdb::SetParameterLength(DWORD n) {
    SetCdbBE(6, 4, n + 4);
    AllocateBuffer(n + 4);
}

int CSetDeviceIdCdb::SetIdentifierText(const CString& text) {
    if (text.GetLength() > 64) return 0;
    const DWORD n = static_cast<DWORD>(text.GetLength());
    // The text goes into the list, so the list must hold it.
    if (m_Owned.size() < n) {
        std::vector<BYTE> grown(n, 0);
        std::copy(m_Owned.begin(), m_Owned.end(), grown.begin());
        m_Owned.swap(grown);
        m_pData = m_Owned.data();
    }
    m_nDataLength = n;
    SetAt(9, static_cast<BYTE>(n));
    if (n) std::memcpy(m_pData, text.GetString(), n);
    return 1;
}

int CReportDensitySupportCdb::GetDescriptorCount() const {
    return (static_cast<int>(DataBE(0, 2)) - 2) / 52;
}

void CReportDensitySupportCdb::SetDescriptorCount(int n) {
    const DWORD length = 4 + 52 * static_cast<DWORD>(std::max(n, 0));
    SetCdbBE(7, 2, length);
    AllocateBuffer(length);
}

DWORD CReportDensitySupportCdb::GetBitsPerMm(int n) const { return DataBE(52 * n + 9, 3); }

double CReportDensitySupportCdb::GetMediaWidth(int n) const { return DataBE(52 * n + 12, 2) * 0.1; }

DWORD CReportDensitySupportCdb::GetTracks(int n) const { return DataBE(52 * n + 14, 2); }

DWORD CReportDensitySupportCdb::GetCapacity(int n) const { return DataBE(52 * n + 16, 4); }

CString CReportDensitySupportCdb::DescriptorText(int n, DWORD first, DWORD count) const {
    CString text;
    if (n < 0) return text;
    for (DWORD i = 0; i < count; ++i)
        if (const BYTE b = DataByte(52 * static_cast<DWORD>(n) + first + i)) text += static_cast<char>(b);
    text.TrimRight();
    return text;
}

CString CReportDensitySupportCdb::GetAssigningOrganization(int n) const { return DescriptorText(n, 20, 8); }

CString CReportDensitySupportCdb::GetDensityName(int n) const { return DescriptorText(n, 28, 8); }

CString CReportDensitySupportCdb::GetDescription(int n) const { return DescriptorText(n, 36, 20); }

// --- reservation operations -----------------------------------------------------------------------

void CPersistentReserveOutCdb::SetKeys(DWORD nKey, DWORD nServiceActionKey) {
    SetDataBE(4, 4, nKey);
    SetDataBE(12, 4, nServiceActionKey);
}

LONG CPersistentReserveInCdb::GetKey(int n) const {
    if (n < 0 || DataBE(4, 4) < 8 * static_cast<DWORD>(n + 1)) return -1;
    return static_cast<LONG>(DataBE(8 * n + 12, 4));
}

LONG CPersistentReserveInCdb::GetReservationKey(int n) {
    SetAt(1, 1);
    if (n < 0 || DataBE(4, 4) < 16 * static_cast<DWORD>(n + 1)) return -1;
    return static_cast<LONG>(DataBE(16 * n + 12, 4));
}

BYTE CPersistentReserveInCdb::GetReservationType(int n) {
    SetAt(1, 1);
    if (n < 0 || DataBE(4, 4) < 16 * static_cast<DWORD>(n + 1)) return 0xFF;
    return static_cast<BYTE>(DataByte(16 * n + 21) & 0x0F);
}
