/*
 * Carries the canned tests' traffic to the current device and their text to the log. ExecuteCdb
 * picks data phase and time-out from the opcode, sends through g_pCurrentDevice and, on failure,
 * fills the command object with status and sense data for the checks that follow. Log lines and
 * the printed result record all pass through StampedLine. The device and log pointers are globals
 * that may be null, and each use here tests for that first.
 */
#include "canned/test_support.h"

#include <algorithm>
#include <cstring>

#include "device/device.h"
#include "log/log_buffer.h"

IMPLEMENT_DYNAMIC(CTestIFException, CException)

namespace {

// Without a log buffer the line is dropped.
void StampedLine(const CString& text) {
    if (g_pLogBuffer) g_pLogBuffer->AppendLine(text, TRUE);
}

enum class Method { NoData, In, Out };

struct Dispatch {
    Method method;
    WORD timeout;
    int forceLog;
};

// The data phase, time-out and force-log of each opcode the canned tests send.
Dispatch DispatchFor(BYTE opcode) {
    // A command added to the tests needs its opcode here: the default sends it without a data
    // phase, so its data would never be transferred.
    switch (opcode) {
        case 0x00:
        case 0x19: return {Method::NoData, 30, 1};
        case 0x01:
        case 0x11:
        case 0x2B: return {Method::NoData, 1200, 1};
        case 0x10:
        case 0x1B: return {Method::NoData, 300, 1};
        case 0x05: return {Method::In, 30, 1};
        case 0x08:
        case 0x12:
        case 0x1A:
        case 0x1C:
        case 0x34:
        case 0x44:
        case 0x4D:
        case 0x5A:
        case 0xA0:
        case 0xA3: return {Method::In, 300, 1};
        case 0x0A:
        case 0x15:
        case 0x4C:
        case 0x55:
        case 0xA4: return {Method::Out, 300, 1};
        case 0x1D: return {Method::Out, 1200, 1};
        // REQUEST SENSE, RESERVE, RELEASE, PREVENT/ALLOW and the persistent reservations go
        // without a data phase: no canned test sends them.
        default: return {Method::NoData, 30, 0};
    }
}

constexpr WORD kInquiryTimeout = 300;

}  // namespace

// --- CTestLog ---------------------------------------------------------------------------------------

void CTestLog::LogLine(const CString& text, int) { StampedLine(text + "\n"); }

// A level 3 line appears with a verbosity of 3 or more.
void CTestLog::LogAtLevel(const CString& text, int nLevel) {
    if (m_nVerbosity >= nLevel) LogLine(text, nLevel);
}

void AppendLogLine(const CString& text, int) { StampedLine(text + "\n"); }

void PrintTestResult(const CTestResult& r) {
    const struct {
        const char* format;
        const CString& value;
    } lines[] = {{"Tester: %s\n", r.m_strTester},         {"Drive ID: %s\n", r.m_strDriveId},
                 {"Test ID: %s\n", r.m_strTestId},        {"Cartridge ID: %s\n", r.m_strCartridgeId},
                 {"CDB: %s\n", r.m_strCdb},               {"Error msg: %s\n", r.m_strErrorMessage}};
    // The table holds references into r, so nothing is copied. The step text is not among the
    // lines; only the error message is printed.
    for (const auto& l : lines) {
        CString line;
        line.Format(l.format, l.value);
        StampedLine(line);
    }
}

CString GetConnectedProduct() {
    if (!g_pCurrentDevice || !g_pCurrentDevice->GetDeviceRecord()) return CString();
    return g_pCurrentDevice->GetDeviceRecord()->GetProduct();
}

// --- CTestBuffer --------------------------------------------------------------------------------------

CTestBuffer::CTestBuffer() { m_Data.SetSize(kSize); }

// The size argument is ignored: callers all get the start of one shared area of kSize bytes and
// must keep their transfers within it.
BYTE* CTestBuffer::GetData(DWORD) { return m_Data.GetData(); }

int CTestBuffer::ExecuteCdb(CCdb& cdb) {
    const CByteArray* source = &cdb;
    BYTE cdbBytes[16] = {};
    // At most 16 bytes are sent. A six-byte command gives length 6, and the rest of the array
    // stays zero.
    const int length = std::min<int>(static_cast<int>(source->GetSize()), static_cast<int>(sizeof cdbBytes));
    if (length > 0) std::memcpy(cdbBytes, source->GetData(), static_cast<size_t>(length));
    // Cleared before the device test, so no status of an earlier send survives when there is no
    // device.
    cdb.m_nStatus = 0;
    if (!g_pCurrentDevice) return 0;

    const Dispatch d = DispatchFor(cdbBytes[0]);
    DWORD rc = 0;
    switch (d.method) {
        case Method::NoData: rc = g_pCurrentDevice->SendCdbNoData(cdbBytes, length, 1, d.timeout, d.forceLog); break;
        case Method::In:
            rc = g_pCurrentDevice->SendCdbIn(cdbBytes, length, cdb.m_nDataLength, cdb.m_pData, 1, d.timeout,
                                             d.forceLog, 1);
            break;
        case Method::Out:
            rc = g_pCurrentDevice->SendCdbOut(cdbBytes, length, cdb.m_nDataLength, cdb.m_pData, 1, d.timeout,
                                              d.forceLog, 1);
            break;
    }
    // Zero from the device layer is success, the reverse of this function's own return value.
    if (rc == 0) return 1;
    FetchSenseData(cdb);
    return 0;
}

void CTestBuffer::FetchSenseData(CCdb& cdb) {
    if (!g_pCurrentDevice) return;
    cdb.m_nStatus = g_pCurrentDevice->GetLastStatus();
    int length = 0;
    const BYTE* sense = g_pCurrentDevice->GetSenseData(&length);
    std::memcpy(cdb.m_Sense.m_Bytes, sense, CDB_SENSE_LENGTH);
    // Parsed from the bytes just copied, so the copy has to come first.
    cdb.m_nInformation = cdb.m_Sense.Parsed().SignedInformation();
    cdb.m_Sense.SetText(g_pCurrentDevice->GetDeferredResultText());
}

CString CTestBuffer::GetInquiryProductId() {
    BYTE reply[58] = {};
    if (g_pCurrentDevice) g_pCurrentDevice->Inquiry(0, 0, 0, sizeof reply, reply, 1, kInquiryTimeout);
    CString product;
    // The product field is bytes 16 to 31, and reading stops at the first zero byte. Without a
    // device the zeroed reply gives an empty name.
    for (int i = 16; i < 32 && reply[i]; ++i) product += static_cast<char>(reply[i]);
    product.TrimRight();
    // Both models report the same name and are told apart by byte 52, which is why 58 bytes are
    // requested.
    if (product == "VRK1" && reply[52] == 0xFF) product = "VRK1+";
    return product;
}

CString CTestBuffer::GetUnitSerialNumber() {
    // A 4-byte page header plus 10 characters of serial number, which are taken untrimmed.
    BYTE reply[14] = {};
    if (g_pCurrentDevice) g_pCurrentDevice->Inquiry(1, 0, 0x80, sizeof reply, reply, 1, kInquiryTimeout);
    return CString(reinterpret_cast<const char*>(reply + 4), 10);
}

// --- CTestData ------------------------------------------------------------------------------------------

CTestData::CTestData(const BYTE* pSource, int nLength) {
    m_Bytes.SetSize(nLength);
    if (pSource && nLength > 0) std::memcpy(m_Bytes.GetData(), pSource, static_cast<size_t>(nLength));
}

BOOL CTestData::StartsWith(const BYTE* pBytes, int n) const {
    // The size is tested before the comparison, so a prefix longer than the data is simply no
    // match. A length of 0 matches without touching pBytes.
    if (n < 0 || m_Bytes.GetSize() < n) return FALSE;
    return n == 0 || std::memcmp(m_Bytes.GetData(), pBytes, static_cast<size_t>(n)) == 0;
}

// Writes the same value, high byte first, at the start of each record: 0x01020304 becomes 01 02 03
// 04. The range is tested record by record, so those before a failing one are already stamped when
// the exception is thrown.
void CTestData::StampRecords(int nCount, int nStride, DWORD nValue) {
    for (int i = 0; i < nCount; ++i) {
        // Widened before multiplying: record 70000 at stride 32768 lies at 2293760000, beyond a
        // 32-bit int.
        const LONGLONG at = static_cast<LONGLONG>(i) * nStride;
        if (at < 0 || at + 4 > m_Bytes.GetSize()) AfxThrowInvalidArgException();
        BYTE* p = m_Bytes.GetData() + at;
        p[0] = static_cast<BYTE>(nValue >> 24);
        p[1] = static_cast<BYTE>(nValue >> 16);
        p[2] = static_cast<BYTE>(nValue >> 8);
        p[3] = static_cast<BYTE>(nValue);
    }
}
