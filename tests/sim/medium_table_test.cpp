// The tape model as a table: (tape contents, position, command) -> (status, sense byte 2,
// ASC/ASCQ, information, new position, new end of data).
#include <gtest/gtest.h>

#include <optional>

#include "sim/bytes.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::Layout;

constexpr auto kNone = std::nullopt;

struct Case {
    const char* name;
    const char* tape;
    uint64_t start;
    std::vector<uint8_t> cdb;
    uint8_t status;            // 0 GOOD, 2 CHECK CONDITION
    uint8_t senseByte2;        // the whole byte: FM 0x80, EOM 0x40, ILI 0x20, sense key
    AscQ code;
    std::optional<int32_t> info;  // nullopt: the VALID bit must be clear
    uint64_t newPos;
    std::optional<uint64_t> newEod = std::nullopt;
    uint32_t blockLength = 0;     // fixed block length of the mode settings
    uint32_t dataLength = 0;      // data-in or data-out buffer
};

std::vector<uint8_t> spaceCdb(uint8_t code, int32_t n) {
    uint32_t c = static_cast<uint32_t>(n) & 0xFFFFFF;
    return {0x11, code, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0};
}
std::vector<uint8_t> read6(uint8_t flags, uint32_t n) { return {0x08, flags, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0}; }
std::vector<uint8_t> write6(uint8_t flags, uint32_t n) { return {0x0A, flags, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0}; }
std::vector<uint8_t> wfm(uint8_t flags, uint32_t n) { return {0x10, flags, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0}; }
std::vector<uint8_t> locate(uint8_t flags, uint32_t b, uint8_t part = 0) {
    return {0x2B, flags, 0, uint8_t(b >> 24), uint8_t(b >> 16), uint8_t(b >> 8), uint8_t(b), 0, part, 0};
}

// Tapes the positioning tests use: the SPACE count-field layout, the more-positioning layout, single
// blocks.
const char* kCount = "64*B512,F,64*B512,3*F";  // EOD at 132
const char* kMore = "3*B80,2*F,2*B80,2*F";     // EOD at 9
const AscQ kInvField = asc::kInvalidFieldInCdb;

const Case kCases[] = {
    // SPACE blocks, filemarks and sequential filemarks, both ways.
    {"space 32 blocks", kCount, 0, spaceCdb(0, 32), 0, 0, {}, 0, 32},
    {"space -31 blocks", kCount, 32, spaceCdb(0, -31), 0, 0, {}, 0, 1},
    {"space 3 filemarks from BOT", kCount, 0, spaceCdb(1, 3), 0, 0, {}, 0, 131},
    {"space -2 filemarks", kCount, 131, spaceCdb(1, -2), 0, 0, {}, 0, 129},
    {"space 2 sequential filemarks", kCount, 0, spaceCdb(2, 2), 0, 0, {}, 0, 131},
    {"space -2 sequential filemarks", kCount, 131, spaceCdb(2, -2), 0, 0, {}, 0, 129},
    {"space 0 blocks", kCount, 32, spaceCdb(0, 0), 0, 0, {}, 0, 32},
    {"space 0 filemarks", kCount, 32, spaceCdb(1, 0), 0, 0, {}, 0, 32},
    {"space 0 sequential filemarks", kCount, 32, spaceCdb(2, 0), 0, 0, {}, 0, 32},
    {"space to EOD ignores the count", kCount, 0, spaceCdb(3, 0xFFFF), 0, 0, {}, 0, 132},
    {"space to EOD with a negative count", kCount, 0, spaceCdb(3, -1), 0, 0, {}, 0, 132},
    // Into a filemark: stop after it forward, on its BOP side backward.
    {"blocks forward into a filemark", kCount, 32, spaceCdb(0, 64), 2, 0x80, asc::kFilemarkDetected, 32, 65},
    {"blocks back into a filemark", kMore, 9, spaceCdb(0, -50), 2, 0x80, asc::kFilemarkDetected, -50, 8},
    {"one block at a filemark", kMore, 3, spaceCdb(0, 1), 2, 0x80, asc::kFilemarkDetected, 1, 4},
    // Into BOP: NO SENSE with EOM (byte 2 exactly 0x40), information = -(count not done).
    {"blocks -100 at BOT", kCount, 0, spaceCdb(0, -100), 2, 0x40, asc::kBeginningOfPartition, -100, 0},
    {"filemarks -100 at BOT", kCount, 0, spaceCdb(1, -100), 2, 0x40, asc::kBeginningOfPartition, -100, 0},
    {"sequential filemarks -100 at BOT", kCount, 0, spaceCdb(2, -100), 2, 0x40, asc::kBeginningOfPartition, -100, 0},
    {"65 blocks back from 64", kCount, 64, spaceCdb(0, -65), 2, 0x40, asc::kBeginningOfPartition, -1, 0},
    {"84 blocks back from 64", kCount, 64, spaceCdb(0, -84), 2, 0x40, asc::kBeginningOfPartition, -20, 0},
    {"9 filemarks back from 65", kCount, 65, spaceCdb(1, -9), 2, 0x40, asc::kBeginningOfPartition, -8, 0},
    {"sequential filemarks past BOT: passed - count", kCount, 132, spaceCdb(2, -5), 2, 0x40,
     asc::kBeginningOfPartition, -1, 0},
    {"2 filemarks back into BOP", kMore, 4, spaceCdb(1, -2), 2, 0x40, asc::kBeginningOfPartition, -1, 0},
    // Past EOD: BLANK CHECK, information = count not done.
    {"blocks past EOD", kCount, 132, spaceCdb(0, 64), 2, 0x08, asc::kEndOfData, 64, 132},
    {"filemarks past EOD", kCount, 129, spaceCdb(1, 4), 2, 0x08, asc::kEndOfData, 1, 132},
    {"sequential filemarks past EOD: VALID clear", kCount, 129, spaceCdb(2, 4), 2, 0x08, asc::kEndOfData, kNone, 132},
    {"setmarks are refused", kCount, 0, spaceCdb(4, 1), 2, 0x05, kInvField, kNone, 0},
    {"reserved code 6 is refused", kCount, 0, spaceCdb(6, 1), 2, 0x05, kInvField, kNone, 0},

    // READ(6): filemark, end of data, incorrect length.
    {"read an 80-byte record", kMore, 0, read6(0, 80), 0, 0, {}, 0, 1, kNone, 0, 80},
    {"read 90 of 80 bytes", kMore, 0, read6(0, 90), 2, 0x20, asc::kNoAdditionalSense, 10, 1, kNone, 0, 90},
    {"read 4 of 80 bytes", kMore, 0, read6(0, 4), 2, 0x20, asc::kNoAdditionalSense, -76, 1, kNone, 0, 4},
    {"read 4 of 80 bytes, SILI, block length 0", kMore, 0, read6(2, 4), 0, 0, {}, 0, 1, kNone, 0, 4},
    {"read 90 of 80 bytes, SILI", kMore, 0, read6(2, 90), 0, 0, {}, 0, 1, kNone, 0, 90},
    {"read 78 of 80, SILI, block length 80", kMore, 0, read6(2, 78), 2, 0x20, asc::kNoAdditionalSense, -2, 1,
     kNone, 80, 78},
    {"read 82 of 80, SILI, block length 80", kMore, 0, read6(2, 82), 0, 0, {}, 0, 1, kNone, 80, 82},
    {"read a filemark", kMore, 3, read6(0, 80), 2, 0x80, asc::kFilemarkDetected, 80, 4, kNone, 0, 80},
    {"read at EOD", "B512", 1, read6(0, 512), 2, 0x08, asc::kEndOfData, 512, 1, kNone, 0, 512},
    {"read 0 bytes moves nothing", kMore, 0, read6(0, 0), 0, 0, {}, 0, 0},
    {"fixed read, 5 short blocks", "12*B100", 0, read6(1, 5), 2, 0x20, asc::kNoAdditionalSense, 5, 1, kNone, 98, 490},
    {"fixed read, 5 long blocks", "12*B100", 0, read6(1, 5), 2, 0x20, asc::kNoAdditionalSense, 5, 1, kNone, 102, 510},
    {"fixed read, wrong length after 2 good", "2*B100,B60,B100", 0, read6(1, 20), 2, 0x20,
     asc::kNoAdditionalSense, 18, 3, kNone, 100, 2000},
    {"fixed read of 2 at a filemark", "F,B100", 0, read6(1, 2), 2, 0x80, asc::kFilemarkDetected, 2, 1, kNone, 100, 200},
    {"fixed read of 2 at EOD", "B100", 1, read6(1, 2), 2, 0x08, asc::kEndOfData, 2, 1, kNone, 100, 200},
    {"fixed and SILI together", kMore, 0, read6(3, 1), 2, 0x05, kInvField, kNone, 0, kNone, 80, 80},
    {"fixed read with block length 0", kMore, 0, read6(1, 1), 2, 0x05, kInvField, kNone, 0},

    // WRITE(6) and WRITE FILEMARKS(6): writing anywhere ends the data there.
    {"write truncates what follows", kMore, 1, write6(0, 80), 0, 0, {}, 0, 2, 2, 0, 80},
    {"a filemark in the middle of data", "4*B512", 2, wfm(0, 1), 0, 0, {}, 0, 3, 3},
    {"odd variable length", "", 0, write6(0, 3), 2, 0x05, kInvField, kNone, 0, 0, 0, 3},
    {"variable length above the maximum", "", 0, write6(0, 0xFFFFFF), 2, 0x05, kInvField, kNone, 0, 0, 0, 0},
    {"fixed write with block length 0", "", 0, write6(1, 1), 2, 0x05, kInvField, kNone, 0, 0},
    {"fixed write of 0 blocks", "", 0, write6(1, 0), 0, 0, {}, 0, 0, 0, 2},
    {"write 0 bytes", "B512", 1, write6(0, 0), 0, 0, {}, 0, 1, 1},
    {"setmarks cannot be written", "", 0, wfm(2, 1), 2, 0x05, kInvField, kNone, 0, 0},

    // LOCATE(10).
    {"locate to a block", kCount, 0, locate(0, 70), 0, 0, {}, 0, 70},
    {"locate to EOD", "B512", 0, locate(0, 1), 0, 0, {}, 0, 1},
    {"locate past EOD", "B512", 0, locate(0, 2), 2, 0x08, asc::kEndOfData, kNone, 1},
    {"locate with BT", "B512,F,B512,F,B512", 0, locate(4, 4), 0, 0, {}, 0, 4},
    {"locate with CP on one partition", "B512", 0, locate(2, 0), 2, 0x05, kInvField, kNone, 0},
    {"locate with a partition byte", "B512", 1, locate(0, 0, 4), 2, 0x05, kInvField, kNone, 1},
};

class MediumTable : public simtest::SimTest, public ::testing::WithParamInterface<Case> {};

TEST_P(MediumTable, AnswersAsTheDriveDoes) {
    const Case& c = GetParam();
    Drive& d = makeDrive("VRK-M2");
    writeLayout(Layout(c.tape));
    ASSERT_TRUE(simtest::IsGood(locate(static_cast<uint32_t>(c.start))));
    d.setFixedBlockLength(c.blockLength);

    std::vector<uint8_t> data(c.dataLength);
    DataDirection dir = DataDirection::None;
    if (c.cdb[0] == 0x08) dir = DataDirection::In;
    if (c.cdb[0] == 0x0A) {
        dir = DataDirection::Out;
        data = simtest::patternBlock(c.dataLength, 99);
    }
    ScsiResult r = send(c.cdb, dir, data.data(), c.dataLength);
    ASSERT_EQ(r.transport, Transport::Delivered);
    EXPECT_EQ(r.status, c.status);
    if (c.status == status::kCheckCondition) {
        ASSERT_GE(r.senseLength, 18);
        SenseView v = sense(r);
        EXPECT_EQ(r.sense[2], c.senseByte2);
        EXPECT_EQ(v.code.asc, c.code.asc);
        EXPECT_EQ(v.code.ascq, c.code.ascq);
        EXPECT_EQ(v.valid, c.info.has_value());
        if (c.info) {
            EXPECT_EQ(v.information, *c.info);
        }
        if (v.senseKey == key::kIllegalRequest) {
            EXPECT_EQ(v.sks & 0xC8, 0xC8) << "field pointer";
        }
    }
    EXPECT_EQ(pos(), c.newPos);
    if (c.newEod) {
        EXPECT_EQ(d.position().eod, *c.newEod);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MediumTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string n;
                             for (char ch : std::string(i.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

}  // namespace

namespace {

using namespace sim;

// The positioning sequence of the canned positioning test: records and filemarks (some written
// with IMMED), then spaces, reads and position checks that must land exactly.
struct Step {
    std::vector<uint8_t> cdb;
    uint32_t length;  // data bytes (reads and writes)
    uint8_t status;
    uint64_t position;
};

class Scenario : public simtest::SimTest {};

TEST_F(Scenario, PositioningSequence) {
    const Step steps[] = {
        {write6(0, 0x8000), 0x8000, 0, 1},   {wfm(0, 1), 0, 0, 2},
        {write6(0, 0x4000), 0x4000, 0, 3},   {wfm(0, 1), 0, 0, 4},
        {write6(0, 0x2000), 0x2000, 0, 5},   {wfm(1, 2), 0, 0, 7},
        {write6(0, 0xFFFE), 0xFFFE, 0, 8},   {wfm(0, 1), 0, 0, 9},
        {wfm(0, 1), 0, 0, 10},               {write6(0, 0x1000), 0x1000, 0, 11},
        {wfm(0, 1), 0, 0, 12},               {wfm(1, 1), 0, 0, 13},
        {write6(0, 0x3A98), 0x3A98, 0, 14},  {wfm(1, 2), 0, 0, 16},
        {spaceCdb(1, -3), 0, 0, 12},            {spaceCdb(1, 3), 0, 0, 16},
        {spaceCdb(1, -4), 0, 0, 11},            {read6(0, 0x50), 0x50, 2, 12},
        {spaceCdb(0, 1), 0, 2, 13},             {read6(0, 0x3A98), 0x3A98, 0, 14},
        {spaceCdb(1, -3), 0, 0, 9},             {spaceCdb(0, -2), 0, 2, 8},
        {spaceCdb(1, -2), 0, 0, 5},             {spaceCdb(0, -1), 0, 0, 4},
        {read6(0, 0x2000), 0x2000, 0, 5},    {spaceCdb(0, 2), 0, 2, 6},
        {spaceCdb(0, 2), 0, 2, 7},              {read6(0, 0xFFFE), 0xFFFE, 0, 8},
        {spaceCdb(1, 2), 0, 0, 10},             {spaceCdb(3, 0), 0, 0, 16},
        {{0x01, 0, 0, 0, 0, 0}, 0, 0, 0},
    };
    makeDrive();
    std::vector<uint8_t> buf(0x10000, 0xF5);
    int n = 0;
    for (const auto& s : steps) {
        DataDirection dir = s.cdb[0] == 0x0A ? DataDirection::Out : s.cdb[0] == 0x08 ? DataDirection::In : DataDirection::None;
        ScsiResult r = send(s.cdb, dir, buf.data(), s.length);
        EXPECT_EQ(r.status, s.status) << "step " << n;
        std::vector<uint8_t> rp;
        ASSERT_TRUE(simtest::IsGood(readPosition(rp)));
        EXPECT_EQ(be::get32(&rp[4]), s.position) << "step " << n;
        ++n;
    }
}

}  // namespace
