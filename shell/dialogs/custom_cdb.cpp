#include "shell/dialogs/custom_cdb.h"

#include <vector>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_controls.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/settings/shell_dialogs.h"

using dialogs::EnableControl;
using dialogs::EnableControls;

namespace {

constexpr int kCdbEdits = CCustomCdbSettings::kCdbTexts;
constexpr int kDataEdits = CCustomCdbSettings::kDataTexts;

CCustomCdbSettings& Record() { return *g_Settings.m_pCustomCdbSettings; }

}  // namespace

IMPLEMENT_DYNAMIC(CCustomCdb, CCommandDialog)

BEGIN_MESSAGE_MAP(CCustomCdb, CCommandDialog)
ON_CONTROL_RANGE(BN_CLICKED, IDC_CDB_LENGTH_6, IDC_CDB_LENGTH_16, &CCustomCdb::OnCdbLength)
ON_BN_CLICKED(IDC_CDB_NO_DATA, &CCustomCdb::OnNoData)
ON_BN_CLICKED(IDC_CDB_DATA_IN, &CCustomCdb::OnDataIn)
ON_BN_CLICKED(IDC_CDB_DATA_OUT, &CCustomCdb::OnDataOut)
ON_EN_CHANGE(IDC_CDB_TRANSFER_LENGTH, &CCustomCdb::OnChangeTransferLength)
END_MESSAGE_MAP()

CCustomCdb::CCustomCdb(CWnd* pParent) : CCommandDialog(IDD_CUSTOM_CDB, IDC_CDB_EXECUTE, pParent) {
    m_nAllocationLength = Record().m_nAllocationLength;
    m_nTransferLength = Record().m_nTransferLength;
}

WORD CCustomCdb::TimeoutOf(int radio) {
    switch (radio) {
        case IDC_CDB_SHORT_TIMEOUT: return 30;
        case IDC_CDB_MEDIUM_TIMEOUT: return 300;
        case IDC_CDB_LONG_TIMEOUT: return 1200;
        default: return 0;
    }
}

int CCustomCdb::CdbLengthOf(int radio) {
    switch (radio) {
        case IDC_CDB_LENGTH_6: return 6;
        case IDC_CDB_LENGTH_10: return 10;
        case IDC_CDB_LENGTH_12: return 12;
        case IDC_CDB_LENGTH_16: return 16;
        default: return 0;
    }
}

void CCustomCdb::DoDataExchange(CDataExchange* pDX) {
    CCommandDialog::DoDataExchange(pDX);
    // The length of the chosen data phase sizes the buffer: it may not ask for more than one
    // request can carry.
    const int phase = pDX->m_bSaveAndValidate ? GetCheckedRadioButton(IDC_CDB_NO_DATA, IDC_CDB_DATA_OUT) : 0;
    DDX_Text(pDX, IDC_CDB_ALLOCATION_LENGTH, m_nAllocationLength);
    if (phase == IDC_CDB_DATA_IN) DDV_MinMaxUInt(pDX, m_nAllocationLength, 0, dialogs::MaxTypedTransferLength());
    DDX_Text(pDX, IDC_CDB_TRANSFER_LENGTH, m_nTransferLength);
    if (phase == IDC_CDB_DATA_OUT) DDV_MinMaxUInt(pDX, m_nTransferLength, 0, dialogs::MaxTypedTransferLength());
}

void CCustomCdb::LoadSettings() {
    const CCustomCdbSettings& r = Record();
    SetRadio(IDC_CDB_SHORT_TIMEOUT, IDC_CDB_LONG_TIMEOUT, r.m_nTimeout);
    SetRadio(IDC_CDB_LENGTH_6, IDC_CDB_LENGTH_16, r.m_nCdbLength);
    SetRadio(IDC_CDB_NO_DATA, IDC_CDB_DATA_OUT, r.m_nDataPhase);
    for (int i = 0; i < kCdbEdits; ++i) SetDlgItemText(IDC_CDB_BYTE_FIRST + i, r.GetCdbText(i));
    for (int i = 0; i < kDataEdits; ++i) SetDlgItemText(IDC_CDB_DATA_FIRST + i, r.GetDataText(i));

    EnableCdbEdits(CdbLengthOf(r.m_nCdbLength));
    const BOOL dataIn = r.m_nDataPhase == IDC_CDB_DATA_IN, dataOut = r.m_nDataPhase == IDC_CDB_DATA_OUT;
    EnableControls(*this, IDC_CDB_ALLOCATION_LENGTH, IDC_CDB_ALLOCATION_LABEL, dataIn);
    EnableControls(*this, IDC_CDB_TRANSFER_LENGTH, IDC_CDB_TRANSFER_LABEL, dataOut);
    EnableDataEdits(dataOut ? (m_nTransferLength > kDataEdits ? kDataEdits : static_cast<int>(m_nTransferLength)) : 0);
}

void CCustomCdb::EnableCdbEdits(int length) {
    for (int i = 0; i < kCdbEdits; ++i) EnableControl(*this, IDC_CDB_BYTE_FIRST + i, i < length);
}

void CCustomCdb::EnableDataEdits(int count) {
    for (int i = 0; i < kDataEdits; ++i) EnableControl(*this, IDC_CDB_DATA_FIRST + i, i < count);
}

void CCustomCdb::OnCdbLength(UINT nID) { EnableCdbEdits(CdbLengthOf(static_cast<int>(nID))); }

void CCustomCdb::OnNoData() {
    EnableControls(*this, IDC_CDB_ALLOCATION_LENGTH, IDC_CDB_TRANSFER_LABEL, FALSE);
    EnableDataEdits(0);
}

void CCustomCdb::OnDataIn() {
    EnableControls(*this, IDC_CDB_ALLOCATION_LENGTH, IDC_CDB_ALLOCATION_LABEL, TRUE);
    EnableControls(*this, IDC_CDB_TRANSFER_LENGTH, IDC_CDB_TRANSFER_LABEL, FALSE);
    EnableDataEdits(0);
}

void CCustomCdb::OnDataOut() {
    EnableControls(*this, IDC_CDB_ALLOCATION_LENGTH, IDC_CDB_ALLOCATION_LABEL, FALSE);
    EnableControls(*this, IDC_CDB_TRANSFER_LENGTH, IDC_CDB_TRANSFER_LABEL, TRUE);
    OnChangeTransferLength();
}

void CCustomCdb::OnChangeTransferLength() {
    // Taken signed, and as 64 above 64 unsigned: a negative length opens all 64 bytes too.
    int n = static_cast<int>(GetDlgItemInt(IDC_CDB_TRANSFER_LENGTH, nullptr, TRUE));
    if (static_cast<UINT>(n) > static_cast<UINT>(kDataEdits)) n = kDataEdits;
    EnableDataEdits(n);
}

void CCustomCdb::ReadControls() {
    m_nCdbRadio = GetRadio(IDC_CDB_LENGTH_6, IDC_CDB_LENGTH_16);
    m_nPhaseRadio = GetRadio(IDC_CDB_NO_DATA, IDC_CDB_DATA_OUT);
    m_nTimeoutRadio = GetRadio(IDC_CDB_SHORT_TIMEOUT, IDC_CDB_LONG_TIMEOUT);
    m_nCdbLength = CdbLengthOf(m_nCdbRadio);

    // The bytes of the chosen length are read; the remembered list is filled up with "00".
    for (int i = 0; i < kCdbEdits; ++i) {
        m_cdb[i] = 0;
        m_strCdb[i] = "00";
    }
    for (int i = 0; i < m_nCdbLength; ++i) {
        GetDlgItemText(IDC_CDB_BYTE_FIRST + i, m_strCdb[i]);
        m_cdb[i] = static_cast<BYTE>(ParseHex(m_strCdb[i]));
    }
    // The data texts are kept only for a data-out phase.
    for (int i = 0; i < kDataEdits; ++i) {
        m_data[i] = 0;
        m_strData[i] = "00";
        if (m_nPhaseRadio != IDC_CDB_DATA_OUT) continue;
        GetDlgItemText(IDC_CDB_DATA_FIRST + i, m_strData[i]);
        m_data[i] = static_cast<BYTE>(ParseHex(m_strData[i]));
    }
}

void CCustomCdb::StoreSettings() {
    CCustomCdbSettings& r = Record();
    for (int i = 0; i < kCdbEdits; ++i) r.SetCdbText(i, m_strCdb[i]);
    for (int i = 0; i < kDataEdits; ++i) r.SetDataText(i, m_strData[i]);
    r.m_nCdbLength = m_nCdbRadio;
    r.m_nTimeout = m_nTimeoutRadio;
    r.m_nAllocationLength = m_nAllocationLength;
    r.m_nDataPhase = m_nPhaseRadio;
    r.m_nTransferLength = m_nTransferLength;
}

void CCustomCdb::Run() {
    if (m_nCdbLength) {
        CString title;
        title.Format("\nGeneric %d-byte CDB\n", m_nCdbLength);
        LogLine(title);
    }
    CString line;
    switch (m_nPhaseRadio) {
        case IDC_CDB_NO_DATA: LogLine("Executing with no data phase\n"); break;
        case IDC_CDB_DATA_IN:
            LogLine("Executing with a data-in phase\n");
            line.Format("Allocation length = %d(0x%06X)\n", m_nAllocationLength, m_nAllocationLength);
            LogLine(line);
            break;
        case IDC_CDB_DATA_OUT:
            LogLine("Executing with a data-out phase\n");
            line.Format("Transfer length = %d(0x%06X)\n", m_nTransferLength, m_nTransferLength);
            LogLine(line);
            break;
        default: break;
    }
    switch (m_nTimeoutRadio) {
        case IDC_CDB_SHORT_TIMEOUT: LogLine("Implmenting a short SCSI I/O timeout\n"); break;
        case IDC_CDB_MEDIUM_TIMEOUT: LogLine("Implmenting a medium SCSI I/O timeout\n"); break;
        case IDC_CDB_LONG_TIMEOUT: LogLine("Implmenting a long SCSI I/O timeout\n"); break;
        default: break;
    }
    LogLine("Issuing custom CDB...Please wait...");

    // Without a CDB length, a data phase or a time-out there is nothing to send.
    const WORD timeout = TimeoutOf(m_nTimeoutRadio);
    if (!g_pCurrentDevice || m_nCdbLength == 0 || timeout == 0) return;
    switch (m_nPhaseRadio) {
        case IDC_CDB_NO_DATA: g_pCurrentDevice->SendCdbNoData(m_cdb, m_nCdbLength, 0, timeout, 0); break;
        case IDC_CDB_DATA_IN: {
            std::vector<BYTE> buffer(m_nAllocationLength);
            g_pCurrentDevice->SendCdbIn(m_cdb, m_nCdbLength, m_nAllocationLength, buffer.data(), 0, timeout, 0, 0);
            break;
        }
        case IDC_CDB_DATA_OUT: {
            std::vector<BYTE> buffer(m_nTransferLength);
            for (size_t i = 0; i < buffer.size() && i < static_cast<size_t>(kDataEdits); ++i) buffer[i] = m_data[i];
            g_pCurrentDevice->SendCdbOut(m_cdb, m_nCdbLength, m_nTransferLength, buffer.data(), 0, timeout, 0, 0);
            break;
        }
        default: break;
    }
}
