// LOG SELECT: every object run of both generations, the faults its sub-tests catch, the run numbers
// that differ from the slots, and a parameter list length walk that stale data in "W" cannot sway.
#include "compliance/tests/native_pages/log_blocks.h"
#include "compliance/tests/native_pages/logsel.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RecordingDrive;
using vrktest::Verdict;

// A list of two whole pages' length (0x50) on page 0x02 refused at the length field instead of in
// the list.
const auto kSumRefusedAsLength = vrktest::PatchedAnswer({0x4C, 0x00, 0x00, 0, 0, 0, 0, 0, 0x50}, [](sim::ScsiResult& res) {
    if (res.status != sim::status::kCheckCondition || res.sense[12] != 0x26) return;
    res.sense[12] = 0x24;
    res.sense[15] = 0xCF;
    res.sense[16] = 0x00;
    res.sense[17] = 0x07;
});

// ETC of a compression page parameter taken.
const auto kEtcTaken = vrktest::PatchedAnswer({0x4C}, [](sim::ScsiResult& res) {
    if (res.status != sim::status::kCheckCondition || res.sense[12] != 0x26 || (res.sense[15] & 0x07) != 4) return;
    res.status = sim::status::kGood;
    res.senseLength = 0;
});

const ObjectRun kLogselRuns[] = {
    // Generation 3 on its drive: a run of all passes with sub-tests 1, 4, 6, 8 and 9 excluded; each of
    // them alone ends the run at its identify message, linked command or first other initiator.
    {.name = "LogselVrk3Morvale_all", .make = Make<LogselVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Test:   logselVrk3.exe,     v/1.2", "...skipping test Logsel index = 9",
                     " - Param list length set to 0x8000, when SP set", " - This param. len. is multiple page boundary",
                     " - Issue parameter blk with TMC bits = 11b", " - Issue parameter blk with param. value 0xFFFF",
                     " - Passed validation of param. blk. ascend order test"},
     .absentLines = {"Validating hard reset test"}},
    {.name = "LogselVrk3Morvale_1", .make = Make<LogselVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - LUN = 7 should be ignored", "\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""}},
    {.name = "LogselVrk3Morvale_4", .make = Make<LogselVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "LogselVrk3Morvale_6", .make = Make<LogselVrk3Morvale>, .steps = {{6, Verdict::Escape}},
     .expectLines = {" - Param list length set to 0x8000, when PCR set", " - Attempt to reset all PC's to default values",
                     "\"i16 iid(ui8 ha, ui32 newid)\""},
     .absentLines = {" - Expect no sense to be generated for init. #"}},
    {.name = "LogselVrk3Morvale_8", .make = Make<LogselVrk3Morvale>, .steps = {{8, Verdict::Escape}},
     .expectLines = {" - Verify page control 0x01 and param list len check cond.",
                     " - Reset PC(0x02 & 0x03)'s threshold to def. val.", "\"i16 iid(ui8 ha, ui32 newid)\""}},
    // Run 9 is the hard reset test, in the last slot: it ends at its first other initiator, before
    // any reset.
    {.name = "LogselVrk3Morvale_9", .make = Make<LogselVrk3Morvale>, .steps = {{9, Verdict::Escape}},
     .expectLines = {"***************** SUB-TEST (9) *****************\nValidating hard reset test",
                     " - Passed setting all PC's to non-default values", "\"i16 iid(ui8 ha, ui32 newid)\""},
     .absentLines = {" - A SCSI bus reset is a type of hard reset"}},
    {.name = "LogselVrk3Morvale_10", .make = Make<LogselVrk3Morvale>, .steps = {{10, Verdict::Pass}},
     .expectLines = {"***************** SUB-TEST (10) *****************\nValidating parameter list length test",
                     " - Passed validation of parameter list length test"},
     .absentLines = {"Validating hard reset test"}},
    // Generation 2 on a TQ-160 drive, index by index.
    {.name = "LogselVrk2Morvale", .make = Make<LogselVrk2Morvale>, .steps = InOrder("EPPEPEPEEPPPPPPPPP"),
     .profile = "VRK TQ160",
     .expectLines = {"Test:   logselVrk2.exe,     v/1.2", " - Passed validation of param. blk. bit field test"}},

    // Faults: a sum of whole pages refused at the length field, ETC taken on the compression page.
    {.name = "LogselVrk3Morvale_sumRefusedAsLength", .make = Make<LogselVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .answer = kSumRefusedAsLength,
     .expectLines = {" - Parameter list len 0x0050 should be rejected\n - The page code = 0x02",
                     " - This param. len. is multiple page boundary", " - Failed validation parameter list length test"}},
    {.name = "LogselVrk3Morvale_etcTaken", .make = Make<LogselVrk3Morvale>, .steps = {{15, Verdict::Fail}},
     .answer = kEtcTaken,
     .expectLines = {" - Issue parameter blk with ETC bit set\n - The present CDB's PC(0x32)",
                     " - Failed validation log param. blk. bit field test"}},
};

VRK_OBJECT_RUNS(Logsel, kLogselRuns);

class LogselMends : public vrktest::ObjectRunFixture {};

// What an earlier test leaves in "W" past the block (here a whole page 0x03 behind the page 0x02
// block, which would make the length 0x80 a valid list) does not reach the drive.
TEST_F(LogselMends, TheLengthWalkSendsZerosPastItsBlock) {
    const ObjectRun row{.name = "staleWriteBuffer", .make = Make<LogselVrk3Morvale>, .steps = {{10, Verdict::Pass}}};
    start(row);
    utilities u;
    const logblocks::Block stale = logblocks::MakeBlock(u, logblocks::kReadErrors);
    for (ui32 i = 0; i < stale.length; ++i) put_byte("W", 64 + i, stale[static_cast<int>(i)]);
    const vrktest::RunOutcome out = runIndex(row, 10);
    EXPECT_EQ(Verdict::Pass, out.verdict);
}

// The comparisons of the current values with the defaults run under the hardware compare: one whose
// compared read fails hands the tester back its own transfer mode. (The sub-tests that hold them end
// at their other initiators before them on the simulated tester; a test-only sub-test reaches them.)
class ComparisonRun : public LogselVrk3Morvale {
public:
    i16 RunSubTests(ui16* index) override {
        static const SubTest<ComparisonRun> kTable[1] = {&ComparisonRun::Compare};
        return RunNative(kTable, index, false);
    }
    i16 Compare(ui16 n) {
        return Chained(n, {"Validating comparison", " - Passed comparison", " - Failed comparison"}, [](Steps& s) {
            logblocks::DefaultComparison(s, logblocks::kWriteErrors, logblocks::Values::Threshold);
        });
    }
};

TEST_F(LogselMends, AFailedComparedReadRestoresTheTransferMode) {
    const ObjectRun row{.name = "comparedReadFails", .make = Make<ComparisonRun>, .steps = {{1, Verdict::Fail}},
                        .faults = [](RecordingDrive& d) {
                            std::vector<sim::FaultScope> v;
                            v.push_back(d.faults().failCommand(
                                sim::status::kCheckCondition,
                                sim::Sense::fixed(sim::key::kHardwareError, sim::asc::kInternalTargetFailure),
                                {.opcode = 0x4D, .nth = 2}));
                            return v;
                        },
                        .expectLines = {" - Verifing PC(0x02)'s threshold values were def'd", " - Failed comparison"}};
    runRow(row);
    EXPECT_FALSE(sim_state().compare_mode);
}

}  // namespace
