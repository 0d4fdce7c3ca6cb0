// The frame of the commands-B classes beyond their object runs: the command support usage of the
// inquiry objects, generation 2 ignoring an exclusion file, and the validation keys read as
// numbers and as texts.
#include <gtest/gtest.h>

#include "compliance/tests/native_b/inquiry.h"
#include "compliance/tests/native_b/locate.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace {

ui8 loadUnloadUsage(const InquiryVrk2Morvale& t) {
    for (const CommandUsage& row : t.usageTable)
        if (row.opcode == 0x1B) return row.usage[4];
    return 0;
}

TEST(NativeBFrame, TheHoldBitIsInTheUsageOfAGenerationThreeObjectOnly) {
    InquiryVrk3Morvale g3;
    InquiryVrk2Morvale g2;
    InquiryVrk3Morvale g3again(0x20);
    EXPECT_EQ(0x0F, loadUnloadUsage(g3));
    EXPECT_EQ(0x07, loadUnloadUsage(g2));
    EXPECT_EQ(0x0F, loadUnloadUsage(g3again));
    EXPECT_EQ(0x07, loadUnloadUsage(InquiryVrk2Morvale()));
    EXPECT_EQ(38u, g2.usageTable.size());
}

TEST(NativeBFrame, GenerationTwoIgnoresExclusions) {
    LocateVrk2Morvale g2;
    LocateVrk3Morvale g3;
    EXPECT_TRUE(g2.GetExclusionFile().testKey.IsEmpty());
    EXPECT_EQ(CString("Locate"), g3.GetExclusionFile().testKey);
    EXPECT_EQ(CString("Vrk3Morvale.exc"), g3.GetExclusionFile().fileName);
}

}  // namespace
