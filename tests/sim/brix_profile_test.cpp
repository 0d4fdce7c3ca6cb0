// What the Brix compliance layers expect of the VRK-M2 in the Brix personality, over both of its
// interfaces: page 0x00 of ten bytes (0xDC added), the native 64-byte error counter pages, all mode
// pages in 140/144 bytes, an unload refused while prevented, persistent reservations over SCSI only
// (their generation counting REGISTER), READ POSITION's count of buffered blocks (RESERVE keeps it)
// and odd device identifiers refused over SATA only.
#include <gtest/gtest.h>

#include "sim/bytes.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsCheckAt;
using simtest::IsGood;
using Sim = simtest::SimTest;

const char* const kBrix[] = {"VRK-M2/BRIX/SCSI", "VRK-M2/BRIX/SATA"};

bool Sata(const std::string& profile) { return profile.find("SATA") != std::string::npos; }

TEST_F(Sim, BrixPagesAndLengths) {
    struct Row {
        const char* what;
        std::vector<uint8_t> cdb;
        uint32_t length;  // the bytes moved
    };
    const Row rows[] = {
        {"VPD page 0x00", {0x12, 0x01, 0x00, 0x00, 0xFF, 0x00}, 10},
        {"error counter page 0x02", {0x4D, 0x00, 0x42, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00}, 64},
        {"error counter page 0x03", {0x4D, 0x00, 0x43, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00}, 64},
        {"all mode pages (6)", {0x1A, 0x00, 0x3F, 0x00, 0xFF, 0x00}, 140},
        {"all mode pages (10)", {0x5A, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00}, 144},
    };
    for (const char* profile : kBrix) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(profile) + " " + r.what);
            makeDrive(profile);
            std::vector<uint8_t> out;
            ASSERT_TRUE(IsGood(readData(r.cdb, out)));
            EXPECT_EQ(r.length, out.size());
            if (r.cdb[0] == 0x12) {
                EXPECT_EQ(simtest::hex("01 00 00 06 00 80 83 C0 C1 DC"), std::vector<uint8_t>(out.begin(), out.begin() + 10));
            }
            if (r.cdb[0] == 0x4D) {
                EXPECT_EQ(60u, be::get16(&out[2]));
                // Parameters 0000 to 0006, parameter 5 with an 8-byte value, the last at offset 56.
                EXPECT_EQ(5u, be::get16(&out[44]));
                EXPECT_EQ(6u, be::get16(&out[56]));
            }
        }
    }
}

TEST_F(Sim, BrixUnloadRefusedWhilePrevented) {
    for (const char* profile : kBrix) {
        SCOPED_TRACE(profile);
        makeDrive(profile);
        ASSERT_TRUE(IsGood(send({0x1E, 0x00, 0x00, 0x00, 0x01, 0x00})));
        EXPECT_TRUE(IsCheck(send({0x1B, 0x00, 0x00, 0x00, 0x00, 0x00}), key::kIllegalRequest, asc::kMediumRemovalPrevented));
        ASSERT_TRUE(IsGood(send({0x1E, 0x00, 0x00, 0x00, 0x00, 0x00})));
        EXPECT_TRUE(IsGood(send({0x1B, 0x00, 0x00, 0x00, 0x00, 0x00})));
    }
}

// Over SCSI REGISTER and CLEAR add one to the generation, RESERVE and RELEASE do not; the SATA
// bridge refuses both persistent reservation commands.
TEST_F(Sim, BrixPersistentReservationsOverScsiOnly) {
    std::vector<uint8_t> key(24, 0);
    key[15] = 0x01;  // the service action reservation key of REGISTER
    std::vector<uint8_t> reservation(24, 0);
    reservation[7] = 0x01;  // the reservation key of RESERVE and RELEASE
    auto generation = [&] {
        std::vector<uint8_t> out;
        EXPECT_TRUE(IsGood(readData({0x5E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00}, out)));
        return out.size() >= 4 ? be::get32(&out[0]) : 0xFFFFFFFFu;
    };
    makeDrive(kBrix[0]);
    const uint32_t g0 = generation();
    ASSERT_TRUE(IsGood(writeData({0x5F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00}, key)));
    EXPECT_EQ(g0 + 1, generation());
    ASSERT_TRUE(IsGood(writeData({0x5F, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00}, reservation)));
    EXPECT_EQ(g0 + 1, generation());
    ASSERT_TRUE(IsGood(writeData({0x5F, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00}, reservation)));
    EXPECT_EQ(g0 + 1, generation());
    ASSERT_TRUE(IsGood(writeData({0x5F, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00}, reservation)));
    EXPECT_EQ(g0 + 2, generation());
    // Any list length but 24 is a parameter list length error, pointing at byte 7.
    EXPECT_TRUE(IsCheckAt(writeData({0x5F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x17, 0x00}, key),
                          key::kIllegalRequest, asc::kParameterListLengthError, 0xCF, 7));

    makeDrive(kBrix[1]);
    std::vector<uint8_t> out;
    EXPECT_TRUE(IsCheck(readData({0x5E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00}, out),
                        key::kIllegalRequest, asc::kInvalidOpcode));
    EXPECT_TRUE(IsCheck(writeData({0x5F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00}, key),
                        key::kIllegalRequest, asc::kInvalidOpcode));
}

// One 64 KiB block held in the buffer: READ POSITION's bytes 13 to 15 count it, and a RESERVE(6)
// leaves it there.
TEST_F(Sim, BrixBufferedBlockCountKeptByReserve) {
    for (const char* profile : kBrix) {
        SCOPED_TRACE(profile);
        makeDrive(profile);
        ASSERT_TRUE(IsGood(writeVariable(65536)));
        ASSERT_TRUE(IsGood(send({0x16, 0x00, 0x00, 0x00, 0x00, 0x00})));
        std::vector<uint8_t> out;
        ASSERT_TRUE(IsGood(readPosition(out)));
        ASSERT_EQ(20u, out.size());
        EXPECT_EQ(1u, be::get24(&out[13]));
        ASSERT_TRUE(IsGood(send({0x17, 0x00, 0x00, 0x00, 0x00, 0x00})));
    }
}

// SET DEVICE IDENTIFIER: odd lengths up to 64 taken over SCSI, refused at byte 6 bit 7 over SATA;
// beyond 64 refused on both.
TEST_F(Sim, BrixOddDeviceIdentifiersRefusedOverSataOnly) {
    for (const char* profile : kBrix) {
        for (uint8_t n : {3, 33, 63, 64, 65}) {
            SCOPED_TRACE(std::string(profile) + " " + std::to_string(n));
            makeDrive(profile);
            const std::vector<uint8_t> id(n, 0x41);
            const sim::ScsiResult r = writeData({0xA4, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, n, 0x00, 0x00}, id);
            const bool refused = n > 64 || (Sata(profile) && (n & 1));
            if (refused) EXPECT_TRUE(IsCheckAt(r, key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 6));
            else EXPECT_TRUE(IsGood(r));
        }
    }
}

}  // namespace
