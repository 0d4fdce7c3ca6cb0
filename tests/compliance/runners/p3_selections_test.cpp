// The VRK-P3 suite on its two virtual drives, as a user runs it: "HVRK Compliance Suite...", the
// personality's row, Browse to data/validation/, Execute, OK. Its selection 0 ends at the Misc
// object (whose later groups want cartridges the VRK-P3 utilities have no prompt for); the objects
// after it run through selection 1 and, the intervention ones, one by one.
#include <fstream>

#include "compliance/runners/regression_dialogs.h"
#include "tests/compliance/runners/runners_fixture.h"

namespace {

using namespace runnerstest;

struct P3Drive {
    std::string name;
    std::string profile;
    int personalityRow;
};

void PrintTo(const P3Drive& d, std::ostream* os) { *os << d.name; }

const P3Drive kDrives[] = {{"Morvale", "VRK-P3", 0}, {"Vq", "VRK-P3/VQ/SCSI", 1}};

class P3Selections : public RunnersFixture, public ::testing::WithParamInterface<P3Drive> {
protected:
    // One run of the suite's test row `row`; the whole log.
    std::string run(int row, const char* index = "0") {
        start(GetParam().profile);
        drive_->setRecording(false);
        mark();
        drv().answerFileDialog(validationFile("OrbelMorvale.exc").c_str());
        drv().onDialog(IDD_HVRK_REGRESSION)
            .select(runners::kHvrkControls.testList, row)
            .type(runners::kHvrkControls.indexBox, index)
            .select(runners::kHvrkControls.personList, GetParam().personalityRow)
            .click(runners::kHvrkControls.browse)
            .click(runners::kHvrkControls.execute);
        EXPECT_TRUE(drv().command(ID_TESTING_HVRK_COMPLIANCE));
        awaitWorkers();
        return log();
    }
    static std::string tail(const std::string& log) { return log.substr(log.size() > 4000 ? log.size() - 4000 : 0); }
};

TEST_P(P3Selections, AllTestsEndAtTheMiscObject) {
    const std::string log = run(0);
    // Erase, Glc, Load and Medrmv pass; Misc is the fifth object and the last.
    EXPECT_EQ(Count(log, kSucceeded), 4) << tail(log);
    EXPECT_EQ(Count(log, "Validation file: "), 5);
    const size_t misc = log.rfind("Validation file: misc");
    ASSERT_NE(misc, std::string::npos) << tail(log);
    EXPECT_EQ(log.find("Validation file: ", misc + 1), std::string::npos);
    // The run of all stops at group 4's failed wait: the failure banner, the verdict, nothing after.
    EXPECT_TRUE(Has(log, " - Failed waiting for media access ready state")) << tail(log);
    EXPECT_EQ(Count(log, runners::kFailedLine), 1) << tail(log);
    EXPECT_TRUE(Has(log, "<TS>Execution FAILED.\n")) << tail(log);
    EXPECT_EQ(log.find("<TS>", log.find("<TS>Execution FAILED.\n") + 1), std::string::npos) << tail(log);
    EXPECT_FALSE(Has(log, "All execution completed SUCCESSFULLY!"));
    expectObjectsDeleted();
}

TEST_P(P3Selections, MostTestsPassEveryObjectWithoutIntervention) {
    const std::string log = run(1);
    EXPECT_EQ(Count(log, kSucceeded), 31) << tail(log);
    EXPECT_EQ(Count(log, "Validation file: "), 31);
    EXPECT_TRUE(Has(log, "<TS>All execution completed SUCCESSFULLY!\n")) << tail(log);
    EXPECT_FALSE(Has(log, "Execution FAILED."));
    expectObjectsDeleted();
}

// "misc. tests" from number 110, a group-6 sub-test: its media wait fails and raises, which the
// worker reports with its exception banner.
TEST_P(P3Selections, MiscGroupSixWaitRaises) {
    const std::string log = run(12, "110");
    EXPECT_EQ(Count(log, runners::kExceptionLine), 1) << tail(log);
    EXPECT_EQ(Count(log, kSucceeded), 0);
    EXPECT_TRUE(Has(log, "<TS>Execution FAILED.\n")) << tail(log);
    expectObjectsDeleted();
}

INSTANTIATE_TEST_SUITE_P(Runners, P3Selections, ::testing::ValuesIn(kDrives),
                         [](const ::testing::TestParamInfo<P3Drive>& i) { return i.param.name; });

// The intervention objects after Misc, which selection 0 does not reach, each from its own row.
struct P3SingleRow {
    std::string name;
    std::string profile;
    int personalityRow;
    int testRow;  // "VRKLockreel" 4, "read attribute CDB" 18
    const char* file;
};

void PrintTo(const P3SingleRow& r, std::ostream* os) { *os << r.name; }

const P3SingleRow kSingles[] = {
    {"MorvaleLockreel", "VRK-P3", 0, 4, "Validation file: lockreelOrbelMorvale.val"},
    {"MorvaleReadattrib", "VRK-P3", 0, 18, "Validation file: readattribOrbelMorvale.val"},
    {"VqLockreel", "VRK-P3/VQ/SCSI", 1, 4, "Validation file: lockreelOrbelVq.val"},
    {"VqReadattrib", "VRK-P3/VQ/SCSI", 1, 18, "Validation file: readattribOrbelVq.val"},
};

class P3Singles : public RunnersFixture, public ::testing::WithParamInterface<P3SingleRow> {};

TEST_P(P3Singles, TheObjectPasses) {
    const P3SingleRow& row = GetParam();
    start(row.profile);
    drive_->setRecording(false);
    mark();
    drv().answerFileDialog(validationFile("OrbelMorvale.exc").c_str());
    drv().onDialog(IDD_HVRK_REGRESSION)
        .select(runners::kHvrkControls.testList, row.testRow)
        .select(runners::kHvrkControls.personList, row.personalityRow)
        .click(runners::kHvrkControls.browse)
        .click(runners::kHvrkControls.execute);
    ASSERT_TRUE(drv().command(ID_TESTING_HVRK_COMPLIANCE));
    awaitWorkers();
    const std::string log = this->log();
    EXPECT_TRUE(Has(log, row.file)) << log.substr(0, 3000);
    EXPECT_EQ(Count(log, kSucceeded), 1) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_TRUE(Has(log, "<TS>All execution completed SUCCESSFULLY!\n"));
    expectObjectsDeleted();
}

INSTANTIATE_TEST_SUITE_P(Runners, P3Singles, ::testing::ValuesIn(kSingles),
                         [](const ::testing::TestParamInfo<P3SingleRow>& i) { return i.param.name; });

}  // namespace
