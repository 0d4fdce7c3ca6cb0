// SEND DIAGNOSTIC: every object run of both generations, and the faults its sub-tests catch.
#include "compliance/tests/native_a/senddiag.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kSenddiagRuns[] = {
    // Generation 3: a run of all passes with 1, 4 and 5 excluded; 1 alone fails (its identify
    // message, caught), 4 (the linked command) and 5 (the other initiator) end the run.
    {.name = "SenddiagVrk3Morvale_all", .make = Make<SenddiagVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Senddiag index = 5", " - Illegal param. list len = 16384 (0x4000)",
                     " - Legal param. list len = 22 (0x0016), with no action",
                     " - Passed validation of param. list length test", " - Feature not supported for present personality",
                     " - Passed validation of service bit test"},
     .absentLines = {" - Illegal param. list len = 22 ", " - Illegal param. list len = 32768"}},
    {.name = "SenddiagVrk3Morvale_1", .make = Make<SenddiagVrk3Morvale>, .steps = {{1, Verdict::Fail}},
     .expectLines = {" - Issue improper LUN's in the identify message",
                     " - Failed validation of proper LUN operating test"},
     .absentLines = {" - LUN = 0 should be ignored"}},
    {.name = "SenddiagVrk3Morvale_4", .make = Make<SenddiagVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "SenddiagVrk3Morvale_5", .make = Make<SenddiagVrk3Morvale>, .steps = {{5, Verdict::Escape}},
     .expectLines = {" - Succeeded waiting for media access ready state", " - Reserve the drive for initiator #1",
                     "\"i16 iid(ui8 ha, ui32 newid)\""}},
    // Generation 2 on a TQ-160 drive, index by index: the LUN loop runs before the identify message.
    {.name = "SenddiagVrk2Morvale", .make = Make<SenddiagVrk2Morvale>, .steps = InOrder("EPPEEP"),
     .profile = "VRK TQ160",
     .expectLines = {"Test:   senddiagVrk2.exe,     v/1.2", " - LUN = 7 should be ignored",
                     " - Expect the DEV OFLN bit to be flagged as a problem",
                     " - Passed validation of self test bit test"}},

    // Faults: a 21-byte parameter list taken, the self test with PF pointed at the self-test bit,
    // SEND DIAGNOSTIC without the self-test bit accepted, a reserved bit accepted.
    {.name = "SenddiagVrk3Morvale_listLengthAccepted", .make = Make<SenddiagVrk3Morvale>, .steps = {{7, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x1D, 0x10, 0x00, 0x00, 0x15}),
     .expectLines = {" - Illegal param. list len = 21 (0x0015)", " - Failed validation of param. list length test"}},
    {.name = "SenddiagVrk3Morvale_pfPointer", .make = Make<SenddiagVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x1D, 0x14}, vrktest::SenseKeySpecific(0xCA, 1)),
     .expectLines = {" - Issue cmd with self test and PF bit set", " - Sense data byte 0x0F expected = 0xCC, actual = 0xCA",
                     " - Failed validation of self test bit test"}},
    {.name = "SenddiagVrk2Morvale_noSelfTestAccepted", .make = Make<SenddiagVrk2Morvale>,
     .steps = {{6, Verdict::Fail}}, .profile = "VRK TQ160", .answer = vrktest::AcceptedUnseen({0x1D, 0x00}),
     .expectLines = {" - Issue cmd with bitfield Or'd with mask 0x00", " - Failed validation of self test bit test"}},
    {.name = "SenddiagVrk3Morvale_reservedBitAccepted", .make = Make<SenddiagVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x1D); },
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #3",
                     " - Failed validation of reserved fields test; byte #1"}},
};

VRK_OBJECT_RUNS(Senddiag, kSenddiagRuns);

}  // namespace
