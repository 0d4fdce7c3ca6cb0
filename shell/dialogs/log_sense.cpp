/*
 * Sends one LOG SENSE built from the dialog's fields and turns two kinds of returned page into log
 * text. ReadControls copies the controls into members, and StoreSettings and Run work from those
 * members, so it has to come before both. Run reads into a buffer of the typed length, then passes
 * page 07h to LogEventListing and page 2Eh to LogTapeAlertSummary; other pages get no decoding
 * here. The decoders take a plain pointer and size, check their offsets against that size and do
 * not depend on the dialog.
 */
#include "shell/dialogs/log_sense.h"

#include <vector>

#include "log/log_buffer.h"
#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/settings/shell_dialogs.h"

using dialogs::LogFormat;

namespace {

constexpr WORD kLogSenseTimeout = 300;
// Shown each time the dialog loads, because StoreSettings does not keep the typed length. 0x1E04
// is 7684 bytes.
constexpr DWORD kShownAllocationLength = 0x1E04;
constexpr BYTE kEventsPage = 0x07;
constexpr BYTE kTapeAlertPage = 0x2E;
constexpr int kTapeAlertFlags = 64;
constexpr int kDumpLineWidth = 59;  // "\n  0x0000: " and 16 bytes

// Indexed by the page control value 0 to 3, so the order must match that of the radio buttons.
const char* const kPageControlLines[] = {
    "Page control: Threshold values\n",
    "Page control: Cummulative values\n",
    "Page control: Default threshold values\n",
    "Page control: Default cummulative values\n",
};

bool IsLetterOrDigit(BYTE b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// The value bytes as dump lines: offset inside the value, the bytes, a tab and the letters and digits.
void AppendValueDump(CString& text, const BYTE* value, DWORD length) {
    CString line;
    // At i = 0 the flush below appends an empty line and this lone tab, so the dump starts with a
    // tab before its first row.
    CString chars = "\t";
    for (DWORD i = 0; i < length; ++i) {
        if (i % 16 == 0) {
            text += line;
            text += chars;
            chars = "\t";
            line.Format("\n  0x%04X: ", i);
        }
        line.AppendFormat("%02X ", value[i]);
        chars += IsLetterOrDigit(value[i]) ? static_cast<char>(value[i]) : '.';
    }
    while (line.GetLength() < kDumpLineWidth) line += ' ';
    // The row still pending goes out here, padded so that its characters line up with the full
    // rows. With 20 bytes the second row holds 4, which is 11 + 4 * 3 = 23 characters, and 36
    // spaces bring it to 59.
    text += line;
    text += chars;
    text += "\n";
}

}  // namespace

CString FormatLogEvents(const BYTE* page, DWORD size) {
    CString text;
    if (size < 4) return text;
    DWORD pageLength = (DWORD(page[2]) << 8) | page[3];
    // This is only a first limit, since a stated length just under size passes it although the
    // header takes 4 bytes more. With size 20 and a stated 18, end is 22, so the two checks in the
    // loop have to stay.
    if (pageLength > size) pageLength = size - 4;
    const DWORD end = pageLength + 4;
    DWORD offset = 4;
    while (offset < end) {
        if (offset + 4 > size) break;  // the parameter header runs past the buffer
        const DWORD code = (DWORD(page[offset]) << 8) | page[offset + 1];
        const DWORD length = page[offset + 3];
        if (offset + 4 + length > size) break;  // its value does
        text.AppendFormat("PARAM #%d", code);
        AppendValueDump(text, page + offset + 4, length);
        // A parameter at offset 4 with 16 value bytes moves offset to 24. An empty value still
        // moves it by 4, so the loop always advances.
        offset += 4 + length;
    }
    return text;
}

void LogEventListing(const BYTE* page, DWORD size) {
    LogLine("Events listed from oldest to most recent\n");
    // Without a log buffer the events are skipped.
    if (g_pLogBuffer) g_pLogBuffer->AppendLine(FormatLogEvents(page, size), FALSE);
}

void LogTapeAlertSummary(const BYTE* page, DWORD size) {
    LogLine("Tape Alert Flag summary....\n");
    int set = 0;
    for (int flag = 1; flag <= kTapeAlertFlags; ++flag) {
        // A 4-byte page header, then one 5-byte parameter per flag in flag order, the value last.
        const DWORD offset = 5 * static_cast<DWORD>(flag) + 3;
        // Flag 1 lies at offset 8 and flag 64 at 323, so a full summary needs 324 bytes. A shorter
        // buffer ends the loop, and the count reached so far is still logged.
        if (offset >= size) {
            LogLine("Insufficient data was supplied\n");
            break;
        }
        if (page[offset] != 0) {
            LogFormat("Tape parameter #%d (0x%02X) is SET\n", flag, flag);
            ++set;
        }
    }
    LogFormat("There were %d tape alert flags set\n", set);
}

// ---- the dialog -------------------------------------------------------------------------------

CLogSense::CLogSense(CWnd* pParent) : CCommandDialog(IDD_LOG_SENSE, IDC_LOG_EXECUTE, pParent) {}

void CLogSense::LoadSettings() {
    const CLogSenseSettings& s = *g_Settings.m_pLogSenseSettings;
    SetHex(IDC_LOG_ALLOCATION_LENGTH, kShownAllocationLength, 4);
    SetHex(IDC_LOG_PARAMETER_POINTER, s.m_nParameterPointer);
    SetRadio(IDC_LOG_THRESHOLD, IDC_LOG_DEFAULT_CUMULATIVE, s.m_nPageControl);
    SetHex(IDC_LOG_PAGE_CODE, s.m_nPageCode);
}

void CLogSense::ReadControls() {
    m_nPageControlRadio = GetRadio(IDC_LOG_THRESHOLD, IDC_LOG_DEFAULT_CUMULATIVE);
    // Takes the radio numbers as consecutive: the third button gives 2. With none chosen the value
    // is 0, the threshold values.
    m_nPageControl = m_nPageControlRadio ? m_nPageControlRadio - IDC_LOG_THRESHOLD : 0;
    m_byPageCode = static_cast<BYTE>(GetHex(IDC_LOG_PAGE_CODE));
    m_wParameterPointer = static_cast<WORD>(GetHex(IDC_LOG_PARAMETER_POINTER));
    m_wAllocationLength = static_cast<WORD>(GetHex(IDC_LOG_ALLOCATION_LENGTH));
}

void CLogSense::StoreSettings() {
    CLogSenseSettings& s = *g_Settings.m_pLogSenseSettings;
    s.m_nPageCode = m_byPageCode;
    // The button's control number is stored, not the value 0 to 3, because LoadSettings hands it
    // back to SetRadio.
    s.m_nPageControl = m_nPageControlRadio;
    s.m_nParameterPointer = m_wParameterPointer;
}

void CLogSense::Run() {
    LogTitle("Log Sense");
    LogLine(kPageControlLines[m_nPageControl]);
    LogFormat("Page code: 0x%02X\n", m_byPageCode);
    LogFormat("Parameter pointer: 0x%04X\n", m_wParameterPointer);
    LogFormat("Allocation length: 0x%08X\n", m_wAllocationLength);
    std::vector<BYTE> buffer(m_wAllocationLength);
    // A log page starts with a 4-byte header, so a shorter length is refused before any command is
    // sent.
    if (buffer.size() < 4) {
        AfxMessageBox("Allocation length >= 4 bytes", MB_OK);
        return;
    }
    g_pCurrentDevice->LogSense(m_nPageControl, m_byPageCode, m_wParameterPointer, m_wAllocationLength, buffer.data(), 0,
                               kLogSenseTimeout);
    if (m_byPageCode == kEventsPage)
        LogEventListing(buffer.data(), static_cast<DWORD>(buffer.size()));
    else if (m_byPageCode == kTapeAlertPage)
        LogTapeAlertSummary(buffer.data(), static_cast<DWORD>(buffer.size()));
}
