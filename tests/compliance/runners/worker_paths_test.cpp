// The regression worker's paths, each forced by the virtual drive: a failing third object, a loop
// that fails on its second pass, Stop Test in a media wait, an exception that leaves an object,
// and the factory's refusals. Every path deletes every object and frees its record.
#include <atomic>
#include <filesystem>

#include "compliance/runners/regression_worker.h"
#include "compliance/runners/test_factories.h"
#include "tests/compliance/runners/runners_fixture.h"

namespace {

using namespace runnerstest;

const char* const kSummary = "The summary of this run\n";

// The drive after the log shows `count` lines holding `text` (an object's banner line): from then
// on the commands that `fault` takes are answered by it.
class AfterBanner {
public:
    AfterBanner(std::string text, int count) : text_(std::move(text)), count_(count) {}
    bool reached() {
        for (int n = g_pLogBuffer->GetLineCount(); scanned_ < n; ++scanned_)
            if (std::string((LPCTSTR)g_pLogBuffer->GetLine(scanned_)).find(text_) != std::string::npos) ++seen_;
        return seen_ >= count_;
    }
    void from(int line) { scanned_ = line; }

private:
    std::string text_;
    int count_;
    int seen_ = 0;
    int scanned_ = 0;
};

class WorkerPaths : public RunnersFixture {
protected:
    CTqRunRecord* record(int selection, BYTE loop = 0) {
        auto* r = new CTqRunRecord;
        r->nSelection = selection;
        r->nSubTestIndex = 0;
        r->nPersonality = 0;
        r->bLoop = loop;
        r->bVerbose = 0;
        r->nFamily = 0;
        r->nInterface = 0;
        r->strValidationFolder = validationFolder().c_str();
        r->strSummary = kSummary;
        return r;
    }
    // Every TEST UNIT READY after the banner answers a hardware error: the object's media wait fails.
    void failTurAfter(const std::string& banner, int count) {
        auto after = std::make_shared<AfterBanner>(banner, count);
        after->from(g_pLogBuffer->GetLineCount());
        drive_->setAnswer([after](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdb[0] != 0x00 || !after->reached()) return false;
            CheckCondition(res, 0x04, 0x44, 0x00);
            return true;
        });
    }
    void run(CTqRunRecord* r) {
        ASSERT_TRUE(runners::StartRegressionWorker(TqRegressionThread, r));
        awaitWorkers();
    }
};

TEST_F(WorkerPaths, TheThirdObjectFailsAndNothingRunsAfterIt) {
    start("VRK-M2", k16MiB);
    mark();
    // Selection 1: Inquiry, Internal, Locate ... Locate's media wait fails.
    failTurAfter("Validation file: locateVrk3Morvale.val", 1);
    run(record(1));
    const std::string log = this->log();
    EXPECT_EQ(Count(log, "Validation file: "), 3) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    EXPECT_EQ(Count(log, runnerstest::kSucceeded), 2);
    EXPECT_EQ(Count(log, runners::kFailedLine), 1);
    EXPECT_FALSE(Has(log, runners::kExceptionLine));
    // After the failing object: the tester's dump, the summary, then the banner after the objects
    // are deleted, then the verdict and nothing else.
    const size_t summary = log.find(kSummary);
    ASSERT_NE(summary, std::string::npos);
    EXPECT_LT(log.rfind("Validation file: locateVrk3Morvale.val"), summary);
    const std::string end = std::string("<TS>") + runners::kStarLine + "<TS>" + runners::kFailedLine + "<TS>" +
                            runners::kStarLine + "<TS>Execution FAILED.\n";
    ASSERT_GE(log.size(), end.size());
    EXPECT_EQ(log.substr(log.size() - end.size()), end);
    EXPECT_LT(summary, log.size() - end.size());
    EXPECT_FALSE(Has(log, "All execution completed SUCCESSFULLY!"));
    expectObjectsDeleted();
}

TEST_F(WorkerPaths, ALoopRepeatsTheListUntilItsSecondPassFails) {
    start("VRK-M2", k16MiB);
    mark();
    failTurAfter("Validation file: turVrk3Morvale.val", 2);
    run(record(35, 1));  // "TUR CDB", looping
    const std::string log = this->log();
    EXPECT_EQ(Count(log, "Validation file: turVrk3Morvale.val"), 2);
    EXPECT_EQ(Count(log, runnerstest::kSucceeded), 1);
    EXPECT_EQ(Count(log, runners::kFailedLine), 1);
    EXPECT_TRUE(Has(log, "<TS>Execution FAILED.\n"));
    expectObjectsDeleted();
}

// Stop Test while an object waits for its medium: the tester refuses the wait's next command, the
// wait fails the object, and the run ends as the user asked.
TEST_F(WorkerPaths, StopTestInAMediaWaitFailsTheObjectAndEndsTheRun) {
    start("VRK-M2", k16MiB);
    mark();
    auto after = std::make_shared<AfterBanner>("Validation file: inquiryVrk3Morvale.val", 1);
    after->from(g_pLogBuffer->GetLineCount());
    drive_->setAnswer([after](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x00 || !after->reached() || g_bUserAbort) return false;
        CheckCondition(res, 0x02, 0x04, 0x01);  // becoming ready: the wait asks again
        g_bUserAbort = 1;                        // and the user presses Stop Test
        return true;
    });
    run(record(1));
    const std::string log = this->log();
    EXPECT_EQ(Count(log, "Validation file: "), 1);
    EXPECT_FALSE(Has(log, runnerstest::kSucceeded));
    EXPECT_TRUE(Has(log, kSummary));
    const std::string end = std::string("<TS>") + runners::kStarLine + "<TS>" + runners::kFailedLine + "<TS>" +
                            runners::kStarLine + "<TS>Execution FAILED.\n" +
                            "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n";
    ASSERT_GE(log.size(), end.size());
    EXPECT_EQ(log.substr(log.size() - end.size()), end);
    EXPECT_EQ(g_bUserAbort, 0);
    expectObjectsDeleted();
}

// An exception outside the sub-tests: an exclusion file that names a sub-test past the skip table
// raises the invalid-argument exception while the worker reads it. The exception banner, no
// failure banner, nothing of the object run.
TEST_F(WorkerPaths, AnExceptionThatLeavesTheObjectEndsWithTheExceptionBanner) {
    start("VRK-M2", k16MiB);
    std::filesystem::create_directories(tmp().file("vals"));
    tmp().write("vals/Vrk3Morvale.exc", "Tur:300\n");
    mark();
    CTqRunRecord* r = record(35);  // "TUR CDB"
    r->strValidationFolder = tmp().file("vals").c_str();
    run(r);
    const std::string log = this->log();
    EXPECT_TRUE(Has(log, "Validation file: turVrk3Morvale.val"));
    EXPECT_TRUE(Has(log, "...skipping test Tur index = 300")) << log.substr(0, 3000);
    EXPECT_FALSE(Has(log, "SUB-TEST"));
    EXPECT_FALSE(Has(log, runners::kFailedLine));
    EXPECT_FALSE(Has(log, runnerstest::kSucceeded));
    EXPECT_FALSE(Has(log, kSummary));
    const std::string end = std::string("<TS>") + runners::kStarLine + "<TS>" + runners::kExceptionLine + "<TS>" +
                            runners::kStarLine + "<TS>Execution FAILED.\n";
    ASSERT_GE(log.size(), end.size());
    EXPECT_EQ(log.substr(log.size() - end.size()), end);
    expectObjectsDeleted();
}

TEST_F(WorkerPaths, RefusedSelectionsRunNothing) {
    struct Case {
        int selection;
        int os;
        std::string lines;
    } cases[] = {
        {42, 7, "<TS>Unable to determine which test to execute\n"},
        {0, 6,
         "<TS>This operating system enforces limitations that are unacceptable.\n"
         "<TS>Therefore you must upgrade your system to Win XP SP2 or later.\n"},
    };
    start("VRK-M2", k16MiB);
    for (const Case& c : cases) {
        g_nOsVersion = c.os;
        mark();
        drive_->clear();
        run(record(c.selection));
        EXPECT_EQ(log(), "\n<TS>SCSI Testing\n" + c.lines + "<TS>Execution FAILED.\n") << c.selection;
        EXPECT_TRUE(drive_->received().empty());
        expectObjectsDeleted();
    }
}

}  // namespace
