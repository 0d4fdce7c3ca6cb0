#include "tools/read_any_tape.h"

#include <cstdint>
#include <vector>

#include "shell/command_dialog.h"
#include "shell/dialogs/dialog_helpers.h"
#include "tools/tape_steps.h"

using dialogs::LogFormat;

namespace {

// The largest length a READ(6) can ask for (24 bits).
constexpr LONG kLargestTransfer = 0xFFFFFF;

// The open run of equal-sized data blocks or of filemarks (at most one is open at a time).
struct Run {
    int length = 0;
    int total = 0;
};

class TapeWalk {
public:
    // Reads until the end of data, Stop Test or a failure; false for a failure (already told).
    bool Walk() {
        std::vector<BYTE> buffer(static_cast<size_t>(m_nSize));
        while (!g_bUserAbort) {
            const DWORD rc =
                g_pCurrentDevice->Read6(0, 0, static_cast<DWORD>(m_nSize), buffer.data(), static_cast<DWORD>(m_nSize),
                                        1, kToolCommandTimeout);
            // A read sent after Stop Test completed: the walk ends before the next one.
            if (rc == RC_USER_ABORT) break;
            const ParsedSense s = SenseOf(rc);
            if (rc == 0) {
                CloseFilemarks();
                ++m_Data.length;
            } else if (s.filemark) {
                CloseData();
                ++m_Filemarks.length;
            } else if (s.ili) {
                CloseFilemarks();
                if (s.SignedInformation() != 0) {
                    // The block's own length: what was asked for less what it lacked. A length no
                    // READ(6) can ask for is an answer that cannot be right.
                    const int64_t size = int64_t{m_nSize} - s.SignedInformation();
                    if (size < 1 || size > kLargestTransfer) return Failed();
                    CloseData();
                    m_nSize = static_cast<LONG>(size);
                    buffer.resize(static_cast<size_t>(m_nSize));
                }
                ++m_Data.length;
            } else if (IsEndOfData(s)) {
                CloseData();
                CloseFilemarks();
                LogLine("----------------- Summary-----------------\n");
                LogFormat("Total number of filemarks encountered: %d\n", m_Filemarks.total);
                LogFormat("Total number of data blocks encountered: %d\n", m_Data.total);
                return true;
            } else {
                return Failed();
            }
            ++m_nPosition;
        }
        return true;
    }

private:
    void CloseData() {
        if (m_Data.length == 0) return;
        const int start = m_nPosition - m_Data.length;
        LogFormat("Data blocks: 0x%08X (%d); size: 0x%08X (%d); Start address 0x%08X (%d)\n", m_Data.length,
                  m_Data.length, m_nSize, m_nSize, start, start);
        m_Data.total += m_Data.length;
        m_Data.length = 0;
    }
    void CloseFilemarks() {
        if (m_Filemarks.length == 0) return;
        const int start = m_nPosition - m_Filemarks.length;
        LogFormat("Filemarks: 0x%08X (%d); Start address 0x%08X (%d)\n", m_Filemarks.length, m_Filemarks.length, start,
                  start);
        m_Filemarks.total += m_Filemarks.length;
        m_Filemarks.length = 0;
    }
    static bool Failed() {
        AppendLastCommandTexts();
        AfxMessageBox("Some unknown error occurred\n", MB_OK);
        LogLine("Execution FAILED.\n");
        return false;
    }

    LONG m_nSize = static_cast<LONG>(kToolBlockBytes);  // the transfer size
    int m_nPosition = 0;  // objects passed since the beginning of the tape, blocks and filemarks alike
    Run m_Data, m_Filemarks;
};

void RunReadAnyTape() {
    LogLine("\nRead Any Tape\n");
    // Without a tape nothing is read; the rewind is tried all the same.
    const bool ready = CheckTapeReady("Please insert tape....then proceed\n");
    if (g_pCurrentDevice->Rewind(0, 1, kToolRewindTimeout) != 0) {
        AppendLastCommandTexts();
        LogLine("Execution FAILED.\n");
        return;
    }
    if (ready) {
        TapeWalk walk;
        if (!walk.Walk()) return;
    }
    LogLine(ready ? "All execution completed SUCCESSFULLY!\n" : "Execution FAILED.\n");
}

}  // namespace

UINT ReadAnyTapeThread(LPVOID) {
    NotifyWorkerStart();
    RunReadAnyTape();
    NotifyWorkerEnd();
    return 0;
}

int CReadAnyTape::Start() {
    CCommandDialog::StartWorker(ReadAnyTapeThread, nullptr);
    return 0;
}
