// The vendor-specific attribute commands: every object run and the faults their sub-tests catch.
#include "compliance/tests/native_a/vscd.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// Sub-tests 1 and 4 fail when run alone, yet the run of all passes because it skips them. The
// vendor commands are expected to leave SKSV clear, so several faults keep sense byte 15 with mask
// 0xFF and add 0x80: 0x00 would become 0x80, and the sub-test must object. The leading CDB bytes
// choose which command is altered: {0xCD, 0x01} is the one with reserved bit 0 of byte 1 set,
// {0xCD, 0x00, 0x07} the one for volume 7, and the ten-byte prefix the one whose list length ends
// in 0x01. A bare {0xCD} matches whatever the other bytes hold.
const ObjectRun kVscdRuns[] = {
    // (The log of a run of all outgrows the log window: its first lines are checked in the run of 1.)
    {.name = "VscdVrk3Morvale_all", .make = Make<VscdVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {" - Vendor specific commands implies no SKSV bit support",
                     " - Passed validation read only attributes test"},
     .absentLines = {" - Validating sense key specific fields"}},
    {.name = "VscdVrk3Morvale_1", .make = Make<VscdVrk3Morvale>, .steps = {{1, Verdict::Fail}},
     .expectLines = {"Test:   vscdVrk3.exe,     v/1.2", "Configured for:  VRK2 Morvale SA drive personality",
                     "...skipping test Vscd index = 1", "...skipping test Vscd index = 4",
                     " - Failed validation of proper LUN operating test"}},
    {.name = "VscdVrk3Morvale_4", .make = Make<VscdVrk3Morvale>, .steps = {{4, Verdict::Fail}},
     .expectLines = {" - Failed validation of flag & link bits test"}},

    {.name = "VscdVrk3Morvale_reservedBitAccepted", .make = Make<VscdVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0xCD); },
     .expectLines = {" - Failed validation of reserved fields test\n"}},
    // A reserved bit refused with sense-key specific bytes.
    {.name = "VscdVrk3Morvale_sksvSet", .make = Make<VscdVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .answer = vrktest::SenseByte({0xCD, 0x01}, 15, 0xFF, 0x80),
     .expectLines = {" - The SKSV bit is set, these bytes should not be supported",
                     " - Failed validation of reserved fields test\n"}},
    {.name = "VscdVrk3Morvale_controlRefused", .make = Make<VscdVrk3Morvale>, .steps = {{3, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.vendorControlBitsRefused.set(0xCD); },
     .expectLines = {" - Failed validation of unused bits test"}},
    {.name = "VscdVrk3Morvale_flushes", .make = Make<VscdVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0xCD), .expectLines = {" - Bufferred data flushed when not suppose to be"}},
    {.name = "VscdVrk3Morvale_volumeSksv", .make = Make<VscdVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .answer = vrktest::SenseByte({0xCD, 0x00, 0x07}, 15, 0xFF, 0x80),
     .expectLines = {" - Testing volume number 7(0x07)", " - The SKSV bit is set, these bytes should not be supported",
                     " - Failed validation of volume number test"}},
    {.name = "VscdVrk3Morvale_partitionAccepted", .make = Make<VscdVrk3Morvale>, .steps = {{7, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0xCD, 0x00, 0x00, 0x01}), .expectLines = {" - Failed validation of partition number test"}},
    // A cut list refused with sense-key specific bytes.
    {.name = "VscdVrk3Morvale_lengthSksv", .make = Make<VscdVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .answer = vrktest::SenseByte({0xCD, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}, 15, 0xFF, 0x80),
     .expectLines = {" - Param. list length = 0x00000001 truncates",
                     " - The SKSV bit is set, these bytes should not be supported",
                     " - Failed validation param. list length test"}},
    // An unsupported attribute refused as an invalid CDB field.
    {.name = "VscdVrk3Morvale_unsupportedCode", .make = Make<VscdVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .answer = vrktest::SenseByte({0xCD}, 12, 0x00, 0x24),
     .expectLines = {" - Failed validation unsupported attributes test"},
     .absentLines = {" - Unsupported attribute field in parameter list is after the header"}},
    {.name = "VscdVrk3Morvale_readOnlySksv", .make = Make<VscdVrk3Morvale>, .steps = {{11, Verdict::Fail}},
     .answer = vrktest::SenseByte({0xCD}, 15, 0xFF, 0x80),
     .expectLines = {" - The SKSV bit is set, these bytes should not be supported",
                     " - Failed validation read only attributes test"}},
};

// Keep a fault's prefix in step with the line its row expects: volume 7 in byte 2 goes with
// "volume number 7(0x07)", and a change to one alone would break the match. Mask 0x00 in the
// unsupported-attribute row replaces sense byte 12 entirely with 0x24, invalid field in CDB, so
// the sub-test fails before it logs where the field lies in the parameter list. The reserved-field
// rows end their expected text with a newline because this object's message stops there, with no
// byte number after it.
VRK_OBJECT_RUNS(Vscd, kVscdRuns);

}  // namespace
