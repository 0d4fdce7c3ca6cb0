/*
 * Holds the dialogs that each send one query command to the current device and leave the answer
 * undecoded here. They share one pattern: LoadSettings fills the controls from a settings record,
 * DoDataExchange and ReadControls bring the input into members, StoreSettings writes the members
 * back, and Run builds the command from them. The members must therefore be filled before
 * StoreSettings and Run. The answer goes into a vector local to Run, sized by a fixed or typed
 * length and gone when Run returns.
 */
#include "shell/dialogs/report_dialogs.h"

#include <vector>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/settings/shell_dialogs.h"

using dialogs::LogFormat;

namespace {

constexpr WORD kReportTimeout = 300;
constexpr WORD kReadBufferTimeout = 30;
constexpr DWORD kInquiryLength = 255;
constexpr DWORD kShortPositionLength = 20;
constexpr DWORD kLongPositionLength = 32;
// The two lengths OnMedia proposes, the first with the media tick set and the second with it
// cleared.
constexpr UINT kMediaDensityLength = 56;
constexpr UINT kDriveDensityLength = 160;
constexpr int kDeviceIdentifierServiceAction = 5;

}  // namespace

// ---- Inquiry ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CInquiry, CCommandDialog)
ON_BN_CLICKED(IDC_INQUIRY_DEFAULT, &CInquiry::OnDefaultData)
ON_BN_CLICKED(IDC_INQUIRY_CMDDT, &CInquiry::OnCmdDtBit)
ON_BN_CLICKED(IDC_INQUIRY_EVPD, &CInquiry::OnEvpdBit)
END_MESSAGE_MAP()

CInquiry::CInquiry(CWnd* pParent) : CCommandDialog(IDD_INQUIRY, IDC_INQUIRY_EXECUTE, pParent) {}

// The two modes exclude each other, so no caller passes TRUE for both. All four controls have to
// be in the template, as GetDlgItem gives null for a missing one.
void CInquiry::EnableFields(BOOL bCmdDt, BOOL bEvpd) {
    GetDlgItem(IDC_INQUIRY_CMDDT_CODE)->EnableWindow(bCmdDt);
    GetDlgItem(IDC_INQUIRY_CMDDT_LABEL)->EnableWindow(bCmdDt);
    GetDlgItem(IDC_INQUIRY_EVPD_PAGE)->EnableWindow(bEvpd);
    GetDlgItem(IDC_INQUIRY_EVPD_LABEL)->EnableWindow(bEvpd);
}

void CInquiry::OnDefaultData() { EnableFields(FALSE, FALSE); }
void CInquiry::OnCmdDtBit() { EnableFields(TRUE, FALSE); }
void CInquiry::OnEvpdBit() { EnableFields(FALSE, TRUE); }

void CInquiry::LoadSettings() {
    const CInquirySettings& s = *g_Settings.m_pInquirySettings;
    SetRadio(IDC_INQUIRY_DEFAULT, IDC_INQUIRY_EVPD, s.m_nMode);
    SetHex(IDC_INQUIRY_CMDDT_CODE, s.m_nCmdDtCode);
    SetHex(IDC_INQUIRY_EVPD_PAGE, s.m_nEvpdPage);
    // Brings the value fields in line with the stored radio, just as a click on it would.
    switch (s.m_nMode) {
        case IDC_INQUIRY_DEFAULT: OnDefaultData(); break;
        case IDC_INQUIRY_CMDDT: OnCmdDtBit(); break;
        case IDC_INQUIRY_EVPD: OnEvpdBit(); break;
        default: break;  // no button chosen: the fields stay as the template made them
    }
}

void CInquiry::ReadControls() {
    m_nMode = GetRadio(IDC_INQUIRY_DEFAULT, IDC_INQUIRY_EVPD);
    // Only the field of the chosen mode is read, and the other value becomes 0. StoreSettings
    // keeps that 0: after a run with EVPD page 0x80, the CmdDt field shows 0 when the settings are
    // next loaded.
    m_nCmdDtCode = m_nMode == IDC_INQUIRY_CMDDT ? GetHex(IDC_INQUIRY_CMDDT_CODE) : 0;
    m_nEvpdPage = m_nMode == IDC_INQUIRY_EVPD ? GetHex(IDC_INQUIRY_EVPD_PAGE) : 0;
}

void CInquiry::StoreSettings() {
    CInquirySettings& s = *g_Settings.m_pInquirySettings;
    s.m_nMode = m_nMode;
    s.m_nCmdDtCode = m_nCmdDtCode;
    s.m_nEvpdPage = m_nEvpdPage;
}

void CInquiry::Run() {
    std::vector<BYTE> buffer(kInquiryLength);
    int evpd = 0, cmddt = 0;
    DWORD code = 0;
    // Turns the radio into the two command bits, of which at most one is 1. The default choice
    // leaves both bits and the code at 0, which asks for the standard inquiry data.
    switch (m_nMode) {
        case IDC_INQUIRY_DEFAULT: break;
        case IDC_INQUIRY_CMDDT: cmddt = 1; code = m_nCmdDtCode; break;
        case IDC_INQUIRY_EVPD: evpd = 1; code = m_nEvpdPage; break;
        default: return;  // no button chosen: nothing is sent
    }
    g_pCurrentDevice->Inquiry(evpd, cmddt, static_cast<int>(code), kInquiryLength, buffer.data(), 0, kReportTimeout);
}

// ---- Read Buffer ------------------------------------------------------------------------------

CReadBuffer::CReadBuffer(CWnd* pParent) : CCommandDialog(IDD_READ_BUFFER, IDC_READ_BUFFER_EXECUTE, pParent) {}

// The limits follow the fields of the command: three bits for the mode, one byte for the buffer ID
// and three bytes for the offset. The length is held to what the adapter moves in one request, and
// Run allocates a buffer of that size.
void CReadBuffer::DoDataExchange(CDataExchange* pDX) {
    // For a BYTE, DDX_Text reads a number and not a character, so typing 5 gives the value 5.
    DDX_Text(pDX, IDC_READ_BUFFER_MODE, m_byMode);
    DDV_MinMaxByte(pDX, m_byMode, 0, 7);
    DDX_Text(pDX, IDC_READ_BUFFER_ID, m_byBufferId);
    DDV_MinMaxByte(pDX, m_byBufferId, 0, 255);
    DDX_Text(pDX, IDC_READ_BUFFER_OFFSET, m_nBufferOffset);
    DDV_MinMaxUInt(pDX, m_nBufferOffset, 0, 0xFFFFFF);
    DDX_Text(pDX, IDC_READ_BUFFER_LENGTH, m_nAllocationLength);
    DDV_MinMaxUInt(pDX, m_nAllocationLength, 0, g_nMaxTransferLength);
}

void CReadBuffer::LoadSettings() {
    const CReadBufferSettings& s = *g_Settings.m_pReadBufferSettings;
    SetNumber(IDC_READ_BUFFER_MODE, s.m_byMode);
    SetNumber(IDC_READ_BUFFER_ID, s.m_byBufferId);
    SetNumber(IDC_READ_BUFFER_OFFSET, s.m_nBufferOffset);
    SetNumber(IDC_READ_BUFFER_LENGTH, s.m_nAllocationLength);
}

void CReadBuffer::StoreSettings() {
    CReadBufferSettings& s = *g_Settings.m_pReadBufferSettings;
    s.m_byMode = m_byMode;
    s.m_byBufferId = m_byBufferId;
    s.m_nBufferOffset = m_nBufferOffset;
    s.m_nAllocationLength = m_nAllocationLength;
}

// The input is logged before the command goes out, so the log shows what was asked even when the
// command fails.
void CReadBuffer::Run() {
    LogTitle("Read Buffer");
    LogFormat("Mode = 0x%02X\n", m_byMode);
    LogFormat("Buffer ID = 0x%02X\n", m_byBufferId);
    LogFormat("Buffer offset = 0x%06X\n", m_nBufferOffset);
    LogFormat("Allocation Length = 0x%06X", m_nAllocationLength);
    // The buffer size and the length given to the device come from the same member and have to
    // stay equal, or the device could return more than the buffer holds.
    std::vector<BYTE> buffer(m_nAllocationLength);
    g_pCurrentDevice->ReadBuffer(m_byMode, m_byBufferId, m_nBufferOffset, m_nAllocationLength, buffer.data(), 0,
                                 kReadBufferTimeout, 0);
}

// ---- Read Position ----------------------------------------------------------------------------

CReadPosition::CReadPosition(CWnd* pParent) : CCommandDialog(IDD_READ_POSITION, IDC_READ_POSITION_EXECUTE, pParent) {}

// The setting holds what GetTick returned, a control number or 0, and not a bit; Run makes the bit
// from it.
void CReadPosition::LoadSettings() { SetTick(IDC_READ_POSITION_LONG, g_Settings.m_pReadPositionSettings->m_nLongFormat); }

void CReadPosition::ReadControls() { m_nLongFormat = GetTick(IDC_READ_POSITION_LONG); }

void CReadPosition::StoreSettings() { g_Settings.m_pReadPositionSettings->m_nLongFormat = m_nLongFormat; }

void CReadPosition::Run() {
    // Stays up until Run returns, since the command is sent from here and no worker is started.
    CWaitCursor wait;
    const int longForm = m_nLongFormat ? 1 : 0;  // LONG and TCLP together: the long form
    // The length has to go with the form asked for: 32 bytes for the long form, 20 for the short
    // one.
    const DWORD length = longForm ? kLongPositionLength : kShortPositionLength;
    std::vector<BYTE> buffer(length);
    g_pCurrentDevice->ReadPosition(longForm, longForm, 0, length, buffer.data(), 0, kReportTimeout);
}

// ---- Report Density Support -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CReportDensitySupport, CCommandDialog)
ON_BN_CLICKED(IDC_DENSITY_MEDIA, &CReportDensitySupport::OnMedia)
END_MESSAGE_MAP()

CReportDensitySupport::CReportDensitySupport(CWnd* pParent)
    : CCommandDialog(IDD_REPORT_DENSITY_SUPPORT, IDC_DENSITY_EXECUTE, pParent) {}

void CReportDensitySupport::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_DENSITY_LENGTH, m_nAllocationLength);
    // REPORT DENSITY SUPPORT carries a 16-bit allocation length, hence 65535 and not the adapter's
    // limit used by other dialogs here.
    DDV_MinMaxUInt(pDX, m_nAllocationLength, 0, 65535);
}

void CReportDensitySupport::OnMedia() {
    // A click replaces the typed length, with 56 when the tick is now set and 160 when it is
    // cleared. The field can still be edited afterwards.
    SetNumber(IDC_DENSITY_LENGTH, GetTick(IDC_DENSITY_MEDIA) ? kMediaDensityLength : kDriveDensityLength);
}

void CReportDensitySupport::LoadSettings() {
    const CReportDensitySupportSettings& s = *g_Settings.m_pReportDensitySupportSettings;
    // The stored length is shown as it is. OnMedia is not called here, so a length the user had
    // typed is not replaced by a preset.
    SetNumber(IDC_DENSITY_LENGTH, s.m_nAllocationLength);
    SetTick(IDC_DENSITY_MEDIA, s.m_nMedia);
}

// Only the tick is fetched here; the length arrives through DoDataExchange.
void CReportDensitySupport::ReadControls() { m_nMedia = GetTick(IDC_DENSITY_MEDIA); }

void CReportDensitySupport::StoreSettings() {
    CReportDensitySupportSettings& s = *g_Settings.m_pReportDensitySupportSettings;
    s.m_nAllocationLength = m_nAllocationLength;
    s.m_nMedia = m_nMedia;
}

void CReportDensitySupport::Run() {
    LogTitle("Report Density Support");
    LogLine(m_nMedia ? "\nMedia bit is set\n" : "\nMedia bit is reset\n");
    LogFormat("Allocation length: %d(0x%04X)", m_nAllocationLength, m_nAllocationLength);
    std::vector<BYTE> buffer(m_nAllocationLength);
    // The tick may be a control number, so it is reduced to the single bit the command takes.
    g_pCurrentDevice->ReportDensitySupport(m_nMedia ? 1 : 0, m_nAllocationLength, buffer.data(), 0, kReportTimeout);
}

// ---- Report Device Identifier -----------------------------------------------------------------

CReportDeviceIdentifier::CReportDeviceIdentifier(CWnd* pParent)
    : CCommandDialog(IDD_REPORT_DEVICE_IDENTIFIER, IDC_DEVICE_ID_EXECUTE, pParent) {}

void CReportDeviceIdentifier::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_DEVICE_ID_LENGTH, m_nAllocationLength);
    // The buffer is made at this length: no more than the adapter moves in one request.
    DDV_MinMaxUInt(pDX, m_nAllocationLength, 0, g_nMaxTransferLength);
}

void CReportDeviceIdentifier::LoadSettings() {
    SetNumber(IDC_DEVICE_ID_LENGTH, g_Settings.m_pReportDeviceIdentifierSettings->m_nAllocationLength);
}

void CReportDeviceIdentifier::StoreSettings() {
    g_Settings.m_pReportDeviceIdentifierSettings->m_nAllocationLength = m_nAllocationLength;
}

// The service action is fixed, so the typed length is the only input to this command.
void CReportDeviceIdentifier::Run() {
    LogTitle("Report Device Identifier");
    LogFormat("Allocation length: %d(0x%04X)", m_nAllocationLength, m_nAllocationLength);
    std::vector<BYTE> buffer(m_nAllocationLength);
    g_pCurrentDevice->ReportDeviceIdentifier(kDeviceIdentifierServiceAction, m_nAllocationLength, buffer.data(), 0,
                                             kReportTimeout);
}

// ---- Report LUNS ------------------------------------------------------------------------------

CReportLuns::CReportLuns(CWnd* pParent) : CCommandDialog(IDD_REPORT_LUNS, IDC_LUNS_EXECUTE, pParent) {}

void CReportLuns::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_LUNS_LENGTH, m_nAllocationLength);
    // The buffer is made at this length: no more than the adapter moves in one request.
    DDV_MinMaxUInt(pDX, m_nAllocationLength, 0, g_nMaxTransferLength);
}

// The length is the only value this dialog keeps. DoDataExchange fills its member, so there is no
// ReadControls.
void CReportLuns::LoadSettings() { SetNumber(IDC_LUNS_LENGTH, g_Settings.m_pReportLunsSettings->m_nAllocationLength); }

void CReportLuns::StoreSettings() { g_Settings.m_pReportLunsSettings->m_nAllocationLength = m_nAllocationLength; }

void CReportLuns::Run() {
    LogTitle("Report LUNS");
    LogFormat("Allocation length: %d(0x%04X)", m_nAllocationLength, m_nAllocationLength);
    // Sized by the same member the command carries as its allocation length; a change to one has
    // to be made to the other.
    std::vector<BYTE> buffer(m_nAllocationLength);
    g_pCurrentDevice->ReportLuns(m_nAllocationLength, buffer.data(), 0, kReportTimeout);
}
