// The servo test: every object run of both generations and the faults its sub-tests catch.
#include "compliance/tests/native_a/servo.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kServoRuns[] = {
    // Generation 3: 69 power cycles with the tape in the middle, then 3,000 flushed writes. No
    // sub-test is excluded.
    {.name = "ServoVrk3Morvale_all", .make = Make<ServoVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Test:   servoVrk3.exe,     v/1.2",
                     " - Writing filemarks 204000(0x00031CE0) to 207000(0x00032898)",
                     " - Remove from RAM all passwords, start from nothing", " - Wait 15s. for target to power-up",
                     " - Passed validation of mid-tape load test", " - Turn compression off",
                     " - Passed validation tape thrashing test"},
     .absentLines = {" - Writing filemarks 207000"}},
    // Generation 2: 51 passes.
    {.name = "ServoVrk2Morvale", .make = Make<ServoVrk2Morvale>, .steps = InOrder("PP"), .profile = "VRK TQ160",
     .expectLines = {" - Writing filemarks 150000(0x000249F0) to 153000(0x000255A8)",
                     " - Passed validation tape thrashing test"},
     .absentLines = {" - Writing filemarks 153000", " - Remove from RAM all passwords"}},

    // A drive that takes longer than 40 minutes to be ready after a power cycle.
    {.name = "ServoVrk3Morvale_slowPowerUp", .make = Make<ServoVrk3Morvale>, .steps = {{1, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.timing.calibration = std::chrono::minutes(41); },
     .expectLines = {" - Failed waiting for media access ready state", " - Failed validation of mid-tape load test"},
     .absentLines = {" - Writing filemarks 3000"}},
    // Filemarks refused in the third pass: no power cycle for that pass.
    {.name = "ServoVrk3Morvale_filemarksRefused", .make = Make<ServoVrk3Morvale>, .steps = {{1, Verdict::Fail}},
     .faults = vrktest::Refuses(0x10, 3),
     .expectLines = {" - Writing filemarks 6000(0x00001770) to 9000(0x00002328)",
                     " - Failed validation of mid-tape load test"}},
    // A write refused on the way.
    {.name = "ServoVrk3Morvale_writeRefused", .make = Make<ServoVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .faults = vrktest::Refuses(0x0A, 1000), .expectLines = {" - Failed validation tape thrashing test"}},
};

VRK_OBJECT_RUNS(Servo, kServoRuns);

class ServoMends : public vrktest::ObjectRunFixture {};

// A pass whose filemarks are refused ends the test before its power cycle.
TEST_F(ServoMends, RefusedFilemarksEndThePassBeforeItsPowerCycle) {
    runRow(kServoRuns[3]);
    EXPECT_EQ(2, log().count(" - START: Simulated power cycle via send diagnostics"));
}

}  // namespace
