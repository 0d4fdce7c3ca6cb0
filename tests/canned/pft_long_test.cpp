// The DVT forms whose length their counts fix: DVT12 (ten passes per half, 20 GB), DVT14 (40
// batches of 1000 random records, 10 locates each) and DVT16 (100 groups of 25 x n records, twice),
// each chosen in Canned Testing on a virtual VRK-M2 with a cartridge that holds it, and the DVT
// suite, which runs them all. Label "long".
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

// The DVT suite: every DVT test and the compression test, on a cartridge that holds DVT12.
class LongDvtSuite : public CannedFixture {};

TEST_F(LongDvtSuite, RunsFromTheMenuToItsEnd) {
    start("VRK-M2");
    loadCartridge(21'000'000'000);
    drive_->setRecording(false);
    const std::string log = runDialog({IndexOf("DVT Test Suite")});
    size_t at = log.find("<TS>Starting DVT Test Suite  v/1.0\n");
    ASSERT_NE(at, std::string::npos) << log.substr(0, 2000);
    for (const char* name :
         {"DVT02 - Basic SCSI Commands", "DVT12 - Write/Read Incrementing Records, Fixed Mode.",
          "DVT22 - Write/Read Number incrementing, Length decrementing.", "DVT28 - Write, Read, Locate to EOM.",
          "DVT38 - WriteReadAllRepeatTest.", "Compression Test"}) {
        const size_t passed = log.find("<TS>" + std::string(name) + " test passed\n", at);
        ASSERT_NE(passed, std::string::npos) << name << log.substr(at, 3000);
        at = passed;
    }
    EXPECT_EQ(log.find(" failed at Step"), std::string::npos) << log.substr(log.size() - 3000);
    EXPECT_TRUE(log.ends_with("<TS>DVT Test Suite passed \n<TS>" + std::string(82, '-') +
                              "\n<TS>All execution completed SUCCESSFULLY!\n"))
        << log.substr(log.size() - 3000);
}

}  // namespace
}  // namespace cannedtest
