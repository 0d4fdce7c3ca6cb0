// TEST UNIT READY: every object run of both generations, and the faults its sub-tests catch.
#include "compliance/tests/native_a/tur.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kTurRuns[] = {
    // Generation 3 on its drive: a run of all passes with sub-tests 1, 4 and 5 excluded; each of those
    // alone ends the run (the identify message, the linked command) or fails (the other initiator,
    // caught by the guarded sub-test).
    {.name = "TurVrk3Morvale_all", .make = Make<TurVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Tur index = 5", " - Passed validation of flush data to tape test"}},
    {.name = "TurVrk3Morvale_1", .make = Make<TurVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - LUN = 7 should be ignored", "\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""}},
    {.name = "TurVrk3Morvale_4", .make = Make<TurVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "TurVrk3Morvale_5", .make = Make<TurVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .expectLines = {" - Setting initiator ID = 1", " - Failed validation of unit attention initiators test"}},
    // Generation 2 on a TQ-160 drive, index by index.
    {.name = "TurVrk2Morvale", .make = Make<TurVrk2Morvale>, .steps = InOrder("EPPEEP"), .profile = "VRK TQ160",
     .expectLines = {"Test:   turVrk2.exe,     v/1.2", "\"i16 iid(ui8 ha, ui32 newid)\""},
     .absentLines = {" - Failed validation of unit attention initiators test"}},

    // Faults: a drive that accepts a reserved bit, and one that refuses the vendor bits of the
    // control byte.
    {.name = "TurVrk3Morvale_reservedBitAccepted", .make = Make<TurVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x00); },
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #0",
                     " - Failed validation of reserved fields test; byte #1"}},
    {.name = "TurVrk3Morvale_controlRefused", .make = Make<TurVrk3Morvale>, .steps = {{3, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.vendorControlBitsRefused.set(0x00); },
     .expectLines = {" - Failed validation of unused bits test"}},
    // A drive whose TEST UNIT READY writes the buffered data to the medium.
    {.name = "TurVrk3Morvale_flushes", .make = Make<TurVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x00),
     .expectLines = {" - Bufferred data flushed when not suppose to be",
                     " - Failed validation of flush data to tape test"}},
};

VRK_OBJECT_RUNS(Tur, kTurRuns);

}  // namespace
