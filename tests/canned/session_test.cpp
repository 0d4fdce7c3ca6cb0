// Canned Testing as a user runs it: Kestrelix started, connected to a virtual VRK-M2, the menu
// command chosen, tests added to the run and executed; the log view shows the run.
#include <gtest/gtest.h>

#include "shell/main_window.h"
#include "shell/resource.h"
#include "tests/canned/canned_fixture.h"
#include "tools/canned_testing.h"

namespace cannedtest {
namespace {

class CannedSession : public CannedFixture {};

TEST_F(CannedSession, Pft02Pft04Dvt02Dvt04OnVrkM2EndSuccessfully) {
    addDrive("VRK-M2");
    startApp();
    EXPECT_FALSE(drv().menuItem(ID_TESTING_CANNED).enabled);  // nothing connected yet
    connect();
    tick(2000);
    const auto item = drv().menuItem(ID_TESTING_CANNED);
    EXPECT_TRUE(item.enabled);
    EXPECT_EQ(std::string(item.text), "TQ Canned Testing...");

    const char* names[] = {"PFT02 - Basic SCSI Commands", "PFT04 - Basic Positioning", "DVT02 - Basic SCSI Commands",
                           "DVT04 - Basic Positioning"};
    bool greyedWhileRunning = false;
    const int from = mark();
    auto& script = drv().onDialog(IDD_CANNED_TESTING);
    for (const char* n : names) script.select(IDC_CANNED_AVAILABLE, IndexOf(n)).click(IDC_CANNED_ADD);
    script.click(IDC_CANNED_EXECUTE);
    ASSERT_TRUE(drv().command(ID_TESTING_CANNED));
    ASSERT_TRUE(drv().runUntil(
        [&] {
            if (g_bBusy && !drv().menuItem(ID_TESTING_CANNED).enabled) greyedWhileRunning = true;
            return greyedWhileRunning;
        },
        600000));
    awaitWorkers();
    tick(1000);  // the log reaches the view

    const std::string view = devicetest::stamps(viewText());
    const std::string log = logSince(from);
    size_t at = log.find("\n<TS>Canned Testing\n");
    ASSERT_NE(at, std::string::npos) << log;
    for (const char* n : names) {
        SCOPED_TRACE(n);
        const size_t started = log.find("<TS>Starting " + std::string(n) + "  v/1.0\n", at);
        ASSERT_NE(started, std::string::npos) << log;
        const size_t passed = log.find("<TS>" + std::string(n) + " test passed\n", started);
        ASSERT_NE(passed, std::string::npos) << log;
        at = passed;
    }
    EXPECT_TRUE(log.ends_with("<TS>" + std::string(82, '-') + "\n<TS>All execution completed SUCCESSFULLY!\n")) << log;
    EXPECT_NE(view.find("<TS>All execution completed SUCCESSFULLY!\n"), std::string::npos);
    EXPECT_EQ(log.find("FAILED"), std::string::npos);
    EXPECT_TRUE(drv().menuItem(ID_TESTING_CANNED).enabled);
    EXPECT_EQ(barControl(1505).pos, 0);  // the end notice resets the progress bar
}

// The data tests one after another on one cartridge that holds the largest of them (PFT12's two
// halves); each rewinds to the beginning first. The list names choose, the tests log their own.
TEST_F(CannedSession, Pft06ToPft16OnVrkM2EndSuccessfully) {
    start("VRK-M2");
    loadCartridge(2'200'000'000);
    drive_->setRecording(false);
    const struct {
        const char* chosen;
        const char* logged;
    } tests[] = {
        {"PFT06 - More Positioning", "PFT06 - More Positioning"},
        {"PFT08 - Writing var size records to 65534", "PFT08 - Writing variable size records to 65534"},
        {"PFT10 - Wr/Rd Variable (diff block sizes)", "PFT10 Test - Write/Read Variable (different block sizes)"},
        {"PFT12 - Wr/Rd Inc. Records, Fixed Mode", "PFT12 - Write/Read Incrementing Records, Fixed Mode."},
        {"PFT14 - Wr Rndm size Records & Locate", "PFT14 - Write Random size Records and Locates."},
        {"PFT16 - Wr/Rd/Append Records", "PFT16 - Write/Read/Append Records."},
    };
    std::vector<int> chosen;
    for (const auto& t : tests) chosen.push_back(IndexOf(t.chosen));
    const std::string log = runDialog(chosen);
    size_t at = log.find("\n<TS>Canned Testing\n");
    ASSERT_NE(at, std::string::npos) << log;
    for (const auto& t : tests) {
        SCOPED_TRACE(t.chosen);
        const size_t rewound = log.find("<TS>Rewind to BOT...please wait...\n", at);
        const size_t started = log.find("<TS>Starting " + std::string(t.logged) + "  v/1.0\n", at);
        ASSERT_NE(started, std::string::npos);
        EXPECT_LT(rewound, started);
        const size_t passed = log.find("<TS>" + std::string(t.logged) + " test passed\n", started);
        ASSERT_NE(passed, std::string::npos) << log.substr(started, 3000);
        at = passed;
    }
    EXPECT_TRUE(log.ends_with("<TS>" + std::string(82, '-') + "\n<TS>All execution completed SUCCESSFULLY!\n"))
        << log.substr(log.size() - 2000);
    EXPECT_FALSE(Has(log, "FAILED"));
    EXPECT_EQ(drive_->position().object, 0u);
}

}  // namespace
}  // namespace cannedtest
