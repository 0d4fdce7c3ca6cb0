// Kestrelix on the drive of the README's run command: the [virtual.*] section scripts/run-main
// writes (from data/run-main.ini) built into the storage stack as the program builds it, on the
// test's virtual clock: "Drive Test ~ 15 min" and the tests without intervention chosen from the menu.
#include <cstdlib>
#include <fstream>

#include "tests/compliance/runners/runners_fixture.h"

namespace {

using namespace runnerstest;

class RunMain : public RunnersFixture {};

TEST_F(RunMain, TheDriveTestPassesOnTheReadmesDrive) {
    startRunMain();
    // The adapter the settings give: at least what the suites check for.
    EXPECT_GE(g_nMaxTransferLength, 0x40000u);
    mark();
    ASSERT_TRUE(drv().command(ID_TESTING_DRIVE_TEST));
    awaitWorkers();
    const std::string log = this->log();
    if (const char* dump = std::getenv("VRK_RUNNERS_LOG")) std::ofstream(dump) << log;
    const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_TRUE(Has(log, "***************** SUB-TEST (17) *****************"));
    EXPECT_EQ(Count(log, "***************** SUB-TEST ("), 1);
    EXPECT_TRUE(Has(log, kSucceeded)) << tail;
    EXPECT_TRUE(Has(log, "<TS>All execution completed SUCCESSFULLY!\n")) << tail;
}

// The tests that need no operator, chosen in the TQ dialog as a user chooses them, with an index in
// the box: the runs of all run every sub-test of each object whatever the box says.
TEST_F(RunMain, TheNoInterventionSelectionPassesOnTheReadmesDrive) {
    startRunMain();
    mark();
    runNoInterventionSelection();
    const std::string log = this->log();
    if (const char* dump = std::getenv("VRK_RUNNERS_LOG")) std::ofstream(dump) << log;
    const std::string tail = log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_TRUE(Has(log, "  Test : most tests (no intervention)\n  Index : 5\n  Interface : SCSI\n"));
    // Each of the 32 objects from its sub-test 1 on, not sub-test 5 alone.
    EXPECT_EQ(Count(log, "***************** SUB-TEST (1) *****************"), 32);
    EXPECT_EQ(Count(log, kSucceeded), 32) << tail;
    EXPECT_TRUE(Has(log, "<TS>All execution completed SUCCESSFULLY!\n")) << tail;
    EXPECT_TRUE(noticesAt().empty());
}

}  // namespace
