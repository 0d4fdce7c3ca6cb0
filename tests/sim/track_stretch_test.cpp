// Track stretching of the KRT drives: the extra stripes of the vendor setting "EnvExtension"
// lengthen each envelope on tape, so that one that no longer fits ends on the next track.
#include <gtest/gtest.h>

#include "sim/drive_core.h"
#include "sim/mode_pages.h"
#include "sim/profile.h"
#include "tests/sim/sim_fixture.h"

namespace simtest {
namespace {

using namespace sim;

constexpr uint32_t Envelope = 0x20000;

class TrackStretch : public SimTest {
protected:
    // A KRT drive whose track 0 ends `trackBytes` from BOP.
    void start(uint64_t trackBytes, const std::string& profile = "HVRK220/KRT") {
        Profile p = profileByName(profile);
        p.medium.trackBytes = trackBytes;
        makeDrive(p);
    }
    // The vendor text page record as the harness sends it: "EnvExtension nnn", 23 bytes.
    ScsiResult setExtension(int stripes) {
        char text[20];
        std::snprintf(text, sizeof text, "EnvExtension %03d", stripes);
        std::string page("\x00\x00\x10\x00\x3E\x11", 6);
        page += text;
        page.push_back('\0');
        const std::vector<uint8_t> list(page.begin(), page.end());
        return writeData({0x15, 0x10, 0x00, 0x00, static_cast<uint8_t>(list.size()), 0x00}, list);
    }
    // One envelope at the position, flushed; the track the sense data report after it.
    int envelopeAt(uint32_t object) {
        EXPECT_TRUE(IsGood(locate(object)));
        EXPECT_TRUE(IsGood(writeVariable(Envelope, object)));
        EXPECT_TRUE(IsGood(writeFilemarks(0)));
        std::vector<uint8_t> s;
        EXPECT_TRUE(IsGood(requestSense(s, 48)));
        return s.size() > 37 ? s[37] : -1;
    }
    uint64_t used() {
        return drive().withCore([](DriveCore& c) { return c.cartridge->partition(0).usedBytes(); });
    }
};

TEST_F(TrackStretch, TheKrtProfilesStretchByTheirFortyStripesAndTheOthersNot) {
    EXPECT_EQ(40u, profileByName("HVRK220/KRT").medium.stripesPerEnvelope);
    EXPECT_EQ(40u, profileByName("VRK-M2/KRT/SATA").medium.stripesPerEnvelope);
    EXPECT_EQ(0u, profileByName("HVRK220").medium.stripesPerEnvelope);
    EXPECT_EQ(0u, profileByName("VRK-P3").medium.stripesPerEnvelope);
    EXPECT_EQ(uint64_t(80) << 20, profileByName("HVRK220/KRT").medium.trackBytes);
}

TEST_F(TrackStretch, AnEnvelopeWithExtraStripesTakesThatMuchMoreTape) {
    start(uint64_t(48) << 20);
    ASSERT_TRUE(IsGood(writeVariable(Envelope, 0)));
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    EXPECT_EQ(Envelope, used());
    ASSERT_TRUE(IsGood(setExtension(20)));  // half an envelope more
    ASSERT_TRUE(IsGood(writeVariable(Envelope, 1)));
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    EXPECT_EQ(Envelope + Envelope * 3 / 2, used());
    ASSERT_TRUE(IsGood(setExtension(0)));
    ASSERT_TRUE(IsGood(writeVariable(Envelope, 2)));
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    EXPECT_EQ(Envelope * 7 / 2, used());
}

TEST_F(TrackStretch, ADriveWithoutStripesKeepsTheSettingAndStretchesNothing) {
    start(uint64_t(48) << 20, "HVRK220");
    ASSERT_TRUE(IsGood(setExtension(40)));
    EXPECT_EQ("040", drive().withCore([](DriveCore& c) { return vendorSetting(c, "EnvExtension").value_or(""); }));
    ASSERT_TRUE(IsGood(writeVariable(Envelope, 0)));
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    EXPECT_EQ(Envelope, used());
}

TEST_F(TrackStretch, AStretchedEnvelopeThatNoLongerFitsEndsOnTheNextTrack) {
    // Eight envelopes and one byte: envelope 7 ends one byte before the turn.
    start(uint64_t(8) * Envelope + 1);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(0, envelopeAt(i)) << i;
    // At object 7 no stripe fits: the smallest stretch (1/40) crosses the turn.
    ASSERT_TRUE(IsGood(setExtension(1)));
    EXPECT_EQ(1, envelopeAt(7));
    // One object earlier a whole envelope is left: 40 stripes still fit, 41 do not.
    ASSERT_TRUE(IsGood(setExtension(40)));
    EXPECT_EQ(0, envelopeAt(6));
    ASSERT_TRUE(IsGood(setExtension(41)));
    EXPECT_EQ(1, envelopeAt(6));
    // An envelope that ends exactly at the turn is on the next track.
    ASSERT_TRUE(IsGood(setExtension(0)));
    start(uint64_t(8) * Envelope);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(0, envelopeAt(i)) << i;
    EXPECT_EQ(1, envelopeAt(7));
}

TEST_F(TrackStretch, AStretchPastThePhysicalEndIsRefusedWithEndOfMedium) {
    Profile p = profileByName("HVRK220/KRT");
    p.medium.capacityBytes = uint64_t(4) << 20;
    p.medium.earlyWarningMargin = uint64_t(1) << 20;
    makeDrive(p);
    // 31 envelopes on a 32-envelope tape (those past early warning answer so, and are written).
    for (uint32_t i = 0; i < 31; ++i) writeVariable(Envelope, i);
    writeFilemarks(0);
    ASSERT_EQ(31u, drive().withCore([](DriveCore& c) { return c.cartridge->partition(0).size(); }));
    // The last one would fit plain, not stretched by half.
    ASSERT_TRUE(IsGood(setExtension(20)));
    const ScsiResult r = writeVariable(Envelope, 31);
    EXPECT_EQ(status::kCheckCondition, r.status);
    EXPECT_TRUE(sense(r).eom);
    EXPECT_EQ(31u, drive().withCore([](DriveCore& c) { return c.cartridge->partition(0).size(); }));
}

}  // namespace
}  // namespace simtest
