// SET DEVICE IDENTIFIER: every object run of both generations and the faults its sub-tests catch.
#include "compliance/tests/native_a/setdevid.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// The run of all expects no command with service action 0x06, since that is SET DEVICE IDENTIFIER
// itself and would not be refused. Generation 2's "PPEPPE" gives one verdict per sub-test, so 3
// and 6 escape, while generation 3 fails 6 with a logged message. Service actions fill bits 0 to 4
// of byte 1, which makes 0x1F the highest and bit 5 the first reserved bit tried. The pointer
// fault keeps sense byte 15 under mask 0xF8 and clears its low three bits: 0xCC would become 0xC8,
// bit 4 turning into bit 0. Its prefix {0xA4, 0x00} limits it to service action 0.
const ObjectRun kSetdevidRuns[] = {
    {.name = "SetdevidVrk3Morvale_all", .make = Make<SetdevidVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Test:   setdevidVrk3.exe,     v/1.2", "...skipping test Setdevid index = 6",
                     " - Issue cmd with service action = 0x1F", " - Passed validation of service action test"},
     .absentLines = {" - Issue cmd with service action = 0x06"}},
    {.name = "SetdevidVrk3Morvale_3", .make = Make<SetdevidVrk3Morvale>, .steps = {{3, Verdict::Escape}}},
    // Identifiers of 2 and 0 bytes are set before the switch to another initiator, which generation 3
    // catches.
    {.name = "SetdevidVrk3Morvale_6", .make = Make<SetdevidVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .expectLines = {" - Make certain the ID is non-zero", " - This param list len. is valid",
                     "\"i16 iid(ui8 ha, ui32 newid)\"", " - Failed validation of param. list len. test"}},
    {.name = "SetdevidVrk2Morvale", .make = Make<SetdevidVrk2Morvale>, .steps = InOrder("PPEPPE"),
     .profile = "VRK TQ160", .absentLines = {" - Failed validation of param. list len. test"}},

    {.name = "SetdevidVrk3Morvale_reservedBitAccepted", .make = Make<SetdevidVrk3Morvale>,
     .steps = {{1, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0xA4); },
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #5",
                     " - Failed validation of reserved fields test; byte #1"}},
    {.name = "SetdevidVrk3Morvale_controlRefused", .make = Make<SetdevidVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.vendorControlBitsRefused.set(0xA4); },
     .expectLines = {" - Failed validation of unused bits test"}},
    {.name = "SetdevidVrk3Morvale_flushes", .make = Make<SetdevidVrk3Morvale>, .steps = {{4, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0xA4), .expectLines = {" - Bufferred data flushed when not suppose to be"}},
    // Service action 0x1F taken.
    {.name = "SetdevidVrk3Morvale_serviceActionAccepted", .make = Make<SetdevidVrk3Morvale>,
     .steps = {{5, Verdict::Fail}}, .answer = vrktest::AcceptedUnseen({0xA4, 0x1F}),
     .expectLines = {" - Issue cmd with service action = 0x1F", " - Failed validation of service action test"}},
    // A service action refused with the bit pointer on bit 0.
    {.name = "SetdevidVrk3Morvale_serviceActionPointer", .make = Make<SetdevidVrk3Morvale>,
     .steps = {{5, Verdict::Fail}}, .answer = vrktest::SenseByte({0xA4, 0x00}, 15, 0xF8, 0x00),
     .expectLines = {" - Failed validation sense key specific fields", " - Failed validation of service action test"}},
    {.name = "SetdevidVrk3Morvale_identifierRefused", .make = Make<SetdevidVrk3Morvale>,
     .steps = {{6, Verdict::Fail}}, .faults = vrktest::Refuses(0xA4),
     .expectLines = {" - Failed validation of param. list len. test"},
     .absentLines = {"\"i16 iid(ui8 ha, ui32 newid)\""}},
};

// The table is used nowhere else, so without this line its rows would still compile but none would
// run. A new case needs only a new row above. Give it a name of its own, because many rows share
// one object and even one index, such as the two faults for sub-test 5.
VRK_OBJECT_RUNS(Setdevid, kSetdevidRuns);

}  // namespace
