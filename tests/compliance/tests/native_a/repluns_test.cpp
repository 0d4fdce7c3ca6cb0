// REPORT LUNS: every object run of both generations, and the faults its sub-tests catch.
#include "compliance/tests/native_a/repluns.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// A list of two LUNs: list length 16.
const auto kTwoLuns = vrktest::PatchedReply({0xA0}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
    if (res.status == sim::status::kGood && res.transferred > 3) r.data[3] = 0x10;
});

const ObjectRun kReplunsRuns[] = {
    // Generation 3: a run of all passes with 3 and 5 excluded; 3 alone ends the run (the linked
    // command), 5 fails at the first length the tester's 16 MiB buffer cannot take.
    {.name = "ReplunsVrk3Morvale_all", .make = Make<ReplunsVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Repluns index = 5", " - Issue cmd; set byte #11, reserved bit pos. #5",
                     " - Passed validation of reserved fields test", " - Passed validation of flush data to tape test",
                     " - Passed validation of parameter list test"},
     .absentLines = {" - Issue cmd; set byte #2,"}},
    {.name = "ReplunsVrk3Morvale_3", .make = Make<ReplunsVrk3Morvale>, .steps = {{3, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "ReplunsVrk3Morvale_5", .make = Make<ReplunsVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .expectLines = {" - Set allocation length = 0x00000FFF", " - Set allocation length = 0x00800000",
                     " - Set allocation length = 0x01000000",
                     "* NOTE: Simulated Zedaz Library has preempted an O.S. generated *",
                     " - Failed validation of allocation length test"},
     .absentLines = {" - Receive ", " - Set allocation length = 0x02000000"}},
    // Generation 2 on a TQ-160 drive, index by index: its walk includes byte 2.
    {.name = "ReplunsVrk2Morvale", .make = Make<ReplunsVrk2Morvale>, .steps = InOrder("PPEPFP"),
     .profile = "VRK TQ160",
     .expectLines = {"Test:   replunsVrk2.exe,     v/1.2", " - Issue cmd; set byte #2, reserved bit pos. #7",
                     " - Set allocation length = 0x00000010", " - Set allocation length = 0x01000000"},
     .absentLines = {" - Set allocation length = 0x00000003"}},
    // A generation-3 drive takes a select report in byte 2, which only the generation-2 walk sends.
    {.name = "ReplunsVrk2Morvale_onVrkM2", .make = Make<ReplunsVrk2Morvale>, .steps = {{1, Verdict::Fail}},
     .expectLines = {" - Issue cmd; set byte #2, reserved bit pos. #0",
                     " - Failed validation of reserved fields test; byte #2"}},

    // Faults: two LUNs reported, a short allocation length taken, a flush by REPORT LUNS, a
    // reserved bit accepted.
    {.name = "ReplunsVrk3Morvale_twoLuns", .make = Make<ReplunsVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .answer = kTwoLuns,
     .expectLines = {" - Validating byte #3 = 0x08", " - Drive is reporting = 0x10",
                     " - Failed validation of parameter list test"}},
    {.name = "ReplunsVrk3Morvale_shortAllocationTaken", .make = Make<ReplunsVrk3Morvale>,
     .steps = {{5, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08}),
     .expectLines = {" - Set allocation length = 0x00000008", " - Failed validation of allocation length test"},
     .absentLines = {" - Set allocation length = 0x00000009"}},
    {.name = "ReplunsVrk3Morvale_flushes", .make = Make<ReplunsVrk3Morvale>, .steps = {{4, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0xA0),
     .expectLines = {" - Bufferred data flushed when not suppose to be",
                     " - Failed validation of flush data to tape test"}},
    {.name = "ReplunsVrk3Morvale_reservedBitAccepted", .make = Make<ReplunsVrk3Morvale>, .steps = {{1, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0xA0); },
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #0",
                     " - Failed validation of reserved fields test; byte #1"}},
};

VRK_OBJECT_RUNS(Repluns, kReplunsRuns);

}  // namespace
