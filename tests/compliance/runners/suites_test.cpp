// The suites as a user starts them: Kestrelix connected to a virtual VRK-M2 on an adapter of
// 16 MiB, the menu command, the dialog filled on the scripted driver, and the scripted operator
// answering the prompts and boxes of the run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compliance/runners/regression_dialogs.h"
#include "compliance/runners/regression_worker.h"
#include "log/log_buffer.h"
#include "platform/afx/core/afxcontext.h"
#include "shell/SettingsStore.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "shell/settings/suites.h"
#include "tests/compliance/framework/framework_fixture.h"
#include "tests/compliance/framework/scripted_operator.h"
#include "tests/shell/shell_fixture.h"

namespace {

// In bytes, 16 * 0x100000: sixty-four times the 256 KB (0x40000) below which the TQ suite refuses
// to run.
constexpr DWORD k16MiB = 0x1000000;
const std::string kSata = "VRK-M2/MORVALE/SATA";

// A test calls start(), takes mark(), scripts the dialogs, sends the command, then awaitWorkers()
// and reads since(mark). The mark comes after start() so that the lines logged while connecting
// stay out of what is checked.
class SuitesTest : public shelltest::ShellFixture {
protected:
    // The adapter and the drive are attached before startApp(), so that connect() finds them. A
    // `cartridge` of 0 keeps the cartridge the drive came with.
    void start(const std::string& profile, DWORD maxTransfer = k16MiB, uint64_t cartridge = 0) {
        vrktest::freshTester();
        auto d = makeDrive(profile);
        pf::win32::storage::AdapterSpec spec;
        spec.maxTransferLength = maxTransfer;
        // A buffer that does not begin on a page boundary touches one page more than its length
        // fills: 0x1000000 / 4096 + 1 = 4097 pages. For 0x3FFFF the division rounds down, 63 + 1 =
        // 64.
        spec.maxPhysicalPages = maxTransfer / 4096 + 1;
        attach(addAdapter(spec), d);
        drive_ = d;
        if (cartridge) {
            // Starting from the drive's default spec changes the capacity alone. The loaded
            // cartridge is taken out before the new one goes in.
            sim::CartridgeSpec c = drive_->defaultCartridgeSpec();
            c.capacityBytes = cartridge;
            drive_->removeCartridge();
            drive_->insertCartridge(drive_->newCartridge(c), false);
        }
        startApp();
        connect();
        tick(2000);
        g_nOsVersion = 7;
        operator_ = std::make_unique<vrktest::ScriptedOperator>(drive_);
    }
    void TearDown() override {
        // The operator works on the drive, so it goes before the base class tears down; left to
        // the destructor, it would outlive that.
        operator_.reset();
        ShellFixture::TearDown();
    }
    void awaitWorkers() {
        // The limit is 48 hours in milliseconds, 172,800,000, which still fits an int. Running out
        // of it fails the test without stopping it, so the log checks that follow still print what
        // was reached.
        EXPECT_TRUE(drv().runUntil([] { return afx::context().runningThreads() == 0; }, 48 * 3600 * 1000));
        drv().pump();
    }
    // Without a log buffer the mark is 0, the first line.
    int mark() const { return g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0; }
    // Time stamps come back as "<TS>", which lets the tests compare whole lines.
    std::string since(int from) const { return devicetest::stamps(logText(from)); }
    static std::string validationFile(const char* name) { return vrktest::sourceRoot() + "/data/validation/" + name; }

    std::unique_ptr<vrktest::ScriptedOperator> operator_;
};

// Plain substring search: the asterisks and brackets of the banners match literally.
bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

TEST_F(SuitesTest, DriveTestRunsTheSataSystemTestAlone) {
    // The cast widens before the shift: 2 << 30 is 2,147,483,648, one more than a 32-bit int
    // holds.
    start(kSata, k16MiB, uint64_t(2) << 30);
    const int from = mark();
    ASSERT_TRUE(drv().command(ID_TESTING_DRIVE_TEST));
    awaitWorkers();
    const std::string log = since(from);
    EXPECT_TRUE(Has(log, "SCSI Testing")) << log.substr(0, 2000);
    EXPECT_TRUE(Has(log, "SUB-TEST (17)"));
    EXPECT_TRUE(Has(log, "*           THIS TEST HAS SUCCEEDED            *"));
    EXPECT_TRUE(Has(log, "All execution completed SUCCESSFULLY!")) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_FALSE(Has(log, "Execution FAILED."));
}

TEST_F(SuitesTest, TqSuiteRunsOneCommandChosenInTheDialog) {
    start("VRK-M2");
    const int from = mark();
    // Both answers are scripted before the command is sent, since the dialogs open while it runs;
    // the Browse click uses this one.
    drv().answerFileDialog(validationFile("inquiryVrk3Morvale.val").c_str());
    drv().onDialog(IDD_TQ_REGRESSION)
        .select(runners::kTqControls.testList, 5)
        .select(runners::kTqControls.personList, 0)
        .click(runners::kTqControls.browse)
        .click(runners::kTqControls.execute);
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    awaitWorkers();
    const std::string log = since(from);
    // Row 5 of the test list is "inquiry CDB"; the index box was left alone and reads 0.
    EXPECT_TRUE(Has(log, "\nExecution Info\n  Test : inquiry CDB\n  Index : 0\n  Interface : SCSI\n")) << log.substr(0, 3000);
    EXPECT_TRUE(Has(log, "  Personality : Morvale\n"));
    EXPECT_TRUE(Has(log, "All execution completed SUCCESSFULLY!")) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(g_Settings.m_pTqRegressionSettings->m_nSelection, 5);
    // Browse picked a file, but what is stored is its folder, without the file name.
    EXPECT_EQ(std::string((LPCTSTR)g_Settings.m_pTqRegressionSettings->GetValidationFolder()),
              vrktest::sourceRoot() + "/data/validation");
}

TEST_F(SuitesTest, SmallAdapterIsRefusedAndNothingIsStored) {
    // 0x3FFFF is 262,143 bytes, one short of 256 KB, so this is the largest adapter still refused.
    start("VRK-M2", 0x3FFFF);
    const int from = mark();
    drv().onDialog(IDD_TQ_REGRESSION).select(runners::kTqControls.testList, 5).click(runners::kTqControls.execute);
    // The command counts as handled even though the run is refused: the dialog opens and is
    // executed first.
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    awaitWorkers();
    const std::string log = since(from);
    EXPECT_TRUE(Has(log, "User operation Aborted\n"));
    EXPECT_FALSE(Has(log, "SCSI Testing"));
    // Row 5 was selected, yet the stored selection is still 0.
    EXPECT_EQ(g_Settings.m_pTqRegressionSettings->m_nSelection, 0);
    // Stops here when there was no prompt, because back() on an empty list is undefined.
    ASSERT_FALSE(operator_->prompts().empty());
    EXPECT_EQ(operator_->prompts().back().text,
              "This PC's HBA interface does not support at\nleast 256KB max. transfer size for these\ntests. Increase "
              "the transfer size with the\n SetTransferSize.exe utility.\n\nThis operation cannot be executed");
}

// "inquiry CDB" over SATA in each VRK-M2 personality, on the drive of that personality: the
// personality's own SATA class runs (its header names its validation file and personality), and
// the summary and the verdict are in the log.
struct InquiryCase {
    const char* name;
    const char* profile;
    // Row in the dialog's personality list. It must belong to the same personality as `profile`,
    // as the row picks the test class and the profile picks the drive.
    int row;
    const char* person;
    // Matched as one string, so the three lines must follow each other directly and in this order.
    const char* header;  // the class's header lines
};
// GoogleTest finds this by argument type and prints the name rather than the struct's bytes.
void PrintTo(const InquiryCase& c, std::ostream* os) { *os << c.name; }

const InquiryCase kInquiryCases[] = {
    {"Krt", "VRK-M2/KRT/SATA", 3, "KRT (Emblona)",
     "<TS>Test:   Kestrelix.exe / SATA / VRK-M2,     v/1.2\n<TS>Validation file: inquiryVrk3KRT.val\n"
     "<TS>Configured for:  VRK3 KRT SA drive personality\n"},
    {"Krtx", "VRK-M2/KRTX/SATA", 4, "KRT (Corvane)",
     "<TS>Test:   Kestrelix.exe / SATA / VRK-M2,     v/1.2\n<TS>Validation file: inquiryVrk3KRTX.val\n"
     "<TS>Configured for:  VRK3 KRTX SA drive personality\n"},
    {"Morvale", "VRK-M2/MORVALE/SATA", 0, "Morvale",
     "<TS>Test:   Kestrelix.exe / SATA / VRK-M2,     v/1.2\n<TS>Validation file: inquiryVrk3Morvale.val\n"
     "<TS>Configured for:  VRK3 Morvale SA drive personality\n"},
};

class SataInquiry : public SuitesTest, public ::testing::WithParamInterface<InquiryCase> {};

TEST_P(SataInquiry, LogsTheSummaryAndTheVerdict) {
    const InquiryCase& c = GetParam();
    start(c.profile);
    const int from = mark();
    // The Morvale file serves every personality, because only its folder counts: the Krt case
    // still logs inquiryVrk3KRT.val.
    drv().answerFileDialog(validationFile("inquiryVrk3Morvale.val").c_str());
    drv().onDialog(IDD_TQ_REGRESSION)
        .select(runners::kTqControls.testList, 5)
        .select(runners::kTqControls.personList, c.row)
        .click(runners::kTqControls.browse)
        .click(runners::kTqControls.execute);
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    awaitWorkers();
    const std::string log = since(from);
    EXPECT_TRUE(Has(log, "\nExecution Info\n  Test : inquiry CDB\n  Index : 0\n  Interface : SATA\n"));
    EXPECT_TRUE(Has(log, std::string("  Personality : ") + c.person + "\n"));
    EXPECT_TRUE(Has(log, c.header)) << log.substr(0, 3000);
    EXPECT_TRUE(Has(log, "<TS>All execution completed SUCCESSFULLY!\n"))
        << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_TRUE(Has(log, "*           THIS TEST HAS SUCCEEDED            *\n"));
}

// The case name becomes the test's suffix, as in /Krt, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Runners, SataInquiry, ::testing::ValuesIn(kInquiryCases),
                         [](const ::testing::TestParamInfo<InquiryCase>& i) { return i.param.name; });

// The four Testing commands are alive in the full edition once a drive is connected.
TEST_F(SuitesTest, TheFourTestingCommandsAreEnabled) {
    start(kSata);
    // Only the menu state is read; no command is sent, so there are no workers to wait for.
    for (UINT id : {ID_TESTING_DRIVE_TEST, ID_TESTING_TQ_COMPLIANCE, ID_TESTING_HVRK_COMPLIANCE, ID_TESTING_HVRK_REGRESSION})
        EXPECT_TRUE(drv().menuItem(id).enabled) << id;
}

}  // namespace
