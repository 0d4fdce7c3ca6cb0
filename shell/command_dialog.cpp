#include "shell/command_dialog.h"

#include <cstring>

#include "platform/crt/convert.h"

IMPLEMENT_DYNAMIC(CCommandDialog, CDialog)

CCommandDialog::CCommandDialog(UINT nIDTemplate, UINT nIDExecute, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_nIDExecute(nIDExecute) {}

BOOL CCommandDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadSettings();
    return TRUE;
}

BOOL CCommandDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nID == m_nIDExecute && nCode == BN_CLICKED) {
        if (pHandlerInfo) return TRUE;  // a handler exists
        OnExecute();
        return TRUE;
    }
    return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CCommandDialog::OnExecute() {
    if (!UpdateData(TRUE)) return;
    ReadControls();
    StoreSettings();
    Run();
    OnOK();
}

DWORD CCommandDialog::ParseHex(const char* text) {
    char buffer[100] = {};
    if (text) std::strncpy(buffer, text, sizeof buffer - 1);
    return crt::strtoul(buffer, nullptr, 16);
}

void CCommandDialog::LogTitle(const char* name) { LogLine(CString("\n") + name + "\n"); }

void CCommandDialog::LogParameter(const CString& text) { LogLine(text); }

CWinThread* CCommandDialog::StartWorker(AFX_THREADPROC pfn, LPVOID pBlock) {
    return AfxBeginThread(pfn, pBlock, THREAD_PRIORITY_NORMAL, 0, 0, nullptr);
}

void CCommandDialog::SetTick(int nID, int nStored) { CheckDlgButton(nID, nStored ? BST_CHECKED : BST_UNCHECKED); }

int CCommandDialog::GetTick(int nID) { return GetCheckedRadioButton(nID, nID); }

void CCommandDialog::SetRadio(int nFirst, int nLast, int nStored) {
    if (nStored >= nFirst && nStored <= nLast) {
        CheckRadioButton(nFirst, nLast, nStored);
        return;
    }
    for (int id = nFirst; id <= nLast; ++id)
        if (GetDlgItem(id)) CheckDlgButton(id, BST_UNCHECKED);
}

int CCommandDialog::GetRadio(int nFirst, int nLast) { return GetCheckedRadioButton(nFirst, nLast); }

void CCommandDialog::SetHex(int nID, DWORD value, int nDigits) {
    CString text;
    text.Format(nDigits >= 4 ? "%04X" : "%02X", value);
    SetDlgItemText(nID, text);
}

DWORD CCommandDialog::GetHex(int nID) {
    char buffer[100] = {};
    GetDlgItemText(nID, buffer, sizeof buffer);
    return ParseHex(buffer);
}

void CCommandDialog::SetNumber(int nID, UINT value) { SetDlgItemInt(nID, value, FALSE); }
