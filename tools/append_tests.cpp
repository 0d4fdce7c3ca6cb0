#include "tools/append_tests.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/crt/crt_time.h"
#include "platform/crt/rand.h"
#include "shell/dialogs/dialog_helpers.h"
#include "tools/tape_steps.h"

using dialogs::LogFormat;

namespace {

constexpr int kAppendPasses = 50;
// One session of Constant Interchange Append: 6 GiB, and the 1 GiB stepped back before it.
constexpr DWORD kSessionBlocks = 98304;
constexpr int kSpaceBackBlocks = 16384;
constexpr WORD kSpaceTimeout = 1200;
// Decimal megabytes in one 64 KB block.
constexpr double kBlockMegabytes = 0.065536;
// The test's name as its blocks carry it (bytes 1 to 20; the spelling is on tapes already).
constexpr char kBlockName[] = "IterchangeAppendTest";

DWORD ReadBlock(std::vector<BYTE>& buffer) {
    return g_pCurrentDevice->Read6(0, 0, kToolBlockBytes, buffer.data(), kToolBlockBytes, 1, kToolCommandTimeout);
}

DWORD WriteBlock(std::vector<BYTE>& buffer) {
    return g_pCurrentDevice->Write6(0, kToolBlockBytes, buffer.data(), kToolBlockBytes, 1, kToolCommandTimeout);
}

int AppendFailed(int pass) {
    LogLine("Test was unsuccessful\n");
    LogFormat("Test failed on iteration %d\n", pass);
    return 1;
}

// A block of the write phase: the session, the name, four zero bytes, byte 25 as it was, then the
// generator's values high byte first from byte 26 on.
void FillSessionBlock(std::vector<BYTE>& buffer, BYTE session) {
    buffer[0] = session;
    std::memcpy(&buffer[1], kBlockName, sizeof kBlockName - 1);
    std::fill(buffer.begin() + 21, buffer.begin() + 25, BYTE{0});
    FillRandomPattern(buffer.data() + 26, buffer.size() - 26);
}

// Megabytes a second over a phase that started at `since`; a phase of less than a second counts
// as one second.
double Rate(DWORD blocks, time_t since) {
    const time_t seconds = std::max<time_t>(crt::time(nullptr) - since, 1);
    return blocks * kBlockMegabytes / static_cast<double>(seconds);
}

class InterchangeAppend {
public:
    int Run() {
        BYTE inquiry[58] = {};
        g_pCurrentDevice->Inquiry(0, 0, 0, sizeof inquiry, inquiry, 1, kToolCommandTimeout);
        if (!CheckTapeReady()) m_bFailed = true;
        if (SetCompressionPage(CompressionAction::Set) != 0) {
            LogLine("Completed command count: 0\n");
            AppendLastCommandTexts();
            m_bFailed = true;
        }
        if (MayStart()) FirstRead();
        if (MayStart()) WritePhase();
        if (MayStart()) {
            LogLine("Starting to Rewind to the beginning the tape \n");
            Fails(g_pCurrentDevice->Rewind(0, 1, kToolRewindTimeout));
            LogLine("Finished Rewinding to the beginning the tape \n");
        }
        if (MayStart()) SecondRead();
        if (!m_bFailed && !g_bUserAbort) {
            LogLine("Test was successful\n");
            return 0;
        }
        LogLine("Test was unsuccessful\n");
        return 1;
    }

private:
    // A phase does not start once Stop Test has ended the test.
    bool MayStart() const { return !(m_bFailed && g_bUserAbort); }

    // A failed command: its texts and the failure flag.
    void Fails(DWORD rc) {
        if (rc == 0) return;
        AppendLastCommandTexts();
        m_bFailed = true;
    }

    // The read that ended a phase: well only at the end of data. False when Stop Test was seen,
    // and the phase's report lines are then left out.
    bool JudgeEnd(DWORD rc) {
        if (g_bUserAbort) {
            m_bFailed = true;
            return false;
        }
        if (!IsEndOfData(SenseOf(rc))) {
            AppendLastCommandTexts();
            m_bFailed = true;
        }
        return true;
    }

    void FirstRead() {
        LogLine("Starting the 1st Read Phase of the test\n");
        const time_t started = crt::time(nullptr);
        DWORD rc;
        while ((rc = ReadBlock(m_Buffer)) == 0) {
            if (m_Buffer[0] != m_nSession) {
                m_nSession = m_Buffer[0];
                LogFormat("Session number: %d\n", static_cast<int>(m_nSession));
            }
            ++m_nFirstBlocks;
            if (g_bUserAbort) {
                m_bFailed = true;
                break;
            }
        }
        // This run's session follows the last one found (255 wraps to 0); a tape without any
        // starts with session 1.
        if (m_nSession == 0) {
            LogFormat("Session number: %d\n", 0);
            m_nSession = 1;
        } else {
            ++m_nSession;
        }
        if (!JudgeEnd(rc)) return;
        LogLine("1st Read Phase of the test Successful\n");
        LogFormat("Number of MB read initially: %.1f\n", m_nFirstBlocks * kBlockMegabytes);
        if (m_nFirstBlocks > 0) LogFormat("1st Read Phase Transfer Rate: %.1f MB/sec\n", Rate(m_nFirstBlocks, started));
        if (m_nFirstBlocks > 0 && !m_bFailed) {
            LogLine("Starting to space back 1 GB on the tape \n");
            Fails(g_pCurrentDevice->Space(0, -kSpaceBackBlocks, 1, kSpaceTimeout));
            LogLine("Finished spacing back 1 GB on the tape \n");
        }
    }

    void WritePhase() {
        LogLine("Starting to Write 6 GB on the tape \n");
        const time_t started = crt::time(nullptr);
        CToolProgress progress;
        DWORD written = 0;
        for (DWORD i = 0; i < kSessionBlocks; ++i) {
            // Seeded again for every block: blocks of one second carry the same bytes.
            crt::srand(static_cast<unsigned>(crt::time(nullptr)));
            FillSessionBlock(m_Buffer, m_nSession);
            if (WriteBlock(m_Buffer) != 0 || g_bUserAbort) {
                m_bFailed = true;
                break;
            }
            progress.Update(CToolProgress::Percent(i, kSessionBlocks));
            ++written;
        }
        LogLine("Finished Writing 6 GB on the tape \n");
        if (written > 0) LogFormat("Write Phase Transfer Rate: %.1f MB/sec\n", Rate(written, started));
    }

    void SecondRead() {
        LogLine("Starting the 2nd Read Phase of the test\n");
        const time_t started = crt::time(nullptr);
        CToolProgress progress;
        DWORD blocks = 0;
        DWORD rc;
        while ((rc = ReadBlock(m_Buffer)) == 0) {
            ++blocks;
            progress.Update(CToolProgress::Percent(blocks, m_nFirstBlocks + kSessionBlocks));
            if (g_bUserAbort) {
                m_bFailed = true;
                break;
            }
        }
        if (!JudgeEnd(rc)) return;
        LogLine("Finished the 2nd Read Phase of the test\n");
        LogFormat("Number of MB read at the end of the test: %.1f\n", blocks * kBlockMegabytes);
        if (blocks > 0) LogFormat("2nd Read Phase Transfer Rate: %.1f MB/sec\n", Rate(blocks, started));
    }

    std::vector<BYTE> m_Buffer = std::vector<BYTE>(kToolBlockBytes, 0);
    bool m_bFailed = false;
    BYTE m_nSession = 0;
    DWORD m_nFirstBlocks = 0;
};

}  // namespace

int WriteAppendTest() {
    std::vector<BYTE> buffer(kToolBlockBytes, 0);
    if (WriteBlock(buffer) != 0) return AppendFailed(0);
    for (int pass = 0; pass < kAppendPasses; ++pass) {
        if (g_bUserAbort) return 0;
        if (g_pCurrentDevice->Rewind(0, 1, kToolRewindTimeout) != 0) {
            AppendLastCommandTexts();
            return AppendFailed(pass);
        }
        // The first block read, then written back as the second block of the tape.
        if (ReadBlock(buffer) != 0 || WriteBlock(buffer) != 0) return AppendFailed(pass);
    }
    return 0;
}

int ConstantInterchangeAppendTest() { return InterchangeAppend().Run(); }
