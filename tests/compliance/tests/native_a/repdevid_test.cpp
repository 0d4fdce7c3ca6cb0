// REPORT DEVICE IDENTIFIER: every object run of both generations, and the faults its sub-tests
// catch.
#include "compliance/tests/native_a/repdevid.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// SET DEVICE IDENTIFIER with an empty identifier refused.
const auto kEmptyIdentifierRefused =
    vrktest::PatchedReply({0xA4, 0x06, 0, 0, 0, 0, 0, 0, 0, 0}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
        res.status = sim::status::kCheckCondition;
    });

// The length header without the identifier it announces.
const auto kHeaderOnly = vrktest::PatchedReply({0xA3, 0x05}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
    res.transferred = std::min<uint32_t>(res.transferred, 4);
});

const ObjectRun kRepdevidRuns[] = {
    // Generation 3: a run of all passes with 3 and 6 excluded; 3 alone ends the run (the linked
    // command), 6 fails at the first length the tester's 16 MiB buffer cannot take.
    {.name = "RepdevidVrk3Morvale_all", .make = Make<RepdevidVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {" - Set device identifier to zero", "...skipping test Repdevid index = 6",
                     "Validating service action test", " - Issue cmd with service action = 0x1F",
                     " - Passed validation of service action test"},
     .absentLines = {" - Issue cmd with service action = 0x05"}},
    {.name = "RepdevidVrk3Morvale_3", .make = Make<RepdevidVrk3Morvale>, .steps = {{3, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "RepdevidVrk3Morvale_6", .make = Make<RepdevidVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .expectLines = {"Validating alloc. length test", "* NOTE: Simulated Zedaz Library has preempted an O.S. generated *",
                     " - Failed validation of alloc. length test"},
     .absentLines = {" - Receive ", " - Set ID back to zero"}},
    // Generation 2 on a TQ-160 drive, index by index.
    {.name = "RepdevidVrk2Morvale", .make = Make<RepdevidVrk2Morvale>, .steps = InOrder("PPEPPF"),
     .profile = "VRK TQ160",
     .expectLines = {"Test:   repdevidVrk2.exe,     v/1.2", " - Failed validation of alloc. length test"}},

    // Faults: the identifier reset refused (no sub-test runs), the identifier missing from the
    // answer, a service action taken.
    {.name = "RepdevidVrk3Morvale_resetRefused", .make = Make<RepdevidVrk3Morvale>, .steps = {{0, Verdict::Fail}},
     .answer = kEmptyIdentifierRefused, .expectLines = {" - Set device identifier to zero"},
     .absentLines = {"SUB-TEST"}},
    {.name = "RepdevidVrk3Morvale_headerOnly", .make = Make<RepdevidVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .answer = kHeaderOnly,
     .expectLines = {" - Receive 4 bytes, and expected 5 bytes", " - Failed validation of alloc. length test"}},
    {.name = "RepdevidVrk3Morvale_serviceActionTaken", .make = Make<RepdevidVrk3Morvale>,
     .steps = {{5, Verdict::Fail}}, .answer = vrktest::AcceptedUnseen({0xA3, 0x0C}),
     .expectLines = {" - Issue cmd with service action = 0x0C", " - Failed validation of service action test"}},
};

VRK_OBJECT_RUNS(Repdevid, kRepdevidRuns);

}  // namespace
