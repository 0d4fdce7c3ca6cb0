/*
 * Starts erase, locate and rewind commands on worker threads, so the user interface stays usable
 * during long tape movements. The three dialogs share one pattern: settings fill the controls, the
 * controls fill the members, and Run copies the members into a new block for the thread. Each
 * thread function binds its block type to the Run function that issues the device command.
 */
#include "shell/dialogs/tape_motion.h"

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/settings/shell_dialogs.h"

namespace {

// With the immediate bit the drive answers before the erase is finished, so a short wait is
// enough.
constexpr WORD kEraseImmediateTimeout = 30;
// 18000 s is five hours.
constexpr WORD kEraseTimeout = 18000;  // a long erase of a whole tape
constexpr WORD kPositioningTimeout = 1200;

void RunErase(CEraseBlock& b) {
    // The stored tick may be any non-zero value; the command gets exactly 0 or 1. The same value
    // picks the time-out, so the two cannot disagree.
    const int immediate = b.m_nImmediate ? 1 : 0;
    g_pCurrentDevice->Erase(immediate, 1, 0, immediate ? kEraseImmediateTimeout : kEraseTimeout);
}

void RunLocate(CLocateBlock& b) {
    // The change flag is derived from the same partition number that is sent along, so the two
    // always match.
    g_pCurrentDevice->Locate(0, LocateChangePartition(b.m_byPartition), b.m_nImmediate ? 1 : 0, b.m_nBlockAddress,
                             b.m_byPartition, 0, kPositioningTimeout);
}

// The time-out is the same with or without the immediate bit, unlike for an erase.
void RunRewind(CRewindBlock& b) { g_pCurrentDevice->Rewind(b.m_nImmediate ? 1 : 0, 0, kPositioningTimeout); }

}  // namespace

UINT EraseThread(LPVOID pParam) { return CommandWorker<CEraseBlock, &RunErase>(pParam); }
UINT LocateThread(LPVOID pParam) { return CommandWorker<CLocateBlock, &RunLocate>(pParam); }
UINT RewindThread(LPVOID pParam) { return CommandWorker<CRewindBlock, &RunRewind>(pParam); }

// Partition 0 asks for no change of partition; any other number, such as 3, asks for one.
int LocateChangePartition(BYTE partition) { return partition != 0 ? 1 : 0; }

// ---- Erase ------------------------------------------------------------------------------------

CErase::CErase(CWnd* pParent) : CCommandDialog(IDD_ERASE, IDC_ERASE_EXECUTE, pParent) {}

void CErase::LoadSettings() { SetTick(IDC_ERASE_IMMEDIATE, g_Settings.m_pEraseSettings->m_nImmediate); }

void CErase::ReadControls() { m_nImmediate = GetTick(IDC_ERASE_IMMEDIATE); }

void CErase::StoreSettings() { g_Settings.m_pEraseSettings->m_nImmediate = m_nImmediate; }

void CErase::Run() {
    // A new block for each run, so a later change in the dialog cannot reach a command already
    // started.
    auto* block = new CEraseBlock;
    block->m_nImmediate = m_nImmediate;
    dialogs::StartBlockWorker(EraseThread, block);
}

// ---- Locate -----------------------------------------------------------------------------------

CLocate::CLocate(CWnd* pParent) : CCommandDialog(IDD_LOCATE, IDC_LOCATE_EXECUTE, pParent) {}

void CLocate::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_LOCATE_BLOCK_ADDRESS, m_nBlockAddress);
    DDX_Text(pDX, IDC_LOCATE_PARTITION, m_byPartition);
    // The limits are the whole range of a BYTE.
    DDV_MinMaxByte(pDX, m_byPartition, 0, 255);
}

// Writes to the controls, not to the members. DoDataExchange later takes the address and partition
// from the edits, and ReadControls takes the tick.
void CLocate::LoadSettings() {
    const CLocateSettings& s = *g_Settings.m_pLocateSettings;
    SetTick(IDC_LOCATE_IMMEDIATE, s.m_nImmediate);
    SetNumber(IDC_LOCATE_BLOCK_ADDRESS, s.m_nBlockAddress);
    SetNumber(IDC_LOCATE_PARTITION, s.m_byPartition);
}

void CLocate::ReadControls() { m_nImmediate = GetTick(IDC_LOCATE_IMMEDIATE); }

void CLocate::StoreSettings() {
    CLocateSettings& s = *g_Settings.m_pLocateSettings;
    s.m_nBlockAddress = m_nBlockAddress;
    s.m_byPartition = m_byPartition;
    s.m_nImmediate = m_nImmediate;
}

void CLocate::Run() {
    // All three fields must be set before the block is handed over, because the thread may read
    // them at once.
    auto* block = new CLocateBlock;
    block->m_nBlockAddress = m_nBlockAddress;
    block->m_byPartition = m_byPartition;
    block->m_nImmediate = m_nImmediate;
    dialogs::StartBlockWorker(LocateThread, block);
}

// ---- Rewind -----------------------------------------------------------------------------------

CRewind::CRewind(CWnd* pParent) : CCommandDialog(IDD_REWIND, IDC_REWIND_EXECUTE, pParent) {}

void CRewind::LoadSettings() { SetTick(IDC_REWIND_IMMEDIATE, g_Settings.m_pRewindSettings->m_nImmediate); }

void CRewind::ReadControls() { m_nImmediate = GetTick(IDC_REWIND_IMMEDIATE); }

void CRewind::StoreSettings() { g_Settings.m_pRewindSettings->m_nImmediate = m_nImmediate; }

void CRewind::Run() {
    auto* block = new CRewindBlock;
    block->m_nImmediate = m_nImmediate;
    // The block is not touched here after this call.
    dialogs::StartBlockWorker(RewindThread, block);
}
