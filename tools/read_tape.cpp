#include "tools/read_tape.h"

#include <vector>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/read_tools.h"
#include "tools/resource_read.h"
#include "tools/tape_steps.h"

using dialogs::LogFormat;

namespace {

const char* const kNoCommand = "Completed command count: 0\n";

// A read that ends a pass well: a BLANK CHECK of any ASC (this tool reads until the tape has no
// more to give, however the drive words that), a filemark, or one sent after Stop Test (it
// completed, and the next check of the flag ends the run). Anything else is a failed read.
bool EndsPass(DWORD rc) {
    if ((rc & 0xFFFF0000) == (RC_END_OF_DATA & 0xFFFF0000) || rc == RC_USER_ABORT) return true;
    const ParsedSense s = SenseOf(rc);
    return s.filemark && s.key == SK_NO_SENSE;
}

void RunReadTape(ReadTapeParams& p) {
    LogLine("\nRead Tape\n");
    LogLine("Fixed transfers: DISABLED\n");
    LogFormat("Total test iterations = %d\n", static_cast<int>(p.m_nIterations));

    // The drive not ready is told, and the passes are tried all the same.
    const bool notReady = !CheckTapeReady();
    std::vector<BYTE> buffer(kToolBlockBytes, 0);
    const DWORD capacity = TapeCapacityBlocks(p.m_nFormat == IDC_RT_TQ80 ? TapeFormat::Tq80 : TapeFormat::Tq160);
    // Only the TQ-160 format has the console statistics.
    const bool statistics = p.m_nFormat == IDC_RT_TQ160;
    auto statisticsStep = [statistics](const char* line, const char* command) {
        if (statistics)
            StatisticsStep(line, command, kNoCommand);
        else
            LogLine(line);
    };
    DWORD read = 0;  // over all passes
    CToolProgress progress;

    const bool failed = RunFailureScope([&] {
        statisticsStep("Zeroing out serial port read statistics\n", "zstats\n");
        for (UINT i = 1; i <= p.m_nIterations && i != 0; ++i) {
            LeaveIfAborted();
            CString title;
            title.Format("START TEST ITERATION #%d\n", static_cast<int>(i));
            LogLine(title);
            progress.Set(0);
            RewindStep();
            LogLine("Reading...Please wait...\n");
            for (;;) {
                const DWORD rc = g_pCurrentDevice->Read6(0, 0, kToolBlockBytes, buffer.data(), kToolBlockBytes, 1,
                                                         kToolCommandTimeout);
                if (rc != 0) {
                    if (EndsPass(rc)) break;
                    AppendLastCommandTexts();
                    FailRun();
                }
                LeaveIfAborted();
                ++read;
                progress.Update(CToolProgress::Percent(read, capacity));
            }
            progress.Set(100);
            LogFormat("Number of 64Kb blocks read from tape = %d\n", static_cast<int>(read));
            LogFormat("%0.1fGb read from tape\n", FormatGigabytes(read));
            LogLine("Completed the reading phase\n");
            statisticsStep("Dumping serial port read statistics\n", "rstats\n");
        }
    });
    LogLine(failed || notReady ? "Reading the whole tape was unsuccessful\n"
                               : "Reading the whole tape was successful\n");
}

}  // namespace

UINT ReadTapeThread(LPVOID pParam) { return CommandWorker<ReadTapeParams, &RunReadTape>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

CReadTape::CReadTape(CWnd* pParent)
    : CCommandDialog(IDD_READ_TAPE, IDC_RT_EXECUTE, pParent),
      m_nIterations(g_Settings.m_pReadTapeSettings->m_nIterations) {}

void CReadTape::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_RT_ITERATIONS, m_nIterations); }

void CReadTape::LoadSettings() { SetRadio(IDC_RT_TQ80, IDC_RT_TQ160, g_Settings.m_pReadTapeSettings->m_nTapeFormat); }

void CReadTape::StoreSettings() {
    m_Params.m_nIterations = m_nIterations;
    m_Params.m_nFormat = GetRadio(IDC_RT_TQ80, IDC_RT_TQ160);
    CReadTapeSettings& s = *g_Settings.m_pReadTapeSettings;
    s.m_nTapeFormat = m_Params.m_nFormat;
    s.m_nIterations = m_Params.m_nIterations;
}

void CReadTape::Run() { dialogs::StartBlockWorker(ReadTapeThread, new ReadTapeParams(m_Params)); }
