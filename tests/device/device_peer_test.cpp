// The device layer against a real peer: a private tgtd with a tape LUN, reached through the iscsi
// backend of the storage stack, scanned and driven through CScsiDevice within the commands tgtd
// emulates.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "device/device.h"
#include "tests/peer/tape_peer.h"

namespace {

const char* const kIqn = "iqn.2024-01.org.vrk:device-tape";

std::mutex g_m;
std::vector<std::string> g_log;
void Capture(CString text) {
    std::lock_guard<std::mutex> g(g_m);
    g_log.emplace_back(text.GetString());
}
std::string Joined() {
    std::lock_guard<std::mutex> g(g_m);
    std::string s;
    for (auto& t : g_log) s += t;
    return s;
}

class DevicePeer : public peer::TapePeerFixture {
protected:
    DevicePeer() : TapePeerFixture(kIqn) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TapePeerFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(attachTarget());
        g_log.clear();
        g_bUserAbort = 0;
    }

    void TearDown() override {
        dev.reset();
        g_nMaxTransferLength = kDefaultMaxTransferLength;
        TapePeerFixture::TearDown();
    }

    std::unique_ptr<CScsiDevice> dev;
};

TEST_F(DevicePeer, ScanFindsTheTapeAndTheDeviceObjectRunsTapeCommands) {
    CDeviceScanner scanner;
    CPtrArray& list = scanner.Scan();
    int tape = -1;
    for (int i = 0; i < list.GetSize(); ++i)
        if (CString("TapeDrive") == scanner.GetRecord(i)->GetDeviceType()) tape = i;
    ASSERT_GE(tape, 0) << "the tape LUN is found by the class pass";
    EXPECT_EQ(0, scanner.GetRecord(tape)->GetBusType()) << "the iSCSI bus type lies outside 1 to 8";
    EXPECT_STREQ("", scanner.GetRecord(tape)->GetBusName());
    EXPECT_FALSE(CString(scanner.GetRecord(tape)->GetProduct()).IsEmpty());

    dev = std::make_unique<CScsiDevice>(scanner.GetRecord(tape)->Clone());
    dev->SetLogCallback(&Capture);
    AdapterProperties props{};
    EXPECT_EQ(0, dev->QueryAdapter(&props));

    BYTE inq[36] = {};
    ASSERT_EQ(0u, dev->Inquiry(0, 0, 0, 36, inq, 0, 30));
    EXPECT_EQ(0x01, inq[0] & 0x1F);
    EXPECT_EQ(36u, dev->GetTransferred());
    EXPECT_NE(std::string::npos, Joined().find("CDB: 12 00 00 00 24 00\n"));
    EXPECT_NE(std::string::npos, Joined().find("DATA: 36(0x0024) {O.S. transferred 36(0x0024)}\t\n  0x0000: "));

    // The first command of a new session may report the unit attention of the login.
    DWORD rc = 0;
    for (int i = 0; i < 3; ++i)
        if ((rc = dev->TestUnitReady(1, 30)) == 0 || (rc & 0x000F0000) != 0x00060000) break;
    EXPECT_EQ(0u, rc);

    std::vector<BYTE> first(3000), second(512), in(3000);
    for (size_t i = 0; i < first.size(); ++i) first[i] = static_cast<BYTE>(i * 7 + 3);
    for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<BYTE>(0x5A ^ i);
    g_log.clear();
    EXPECT_EQ(0u, dev->Write6(0, 3000, first.data(), 3000, 0, 60));
    EXPECT_NE(std::string::npos, Joined().find("CDB: 0A 00 00 0B B8 00\nDATA: 3000(0x0BB8) {O.S. transferred 3000(0x0BB8)}"));
    EXPECT_NE(std::string::npos, Joined().find("STATUS: Good\n"));
    EXPECT_EQ(0u, dev->Write6(0, 512, second.data(), 512, 1, 60));
    EXPECT_EQ(0u, dev->WriteFilemarks(0, 1, 1, 60));
    EXPECT_EQ(0u, dev->Rewind(0, 1, 300));

    EXPECT_EQ(0u, dev->Read6(0, 0, 3000, in.data(), 3000, 1, 60));
    EXPECT_EQ(3000u, dev->GetTransferred());
    EXPECT_EQ(0, std::memcmp(in.data(), first.data(), 3000));
    EXPECT_EQ(0u, dev->Space(0, -1, 1, 60));  // back over that block
    std::fill(in.begin(), in.end(), 0);
    EXPECT_EQ(0u, dev->Read6(0, 0, 3000, in.data(), 3000, 1, 60));
    EXPECT_EQ(0, std::memcmp(in.data(), first.data(), 3000));
    EXPECT_EQ(0u, dev->Space(1, 1, 1, 60));   // over the second block and the filemark
    EXPECT_EQ(0u, dev->Space(0, -2, 1, 60));  // back over the filemark and the second block
    EXPECT_EQ(0u, dev->Read6(0, 0, 512, in.data(), 512, 1, 60));
    EXPECT_EQ(0, std::memcmp(in.data(), second.data(), 512));

    // Past the filemark lies the end of data: READ ends in CHECK CONDITION, BLANK CHECK.
    EXPECT_EQ(0u, dev->Space(1, 1, 1, 60));
    g_log.clear();
    rc = dev->Read6(0, 0, 512, in.data(), 512, 0, 60);
    EXPECT_EQ(0x02080000u, rc & 0xFFFF0000u);
    EXPECT_NE(std::string::npos, Joined().find("AUTO-SENSE:\nERROR: 0x08"));
    EXPECT_EQ(2, dev->GetLastStatus());
}

}  // namespace
