// READ ATTRIBUTE, the vendor-specific attribute command and secure tape: every object run, and the
// faults their sub-tests catch.
#include "compliance/tests/native_b/lockreel.h"
#include "compliance/tests/native_b/readattrib.h"
#include "compliance/tests/native_b/vscc.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// For Readattrib and Vscc the run of 0 passes although sub-tests 1 and 4 fail when run alone, so
// the rows of single sub-tests cannot be worked out from it. Lockreel is expected to pass alike
// for 0, 7 and 200, with no sub-test banner. In the sksvSet row the first 0xCC is the opcode and
// the second a sense byte: 0x80 is SKSV, 0x40 C/D, 0x08 BPV, and the low bits give bit 4, here of
// byte 1. In the reservedBitAccepted prefix, 0x20 is bit 5 of byte 1, just above the five-bit
// service action.
const ObjectRun kAttributeRuns[] = {
    {.name = "ReadattribVrk3Morvale_all", .make = Make<ReadattribVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Configured for:  VRK2 Morvale SA drive personality", "Test:   readattribVrk3.exe,     v/1.2",
                     " - Passed validation device attribute test", " - Passed validation medium attribute test",
                     " - Medium Usage History : Load Count"}},
    {.name = "ReadattribVrk3Morvale_1", .make = Make<ReadattribVrk3Morvale>, .steps = {{1, Verdict::Fail}},
     .expectLines = {" - Failed validation of proper LUN operating test"}, .absentLines = {" - LUN = 0 should be ignored"}},
    {.name = "ReadattribVrk3Morvale_4", .make = Make<ReadattribVrk3Morvale>, .steps = {{4, Verdict::Fail}},
     .expectLines = {" - Failed validation of flag & link bits test"}},
    {.name = "VsccVrk3Morvale_all", .make = Make<VsccVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Configured for:  VRK2 Morvale SA drive personality",
                     " - Vendor specific commands implies no SKSV bit support",
                     " - Passed validation unsupported attribute test"}},
    // The partition sweeps log no line for each number, only the legal value's.
    {.name = "ReadattribVrk3Morvale_8", .make = Make<ReadattribVrk3Morvale>, .steps = {{8, Verdict::Pass}},
     .expectLines = {" - Test legal values elsewhere", " - Passed validation of partition number test"},
     .absentLines = {" - Testing partition number", " - Testing volume number"}},
    {.name = "VsccVrk3Morvale_8", .make = Make<VsccVrk3Morvale>, .steps = {{8, Verdict::Pass}},
     .expectLines = {" - Test legal values elsewhere", " - Passed validation of partition number test"},
     .absentLines = {" - Testing partition number", " - Testing volume number"}},
    {.name = "VsccVrk3Morvale_1", .make = Make<VsccVrk3Morvale>, .steps = {{1, Verdict::Fail}},
     .expectLines = {" - Failed validation of proper LUN operating test"}},
    {.name = "VsccVrk3Morvale_4", .make = Make<VsccVrk3Morvale>, .steps = {{4, Verdict::Fail}},
     .expectLines = {" - Failed validation of flag & link bits test"}},
    {.name = "LockreelVrk3Morvale_0", .make = Make<LockreelVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .absentLines = {"***************** SUB-TEST"}},
    {.name = "LockreelVrk3Morvale_7", .make = Make<LockreelVrk3Morvale>, .steps = {{7, Verdict::Pass}, {200, Verdict::Pass}},
     .absentLines = {"***************** SUB-TEST"}},
    // Lockreel only waits, 10 s: a cartridge that the operator inserts into the empty drive threads
    // and calibrates for longer, and the run fails with the index as it was; one loaded without
    // calibrating is ready in time.
    {.name = "LockreelVrk3Morvale_calibrating", .make = Make<LockreelVrk3Morvale>, .steps = {{0, Verdict::Fail}},
     .loaded = false,
     .expectLines = {" - Timed out waiting for drive: 10 s.", " - Failed waiting for media access ready state"},
     .absentLines = {"***************** SUB-TEST"}},
    {.name = "LockreelVrk3Morvale_ready", .make = Make<LockreelVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .loaded = false, .operatorSetup = [](vrktest::ScriptedOperator& o) { o.setCalibrate(false); },
     .expectLines = {" - Succeeded waiting for media access ready state"}},

    // Faults, one row per kind.
    {.name = "VsccVrk3Morvale_sksvSet", .make = Make<VsccVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0xCC}, vrktest::SenseKeySpecific(0xCC, 0x0001)),
     .expectLines = {" - The SKSV bit is set, these bytes should not be supported",
                     " - Failed validation of service action test"}},
    {.name = "ReadattribVrk3Morvale_reservedBitAccepted", .make = Make<ReadattribVrk3Morvale>,
     .steps = {{2, Verdict::Fail}}, .answer = vrktest::AcceptedUnseen({0x8C, 0x20}),
     .expectLines = {" - Failed validation of reserved fields test"}},
    {.name = "ReadattribVrk3Morvale_refused", .make = Make<ReadattribVrk3Morvale>, .steps = {{12, Verdict::Fail}},
     .faults =
         [](vrktest::RecordingDrive& d) {
             // The vector is filled with push_back because a temporary scope can be moved in that
             // way, while a braced list of scopes would have to copy them.
             std::vector<sim::FaultScope> v;
             // The filter names only the opcode, 0x8C for READ ATTRIBUTE, and no service action or
             // allocation length. The sense is a hardware error and not an illegal request, so it
             // cannot be taken for the drive objecting to a field of the CDB. The row runs
             // sub-test 12 alone, so its failure line comes from that sub-test and not from an
             // earlier one meeting the same fault.
             v.push_back(d.faults().failCommand(sim::status::kCheckCondition,
                                                sim::Sense::fixed(sim::key::kHardwareError,
                                                                  sim::asc::kInternalTargetFailure),
                                                {.opcode = 0x8C}));
             // Returning the vector hands the scopes to the caller; kept as locals only, they
             // would be destroyed when the lambda ends, before the object has run.
             return v;
         },
     .expectLines = {" - Failed validation serv. action attribute value test"}},
    // The available data of a short allocation length.
    {.name = "ReadattribVrk3Morvale_availableShort", .make = Make<ReadattribVrk3Morvale>, .steps = {{13, Verdict::Fail}},
     .faults =
         [](vrktest::RecordingDrive& d) {
             std::vector<sim::FaultScope> v;
             // A READ ATTRIBUTE reply opens with a four-byte available data length, high byte
             // first, so offset 3 is its lowest byte: with 00 00 01 20 the length is 288, and a
             // change to the last byte alone shifts it by less than 256. The fault is in the data
             // and not in the status, which is why the row expects the line about the available
             // data and not one about a refused command.
             v.push_back(d.faults().corruptData(3, 0x01, {.opcode = 0x8C}));
             return v;
         },
     .expectLines = {" - Attribute available data is incorrect", " - Failed validation alloc. length test"}},
};

VRK_OBJECT_RUNS(Attribute, kAttributeRuns);

}  // namespace
