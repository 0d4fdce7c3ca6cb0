// What the canned functional tests compare exactly, as a good drive of each product answers it:
// the compression page in both MODE SENSE sizes (lengths, buffered mode, medium type, density, page
// bytes), READ BLOCK LIMITS, READ POSITION byte 0, the sense byte 2 of spaces stopped by a filemark
// or by BOP, a space into blank tape, reads of the wrong length, locates over tens of thousands of
// blocks, the raw error counters, the commands the "other" product takes, and what the VRK1+ module
// adds to a VRK1.
#include <gtest/gtest.h>

#include "sim/bytes.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::IsGood;
using simtest::IsCheck;

struct Product {
    const char* profile;
    uint8_t mediumType;
    uint8_t density;
    uint8_t granularity;
    uint32_t maxBlock;
};

const Product kProducts[] = {
    {"VRK-M2", 0x90, 0x51, 1, 0xFFFFFE},    {"VRK TQ160", 0x90, 0x50, 1, 0xFFFFFE},
    {"VRK1", 0x85, 0x40, 1, 0xFFFFFE},      {"UltraVRK1", 0x86, 0x48, 0, 0xFFFFFC},
    {"VRK TQ80", 0x85, 0x40, 1, 0xFFFFFE},  {"VRK TQ 40/80", 0x85, 0x40, 1, 0xFFFFFE},
    {"VRK80", 0x85, 0x40, 1, 0xFFFFFE},     {"VRK1+", 0x85, 0x40, 1, 0xFFFFFE},
};

class CannedDrive : public simtest::SimTest {
protected:
    std::vector<uint8_t> modeSense(bool ten, bool descriptor) {
        std::vector<uint8_t> out;
        const uint8_t dbd = descriptor ? 0x00 : 0x08;
        const uint8_t length = ten ? (descriptor ? 32 : 24) : (descriptor ? 28 : 20);
        std::vector<uint8_t> cdb = ten ? std::vector<uint8_t>{0x5A, dbd, 0x0F, 0, 0, 0, 0, 0, length, 0}
                                       : std::vector<uint8_t>{0x1A, dbd, 0x0F, 0, length, 0};
        EXPECT_TRUE(IsGood(readData(cdb, out, length)));
        return out;
    }
    // Compression on or off through MODE SELECT(6) of the page without descriptor.
    void setCompression(bool on) {
        std::vector<uint8_t> list = modeSense(false, false);
        list[0] = 0;
        list[4 + 2] = on ? 0xC0 : 0x40;
        EXPECT_TRUE(IsGood(writeData({0x15, 0x10, 0, 0, uint8_t(list.size()), 0}, list)));
    }
    uint8_t positionByte0(uint32_t* block = nullptr) {
        std::vector<uint8_t> out;
        EXPECT_TRUE(IsGood(readPosition(out)));
        if (block) *block = be::get32(out.data() + 4);
        return out.at(0);
    }
};

TEST_F(CannedDrive, TheCompressionPageAndBlockLimitsOfEveryProduct) {
    for (const Product& p : kProducts) {
        SCOPED_TRACE(p.profile);
        makeDrive(p.profile);
        for (bool compressed : {true, false}) {
            setCompression(compressed);
            for (bool ten : {false, true})
                for (bool descriptor : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "ten " << ten << " descriptor " << descriptor
                                                    << " compressed " << compressed);
                    const std::vector<uint8_t> r = modeSense(ten, descriptor);
                    const size_t h = ten ? 8 : 4;
                    ASSERT_EQ(r.size(), h + (descriptor ? 8 : 0) + 16);
                    // Mode data length: 19/27 (six-byte), 22/30 (ten-byte).
                    EXPECT_EQ(ten ? be::get16(r.data()) : r[0], (ten ? 22 : 19) + (descriptor ? 8 : 0));
                    EXPECT_EQ(r[ten ? 2 : 1], p.mediumType);
                    EXPECT_EQ(r[ten ? 3 : 2], 0x10);  // buffered mode, not write-protected
                    EXPECT_EQ(r[h - 1], descriptor ? 8 : 0);
                    if (descriptor) {
                        EXPECT_EQ(r[h], p.density);
                        EXPECT_EQ(be::get24(&r[h + 1]), 0u);  // number of blocks
                    }
                    const uint8_t* page = &r[h + (descriptor ? 8 : 0)];
                    EXPECT_EQ(page[0], 0x0F);  // PS clear
                    EXPECT_EQ(page[1], 0x0E);
                    EXPECT_EQ(page[2], compressed ? 0xC0 : 0x40);
                    EXPECT_EQ(page[3], 0x80);
                    EXPECT_EQ(be::get32(page + 4), 0x10u);
                    const uint32_t decompression = be::get32(page + 8);
                    EXPECT_TRUE(decompression == 0x10 || decompression == 0) << decompression;
                }
        }
        std::vector<uint8_t> limits;
        ASSERT_TRUE(IsGood(readData({0x05, 0, 0, 0, 0, 0}, limits, 6)));
        ASSERT_EQ(limits.size(), 6u);
        EXPECT_EQ(limits[0], p.granularity);
        EXPECT_EQ(be::get24(&limits[1]), p.maxBlock);
    }
}

struct Motion {
    const char* what;
    const char* tape;
    uint64_t start;
    std::vector<uint8_t> cdb;
    uint8_t status;
    uint8_t senseByte2;  // the whole byte
    uint64_t newPos;
};

std::vector<uint8_t> Space(uint8_t code, int32_t n) {
    const uint32_t c = static_cast<uint32_t>(n) & 0xFFFFFF;
    return {0x11, code, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0};
}

// The pattern PFT04 writes: records and filemarks, EOD at 16.
const char* const kPositioning = "B32768,F,B16384,F,B8192,2*F,B65534,2*F,B4096,2*F,B15000,2*F";

const Motion kMotions[] = {
    {"space a block into blank tape", kPositioning, 16, Space(0, 1), 2, 0x08, 16},
    {"space filemarks into blank tape", kPositioning, 16, Space(1, 3), 2, 0x08, 16},
    {"space a block into a filemark", kPositioning, 12, Space(0, 1), 2, 0x80, 13},
    {"space two blocks into a filemark", kPositioning, 5, Space(0, 2), 2, 0x80, 6},
    {"space back two blocks into a filemark", kPositioning, 9, Space(0, -2), 2, 0x80, 8},
    {"space back blocks into BOP", "3*B80", 2, Space(0, -5), 2, 0x40, 0},
    {"space back filemarks into BOP", "B80,F,B80", 2, Space(1, -2), 2, 0x40, 0},
    {"read into a filemark", kPositioning, 11, {0x08, 0, 0, 0, 0x50, 0}, 2, 0x80, 12},
    {"space back three filemarks", kPositioning, 16, Space(1, -3), 0, 0, 12},
    {"space to end of data", kPositioning, 0, Space(3, 0), 0, 0, 16},
};

TEST_F(CannedDrive, SpacesAndReadsStopWithExactlyTheSenseByteTheTestsCompare) {
    for (const char* profile : {"VRK-M2", "VRK TQ160", "UltraVRK1", "Pelmar 7TQ52-311"}) {
        for (const Motion& m : kMotions) {
            SCOPED_TRACE(std::string(profile) + ": " + m.what);
            makeDrive(profile);
            writeLayout(simtest::Layout(m.tape));
            ASSERT_TRUE(IsGood(locate(static_cast<uint32_t>(m.start))));
            std::vector<uint8_t> data(0x10000);
            const bool in = m.cdb[0] == 0x08;
            ScsiResult r = send(m.cdb, in ? DataDirection::In : DataDirection::None, in ? data.data() : nullptr,
                                in ? 0x50 : 0);
            EXPECT_EQ(r.status, m.status);
            if (m.status == 2) {
                ASSERT_GE(r.senseLength, 3);
                EXPECT_EQ(r.sense[2], m.senseByte2);
            }
            EXPECT_EQ(pos(), m.newPos);
        }
    }
}

TEST_F(CannedDrive, ReadPositionByteZeroIs0x80AtBopAndZeroElsewhere) {
    for (const char* profile : {"VRK-M2", "VRK TQ160", "VRK1", "UltraVRK1", "Pelmar 7TQ52-311"}) {
        SCOPED_TRACE(profile);
        makeDrive(profile);
        uint32_t block = 99;
        EXPECT_EQ(positionByte0(&block), 0x80);
        EXPECT_EQ(block, 0u);
        writeLayout(simtest::Layout(kPositioning));
        for (uint32_t at : {0u, 1u, 12u, 16u}) {
            ASSERT_TRUE(IsGood(locate(at)));
            EXPECT_EQ(positionByte0(&block), at == 0 ? 0x80 : 0x00) << at;
            EXPECT_EQ(block, at);
        }
    }
}

// A 90-byte read of an 80-byte record (PFT06) and a 4-byte read of a longer one (PFT14): CHECK
// CONDITION with ILI alone in sense byte 2 and the signed difference in INFORMATION, the tape behind
// the record. A read of exactly the record's length is GOOD, with SILI too.
TEST_F(CannedDrive, ReadsOfTheWrongLengthReportIliAlone) {
    for (const char* profile : {"VRK-M2", "VRK TQ160", "UltraVRK1", "Pelmar 7TQ52-311"}) {
        SCOPED_TRACE(profile);
        makeDrive(profile);
        ASSERT_TRUE(IsGood(writeVariable(0x50, 3)));
        ASSERT_TRUE(IsGood(writeVariable(65534, 7)));
        ASSERT_TRUE(IsGood(writeVariable(65534, 8)));
        ASSERT_TRUE(IsGood(rewind()));
        std::vector<uint8_t> out;
        struct Read {
            uint32_t length;
            bool sili;
            uint8_t status;
            int32_t information;
        } reads[] = {{0x5A, false, 2, 10}, {4, false, 2, 4 - 65534}, {65534, true, 0, 0}};
        for (const Read& r : reads) {
            SCOPED_TRACE(r.length);
            const ScsiResult res = readVariable(out, r.length, r.sili);
            EXPECT_EQ(res.status, r.status);
            if (r.status == 2) {
                ASSERT_GE(res.senseLength, 7);
                EXPECT_EQ(res.sense[2], 0x20);
                EXPECT_EQ(sense(res).information, r.information);
            }
        }
        EXPECT_EQ(pos(), 3u);
    }
}

// PFT08 and PFT14 locate to random blocks of tens of thousands and compare READ POSITION's first
// block location with the target.
TEST_F(CannedDrive, LocateAndReadPositionOverTensOfThousandsOfBlocks) {
    makeDrive("VRK-M2");
    for (uint32_t i = 0; i < 40000; ++i) ASSERT_TRUE(IsGood(writeVariable(4 + 2 * (i % 8), i)));
    ASSERT_TRUE(IsGood(writeFilemarks(1)));
    for (uint32_t target : {32766u, 0u, 12345u, 39999u, 40000u, 1u}) {
        ASSERT_TRUE(IsGood(locate(target)));
        uint32_t block = 0;
        EXPECT_EQ(positionByte0(&block), target == 0 ? 0x80 : 0x00);
        EXPECT_EQ(block, target);
        std::vector<uint8_t> out;
        if (target < 40000) {
            ASSERT_EQ(readVariable(out, 4).status, target % 8 ? 2 : 0);  // ILI for the longer ones
            EXPECT_EQ(be::get32(out.data()), target);
        }
    }
}

// The raw error counters the canned tests log by position (parameters 9 and 10 of pages 2 and 3:
// bad and total blocks) count from the LOG SELECT reset each test sends after switching them on.
TEST_F(CannedDrive, TheRawErrorCountersStartAgainAtALogSelectReset) {
    makeDrive("VRK-M2");
    auto raw = [&](char on) {
        std::vector<uint8_t> l{0, 0, 0x10, 0, 0x3E, 0x12};
        const std::string t = std::string("EnaLogSnsRawErr ") + on;
        l.insert(l.end(), t.begin(), t.end());
        l.push_back(0);
        return writeData({0x15, 0x10, 0, 0, uint8_t(l.size()), 0}, l);
    };
    // The total blocks of a page: its eleventh parameter, whose header names code 0x8003.
    auto totalBlocks = [&](uint8_t page) {
        std::vector<uint8_t> out;
        EXPECT_TRUE(IsGood(readData({0x4D, 0, uint8_t(0x40 | page), 0, 0, 0, 0, 0, 0xFF, 0}, out, 0xFF)));
        size_t p = 4;
        for (int i = 0; i < 10 && p + 4 <= out.size(); ++i) p += 4 + out[p + 3];
        EXPECT_LE(p + 8, out.size());
        if (p + 8 > out.size()) return uint32_t(0xFFFFFFFF);
        EXPECT_EQ(be::get16(&out[p]), 0x8003);
        return be::get32(&out[p + 4]);
    };
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(IsGood(writeVariable(0x50, i)));
    ASSERT_TRUE(IsGood(raw('1')));
    EXPECT_EQ(totalBlocks(0x02), 5u);  // before any reset: since power-on
    struct Reset {
        const char* what;
        std::vector<uint8_t> cdb;
    } resets[] = {{"parameter code reset", {0x4C, 0x02, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
                  {"default cumulative values", {0x4C, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0}}};
    for (const Reset& r : resets) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(IsGood(send(r.cdb)));
        EXPECT_EQ(totalBlocks(0x02), 0u);
        EXPECT_EQ(totalBlocks(0x03), 0u);
        ASSERT_TRUE(IsGood(writeVariable(0x50, 9)));
        ASSERT_TRUE(IsGood(writeVariable(0x50, 9)));
        ASSERT_TRUE(IsGood(space(0, -1)));
        std::vector<uint8_t> out;
        ASSERT_TRUE(IsGood(readVariable(out, 0x50)));
        EXPECT_EQ(totalBlocks(0x02), 2u);
        EXPECT_EQ(totalBlocks(0x03), 1u);
    }
}

TEST_F(CannedDrive, TheOtherProductTakesLogSelectAndThePositioningCommands) {
    makeDrive("Pelmar 7TQ52-311");
    EXPECT_TRUE(IsGood(send({0x4C, 0x02, 0xC0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(IsGood(rewind()));
    EXPECT_TRUE(IsGood(writeVariable(0x8000, 2)));
    EXPECT_TRUE(IsGood(writeFilemarks(2, true)));
    EXPECT_TRUE(IsGood(space(1, -1)));
    EXPECT_EQ(pos(), 2u);
    EXPECT_TRUE(IsGood(locate(0)));
    EXPECT_TRUE(IsGood(space(3, 0)));
    EXPECT_EQ(pos(), 3u);
    uint32_t block = 0;
    EXPECT_EQ(positionByte0(&block), 0x00);
    EXPECT_EQ(block, 3u);
}

TEST_F(CannedDrive, TheVrk1PlusIsAVrk1WithByte52AndTheReportCommands) {
    for (const bool plus : {false, true}) {
        SCOPED_TRACE(plus ? "VRK1+" : "VRK1");
        makeDrive(plus ? "VRK1+" : "VRK1");
        std::vector<uint8_t> inquiry;
        ASSERT_TRUE(IsGood(readData({0x12, 0, 0, 0, 58, 0}, inquiry, 58)));
        ASSERT_EQ(inquiry.size(), 58u);
        EXPECT_EQ(std::string(inquiry.begin() + 16, inquiry.begin() + 32), "VRK1            ");
        EXPECT_EQ(inquiry[52], plus ? 0xFF : 'M');

        std::vector<uint8_t> luns, density, identifier;
        const sim::ScsiResult l = readData({0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0}, luns, 16);
        const sim::ScsiResult d = readData({0x44, 0, 0, 0, 0, 0, 0, 0, 56, 0}, density, 56);
        const sim::ScsiResult i = readData({0xA3, 0x05, 0, 0, 0, 0, 0, 0, 0, 68, 0, 0}, identifier, 68);
        if (!plus) {
            for (const sim::ScsiResult* r : {&l, &d, &i}) EXPECT_TRUE(IsCheck(*r, key::kIllegalRequest, asc::kInvalidOpcode));
            continue;
        }
        ASSERT_TRUE(IsGood(l));
        EXPECT_EQ(be::get32(luns.data()), 8u);  // LUN 0 alone
        ASSERT_TRUE(IsGood(d));
        ASSERT_EQ(density.size(), 56u);
        EXPECT_EQ(be::get16(density.data()), 54u);  // one descriptor: the TQ-80 format, 40,000 MB
        EXPECT_EQ(density[4], 0x40);
        EXPECT_EQ(be::get32(&density[4 + 12]), 40000u);
        ASSERT_TRUE(IsGood(i));
        EXPECT_EQ(be::get32(identifier.data()), 0u);
        // The identifier round trip, and the service actions it lacks refused as the VRK-M2 does.
        EXPECT_TRUE(IsGood(writeData({0xA4, 0x06, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0}, {'I', 'D', '1'})));
        ASSERT_TRUE(IsGood(readData({0xA3, 0x05, 0, 0, 0, 0, 0, 0, 0, 68, 0, 0}, identifier, 68)));
        EXPECT_EQ(std::string(identifier.begin() + 4, identifier.end()), "ID1");
        EXPECT_TRUE(IsCheck(readData({0xA3, 0x00, 0, 0, 0, 0, 0, 0, 0, 68, 0, 0}, identifier, 68), key::kIllegalRequest,
                            asc::kInvalidFieldInCdb));
        EXPECT_TRUE(IsCheck(writeData({0xA4, 0x05, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0}, {'I', 'D', '2'}),
                            key::kIllegalRequest, asc::kInvalidFieldInCdb));
    }
}

}  // namespace
