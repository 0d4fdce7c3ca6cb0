// The runs of a 128-bit reserved-bit mask: the list's edge cases, the top bit of a half, and the
// two bits that never count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zedaz/CommonZedaz/ReservedBitRuns.h"

namespace vrktest {
namespace {

struct Bits {
    DWORD w[4] = {};
    Bits& set(int first, int last) {
        for (int b = first; b <= last; ++b) w[b / 32] |= DWORD(1) << (b % 32);
        return *this;
    }
};

struct RunsCase {
    const char* name;
    Bits mask;
    std::vector<std::pair<DWORD, DWORD>> runs;
};

const RunsCase RunsCases[] = {
    {"Empty", Bits{}, {}},
    {"OnlyTheTwoBitsThatNeverCount", Bits{}.set(0, 0).set(64, 64), {}},
    {"BitsOneToThree", Bits{}.set(1, 3), {{1, 3}}},
    {"BitsZeroToThreeStartAtOne", Bits{}.set(0, 3), {{1, 3}}},
    {"AcrossTheHalves", Bits{}.set(60, 70), {{60, 4}, {65, 6}}},
    {"BitsOneTwentyToTheTop", Bits{}.set(120, 127), {{120, 8}}},
    {"BitFiveAlone", Bits{}.set(5, 5), {{5, 1}}},
    {"BitsFiveAndSeventy", Bits{}.set(5, 5).set(70, 70), {{5, 1}, {70, 1}}},
    {"BitOneTwentySevenAlone", Bits{}.set(127, 127), {{127, 1}}},
    {"BitSixtyThreeAlone", Bits{}.set(63, 63), {{63, 1}}},
    {"SeveralRuns", Bits{}.set(8, 15).set(17, 17).set(40, 63).set(96, 100), {{8, 8}, {17, 1}, {40, 24}, {96, 5}}},
};

void PrintTo(const RunsCase& c, std::ostream* os) { *os << c.name; }

class ReservedRuns : public ::testing::TestWithParam<RunsCase> {};

TEST_P(ReservedRuns, ListTheRunsOfConsecutiveSetBitsInOrder) {
    const RunsCase& c = GetParam();
    ReservedBitRuns runs(c.mask.w[0], c.mask.w[1], c.mask.w[2], c.mask.w[3]);
    ASSERT_EQ(c.runs.size(), runs.Count);
    ASSERT_EQ(c.runs.size(), runs.Entries.size());
    for (size_t i = 0; i < c.runs.size(); ++i) {
        EXPECT_EQ(c.runs[i].first, runs.Entries[i].Start) << i;
        EXPECT_EQ(c.runs[i].second, runs.Entries[i].Length) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, ReservedRuns, ::testing::ValuesIn(RunsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReservedRunCount, CountsEveryRunOfAHalfUpToItsTopBit) {
    EXPECT_EQ(0u, ReservedBitRuns::CountRuns(0, 0));
    EXPECT_EQ(0u, ReservedBitRuns::CountRuns(1, 0));
    EXPECT_EQ(1u, ReservedBitRuns::CountRuns(0x20, 0));          // bit 5: the half's value is the bit
    EXPECT_EQ(1u, ReservedBitRuns::CountRuns(0, 0x80000000u));  // bit 63 alone
    EXPECT_EQ(1u, ReservedBitRuns::CountRuns(0x3, 0));          // bits 0-1: one run from bit 1
    EXPECT_EQ(4u, ReservedBitRuns::CountRuns(0x0000F0F2u, 0x1));  // bits 1, 4-7, 12-15, 32
}

}  // namespace
}  // namespace vrktest
