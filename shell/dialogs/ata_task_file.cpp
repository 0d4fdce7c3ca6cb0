#include "shell/dialogs/ata_task_file.h"

#include <vector>

#include "shell/dialogs/dialog_controls.h"
#include "shell/dialogs/dialog_ids.h"

using dialogs::CheckedOf;
using dialogs::CheckOneOf;
using dialogs::EnableControls;

namespace {

constexpr int kRegisterEdits[7] = {IDC_ATA_FEATURES,      IDC_ATA_SECTOR_COUNT, IDC_ATA_SECTOR_NUMBER,
                                   IDC_ATA_CYLINDER_LOW,  IDC_ATA_CYLINDER_HIGH, IDC_ATA_DEVICE_HEAD,
                                   IDC_ATA_COMMAND};
constexpr BYTE kAtapiPacket = 0xA0;
constexpr WORD kFixedCommandTimeout = 5;
constexpr DWORD kIdentifyLength = 512;

const std::initializer_list<int> kPatternRadios = {IDC_ATA_INCREMENTING_WORD, IDC_ATA_INCREMENTING_BYTE,
                                                   IDC_ATA_ALL_ZEROS, IDC_ATA_ALL_ONES};

void RunAtaTaskFile(AtaTaskFileParams& p) {
    LogLine("\nATA TaskFile\n");
    // A PACKET command needs the SCSI command path; it is never sent from here.
    const bool refused = p.taskFile[6] == kAtapiPacket;
    if (refused)
        AfxMessageBox("ATAPI packet commands are not supported in the ATA menu.\nPlease use the SCSI COMMANDS menu to "
                      "issue ATAPI packet commands",
                      MB_OK);
    switch (p.timeout) {
        case 30: LogLine("Short ATA timeout being used\n"); break;
        case 300: LogLine("Medium ATA timeout being used\n"); break;
        case 1200: LogLine("Long ATA timeout being used\n"); break;
        default: break;
    }
    DWORD result = 0;
    bool sent = false;
    // The ATA path has no length check of its own: a size beyond one request is never allocated.
    const bool sizeFits = p.transferSize >= 0 && static_cast<DWORD>(p.transferSize) <= g_nMaxTransferLength;
    if (!refused && sizeFits && g_pCurrentDevice) {
        std::vector<BYTE> buffer(static_cast<size_t>(p.transferSize));
        const DWORD size = static_cast<DWORD>(buffer.size());
        sent = true;
        switch (p.dataPhase) {
            case IDC_ATA_NO_DATA:
                LogLine("No data phase associated with this task file");
                result = g_pCurrentDevice->AtaTaskFileNoData(p.taskFile, 0, p.timeout);
                break;
            case IDC_ATA_DATA_IN:
                LogLine("Data-in phase associated with this task file");
                result = g_pCurrentDevice->AtaTaskFileIn(p.taskFile, size, buffer.data(), 0, p.timeout);
                break;
            case IDC_ATA_DATA_OUT:
                LogLine("Data-out phase associated with this task file");
                FillAtaPattern(p.pattern, buffer.data(), static_cast<int>(size));
                result = g_pCurrentDevice->AtaTaskFileOut(p.taskFile, size, buffer.data(), 0, p.timeout);
                break;
            default: sent = false; break;  // no data phase chosen
        }
    }
    const bool failed = !sent || result != 0;
    LogLine(failed ? "This operation has failed\n" : "This operation has succedded!\n");
}

void SendFixedTaskFile(BYTE command, bool identify) {
    if (!g_pCurrentDevice) return;
    BYTE taskFile[8] = {0, 0, 0, 0, 0, 0, command, 0};
    if (identify) {
        BYTE data[kIdentifyLength] = {};
        g_pCurrentDevice->AtaTaskFileIn(taskFile, kIdentifyLength, data, 0, kFixedCommandTimeout);
    } else {
        g_pCurrentDevice->AtaTaskFileNoData(taskFile, 0, kFixedCommandTimeout);
    }
}

}  // namespace

UINT AtaTaskFileThread(LPVOID pParam) { return CommandWorker<AtaTaskFileParams, &RunAtaTaskFile>(pParam); }

void FillAtaPattern(int patternRadio, BYTE* buffer, int size) {
    for (int i = 0; i < size; ++i) {
        switch (patternRadio) {
            case IDC_ATA_INCREMENTING_WORD: {
                const WORD word = static_cast<WORD>(i / 2);
                buffer[i] = static_cast<BYTE>(i % 2 == 0 ? word >> 8 : word & 0xFF);
                break;
            }
            case IDC_ATA_INCREMENTING_BYTE: buffer[i] = static_cast<BYTE>(i % 256); break;
            case IDC_ATA_ALL_ZEROS: buffer[i] = 0x00; break;
            case IDC_ATA_ALL_ONES: buffer[i] = 0x01; break;
            default: break;
        }
    }
}

void AtaDeviceReset() { SendFixedTaskFile(0x08, false); }
void AtaIdentifyDevice() { SendFixedTaskFile(0xEC, true); }
void AtaIdentifyPacketDevice() { SendFixedTaskFile(0xA1, true); }

IMPLEMENT_DYNAMIC(CAtaTaskFile, CCommandDialog)

BEGIN_MESSAGE_MAP(CAtaTaskFile, CCommandDialog)
ON_BN_CLICKED(IDC_ATA_NO_DATA, &CAtaTaskFile::OnNoData)
ON_BN_CLICKED(IDC_ATA_DATA_IN, &CAtaTaskFile::OnDataIn)
ON_BN_CLICKED(IDC_ATA_DATA_OUT, &CAtaTaskFile::OnDataOut)
END_MESSAGE_MAP()

CAtaTaskFile::CAtaTaskFile(CWnd* pParent) : CCommandDialog(IDD_ATA_TASKFILE, IDC_ATA_EXECUTE, pParent) {}

WORD CAtaTaskFile::TimeoutOf(int radio) {
    switch (radio) {
        case IDC_ATA_SHORT_TIMEOUT: return 30;
        case IDC_ATA_MEDIUM_TIMEOUT: return 300;
        case IDC_ATA_LONG_TIMEOUT: return 1200;
        default: return 0;
    }
}

void CAtaTaskFile::DoDataExchange(CDataExchange* pDX) {
    CCommandDialog::DoDataExchange(pDX);
    for (int i = 0; i < 7; ++i) DDX_Control(pDX, kRegisterEdits[i], m_Registers[i]);
    if (!pDX->m_bSaveAndValidate) return;
    // The size of the chosen phase sizes the buffer, and the ATA path has no length check of its
    // own: it may be neither negative nor more than one request can carry.
    m_nTransferSize = 0;
    const int phase = GetCheckedRadioButton(IDC_ATA_NO_DATA, IDC_ATA_DATA_OUT);
    const int sizeEdit = phase == IDC_ATA_DATA_IN ? IDC_ATA_IN_SIZE : phase == IDC_ATA_DATA_OUT ? IDC_ATA_OUT_SIZE : 0;
    if (sizeEdit) {
        DDX_Text(pDX, sizeEdit, m_nTransferSize);
        DDV_MinMaxInt(pDX, m_nTransferSize, 0, dialogs::MaxTypedTransferLengthSigned());
    }
}

void CAtaTaskFile::LoadSettings() {
    CheckRadioButton(IDC_ATA_NO_DATA, IDC_ATA_DATA_OUT, IDC_ATA_NO_DATA);
    CheckRadioButton(IDC_ATA_SHORT_TIMEOUT, IDC_ATA_LONG_TIMEOUT, IDC_ATA_SHORT_TIMEOUT);
    CheckOneOf(*this, kPatternRadios, IDC_ATA_INCREMENTING_WORD);
    for (int id : kRegisterEdits) SetDlgItemText(id, "0");
    SetDlgItemText(IDC_ATA_IN_SIZE, "0");
    SetDlgItemText(IDC_ATA_OUT_SIZE, "0");
    EnableControls(*this, IDC_ATA_IN_SIZE, IDC_ATA_PATTERN_GROUP, FALSE);
    EnablePattern(FALSE);
}

void CAtaTaskFile::EnablePattern(BOOL enable) {
    for (int id : kPatternRadios) dialogs::EnableControl(*this, id, enable);
}

void CAtaTaskFile::OnNoData() {
    EnableControls(*this, IDC_ATA_IN_SIZE, IDC_ATA_PATTERN_GROUP, FALSE);
    EnablePattern(FALSE);
}

void CAtaTaskFile::OnDataIn() {
    EnableControls(*this, IDC_ATA_IN_SIZE, IDC_ATA_IN_SIZE_LABEL, TRUE);
    EnableControls(*this, IDC_ATA_OUT_SIZE, IDC_ATA_PATTERN_GROUP, FALSE);
    EnablePattern(FALSE);
}

void CAtaTaskFile::OnDataOut() {
    EnableControls(*this, IDC_ATA_IN_SIZE, IDC_ATA_IN_SIZE_LABEL, FALSE);
    EnableControls(*this, IDC_ATA_OUT_SIZE, IDC_ATA_PATTERN_GROUP, TRUE);
    EnablePattern(TRUE);
}

void CAtaTaskFile::ReadControls() {
    m_Params = AtaTaskFileParams{};
    m_Params.timeout = TimeoutOf(GetRadio(IDC_ATA_SHORT_TIMEOUT, IDC_ATA_LONG_TIMEOUT));
    for (int i = 0; i < 7; ++i) {
        CString text;
        m_Registers[i].GetWindowText(text);
        m_Params.taskFile[i] = static_cast<BYTE>(ParseHex(text) & 0xFF);
    }
    m_Params.taskFile[7] = 0;
    m_Params.dataPhase = GetRadio(IDC_ATA_NO_DATA, IDC_ATA_DATA_OUT);
    m_Params.pattern = CheckedOf(*this, kPatternRadios);
    m_Params.transferSize = m_nTransferSize;
}

void CAtaTaskFile::Run() { StartWorker(AtaTaskFileThread, new AtaTaskFileParams(m_Params)); }
