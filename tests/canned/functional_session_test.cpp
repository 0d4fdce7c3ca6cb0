// Functional tests 18 to 38 as a user runs them: Kestrelix connected to a virtual VRK-M2, TQ Canned
// Testing chosen from the menu, the eight PFT names added in order and executed; and Stop Test
// pressed on the dialog bar while test 28 writes.
#include <gtest/gtest.h>

#include "shell/main_window.h"
#include "shell/resource.h"
#include "tests/canned/functional_fixture.h"
#include "tools/canned_testing.h"

namespace cannedtest {
namespace {

class FunctionalSession : public FunctionalFixture {};

TEST_F(FunctionalSession, Pft18ToPft38OnAVrkM2EndSuccessfully) {
    // A cartridge that takes test 38's gigabyte; test 28 fills it to early warning.
    startWith("VRK-M2", 1200);
    const struct {
        const char* listed;  // in the dialog
        const char* name;    // the test's own
    } tests[] = {
        {"PFT18 - Wr/Rd/Locate, Fixed Mode", "PFT18 - Write/Read/Locate, Fixed Mode."},
        {"PFT20 - Emulate backup applications", "PFT20 - Emulate backup applications."},
        {"PFT22 - Wr/Rd Number inc, Length dec", "PFT22 - Write/Read Number incrementing, Length decrementing."},
        {"PFT24 - Write Read Space", "PFT24 - Write Read Space."},
        {"PFT26 - Write Stop Writes and Read", "PFT26 - Write Stop Writes and Read."},
        {"PFT28 - Write, Read, Locate to EOM", "PFT28 - Write, Read, Locate to EOM."},
        {"PFT32 - Appends", "PFT32 - Appends"},
        {"PFT38 - Write Read All Repeat Test", "PFT38 - WriteReadAllRepeatTest."},
    };
    std::vector<int> chosen;
    for (const auto& t : tests) chosen.push_back(IndexOf(t.listed));
    const int64_t began = nowMs();
    const std::string log = runDialog(chosen);
    size_t at = log.find("<TS>Canned Testing\n");
    ASSERT_NE(at, std::string::npos) << log;
    for (const auto& t : tests) {
        SCOPED_TRACE(t.name);
        const size_t rewind = log.find("<TS>Rewind to BOT...please wait...\n", at);
        const size_t started = log.find("<TS>Starting " + std::string(t.name) + "  v/1.0\n", at);
        const size_t passed = log.find("<TS>" + std::string(t.name) + " test passed\n", at);
        ASSERT_NE(passed, std::string::npos) << log;
        EXPECT_LT(rewind, started);
        EXPECT_LT(started, passed);
        at = passed;
    }
    EXPECT_TRUE(log.ends_with("<TS>All execution completed SUCCESSFULLY!\n")) << log;
    EXPECT_FALSE(Has(log, "FAILED Step"));
    // Test 26's pauses and its fixed three seconds a pass took their time on the platform clock.
    EXPECT_GE(nowMs() - began, 4 * 3000);
    tick(1000);
    EXPECT_TRUE(Has(devicetest::stamps(viewText()), "<TS>All execution completed SUCCESSFULLY!\n"));
}

TEST_F(FunctionalSession, StopTestWhileTest28WritesEndsItWithoutTotals) {
    startWith("VRK-M2", 1200);
    const int from = mark();
    drv().onDialog(IDD_CANNED_TESTING)
        .select(IDC_CANNED_AVAILABLE, IndexOf("PFT28 - Write, Read, Locate to EOM"))
        .click(IDC_CANNED_ADD)
        .click(IDC_CANNED_EXECUTE);
    ASSERT_TRUE(drv().command(ID_TESTING_CANNED));
    ASSERT_TRUE(drv().runUntil([&] { return countOf(0x0A) >= 2000; }, 3600 * 1000));
    ASSERT_TRUE(drv().click(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST));
    awaitWorkers();
    const std::string log = logSince(from);
    EXPECT_FALSE(Has(log, "records written")) << log;
    // The next step reports the user abort: a WRITE of the loop, or the filemark after it.
    const size_t report = log.find("*** FAILED Step ");
    ASSERT_NE(report, std::string::npos) << log;
    EXPECT_TRUE(Has(log, "<TS>PFT28 - Write, Read, Locate to EOM. test failed\n"));
    EXPECT_TRUE(Has(log, "<TS> ---------------- Processing Failed Test --------------------\n"));
    EXPECT_TRUE(Has(log, "<TS>Execution FAILED.\n<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n")) << log;
    EXPECT_FALSE(Has(log, "Start Read Tests."));
}

}  // namespace
}  // namespace cannedtest
