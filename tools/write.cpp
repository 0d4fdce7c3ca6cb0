/*
 * Sends a counted run of WRITE(6) commands from a worker thread, with parameters taken from a
 * dialog. The dialog loads its controls from g_Settings, StoreSettings gathers the entered values
 * in m_Params and writes them back to g_Settings, and Run gives the worker a heap copy. RunWrite
 * logs the parameters, prepares one aligned buffer, sets compression and block length, and only
 * then writes. A generated pattern fills the buffer once and each command repeats it, while file
 * contents refill it before each write.
 */
#include "tools/write.h"

#include "shell/SettingsStore.h"
#include "shell/aligned_buffer.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/dialogs/read.h"
#include "shell/settings/write_tools.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"
#include "tools/tool_paths.h"

using dialogs::LogFormat;

namespace {

const char* PatternLine(int pattern) {
    switch (pattern) {
        case IDC_WRITE_INCR_WORD: return "Data pattern: INCREMENTING WORD\n";
        case IDC_WRITE_INCR_BYTE: return "Data pattern: INCREMENTING BYTE\n";
        case IDC_WRITE_ALL_ZEROS: return "Data pattern: ALL ZERO'S\n";
        case IDC_WRITE_ALL_ONES: return "Data pattern: ALL ONE'S\n";
        default: return "Data pattern: RANDOM\n";
    }
}

// Read's verification generates the same patterns; its radios stand in the same order. A choice
// outside the group is the random pattern.
int ReadPatternRadio(int pattern) {
    // The offset from the first radio is carried over, so the ids of both groups must stay
    // consecutive: IDC_WRITE_INCR_WORD + 2 becomes IDC_READ_INCR_WORD + 2.
    return pattern >= IDC_WRITE_INCR_WORD && pattern <= IDC_WRITE_RANDOM ? IDC_READ_INCR_WORD + (pattern - IDC_WRITE_INCR_WORD)
                                                                         : IDC_READ_RANDOM;
}

void RunWrite(CWriteSettings& b) {
    LogLine("\nWrite\n");
    LogLine(b.m_nCompression == IDC_WRITE_COMPRESSION_ON ? "Data compression: ON\n" : "Data compression: OFF\n");

    const bool fixed = b.m_nFixed != 0;
    const ULONGLONG size = WriteTransferSize(b);
    // A transfer the adapter cannot take gets no buffer: its first WRITE is refused before it is
    // sent (RC_BUFFER_OVERRUN) and ends the run.
    CAlignedBuffer buffer;
    if (size <= g_nMaxTransferLength) buffer.Resize(static_cast<size_t>(size));
    BYTE* const data = buffer.GetData();
    // Saturates instead of truncating: 65536 blocks of 65536 bytes make 4294967296, which a plain
    // cast would turn into 0.
    const DWORD byteCount = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(size);
    LogLine(fixed ? "Fixed transfers: ENABLED\n" : "Fixed transfers: DISABLED\n");
    const UINT logicalBlock = fixed ? b.m_nBlockLength : b.m_nTransferLength;
    LogFormat("Logical block size: %d(0x%06X) bytes\n", logicalBlock, logicalBlock);

    bool failed = false;
    const bool fromFile = b.m_nPattern == IDC_WRITE_FILE_CONTENTS;
    CFile file;
    if (fromFile) {
        // A failed open does not return here: the parameter lines are still logged, the command
        // part is skipped and the completed count is 0.
        if (!OpenToolInputFile(file, b.GetFileName())) failed = true;
        LogLine("Data pattern: READ FROM FILE\n");  // the buffer is filled pass by pass
    } else {
        const bool random = b.m_nPattern < IDC_WRITE_INCR_WORD || b.m_nPattern > IDC_WRITE_ALL_ONES;
        if (random) LogFormat("Random number generator seed: %d\n", b.m_nSeed);
        if (data) FillReadPattern(data, buffer.GetSize(), ReadPatternRadio(b.m_nPattern), static_cast<UINT>(b.m_nSeed));
        LogLine(PatternLine(b.m_nPattern));
    }
    LogFormat(fromFile ? "Requested file count: %d\n" : "Requested command count: %d\n", b.m_nLoopCount);

    ULONGLONG completed = 0;
    if (!failed) {
        const CompressionAction compression =
            b.m_nCompression == IDC_WRITE_COMPRESSION_ON ? CompressionAction::Set : CompressionAction::Clear;
        // In fixed mode the block length must be in place before the first write, because the CDB
        // then counts blocks of that length. In variable mode none is given, so the descriptor
        // keeps the block length that was sensed.
        if (SetCompressionPage(compression, fixed ? std::optional<DWORD>(b.m_nBlockLength) : std::nullopt) != 0) {
            LogLine("Completed command count: 0\n");
            AppendLastCommandTexts();
            return;
        }
        CToolProgress progress;
        progress.Set(0);
        // The CDB counts blocks in fixed mode and bytes in variable mode, while byteCount is in
        // bytes for both: 4 blocks of 512 give cdbLength 4 and byteCount 2048.
        const DWORD cdbLength = fixed ? b.m_nTransferLength : byteCount;
        auto write = [&] {
            return g_pCurrentDevice->Write6(fixed ? 1 : 0, cdbLength, data, byteCount, 1, kToolCommandTimeout) == 0;
        };
        // Count and counter are 64 bits wide because the dialog allows 4294967295 loops: a 32-bit
        // h would wrap to 0 after the last one and the loop would never end.
        const ULONGLONG count = b.m_nLoopCount;
        ULONGLONG h = 1;
        if (!fromFile) {
            // Stop Test ends this loop through the refused command (RC_USER_ABORT), not by a poll.
            for (; h <= count; ++h) {
                if (!write()) {
                    failed = true;
                    break;
                }
                progress.Update(CToolProgress::Percent(h, count));
            }
            // A failure breaks out before h is raised, so h - 1 fits both endings: a failed third
            // command gives 2, five good commands leave h at 6 and give 5.
            completed = h - 1;
        } else {
            try {
                for (; h <= count && !g_bUserAbort; ++h) {
                    file.SeekToBegin();
                    // Whole chunks only: the file's short tail is never written. Without a buffer the
                    // pass goes straight to the refused write.
                    while (!g_bUserAbort) {
                        // With byteCount 1024 and a file of 2500 bytes, a pass sends two writes;
                        // the third read returns 452 and ends the pass.
                        if (data && ReadToolFile(file, data, byteCount) < byteCount) break;
                        if (!write()) {
                            failed = true;
                            break;
                        }
                    }
                    if (failed) break;  // the pass of the failed write does not count
                    completed = h;
                    progress.Update(CToolProgress::Percent(h, count));
                }
            } catch (CFileException* e) {
                // A seek or read error ends the run as a failed write does; completed still holds
                // the passes finished before it.
                e->ReportError();
                e->Delete();
                failed = true;
            }
        }
        // The counter's end value: one past the last counted command or pass.
        progress.Set(CToolProgress::Percent(h, count));
    }
    LogFormat(fromFile ? "Completed file count: %d\n" : "Completed command count: %d\n", static_cast<UINT>(completed));
    if (failed) AppendLastCommandTexts();
}

}  // namespace

UINT WriteThread(LPVOID pParam) { return CommandWorker<CWriteSettings, &RunWrite>(pParam); }

ULONGLONG WriteTransferSize(const CWriteSettings& s) {
    const ULONGLONG size = s.m_nFixed ? ULONGLONG(s.m_nTransferLength) * s.m_nBlockLength : s.m_nTransferLength;
    // In fixed mode a 0 in either factor ends here too, so the result is never 0.
    return size ? size : 2;
}

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWrite, CCommandDialog)
ON_BN_CLICKED(IDC_WRITE_FIXED, &CWrite::OnFixed)
ON_BN_CLICKED(IDC_WRITE_INCR_WORD, &CWrite::OnFixedPattern)
ON_BN_CLICKED(IDC_WRITE_INCR_BYTE, &CWrite::OnFixedPattern)
ON_BN_CLICKED(IDC_WRITE_ALL_ZEROS, &CWrite::OnFixedPattern)
ON_BN_CLICKED(IDC_WRITE_ALL_ONES, &CWrite::OnFixedPattern)
ON_BN_CLICKED(IDC_WRITE_RANDOM, &CWrite::OnRandom)
ON_BN_CLICKED(IDC_WRITE_FILE_CONTENTS, &CWrite::OnFileContents)
ON_BN_CLICKED(IDC_WRITE_BROWSE, &CWrite::OnBrowse)
END_MESSAGE_MAP()

CWrite::CWrite(CWnd* pParent) : CCommandDialog(IDD_WRITE, IDC_WRITE_EXECUTE, pParent) {}

void CWrite::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_WRITE_BLOCK_LENGTH, m_nBlockLength);
    // Each range check directly follows the exchange of its own control, since a failed check
    // returns the focus to the control exchanged last. The two lengths are limited one by one, so
    // their product in fixed mode can still exceed g_nMaxTransferLength; RunWrite deals with that
    // case.
    DDV_MinMaxUInt(pDX, m_nBlockLength, 0, g_nMaxTransferLength);
    DDX_Check(pDX, IDC_WRITE_FIXED, m_bFixed);
    DDX_Text(pDX, IDC_WRITE_TRANSFER_LENGTH, m_nTransferLength);
    DDV_MinMaxUInt(pDX, m_nTransferLength, 0, g_nMaxTransferLength);
    DDX_Text(pDX, IDC_WRITE_LOOP_COUNT, m_nLoopCount);
    DDV_MinMaxUInt(pDX, m_nLoopCount, 1, 4294967295u);
    DDX_Text(pDX, IDC_WRITE_SEED, m_nSeed);
    DDV_MinMaxInt(pDX, m_nSeed, 0, 999);
    DDX_Text(pDX, IDC_WRITE_FILE, m_strFileName);
}

void CWrite::Enable(int nID, BOOL bEnable) {
    if (CWnd* w = GetDlgItem(nID)) w->EnableWindow(bEnable);
}

void CWrite::OnFixed() {
    const BOOL on = IsDlgButtonChecked(IDC_WRITE_FIXED) ? TRUE : FALSE;
    // Walks a range of resource ids, so the size controls must keep consecutive ids, and a control
    // given an id between them is switched along with them. Enable skips ids without a control.
    for (int id = IDC_WRITE_SIZE_GROUP; id <= IDC_WRITE_BLOCK_LABEL; ++id) Enable(id, on);
}

void CWrite::OnFixedPattern() {
    Enable(IDC_WRITE_SEED, FALSE);
    Enable(IDC_WRITE_SEED_LABEL, FALSE);
    Enable(IDC_WRITE_FILE, FALSE);
    Enable(IDC_WRITE_BROWSE, FALSE);
}

void CWrite::OnRandom() {
    Enable(IDC_WRITE_SEED, TRUE);
    Enable(IDC_WRITE_SEED_LABEL, TRUE);
    Enable(IDC_WRITE_FILE, FALSE);
    Enable(IDC_WRITE_BROWSE, FALSE);
}

void CWrite::OnFileContents() {
    Enable(IDC_WRITE_SEED, FALSE);
    Enable(IDC_WRITE_SEED_LABEL, FALSE);
    Enable(IDC_WRITE_FILE, TRUE);
    Enable(IDC_WRITE_BROWSE, TRUE);
    // Refills the edit from the member, so a name typed but not yet exchanged is replaced.
    SetDlgItemText(IDC_WRITE_FILE, m_strFileName);
}

void CWrite::OnBrowse() { BrowseForToolFile(this, m_strFileName, IDC_WRITE_FILE, "All Files (*.*)|*.*||"); }

void CWrite::LoadSettings() {
    const CWriteSettings& s = *g_Settings.m_pWriteSettings;
    SetTick(IDC_WRITE_FIXED, s.m_nFixed);
    SetRadio(IDC_WRITE_INCR_WORD, IDC_WRITE_FILE_CONTENTS, s.m_nPattern);
    SetRadio(IDC_WRITE_COMPRESSION_ON, IDC_WRITE_COMPRESSION_OFF, s.m_nCompression);
    // Reads the tick box, so it must come after SetTick.
    OnFixed();
    const bool file = s.m_nPattern == IDC_WRITE_FILE_CONTENTS;
    Enable(IDC_WRITE_FILE, file);
    Enable(IDC_WRITE_BROWSE, file);
    SetNumber(IDC_WRITE_TRANSFER_LENGTH, s.m_nTransferLength);
    SetNumber(IDC_WRITE_BLOCK_LENGTH, s.m_nBlockLength);
    SetNumber(IDC_WRITE_LOOP_COUNT, s.m_nLoopCount);
    SetNumber(IDC_WRITE_SEED, static_cast<UINT>(s.m_nSeed));
    m_strFileName = s.GetFileName();
    SetDlgItemText(IDC_WRITE_FILE, m_strFileName);
    Enable(IDC_WRITE_SEED, s.m_nPattern == IDC_WRITE_RANDOM);
}

// The edits' values come from members that DoDataExchange has filled, the tick and radios straight
// from their controls. m_Params is what Run copies, so this must come before Run, and a new
// setting has to be added to both halves.
void CWrite::StoreSettings() {
    m_Params.m_nFixed = GetTick(IDC_WRITE_FIXED);
    m_Params.m_nCompression = GetRadio(IDC_WRITE_COMPRESSION_ON, IDC_WRITE_COMPRESSION_OFF);
    m_Params.m_nPattern = GetRadio(IDC_WRITE_INCR_WORD, IDC_WRITE_FILE_CONTENTS);
    m_Params.SetFileName(m_strFileName);
    m_Params.m_nTransferLength = m_nTransferLength;
    m_Params.m_nBlockLength = m_nBlockLength;
    m_Params.m_nLoopCount = m_nLoopCount;
    m_Params.m_nSeed = m_nSeed;
    CWriteSettings& s = *g_Settings.m_pWriteSettings;
    s.m_nFixed = m_Params.m_nFixed;
    s.m_nCompression = m_Params.m_nCompression;
    s.m_nPattern = m_Params.m_nPattern;
    s.SetFileName(m_Params.GetFileName());
    s.m_nTransferLength = m_Params.m_nTransferLength;
    s.m_nBlockLength = m_Params.m_nBlockLength;
    s.m_nLoopCount = m_Params.m_nLoopCount;
    s.m_nSeed = m_Params.m_nSeed;
}

// The worker owns its copy, so a later change of m_Params does not reach a run in progress.
void CWrite::Run() { dialogs::StartBlockWorker(WriteThread, new CWriteSettings(m_Params)); }
