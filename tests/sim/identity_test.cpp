// INQUIRY (standard data, VPD pages, command support data), REPORT LUNS, REPORT DENSITY SUPPORT,
// MAINTENANCE IN/OUT and the absent logical units, by profile.
#include <gtest/gtest.h>

#include <set>

#include "sim/absent_lun.h"
#include "sim/bytes.h"
#include "sim/identity.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::hex;
using simtest::IsCheck;
using simtest::IsCheckAt;
using simtest::IsGood;
using simtest::padded;
using Sim = simtest::SimTest;

std::vector<uint8_t> slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
    return {v.begin() + from, v.begin() + from + n};
}

std::vector<uint8_t> inquiryCdb(uint8_t b1, uint8_t page, uint8_t alloc) { return {0x12, b1, page, 0, alloc, 0}; }

// ---- standard data ------------------------------------------------------------------------------

TEST_F(Sim, StandardInquiryDataByProfile) {
    // Product and revision as the product table documents them; the personalities keep them.
    struct Row {
        const char* profile;
        size_t full;
        const char* head;  // bytes 0-7
        const char* product;
        const char* revision;
        std::vector<std::pair<size_t, uint8_t>> bytes;
    } rows[] = {
        {"VRK-M2", 58, "01 80 02 02 35 00 00 38", "VRK-M2", "V420", {{36, 0x41}, {44, 0}, {45, 0}, {46, 0}, {56, 0x0C}, {57, 0}}},
        {"VRK-M2/MORVALE/SATA", 58, "01 80 02 02 35 00 00 00", "VRK-M2", "V420", {{56, 0x00}, {57, 0}}},
        {"VRK-P3", 66, "01 80 04 12 3D 00 01 32", "VRK-P3", "V630", {{36, 0xD1}, {44, 0}, {45, 0}, {46, 0}, {56, 0x0F}, {57, 0}}},
        {"VRK-P3/MORVALE/SAS", 66, "01 80 04 12 3D 00 01 32", "VRK-P3", "V630", {{56, 0x00}}},
        {"VRK TQ160", 58, "01 80 02 02 35 00 00 38", "VRK TQ160", "V316", {{36, 0x31}}},
        {"HVRK600", 58, "01 80 02 02 35 00 00 38", "HVRK600", "V560", {{36, 0xC1}, {44, 0x02}, {56, 0x0C}}},
        {"VRK-M2/KRT/SCSI", 136, "01 80 02 02 83 00 00 38", "VRK-M2", "V420",
         {{44, 0xA1}, {45, 0x70}, {46, 0x02}, {47, 0xA9}, {56, 0x0C}, {57, 0}}},
        {"VRK-M2/KRT/SATA", 136, "01 80 02 02 83 00 00 00", "VRK-M2", "V420", {{44, 0xA1}, {56, 0x00}, {97, 0}, {113, 0}}},
    };
    for (const Row& row : rows) {
        makeDrive(row.profile);
        std::vector<uint8_t> d;
        ASSERT_TRUE(IsGood(readData(inquiryCdb(0, 0, 255), d))) << row.profile;
        ASSERT_EQ(d.size(), row.full) << row.profile;
        EXPECT_EQ(slice(d, 0, 8), hex(row.head)) << row.profile;
        EXPECT_EQ(slice(d, 8, 8), padded("MORVALE", 8)) << row.profile;
        EXPECT_EQ(slice(d, 16, 16), padded(row.product, 16)) << row.profile;
        EXPECT_EQ(slice(d, 32, 4), padded(row.revision, 4)) << row.profile;
        for (auto [at, v] : row.bytes) EXPECT_EQ(d[at], v) << row.profile << " byte " << at;
    }
    // The KRT OEM fields are text.
    makeDrive("VRK-M2/KRT/SCSI");
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0, 0, 136), d)));
    for (auto [from, n] : {std::pair<size_t, size_t>{36, 8}, {48, 8}, {98, 4}, {114, 12}, {126, 10}})
        for (size_t i = from; i < from + n; ++i) EXPECT_TRUE(d[i] >= 0x20 && d[i] < 0x7F) << "byte " << i;
}

TEST_F(Sim, InquiryAllocationAndFieldChecks) {
    makeDrive();
    std::vector<uint8_t> d;
    for (unsigned n : {0u, 1u, 57u, 58u, 59u, 255u}) {
        ASSERT_TRUE(IsGood(readData(inquiryCdb(0, 0, uint8_t(n)), d)));
        EXPECT_EQ(d.size(), std::min(n, 58u)) << n;
    }
    // The LUN field and the vendor control bits are ignored; byte 1 bits 2-4 and byte 3 are reserved.
    EXPECT_TRUE(IsGood(readData(inquiryCdb(0xE0, 0, 0x3A), d)));
    EXPECT_TRUE(IsGood(readData({0x12, 0, 0, 0, 0x3A, 0xC0}, d)));
    for (int bit : {2, 3, 4})
        EXPECT_TRUE(IsCheckAt(readData(inquiryCdb(uint8_t(1 << bit), 0, 0x3A), d), key::kIllegalRequest,
                              asc::kInvalidFieldInCdb, uint8_t(0xC8 | bit), 1));
    EXPECT_TRUE(IsCheckAt(readData({0x12, 0, 0, 0x01, 0x3A, 0}, d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xC8, 3));
    // EVPD and CMDDT together, and a page code without EVPD, are invalid.
    EXPECT_TRUE(IsCheck(readData(inquiryCdb(0x03, 0, 0x3A), d), key::kIllegalRequest, asc::kInvalidFieldInCdb));
    EXPECT_TRUE(IsCheck(readData(inquiryCdb(0x00, 0x80, 0x3A), d), key::kIllegalRequest, asc::kInvalidFieldInCdb));
    // A firmware download changes the revision the drive reports.
    drive().withCore([](DriveCore& c) { c.identity.revision = "V499"; });
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0, 0, 58), d)));
    EXPECT_EQ(slice(d, 32, 4), padded("V499", 4));
}

TEST_F(Sim, InquiryAnswersUnderAUnitAttentionAndWithoutMedium) {
    makeDrive("VRK-M2", {}, true);
    std::vector<uint8_t> d;
    EXPECT_TRUE(IsGood(readData(inquiryCdb(0, 0, 58), d)));
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kPowerOnOrReset));
    drive().removeCartridge();
    EXPECT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x80, 255), d)));
}

// ---- vital product data -------------------------------------------------------------------------

TEST_F(Sim, VpdPageListsByPersonality) {
    struct Row {
        const char* profile;
        const char* page0;
        std::vector<uint8_t> unlisted;  // accepted but not listed
    } rows[] = {
        {"VRK-M2", "01 00 00 05 00 80 83 C0 C1", {0xFF}},
        {"VRK-M2/KRT/SCSI", "01 00 00 09 00 03 80 83 C0 C1 C7 C8 E0", {0xFF}},
        {"VRK-M2/VQ/SCSI", "01 00 00 08 00 80 83 C0 C1 CC D0 EC", {0xFF}},
        {"VRK-M2/BRIX/SCSI", "01 00 00 06 00 80 83 C0 C1 DC", {0xFF}},
        {"VRK-M2/KRTX/SCSI", "01 00 00 05 00 80 83 C0 C1", {0xFF}},
        {"VRK-P3", "01 00 00 06 00 80 83 B0 C0 C1", {}},
    };
    for (const Row& row : rows) {
        makeDrive(row.profile);
        std::vector<uint8_t> d;
        ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x00, 255), d)));
        const std::vector<uint8_t> want = hex(row.page0);
        EXPECT_EQ(d, want) << row.profile;
        std::set<uint8_t> valid(want.begin() + 4, want.end());
        valid.insert(row.unlisted.begin(), row.unlisted.end());
        for (int page = 0; page < 256; ++page) {
            ScsiResult r = readData(inquiryCdb(0x01, uint8_t(page), 0x3A), d);
            if (valid.count(uint8_t(page))) EXPECT_TRUE(IsGood(r)) << row.profile << " page " << page;
            else EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb)) << row.profile << " page " << page;
        }
    }
    // Over SATA the page list comes back padded to an even length.
    makeDrive("VRK-M2/MORVALE/SATA");
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x00, 10), d)));
    EXPECT_EQ(d, hex("01 00 00 05 00 80 83 C0 C1 00"));
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x00, 9), d)));
    EXPECT_EQ(d.size(), 8u);
    makeDrive("VRK-M2/KRT/SATA");
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x00, 14), d)));
    EXPECT_EQ(d, hex("01 00 00 09 00 03 80 83 C0 C1 C7 C8 E0 00"));
}

TEST_F(Sim, NativeVpdPages) {
    makeDrive();
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x80, 0x0E), d)));
    EXPECT_EQ(slice(d, 0, 4), hex("01 80 00 0A"));
    EXPECT_EQ(slice(d, 4, 10), padded("U000000401", 10));

    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x83, 0x36), d)));
    ASSERT_EQ(d.size(), 54u);
    EXPECT_EQ(slice(d, 0, 8), hex("01 83 00 32 02 01 00 22"));
    EXPECT_EQ(slice(d, 8, 24), padded("MORVALE VRK-M2", 24));
    EXPECT_EQ(slice(d, 32, 10), padded("U000000401", 10));
    EXPECT_EQ(slice(d, 42, 4), hex("01 03 00 08"));
    const uint64_t naa = be::get64(&d[46]);
    EXPECT_EQ(naa >> 60, 5u);
    EXPECT_EQ((naa >> 36) & 0xFFFFFF, kNaaCompanyId);

    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xC0, 0x24), d)));
    ASSERT_EQ(d.size(), 36u);
    EXPECT_EQ(slice(d, 0, 4), hex("01 C0 01 20"));
    EXPECT_EQ(be::get32(&d[4]), 0x34120000u);  // the checksums, least significant byte first
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xC1, 0x18), d)));
    EXPECT_EQ(slice(d, 0, 4), hex("01 C1 00 14"));
    EXPECT_EQ(d[4] & 0xF0, 0x40);

    // Page 0xFF: the maker's serial number and the page 0x98 parameters 4 and 8.
    drive().withCore([](DriveCore& c) {
        auto& st = c.ext<IdentityState>();
        st.makerSerial = "Morvale567";
        st.diagnosticParameters[4] = 0x11223344;
        st.diagnosticParameters[8] = 0x55667788;
    });
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xFF, 46), d)));
    ASSERT_EQ(d.size(), 46u);
    EXPECT_EQ(slice(d, 0, 4), hex("01 FF 00 2A"));
    EXPECT_EQ(slice(d, 4, 10), padded("Morvale567", 10));
    EXPECT_EQ(slice(d, 14, 8), hex("11 22 33 44 55 66 77 88"));
    EXPECT_EQ(d[22] & 0xF0, 0x10);
    EXPECT_EQ(d[24] & 0x01, 0);
    makeDrive("VRK-M2/MORVALE/SATA");
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xFF, 46), d)));
    EXPECT_EQ(d[24] & 0x01, 1);

    // Generation 2 reports page 0xC0 byte 2 as 0.
    makeDrive("VRK TQ160");
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xC0, 0x24), d)));
    EXPECT_EQ(d[2], 0x00);
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xFF, 46), d)));
    EXPECT_EQ(d[22] & 0xF0, 0x00);
}

TEST_F(Sim, SecondGenerationVpdPages) {
    makeDrive("VRK-P3");
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x80, 20), d)));
    EXPECT_EQ(d.size(), 20u);
    EXPECT_EQ(slice(d, 0, 4), hex("01 80 00 10"));
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x83, 68), d)));
    ASSERT_EQ(d.size(), 68u);
    EXPECT_EQ(slice(d, 0, 8), hex("01 83 00 40 02 01 00 28"));
    EXPECT_EQ(slice(d, 8, 24), padded("MORVALE VRK-P3", 24));
    EXPECT_EQ(slice(d, 48, 4), hex("01 03 00 08"));
    EXPECT_EQ(slice(d, 60, 8), hex("11 94 00 04 00 00 00 01"));  // relative target port 1, parallel SCSI
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xB0, 8), d)));
    EXPECT_EQ(d, hex("01 B0 00 04 01 00 00 00"));
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xC0, 44), d)));
    EXPECT_EQ(d.size(), 44u);
    EXPECT_EQ(slice(d, 0, 4), hex("01 C0 01 28"));
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xC1, 44), d)));
    EXPECT_EQ(d.size(), 44u);
    EXPECT_EQ(slice(d, 0, 4), hex("01 C1 00 28"));
    EXPECT_EQ(d[4] & 0xF0, 0xD0);
    // Over SAS the page names the SAS port; there is never a parallel-SCSI port designator.
    makeDrive("VRK-P3/MORVALE/SAS");
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x83, 255), d)));
    EXPECT_EQ(d.size(), 80u);
    EXPECT_EQ(slice(d, 60, 4), hex("61 93 00 08"));
    EXPECT_EQ(slice(d, 72, 8), hex("61 94 00 04 00 00 00 01"));
    // The HVRK 220 and 320 carry an EUI-64 designator.
    makeDrive("HVRK320");
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x83, 255), d)));
    EXPECT_EQ(slice(d, 60, 4), hex("01 02 00 08"));
}

TEST_F(Sim, OemVpdPages) {
    makeDrive("VRK-M2/KRT/SCSI");
    std::vector<uint8_t> d;
    const std::pair<uint8_t, size_t> krt[] = {{0x03, 32}, {0xC7, 103}, {0xC8, 58}, {0xE0, 210}};
    for (auto [page, n] : krt) {
        ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, page, 255), d))) << int(page);
        ASSERT_EQ(d.size(), n) << int(page);
        EXPECT_EQ(d[1], page);
        EXPECT_EQ(be::get16(&d[2]), n - 4) << int(page);
    }
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0x03, 32), d)));
    EXPECT_EQ(slice(d, 0, 12), hex("01 03 00 1C 00 00 00 00 A1 70 02 A9"));
    EXPECT_EQ(slice(d, 12, 4), padded("V420", 4));
    EXPECT_EQ(slice(d, 24, 8), hex("C1 D1 C5 C6 C7 D7 C1 F9"));
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xE0, 210), d)));
    EXPECT_EQ(slice(d, 28, 10), padded("VRK-M2", 10));

    makeDrive("VRK-M2/VQ/SCSI");
    for (uint8_t page : {0xCC, 0xEC}) {
        ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, page, 36), d)));
        ASSERT_EQ(d.size(), 36u);
        EXPECT_EQ(slice(d, 0, 7), (std::vector<uint8_t>{0x01, page, 0x00, 0x20, 0, 0, 0}));
        EXPECT_EQ(slice(d, 8, 8), padded("MORVALE", 8));
        EXPECT_EQ(slice(d, 16, 16), padded("VRK-M2", 16));
    }
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xD0, 20), d)));
    EXPECT_EQ(slice(d, 0, 8), hex("01 D0 00 10 00 00 82 00"));
    EXPECT_EQ(slice(d, 10, 2), hex("78 00"));

    makeDrive("VRK-M2/BRIX/SCSI");
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x01, 0xDC, 36), d)));
    EXPECT_EQ(slice(d, 0, 7), hex("01 DC 00 20 00 00 00"));
    EXPECT_EQ(slice(d, 8, 8), padded("BRIX", 8));
}

// ---- command support data -----------------------------------------------------------------------

TEST_F(Sim, CommandSupportDataFollowsTheCommandSet) {
    // The SATA drive: exactly these 34 commands, READ/WRITE ATTRIBUTE reported as not supported.
    const std::set<int> sata = {0x00, 0x01, 0x03, 0x05, 0x08, 0x0A, 0x10, 0x11, 0x12, 0x15, 0x16, 0x17,
                                0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x2B, 0x34, 0x3B, 0x3C, 0x44, 0x4C,
                                0x4D, 0x55, 0x56, 0x57, 0x5A, 0xA0, 0xA3, 0xA4, 0xCC, 0xCD};
    makeDrive("VRK-M2/MORVALE/SATA");
    std::vector<uint8_t> d;
    for (int op = 0; op < 256; ++op) {
        ASSERT_TRUE(IsGood(readData(inquiryCdb(0x02, uint8_t(op), 0x36), d))) << op;
        if (sata.count(op)) {
            ASSERT_GE(d.size(), 6u) << op;
            EXPECT_EQ(slice(d, 0, 5), hex("01 03 02 00 00")) << op;
            EXPECT_EQ(d[5], d.size() - 6) << op;
            EXPECT_EQ(d[6], op);
        } else {
            EXPECT_EQ(d, hex("01 01 00 00 00 00")) << op;
        }
    }
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x02, 0x1B, 0x36), d)));
    EXPECT_EQ(slice(d, 6, 6), hex("1B E1 00 00 07 03"));
    // The generation-3 SCSI drive: READ ATTRIBUTE supported, LOAD UNLOAD with HOLD.
    makeDrive();
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x02, 0x1B, 0x36), d)));
    EXPECT_EQ(slice(d, 6, 6), hex("1B E1 00 00 0F 03"));
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x02, 0x8C, 0x36), d)));
    EXPECT_EQ(slice(d, 0, 6), hex("01 03 02 00 00 10"));
    EXPECT_EQ(slice(d, 6, 16), hex("8C 1F 00 00 00 FF 00 FF FF FF FF FF FF FF 00 03"));
    ASSERT_TRUE(IsGood(readData(inquiryCdb(0x02, 0x5F, 0x36), d)));
    EXPECT_EQ(slice(d, 6, 10), hex("5F 1F FF 00 00 00 00 FF FF 03"));
    // VRK-P3 has no CMDDT bit: it is a reserved bit.
    makeDrive("VRK-P3");
    EXPECT_TRUE(IsCheckAt(readData(inquiryCdb(0x02, 0x12, 0x36), d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xC9, 1));
}

TEST_F(Sim, CommandSetsDecideWhichOpcodesExist) {
    makeDrive("VRK-M2/MORVALE/SATA");
    for (uint8_t op : {0x5E, 0x5F, 0x13})
        EXPECT_TRUE(IsCheck(send({op, 0, 0, 0, 0, 0, 0, 0, 0, 0}), key::kIllegalRequest, asc::kInvalidOpcode)) << int(op);
    makeDrive();
    EXPECT_TRUE(IsCheck(send({0x13, 0, 0, 0, 0, 0}), key::kIllegalRequest, asc::kInvalidOpcode));
    std::vector<uint8_t> d;
    EXPECT_TRUE(IsGood(readData({0x5E, 0, 0, 0, 0, 0, 0, 0, 8, 0}, d)));
    // Generation 2 has no attribute commands; the harness's targets keep VERIFY(6).
    makeDrive("VRK TQ160");
    EXPECT_TRUE(IsCheck(send({0x8C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), key::kIllegalRequest, asc::kInvalidOpcode));
    makeDrive("VRK-P3");
    EXPECT_TRUE(IsGood(send({0x13, 0, 0, 0, 0, 0})));
}

// ---- REPORT LUNS --------------------------------------------------------------------------------

TEST_F(Sim, ReportLunsListsLunZero) {
    makeDrive();
    drive().removeCartridge();
    std::vector<uint8_t> d;
    auto cdb = [](uint32_t alloc) {
        std::vector<uint8_t> c(12, 0);
        c[0] = 0xA0;
        be::put32(&c[6], alloc);
        return c;
    };
    for (uint32_t n : {0u, 2u, 15u}) {
        ScsiResult r = readData(cdb(n), d);
        EXPECT_TRUE(IsCheckAt(r, key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 6)) << n;
        EXPECT_EQ(r.sense[2], 0x05);
    }
    for (uint32_t n : {16u, 30u, 0xFFFFu}) {
        ASSERT_TRUE(IsGood(readData(cdb(n), d))) << n;
        EXPECT_EQ(d, hex("00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00"));
    }
    std::vector<uint8_t> bad = cdb(16);
    bad[10] = 0x01;
    EXPECT_TRUE(IsCheckAt(readData(bad, d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xC8, 10));
    // Byte 1 holds no LUN: its top bits are reserved like the others.
    for (int bit : {0, 5, 7}) {
        bad = cdb(16);
        bad[1] = static_cast<uint8_t>(1 << bit);
        EXPECT_TRUE(IsCheckAt(readData(bad, d), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xC8 | bit, 1)) << bit;
    }
}

TEST_F(Sim, ReportLunsOfTheHvrkDrivesCutsTheListToAnyAllocation) {
    std::vector<uint8_t> cdb(12, 0);
    cdb[0] = 0xA0;
    for (const char* profile : {"HVRK600", "HVRK320", "VRK-P3", "UltraVRK1", "HVRK600/MORVALE/SAS"}) {
        SCOPED_TRACE(profile);
        makeDrive(profile);
        std::vector<uint8_t> d;
        // One LUN entry asked for: the list length, the reserved word and half the entry.
        cdb[9] = 12;
        ASSERT_TRUE(IsGood(readData(cdb, d)));
        EXPECT_EQ(d, hex("00 00 00 08 00 00 00 00 00 00 00 00"));
        cdb[9] = 0;
        ASSERT_TRUE(IsGood(readData(cdb, d)));
        EXPECT_TRUE(d.empty());
    }
}

// ---- REPORT DENSITY SUPPORT ---------------------------------------------------------------------

std::vector<uint8_t> densityDescriptor(const char* codes, const char* numbers, const char* org, const char* name,
                                       const char* text) {
    std::vector<uint8_t> v = hex(codes);
    for (uint8_t b : hex(numbers)) v.push_back(b);
    for (const auto& t : {padded(org, 8), padded(name, 8), padded(text, 20)}) v.insert(v.end(), t.begin(), t.end());
    return v;
}

TEST_F(Sim, ReportDensitySupportIsTheFamilysList) {
    const auto a = densityDescriptor("40 40 00 00 00", "00 12 EB 00 7F 00 54 00 00 9C 40", "VOLTRINE", "VRK", "VRK-TQ80");
    const auto b = densityDescriptor("50 50 00 00 00", "00 1C 73 00 7F 00 3C 00 01 38 80", "MORVALE", "VRK", "VRK-TQ160");
    const auto b2 = densityDescriptor("50 50 A0 00 00", "00 1C 73 00 7F 00 3C 00 01 38 80", "MORVALE", "VRK", "VRK-TQ160");
    const auto c = densityDescriptor("51 51 A0 00 00", "00 21 B4 00 7F 00 58 00 02 71 00", "MORVALE", "VRK", "VRK-M2");
    std::vector<uint8_t> m2 = hex("00 9E 00 00");
    for (const auto& x : {a, b, c}) m2.insert(m2.end(), x.begin(), x.end());
    std::vector<uint8_t> gen2 = hex("00 6A 00 00");
    for (const auto& x : {a, b2}) gen2.insert(gen2.end(), x.begin(), x.end());
    std::vector<uint8_t> p3 = hex("00 9E 00 00");
    for (const auto& x : {densityDescriptor("49 49 00 00 00", "00 1D 8B 00 7F 00 38 00 02 71 00", "MORVALE", "HVRK320", "160/320 GB"),
                          densityDescriptor("4A 4A A0 00 00", "00 23 D5 00 7F 00 28 00 04 93 E0", "MORVALE", "HVRK600", "300/600 GB"),
                          densityDescriptor("4B 4B A0 00 00", "00 27 5A 00 7F 00 50 00 0C 35 00", "MORVALE", "VRK-P3", "800/1600 GB")})
        p3.insert(p3.end(), x.begin(), x.end());
    struct Row {
        const char* profile;
        const std::vector<uint8_t>* report;
    } rows[] = {{"VRK-M2", &m2}, {"VRK-M2/VQ/SCSI", &m2}, {"VRK TQ160", &gen2}, {"VRK-P3", &p3}};
    std::vector<uint8_t> d;
    for (const Row& row : rows) {
        makeDrive(row.profile);
        ASSERT_TRUE(IsGood(readData({0x44, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0}, d))) << row.profile;
        EXPECT_EQ(d, *row.report) << row.profile;
        for (uint16_t n : {0, 2, 3, 107, 160, 161, 4095}) {
            ASSERT_TRUE(IsGood(readData({0x44, 0, 0, 0, 0, 0, 0, uint8_t(n >> 8), uint8_t(n), 0}, d)));
            EXPECT_EQ(d.size(), std::min<size_t>(n, row.report->size())) << row.profile << " " << n;
        }
    }
    // Over SATA an odd cut loses a byte. The MEDIA bit needs a cartridge, and answers its densities.
    makeDrive("VRK-M2/MORVALE/SATA");
    ASSERT_TRUE(IsGood(readData({0x44, 0, 0, 0, 0, 0, 0, 0, 5, 0}, d)));
    EXPECT_EQ(d.size(), 4u);
    ASSERT_TRUE(IsGood(readData({0x44, 0x01, 0, 0, 0, 0, 0, 0, 0xFF, 0}, d)));
    EXPECT_EQ(d.size(), 56u);
    EXPECT_EQ(d[4], 0x51);
    drive().removeCartridge();
    EXPECT_TRUE(IsGood(readData({0x44, 0, 0, 0, 0, 0, 0, 0, 2, 0}, d)));
    EXPECT_TRUE(IsCheck(readData({0x44, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, d), key::kNotReady, asc::kMediumNotPresent));
}

// ---- MAINTENANCE IN / OUT -----------------------------------------------------------------------

std::vector<uint8_t> maint(uint8_t op, uint8_t sa, uint32_t length) {
    std::vector<uint8_t> c(12, 0);
    c[0] = op;
    c[1] = sa;
    be::put32(&c[6], length);
    return c;
}

TEST_F(Sim, DeviceIdentifierRoundTripsAndSurvivesResets) {
    makeDrive();
    const std::string id1 = "Intermediate test ID with lots of characters!";
    std::vector<uint8_t> id(id1.begin(), id1.end());
    ASSERT_TRUE(IsGood(writeData(maint(0xA4, 0x06, uint32_t(id.size())), id)));
    drive().hardReset();
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsCheck(tur(), key::kUnitAttention, asc::kScsiBusReset));
    ASSERT_TRUE(IsGood(readData(maint(0xA3, 0x05, 68), d)));
    ASSERT_EQ(d.size(), 4 + id.size());
    EXPECT_EQ(be::get32(&d[0]), id.size());
    EXPECT_EQ(slice(d, 4, id.size()), id);
    ASSERT_TRUE(IsGood(readData(maint(0xA3, 0x05, 2), d)));
    EXPECT_EQ(d, hex("00 00"));
    // 0 to 64 bytes; longer ones are refused at the length field.
    std::vector<uint8_t> longer(65, 'x');
    EXPECT_TRUE(IsCheckAt(writeData(maint(0xA4, 0x06, 65), longer), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 6));
    ASSERT_TRUE(IsGood(writeData(maint(0xA4, 0x06, 3), longer)));
    ASSERT_TRUE(IsGood(writeData(maint(0xA4, 0x06, 0), {})));
    ASSERT_TRUE(IsGood(readData(maint(0xA3, 0x05, 68), d)));
    EXPECT_EQ(d, hex("00 00 00 00"));
    // Over SATA odd lengths are refused; on VRK-P3 the pointer names the byte alone.
    makeDrive("VRK-M2/MORVALE/SATA");
    EXPECT_TRUE(IsCheckAt(writeData(maint(0xA4, 0x06, 3), longer), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCF, 6));
    EXPECT_TRUE(IsGood(writeData(maint(0xA4, 0x06, 4), longer)));
    makeDrive("VRK-P3");
    EXPECT_TRUE(IsCheckAt(writeData(maint(0xA4, 0x06, 65), longer), key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xC0, 6));
}

TEST_F(Sim, MaintenanceServiceActionsByFamily) {
    std::vector<uint8_t> d;
    makeDrive();
    // The VRK-M2 drive has only the device identifier: SET TIMESTAMP included, the others are
    // invalid fields at byte 1 bit 4.
    for (auto [op, sa] : {std::pair<uint8_t, uint8_t>{0xA3, 0x00}, {0xA3, 0x06}, {0xA3, 0x0C}, {0xA4, 0x00}, {0xA4, 0x05}, {0xA4, 0x0F}}) {
        ScsiResult r = readData(maint(op, sa, 4), d);
        EXPECT_TRUE(IsCheckAt(r, key::kIllegalRequest, asc::kInvalidFieldInCdb, 0xCC, 1)) << int(op) << "/" << int(sa);
        EXPECT_EQ(r.sense[2], 0x05);
    }
    // The reserved fields of REPORT DEVICE IDENTIFIER (the service action stays in byte 1).
    for (auto [byte, bit] : {std::pair<int, int>{1, 5}, {1, 7}, {2, 0}, {5, 7}, {10, 3}}) {
        std::vector<uint8_t> c = maint(0xA3, 0x05, 68);
        c[byte] |= uint8_t(1 << bit);
        EXPECT_TRUE(IsCheckAt(readData(c, d), key::kIllegalRequest, asc::kInvalidFieldInCdb, uint8_t(0xC8 | bit), uint16_t(byte)));
    }
    // The harness's targets: task management, supported opcodes, the timestamp; other service
    // actions are invalid opcodes.
    makeDrive("VRK-P3");
    for (uint8_t sa = 0; sa < 0x20; ++sa) {
        if (sa == 0x05 || sa == 0x0C || sa == 0x0D || sa == 0x0F) continue;
        EXPECT_TRUE(IsCheck(readData(maint(0xA3, sa, 4), d), key::kIllegalRequest, asc::kInvalidOpcode)) << int(sa);
    }
    ASSERT_TRUE(IsGood(readData(maint(0xA3, 0x0D, 4), d)));
    EXPECT_EQ(d, hex("DA 00 00 00"));
    std::vector<uint8_t> one = maint(0xA3, 0x0C, 64);
    one[2] = 0x01;
    one[3] = 0x12;
    ASSERT_TRUE(IsGood(readData(one, d)));
    EXPECT_EQ(slice(d, 0, 4), hex("00 03 00 06"));
    EXPECT_EQ(slice(d, 4, 6), hex("12 E3 FF 00 FF 03"));
    ASSERT_TRUE(IsGood(readData(maint(0xA3, 0x0C, 4), d)));
    EXPECT_GT(be::get32(&d[0]), 8u * 30);
    makeDrive("VRK-P3/MORVALE/SAS");
    ASSERT_TRUE(IsGood(readData(maint(0xA3, 0x0D, 4), d)));
    EXPECT_EQ(d[0], 0xDE);
    makeDrive("HVRK600");
    ASSERT_TRUE(IsGood(readData(maint(0xA3, 0x0D, 4), d)));
    EXPECT_EQ(d[0], 0x5A);
}

TEST_F(Sim, TimestampRunsOnTheDrivesClock) {
    makeDrive("VRK-P3");
    std::vector<uint8_t> d;
    ASSERT_TRUE(IsGood(readData(maint(0xA3, 0x0F, 12), d)));
    EXPECT_EQ(slice(d, 0, 4), hex("00 0A 00 00"));  // origin: power on
    std::vector<uint8_t> list = hex("00 00 00 00 00 00 12 34 56 78 00 00");
    ASSERT_TRUE(IsGood(writeData(maint(0xA4, 0x0F, 12), list)));
    clock().sleepFor(std::chrono::seconds(5));
    ASSERT_TRUE(IsGood(readData(maint(0xA3, 0x0F, 12), d)));
    EXPECT_EQ(d[2], 0x02);  // set by SET TIMESTAMP
    const uint64_t ms = (uint64_t(be::get16(&d[4])) << 32) | be::get32(&d[6]);
    EXPECT_GE(ms, 0x12345678u + 5000);
    EXPECT_LT(ms, 0x12345678u + 6000);
    EXPECT_TRUE(IsCheck(writeData(maint(0xA4, 0x0F, 6), list), key::kIllegalRequest, asc::kParameterListLengthError));
}

// ---- the LUNs that are not there ----------------------------------------------------------------

TEST_F(Sim, AbsentLunsAnswerPeripheralQualifier3) {
    AbsentLun lun(profileByName("VRK-P3"));
    std::vector<uint8_t> buf(255);
    auto run = [&](std::vector<uint8_t> cdb, DataDirection dir) {
        ScsiRequest r;
        r.cdb = cdb.data();
        r.cdbLength = uint8_t(cdb.size());
        r.direction = dir;
        r.data = buf.data();
        r.transferLength = uint32_t(buf.size());
        return lun.execute(r);
    };
    ScsiResult r = run(inquiryCdb(0, 0, 255), DataDirection::In);
    ASSERT_TRUE(IsGood(r));
    EXPECT_EQ(r.transferred, 66u);
    EXPECT_EQ(buf[0], 0x7F);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 8, buf.begin() + 16), padded("MORVALE", 8));
    EXPECT_TRUE(IsCheck(run({0x00, 0, 0, 0, 0, 0}, DataDirection::None), key::kIllegalRequest, asc::kLogicalUnitNotSupported));
    r = run(maint(0xA0, 0, 16), DataDirection::In);
    ASSERT_TRUE(IsGood(r));
    EXPECT_EQ(r.transferred, 16u);
    EXPECT_EQ(lun.busType(), BusType::Scsi);
}

}  // namespace
