// Profile rules that the compliance tests of the native commands rely on: WRITE FILEMARKS with IMMED
// by generation, how much tape compressed data takes, and the switch that makes a drive ignore a
// command's reserved bits.
#include <gtest/gtest.h>

#include "sim/bytes.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsGood;
using Sim = simtest::SimTest;

// Generation 2 writes the buffered data with a WRITE FILEMARKS of zero marks and IMMED; generation 3
// keeps it buffered. Without IMMED both write it.
TEST_F(Sim, ImmediateFilemarksFlushOnGenerationTwoOnly) {
    struct Row {
        const char* product;
        bool immediateFlushes;
    };
    for (const Row& row : {Row{"VRK TQ80", true}, Row{"VRK TQ 40/80", true}, Row{"VRK TQ160", true},
                           Row{"VRK-M2", false}, Row{"VRK-P3", false}, Row{"VRK1", false}}) {
        makeDrive(row.product);
        ASSERT_TRUE(IsGood(writeVariable(65536))) << row.product;
        ASSERT_TRUE(IsGood(writeFilemarks(0, true))) << row.product;
        ASSERT_TRUE(IsGood(tur())) << row.product;
        EXPECT_EQ(drive().position().buffered, row.immediateFlushes ? 0u : 1u) << row.product;
        ASSERT_TRUE(IsGood(writeFilemarks(0))) << row.product;
        EXPECT_EQ(drive().position().buffered, 0u) << row.product;
    }
}

// A megabyte of zeros, compressed, still uses a sixty-fourth of it on tape: the tape-remaining count
// of the sense data (in 4 KiB units) goes down by four after it is written, and after it is read from
// BOT.
TEST_F(Sim, CompressedDataTakesAtLeastItsShareOfTape) {
    makeDrive("VRK-M2");
    drive().setCompression(true);
    auto remaining = [&] {
        std::vector<uint8_t> s;
        EXPECT_TRUE(IsGood(requestSense(s, 30)));
        return be::get32(&s[25]);
    };
    const uint32_t atBot = remaining();
    const std::vector<uint8_t> zeros(65536, 0);
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(IsGood(writeVariable(zeros)));
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    EXPECT_EQ(drive().counters().tapeBytesWritten, 16u * 1024);
    EXPECT_EQ(atBot - remaining(), 4u);
    ASSERT_TRUE(IsGood(rewind()));
    EXPECT_EQ(remaining(), atBot);
    std::vector<uint8_t> b;
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(IsGood(readVariable(b, 65536)));
    EXPECT_EQ(atBot - remaining(), 4u);
    EXPECT_EQ(b, zeros);
}

// A profile that ignores an opcode's reserved bits does so also for the commands that check their
// CDB themselves (attribute and maintenance commands); the control byte keeps its rule.
TEST_F(Sim, IgnoredReservedBitsHoldForCommandsThatCheckTheirOwnCdb) {
    struct Row {
        std::vector<uint8_t> cdb;  // a reserved bit set
        uint8_t byte;              // the field pointer of a drive that looks at it
    };
    const Row rows[] = {
        {{0x8D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 6},
        {{0xCD, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 4},
        {{0xA4, 0x26, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 1},
    };
    for (const Row& r : rows) {
        makeDrive("VRK-M2");
        EXPECT_TRUE(IsCheck(send(r.cdb), key::kIllegalRequest, asc::kInvalidFieldInCdb)) << int(r.cdb[0]);
        Profile p = profileByName("VRK-M2");
        p.reservedBitsIgnored.set(r.cdb[0]);
        makeDrive(p);
        EXPECT_TRUE(IsGood(send(r.cdb))) << int(r.cdb[0]);
        std::vector<uint8_t> control = r.cdb;
        control.at(control.size() - 1) = 0x04;
        EXPECT_TRUE(IsCheck(send(control), key::kIllegalRequest, asc::kInvalidFieldInCdb)) << int(r.cdb[0]);
    }
}

}  // namespace

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsCheckAt;
using simtest::IsGood;
using Sim = simtest::SimTest;

// LOAD UNLOAD by generation: the HOLD bit (byte 4 bit 3) is reserved before generation 3, and LOAD
// with EOT is refused without a field pointer (05/00/00) on generation 2, pointing at byte 4 bit 2
// on generation 3.
TEST_F(Sim, LoadUnloadHoldAndEotByGeneration) {
    makeDrive("VRK TQ160");
    EXPECT_TRUE(IsCheckAt(send({0x1B, 0, 0, 0, 0x08, 0}), key::kIllegalRequest, {0x24, 0x00}, 0xCB, 4));
    EXPECT_TRUE(IsCheck(send({0x1B, 0, 0, 0, 0x05, 0}), key::kIllegalRequest, {0x00, 0x00}));
    makeDrive("VRK-M2");
    EXPECT_TRUE(IsCheckAt(send({0x1B, 0, 0, 0, 0x05, 0}), key::kIllegalRequest, {0x24, 0x00}, 0xCA, 4));
    EXPECT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x08, 0})));  // held
}

}  // namespace
