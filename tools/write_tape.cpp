/*
 * Fills a tape again and again from one 64 KB buffer on a worker thread, and holds the dialog that
 * starts it. The fields go through StoreSettings into m_Params and the saved settings, and Run
 * passes a heap copy to WriteTapeThread. RunWriteTape loads a file's data first, then readies the
 * drive, and then repeats rewind, write to the end, flush and statistics. FailRun, called there or
 * in ReadInputBlock, ends the work inside RunFailureScope, after which the result line is logged.
 */
#include "tools/write_tape.h"

#include "platform/crt/crt_time.h"
#include "platform/crt/rand.h"
#include "shell/SettingsStore.h"
#include "shell/aligned_buffer.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/write_tools.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"
#include "tools/tool_paths.h"

using dialogs::LogFormat;

namespace {

const char* const kNoCommand = "Completed command count: 0\n";

// The first 64 KB of the input file into the buffer.
void ReadInputBlock(const CString& path, BYTE* buffer) {
    // Has to be called inside RunFailureScope, since its failures go through FailRun, and with a
    // buffer of at least kToolBlockBytes.
    CFile file;
    if (!OpenToolInputFile(file, path)) FailRun();
    // A longer file gives its first 64 KB.
    bool stopped = false;
    const UINT got = ReadToolFile(file, buffer, kToolBlockBytes, &stopped);
    CloseToolFile(file);
    // Tested before the length: a stopped read may be short too and would then bring up the
    // message about the file's size.
    if (stopped) FailRun();  // as a stop in the open ends the run
    if (got < kToolBlockBytes) {
        AfxMessageBox("The input file is not of size 64Kb", MB_OK);
        FailRun();
    }
}

// The end of the tape as a write meets it: early warning, the physical end, or Stop Test during the
// write (which the drive completed).
bool IsEndOfTape(DWORD rc) { return rc == RC_EARLY_WARNING || rc == RC_END_OF_MEDIUM || rc == RC_USER_ABORT; }

void RunWriteTape(WriteTapeParams& p) {
    LogLine("\nWrite Tape\n");
    LogLine("Data compression: OFF\n");
    LogLine("Fixed transfers: DISABLED\n");
    LogFormat("Total test iterations = %d\n", p.m_nIterations);

    const DWORD capacity = TapeCapacityBlocks(p.m_nFormat == IDC_WT_TQ80 ? TapeFormat::Tq80 : TapeFormat::Tq160);
    // No choice (0) means random data, matching LoadSettings, which leaves the file controls off
    // in that case.
    const bool random = p.m_nDataSource != IDC_WT_FROM_FILE;
    DWORD written = 0;  // cumulative over the iterations
    CToolProgress progress;

    const bool failed = RunFailureScope([&] {
        // Filled before it is written: from the generator or the file.
        CAlignedBuffer buffer(kToolBlockBytes);
        // File data is loaded once, before a command goes to the drive, so an unusable file ends
        // the run with the tape untouched. Nothing reads into the buffer later, so the block stays
        // good for the following iterations; random data is made anew in the loop instead.
        if (random) {
            LogLine("Data pattern: 64K block of RANDOM\n");
        } else {
            LogLine("Data pattern: 64K block from FILE\n");
            ReadInputBlock(p.m_strInputFile, buffer.GetData());
        }
        if (!CheckTapeReady()) FailRun();
        if (SetCompressionPage(CompressionAction::Clear) != 0) {
            LogLine(kNoCommand);
            AppendLastCommandTexts();
            FailRun();
        }
        // Zeroed here and not in the loop, so the figures dumped after the second pass include the
        // first, as written does.
        StatisticsStep("Zeroing out serial port write statistics\n", "zstats\n", kNoCommand);

        for (int i = 1; i <= p.m_nIterations; ++i) {
            CString title;
            title.Format("START TEST ITERATION #%d\n", i);
            LogLine(title + "\n");
            LeaveIfAborted();
            progress.Set(0);
            // Every pass starts again at the beginning of the tape and overwrites the one before.
            RewindStep(kNoCommand);

            LogLine("Writing...Please wait...\n");
            if (random) {
                crt::srand(static_cast<unsigned>(crt::time(nullptr)));
                FillRandomPattern(buffer.GetData(), buffer.GetSize());
            }
            for (;;) {
                const DWORD rc = g_pCurrentDevice->Write6(0, kToolBlockBytes, buffer.GetData(), kToolBlockBytes, 1,
                                                          kToolCommandTimeout);
                if (rc == 0) {
                    LeaveIfAborted();
                    ++written;
                    progress.Update(CToolProgress::Percent(written, capacity));
                    continue;
                }
                // Only the end of the tape ends a pass; any other refusal is a failed write.
                if (!IsEndOfTape(rc)) {
                    AppendLastCommandTexts();
                    FailRun();
                }
                ++written;  // the block that met the end counts
                break;
            }
            progress.Set(100);
            LogLine("Flushing data to tape, please wait...\n");
            // A write of 0 filemarks writes the buffered data to the medium.
            if (g_pCurrentDevice->WriteFilemarks(0, 0, 1, kToolCommandTimeout) != 0) {
                AppendLastCommandTexts();
                FailRun();
            }
            // Cumulative: passes of 1000 and 998 blocks log 1000 and then 1998.
            LogFormat("Number of 64Kb blocks written to tape = %d\n", written);
            LogFormat("%0.1fGb written to tape\n", FormatGigabytes(written));
            LogLine("Completed the writing phase\n");
            StatisticsStep("Dumping serial port write statistics\n", "wstats\n");
        }
    });
    LogLine(failed ? "Writing the whole tape was unsuccessful\n" : "Writing the whole tape was successful\n");
}

}  // namespace

// pParam must point to a WriteTapeParams, the type that Run allocates.
UINT WriteTapeThread(LPVOID pParam) { return CommandWorker<WriteTapeParams, &RunWriteTape>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWriteTape, CCommandDialog)
ON_BN_CLICKED(IDC_WT_RANDOM, &CWriteTape::OnRandom)
ON_BN_CLICKED(IDC_WT_FROM_FILE, &CWriteTape::OnFromFile)
ON_BN_CLICKED(IDC_WT_BROWSE, &CWriteTape::OnBrowse)
END_MESSAGE_MAP()

CWriteTape::CWriteTape(CWnd* pParent)
    : CCommandDialog(IDD_WRITE_TAPE, IDC_WT_EXECUTE, pParent),
      m_nIterations(g_Settings.m_pWriteTapeSettings->m_nIterations),
      m_strInputFile(g_Settings.m_pWriteTapeSettings->GetInputFile()) {}

// The path is taken as typed; a bad one shows up when ReadInputBlock opens it in the worker.
void CWriteTape::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_WT_ITERATIONS, m_nIterations);
    DDV_MinMaxInt(pDX, m_nIterations, 1, 60000);
    DDX_Text(pDX, IDC_WT_INPUT_FILE, m_strInputFile);
}

void CWriteTape::EnableFile(BOOL bEnable) {
    GetDlgItem(IDC_WT_INPUT_FILE)->EnableWindow(bEnable);
    GetDlgItem(IDC_WT_BROWSE)->EnableWindow(bEnable);
}

// The file controls follow the saved choice here, because OnRandom and OnFromFile act on a click.
void CWriteTape::LoadSettings() {
    const CWriteTapeSettings& s = *g_Settings.m_pWriteTapeSettings;
    SetRadio(IDC_WT_TQ80, IDC_WT_TQ160, s.m_nTapeFormat);
    SetRadio(IDC_WT_RANDOM, IDC_WT_FROM_FILE, s.m_nDataSource);
    EnableFile(s.m_nDataSource == IDC_WT_FROM_FILE);
}

void CWriteTape::OnRandom() { EnableFile(FALSE); }

void CWriteTape::OnFromFile() { EnableFile(TRUE); }

void CWriteTape::OnBrowse() { BrowseForToolFile(this, m_strInputFile, IDC_WT_INPUT_FILE, "All Files (*.*)|*.*||"); }

// Needs the members filled by DoDataExchange, and must come before Run. The path is saved even
// when random data is chosen, so it is there again the next time.
void CWriteTape::StoreSettings() {
    m_Params.m_nIterations = m_nIterations;
    m_Params.m_strInputFile = m_strInputFile;
    m_Params.m_nFormat = GetRadio(IDC_WT_TQ80, IDC_WT_TQ160);
    m_Params.m_nDataSource = GetRadio(IDC_WT_RANDOM, IDC_WT_FROM_FILE);
    CWriteTapeSettings& s = *g_Settings.m_pWriteTapeSettings;
    s.m_nDataSource = m_Params.m_nDataSource;
    s.SetInputFile(m_Params.m_strInputFile);
    s.m_nIterations = m_Params.m_nIterations;
    s.m_nTapeFormat = m_Params.m_nFormat;
}

// The worker gets a copy and does not depend on the dialog's m_Params.
void CWriteTape::Run() { dialogs::StartBlockWorker(WriteTapeThread, new WriteTapeParams(m_Params)); }
