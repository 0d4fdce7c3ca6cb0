// The transport's rules: the length check on both SCSI paths, the user-abort preset, the byte
// counters behind the throughput report, not-ready and closed handles, the adapter query's cap, and
// the result code of descriptor-format sense.
#include <atomic>
#include <cstring>

#include "platform/base/clock.h"
#include "sim/asc.h"
#include "tests/device/device_fixture.h"

namespace devicetest {
namespace {

using pf::win32::storage::AdapterSpec;

// Answers READ BUFFER itself with GOOD and zeros, as a drive with that buffer would.
bool GoodReadBuffer(const sim::ScsiRequest& r, sim::ScsiResult& res) {
    if (r.cdb[0] != 0x3C) return false;
    res.transferred = r.transferLength;
    return true;
}

class Transport : public DeviceFixture {};

TEST_F(Transport, LengthCheckOnBothScsiPathsButNotOnTheAtaPath) {
    connectDrive("VRK-M2", 0, /*ata=*/true);
    drive_->setAnswer(GoodReadBuffer);
    std::vector<BYTE> buf(0x10001, 0);
    EXPECT_EQ(0u, dev_->ReadBuffer(2, 0, 0, 0x10000, buf.data(), 1, 30, 0));
    EXPECT_EQ(0u, dev_->ReadBuffer(2, 0, 0, 0x10000, buf.data(), 1, 30, 1));
    EXPECT_EQ(2u, drive_->count());
    BYTE statusBefore = dev_->GetLastStatus();
    DWORD transferredBefore = dev_->GetTransferred();

    EXPECT_EQ(RC_BUFFER_OVERRUN, dev_->ReadBuffer(2, 0, 0, 0x10001, buf.data(), 1, 30, 0));
    EXPECT_EQ(RC_BUFFER_OVERRUN, dev_->ReadBuffer(2, 0, 0, 0x10001, buf.data(), 1, 30, 1));
    EXPECT_EQ(2u, drive_->count()) << "an over-long request never reaches the drive";
    EXPECT_EQ(statusBefore, dev_->GetLastStatus());
    EXPECT_EQ(transferredBefore, dev_->GetTransferred());
    EXPECT_EQ(RC_BUFFER_OVERRUN, dev_->GetLastResult());

    const BYTE identify[8] = {0, 0, 0, 0, 0, 0xA0, 0xA1, 0};
    dev_->AtaTaskFileIn(identify, 0x10001, buf.data(), 1, 30);
    EXPECT_EQ(3u, drive_->count()) << "the ATA path has no length check";
}

TEST_F(Transport, UserAbortPresetOnTheRegularPathOnly) {
    connectDrive();
    drive_->setAnswer(GoodReadBuffer);
    g_bUserAbort = 1;
    EXPECT_EQ(RC_USER_ABORT, dev_->TestUnitReady(1, 30));
    EXPECT_EQ(1u, drive_->count()) << "the request is still sent";
    {
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kNotReady, sim::asc::kMediumNotPresent));
        EXPECT_EQ(0x02023A00u, dev_->TestUnitReady(1, 30));
    }
    BYTE buf[64] = {};
    EXPECT_EQ(RC_USER_ABORT, dev_->ReadBuffer(2, 0, 0, 64, buf, 1, 30, 0));
    EXPECT_EQ(0u, dev_->ReadBuffer(2, 0, 0, 64, buf, 1, 30, 1)) << "the channel path has no abort preset";
    g_bUserAbort = 0;
    EXPECT_EQ(0u, dev_->TestUnitReady(1, 30));
}

// A drive set to report descriptor-format sense (a peer with D_SENSE set): the result code takes
// the key, ASC and ASCQ from the descriptor header, not from where the fixed format keeps them.
TEST_F(Transport, ResultCodeOfDescriptorFormatSense) {
    connectDrive();
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x00) return false;
        const uint8_t sense[] = {0x72, 0x02, 0x3A, 0x00, 0, 0, 0, 0};
        res.status = sim::status::kCheckCondition;
        std::memcpy(res.sense.data(), sense, sizeof sense);
        res.senseLength = sizeof sense;
        return true;
    });
    EXPECT_EQ(0x02023A00u, dev_->TestUnitReady(1, 30));
    EXPECT_EQ(0x72, dev_->GetSenseData(nullptr)[0]) << "the sense area keeps the bytes as they came";
}

TEST_F(Transport, WhileAbortIsSetAnOverLongRequestReachesTheStackWhichRefusesIt) {
    drive_ = makeDrive();
    AdapterSpec spec;
    spec.maxTransferLength = 0x20000;
    attach(addAdapter(spec), drive_);
    dev_ = open(0);
    drive_->setAnswer(GoodReadBuffer);
    std::vector<BYTE> buf(0x20001, 0);
    g_bUserAbort = 1;
    EXPECT_EQ(RC_USER_ABORT, dev_->ReadBuffer(2, 0, 0, 0x18000, buf.data(), 1, 30, 0));
    EXPECT_EQ(1u, drive_->count()) << "no length check while the abort flag is set";
    EXPECT_EQ(RC_OS_ERROR | ERROR_INVALID_PARAMETER, dev_->ReadBuffer(2, 0, 0, 0x20001, buf.data(), 1, 30, 0));
    EXPECT_EQ(1u, drive_->count());
}

// Two threads sending through one device object: the semaphore lets one request through at a time,
// and each caller gets its own request's result and data.
TEST_F(Transport, TwoThreadsSendingThroughOneDeviceEachGetTheirOwnAnswers) {
    connectDrive();
    constexpr int kEach = 200;
    std::atomic<int> wrongInquiry{0}, wrongRefusal{0};
    auto inquirer = pf::startThread([&] {
        for (int i = 0; i < kEach; ++i) {
            BYTE data[36] = {};
            const BYTE cdb[6] = {0x12, 0, 0, 0, 36, 0};
            DWORD r = dev_->SendCdbIn(cdb, 6, 36, data, 1, 30, 0, 1);
            if (r != 0 || data[0] != 0x01 || std::memcmp(data + 8, "MORVALE VRK-M2", 14) != 0) ++wrongInquiry;
        }
    });
    auto refused = pf::startThread([&] {
        for (int i = 0; i < kEach; ++i) {
            const BYTE cdb[6] = {0xFF, 0, 0, 0, 0, 0};  // no such opcode: ILLEGAL REQUEST, invalid command
            if (dev_->SendCdbNoData(cdb, 6, 1, 30, 0) != 0x02052000u) ++wrongRefusal;
        }
    });
    clock().unregisterCurrentThread();
    inquirer.join();
    refused.join();
    clock().registerCurrentThread();
    EXPECT_EQ(0, wrongInquiry.load());
    EXPECT_EQ(0, wrongRefusal.load());
    EXPECT_EQ(2u * kEach, drive_->count());
    // The last request's sense is whole: the refusal's, or none after an INQUIRY.
    const BYTE* sense = dev_->GetSenseData(nullptr);
    EXPECT_TRUE(sense[2] == 0x05 && sense[12] == 0x20) << int(sense[2]) << " " << int(sense[12]);
}

TEST_F(Transport, CountersFollowTheDirectionOfTheLastDataRequest) {
    connectDrive();
    std::vector<BYTE> block(4096, 0x33);
    ASSERT_EQ(0u, dev_->Write6(0, 4096, block.data(), 4096, 1, 30));
    ASSERT_EQ(0u, dev_->Write6(0, 4096, block.data(), 4096, 1, 30));
    EXPECT_EQ(4096u, dev_->GetTransferred());
    EXPECT_EQ(" Writing 8192 bytes/s, 8 KB/s, 0 MB/s", std::string(dev_->TakeThroughputText(1000)));
    ASSERT_EQ(0u, dev_->Rewind(0, 1, 300));
    EXPECT_EQ(0u, dev_->GetTransferred());
    EXPECT_EQ(" Idle", std::string(dev_->TakeThroughputText(1000)));

    ASSERT_EQ(0u, dev_->Read6(0, 0, 4096, block.data(), 4096, 1, 30));
    ASSERT_EQ(0u, dev_->Read6(0, 0, 4096, block.data(), 4096, 1, 30));
    EXPECT_EQ(" Reading 8192 bytes/s, 8 KB/s, 0 MB/s", std::string(dev_->TakeThroughputText(1000)));
    // Nothing moved since: the direction stays, the rates are zero.
    EXPECT_EQ(" Reading 0 bytes/s, 0 KB/s, 0 MB/s", std::string(dev_->TakeThroughputText(1000)));

    ASSERT_EQ(0u, dev_->Rewind(0, 1, 300));
    ASSERT_EQ(0u, dev_->Read6(0, 0, 4096, block.data(), 4096, 1, 30));
    ASSERT_EQ(0u, dev_->Read6(0, 0, 4096, block.data(), 4096, 1, 30));
    ASSERT_EQ(0u, dev_->Write6(0, 1000, block.data(), 1000, 1, 30));
    EXPECT_EQ(" Writing 1000 bytes/s, 0 KB/s, 0 MB/s", std::string(dev_->TakeThroughputText(1000)))
        << "a change of direction starts the count again";
    ASSERT_EQ(0u, dev_->Write6(0, 1000, block.data(), 1000, 1, 30));
    ASSERT_EQ(0u, dev_->TestUnitReady(1, 30));
    EXPECT_EQ(" Idle", std::string(dev_->TakeThroughputText(1000)));

    // A failed request clears the count.
    ASSERT_EQ(0u, dev_->Write6(0, 1000, block.data(), 1000, 1, 30));
    EXPECT_NE(0u, dev_->Read6(0, 0, 1000, block.data(), 1000, 1, 30));
    EXPECT_EQ(0u, dev_->GetTransferred());
    EXPECT_EQ(" Reading 0 bytes/s, 0 KB/s, 0 MB/s", std::string(dev_->TakeThroughputText(1000)));
}

TEST_F(Transport, ThroughputOfThreeMebibytesOverThreeSecondsIsPostedToTheMainWindow) {
    connectDrive();
    static std::vector<std::string> posted;
    posted.clear();
    g_pfnPostToMainWindow = [](UINT msg, WPARAM w, LPARAM l) -> BOOL {
        EXPECT_EQ(kWmSetStatusText, msg);
        EXPECT_EQ(0, l);
        CString* text = reinterpret_cast<CString*>(w);
        posted.emplace_back(text->GetString());
        delete text;  // the window frees what it was given
        return TRUE;
    };
    std::vector<BYTE> block(65536, 0x44);
    for (int i = 0; i < 48; ++i) ASSERT_EQ(0u, dev_->Write6(0, 65536, block.data(), 65536, 1, 30));
    ASSERT_EQ(0u, dev_->Rewind(0, 1, 300));
    for (int i = 0; i < 48; ++i) ASSERT_EQ(0u, dev_->Read6(0, 0, 65536, block.data(), 65536, 1, 30));
    dev_->ReportThroughput(3000);
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(" Reading 1048576 bytes/s, 1024 KB/s, 1 MB/s", posted[0]);
}

TEST_F(Transport, NotReadyFromTheDriverIsTheBusyCase) {
    connectDrive();
    drive_->goAway(std::chrono::seconds(5));
    EXPECT_EQ(0xFF000015u, dev_->TestUnitReady(1, 30));
    EXPECT_EQ(8, dev_->GetLastStatus());
    std::string text = stamps(std::string(dev_->GetResultText()));
    EXPECT_EQ("ERROR: 0x000015 (The device is BUSY)\n<TS>END:\n", text);
}

TEST_F(Transport, SenseAreaKeepsTheLastDeviceStatusAcrossAnOsFailure) {
    connectDrive();
    {
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kMediumError, sim::AscQ{0x11, 0x00}));
        EXPECT_EQ(0x02031100u, dev_->TestUnitReady(1, 30));
    }
    EXPECT_EQ(2, dev_->GetLastStatus());
    dev_->CloseDevice();
    EXPECT_EQ(RC_OS_ERROR | ERROR_INVALID_HANDLE, dev_->TestUnitReady(1, 30));
    EXPECT_EQ(0xFF, dev_->GetLastStatus()) << "a request that never completed has no status";
    int n = 0;
    const BYTE* sense = dev_->GetSenseData(&n);
    EXPECT_EQ(32, n);
    EXPECT_EQ(0x03, sense[2] & 0x0F);
    EXPECT_EQ(0x11, sense[12]);
    dev_->OpenDevice();
    EXPECT_EQ(0u, dev_->TestUnitReady(1, 30));
    EXPECT_EQ(0, dev_->GetLastStatus());
}

TEST_F(Transport, ChannelPathLeavesTheRegularStateAlone) {
    connectDrive();
    std::vector<BYTE> block(4096, 0x33);
    ASSERT_EQ(0u, dev_->Write6(0, 4096, block.data(), 4096, 1, 30));
    BYTE buf[16] = {};
    {
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                              {.opcode = 0x3C});
        EXPECT_EQ(0x02052400u, dev_->ReadBuffer(3, 0x36, 0, 16, buf, 1, 30, 1));
    }
    drive_->goAway(std::chrono::seconds(5));
    EXPECT_EQ(0xFF000015u, dev_->ReadBuffer(3, 0x36, 0, 16, buf, 1, 30, 1)) << "not ready, without the busy mark";
    EXPECT_EQ(0, dev_->GetLastStatus());
    EXPECT_EQ(4096u, dev_->GetTransferred());
    int n = 0;
    EXPECT_EQ(0, dev_->GetSenseData(&n)[2]) << "the channel's sense has an area of its own";
    EXPECT_EQ(" Writing 4096 bytes/s, 4 KB/s, 0 MB/s", std::string(dev_->TakeThroughputText(1000)));
}

struct CapCase {
    DWORD maxTransfer;
    DWORD pages;
    DWORD expected;
};

TEST_F(Transport, AdapterQueryCapsLargeTransfersToThePhysicalPages) {
    const CapCase cases[] = {
        {0x200000, 17, 65536},     // 1 MiB or more: (pages - 1) x 4096
        {0x80000, 3, 0x80000},     // below 1 MiB: kept whatever the page count
        {0x100000, 257, 0x100000}, // exactly 256 pages of room
        {0x100000, 0, 0x100000},   // no page limit
    };
    drive_ = makeDrive();
    for (const CapCase& c : cases) {
        AdapterSpec spec;
        spec.maxTransferLength = c.maxTransfer;
        spec.maxPhysicalPages = c.pages;
        spec.alignmentMask = 3;
        spec.busType = 6;
        attach(addAdapter(spec), drive_);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        g_nMaxTransferLength = kDefaultMaxTransferLength;
        auto dev = open(static_cast<int>(i));
        AdapterProperties p{};
        ASSERT_EQ(0, dev->QueryAdapter(&p));
        EXPECT_EQ(cases[i].expected, p.MaximumTransferLength);
        EXPECT_EQ(cases[i].expected, g_nMaxTransferLength);
        EXPECT_EQ(cases[i].pages, p.MaximumPhysicalPages);
        EXPECT_EQ(3u, p.AlignmentMask);
        EXPECT_EQ(6, p.BusType);
    }
}

TEST_F(Transport, TheCurrentDeviceTakesTheAdapterLimit) {
    drive_ = makeDrive();
    AdapterSpec spec;
    spec.maxTransferLength = 0x40000;
    attach(addAdapter(spec), drive_);
    dev_ = open(0);
    CScsiDevice* d = makeCurrent();
    ASSERT_EQ(d, g_pCurrentDevice);
    EXPECT_EQ(0x40000u, g_nMaxTransferLength);
    std::vector<BYTE> buf(0x40001);
    EXPECT_EQ(RC_BUFFER_OVERRUN, g_pCurrentDevice->ReadBuffer(2, 0, 0, 0x40001, buf.data(), 1, 30));
    EXPECT_EQ(0u, drive_->count());
}

TEST_F(Transport, FailedAdapterQueryKeepsTheLimit) {
    connectDrive();
    dev_->CloseDevice();
    AdapterProperties p{};
    EXPECT_EQ(1, dev_->QueryAdapter(&p));
    EXPECT_EQ(kDefaultMaxTransferLength, g_nMaxTransferLength);
}

}  // namespace
}  // namespace devicetest
