// The KRT personality of the VRK-M2 over SCSI and SATA: what its compliance layers expect of a good
// drive, checked through the commands (and the front panel) that show it.
#include <gtest/gtest.h>

#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using namespace std::chrono_literals;
using simtest::IsCheck;
using simtest::IsGood;
using Sim = simtest::SimTest;

constexpr const char* kKrtScsi = "VRK-M2/KRT/SCSI";
constexpr const char* kKrtSata = "VRK-M2/KRT/SATA";
constexpr int kMaxPolls = 100000;

class KrtDrive : public Sim {
protected:
    // CLNCHK (device configuration page byte 10 bit 1) through MODE SENSE(6) and MODE SELECT(6).
    void setCleaningCheck(bool on) {
        std::vector<uint8_t> page;
        ASSERT_TRUE(IsGood(readData({0x1A, 0x00, 0x10, 0x00, 28, 0x00}, page, 28)));
        ASSERT_EQ(28u, page.size());
        page[0] = 0;
        page[22] = static_cast<uint8_t>(on ? page[22] | 0x02 : page[22] & ~0x02);
        ASSERT_TRUE(IsGood(writeData({0x15, 0x10, 0x00, 0x00, 28, 0x00}, page)));
        std::vector<uint8_t> back;
        ASSERT_TRUE(IsGood(readData({0x1A, 0x00, 0x10, 0x00, 28, 0x00}, back, 28)));
        ASSERT_EQ(on, (back[22] & 0x02) != 0);
    }
    // A write error: one buffered block that the armed write fault keeps from the medium.
    void writeError() {
        drive().setWriteFault(Sense::fixed(key::kMediumError, asc::kWriteError));
        ASSERT_TRUE(IsGood(writeVariable(65536)));
        ASSERT_TRUE(IsCheck(rewind(), key::kMediumError, asc::kWriteError));
        drive().setWriteFault(std::nullopt);
    }
    // The cartridge out and back in; TEST UNIT READY until it is ready (the unit attention taken).
    void reload(std::shared_ptr<Cartridge> c = nullptr) {
        std::shared_ptr<Cartridge> out = drive().removeCartridge();
        drive().insertCartridge(c ? c : out);
        waitReady();
    }
    void waitReady() {
        ScsiResult r;
        int polls = 0;
        while (!IsGood(r = tur()) && polls++ < kMaxPolls) clock().sleepFor(500ms);
        ASSERT_LT(polls, kMaxPolls);
    }
};

// Both KRT profiles exist with the KRT sense length; the SATA one takes a millisecond a command,
// moves even byte counts, ignores the control byte's bits and answers OPERATION IN PROGRESS where
// the SCSI one answers BUSY.
TEST_F(KrtDrive, TheTwoProfilesAndWhatTheSataBridgeChanges) {
    for (const char* name : {kKrtScsi, kKrtSata}) {
        SCOPED_TRACE(name);
        Profile p;
        ASSERT_TRUE(findProfile(name, &p));
        EXPECT_EQ(Personality::Krt, p.personality);
        EXPECT_EQ(44u, p.sense.length);
        EXPECT_EQ(0x16, p.senseAdditionalLength());
        const bool sata = p.interface == BusType::Sata;
        EXPECT_EQ(std::string(name) == kKrtSata, sata);

        makeDrive(name);
        const pf::Ns t0 = now();
        ASSERT_TRUE(IsGood(tur()));
        if (sata) {
            EXPECT_GE(now() - t0, 1ms) << "a command crosses the bridge";
        }
        std::vector<uint8_t> b;
        ASSERT_TRUE(IsGood(readData({0x12, 0, 0, 0, 37, 0}, b)));
        EXPECT_EQ(sata ? 36u : 37u, b.size()) << "an odd allocation length";
        ScsiResult flagLink = send({0x00, 0, 0, 0, 0, 0x3C});
        if (sata) EXPECT_TRUE(IsGood(flagLink));
        else EXPECT_TRUE(IsCheck(flagLink, key::kIllegalRequest, asc::kInvalidFieldInCdb));

        // While a cartridge loads and calibrates.
        drive().insertCartridge(drive().newCartridge());
        ScsiResult r = tur();
        if (sata) EXPECT_TRUE(IsCheck(r, key::kNoSense, asc::kOperationInProgress));
        else EXPECT_EQ(status::kBusy, r.status);
        EXPECT_TRUE(IsCheck(readVariable(b, 512), key::kNotReady, asc::kBecomingReady));
        int polls = 0;
        while ((sata ? IsCheck(r = tur(), key::kNoSense, asc::kOperationInProgress)
                     : (r = tur()).status == status::kBusy) &&
               polls < kMaxPolls) {
            clock().sleepFor(500ms);
            ++polls;
        }
        ASSERT_LT(polls, kMaxPolls);
        EXPECT_GT(polls, 0);
        EXPECT_TRUE(IsCheck(r, key::kUnitAttention, asc::kNotReadyToReady));
        EXPECT_TRUE(IsGood(tur()));
    }
}

// The eject button is locked while an initiator prevents removal, on every personality (the KRT
// prevent locks the button only: its unload command still unloads); a drive that ejects anyway is
// the profile's tweak.
TEST_F(KrtDrive, FrontPanelEjectIsRefusedWhileRemovalIsPrevented) {
    struct Row {
        const char* profile;
        bool locks;
    } rows[] = {{kKrtScsi, true}, {kKrtSata, true}, {"VRK-M2", true}, {kKrtScsi, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.profile) + (row.locks ? "" : " (unlocked panel)"));
        Profile p = profileByName(row.profile);
        p.preventLocksFrontPanel = row.locks;
        makeDrive(p);
        ASSERT_TRUE(IsGood(writeVariable(512)));  // buffered: an eject writes it first
        ASSERT_TRUE(IsGood(send({0x1E, 0, 0, 0, 1, 0})));
        std::shared_ptr<Cartridge> out = drive().pressEject();
        if (row.locks) {
            EXPECT_EQ(nullptr, out);
            EXPECT_TRUE(IsGood(tur())) << "the cartridge stays";
            ASSERT_TRUE(IsGood(send({0x1E, 0, 0, 0, 0, 0})));
            out = drive().pressEject();
        }
        ASSERT_NE(nullptr, out);
        EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
        EXPECT_EQ(1u, out->partition(0).size()) << "the buffered block went to the medium";
        EXPECT_EQ(nullptr, drive().pressEject()) << "nothing left to eject";
    }
}

// With CLNCHK set, a write error makes the next tape-motion command answer 1/00/17 (it still does
// its work), again the first after every load, until a cleaning cartridge has run. Other commands
// do not tell it; with CLNCHK clear, or on a drive without the check, nothing is told.
TEST_F(KrtDrive, CleaningIsRequestedAfterAWriteErrorUnderClnchk) {
    makeDrive(kKrtSata);
    writeError();
    EXPECT_TRUE(IsGood(rewind())) << "CLNCHK clear";

    setCleaningCheck(true);
    writeError();
    EXPECT_TRUE(IsGood(tur())) << "not a tape-motion command";
    ScsiResult r = writeVariable(512);
    EXPECT_TRUE(IsCheck(r, key::kRecoveredError, asc::kCleaningRequested));
    EXPECT_EQ(0x70, r.sense[0]);
    EXPECT_EQ(1u, pos()) << "the block was written";
    EXPECT_TRUE(IsGood(rewind())) << "told once";
    EXPECT_EQ(0u, pos());

    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        reload();
        std::vector<uint8_t> b;
        EXPECT_TRUE(IsCheck(readVariable(b, 512), key::kRecoveredError, asc::kCleaningRequested));
        EXPECT_EQ(512u, b.size());
        EXPECT_TRUE(IsGood(rewind()));
    }
    // A cleaning cartridge cleans, then the drive ejects it.
    drive().removeCartridge();
    drive().insertCartridge(drive().newCartridge(drive().defaultCartridgeSpec(MediumKind::Cleaning)));
    clock().sleepFor(drive().profile().timing.load + drive().profile().timing.cleaning + 1s);
    EXPECT_TRUE(IsCheck(tur(), key::kNotReady, asc::kMediumNotPresent));
    drive().insertCartridge(drive().newCartridge());
    waitReady();
    EXPECT_TRUE(IsGood(rewind())) << "cleaned";
    setCleaningCheck(false);

    // The tweak of a drive that never asks.
    Profile p = profileByName(kKrtScsi);
    p.cleaningCheck = false;
    makeDrive(p);
    setCleaningCheck(true);
    writeError();
    EXPECT_TRUE(IsGood(rewind()));
}

// The KRT test cartridge takes 5,000 buffered blocks of 64 KiB uncompressed before early warning,
// and more than 1 MB between early warning and the physical end.
TEST_F(KrtDrive, TheTestCartridgeHoldsTheImmediateRewindTestsBlocks) {
    for (const char* name : {kKrtScsi, kKrtSata}) {
        SCOPED_TRACE(name);
        makeDrive(name);
        drive().setCompression(false);
        const std::vector<uint8_t> block = simtest::patternBlock(65536, 0);
        for (int i = 0; i < 5000; ++i) ASSERT_TRUE(IsGood(writeVariable(block))) << "block " << i;
        // On to early warning, then to the physical end.
        uint64_t past = 0;
        ScsiResult r;
        while (IsGood(r = writeVariable(block))) {}
        ASSERT_TRUE(IsCheck(r, key::kNoSense, asc::kEndOfPartition));
        while (IsCheck(r = writeVariable(block), key::kNoSense, asc::kEndOfPartition)) past += block.size();
        EXPECT_TRUE(IsCheck(r, key::kVolumeOverflow, asc::kEndOfPartition));
        EXPECT_GE(past, 1000000u);
    }
}

}  // namespace
