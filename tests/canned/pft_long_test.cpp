// The DVT forms whose length their counts fix: DVT12 (ten passes per half, 20 GB), DVT14 (40
// batches of 1000 random records, 10 locates each) and DVT16 (100 groups of 25 x n records, twice),
// each chosen in Canned Testing on a virtual VRK-M2 with a cartridge that holds it. Label "long".
#include <gtest/gtest.h>

#include "tests/canned/canned_fixture.h"

namespace cannedtest {
namespace {

struct LongRun {
    const char* chosen;
    const char* logged;
    uint64_t capacityBytes;
};

class LongDvt : public CannedFixture, public ::testing::WithParamInterface<LongRun> {};

TEST_P(LongDvt, RunsFromTheMenuToItsEnd) {
    const LongRun& r = GetParam();
    start("VRK-M2");
    loadCartridge(r.capacityBytes);
    drive_->setRecording(false);
    const std::string log = runDialog({IndexOf(r.chosen)});
    EXPECT_TRUE(Has(log, "<TS>Starting " + std::string(r.logged) + "  v/1.0\n")) << log.substr(0, 2000);
    EXPECT_TRUE(Has(log, "<TS>" + std::string(r.logged) + " test passed\n")) << log.substr(log.size() - 3000);
    EXPECT_TRUE(log.ends_with("<TS>All execution completed SUCCESSFULLY!\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Dvt, LongDvt,
    ::testing::Values(
        LongRun{"DVT12 - Wr/Rd Inc. Records, Fixed Mode", "DVT12 - Write/Read Incrementing Records, Fixed Mode.",
                21'000'000'000},
        LongRun{"DVT14 - Wr Rndm size Records & Locate", "DVT14 - Write Random size Records and Locates.",
                1'500'000'000},
        LongRun{"DVT16 - Wr/Rd/Append Records", "DVT16 - Write/Read/Append Records.", 4'500'000'000}),
    [](const auto& info) { return std::string(info.param.chosen).substr(0, 5); });

}  // namespace
}  // namespace cannedtest
