// The write and read tools against a real peer: a private tgtd with a tape LUN reached through the
// iscsi backend, the tools' workers run as Kestrelix runs them (without the windows). What tgtd's
// tape emulation refuses ends a run with the tool's own failure texts.
#include <gtest/gtest.h>

#include <vector>

#include "device/device.h"
#include "log/log_buffer.h"
#include "platform/crt/rand.h"
#include "platform/win32/storage/iscsi/iscsi_backend.h"
#include "platform/win32/storage/stack.h"
#include "platform/win32/storage/storage.h"
#include "shell/main_window.h"
#include "shell/settings/write_tools.h"
#include "tests/peer/tgtd.h"
#include "tests/support/fixtures.h"
#include "tools/read_tape.h"
#include "tools/resource_read.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"
#include "tools/write.h"
#include "tools/write_read_tape.h"

namespace {

using namespace pf::win32::storage;

const char* const kIqn = "iqn.2024-01.org.vrk:tools-tape";

class ToolsPeer : public vrktest::PlatformFixture {
protected:
    ToolsPeer() : PlatformFixture(pf::ClockMode::Real) {}

    void SetUp() override {
        PlatformFixture::SetUp();
        SKIP_WITHOUT_TGTD();
        tgtd = std::make_unique<peer::Tgtd>(tmp().path());
        std::string error;
        ASSERT_TRUE(tgtd->start(&error)) << error;
        ASSERT_TRUE(tgtd->addTapeTarget(1, kIqn, 16, &error)) << error;
        stack = Stack::create();
        AdapterSpec a;
        a.busType = BusTypeiScsi;
        int port = stack->addAdapter(a);
        UCHAR next = 0;
        ASSERT_EQ(0u, attachIscsiTarget(*stack, port, {tgtd->portal(), kIqn, {}, {}, {}}, true, &next, &session));
        pf::win32::storage::install(stack);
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
        pf::win32::storage::install(nullptr);
        session.reset();
        stack.reset();
        if (tgtd) tgtd->stop();
        tgtd.reset();
        g_nMaxTransferLength = kDefaultMaxTransferLength;
        PlatformFixture::TearDown();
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
    std::unique_ptr<peer::Tgtd> tgtd;
    std::shared_ptr<Stack> stack;
    std::shared_ptr<IscsiSession> session;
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

}  // namespace
