#include "shell/connection.h"

#include "log/log_buffer.h"
#include "shell/main_window.h"
#include "shell/resource.h"

namespace {
struct ColumnSpec {
    const char* title;
    int width;
};
constexpr ColumnSpec kColumns[8] = {{"Device", 130}, {"Rev.", 50}, {"Type", 90}, {"Bus", 50},
                                    {"Port", 40},    {"Path", 40}, {"Target", 50}, {"LUN", 40}};

bool isBusy(DWORD result) { return (result >> 24) == 0x08; }

CString number(int n) {
    CString s;
    s.Format("%d", n);
    return s;
}
}  // namespace

IMPLEMENT_DYNAMIC(CConnection, CDialog)

BEGIN_MESSAGE_MAP(CConnection, CDialog)
ON_BN_CLICKED(IDC_CONNECT, &CConnection::OnConnect)
END_MESSAGE_MAP()

CConnection::CConnection(CWnd* pParent)
    : CDialog(IDD_CONNECTION, pParent), m_pDeviceList(new CListCtrl), m_pItem(new LVITEM{}), m_pScanner(new CDeviceScanner) {
    for (auto& c : m_pColumns) c = new LVCOLUMN{};
}

CConnection::~CConnection() {
    delete m_pScanner;
    delete m_pItem;
    delete m_pDeviceList;
    for (auto& c : m_pColumns) delete c;
}

CDeviceRecord* CConnection::GetRowRecord(int nRow) const {
    return nRow >= 0 && nRow < m_nRows ? m_pRows[nRow] : nullptr;
}

BOOL CConnection::OnInitDialog() {
    CDialog::OnInitDialog();
    BeginWaitCursor();

    // The hidden list box marks the place of the device list.
    CRect rect;
    if (auto* placeholder = static_cast<CListBox*>(GetDlgItem(IDC_DEVICE_LIST))) {
        placeholder->ResetContent();
        placeholder->GetClientRect(&rect);
    }
    rect.OffsetRect(12, 14);
    m_pDeviceList->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                          rect, this, IDC_DEVICE_LIST);
    for (int i = 0; i < 8; ++i) {
        LVCOLUMN* c = m_pColumns[i];
        c->mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        c->fmt = LVCFMT_CENTER;
        c->cx = kColumns[i].width;
        c->pszText = const_cast<LPSTR>(kColumns[i].title);
        m_pDeviceList->InsertColumn(i, c);
    }

    // The scan opens the current device like any other; Cancel reopens it, Connect replaces it.
    if (g_pCurrentDevice) g_pCurrentDevice->CloseDevice();
    m_pScanner->Scan();
    int found = m_pScanner->GetDeviceCount();
    m_nRows = found < kMaxRows ? found : kMaxRows;
    if (found > kMaxRows) {
        CString note;
        note.Format("%d devices found; only the first %d are listed\n", found, kMaxRows);
        LogLine(note);
    }
    for (int row = 0; row < m_nRows; ++row) {
        CDeviceRecord* r = m_pScanner->GetRecord(row);
        m_pRows[row] = r;
        *m_pItem = LVITEM{};
        m_pItem->mask = LVIF_STATE;
        m_pItem->iItem = row;
        m_pItem->state = row == 0 ? LVIS_SELECTED : 0;
        m_pItem->stateMask = LVIS_SELECTED;
        m_pDeviceList->InsertItem(m_pItem);
        const CString texts[8] = {r->GetProduct(),   r->GetRevision(),     r->GetDeviceType(),
                                  r->GetBusName(),   number(r->GetPort()), number(r->GetPathId()),
                                  number(r->GetTargetId()), number(r->GetLun())};
        for (int col = 0; col < 8; ++col) m_pDeviceList->SetItemText(row, col, texts[col]);
    }

    EndWaitCursor();
    return TRUE;
}

void CConnection::OnCancel() {
    if (g_pCurrentDevice) g_pCurrentDevice->OpenDevice();
    CDialog::OnCancel();
}

void CConnection::OnConnect() {
    BeginWaitCursor();
    bool connected = false;
    for (int row = 0; row < m_pDeviceList->GetItemCount() && row < m_nRows; ++row) {
        if (!(m_pDeviceList->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)) continue;
        ConnectTo(m_pRows[row]);
        connected = true;
    }
    EndWaitCursor();
    if (connected) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox("You must select a SCSI device", MB_OK);
}

void CConnection::ConnectTo(CDeviceRecord* pRecord) {
    if (g_pCurrentDevice) {
        delete g_pCurrentDevice;
        g_pCurrentDevice = nullptr;
    }
    g_pCurrentDevice = new CScsiDevice(pRecord->Clone());
    g_pCurrentDevice->SetLogCallback(LogToDocument);
    g_bConnected = 1;
    LogNewConnection();

    for (int i = 0; i < 3; ++i) g_pCurrentDevice->TestUnitReady(1, 30);
    if (isBusy(g_pCurrentDevice->TestUnitReady(1, 30)) ||
        g_pCurrentDevice->TestUnitReady(1, 30) == RC_OPERATION_IN_PROGRESS)
        AfxMessageBox("Device is Busy...Please wait...", MB_OK);
    WaitWhileBusy();

    CByteArray answer;
    g_bSosAvailable = g_pCurrentDevice->SendSosCommand("kestrelix\n", 1, &answer, 1, 0) ? 1 : 0;
}

void CConnection::LogNewConnection() {
    LogLine("\n-------------------- New Connection --------------------\n");
    AdapterProperties adapter{};
    CString adapterText;
    if (g_pCurrentDevice->QueryAdapter(&adapter) == 0)
        adapterText.Format("Maximum transfer length: %d KB, 0x%08X bytes\n", adapter.MaximumTransferLength / 1024,
                           adapter.MaximumTransferLength);
    else  // the limit in force stays the earlier one
        adapterText.Format("Maximum transfer length: Unknown, 0x%08X bytes\n", g_nMaxTransferLength);
    LogLine("ADAPTER:\n");
    LogLine(adapterText);
    PostDeviceCaption();

    const CDeviceRecord& r = *g_pCurrentDevice->GetDeviceRecord();
    CString text;
    LogLine("\nDEVICE:\n");
    text.Format("%s (%s)\n", r.GetProduct().GetString(), r.GetDeviceType().GetString());
    LogLine(text);
    text.Format("Firmware Rev: \"%s\"\n", r.GetRevision().GetString());
    LogLine(text);
    text.Format("%s Address: %d:%d:%d:%d\n", r.GetBusName().GetString(), r.GetPort(), r.GetPathId(), r.GetTargetId(),
                r.GetLun());
    text.TrimLeft();
    LogLine(text);
    text.Format("SN: \"%s\"\n", r.GetSerialNumber().GetString());
    LogLine(text);
}

void CConnection::WaitWhileBusy() {
    // A drive that stays busy is given up on after the bound, so the program never hangs here.
    for (int poll = 0; poll < kBusyWaitPolls; ++poll) {
        if (isBusy(g_pCurrentDevice->TestUnitReady(1, 30))) {
            ::Sleep(kBusyPollMs);
            continue;
        }
        if (g_pCurrentDevice->TestUnitReady(1, 30) == RC_OPERATION_IN_PROGRESS) {
            ::Sleep(kBusyPollMs);
            continue;
        }
        return;
    }
    CString note;
    note.Format("Device still busy after %d s; no longer waiting\n",
                static_cast<int>(kBusyWaitPolls * kBusyPollMs / 1000));
    LogLine(note);
}
