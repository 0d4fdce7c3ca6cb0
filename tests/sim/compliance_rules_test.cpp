// Profile rules that the compliance tests of the native commands rely on: WRITE FILEMARKS with IMMED
// by generation, and how much tape compressed data takes.
#include <gtest/gtest.h>

#include "sim/bytes.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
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

}  // namespace
