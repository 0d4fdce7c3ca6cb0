/*
 * Sends a single WRITE FILEMARKS command from a worker thread, with the count and immediate bit
 * that the dialog stores in g_Settings and hands over as a heap copy of m_Params.
 */
#include "tools/write_filemarks.h"

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/write_tools.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"

namespace {

// With the immediate bit set, the drive may answer before the marks are on the medium, so a zero
// result then means the command was accepted, not that writing has finished.
void RunWriteFilemarks(WriteFilemarksParams& p) {
    LogLine("\nWrite Filemarks\n");
    LogLine(p.m_nImmediate ? "Immediate bit set\n" : "Immediate bit reset\n");
    dialogs::LogFormat("Number of filemarks: %d(0x%06X)", p.m_nCount, p.m_nCount);
    // Not quiet: the device logs the exchange; a failure's texts then appear a second time.
    if (g_pCurrentDevice->WriteFilemarks(p.m_nImmediate ? 1 : 0, p.m_nCount, 0, kToolCommandTimeout) != 0)
        AppendLastCommandTexts();
}

}  // namespace

UINT WriteFilemarksThread(LPVOID pParam) { return CommandWorker<WriteFilemarksParams, &RunWriteFilemarks>(pParam); }

CWriteFilemarks::CWriteFilemarks(CWnd* pParent) : CCommandDialog(IDD_WRITE_FILEMARKS, IDC_WFM_EXECUTE, pParent) {}

void CWriteFilemarks::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_WFM_COUNT, m_nCount);
    // The CDB's count field has 24 bits, so 16777215 is the largest count it can carry.
    DDV_MinMaxUInt(pDX, m_nCount, 0, 0xFFFFFF);
}

void CWriteFilemarks::LoadSettings() {
    const CWriteFilemarksSettings& s = *g_Settings.m_pWriteFilemarksSettings;
    SetTick(IDC_WFM_IMMEDIATE, s.m_nImmediate);
    SetNumber(IDC_WFM_COUNT, s.m_nCount);
}

// Fills m_Params, which Run copies for the worker, so it has to come before Run.
void CWriteFilemarks::StoreSettings() {
    m_Params.m_nCount = m_nCount;
    m_Params.m_nImmediate = GetTick(IDC_WFM_IMMEDIATE);
    g_Settings.m_pWriteFilemarksSettings->m_nCount = m_Params.m_nCount;
    g_Settings.m_pWriteFilemarksSettings->m_nImmediate = m_Params.m_nImmediate;
}

void CWriteFilemarks::Run() { dialogs::StartBlockWorker(WriteFilemarksThread, new WriteFilemarksParams(m_Params)); }
