// WRITE ATTRIBUTE: every object run and the faults its sub-tests catch.
#include "compliance/tests/native_a/writeattrib.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kWriteattribRuns[] = {
    // Sub-tests 1 and 4 are guarded: alone, each fails at the tester operation the simulation lacks.
    // (The log of a run of all outgrows the log window: its first lines are checked in the run of 1.)
    {.name = "WriteattribVrk3Morvale_all", .make = Make<WriteattribVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {" - Attribute 65534 (0xFFFE) is unsupported",
                     " - Attribute 1032(0x0408) is read only, but lets try to write",
                     " - Passed validation read only attributes test"}},
    {.name = "WriteattribVrk3Morvale_1", .make = Make<WriteattribVrk3Morvale>, .steps = {{1, Verdict::Fail}},
     .expectLines = {"Test:   writeattribVrk3.exe,     v/1.2", "Configured for:  VRK2 Morvale SA drive personality",
                     "...skipping test Writeattrib index = 1", "...skipping test Writeattrib index = 4",
                     " - Issue improper LUN's in the identify message", " - Failed validation of proper LUN operating test"},
     .absentLines = {" should be ignored"}},
    {.name = "WriteattribVrk3Morvale_4", .make = Make<WriteattribVrk3Morvale>, .steps = {{4, Verdict::Fail}},
     .expectLines = {" - Failed validation of flag & link bits test"}},

    {.name = "WriteattribVrk3Morvale_reservedBitAccepted", .make = Make<WriteattribVrk3Morvale>,
     .steps = {{2, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x8D); },
     .expectLines = {" - Failed validation of reserved fields test\n"}, .absentLines = {"; byte #"}},
    {.name = "WriteattribVrk3Morvale_controlRefused", .make = Make<WriteattribVrk3Morvale>,
     .steps = {{3, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.vendorControlBitsRefused.set(0x8D); },
     .expectLines = {" - Failed validation of unused bits test"}},
    {.name = "WriteattribVrk3Morvale_flushes", .make = Make<WriteattribVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x8D),
     .expectLines = {" - Bufferred data flushed when not suppose to be",
                     " - Failed validation of flush data to tape test"}},
    // The partition sweep logs the volume line for each number.
    {.name = "WriteattribVrk3Morvale_7", .make = Make<WriteattribVrk3Morvale>, .steps = {{7, Verdict::Pass}},
     .expectLines = {" - Testing volume number 0(0x00)\n - Test legal values elsewhere",
                     " - Testing volume number 255(0xFF)", " - Passed validation of partition number test"},
     .absentLines = {" - Testing partition number"}},
    // Volume 1 taken.
    {.name = "WriteattribVrk3Morvale_volumeAccepted", .make = Make<WriteattribVrk3Morvale>,
     .steps = {{6, Verdict::Fail}}, .answer = vrktest::AcceptedUnseen({0x8D, 0, 0, 0, 0, 0x01}),
     .expectLines = {" - Testing volume number 1(0x01)", " - Failed validation of volume number test"}},
    // A partition number refused with the field pointer on the volume number.
    {.name = "WriteattribVrk3Morvale_partitionPointer", .make = Make<WriteattribVrk3Morvale>,
     .steps = {{7, Verdict::Fail}}, .answer = vrktest::SenseByte({0x8D, 0, 0, 0, 0, 0, 0, 0x01}, 17, 0x00, 0x05),
     .expectLines = {" - Failed validation sense key specific fields", " - Failed validation of partition number test"}},
    // A cut list refused as an invalid field.
    {.name = "WriteattribVrk3Morvale_lengthCode", .make = Make<WriteattribVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .answer = vrktest::SenseByte({0x8D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}, 12, 0x00, 0x24),
     .expectLines = {" - Param. list length = 0x00000001 truncates", " - Failed validation param. list length test"}},
    // An unsupported attribute refused with the field pointer on the list header.
    {.name = "WriteattribVrk3Morvale_unsupportedPointer", .make = Make<WriteattribVrk3Morvale>,
     .steps = {{10, Verdict::Fail}}, .answer = vrktest::SenseByte({0x8D}, 17, 0x00, 0x00),
     .expectLines = {" - Unsupported attribute field in parameter list is after the header",
                     " - Bit and byte pointers not correct field in the parameter list",
                     " - Failed validation unsupported attributes test"}},
    // Attribute 0x0408 refused at its flags byte like the others.
    {.name = "WriteattribVrk3Morvale_readOnlyPointer", .make = Make<WriteattribVrk3Morvale>,
     .steps = {{11, Verdict::Fail}}, .answer = vrktest::SenseByte({0x8D}, 17, 0x00, 0x06),
     .expectLines = {" - Attribute 1032(0x0408) is read only, but lets try to write",
                     " - Bit and byte pointers not correct field in the parameter list",
                     " - Failed validation read only attributes test"}},
};

VRK_OBJECT_RUNS(Writeattrib, kWriteattribRuns);

}  // namespace
