// Selection 0 of the value-line suite, as a user runs it: Kestrelix on a virtual drive of the
// layer's profile, "TQ Compliance Suite..." with "all tests (intervention)" and the personality's
// row, Browse to data/validation/, Execute, OK; the scripted operator answers the media prompts and
// puts a cartridge in when the notice asks. One CTest per personality and interface.
//
#include <cstdlib>
#include <fstream>

#include "compliance/runners/regression_dialogs.h"
#include "tests/compliance/runners/runners_fixture.h"

namespace {

using namespace runnerstest;

struct SelectionZeroRow {
    std::string name;
    std::string profile;
    int personalityRow;  // in the dialog's personality list
};

void PrintTo(const SelectionZeroRow& r, std::ostream* os) { *os << r.name; }

const SelectionZeroRow kRows[] = {
    {"MorvaleScsi", "VRK-M2", 0},
    {"MorvaleSata", kMorvaleSata, 0},
    {"KrtxScsi", "VRK-M2/KRTX/SCSI", 4},
    {"KrtxSata", "VRK-M2/KRTX/SATA", 4},
    {"VqScsi", "VRK-M2/VQ/SCSI", 2},
    {"VqSata", "VRK-M2/VQ/SATA", 2},
    {"BrixScsi", "VRK-M2/BRIX/SCSI", 1},
    {"BrixSata", "VRK-M2/BRIX/SATA", 1},
    {"KrtScsi", "VRK-M2/KRT/SCSI", 3},
    {"KrtSata", "VRK-M2/KRT/SATA", 3},
};

class SelectionZero : public RunnersFixture, public ::testing::WithParamInterface<SelectionZeroRow> {};

TEST_P(SelectionZero, RunsTheFortyObjectsWithTheNoticeBeforeTheNinth) {
    const SelectionZeroRow& row = GetParam();
    // Cartridges of 2 GiB: the objects share one tape, and the rewind and system tests write
    // 2 GB from where the others left it.
    start(row.profile, k1MiB, uint64_t(2) << 30);
    drive_->setRecording(false);
    mark();
    drv().answerFileDialog(validationFile("Vrk3Morvale.exc").c_str());
    drv().onDialog(IDD_TQ_REGRESSION)
        .select(runners::kTqControls.testList, 0)
        .select(runners::kTqControls.personList, row.personalityRow)
        .click(runners::kTqControls.browse)
        .click(runners::kTqControls.execute);
    ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
    awaitWorkers();
    const std::string log = this->log();
    const std::string tail = log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    if (const char* dump = std::getenv("VRK_RUNNERS_LOG")) std::ofstream(dump) << log;

    EXPECT_TRUE(Has(log, "  Test : all tests (intervention)\n")) << log.substr(0, 3000);
    EXPECT_EQ(Count(log, kSucceeded), 40) << tail;
    EXPECT_EQ(Count(log, "Validation file: "), 40);
    // Every object read its validation file from the folder chosen, and its exclusion file twice:
    // for the summary and for the run.
    EXPECT_EQ(Count(log, "<TS>Using validation file...\n"), 40);
    EXPECT_EQ(Count(log, "<TS>Using exclusion file...\n"), 80);
    EXPECT_TRUE(Has(log, "<TS>All execution completed SUCCESSFULLY!\n")) << tail;
    EXPECT_FALSE(Has(log, "Execution FAILED."));
    EXPECT_FALSE(Has(log, runners::kFailedLine));

    // The notice once, after the ninth object's banner and before its sub-tests.
    const std::vector<int> notices = noticesAt();
    ASSERT_EQ(notices.size(), 1u);
    const std::string upToNotice = log.substr(0, static_cast<size_t>(notices[0]));
    EXPECT_EQ(Count(upToNotice, "Validation file: "), 9);
    EXPECT_EQ(Count(upToNotice, kSucceeded), 8);
    EXPECT_TRUE(Has(upToNotice, "Validation file: inquiryVrk3")) << upToNotice.substr(upToNotice.size() - 2000);
    expectObjectsDeleted();
}

INSTANTIATE_TEST_SUITE_P(Runners, SelectionZero, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SelectionZeroRow>& i) { return i.param.name; });

}  // namespace
