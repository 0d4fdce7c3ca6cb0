// PERSISTENT RESERVE OUT: every object run of both generations and the faults its sub-tests catch.
#include "compliance/tests/native_a/persisresout.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// A drive that registers with both keys 0 instead of refusing it.
const auto kZeroKeysAccepted = vrktest::PatchedAnswer({0x5F, 0x00}, [](sim::ScsiResult& res) {
    if (res.status != sim::status::kCheckCondition || res.sense[12] != 0x55) return;
    res.status = sim::status::kGood;
    res.senseLength = 0;
});

// A drive that refuses every parameter list length with the wrong field pointer.
const auto kLengthPointerWrong = vrktest::PatchedAnswer({0x5F, 0x00}, [](sim::ScsiResult& res) {
    if (res.status == sim::status::kCheckCondition && res.sense[12] == 0x1A) res.sense[17] = 8;
});

const ObjectRun kPersisresoutRuns[] = {
    // Generation 3 on its drive: a run of all passes with sub-tests 3 and 12 to 23 excluded; each of
    // those alone ends the run at its linked command or initiator change, or (23) fails there.
    {.name = "PersisresoutVrk3Morvale_all", .make = Make<PersisresoutVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Persisresout index = 23", " - Passed validation of allocation length test",
                     " - Passed validation param list res. fields test", " - Passed validation of obsolete test"}},
    {.name = "PersisresoutVrk3Morvale_3", .make = Make<PersisresoutVrk3Morvale>, .steps = {{3, Verdict::Escape}},
     .expectLines = {" - Passed issuing perisis. res. out SCSI cmd",
                     " - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "PersisresoutVrk3Morvale_12", .make = Make<PersisresoutVrk3Morvale>, .steps = {{12, Verdict::Escape}},
     .expectLines = {" - Test the APTPL bit when preempting", " - Test the APTPL bit when preempt & clearing",
                     "\"i16 iid(ui8 ha, ui32 newid)\""}},
    {.name = "PersisresoutVrk3Morvale_13", .make = Make<PersisresoutVrk3Morvale>, .steps = {{13, Verdict::Escape}},
     .expectLines = {" - Preempt & supply bad reserve key"}},
    {.name = "PersisresoutVrk3Morvale_14", .make = Make<PersisresoutVrk3Morvale>, .steps = {{14, Verdict::Escape}},
     .expectLines = {" - Register init. 0"}},
    {.name = "PersisresoutVrk3Morvale_15", .make = Make<PersisresoutVrk3Morvale>, .steps = {{15, Verdict::Escape}},
     .expectLines = {" - This is initiator 1"}},
    {.name = "PersisresoutVrk3Morvale_16", .make = Make<PersisresoutVrk3Morvale>, .steps = {{16, Verdict::Escape}}},
    {.name = "PersisresoutVrk3Morvale_17", .make = Make<PersisresoutVrk3Morvale>, .steps = {{17, Verdict::Escape}}},
    {.name = "PersisresoutVrk3Morvale_18", .make = Make<PersisresoutVrk3Morvale>, .steps = {{18, Verdict::Escape}}},
    {.name = "PersisresoutVrk3Morvale_19", .make = Make<PersisresoutVrk3Morvale>, .steps = {{19, Verdict::Escape}}},
    {.name = "PersisresoutVrk3Morvale_20", .make = Make<PersisresoutVrk3Morvale>, .steps = {{20, Verdict::Escape}},
     .expectLines = {" - Passed perisis. res. clear all"}},
    {.name = "PersisresoutVrk3Morvale_21", .make = Make<PersisresoutVrk3Morvale>, .steps = {{21, Verdict::Escape}}},
    {.name = "PersisresoutVrk3Morvale_22", .make = Make<PersisresoutVrk3Morvale>, .steps = {{22, Verdict::Escape}}},
    // Generation 3 catches the initiator change of the native personality's command set.
    {.name = "PersisresoutVrk3Morvale_23", .make = Make<PersisresoutVrk3Morvale>, .steps = {{23, Verdict::Fail}},
     .expectLines = {" - Reserved under init. 1 with type 0x01", " - Failed validation of cmds under res. test"}},
    // A personality the tests do not know lists no command: sub-test 23 passes without one.
    {.name = "PersisresoutVrk3Morvale_23_unknownPersonality", .make = Make<PersisresoutVrk3Morvale>,
     .steps = {{23, Verdict::Pass}}, .args = {"-person=NO_SUCH_PERSONALITY"},
     .expectLines = {" - Passed validation of cmds under res. test"},
     .absentLines = {" - Issuing perisis. res. out SCSI cmd"}},
    {.name = "PersisresoutVrk2Morvale_23_unknownPersonality", .make = Make<PersisresoutVrk2Morvale>,
     .steps = {{23, Verdict::Pass}}, .profile = "VRK TQ160", .args = {"-person=NO_SUCH_PERSONALITY"},
     .absentLines = {" - Issuing perisis. res. out SCSI cmd"}},
    // Generation 2 on a TQ-160 drive, index by index. What a sub-test that ends the run leaves
    // registered makes the REGISTER of the next ones conflict (4 after 3; 13 to 15, 18 and 19 after
    // 12), until a sub-test's cleanup clears it.
    {.name = "PersisresoutVrk2Morvale", .make = Make<PersisresoutVrk2Morvale>,
     .steps = InOrder("PPEFPPPPPPPEFFFEEFFEEEE"), .profile = "VRK TQ160",
     .expectLines = {"Test:   persisresoutVrk2.exe,     v/1.2"}},

    // Faults: REGISTER with both keys 0 accepted, a length refusal pointing at the wrong byte, a
    // reserved bit of the CDB accepted.
    {.name = "PersisresoutVrk3Morvale_zeroKeysAccepted", .make = Make<PersisresoutVrk3Morvale>,
     .steps = {{14, Verdict::Fail}}, .answer = kZeroKeysAccepted,
     .expectLines = {" - Register with zero serv. act. res. key", " - Failed issuing perisis. res. out SCSI cmd",
                     " - Failed validation of serv. act. res. key test"}},
    {.name = "PersisresoutVrk3Morvale_lengthPointerWrong", .make = Make<PersisresoutVrk3Morvale>,
     .steps = {{5, Verdict::Fail}}, .answer = kLengthPointerWrong,
     .expectLines = {" - Failed validation sense key specific fields", " - Failed validation of allocation length test"}},
    {.name = "PersisresoutVrk3Morvale_reservedBitAccepted", .make = Make<PersisresoutVrk3Morvale>,
     .steps = {{1, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x5F); },
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #5",
                     " - Failed validation of reserved fields test; byte #1"}},
};

VRK_OBJECT_RUNS(Persisresout, kPersisresoutRuns);

}  // namespace
