// Canned Testing as a user runs it: Kestrelix started, connected to a virtual VRK-M2, the menu
// command chosen, tests added to the run and executed; the log view shows the run.
#include <gtest/gtest.h>

#include "canned/seek_time.h"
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

// The suite, the reports, seek time and compression tests chosen together, the seek test's dialog
// answered with OK when the run opens it: on a virtual VRK-M2 with a 2 GiB cartridge (PFT12's two
// halves fit before early warning, PFT28 writes up to it, PFT38's gigabyte fits) all of them pass.
TEST_F(CannedSession, TheSuiteReportsSeekAndCompressionTestsOnVrkM2EndSuccessfully) {
    start("VRK-M2");
    loadCartridge(2ull << 30);
    drive_->setRecording(false);
    int earlyWarnings = 0;
    watchReplies([&](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x0A && res.status == 2 && res.sense[2] == 0x40) ++earlyWarnings;
    });
    drv().clearRecords();
    drv().onDialog(IDD_SEEK_TEST_PARAMETERS).ok();
    const std::string log =
        runScripted([](afx::ui::DialogScript& s) {
            for (const char* n : {"PFT Test Suite", "Reports Test (Vistrum)", "Seek Test (Vistrum)", "Compression Test (Vistrum)"})
                s.select(IDC_CANNED_AVAILABLE, IndexOf(n)).click(IDC_CANNED_ADD);
            s.click(IDC_CANNED_EXECUTE);
        });
    size_t at = log.find("\n<TS>Canned Testing\n");
    ASSERT_NE(at, std::string::npos) << log;
    std::vector<std::string> expected = {"<TS>Starting PFT Test Suite  v/1.0\n"};
    for (const char* name :
         {"PFT02 - Basic SCSI Commands", "PFT04 - Basic Positioning", "PFT06 - More Positioning",
          "PFT08 - Writing variable size records to 65534", "PFT10 Test - Write/Read Variable (different block sizes)",
          "PFT12 - Write/Read Incrementing Records, Fixed Mode.", "PFT14 - Write Random size Records and Locates.",
          "PFT16 - Write/Read/Append Records.", "PFT18 - Write/Read/Locate, Fixed Mode.",
          "PFT20 - Emulate backup applications.", "PFT22 - Write/Read Number incrementing, Length decrementing.",
          "PFT24 - Write Read Space.", "PFT26 - Write Stop Writes and Read.", "PFT28 - Write, Read, Locate to EOM.",
          "PFT32 - Appends", "PFT38 - WriteReadAllRepeatTest.", "Compression Test"}) {
        expected.push_back("<TS>Starting " + std::string(name) + "  v/1.0\n");
        expected.push_back("<TS>" + std::string(name) + " test passed\n");
    }
    const std::string separator = "<TS>" + std::string(82, '-') + "\n";
    for (const char* line :
         {"PFT Test Suitepassed\n", "Rewind to BOT...please wait...\n", "Starting Reports SCSI Commands  v/1.0\n",
          "Reports SCSI Commands test passed\n", "Rewind to BOT...please wait...\n", "Starting Seek Time Test  v/1.0\n",
          "Seek Time Test passed \n", "Rewind to BOT...please wait...\n", "Starting Compression Test  v/1.0\n",
          "Compression Test test passed\n"})
        expected.push_back("<TS>" + std::string(line));
    for (const std::string& line : expected) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << log.substr(at, 3000);
        at = found + line.size();
    }
    EXPECT_TRUE(log.ends_with(separator + "<TS>All execution completed SUCCESSFULLY!\n")) << log.substr(log.size() - 2000);
    EXPECT_FALSE(Has(log, "Execution FAILED"));
    EXPECT_FALSE(Has(log, "failed at Step"));
    EXPECT_GE(earlyWarnings, 1);  // test 28's
    // The run opened the seek test's dialog once, and OK took its defaults.
    int seekDialogs = 0;
    for (const auto& d : drv().dialogs())
        if (d.templateId == IDD_SEEK_TEST_PARAMETERS) {
            ++seekDialogs;
            EXPECT_EQ(d.result, IDOK);
        }
    EXPECT_EQ(seekDialogs, 1);
    EXPECT_TRUE(Has(log, "<TS>Block Size  = 65536\nTotal write data amount = 1048576 KB\n"));
}

}  // namespace
}  // namespace cannedtest
