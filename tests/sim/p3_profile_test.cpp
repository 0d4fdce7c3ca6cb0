// The VRK-P3 profiles: the rewind time from 2 GB, the default cartridge, and the VQ personality,
// which keeps the native drive's pages, resets and texts.
#include <gtest/gtest.h>

#include "sim/bytes.h"
#include "tests/sim/pages_fixture.h"

namespace {

using namespace sim;
using namespace std::chrono_literals;
using simtest::IsCheck;
using simtest::IsGood;
using simtest::padded;
using P3 = simtest::PagesTest;

constexpr uint32_t kBlock = 65536;
constexpr uint32_t kRewindBlocks = 31000;  // the blocks the rewind timing writes

std::vector<uint8_t> readAttribute(uint16_t first, uint32_t alloc) {
    std::vector<uint8_t> c(16, 0);
    c[0] = 0x8C;
    be::put16(&c[8], first);
    be::put32(&c[10], alloc);
    return c;
}

TEST_F(P3, RewindFromTwoGigabytesTakesLongerThanTheImmediateLimit) {
    for (const char* profile : {"VRK-P3", "VRK-P3/VQ/SCSI"}) {
        makeDrive(profile);
        const auto block = simtest::patternBlock(kBlock, 7);
        for (uint32_t i = 0; i < kRewindBlocks; ++i) ASSERT_TRUE(IsGood(writeVariable(block))) << profile << " " << i;
        ASSERT_TRUE(IsGood(writeFilemarks(0)));
        EXPECT_EQ(pos(), kRewindBlocks);
        pf::Ns t0 = now();
        ASSERT_TRUE(IsGood(rewind()));
        EXPECT_GT(now() - t0, 6200ms) << profile;
        EXPECT_EQ(pos(), 0u);
        // With IMMED the same rewind returns at once and the drive is busy until it is done.
        ASSERT_TRUE(IsGood(space(0, int32_t(kRewindBlocks))));
        t0 = now();
        ASSERT_TRUE(IsGood(rewind(true)));
        EXPECT_LT(now() - t0, 1250ms) << profile;
        EXPECT_EQ(tur().status, status::kBusy) << profile;
    }
}

TEST_F(P3, DefaultCartridgeHoldsTheRewindBlocksAndMore) {
    Profile p = profileByName("VRK-P3");
    EXPECT_GE(p.medium.capacityBytes, uint64_t(kRewindBlocks) * kBlock + p.medium.earlyWarningMargin + (64u << 20));
    EXPECT_EQ(profileByName("VRK-P3/VQ/SCSI").medium.capacityBytes, p.medium.capacityBytes);
    // The VRK-M2 test cartridges stay small.
    EXPECT_EQ(profileByName("VRK-M2").medium.capacityBytes, uint64_t(64) << 20);
}

TEST_F(P3, VqPersonalityKeepsTheNativeModePages) {
    makeDrive("VRK-P3");
    const simtest::Reply native = modeSense(true, 0, 0x3F, 0xFFFF);
    ASSERT_TRUE(IsGood(native.result));
    makeDrive("VRK-P3/VQ/SCSI");
    const simtest::Reply vq = modeSense(true, 0, 0x3F, 0xFFFF);
    ASSERT_TRUE(IsGood(vq.result));
    EXPECT_EQ(vq.data, native.data);
    // No peripheral device page on the VRK-P3 drive, in either personality.
    EXPECT_TRUE(IsCheck(modeSense(false, 0, 0x09).result, key::kIllegalRequest, asc::kInvalidFieldInCdb));
    // The VRK-M2 VQ personality still has it.
    makeDrive("VRK-M2/VQ/SCSI");
    EXPECT_TRUE(IsGood(modeSense(false, 0, 0x09).result));
}

TEST_F(P3, VqPersonalityReportsOneUnitAttentionAfterAReset) {
    for (const char* profile : {"VRK-P3", "VRK-P3/VQ/SCSI"}) {
        makeDrive(profile);
        drive().hardReset();
        EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, 0x03})) << profile;
        EXPECT_TRUE(IsGood(tur())) << profile;
    }
    // The VRK-M2 VQ personality follows its reset with the medium's 28/00.
    makeDrive("VRK-M2/VQ/SCSI");
    drive().hardReset();
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, 0x02}));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x28, 0x00}));
}

TEST_F(P3, VqPersonalityKeepsTheMakersTextsAndLogPages) {
    std::vector<uint8_t> native[3];
    for (const char* profile : {"VRK-P3", "VRK-P3/VQ/SCSI"}) {
        makeDrive(profile);
        std::vector<uint8_t> d;
        // REPORT DENSITY SUPPORT, all densities: "MORVALE " in every descriptor.
        ASSERT_TRUE(IsGood(readData({0x44, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0}, d)));
        ASSERT_EQ(d.size(), 160u) << profile;
        for (size_t at : {20u, 72u, 124u})
            EXPECT_EQ(std::vector<uint8_t>(d.begin() + at, d.begin() + at + 8), padded("MORVALE", 8)) << profile;
        // The assigning organization attributes 0005 and 0404.
        for (uint16_t id : {uint16_t(0x0005), uint16_t(0x0404)}) {
            ASSERT_TRUE(IsGood(readData(readAttribute(id, 17), d)));
            ASSERT_EQ(d.size(), 17u);
            EXPECT_EQ(be::get16(&d[4]), id);
            EXPECT_EQ(std::vector<uint8_t>(d.begin() + 9, d.begin() + 17), padded("MORVALE", 8)) << profile << " " << id;
        }
        // The nine log pages of the native drive.
        const simtest::Reply pages = logSense(1, 0x00);
        ASSERT_TRUE(IsGood(pages.result));
        EXPECT_EQ(pages.data, simtest::hex("00 00 00 09 00 02 03 07 0C 0D 2E 33 3E")) << profile;
    }
}

TEST_F(P3, VqPersonalityRollsTheUsageCountersAtUnload) {
    makeDrive("VRK-P3/VQ/SCSI");
    std::vector<uint8_t> d;
    const auto block = simtest::patternBlock(kBlock, 3);
    for (int i = 0; i < 160; ++i) ASSERT_TRUE(IsGood(writeVariable(block)));
    ASSERT_TRUE(IsGood(rewind()));
    // Medium usage history 0340 after its 5-byte header: counter k in bytes 6k to 6k+5.
    auto history = [&](int k) {
        EXPECT_TRUE(IsGood(readData(readAttribute(0x0340, 4 + 5 + 90), d)));
        return be::get32(&d[9 + 6 * k + 2]);
    };
    EXPECT_EQ(history(0), 10u);  // current written, MB
    EXPECT_EQ(history(4), 0u);   // previous written
    auto c = drive().cartridge();
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x00, 0})));  // unload
    drive().insertCartridge(c, false);
    EXPECT_EQ(history(0), 0u);
    EXPECT_EQ(history(4), 10u);
    EXPECT_GE(history(8), 10u);  // total written
}

TEST_F(P3, SpaceIntoBotReportsTheCountNotDoneUnsigned) {
    struct Row {
        const char* profile;
        int32_t blocks, filemarks;  // information of -100 blocks and -100 filemarks from BOT
        bool sequentialValid;       // information for -100 sequential filemarks
    } rows[] = {{"VRK-P3", 100, 100, false}, {"VRK-P3/VQ/SCSI", 100, 100, false}, {"VRK-M2", -100, -100, true}};
    for (const Row& row : rows) {
        makeDrive(row.profile);
        writeLayout(simtest::Layout("4*B512,F,4*B512,2*F"));
        std::vector<uint8_t> s;
        for (uint8_t code : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
            ASSERT_TRUE(IsGood(rewind()));
            const ScsiResult r = space(code, -100);
            ASSERT_TRUE(IsCheck(r, key::kNoSense, AscQ{0x00, 0x04})) << row.profile << " " << int(code);
            const SenseView v = sense(r);
            EXPECT_TRUE(v.eom) << row.profile;
            if (code == 2) {
                EXPECT_EQ(v.valid, row.sequentialValid) << row.profile;
            } else {
                EXPECT_TRUE(v.valid) << row.profile;
                EXPECT_EQ(int32_t(v.information), code == 0 ? row.blocks : row.filemarks) << row.profile;
            }
        }
        // From after the first four blocks, 6 blocks back: 2 not done.
        ASSERT_TRUE(IsGood(rewind()));
        ASSERT_TRUE(IsGood(space(0, 4)));
        const SenseView v = sense(space(0, -6));
        EXPECT_EQ(int32_t(v.information), row.blocks > 0 ? 2 : -2) << row.profile;
    }
}

}  // namespace
