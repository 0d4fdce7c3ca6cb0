// READ BUFFER: every object run of both generations, the faults its sub-tests catch, the run
// numbers that differ from the slots, and the transfer mode a failed echo read gives back.
#include "compliance/tests/native_a/readbuf.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// An echo buffer read that a drive answers GOOD although nothing was written since the reset.
const auto kEchoKeptOverReset = vrktest::PatchedAnswer({0x3C, 0x0A}, [](sim::ScsiResult& res) {
    if (res.status != sim::status::kCheckCondition || res.sense[12] != 0x2C) return;
    res.status = sim::status::kGood;
    res.senseLength = 0;
});

std::vector<sim::FaultScope> corruptFirstBufferRead(vrktest::RecordingDrive& d) {
    std::vector<sim::FaultScope> v;
    v.push_back(d.faults().corruptData(100, 0x01, {.opcode = 0x3C}));
    return v;
}

const ObjectRun kReadbufRuns[] = {
    // Generation 3 on its drive: a run of all passes with sub-tests 1, 4 and 12 excluded. Run 10 is
    // the data mode test, run 11 the descriptor mode test, whatever their slots.
    {.name = "ReadbufVrk3Morvale_all", .make = Make<ReadbufVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Readbuf index = 12",
                     "***************** SUB-TEST (10) *****************\nValidating data mode test",
                     "***************** SUB-TEST (11) *****************\nValidating descriptor mode test",
                     " - Buffer ID = 0xDE is not supported", " - Request buffer offset larger than supported",
                     " - Passed sending Serial-Over-SCSI (SOS)", " - Passed validation of SOS test"},
     .absentLines = {" - Buffer ID = 0xDD is not supported"}},
    {.name = "ReadbufVrk3Morvale_1", .make = Make<ReadbufVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - LUN = 7 should be ignored", "\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""}},
    {.name = "ReadbufVrk3Morvale_4", .make = Make<ReadbufVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    // The echo buffer test passes all its phases; the change back to the test's initiator, outside
    // its handler, ends the run.
    {.name = "ReadbufVrk3Morvale_12", .make = Make<ReadbufVrk3Morvale>, .steps = {{12, Verdict::Escape}},
     .expectLines = {" - The echo buffer size = 256(0x100)", " - READ BUFFER BEFORE SENDING WRITE BUFFER",
                     " - Multiple read echo buffers are allowed, iteration #9", "\"i16 iid(ui8 ha, ui32 newid)\""},
     .absentLines = {" - Failed validation of echo buffer mode test"}},
    {.name = "ReadbufVrk3Morvale_10", .make = Make<ReadbufVrk3Morvale>, .steps = {{10, Verdict::Pass}},
     .expectLines = {"Validating data mode test", " - Passed validation of data mode test"},
     .absentLines = {"Validating descriptor mode test"}},
    {.name = "ReadbufVrk3Morvale_11", .make = Make<ReadbufVrk3Morvale>, .steps = {{11, Verdict::Pass}},
     .expectLines = {"Validating descriptor mode test", " - Passed validation of descriptor mode test"},
     .absentLines = {"Validating data mode test"}},
    // Generation 2 on a TQ-160 drive, index by index: no unsupported-id phase, no section lines.
    {.name = "ReadbufVrk2Morvale", .make = Make<ReadbufVrk2Morvale>, .steps = InOrder("EPPEPPPPPPPEP"),
     .profile = "VRK TQ160",
     .expectLines = {"Test:   readbufVrk2.exe,     v/1.2", " - Passed validation of echo buffer desc. mode test"},
     .absentLines = {" - VERIFY BUFFER OFFSET IGNORED", " - Test there are 0's in desc. for unsupported buffer ID's"}},

    // Faults: an echo buffer read after the reset accepted, one byte of buffer 0 read back wrong, a
    // drive without the serial-over-SCSI console.
    {.name = "ReadbufVrk3Morvale_echoKeptOverReset", .make = Make<ReadbufVrk3Morvale>,
     .steps = {{12, Verdict::Fail}}, .answer = kEchoKeptOverReset,
     .expectLines = {" - Issueing ECHO BUFFER mode should be rejected", " - Failed validation of echo buffer mode test"},
     .absentLines = {" - 1 write buffer, followed by many read buffers is OK"}},
    {.name = "ReadbufVrk3Morvale_dataByteWrong", .make = Make<ReadbufVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .faults = corruptFirstBufferRead,
     .expectLines = {" - Read buffer failed at address = 0x000064",
                     " - Data expected = 0x64, actual data = 0x65", " - Failed validation of data mode test"}},
    {.name = "ReadbufVrk3Morvale_noConsole", .make = Make<ReadbufVrk3Morvale>, .steps = {{14, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.hasConsole = false; }, .expectLines = {" - Failed validation of SOS test"}},
};

VRK_OBJECT_RUNS(Readbuf, kReadbufRuns);

class ReadbufMends : public vrktest::ObjectRunFixture {};

// An echo read that fails under the hardware compare hands the tester back its own transfer mode.
TEST_F(ReadbufMends, AFailedEchoReadRestoresTheTransferMode) {
    const ObjectRun row{.name = "echoRefused", .make = Make<ReadbufVrk3Morvale>, .steps = {{12, Verdict::Fail}},
                        .faults = [](vrktest::RecordingDrive& d) {
                            std::vector<sim::FaultScope> v;
                            v.push_back(d.faults().failCommand(
                                sim::status::kCheckCondition,
                                sim::Sense::fixed(sim::key::kHardwareError, sim::asc::kInternalTargetFailure),
                                {.opcode = 0x3C, .nth = 2}));
                            return v;
                        },
                        .expectLines = {" - Verify buffer offset was ignored",
                                        " - Failed validation of echo buffer mode test"}};
    runRow(row);
    EXPECT_FALSE(sim_state().compare_mode);
}

}  // namespace
