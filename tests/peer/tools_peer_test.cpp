// The write and read tools against a real peer: a private tgtd with a tape LUN reached through the
// iscsi backend, the tools' workers run as Kestrelix runs them (without the windows). What tgtd's
// tape emulation refuses ends a run with the tool's own failure texts.
#include <gtest/gtest.h>

#include <vector>

#include "device/device.h"
#include "log/log_buffer.h"
#include "platform/crt/rand.h"
#include "platform/win32/storage/storage.h"
#include "shell/main_window.h"
#include "shell/settings/write_tools.h"
#include "tests/peer/tape_peer.h"
#include "tests/tools/tools_fixture.h"
#include "tools/read_tape.h"
#include "tools/resource_read.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"
#include "tools/write.h"
#include "tools/write_read_tape.h"

namespace {

using namespace pf::win32::storage;

const char* const kIqn = "iqn.2024-01.org.vrk:tools-tape";

class ToolsPeer : public peer::TapePeerFixture {
protected:
    ToolsPeer() : TapePeerFixture(kIqn) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TapePeerFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(attachTarget());
        g_bUserAbort = 0;
        g_bSosAvailable = 0;  // tgtd has no serial console
        g_pLogBuffer = &log;

        CDeviceScanner scanner;
        CPtrArray& list = scanner.Scan();
        for (int i = 0; i < list.GetSize(); ++i)
            if (CString("TapeDrive") == scanner.GetRecord(i)->GetDeviceType())
                g_pCurrentDevice = new CScsiDevice(scanner.GetRecord(i)->Clone());
        ASSERT_NE(g_pCurrentDevice, nullptr);
        AdapterProperties props{};
        ASSERT_EQ(0, g_pCurrentDevice->QueryAdapter(&props));
        // The session's unit attention, before the tools' first command.
        for (int i = 0; i < 3; ++i)
            if (g_pCurrentDevice->TestUnitReady(1, 30) == 0) break;
    }

    void TearDown() override {
        delete g_pCurrentDevice;
        g_pCurrentDevice = nullptr;
        g_pLogBuffer = nullptr;
        g_nMaxTransferLength = kDefaultMaxTransferLength;
        TapePeerFixture::TearDown();
    }

    std::string logText() {
        std::string s;
        for (int i = 0; i < log.GetLineCount(); ++i) s += log.GetLine(i).GetString();
        return s;
    }
    // The tape's variable blocks from BOP to the end of data.
    std::vector<std::vector<BYTE>> readBack(DWORD size) {
        std::vector<std::vector<BYTE>> blocks;
        EXPECT_EQ(g_pCurrentDevice->Rewind(0, 1, 300), 0u);
        std::vector<BYTE> b(size);
        while (g_pCurrentDevice->Read6(0, 1, size, b.data(), size, 1, 60) == 0)
            blocks.emplace_back(b.begin(), b.begin() + g_pCurrentDevice->GetTransferred());
        return blocks;
    }

    CLogBuffer log;
};

// tgtd's tape emulation refuses the MODE SELECT of the compression page (5/26/00, a field of the
// parameter list it does not take), so each tool ends at its compression step with its own failure
// texts and writes nothing; the tape is still blank afterwards.
TEST_F(ToolsPeer, WriteAndWriteReadTapeEndAtTheRefusedCompressionPage) {
    ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 300), 0u);
    auto* w = new CWriteSettings;
    w->m_nFixed = 0;
    w->m_nCompression = IDC_WRITE_COMPRESSION_OFF;
    w->m_nPattern = IDC_WRITE_RANDOM;
    w->m_nTransferLength = 4096;
    w->m_nLoopCount = 3;
    w->m_nSeed = 5;
    WriteThread(w);
    std::string text = logText();
    EXPECT_NE(text.find("Requested command count: 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Completed command count: 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CDB: 15 10 00 00 1C 00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR: 0x052600 (Illegal Request, Param List Invalid Field)"), std::string::npos) << text;

    const int mark = log.GetLineCount();
    auto* p = new WriteReadTapeParams;
    p->m_nIterations = 1;
    p->m_nBlocks = 4;
    p->m_nFormat = IDC_WRT_TQ80;
    p->m_nBlockChoice = IDC_WRT_NUMBER_OF_BLOCKS;
    p->m_nCompression = 0;
    WriteReadTapeThread(p);
    std::string run;
    for (int i = mark; i < log.GetLineCount(); ++i) run += log.GetLine(i).GetString();
    EXPECT_NE(run.find("Issue 4(0x00000004) number of blocks = 4\n"), std::string::npos) << run;
    EXPECT_NE(run.find("Writing with Compression disabled\n"), std::string::npos) << run;
    EXPECT_NE(run.find("CDB: 15 10 00 00 1C 00\n"), std::string::npos) << run;
    EXPECT_NE(run.find("Writing and reading the whole tape was unsuccessful\n"), std::string::npos) << run;
    EXPECT_EQ(run.find("START TEST ITERATION"), std::string::npos) << run;

    // Nothing reached the tape.
    EXPECT_TRUE(readBack(65536).empty());
    EXPECT_EQ(g_pCurrentDevice->GetLastResult() & 0xFFFF0000u, 0x02080000u);
}

// A tape written through the device (tgtd takes the blocks, not the compression page), read back
// by Read Tape: each pass ends at the filemark after the 64 KB blocks.
TEST_F(ToolsPeer, ReadTapeReadsWhatWasWritten) {
    ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 300), 0u);
    std::vector<BYTE> block(65536);
    crt::srand(3);
    FillRandomPattern(block.data(), block.size());
    for (int i = 0; i < 20; ++i) ASSERT_EQ(g_pCurrentDevice->Write6(0, 65536, block.data(), 65536, 1, 60), 0u) << i;
    ASSERT_EQ(g_pCurrentDevice->WriteFilemarks(0, 1, 1, 60), 0u);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(g_pCurrentDevice->Write6(0, 512, block.data(), 512, 1, 60), 0u) << i;
    ASSERT_EQ(g_pCurrentDevice->WriteFilemarks(0, 0, 1, 60), 0u);
    auto* p = new ReadTapeParams;
    p->m_nIterations = 2;
    p->m_nFormat = IDC_RT_TQ160;
    ReadTapeThread(p);
    std::string text = logText();
    EXPECT_NE(text.find("Number of 64Kb blocks read from tape = 20\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Number of 64Kb blocks read from tape = 40\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Reading the whole tape was successful\n"), std::string::npos) << text;
    // The console is not there (the statistics commands are not sent), and no read failed.
    EXPECT_EQ(text.find("START: "), std::string::npos) << text;
}

// Kestrelix started and connected to the peer's tape as a user connects it, the tools chosen from
// their menu commands.
class ToolsFromTheMenuOnPeer : public toolstest::ToolsFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ToolsFixture::SetUp());
        tgtd_ = peer::StartTapeTarget(peerFolder_.path(), kIqn);
        ASSERT_TRUE(tgtd_);
        stack_ = peer::AttachTapeTarget(*tgtd_, kIqn, &session_);
        ASSERT_TRUE(stack_);
        startApp();
        ASSERT_NO_FATAL_FAILURE(connect());
        tick(2000);  // the splash screen is gone
        EXPECT_EQ(g_bSosAvailable, 0) << "tgtd has no serial console";
    }
    void TearDown() override {
        ToolsFixture::TearDown();
        session_.reset();
        if (tgtd_) {
            EXPECT_TRUE(tgtd_->stop()) << "tgtd is still running";
        }
    }

    vrktest::TempDir peerFolder_;  // the daemon's, outliving the test's own folder
    std::unique_ptr<peer::Tgtd> tgtd_;
    std::shared_ptr<IscsiSession> session_;
};

// Blocks written through the device layer up to the end of the data (no filemark): tgtd ends it with
// BLANK CHECK and no additional sense, where each pass of Read Entire Tape ends with its counts.
TEST_F(ToolsFromTheMenuOnPeer, ReadEntireTapeReadsToThePeersEndOfData) {
    onWorker([] {
        // The session's unit attention, before the blocks.
        for (int i = 0; i < 3; ++i)
            if (g_pCurrentDevice->TestUnitReady(1, 30) == 0) break;
        ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 300), 0u);
        toolstest::Bytes block(kToolBlockBytes);
        crt::srand(5);
        FillRandomPattern(block.data(), block.size());
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(g_pCurrentDevice->Write6(0, kToolBlockBytes, block.data(), kToolBlockBytes, 1, 60), 0u) << i;
        ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 300), 0u);
    });
    run(ID_TOOLS_READ_TAPE, IDD_READ_TAPE, [](afx::ui::DialogScript& d) {
        d.click(IDC_RT_TQ80).type(IDC_RT_ITERATIONS, "2").click(IDC_RT_EXECUTE);
    });
    auto pass = [](int i, int blocks) {
        return "<TS>START TEST ITERATION #" + std::to_string(i) +
               "\n<TS>Rewinding...Please wait...\n<TS>Completed the rewinding phase\n<TS>Reading...Please wait...\n"
               "<TS>Number of 64Kb blocks read from tape = " +
               std::to_string(blocks) +
               "\n<TS>0.0Gb read from tape\n<TS>Completed the reading phase\n<TS>Dumping serial port read statistics\n";
    };
    EXPECT_EQ(newLog(), "\n<TS>Read Tape\n<TS>Fixed transfers: DISABLED\n<TS>Total test iterations = 2\n"
                        "<TS>Zeroing out serial port read statistics\n" +
                            pass(1, 12) + pass(2, 24) + "<TS>Reading the whole tape was successful\n");
}

}  // namespace
