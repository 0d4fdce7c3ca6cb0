/*
 * Reads blocks from the drive on a worker thread and can save them and compare them with a
 * pattern. CRead checks the typed numbers in DoDataExchange; its Run copies the input into a heap
 * CReadBlock, stores the settings and hands the block to ReadThread, so the job does not read the
 * dialog's controls. RunRead sizes two equal buffers, opens the files, sets the block length and
 * loops over READ, save and compare. One failed flag ends the loops after an error, g_bUserAbort
 * ends them on request, and progress is posted to the main window as percentages.
 */
#include "shell/dialogs/read.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/ui/afxdlgs.h"
#include "platform/crt/rand.h"
#include "shell/SettingsStore.h"
#include "shell/aligned_buffer.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/settings/shell_dialogs.h"

using dialogs::LogFormat;

namespace {

constexpr WORD kReadTimeout = 300;
constexpr DWORD kModeDataLength = 28;  // MODE SENSE(6) of page 0Fh with its block descriptor
constexpr BYTE kCompressionPage = 0x0F;

// Pairs of description and file pattern parted by bars; the double bar ends the list.
const char* const kOutputFilter = "Binary Files (*.bin)|*.bin|All Files (*.*)|*.*||";
const char* const kPatternFilter = "All Files (*.*)|*.*||";

// The default text matches the default case of FillReadPattern: a number neither of them lists, 0
// included, means random.
const char* PatternLine(int radio) {
    switch (radio) {
        case IDC_READ_INCR_WORD: return "Data pattern: INCREMENTING WORD\n";
        case IDC_READ_INCR_BYTE: return "Data pattern: INCREMENTING BYTE\n";
        case IDC_READ_ALL_ZEROS: return "Data pattern: ALL ZERO'S\n";
        case IDC_READ_ALL_ONES: return "Data pattern: ALL ONE'S\n";
        case IDC_READ_FILE_CONTENTS: return "Data pattern: READ FROM FILE\n";
        default: return "Data pattern: RANDOM\n";
    }
}

// Every radio but the fixed patterns and the file is the random pattern.
bool IsRandomPattern(int radio) {
    // Relies on the four fixed patterns having consecutive control numbers, from the incrementing
    // word to all ones.
    return (radio < IDC_READ_INCR_WORD || radio > IDC_READ_ALL_ONES) && radio != IDC_READ_FILE_CONTENTS;
}

// Big-endian 16-bit values, one per pair of bytes.
template <class Next>
void FillWords(BYTE* buffer, size_t size, Next next) {
    // A lone byte is set to 0 without drawing a value from next.
    if (size == 1) {
        buffer[0] = 0;
        return;
    }
    size_t i = 0;
    // Five bytes of the incrementing word come out as 00 00 00 01 00: two whole words, then the
    // high byte of 2.
    for (; i + 1 < size; i += 2) {
        const unsigned v = next();
        buffer[i] = static_cast<BYTE>((v >> 8) & 0xFF);
        buffer[i + 1] = static_cast<BYTE>(v & 0xFF);
    }
    if (i < size) buffer[i] = static_cast<BYTE>((next() >> 8) & 0xFF);
}

// The worker's files: a failure shows the framework's file-error message.
bool OpenFile(CFile& file, const CString& path, UINT flags) {
    // Open reports through this local object instead of throwing, so there is nothing to Delete
    // here, unlike the caught exceptions below.
    CFileException error;
    if (file.Open(path, flags, &error)) return true;
    error.ReportError();
    return false;
}

bool WriteChunk(CFile& file, const BYTE* data, UINT count) {
    try {
        file.Write(data, count);
        return true;
    } catch (CFileException* e) {
        // The framework throws file exceptions as pointers, so the handler that ends one has to
        // Delete it.
        e->ReportError();
        e->Delete();
        return false;
    }
}

// The next chunk of the pattern file (the whole chunk or less at its end); 0 after a read error.
UINT ReadChunk(CFile& file, BYTE* data, UINT count) {
    try {
        UINT total = 0;
        // Read may return fewer bytes than asked, so it is repeated until the chunk is full or a 0
        // marks the end of the file.
        while (total < count) {
            const UINT got = file.Read(data + total, count - total);
            if (got == 0) break;
            total += got;
        }
        return total;
    } catch (CFileException* e) {
        e->ReportError();
        e->Delete();
        // Bytes read before the error are given up. The 0 ends the caller's loop, because the
        // chunk size there is at least 2.
        return 0;
    }
}

// A file that was never opened is passed over. Close can throw as well, and the handler keeps that
// exception from skipping the caller's remaining steps.
void CloseFile(CFile& file) {
    if (file.m_hFile == CFile::hFileNull) return;
    try {
        file.Close();
    } catch (CFileException* e) {
        e->ReportError();
        e->Delete();
    }
}

// Multiplies in 64 bits before dividing, so 100 times the largest loop count does not overflow. 3
// of 8 gives 37, and a total of 0 gives 0 instead of a division by zero.
WPARAM Percent(ULONGLONG done, ULONGLONG total) { return total ? static_cast<WPARAM>(100 * done / total) : 0; }

// The first byte where the two differ, or -1.
LONGLONG FirstDifference(const BYTE* a, const BYTE* b, size_t size) {
    // memcmp settles equal buffers at once; the byte loop runs only to find where two buffers
    // differ.
    if (std::memcmp(a, b, size) == 0) return -1;
    for (size_t i = 0; i < size; ++i)
        if (a[i] != b[i]) return static_cast<LONGLONG>(i);
    return -1;
}

void ShowComparisonError(LONGLONG at, const char* tail) {
    CString text;
    text.Format("Comparison error @ byte #%d (0x%04X) ", at, at);
    text += tail;
    text += "Data Verification Error";
    AfxMessageBox(text);
}

// Runs the whole job and reports through the log, message boxes and progress messages, since it
// returns nothing. A failed file open or mode command keeps both READ loops from starting but
// still reaches the file closing and the last log lines; only a failed allocation returns early.
void RunRead(CReadBlock& b) {
    CCommandDialog::LogTitle("Read");
    const bool fixed = b.m_nFixed != 0;
    const ULONGLONG size = ReadTransferSize(b);
    CAlignedBuffer data, pattern;
    // The size must fit a DWORD before it is cast, so that test comes first. Both buffers get the
    // same size even when nothing is verified.
    if (size > 0xFFFFFFFFull || !data.Resize(static_cast<size_t>(size)) || !pattern.Resize(static_cast<size_t>(size))) {
        LogFormat("Cannot allocate %I64u bytes for one transfer\n", size);
        return;
    }
    const DWORD n = static_cast<DWORD>(size);
    std::memset(data.GetData(), 0, n);
    std::memset(pattern.GetData(), 0, n);

    LogLine(fixed ? "Fixed transfers: ENABLED\n" : "Fixed transfers: DISABLED\n");
    // In variable mode one READ moves one block, so the transfer length is itself the block size.
    const UINT logicalBlock = fixed ? b.m_nBlockLength : b.m_nTransferLength;
    LogFormat("Logical block size: %d(0x%06X) bytes\n", logicalBlock, logicalBlock);

    bool failed = false;
    CFile output;
    if (b.m_nSave) {
        if (!OpenFile(output, b.m_strOutputFile,
                      CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareDenyWrite))
            failed = true;
        LogLine("Data persistence enabled\n");
        LogFormat("Save to...\"%s\"\n", b.m_strOutputFile);
    } else {
        LogLine("Data persistence disabled\n");
    }
    LogLine(b.m_nSili ? "SILI enabled\n" : "SILI disabled\n");

    CFile patternFile;
    // The pattern radio stays set while verification is off, so the verification tick has to be
    // tested too.
    const bool fromFile = b.m_nVerify && b.m_nPattern == IDC_READ_FILE_CONTENTS;
    if (b.m_nVerify) {
        LogLine("Data verification enabled\n");
        if (fromFile) {
            if (!OpenFile(patternFile, b.m_strPatternFile, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite))
                failed = true;
        } else {
            if (IsRandomPattern(b.m_nPattern)) LogFormat("Random number generator seed: %d\n", b.m_nSeed);
            // A generated pattern is built once and compared with the data of each READ. A file
            // pattern is instead loaded chunk by chunk in the loop further down.
            FillReadPattern(pattern.GetData(), n, b.m_nPattern, b.m_nSeed);
        }
        LogLine(PatternLine(b.m_nPattern));
        LogFormat(fromFile ? "Requested file count: %d\n" : "Requested command count: %d\n", b.m_nLoopCount);
    } else {
        LogLine("Data verification disabled\n");
    }

    // The drive's block length: the current page 0Fh with its block descriptor, sent back with the
    // block length of fixed mode in the descriptor.
    BYTE mode[kModeDataLength] = {};
    DWORD rc = g_pCurrentDevice->ModeSense6(0, kCompressionPage, 0, kModeDataLength, mode, 1, kReadTimeout);
    // MODE SELECT sends back what was just read, so it goes out only when MODE SENSE succeeded.
    // Afterwards rc holds the result of whichever command ran last.
    if (rc == 0) {
        mode[0] = 0;  // the mode data length is reserved in MODE SELECT
        if (fixed) {
            // The 8-byte block descriptor follows the 4-byte header, and its last three bytes, 9
            // to 11, hold the block length with the high byte first: 512 becomes 00 02 00. In
            // variable mode the descriptor goes back as it was read.
            mode[9] = static_cast<BYTE>(b.m_nBlockLength >> 16);
            mode[10] = static_cast<BYTE>(b.m_nBlockLength >> 8);
            mode[11] = static_cast<BYTE>(b.m_nBlockLength);
        }
        rc = g_pCurrentDevice->ModeSelect6Pf(kModeDataLength, mode, 1, kReadTimeout);
    }
    if (rc != 0) {
        LogLine("Completed command count: 0\n");
        AppendLastCommandTexts();
        failed = true;
    }
    PostToMainWindow(WM_WORKER_PROGRESS, 0);

    // Counts and loop counters are 64 bits wide. With a loop count of 4294967295 a 32-bit counter
    // would wrap to 0 after the last round, and the loop condition would stay true.
    const ULONGLONG count = b.m_nLoopCount;
    // Tests the handle and not the tick, so nothing is written to a file that failed to open.
    const bool saving = output.m_hFile != CFile::hFileNull;
    auto read = [&]() {
        // In fixed mode the command counts blocks, otherwise bytes. 10 blocks of 512 send 10 with
        // a buffer of 5120 bytes; in variable mode n also turns a typed 0 into 2.
        const DWORD cdbLength = fixed ? b.m_nTransferLength : n;
        if (g_pCurrentDevice->Read6(fixed ? 1 : 0, b.m_nSili ? 1 : 0, cdbLength, data.GetData(), n, 1, kReadTimeout) != 0)
            failed = true;
        return !failed;
    };
    auto save = [&]() {
        if (saving && !WriteChunk(output, data.GetData(), n)) failed = true;
    };
    // Counts passes over the pattern file in the first branch and READ commands in the second,
    // matching the two requested counts logged above.
    ULONGLONG completed = 0;
    if (fromFile) {
        const bool opened = patternFile.m_hFile != CFile::hFileNull;
        // A failed run sends nothing more, so its remaining passes are not gone through either.
        for (ULONGLONG pass = 1; pass <= count && !g_bUserAbort && opened && !failed; ++pass) {
            // Stays 0 when SeekToBegin throws, so that pass reads nothing from the drive.
            UINT got = 0;
            try {
                patternFile.SeekToBegin();
                got = ReadChunk(patternFile, pattern.GetData(), n);
            } catch (CFileException* e) {
                e->ReportError();
                e->Delete();
            }
            // The last partial chunk of the file is never compared.
            while (got == n && !g_bUserAbort && !failed) {
                // One READ goes out for each whole chunk of the file. With a file of 1000 bytes
                // and n = 512, each pass sends one READ, and the other 488 bytes are not used.
                if (!read()) break;
                // Saved before the comparison, so a block that fails it is in the output file too.
                save();
                const LONGLONG at = FirstDifference(data.GetData(), pattern.GetData(), n);
                if (at >= 0) {
                    ShowComparisonError(at, "\n");
                    failed = true;
                }
                got = ReadChunk(patternFile, pattern.GetData(), n);
            }
            PostToMainWindow(WM_WORKER_PROGRESS, Percent(pass, count));
            completed = pass;
        }
    } else {
        for (ULONGLONG i = 1; i <= count && !g_bUserAbort && !failed; ++i) {
            // A failed READ leaves here before completed is updated, so it is not counted.
            if (!read()) break;
            PostToMainWindow(WM_WORKER_PROGRESS, Percent(i, count));
            save();
            if (b.m_nVerify) {
                const LONGLONG at = FirstDifference(data.GetData(), pattern.GetData(), n);
                if (at >= 0) {
                    ShowComparisonError(at, "");
                    failed = true;
                }
            }
            completed = i;  // a command that showed a comparison error is finished too
        }
    }
    PostToMainWindow(WM_WORKER_PROGRESS, Percent(completed, count));

    CloseFile(output);
    CloseFile(patternFile);
    if (!failed)
        LogFormat("Completed command count: %d\n", static_cast<UINT>(completed));
    else
        AppendLastCommandTexts();
}

}  // namespace

UINT ReadThread(LPVOID pParam) { return CommandWorker<CReadBlock, &RunRead>(pParam); }

ULONGLONG ReadTransferSize(const CReadBlock& b) {
    const ULONGLONG size = b.m_nFixed ? ULONGLONG(b.m_nTransferLength) * b.m_nBlockLength : b.m_nTransferLength;
    // RunRead relies on this never being 0: with a chunk size of 0 its got == n test would hold
    // for an empty chunk, and the loop over the pattern file would not end at the end of the file.
    return size ? size : 2;
}

void FillReadPattern(BYTE* buffer, size_t size, int patternRadio, UINT seed) {
    switch (patternRadio) {
        case IDC_READ_INCR_WORD: {
            // As a WORD it wraps to 0 after 65536 words, which is 131072 bytes of pattern.
            WORD counter = 0;
            FillWords(buffer, size, [&counter]() { return unsigned(counter++); });
            break;
        }
        case IDC_READ_INCR_BYTE: {
            // One period of 256 bytes, then copies of what is filled.
            const size_t period = std::min<size_t>(size, 256);
            for (size_t i = 0; i < period; ++i) buffer[i] = static_cast<BYTE>(i);
            for (size_t done = period; done < size;) {
                // Copies at most what is already filled, so source and target do not overlap: 600
                // bytes are filled as 256, 256 and 88. Each copy starts at a multiple of 256, so
                // the byte count runs on without a break.
                const size_t n = std::min(done, size - done);
                std::memcpy(buffer + done, buffer, n);
                done += n;
            }
            break;
        }
        case IDC_READ_ALL_ZEROS: std::memset(buffer, 0x00, size); break;
        case IDC_READ_ALL_ONES: std::memset(buffer, 0x01, size); break;
        default:
            // Seeding at each call makes one seed give the same bytes again, so a later run with
            // that seed expects the same data.
            crt::srand(seed);
            if (size == 1) {
                buffer[0] = 0;
                break;
            }
            crt::randWords(buffer, size / 2);
            if (size % 2) buffer[size - 1] = static_cast<BYTE>(crt::rand() >> 8);
            break;
    }
}

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRead, CCommandDialog)
ON_BN_CLICKED(IDC_READ_FIXED, &CRead::OnFixed)
ON_BN_CLICKED(IDC_READ_VERIFY, &CRead::OnVerify)
ON_BN_CLICKED(IDC_READ_INCR_WORD, &CRead::OnFixedPattern)
ON_BN_CLICKED(IDC_READ_INCR_BYTE, &CRead::OnFixedPattern)
ON_BN_CLICKED(IDC_READ_ALL_ZEROS, &CRead::OnFixedPattern)
ON_BN_CLICKED(IDC_READ_ALL_ONES, &CRead::OnFixedPattern)
ON_BN_CLICKED(IDC_READ_RANDOM, &CRead::OnRandom)
ON_BN_CLICKED(IDC_READ_FILE_CONTENTS, &CRead::OnFileContents)
ON_BN_CLICKED(IDC_READ_SAVE, &CRead::OnSave)
ON_BN_CLICKED(IDC_READ_OUTPUT_BROWSE, &CRead::OnBrowseOutput)
ON_BN_CLICKED(IDC_READ_PATTERN_BROWSE, &CRead::OnBrowsePattern)
END_MESSAGE_MAP()

CRead::CRead(CWnd* pParent)
    : CCommandDialog(IDD_READ, IDC_READ_EXECUTE, pParent),
      m_strOutputFile(g_Settings.m_pReadSettings->GetOutputFile()),
      m_strPatternFile(g_Settings.m_pReadSettings->GetPatternFile()) {}

// Each DDV call has to follow the DDX call of its own field, since a failed check puts the focus
// on the field exchanged last. The product check comes after the single ranges and applies only
// when values are taken from the dialog in fixed mode.
void CRead::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_READ_BLOCK_LENGTH, m_nBlockLength);
    DDV_MinMaxUInt(pDX, m_nBlockLength, 0, g_nMaxTransferLength);
    DDX_Text(pDX, IDC_READ_TRANSFER_LENGTH, m_nTransferLength);
    DDV_MinMaxUInt(pDX, m_nTransferLength, 0, g_nMaxTransferLength);
    DDX_Text(pDX, IDC_READ_LOOP_COUNT, m_nLoopCount);
    DDV_MinMaxUInt(pDX, m_nLoopCount, 1, 4294967295u);
    DDX_Text(pDX, IDC_READ_SEED, m_nSeed);
    DDV_MinMaxUInt(pDX, m_nSeed, 0, 999);
    // One READ of fixed blocks moves transfer length x block length bytes, which the adapter must
    // take in one request.
    if (pDX->m_bSaveAndValidate && IsDlgButtonChecked(IDC_READ_FIXED) &&
        ULONGLONG(m_nTransferLength) * m_nBlockLength > g_nMaxTransferLength) {
        // Both factors can be within the limit while their product is not: with a limit of 65536,
        // 200 blocks of 512 make 102400 bytes.
        CString text;
        text.Format("Transfer length x block length must not exceed %u bytes.", g_nMaxTransferLength);
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        // Names the field that gets the focus; Fail then throws, so nothing after it runs.
        pDX->PrepareEditCtrl(IDC_READ_TRANSFER_LENGTH);
        pDX->Fail();
    }
}

void CRead::Enable(int nID, BOOL bEnable) {
    // Numbers without a control are passed over, which lets EnableRange run across gaps.
    if (CWnd* w = GetDlgItem(nID)) w->EnableWindow(bEnable);
}

void CRead::EnableRange(int nFirst, int nLast, BOOL bEnable) {
    for (int id = nFirst; id <= nLast; ++id) Enable(id, bEnable);
}

int CRead::PatternRadio() { return GetRadio(IDC_READ_INCR_WORD, IDC_READ_FILE_CONTENTS); }

void CRead::OnFixed() { EnableRange(IDC_READ_SIZE_GROUP, IDC_READ_BLOCK_LABEL, IsDlgButtonChecked(IDC_READ_FIXED)); }

// The verification controls depend on both the tick and the chosen pattern. The seed and file
// controls are set after the range, so their own condition decides even where the range covers
// them.
void CRead::OnVerify() {
    const BOOL on = IsDlgButtonChecked(IDC_READ_VERIFY) ? TRUE : FALSE;
    EnableRange(IDC_READ_PATTERN_GROUP, IDC_READ_FILE_CONTENTS, on);
    const int pattern = PatternRadio();
    const BOOL seed = on && pattern == IDC_READ_RANDOM;
    const BOOL file = on && pattern == IDC_READ_FILE_CONTENTS;
    Enable(IDC_READ_SEED, seed);
    Enable(IDC_READ_SEED_LABEL, seed);
    Enable(IDC_READ_PATTERN_FILE, file);
    Enable(IDC_READ_PATTERN_BROWSE, file);
}

// Shared by the four patterns that need neither a seed nor a file.
void CRead::OnFixedPattern() {
    Enable(IDC_READ_SEED, FALSE);
    Enable(IDC_READ_SEED_LABEL, FALSE);
    Enable(IDC_READ_PATTERN_FILE, FALSE);
    Enable(IDC_READ_PATTERN_BROWSE, FALSE);
}

void CRead::OnRandom() {
    Enable(IDC_READ_SEED, TRUE);
    Enable(IDC_READ_SEED_LABEL, TRUE);
    Enable(IDC_READ_PATTERN_FILE, FALSE);
    Enable(IDC_READ_PATTERN_BROWSE, FALSE);
}

void CRead::OnFileContents() {
    Enable(IDC_READ_SEED, FALSE);
    Enable(IDC_READ_SEED_LABEL, FALSE);
    Enable(IDC_READ_PATTERN_FILE, TRUE);
    Enable(IDC_READ_PATTERN_BROWSE, TRUE);
    // Shows the path that Run will use, which comes from the member and not from the field's text.
    SetDlgItemText(IDC_READ_PATTERN_FILE, m_strPatternFile);
}

void CRead::OnSave() {
    const BOOL on = IsDlgButtonChecked(IDC_READ_SAVE) ? TRUE : FALSE;
    Enable(IDC_READ_OUTPUT_LABEL, on);
    Enable(IDC_READ_OUTPUT_FILE, on);
    if (on) SetDlgItemText(IDC_READ_OUTPUT_FILE, m_strOutputFile);
    Enable(IDC_READ_OUTPUT_BROWSE, on);
}

void CRead::OnBrowseOutput() {
    CFileDialog dlg(TRUE, "bin", m_strOutputFile, OFN_HIDEREADONLY, kOutputFilter, this);
    if (dlg.DoModal() != IDOK) return;
    CString path = dlg.GetPathName();
    if (path.IsEmpty()) return;
    // Member and field change together, because Run takes the path from the member. A cancelled
    // dialog or an empty path leaves both as they were.
    m_strOutputFile = path;
    SetDlgItemText(IDC_READ_OUTPUT_FILE, m_strOutputFile);
}

void CRead::OnBrowsePattern() {
    CFileDialog dlg(TRUE, nullptr, m_strPatternFile, OFN_HIDEREADONLY, kPatternFilter, this);
    if (dlg.DoModal() != IDOK) return;
    CString path = dlg.GetPathName();
    if (path.IsEmpty()) return;
    m_strPatternFile = path;
    SetDlgItemText(IDC_READ_PATTERN_FILE, m_strPatternFile);
}

void CRead::LoadSettings() {
    const CReadSettings& s = *g_Settings.m_pReadSettings;
    SetNumber(IDC_READ_TRANSFER_LENGTH, s.m_nTransferLength);
    SetNumber(IDC_READ_BLOCK_LENGTH, s.m_nBlockLength);
    SetNumber(IDC_READ_LOOP_COUNT, s.m_nLoopCount);
    SetNumber(IDC_READ_SEED, s.m_nSeed);
    SetDlgItemText(IDC_READ_PATTERN_FILE, m_strPatternFile);
    SetDlgItemText(IDC_READ_OUTPUT_FILE, m_strOutputFile);
    SetTick(IDC_READ_FIXED, s.m_nFixed);
    // Only the ticked case acts here; otherwise the fields keep the state the template gave them.
    if (s.m_nFixed) EnableRange(IDC_READ_SIZE_GROUP, IDC_READ_BLOCK_LABEL, TRUE);
    SetTick(IDC_READ_SILI, s.m_nSili);
    SetTick(IDC_READ_VERIFY, s.m_nVerify);
    // The stored pattern stays chosen while verification is off, so an Execute without
    // verification does not forget it.
    SetRadio(IDC_READ_INCR_WORD, IDC_READ_FILE_CONTENTS, s.m_nPattern);
    // OnVerify reads the tick and the pattern radio, so it has to come after both are set.
    if (s.m_nVerify) OnVerify();
    // "Save DATA-IN phase(s)" always starts cleared, its controls disabled.
    SetTick(IDC_READ_SAVE, 0);
}

void CRead::Run() {
    // Made on the heap because the worker may go on using it after Run has returned.
    auto* block = new CReadBlock;
    block->m_nFixed = GetTick(IDC_READ_FIXED);
    block->m_nSave = GetTick(IDC_READ_SAVE);
    block->m_strOutputFile = m_strOutputFile;
    block->m_nSili = GetTick(IDC_READ_SILI);
    block->m_nVerify = GetTick(IDC_READ_VERIFY);
    block->m_nPattern = PatternRadio();
    block->m_strPatternFile = m_strPatternFile;
    block->m_nLoopCount = m_nLoopCount;
    block->m_nBlockLength = m_nBlockLength;
    block->m_nTransferLength = m_nTransferLength;
    block->m_nSeed = m_nSeed;

    // The settings are copied before the worker starts. After StartBlockWorker the block may
    // already be freed, so nothing here may touch it then.
    CReadSettings& s = *g_Settings.m_pReadSettings;
    s.m_nFixed = block->m_nFixed;
    s.m_nSave = block->m_nSave;
    s.SetOutputFile(block->m_strOutputFile);
    s.m_nSili = block->m_nSili;
    s.m_nVerify = block->m_nVerify;
    s.m_nPattern = block->m_nPattern;
    s.SetPatternFile(block->m_strPatternFile);
    s.m_nLoopCount = block->m_nLoopCount;
    s.m_nBlockLength = block->m_nBlockLength;
    s.m_nTransferLength = block->m_nTransferLength;
    s.m_nSeed = block->m_nSeed;

    dialogs::StartBlockWorker(ReadThread, block);
}
