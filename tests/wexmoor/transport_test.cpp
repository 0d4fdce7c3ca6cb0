// The SCSI transport against virtual drives: outcomes sorted into error classes, the command trace,
// the WRITE BUFFER CDB, device opens, the stability wait, the preparation commands and the
// write-back of the identification into the device map.
#include <cstring>
#include <string>

#include "platform/win32/windows.h"
#include "sim/asc.h"
#include "sim/sense.h"
#include "tests/wexmoor/wxstack.h"
#include "wexmoor/autoupdate.h"
#include "wexmoor/enumerate.h"
#include "wexmoor/profile.h"
#include "wexmoor/transport.h"

using namespace wxtest;

namespace {

class Transport : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        int port = addAdapter();
        drive = makeDrive("VRK-M2");
        attach(port, 2, drive);
        writeIni({"VRK-M2", "Changer"},
                 section("VRK-M2", "Tape:MORVALE VRK-M2??????????????",
                         "UpdateAlgorithm=morvale_vrk\nAutoFileVersion=V420\nUpdateWaitStable=30") +
                     section("Changer", "Changer:MORVALE Stackwell???????????", "UpdateAlgorithm=krt_library"));
        loadShippedMessages();
        wx.opt.has_i = true;
        std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", iniPath().c_str());
        prof_preload();
        ASSERT_EQ(scsienumerate(SE_LIST), 1);
        dev = devlist;
        ASSERT_EQ(scsidev_open(0, dev), 0);
        scsicmd_tur(dev);  // the power-on unit attention
        drive->clearTrace();
    }
    void TearDown() override {
        scsidev_close(dev);
        StackTest::TearDown();
    }
    std::shared_ptr<sim::Drive> drive;
    scsidev* dev = nullptr;
};

TEST_F(Transport, CheckConditionWithoutSenseCountsAsGood) {
    {
        auto f = drive->faults().failCommand(sim::status::kCheckCondition, sim::Sense::noSense(), {.opcode = 0x00});
        EXPECT_EQ(scsicmd_tur(dev), 0);
        EXPECT_TRUE(logged("# SENSE: NOTE: NO-SENSE treated as GOOD"));
    }
    {
        // End of medium is not "no sense".
        auto f = drive->faults().failCommand(sim::status::kCheckCondition, sim::Sense::noSense().eom(), {.opcode = 0x00});
        EXPECT_EQ(scsicmd_tur(dev), -1);
        EXPECT_EQ(wx_lastfail.lastclass, ERRCLASS_STAT);
        EXPECT_EQ(wx_lastfail.sense[2], 0x40);
    }
    {
        auto f = drive->faults().busy(1, 0x00);
        EXPECT_EQ(scsicmd_tur(dev), -1);
        EXPECT_EQ(wx_lastfail.scsistat, 8u);
        EXPECT_EQ(wx_lastfail.senselen, 0);
        EXPECT_EQ(lastfail_text(), "SCSI status 0x08");
        EXPECT_TRUE(logged("STAT: 08 # BUSY"));
    }
    EXPECT_EQ(scsicmd_tur(dev), 0);
}

TEST_F(Transport, FailuresKeepTheirClassAndText) {
    auto f = drive->faults().failCommand(sim::status::kCheckCondition,
                                         sim::Sense::fixed(sim::key::kNotReady, sim::asc::kMediumNotPresent),
                                         {.opcode = 0x00});
    EXPECT_EQ(scsicmd_tur(dev), -1);
    EXPECT_TRUE(lastfail_sense(2, 0x3A));
    std::string t = lastfail_text();
    EXPECT_NE(t.find("SCSI status 0x02\nSense 70 00 02"), std::string::npos) << t;
    EXPECT_NE(t.find("Sense key 0x2: NOT READY, ASC/ASCQ 0x3a/0x00"), std::string::npos) << t;
    EXPECT_TRUE(logged("CDB: 00 00 00 00 00 00 # 0:0:2.0 TEST_UNIT_READY"));
    EXPECT_TRUE(logged("STAT: 02 # CHECK CONDITION"));
    EXPECT_TRUE(logged("SENSE: 70 00 02 00 00 00 00"));

    auto gone = drive->faults().dropOffBus();
    EXPECT_EQ(scsicmd_tur(dev), -1);
    EXPECT_EQ(wx_lastfail.lastclass, ERRCLASS_OSERROR);
    EXPECT_EQ(wx_lastfail.oserror, 1167u);
    SetLastError(0);  // the text is the command's own error, not whatever happened since
    EXPECT_NE(lastfail_text().find("Operating system error 1167"), std::string::npos) << lastfail_text();
    EXPECT_TRUE(logged("OSERROR: 1167 #"));
}

TEST_F(Transport, RepliesAreLoggedUpToTheAllocationLength) {
    uint8_t buf[64];
    EXPECT_EQ(scsicmd_inquiry(dev, 0, buf, 36), 36);
    // The printable column starts after 16 bytes' worth of hex (51 characters), also on a short line.
    EXPECT_TRUE(logged("DIN:  56 34 32 30" + std::string(40, ' ') + "\"V420\"\n"));
    EXPECT_TRUE(logged("# DIN: NOTE: 22 additional unrequested bytes available"));
    EXPECT_EQ(buf[0], 0x01);
    // A VPD page.
    EXPECT_EQ(scsicmd_inquiry(dev, VPD_PAGE | 0x80, buf, 64), 14);
    EXPECT_TRUE(logged("CDB: 12 01 80 00 40 00 # 0:0:2.0 INQUIRY"));
}

TEST_F(Transport, WriteBufferCarriesModeBufferIdOffsetAndControl) {
    uint8_t data[0x8000] = {1, 2, 3};
    scsicmd_writebuffer(dev, 0x105, 0x20000000, data, sizeof data, 10);
    auto t = drive->trace();
    ASSERT_FALSE(t.empty());
    const uint8_t want[10] = {0x3B, 0x05, 0x20, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80};
    EXPECT_EQ(t.back().cdbLength, 10);
    EXPECT_EQ(std::memcmp(t.back().cdb.data(), want, 10), 0);
    EXPECT_TRUE(logged("WriteBuffer(mode=0x105, adrs=0x20000000, length=0x8000)"));
    EXPECT_FALSE(logged("DOUT:"));  // firmware is never logged
}

TEST_F(Transport, OpenRefusesADeviceThatIsNoLongerTheOneFound) {
    scsidev_close(dev);
    // A new revision still opens.
    dev->inquiry[32] = 'X';
    EXPECT_EQ(scsidev_open(0, dev), 0);
    scsidev_close(dev);
    std::memcpy(dev->inquiry + 16, "VRK-P3", 6);
    EXPECT_EQ(scsidev_open(0, dev), -1);
    EXPECT_NE(error_pending_text().find("WEXMOOR8320: The device changed: it is \"MORVALE  VRK-M2          \", it "
                                        "was \"MORVALE  VRK-P3          \""),
              std::string::npos)
        << error_pending_text();
    EXPECT_EQ(dev->handle, nullptr);
}

// A device that does not answer the INQUIRY of the open is not opened: the error says so, with the
// failure's own text, and the handle is closed again.
TEST_F(Transport, OpenFailsWhenTheInquiryFails) {
    scsidev_close(dev);
    {
        auto refused = drive->faults().failCommand(sim::status::kCheckCondition,
                                                   sim::Sense::fixed(sim::key::kHardwareError, sim::asc::kInternalTargetFailure),
                                                   {.opcode = 0x12});
        EXPECT_EQ(scsidev_open(0, dev), -1);
        EXPECT_EQ(1u, refused.fired());
    }
    EXPECT_EQ(dev->handle, nullptr);
    const std::string& text = error_pending_text();
    EXPECT_EQ(text.rfind("Wexmoor error: WEXMOOR8310: The device does not answer INQUIRY: ", 0), 0u) << text;
    EXPECT_NE(text.find("Sense key 0x4: HARDWARE ERROR, ASC/ASCQ 0x44/0x00"), std::string::npos) << text;
    error_clear();

    // A time-out is the same failure, with its own text.
    {
        auto lost = drive->faults().transport(sim::Transport::TimedOut, {.opcode = 0x12});
        EXPECT_EQ(scsidev_open(0, dev), -1);
    }
    EXPECT_EQ(dev->handle, nullptr);
    EXPECT_EQ(error_pending_text().rfind("Wexmoor error: WEXMOOR8310: The device does not answer INQUIRY: ", 0), 0u)
        << error_pending_text();
    EXPECT_NE(error_pending_text().find("1117"), std::string::npos) << error_pending_text();
    error_clear();
    EXPECT_EQ(scsidev_open(0, dev), 0) << "the device answers again";
}

TEST_F(Transport, TheDeviceMapGetsOnlyWhatWindowsPublishes) {
    // The drive reports 58 bytes and a control character in its product field.
    dev->inquiry[20] = 0x1B;
    ASSERT_EQ(dev->inqlen, 58);
    ASSERT_EQ(registry_update_inquiry(dev), 0);
    HKEY k;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0\\Scsi Bus 0\\Target Id 2\\Logical Unit Id 0", 0,
                            KEY_READ, &k),
              ERROR_SUCCESS);
    BYTE data[256];
    DWORD type = 0, size = sizeof data;
    ASSERT_EQ(RegQueryValueExA(k, "InquiryData", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 36u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    char ident[64];
    size = sizeof ident;
    ASSERT_EQ(RegQueryValueExA(k, "Identifier", nullptr, &type, reinterpret_cast<BYTE*>(ident), &size), ERROR_SUCCESS);
    EXPECT_STREQ(ident, "MORVALE VRK- 2          V420");
    RegCloseKey(k);
    // Nothing is written for a simulated run.
    wx.simulation = true;
    EXPECT_EQ(registry_update_inquiry(dev), -1);
}

TEST_F(Transport, WaitForAStableDevice) {
    prof_section("VRK-M2");
    // Becoming ready the whole time: assumed stable after the time-out.
    {
        auto f = drive->faults().failCommand(sim::status::kCheckCondition,
                                             sim::Sense::fixed(sim::key::kNotReady, sim::asc::kBecomingReady),
                                             {.opcode = 0x00, .nth = 1, .times = 1000});
        auto t0 = clock().now();
        EXPECT_EQ(waitstable(dev), 0);
        EXPECT_GE(clock().now() - t0, std::chrono::seconds(30));
        EXPECT_TRUE(logged("waitstable: 30 second timeout: Assume stable device"));
    }
    // A unit attention that never clears (the changer's section waits the default 600 seconds).
    {
        auto f = drive->faults().failCommand(sim::status::kCheckCondition,
                                             sim::Sense::fixed(sim::key::kUnitAttention, sim::asc::kPowerOnOrReset),
                                             {.opcode = 0x00, .nth = 1, .times = 1000});
        prof_section("Changer");
        EXPECT_EQ(waitstable(dev), -1);
        EXPECT_NE(error_pending_text().find("WEXMOOR8340"), std::string::npos) << error_pending_text();
        EXPECT_EQ(f.fired(), 1u + 102u);
        prof_section("VRK-M2");
    }
    // BUSY, then ready.
    {
        auto f = drive->faults().busy(3, 0x00);
        EXPECT_EQ(waitstable(dev), 0);
        EXPECT_EQ(f.fired(), 3u);
    }
    // A medium error is not a way to become ready.
    {
        auto f = drive->faults().failCommand(sim::status::kCheckCondition,
                                             sim::Sense::fixed(0x03, sim::asc::kUnrecoveredReadError),
                                             {.opcode = 0x00, .nth = 1, .times = 1000});
        EXPECT_EQ(waitstable(dev), -1);
        EXPECT_NE(error_pending_text().find("WEXMOOR8350"), std::string::npos) << error_pending_text();
        EXPECT_EQ(f.fired(), 13u);  // the first command, then 11 more kept waiting for, then the 12th
    }
}

TEST_F(Transport, PreparationCommandsGoOnlyToAReadyTapeDrive) {
    std::vector<std::string> cmds{"NoOp", "Rewind", "Bogus", "Unload"};
    EXPECT_EQ(update_prepare(dev, PREP_ASK, &cmds), 1);
    std::vector<std::string> rewind{"Rewind"};
    EXPECT_EQ(update_prepare(dev, PREP_ASK, &rewind), 0);
    EXPECT_EQ(update_prepare(dev, PREP_RUN, &cmds), 0);
    EXPECT_EQ(countOpcode(*drive, 0x01), 1);
    EXPECT_EQ(countOpcode(*drive, 0x1B), 1);
    EXPECT_TRUE(logged("update_prepare: Command \"Bogus\": Unrecognized - Ignored"));
    // The medium is out now: no medium, no command.
    drive->clearTrace();
    EXPECT_EQ(update_prepare(dev, PREP_RUN, &rewind), 0);
    EXPECT_EQ(countOpcode(*drive, 0x01), 0);
    EXPECT_EQ(countOpcode(*drive, 0x00), 1);
    // For a changer, the tape commands are only logged; the default list is "NoOp".
    dev->inquiry[0] = 0x08;
    drive->clearTrace();
    std::vector<std::string> unload{"Unload"};
    EXPECT_EQ(update_prepare(dev, PREP_RUN, &unload), 0);
    EXPECT_EQ(update_prepare(dev, PREP_RUN, nullptr), 0);
    EXPECT_EQ(update_prepare(dev, PREP_ASK, nullptr), 0);
    EXPECT_TRUE(drive->trace().empty());
    EXPECT_TRUE(logged("update_prepare: \"Unload\": Ignored for changer"));
}

}  // namespace
