// The command log texts of the device object: time stamp, request and result blocks for SCSI and
// ATA, the hexadecimal/printable dump, the automatic-sense block and the sense-code texts.
#include "device/scsi_device.h"

#include <iterator>

namespace {

struct SenseText {
    DWORD code;
    const char* text;
};

// Searched in order by exact match.
const SenseText kSenseTexts[] = {
    {0x000000, "No Sense, No Additional Info"},
    {0x000001, "No Sense, Unexpected Filemark"},
    {0x000002, "No Sense, EOM Encountered"},
    {0x000004, "No Sense, BOM Encountered"},
    {0x000005, "No Sense, EOD Encountered"},
    {0x018002, "Recovered Error, Cleaning Requested"},
    {0x023000, "Not Ready, Incompatible Medium"},
    {0x023001, "Not Ready, Unknown Format"},
    {0x023003, "Not Ready, Cleaning Cart. Installed"},
    {0x023A00, "Not Ready, Media Not Present"},
    {0x020401, "Not Ready, Calibration In Progress"},
    {0x038000, "Medium Error, Calibration Error"},
    {0x038001, "Medium Error, Cleaning Required"},
    {0x041501, "Hardware Error, Random Mech. Postion Error"},
    {0x044483, "Hardware Error, SCSI Chip Gross Error"},
    {0x044700, "Hardware Error, SCSI Parity Error"},
    {0x051A00, "Illegal Request, Parameter List Length"},
    {0x052400, "Illegal Request, Invalid CDB"},
    {0x052600, "Illegal Request, Param List Invalid Field"},
    {0x052601, "Illegal Request, Paramemeter Not Supported"},
    {0x052602, "Illegal Request, Parameter Value Invalid"},
    {0x053000, "Illegal Request, Incompatible Medium"},
    {0x058200, "Illegal Request, Not Allowed At BOT"},
    {0x062800, "Unit Attention, Not Ready To Ready Transition"},
    {0x062900, "Unit Attention, Power On Reset Occurred"},
    {0x062902, "Unit Attention, SCSI Bus Reset Occurred"},
    {0x062903, "Unit Attention, BUS DEVICE RESET Msg. Occurred"},
    {0x062A01, "Unit Attention, Mode Parameters Changed"},
    {0x062A02, "Unit Attention, Log Parameters Changed"},
    {0x063F01, "Unit Attention, Microcode Changed"},
    {0x072780, "Data Protect, Hardware Write Protect"},
    {0x080005, "Blank Check, EOD Encountered"},
};
static_assert(std::size(kSenseTexts) == 32);

constexpr DWORD kSystemMessageRoom = 255;

// The hexadecimal dump: "\n  0x%04X: " lines of sixteen "XX " groups, padded to `padTo` characters
// and followed by a tab and the printable column; the sense block indents by four blanks.
void AppendDump(CString& block, const BYTE* data, DWORD count, bool senseIndent) {
    const char* lineStart = senseIndent ? "\n    0x%04X: " : "\n  0x%04X: ";
    const int padTo = senseIndent ? 61 : 59;
    CString line;
    CString printable("\t");
    for (DWORD i = 0; i < count; ++i) {
        if (i % 16 == 0) {
            line += printable;
            block += line;
            printable = "\t";
            line.Format(lineStart, i);
        }
        line.AppendFormat("%02X ", data[i]);
        printable += CScsiDevice::IsPrintable(data[i]) ? static_cast<char>(data[i]) : '.';
    }
    while (line.GetLength() < padTo) line += ' ';
    line += printable;
    block += line;
    block += "\n";
}

DWORD DumpCount(DWORD dataLength, DWORD available, DWORD limit) {
    DWORD n = dataLength < available ? dataLength : available;
    return n < limit ? n : limit;
}

}  // namespace

const char* GetSenseText(DWORD senseCode) {
    for (const SenseText& t : kSenseTexts)
        if (t.code == senseCode) return t.text;
    return "UNKNOWN CODE";
}

CString CScsiDevice::FormatTimestamp() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    CString s;
    s.Format("%02d/%02d/%02d %02d:%02d:%02d - ", t.wMonth, t.wDay, t.wYear - 2000, t.wHour, t.wMinute, t.wSecond);
    return s;
}

void CScsiDevice::Deliver(const CString& text) const {
    if (m_pfnLogCallback) m_pfnLogCallback(text);
}

void CScsiDevice::LogRequest(const BYTE* cdb, int cdbLength, const BYTE* data, DWORD dataLength, int quiet,
                             int dumpLimit) {
    BuildRequest(cdb, cdbLength, data, dataLength, dataLength, quiet, dumpLimit);
}

void CScsiDevice::BuildRequest(const BYTE* cdb, int cdbLength, const BYTE* data, DWORD dataLength,
                               DWORD dumpAvailable, int quiet, int dumpLimit) {
    m_strRequestText.Format("\nSTART: Target %d, LUN %d\n", m_pRecord->GetTargetId(), m_pRecord->GetLun());
    m_strRequestText += FormatTimestamp();
    if (cdbLength == 6 || cdbLength == 10 || cdbLength == 12 || cdbLength == 16) {
        m_strRequestText += "CDB:";
        for (int i = 0; i < cdbLength; ++i) m_strRequestText.AppendFormat(" %02X", cdb[i]);
        m_strRequestText += "\n";
    }
    if (dataLength != 0) {
        m_strRequestText.AppendFormat("DATA: %d(0x%04X) {O.S. transferred %d(0x%04X)}", dataLength, dataLength,
                                      m_nTransferred, m_nTransferred);
        // A request refused before it was sent may come without a buffer: nothing to show then.
        AppendDump(m_strRequestText, data,
                   data ? DumpCount(dataLength, dumpAvailable, dumpLimit ? SCSI_DUMP_LIMIT : ~0u) : 0, false);
    }
    if (!quiet) Deliver(m_strRequestText);
}

void CScsiDevice::LogResult(DWORD result, const BYTE* data, DWORD dataLength, int quiet, int dumpLimit,
                            const BYTE* sense) {
    BuildResult(result, data, dataLength, dataLength, quiet, dumpLimit, sense);
}

void CScsiDevice::BuildResult(DWORD result, const BYTE* data, DWORD dataLength, DWORD dumpAvailable, int quiet,
                              int dumpLimit, const BYTE* sense) {
    m_strResultText.Empty();
    if (result != 0) {
        AppendSenseText(result, sense);
    } else if (dataLength != 0) {
        m_strResultText.AppendFormat("DATA: %d(0x%04X) {O.S. transferred %d(0x%04X)}", dataLength, dataLength,
                                     m_nTransferred, m_nTransferred);
        AppendDump(m_strResultText, data,
                   data ? DumpCount(dataLength, dumpAvailable, dumpLimit ? SCSI_DUMP_LIMIT : ~0u) : 0, false);
        m_strResultText += FormatTimestamp();
        m_strResultText += "STATUS: Good\n";
    } else {
        m_strResultText += "STATUS: Good\n";
    }
    m_strResultText += FormatTimestamp();
    m_strResultText += "END:\n";
    if (!quiet && !m_strResultText.IsEmpty()) Deliver(m_strResultText);
}

void CScsiDevice::AppendErrorText(DWORD result) {
    CString line;
    switch (result) {
    case RC_OS_ERROR | ERROR_NOT_READY:
        line.Format("ERROR: 0x%06X (The device is BUSY)\n", ERROR_NOT_READY);
        break;
    case RC_BUFFER_OVERRUN:
        line.Format("ERROR: 0x%06X (Buffer Overrun Error. Buffer <= 0x%08X bytes)\n", 0x123001, g_nMaxTransferLength);
        break;
    case RC_ATA_ABORTED:
        line.Format("ERROR: 0x%06X (The device aborted this ATA command)\n", 0x123002);
        break;
    case RC_SEMAPHORE_UNAVAILABLE:
        line.Format("ERROR: 0x%06X (Semaphore was not available, driver failure)\n", 0x123003);
        break;
    case RC_USER_ABORT:
        line.Format("ERROR: 0x%06X (User chose to abort execution/operations)\n", 0x123004);
        break;
    default: {
        DWORD code = result & 0x00FFFFFF;
        char message[kSystemMessageRoom + 1] = {};
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                       nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), message, kSystemMessageRoom, nullptr);
        line.Format("ERROR (Microsoft O.S.): %d (0x%04X) (%s)\n", code, code, message);
        break;
    }
    }
    m_strResultText += line;
}

void CScsiDevice::AppendSenseText(DWORD result, const BYTE* sense) {
    if (IsSystemOrOwnFailure(result)) {
        AppendErrorText(result);
        return;
    }
    DWORD code = SenseCodeOf(result);
    m_strResultText += "AUTO-SENSE:\n";
    m_strResultText.AppendFormat("ERROR: 0x%06X (%s)\tASC: 0x%02X  ASCQ: 0x%02X\n", code, GetSenseText(code),
                                 (code >> 8) & 0xFF, code & 0xFF);
    m_strResultText.AppendFormat("  DATA: %d(0x%04X)", SENSE_AREA_LENGTH, SENSE_AREA_LENGTH);
    AppendDump(m_strResultText, sense ? sense : m_Sense, SENSE_AREA_LENGTH, true);
}

void CScsiDevice::AppendTimestampedError(DWORD result) {
    m_strResultText += FormatTimestamp();
    AppendErrorText(result);
}

void CScsiDevice::LogAtaRequest(const BYTE* taskFile, const BYTE* data, DWORD dataLength, int quiet) {
    m_strAtaRequestText.Format("\nSTART: Target %d, LUN %d\n", m_pRecord->GetTargetId(), m_pRecord->GetLun());
    m_strAtaRequestText += FormatTimestamp();
    m_strAtaRequestText.AppendFormat("TASKFILE (Send): F:%02X SC:%02X SN:%02X CL:%02X CH:%02X D:%02X C:%02X\n",
                                     taskFile[0], taskFile[1], taskFile[2], taskFile[3], taskFile[4], taskFile[5],
                                     taskFile[6]);
    if (dataLength != 0) {
        m_strAtaRequestText.AppendFormat("DATA: %d(0x%04X)", dataLength, dataLength);
        AppendDump(m_strAtaRequestText, data, DumpCount(dataLength, dataLength, ATA_DUMP_LIMIT), false);
    }
    if (!quiet) Deliver(m_strAtaRequestText);
}

void CScsiDevice::LogAtaResult(const BYTE* tf, DWORD result, const BYTE* data, DWORD dataLength, int quiet) {
    m_strResultText.Format("TASKFILE  (Rec): E:%02X SC:%02X SN:%02X CL:%02X CH:%02X D:%02X S:%02X\n", tf[0], tf[1],
                           tf[2], tf[3], tf[4], tf[5], tf[6]);
    if (result != 0) {
        AppendTimestampedError(result);
    } else {
        if (dataLength != 0) {
            m_strResultText.AppendFormat("DATA: %d(0x%04X)", dataLength, dataLength);
            AppendDump(m_strResultText, data, DumpCount(dataLength, dataLength, ATA_DUMP_LIMIT), false);
        }
        m_strResultText += FormatTimestamp();
        m_strResultText += "STATUS: Good\n";
    }
    m_strResultText += FormatTimestamp();
    m_strResultText += "END:\n";
    if (!quiet && !m_strResultText.IsEmpty()) Deliver(m_strResultText);
}
