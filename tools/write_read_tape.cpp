/*
 * Writes a tape and reads it back, iteration after iteration, on a worker thread, and holds the
 * dialog that sets this up. Saved settings fill the dialog, StoreSettings puts the controls into
 * m_Params and back into the settings, and Run hands a heap copy to WriteReadTapeThread.
 * RunWriteReadTape does its tape steps inside one RunFailureScope: a step that fails calls
 * FailRun, which skips the rest of the iterations. One buffer serves both passes, so it has to be
 * refilled before each write pass.
 */
#include "tools/write_read_tape.h"

#include "platform/crt/crt_time.h"
#include "platform/crt/rand.h"
#include "shell/SettingsStore.h"
#include "shell/aligned_buffer.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/write_tools.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"

using dialogs::LogFormat;

namespace {

void RunWriteReadTape(WriteReadTapeParams& p) {
    LogLine("\nWrite/Read Tape\n");
    LogLine("Fixed transfers: DISABLED\n");
    // No choice at all (0) counts as the whole tape, just as a format of 0 below takes the
    // capacity of TQ-160.
    const bool wholeTape = p.m_nBlockChoice != IDC_WRT_NUMBER_OF_BLOCKS;
    if (wholeTape)
        LogLine("Writing entire tape...as many blocks as it takes\n");
    else
        LogFormat("Issue %d(0x%08X) number of blocks = %d\n", p.m_nBlocks, p.m_nBlocks, p.m_nBlocks);
    LogFormat("Total test iterations = %d\n", p.m_nIterations);
    LogLine("Data pattern: RANDOM\n");

    // The TQ-80 format has no console statistics.
    const bool statistics = p.m_nFormat != IDC_WRT_TQ80;
    const DWORD capacity = TapeCapacityBlocks(p.m_nFormat == IDC_WRT_TQ80 ? TapeFormat::Tq80 : TapeFormat::Tq160);
    DWORD written = 0, read = 0;  // cumulative over the iterations
    CToolProgress progress;

    const bool failed = RunFailureScope([&] {
        if (!CheckTapeReady()) FailRun();
        // Filled before each pass writes it.
        CAlignedBuffer buffer(kToolBlockBytes);
        const bool compress = p.m_nCompression == IDC_WRT_COMPRESSION;
        if (SetCompressionPage(compress ? CompressionAction::Set : CompressionAction::Clear, std::nullopt,
                               compress ? "Writing with Compression enabled\n" : "Writing with Compression disabled\n") !=
            0) {
            AppendLastCommandTexts();
            FailRun();
        }
        for (int i = 1; i <= p.m_nIterations; ++i) {
            CString title;
            title.Format("START TEST ITERATION #%d", i);
            LogLine(title + "\n");
            LeaveIfAborted();
            if (statistics) StatisticsStep("Zeroing out serial port w/r statistics\n", "zstats\n");

            progress.Set(0);
            RewindStep();

            LogLine("Writing...Please wait...\n");
            // Seeded from the clock in seconds, so iterations that start in different seconds
            // write different data. Within one pass the same block is repeated.
            crt::srand(static_cast<unsigned>(crt::time(nullptr)));
            FillRandomPattern(buffer.GetData(), buffer.GetSize());
            // Whole tape: to early warning, the block that meets it counted. Block count: at most the
            // number of blocks, early warning ends the pass without counting its block.
            for (UINT k = 0; wholeTape || k < p.m_nBlocks; ++k) {
                // The first argument is 0 for variable mode, so the length is given in bytes and
                // the command writes one block of that size.
                const DWORD rc = g_pCurrentDevice->Write6(0, kToolBlockBytes, buffer.GetData(), kToolBlockBytes, 1,
                                                          kToolCommandTimeout);
                if (rc == 0) {
                    ++written;
                    LeaveIfAborted();
                    progress.Update(CToolProgress::Percent(written, capacity));
                    continue;
                }
                if (rc == RC_EARLY_WARNING) {
                    if (wholeTape) {
                        ++written;
                        progress.Set(100);
                    }
                    break;
                }
                AppendLastCommandTexts();
                FailRun();
            }
            // Just the block-count pass flushes by hand; after a whole tape, the REWIND that
            // follows makes the drive write out what it still buffers.
            if (!wholeTape) {
                progress.Set(100);
                LogLine("Flushing data to tape, please wait...\n");
                // A write of 0 filemarks writes the buffered data to the medium.
                if (g_pCurrentDevice->WriteFilemarks(0, 0, 1, kToolCommandTimeout) != 0) {
                    AppendLastCommandTexts();
                    FailRun();
                }
            }
            LogFormat("Cumulative number of 64Kb blocks written to tape = %d\n", written);
            LogFormat("Cumulative %0.1fGb written to tape\n", FormatGigabytes(written));
            LogLine("Completed the writing phase\n");
            // The figures were zeroed at the top of the iteration and are dumped before the read
            // pass, so they cover this write pass alone.
            if (statistics) StatisticsStep("Dumping serial port write statistics\n", "wstats\n");

            progress.Set(0);
            RewindStep();

            LogLine("Reading...Please wait...\n");
            // No block count bounds the reads. Writing from the beginning of the tape makes the
            // last block written the end of the data, so an older recording behind it is not
            // reached: after a pass of 100 blocks, 100 reads succeed and the next one meets the
            // end.
            for (;;) {
                const DWORD rc = g_pCurrentDevice->Read6(0, 0, kToolBlockBytes, buffer.GetData(), kToolBlockBytes, 1,
                                                         kToolCommandTimeout);
                if (IsEndOfData(rc)) break;
                if (rc != 0) {
                    AppendLastCommandTexts();
                    FailRun();
                }
                // Not reset between iterations, like written: two iterations of 100 blocks log 100
                // and then 200.
                ++read;
                progress.Update(CToolProgress::Percent(read, capacity));
                LeaveIfAborted();
            }
            progress.Set(100);
            LogFormat("Cumulative number of 64Kb blocks read from tape = %d\n", read);
            LogFormat("Cumulative %0.1fGb read from tape\n", FormatGigabytes(read));
            LogLine("Completed the reading phase\n");
            if (statistics) StatisticsStep("Dumping serial port read statistics\n", "rstats\n");
        }
    });
    LogLine(failed ? "Writing and reading the whole tape was unsuccessful\n"
                   : "Writing and reading the whole tape was successful\n");
}

}  // namespace

// pParam must point to a WriteReadTapeParams from Run; the type named here and the one allocated
// there have to change together.
UINT WriteReadTapeThread(LPVOID pParam) { return CommandWorker<WriteReadTapeParams, &RunWriteReadTape>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWriteReadTape, CCommandDialog)
ON_BN_CLICKED(IDC_WRT_ENTIRE_TAPE, &CWriteReadTape::OnEntireTape)
ON_BN_CLICKED(IDC_WRT_NUMBER_OF_BLOCKS, &CWriteReadTape::OnNumberOfBlocks)
END_MESSAGE_MAP()

CWriteReadTape::CWriteReadTape(CWnd* pParent)
    : CCommandDialog(IDD_WRITE_READ_TAPE, IDC_WRT_EXECUTE, pParent),
      m_nIterations(g_Settings.m_pWriteReadTapeSettings->m_nIterations),
      m_nBlocks(g_Settings.m_pWriteReadTapeSettings->m_nNumberOfBlocks) {}

// Works in both directions: members to controls when the dialog opens, controls to members
// afterwards, when a value out of range brings up a message and stops the exchange. The block
// count is checked even while its field is disabled.
void CWriteReadTape::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_WRT_ITERATIONS, m_nIterations);
    DDV_MinMaxInt(pDX, m_nIterations, 1, 60000);
    DDX_Text(pDX, IDC_WRT_BLOCKS, m_nBlocks);
    DDV_MinMaxUInt(pDX, m_nBlocks, 1, 0xFFFFFF);
}

// Sets what DoDataExchange does not carry. The blocks field is enabled from the saved choice here,
// because the two handlers below act on a click.
void CWriteReadTape::LoadSettings() {
    const CWriteReadTapeSettings& s = *g_Settings.m_pWriteReadTapeSettings;
    SetRadio(IDC_WRT_TQ80, IDC_WRT_TQ160, s.m_nTapeFormat);
    SetRadio(IDC_WRT_ENTIRE_TAPE, IDC_WRT_NUMBER_OF_BLOCKS, s.m_nBlockCountChoice);
    GetDlgItem(IDC_WRT_BLOCKS)->EnableWindow(s.m_nBlockCountChoice == IDC_WRT_NUMBER_OF_BLOCKS);
    // Compression starts on every time; it is not remembered.
    SetTick(IDC_WRT_COMPRESSION, 1);
}

void CWriteReadTape::OnEntireTape() { GetDlgItem(IDC_WRT_BLOCKS)->EnableWindow(FALSE); }

void CWriteReadTape::OnNumberOfBlocks() { GetDlgItem(IDC_WRT_BLOCKS)->EnableWindow(TRUE); }

// Needs the members filled by DoDataExchange, and must come before Run, which copies m_Params. The
// radios and the tick are read straight from the controls. Compression goes to the worker but not
// into the settings.
void CWriteReadTape::StoreSettings() {
    m_Params.m_nIterations = m_nIterations;
    m_Params.m_nBlocks = m_nBlocks;
    m_Params.m_nFormat = GetRadio(IDC_WRT_TQ80, IDC_WRT_TQ160);
    m_Params.m_nBlockChoice = GetRadio(IDC_WRT_ENTIRE_TAPE, IDC_WRT_NUMBER_OF_BLOCKS);
    m_Params.m_nCompression = GetTick(IDC_WRT_COMPRESSION);
    CWriteReadTapeSettings& s = *g_Settings.m_pWriteReadTapeSettings;
    s.m_nTapeFormat = m_Params.m_nFormat;
    s.m_nIterations = m_Params.m_nIterations;
    s.m_nBlockCountChoice = m_Params.m_nBlockChoice;
    s.m_nNumberOfBlocks = m_Params.m_nBlocks;
}

// A copy, so a later change of m_Params cannot reach a running worker.
void CWriteReadTape::Run() { dialogs::StartBlockWorker(WriteReadTapeThread, new WriteReadTapeParams(m_Params)); }
