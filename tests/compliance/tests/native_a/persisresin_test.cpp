// PERSISTENT RESERVE IN: every object run of both generations and the faults its sub-tests catch.
#include "compliance/tests/native_a/persisresin.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// A drive that reports its reservation as Exclusive Access (READ RESERVATION, data byte 21).
vrktest::RecordingDrive::Answer exclusiveAccessReported(vrktest::RecordingDrive& d) {
    return [&d](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x5E || r.cdb[1] != 0x01) return false;
        res = d.sim::Drive::execute(r);
        if (res.transferred >= 22 && r.data[7] == 16) r.data[21] = 0x03;
        return true;
    };
}

const ObjectRun kPersisresinRuns[] = {
    // Generation 3 on its drive: a run of all passes with sub-tests 3, 7, 8 and 9 excluded; each of
    // those alone ends the run at its linked command or initiator change.
    {.name = "PersisresinVrk3Morvale_all", .make = Make<PersisresinVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Persisresin index = 9", " - Passed validation of alloc. length test",
                     " - Passed validation of service action test"}},
    {.name = "PersisresinVrk3Morvale_3", .make = Make<PersisresinVrk3Morvale>, .steps = {{3, Verdict::Escape}},
     .expectLines = {" - Passed perisis. res. clear all", " - Issue 1st linked command satisfying flag=0, link=1"}},
    // The generation moves with REGISTER and CLEAR only.
    {.name = "PersisresinVrk3Morvale_7", .make = Make<PersisresinVrk3Morvale>, .steps = {{7, Verdict::Escape}},
     .expectLines = {" - Clear for initiator 1", " - Verify the generation field = 3", "\"i16 iid(ui8 ha, ui32 newid)\""},
     .absentLines = {" - Generation field != "}},
    {.name = "PersisresinVrk3Morvale_8", .make = Make<PersisresinVrk3Morvale>, .steps = {{8, Verdict::Escape}},
     .expectLines = {" - Setting initiator ID = 1"}, .absentLines = {" - Setting initiator ID = 2"}},
    {.name = "PersisresinVrk3Morvale_9", .make = Make<PersisresinVrk3Morvale>, .steps = {{9, Verdict::Escape}},
     .expectLines = {" - Reserve for initiator 1", " - Passed perisis. res. in read res."},
     .absentLines = {" - Target is reporting"}},
    // Generation 2 on a TQ-160 drive, index by index; sub-test 7 leaves K1 registered, so the
    // REGISTER of sub-test 9 conflicts.
    {.name = "PersisresinVrk2Morvale", .make = Make<PersisresinVrk2Morvale>, .steps = InOrder("PPEPPPEEF"),
     .profile = "VRK TQ160", .expectLines = {"Test:   persisresinVrk2.exe,     v/1.2"}},

    // Faults: a service action refusal pointing at the wrong bit; a reservation reported with
    // another type.
    {.name = "PersisresinVrk3Morvale_serviceActionBit", .make = Make<PersisresinVrk3Morvale>,
     .steps = {{5, Verdict::Fail}},
     .answer = vrktest::PatchedAnswer({0x5E, 0x02}, [](sim::ScsiResult& res) { res.sense[15] = 0xCB; }),
     .expectLines = {" - Failed validation sense key specific fields", " - Failed validation of service action test"}},
    {.name = "PersisresinVrk3Morvale_reservationType", .make = Make<PersisresinVrk3Morvale>,
     .steps = {{9, Verdict::Fail}},
     .answer = exclusiveAccessReported,
     .expectLines = {" - Scope field != 0x01\n - Target is reporting 0x03", " - Failed validation of res. desc. block test"}},
};

VRK_OBJECT_RUNS(Persisresin, kPersisresinRuns);

}  // namespace
