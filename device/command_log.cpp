// The command log texts of the device object: time stamp, request and result blocks for SCSI and
// ATA, the hexadecimal/printable dump, the automatic-sense block and the sense-code texts.
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>

#include "device/log_format.h"
#include "device/scsi_device.h"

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

// "00" to "FF", and the character each byte shows in the printable column.
struct Tables {
    char hex[256][2];
    char shown[256];
    Tables() {
        const char* digits = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            hex[b][0] = digits[b >> 4];
            hex[b][1] = digits[b & 15];
            shown[b] = CScsiDevice::IsPrintable(static_cast<BYTE>(b)) ? static_cast<char>(b) : '.';
        }
    }
};
const Tables kTables;

// "%02d" of a time field.
void AppendTwoDigits(CString& text, int v) {
    if (v >= 0 && v <= 99) {
        text += static_cast<char>('0' + v / 10);
        text += static_cast<char>('0' + v % 10);
    } else {
        AppendDecimal(text, v);  // a sign or a third digit: wider than two, as printf makes it
    }
}

DWORD DumpCount(DWORD dataLength, DWORD available, DWORD limit) {
    DWORD n = dataLength < available ? dataLength : available;
    return n < limit ? n : limit;
}

// "DATA: %d(0x%04X) {O.S. transferred %d(0x%04X)}"
void AppendDataLine(CString& text, DWORD dataLength, DWORD transferred) {
    text += "DATA: ";
    AppendCount(text, dataLength);
    text += " {O.S. transferred ";
    AppendCount(text, transferred);
    text += "}";
}

// The error line of a system or own failure; overrunLimit is the transfer limit the overrun line names.
void AppendErrorLine(CString& text, DWORD result, DWORD overrunLimit) {
    const char* own = nullptr;
    switch (result) {
        case RC_OS_ERROR | ERROR_NOT_READY: own = "The device is BUSY"; break;
        case RC_BUFFER_OVERRUN:
            text += "ERROR: 0x123001 (Buffer Overrun Error. Buffer <= 0x";
            AppendHex(text, overrunLimit, 8);
            text += " bytes)\n";
            return;
        case RC_ATA_ABORTED: own = "The device aborted this ATA command"; break;
        case RC_SEMAPHORE_UNAVAILABLE: own = "Semaphore was not available, driver failure"; break;
        case RC_USER_ABORT: own = "User chose to abort execution/operations"; break;
        default: break;
    }
    if (own) {
        text += "ERROR: 0x";
        AppendHex(text, result & 0x00FFFFFF, 6);
        text += " (";
        text += own;
        text += ")\n";
        return;
    }
    const DWORD code = result & 0x00FFFFFF;
    char message[kSystemMessageRoom + 1] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr,
                   code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), message, kSystemMessageRoom, nullptr);
    text += "ERROR (Microsoft O.S.): ";
    AppendDecimal(text, static_cast<LONG>(code));
    text += " (0x";
    AppendHex(text, code, 4);
    text += ") (";
    text += message;
    text += ")\n";
}

// The automatic-sense block, or the error line alone for a top byte of 0xFF.
void AppendSenseBlock(CString& text, DWORD result, const BYTE* sense, DWORD overrunLimit) {
    if (IsSystemOrOwnFailure(result)) {
        AppendErrorLine(text, result, overrunLimit);
        return;
    }
    const DWORD code = SenseCodeOf(result);
    text += "AUTO-SENSE:\nERROR: 0x";
    AppendHex(text, code, 6);
    text += " (";
    text += GetSenseText(code);
    text += ")\tASC: 0x";
    AppendHex(text, (code >> 8) & 0xFF, 2);
    text += "  ASCQ: 0x";
    AppendHex(text, code & 0xFF, 2);
    text += "\n  DATA: 32(0x0020)";
    AppendDump(text, sense, SENSE_AREA_LENGTH, true);
}

}  // namespace

// --- the pieces ----------------------------------------------------------------------------------

void AppendHex(CString& text, DWORD value, int minDigits) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[value & 15];
        value >>= 4;
    } while (value != 0);
    for (int i = n; i < minDigits; ++i) text += '0';
    while (n > 0) text += digits[--n];
}

void AppendDecimal(CString& text, LONG value) {
    char digits[12];
    int n = 0;
    // The magnitude in 64 bits, so that the most negative value has one too.
    long long v = value < 0 ? -static_cast<long long>(value) : value;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) text += '-';
    while (n > 0) text += digits[--n];
}

void AppendCount(CString& text, DWORD count) {
    AppendDecimal(text, static_cast<LONG>(count));
    text += "(0x";
    AppendHex(text, count, 4);
    text += ")";
}

void AppendDump(CString& text, const BYTE* data, DWORD count, bool senseIndent) {
    const int padTo = senseIndent ? 61 : 59;
    if (count == 0) {
        text.Append(CString(' ', padTo));
        text += "\t\n";
        return;
    }
    text += '\t';
    // One line at a time: at most "\n    0x" + 8 offset digits + ": " + 48 + a tab + 16.
    char line[96];
    for (DWORD at = 0; at < count; at += 16) {
        int n = 0;
        line[n++] = '\n';
        line[n++] = ' ';
        line[n++] = ' ';
        if (senseIndent) {
            line[n++] = ' ';
            line[n++] = ' ';
        }
        line[n++] = '0';
        line[n++] = 'x';
        int digits = 0;
        for (DWORD v = at; v != 0; v >>= 4) ++digits;
        if (digits < 4) digits = 4;
        for (int d = digits - 1; d >= 0; --d) line[n++] = "0123456789ABCDEF"[(at >> (4 * d)) & 15];
        line[n++] = ':';
        line[n++] = ' ';
        const DWORD inLine = count - at < 16 ? count - at : 16;
        for (DWORD i = 0; i < inLine; ++i) {
            const char* h = kTables.hex[data[at + i]];
            line[n++] = h[0];
            line[n++] = h[1];
            line[n++] = ' ';
        }
        while (n < padTo) line[n++] = ' ';
        line[n++] = '\t';
        for (DWORD i = 0; i < inLine; ++i) line[n++] = kTables.shown[data[at + i]];
        text.Append(line, n);
    }
    text += '\n';
}

void AppendTimestamp(CString& text, const SYSTEMTIME& t) {
    AppendTwoDigits(text, t.wMonth);
    text += '/';
    AppendTwoDigits(text, t.wDay);
    text += '/';
    AppendTwoDigits(text, t.wYear - 2000);
    text += ' ';
    AppendTwoDigits(text, t.wHour);
    text += ':';
    AppendTwoDigits(text, t.wMinute);
    text += ':';
    AppendTwoDigits(text, t.wSecond);
    text += " - ";
}

const char* GetSenseText(DWORD senseCode) {
    for (const SenseText& t : kSenseTexts)
        if (t.code == senseCode) return t.text;
    return "UNKNOWN CODE";
}

// --- the SCSI blocks, from a command's record ---------------------------------------------------------

namespace {

void WriteRequestText(const CommandRecord& r, const BYTE* dump, CString& text) {
    text.Empty();
    text += "\nSTART: Target ";
    AppendDecimal(text, r.targetId);
    text += ", LUN ";
    AppendDecimal(text, r.lun);
    text += "\n";
    AppendTimestamp(text, r.stamp);
    if (r.cdbLength == 6 || r.cdbLength == 10 || r.cdbLength == 12 || r.cdbLength == 16) {
        text += "CDB:";
        for (int i = 0; i < r.cdbLength; ++i) {
            text += ' ';
            text.Append(kTables.hex[r.cdb[i]], 2);
        }
        text += "\n";
    }
    if (r.requestDataLength != 0) {
        AppendDataLine(text, r.requestDataLength, r.transferred);
        AppendDump(text, dump, r.dumpCount, false);
    }
}

void WriteResultText(const CommandRecord& r, const BYTE* dump, CString& text) {
    text.Empty();
    if (r.result != 0) {
        AppendSenseBlock(text, r.result, r.sense, r.maxTransferLength);
    } else if (r.resultDataLength != 0) {
        AppendDataLine(text, r.resultDataLength, r.transferred);
        AppendDump(text, dump, r.dumpCount, false);
        AppendTimestamp(text, r.stamp);
        text += "STATUS: Good\n";
    } else {
        text += "STATUS: Good\n";
    }
    AppendTimestamp(text, r.stamp);
    text += "END:\n";
}

}  // namespace

CString CCommandText::GetText() const {
    if (!m_pRecord) return m_strText;
    CString text;
    const BYTE* dump = m_pRecord->kept.empty() ? nullptr : m_pRecord->kept.data();
    if (m_bResult) WriteResultText(*m_pRecord, dump, text);
    else WriteRequestText(*m_pRecord, dump, text);
    return text;
}

// --- the device's blocks -----------------------------------------------------------------------------

CString CScsiDevice::FormatTimestamp() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    CString s;
    AppendTimestamp(s, t);
    return s;
}

void CScsiDevice::Deliver(const CString& text) const {
    if (m_pfnLogCallback) m_pfnLogCallback(text);
}

void CScsiDevice::LogRequest(const BYTE* cdb, int cdbLength, const BYTE* data, DWORD dataLength, int quiet,
                             int dumpLimit) {
    CommandRecord r;
    const BYTE* dump =
        Describe(r, cdb, cdbLength, data, dataLength, dataLength, dumpLimit, 0, m_nTransferred, m_Sense);
    r.requestDataLength = dataLength;
    CString text;
    WriteRequestText(r, dump, text);
    {
        std::lock_guard<std::mutex> g(m_pTexts->lock);
        OwnTexts(false).request = CCommandText(text);
    }
    if (!quiet) Deliver(text);
}

void CScsiDevice::LogResult(DWORD result, const BYTE* data, DWORD dataLength, int quiet, int dumpLimit,
                            const BYTE* sense) {
    CommandRecord r;
    const BYTE* dump = Describe(r, nullptr, 0, result == 0 ? data : nullptr, dataLength, dataLength, dumpLimit, result,
                                m_nTransferred, sense ? sense : m_Sense);
    r.resultDataLength = dataLength;
    CString text;
    WriteResultText(r, dump, text);
    {
        std::lock_guard<std::mutex> g(m_pTexts->lock);
        ThreadTexts& own = OwnTexts(false);
        own.result = CCommandText(text);
        std::memcpy(own.sense, r.sense, SENSE_AREA_LENGTH);
    }
    if (!quiet && !text.IsEmpty()) Deliver(text);
}

const BYTE* CScsiDevice::Describe(CommandRecord& r, const BYTE* cdb, int cdbLength, const BYTE* data, DWORD logCount,
                                  DWORD available, int dumpLimit, DWORD result, DWORD transferred,
                                  const BYTE* sense) const {
    if (cdb && cdbLength > 0) std::memcpy(r.cdb, cdb, static_cast<size_t>(cdbLength < 16 ? cdbLength : 16));
    r.cdbLength = cdbLength;
    r.targetId = m_pRecord->GetTargetId();
    r.lun = m_pRecord->GetLun();
    GetLocalTime(&r.stamp);
    r.transferred = transferred;
    r.result = result;
    r.maxTransferLength = g_nMaxTransferLength;
    std::memcpy(r.sense, sense, SENSE_AREA_LENGTH);
    // A request refused before it was sent may come without a buffer: nothing to show then. The
    // dump never reads past what the buffer holds (READ(6)/WRITE(6) show their CDB count).
    r.dumpCount = data && logCount ? DumpCount(logCount, available, dumpLimit ? SCSI_DUMP_LIMIT : ~0u) : 0;
    return data;
}

// A channel command's sense bytes are in the uncounted area: the thread's copy of the regular
// area, which its sense blocks dump, stays as its regular commands left it.
inline void CScsiDevice::KeepRegularSense(const Command& c, ThreadTexts& own, const Taken& taken) {
    if (!c.channel) std::memcpy(own.sense, taken.sense, SENSE_AREA_LENGTH);
}

void CScsiDevice::LogCommand(const Command& c, DWORD result, int quiet, const Taken& taken) {
    const bool inRequest = c.logIn == LogData::Request;
    // The result block shows data only after GOOD status.
    const bool inResult = c.logIn == LogData::Result && result == 0;
    CommandRecord local;
    std::shared_ptr<CommandRecord> kept;
    // A quiet call's texts are read later, if at all: the record keeps what they show and they are
    // written when read. A dump too large to keep is written now.
    if (quiet) kept = std::make_shared<CommandRecord>();
    CommandRecord& r = kept ? *kept : local;
    const BYTE* data = inRequest || inResult ? c.data : nullptr;
    const BYTE* dump = Describe(r, c.cdb, c.cdbLength, data, c.logCount, c.length, c.dumpLimit, result,
                               taken.transferred, taken.sense);
    r.requestDataLength = inRequest ? c.logCount : 0;
    r.resultDataLength = c.logIn == LogData::Result ? c.logCount : 0;
    if (kept && r.dumpCount <= kKeptDumpLimit) {
        if (r.dumpCount) kept->kept.assign(dump, dump + r.dumpCount);
        CCommandText request(kept, false), resultText(kept, true);
        std::lock_guard<std::mutex> g(m_pTexts->lock);
        ThreadTexts& own = OwnTexts(false);
        own.request = std::move(request);
        own.result = std::move(resultText);
        KeepRegularSense(c, own, taken);
        return;
    }
    // Written before the lock is taken, delivered after it is let go.
    CString request, resultText;
    WriteRequestText(r, dump, request);
    WriteResultText(r, dump, resultText);
    {
        std::lock_guard<std::mutex> g(m_pTexts->lock);
        ThreadTexts& own = OwnTexts(false);
        own.request = CCommandText(request);
        own.result = CCommandText(resultText);
        KeepRegularSense(c, own, taken);
    }
    if (!quiet) {
        Deliver(request);
        Deliver(resultText);
    }
}

void CScsiDevice::AppendErrorText(DWORD result) {
    std::lock_guard<std::mutex> g(m_pTexts->lock);
    ThreadTexts& own = OwnTexts(true);
    CString text = own.result.GetText();
    AppendErrorLine(text, result, g_nMaxTransferLength);
    own.result = CCommandText(text);
}

void CScsiDevice::AppendSenseText(DWORD result, const BYTE* sense) {
    std::lock_guard<std::mutex> g(m_pTexts->lock);
    ThreadTexts& own = OwnTexts(true);
    CString text = own.result.GetText();
    AppendSenseBlock(text, result, sense ? sense : own.sense, g_nMaxTransferLength);
    own.result = CCommandText(text);
}

void CScsiDevice::AppendTimestampedError(DWORD result) {
    CString stamp = FormatTimestamp();
    std::lock_guard<std::mutex> g(m_pTexts->lock);
    ThreadTexts& own = OwnTexts(true);
    CString text = own.result.GetText();
    text += stamp;
    AppendErrorLine(text, result, g_nMaxTransferLength);
    own.result = CCommandText(text);
}

void CScsiDevice::LogAtaRequest(const BYTE* taskFile, const BYTE* data, DWORD dataLength, int quiet) {
    static const char* const kFields[] = {"TASKFILE (Send): F:", " SC:", " SN:", " CL:", " CH:", " D:", " C:"};
    CString text = "\nSTART: Target ";
    AppendDecimal(text, m_pRecord->GetTargetId());
    text += ", LUN ";
    AppendDecimal(text, m_pRecord->GetLun());
    text += "\n";
    text += FormatTimestamp();
    for (int i = 0; i < 7; ++i) {
        text += kFields[i];
        text.Append(kTables.hex[taskFile[i]], 2);
    }
    text += "\n";
    if (dataLength != 0) {
        text += "DATA: ";
        AppendCount(text, dataLength);
        AppendDump(text, data, DumpCount(dataLength, dataLength, ATA_DUMP_LIMIT), false);
    }
    {
        std::lock_guard<std::mutex> g(m_pTexts->lock);
        OwnTexts(false).ataRequest = text;
    }
    if (!quiet) Deliver(text);
}

void CScsiDevice::LogAtaResult(const BYTE* tf, DWORD result, const BYTE* data, DWORD dataLength, int quiet) {
    static const char* const kFields[] = {"TASKFILE  (Rec): E:", " SC:", " SN:", " CL:", " CH:", " D:", " S:"};
    CString text;
    for (int i = 0; i < 7; ++i) {
        text += kFields[i];
        text.Append(kTables.hex[tf[i]], 2);
    }
    text += "\n";
    if (result != 0) {
        text += FormatTimestamp();
        AppendErrorLine(text, result, g_nMaxTransferLength);
    } else {
        if (dataLength != 0) {
            text += "DATA: ";
            AppendCount(text, dataLength);
            AppendDump(text, data, DumpCount(dataLength, dataLength, ATA_DUMP_LIMIT), false);
        }
        text += FormatTimestamp();
        text += "STATUS: Good\n";
    }
    text += FormatTimestamp();
    text += "END:\n";
    {
        std::lock_guard<std::mutex> g(m_pTexts->lock);
        OwnTexts(false).result = CCommandText(text);
    }
    if (!quiet && !text.IsEmpty()) Deliver(text);
}
