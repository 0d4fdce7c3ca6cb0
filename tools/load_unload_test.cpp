#include "tools/load_unload_test.h"

#include "platform/win32/timing.h"
#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/read_tools.h"
#include "tools/resource_read.h"
#include "tools/tape_steps.h"

using dialogs::LogFormat;

namespace {

constexpr DWORD kPollMs = 500;
// The drive has this long to calibrate to a cartridge.
constexpr DWORD kCalibrationLimitMs = 600000;
// A power-on or reset unit attention, whatever its qualifier.
constexpr DWORD kPowerOnReset = 0x02062900;
// A track's worth of filemarks per format.
constexpr DWORD kTq80TrackFilemarks = 28672;
constexpr DWORD kTq160TrackFilemarks = 131072;

bool Unload() { return g_pCurrentDevice->LoadUnload(0, 0, 0, 0, 1, kToolCommandTimeout) == 0; }

enum class Wait { Ready, Failed, Stopped };

// TEST UNIT READY every 500 ms until the drive answers GOOD. A power-on or reset attention fails at
// once; any other answer keeps the wait going up to the limit.
Wait AwaitCalibration() {
    DWORD waited = 0;
    for (;;) {
        ::Sleep(kPollMs);
        if (g_bUserAbort) return Wait::Stopped;
        waited += kPollMs;
        const DWORD rc = g_pCurrentDevice->TestUnitReady(1, kToolReadyTimeout);
        if (rc == 0) return Wait::Ready;
        if ((rc & 0xFFFFFF00) == kPowerOnReset) {
            LogLine("Power-on reset detected, this is a failure case.\n");
            return Wait::Failed;
        }
        if (waited > kCalibrationLimitMs) {
            LogLine("Target will not calibrate to tape cartridge\n");
            LogFormat("Calibration timeout set at %d sec.\n", static_cast<int>(waited / 1000));
            return Wait::Failed;
        }
    }
}

// One cycle after the wait; false when a command failed.
bool CycleCartridge(const LoadUnloadTestParams& p, UINT i) {
    const int n = static_cast<int>(i), count = static_cast<int>(p.m_nIterations);
    switch (p.m_nOption) {
        case IDC_LUL_NO_CALIBRATIONS: {
            CString line;
            line.Format(CString("Unloading cartridge for the %d") + UnloadOrdinalSuffix(i) +
                            " of %d times...please wait...\n",
                        n, count);
            LogLine(line);
            return Unload();
        }
        case IDC_LUL_WRITE_TRACK:
            LogLine("Writing some data to tape, please wait...\n");
            if (g_pCurrentDevice->WriteFilemarks(
                    0, p.m_nFormat == IDC_LUL_TQ80 ? kTq80TrackFilemarks : kTq160TrackFilemarks, 1,
                    kToolCommandTimeout) != 0)
                return false;
            LogLine("Rewinding tape before unload, please wait...\n");
            if (g_pCurrentDevice->Rewind(0, 1, kToolRewindTimeout) != 0) return false;
            LogFormat("Unloading cartridge for the %dth/%d time...please wait...\n", n, count);
            return Unload();
        case IDC_LUL_CALIBRATIONS:
            LogFormat("Unloading cartridge for the %dth/%d time...please wait...\n", n, count);
            return Unload();
        default:
            return true;
    }
}

// The request and result texts of the command that ended the cycling. They are logged at the end,
// after the parameters were set back: by then the device holds the texts of the reset's console
// exchange (on a drive that streams its answers, the end of the stream), which would not say
// what failed.
class FailedCommand {
public:
    void Keep() {
        m_bFailed = true;
        m_strRequest = g_pCurrentDevice->GetRequestText();
        m_strResult = g_pCurrentDevice->GetResultText();
    }
    bool Failed() const { return m_bFailed; }
    void Log() const {
        LogLine(m_strRequest);
        LogLine(m_strResult);
    }

private:
    bool m_bFailed = false;
    CString m_strRequest, m_strResult;
};

void RunLoadUnloadTest(LoadUnloadTestParams& p) {
    LogLine("\nLoad/Unload Test\n");
    LogFormat("Executing %d unload iterations\n", static_cast<int>(p.m_nIterations));
    FailedCommand failure;
    auto console = [&failure](const char* text) {
        if (!ConsoleCommandFailed(text)) return;
        AppendLastCommandTexts();
        failure.Keep();
    };

    // Pending unit attentions are cleared.
    for (int i = 0; i < 3; ++i) g_pCurrentDevice->TestUnitReady(1, kToolReadyTimeout);
    if (p.m_nOption == IDC_LUL_NO_CALIBRATIONS) {
        LogLine("Force target to ignore calibrations\n");
        console("param ignorecals 1\n");
    } else if (p.m_nOption == IDC_LUL_WRITE_TRACK || p.m_nOption == IDC_LUL_CALIBRATIONS) {
        LogLine("Force target to attempt calibrations\n");
        console("param ignorecals 0\n");
    }
    LogLine("Force target to stop on any calibration errors\n");
    console("param tools 80\n");
    LogLine(p.m_nFormat == IDC_LUL_TQ80 ? "Using TQ-80/TQ-80+ Tape Format\n" : "Using TQ-160 Tape Format\n");

    UINT completed = 0;
    for (UINT i = 1; !failure.Failed() && i <= p.m_nIterations && i != 0; ++i) {
        LogLine("Waiting for drive to calibrate...Please wait...\n");
        const Wait w = AwaitCalibration();
        if (w == Wait::Stopped) break;
        if (w == Wait::Failed || !CycleCartridge(p, i))
            failure.Keep();
        else
            completed = i;
    }

    // Also after a failure or a stop.
    LogLine("Resetting params to default values\n");
    if (ConsoleCommandFailed("param tools 0\n")) {
        AppendLastCommandTexts();
        LogLine("Failed to reset param Tools\n");
    }
    if (ConsoleCommandFailed("param ignorecals 0\n")) {
        AppendLastCommandTexts();
        LogLine("Failed to reset param IgnoreCals\n");
    }
    if (failure.Failed()) {
        LogFormat("Executed %d iterations before detecting error\n", static_cast<int>(completed));
        failure.Log();
    } else {
        LogLine("This test has SUCCEEDED\n");
    }
}

}  // namespace

const char* UnloadOrdinalSuffix(UINT i) {
    switch (i) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

UINT LoadUnloadTestThread(LPVOID pParam) { return CommandWorker<LoadUnloadTestParams, &RunLoadUnloadTest>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

CLoadUnloadTest::CLoadUnloadTest(CWnd* pParent)
    : CCommandDialog(IDD_LOAD_UNLOAD_TEST, IDC_LUL_EXECUTE, pParent),
      m_nIterations(g_Settings.m_pLoadUnloadTestSettings->m_nIterations) {}

void CLoadUnloadTest::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_LUL_ITERATIONS, m_nIterations); }

void CLoadUnloadTest::LoadSettings() {
    const CLoadUnloadTestSettings& s = *g_Settings.m_pLoadUnloadTestSettings;
    SetRadio(IDC_LUL_NO_CALIBRATIONS, IDC_LUL_CALIBRATIONS, s.m_nTestOption);
    SetRadio(IDC_LUL_TQ80, IDC_LUL_TQ160, s.m_nTapeFormat);
}

void CLoadUnloadTest::StoreSettings() {
    m_Params.m_nIterations = m_nIterations;
    m_Params.m_nOption = GetRadio(IDC_LUL_NO_CALIBRATIONS, IDC_LUL_CALIBRATIONS);
    m_Params.m_nFormat = GetRadio(IDC_LUL_TQ80, IDC_LUL_TQ160);
    CLoadUnloadTestSettings& s = *g_Settings.m_pLoadUnloadTestSettings;
    s.m_nIterations = m_Params.m_nIterations;
    s.m_nTestOption = m_Params.m_nOption;
    s.m_nTapeFormat = m_Params.m_nFormat;
}

void CLoadUnloadTest::Run() { dialogs::StartBlockWorker(LoadUnloadTestThread, new LoadUnloadTestParams(m_Params)); }
