// WRITE BUFFER: every object run of both generations and the faults its sub-tests catch (the
// failed data mode test is in transfer_mode_test.cpp).
#include "compliance/tests/native_a/writebuf.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kWritebufRuns[] = {
    {.name = "WritebufVrk3Morvale_all", .make = Make<WritebufVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Test:   writebufVrk3.exe,     v/1.2", "...skipping test Writebuf index = 11",
                     " - Mode = 0x04, would corrupt the firmware", " - Issue cmd with buffer offset = 0x001000",
                     " - Issue odd byte values for the param list len field",
                     " - Passed validation of combined head & data mode test",
                     " - Passed validation of data mode test", " - Passed validation of service tag test"}},
    {.name = "WritebufVrk3Morvale_1", .make = Make<WritebufVrk3Morvale>, .steps = {{1, Verdict::Escape}}},
    {.name = "WritebufVrk3Morvale_4", .make = Make<WritebufVrk3Morvale>, .steps = {{4, Verdict::Escape}}},
    // The echo buffer's size is read before the switch to another initiator ends the run.
    {.name = "WritebufVrk3Morvale_11", .make = Make<WritebufVrk3Morvale>, .steps = {{11, Verdict::Escape}},
     .expectLines = {" - The present initiator is #0", "\"i16 iid(ui8 ha, ui32 newid)\""}},
    {.name = "WritebufVrk2Morvale", .make = Make<WritebufVrk2Morvale>, .steps = InOrder("EPPEPPPPPPEP"),
     .profile = "VRK TQ160", .absentLines = {" - Issue odd byte values for the param list len field"}},

    {.name = "WritebufVrk3Morvale_reservedBitAccepted", .make = Make<WritebufVrk3Morvale>,
     .steps = {{2, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x3B); },
     .expectLines = {" - Failed validation of reserved fields test; byte #1"}},
    {.name = "WritebufVrk3Morvale_controlRefused", .make = Make<WritebufVrk3Morvale>, .steps = {{3, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.vendorControlBitsRefused.set(0x3B); },
     .expectLines = {" - Failed validation of unused bits test"}},
    {.name = "WritebufVrk3Morvale_flushes", .make = Make<WritebufVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x3B),
     .expectLines = {" - Bufferred data flushed when not suppose to be",
                     " - Failed validation of flush data to tape test"}},
    // Mode 1 taken.
    {.name = "WritebufVrk3Morvale_modeAccepted", .make = Make<WritebufVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x3B, 0x01}),
     .expectLines = {" - Mode bits = 0x01, should be rejected", " - Failed validation of mode bits test"}},
    // An offset refused with the field pointer on byte 4.
    {.name = "WritebufVrk3Morvale_offsetPointer", .make = Make<WritebufVrk3Morvale>, .steps = {{7, Verdict::Fail}},
     .answer = vrktest::SenseByte({0x3B, 0x02, 0x00, 0x00, 0x00, 0x01}, 17, 0x00, 0x04),
     .expectLines = {" - Failed validation sense key specific fields", " - Failed validation of buffer offset test"}},
    // The data read back differs from the data written.
    {.name = "WritebufVrk3Morvale_readBack", .make = Make<WritebufVrk3Morvale>, .steps = {{7, Verdict::Fail}},
     .faults = vrktest::Corrupts(0x3C, 0),
     .expectLines = {" - Read buffer failed at address = 0x000000", " - Data expected = 0x00, actual data = 0xFF",
                     " - Failed validation of buffer offset test"}},
    // A length beyond the buffer taken in data mode.
    {.name = "WritebufVrk2Morvale_lengthAccepted", .make = Make<WritebufVrk2Morvale>, .steps = {{8, Verdict::Fail}},
     .profile = "VRK TQ160", .answer = vrktest::AcceptedUnseen({0x3B, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x22, 0x00}),
     .expectLines = {" - Failed validation of param list length test"}},
    // An odd length taken in the combined header and data mode: generation 3 dumps the command and
    // logs no failure line.
    {.name = "WritebufVrk3Morvale_oddLengthAccepted", .make = Make<WritebufVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x3B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}),
     .expectLines = {" - Issue odd byte values for the param list len field",
                     " ---------------- Processing Failed Test --------------------"},
     .absentLines = {" - Failed validation of param list length test"}},
    // A header bit refused as a CDB field (C/D 1).
    {.name = "WritebufVrk3Morvale_headerAsCdb", .make = Make<WritebufVrk3Morvale>, .steps = {{9, Verdict::Fail}},
     .answer = vrktest::SenseByte({0x3B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}, 15, 0xFF, 0x40),
     .expectLines = {" - Failed validation sense key specific fields",
                     " - Failed validation of combined head & data mode test"}},
    {.name = "WritebufVrk3Morvale_echoRefused", .make = Make<WritebufVrk3Morvale>, .steps = {{11, Verdict::Fail}},
     .faults = vrktest::Refuses(0x3C), .expectLines = {" - Failed validation of echo buffer mode test"}},
};

VRK_OBJECT_RUNS(Writebuf, kWritebufRuns);

}  // namespace
