// The track turn module at a virtual HVRK220/KRT, whose sense data carry the current track and
// whose envelopes stretch with "EnvExtension": all four subtests once through, the corner it finds
// on the drive's track, the settings left behind after a failure, and the drives it skips.
#include <gtest/gtest.h>

#include "compliance/framework/zedaz_interface.h"
#include "sim/mode_pages.h"
#include "tests/zedaz/data_modules_fixture.h"
#include "zedaz/CommonZedaz/TestTrackTurn.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"

namespace vrktest {
namespace {

class TrackTurn : public DataModuleFixture {
protected:
    void startKrt(const std::vector<int>& subtests, const std::string& parameters = "",
                  const std::string& profile = "HVRK220/KRT") {
        Drive d = onDrive(profile, uint64_t(200) << 20);
        d.adapterMaximum = 0x80000;
        start(d, module("TrackTurn", subtests, 4) + "[Zedaz TrackTurn Test Parameters]\r\n" + parameters);
        drive_->setRecording(false);
    }
    std::string setting(const char* name) {
        return drive_->withCore([&](sim::DriveCore& c) { return sim::vendorSetting(c, name).value_or("-"); });
    }
};

TEST_F(TrackTurn, AllFourSubtestsRunAroundTheEndOfTrackOne) {
    startKrt({1, 2, 3, 4}, "TrackTurnTestPassCount=1\r\n");
    const DWORD tagBefore = PatternTag;
    TestTrackTurn m(tester);
    EXPECT_TRUE(m.Run()) << standardLog();
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(logged("  SUBTEST " + std::to_string(i) + ": PASS-- KX TrackTurn " + std::to_string(i) + "\r\n")) << i;
    // Track 1 ends 160 MiB from BOP: envelope 1279 ends at the turn, 1278 is the last on the track,
    // where 39 extra stripes still fit (one envelope's room less a stripe).
    EXPECT_TRUE(screenLog().contains("    Last Object before rollover = 00001278"));
    EXPECT_TRUE(screenLog().contains("        Number of extra stripes = 039"));
    EXPECT_TRUE(screenLog().contains("OK, we'll assume you do not know what you are doing and we'll test odds"));
    EXPECT_TRUE(screenLog().contains("\n    One Env strectching to rollover - OneStripeFurther\r\n"));
    EXPECT_TRUE(screenLog().contains("\n    Random Write sequences w/ Write Hole Injection around the corner\r\n"));
    EXPECT_TRUE(screenLog().contains("\n    Append Err Test Clogs Offset = 13 Length = 13\r"));
    // The settings the track subtests changed are back.
    EXPECT_EQ("000", setting("EnvExtension"));
    EXPECT_EQ("0", setting("InjectWrHoles"));
    EXPECT_EQ("1", setting("DisRqsPktData"));
    EXPECT_EQ("1", setting("EnaCleanSense"));
    // The tag counts on and is never reset.
    EXPECT_GT(PatternTag, tagBefore);
}

TEST_F(TrackTurn, AFailedSubtestPutsTheDrivesSettingsBack) {
    startKrt({1}, "TrackTurnTestPassCount=1\r\n");
    // A read of the corner scenarios comes back corrupted.
    auto corrupt = drive_->faults().corruptData(100, 0x01, {.opcode = 0x08, .nth = 3});
    TestTrackTurn m(tester);
    EXPECT_FALSE(m.Run());
    EXPECT_TRUE(logged("  SUBTEST 1: FAIL-- KX TrackTurn 1\r\n"));
    EXPECT_EQ("000", setting("EnvExtension"));
    EXPECT_EQ("0", setting("InjectWrHoles"));
    EXPECT_EQ("1", setting("DisRqsPktData"));
}

TEST_F(TrackTurn, ADriveWhoseSenseCarriesNoTrackIsSkipped) {
    startKrt({1, 2, 3, 4}, "", "HVRK220");
    TestTrackTurn m(tester);
    EXPECT_TRUE(m.Run());
    EXPECT_TRUE(logged("***** Skipping this test: no current track in sense data\r\n"));
    EXPECT_FALSE(logged("SUBTEST 1"));
    EXPECT_EQ(0u, TestErrorCount);
}

TEST_F(TrackTurn, AnAdapterBelow512KiBAndThe600ProductsAreSkipped) {
    Drive d = onDrive("HVRK220/KRT");
    d.adapterMaximum = 0x40000;
    start(d, module("TrackTurn", {1}, 4));
    TestTrackTurn small(tester);
    EXPECT_TRUE(small.Run());
    EXPECT_TRUE(logged("***** Skipping this test: HBA Max Xfer Size (0x00040000) < 512K !!!!\r\n"));

    HarnessDriveFixture::TearDown();
    HarnessDriveFixture::SetUp();
    Drive six = onDrive("HVRK600");
    six.adapterMaximum = 0x80000;
    start(six, module("TrackTurn", {1}, 4));
    TestTrackTurn m(tester);
    EXPECT_TRUE(m.Run());
    EXPECT_TRUE(logged("*****Skipping for 600 Products!\r\n\r\n"));
}

TEST_F(TrackTurn, TheSettingsFollowTheirParity) {
    startKrt({}, "TrackTurnTestStartingTrack=2\r\nTrackTurnTestDoEndOfOddTracks=T\r\n");
    TestTrackTurn m(tester);
    TrackTurnSettings s = m.NormaliseSettings();
    EXPECT_EQ(3u, s.startingTrack);
    EXPECT_TRUE(screenLog().contains("I'm bumping the starting turn."));
    TrackTurnTestDoEndOfEvenTracks = 1;
    s = m.NormaliseSettings();
    EXPECT_EQ(2u, s.startingTrack);
    TrackTurnTestDoEndOfEvenTracks = 0;
}

}  // namespace
}  // namespace vrktest
