// Kestrelix on the drive of the README's run command: the [virtual.*] section scripts/run-main
// writes (from data/run-main.ini) built into the storage stack as the program builds it, on the
// test's virtual clock: "Drive Test ~ 15 min" and the tests without intervention chosen from the menu.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "compliance/runners/regression_dialogs.h"
#include "platform/win32/storage/configured.h"
#include "platform/win32/storage/storage.h"
#include "tests/compliance/runners/runners_fixture.h"

namespace {

using namespace runnerstest;

class RunMain : public RunnersFixture {
protected:
    void startRunMain() {
        std::ifstream settings(vrktest::sourceRoot() + "/data/run-main.ini");
        std::stringstream all;
        all << settings.rdbuf();
        const std::string text = all.str();
        const size_t from = text.find("[virtual.");
        ASSERT_NE(from, std::string::npos);
        auto context = pf::Context::make(pf::Settings::fromText(text.substr(from), false), ctx().clockPtr());
        auto configured = pf::win32::storage::buildConfiguredStack(*context);
        ASSERT_TRUE(configured.problems.empty()) << configured.problems[0];
        stack_ = configured.stack;
        pf::win32::storage::install(stack_);
        startApp();
        connect();
        tick(2000);
        g_nOsVersion = 7;
    }
};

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
    drv().answerFileDialog(validationFile("Vrk3Morvale.exc").c_str());
    drv().onDialog(IDD_TQ_REGRESSION)
        .select(runners::kTqControls.testList, 1)
        .type(runners::kTqControls.indexBox, "5")
        .select(runners::kTqControls.personList, 0)
        .click(runners::kTqControls.browse)
        .click(runners::kTqControls.execute);
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    awaitWorkers();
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
