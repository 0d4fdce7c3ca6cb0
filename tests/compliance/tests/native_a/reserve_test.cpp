// RESERVE(6) and RESERVE(10): every object run of both generations, and the faults its sub-tests
// catch.
#include "compliance/tests/native_a/reserve.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// Runs the reserve test objects against the simulated drive, one table row per run, and compares
// verdicts and printed lines with what the row lists. Plain rows pin the normal outcome of the
// sub-tests; fault rows alter one reply or profile setting and require the matching sub-test to
// fail. Rows without a profile use the default drive, while the generation 2 row selects its own.
// InOrder maps letters to indexes from 1, so its 14 letters put E at 1, 6, 7, 12, 13 and 14. A
// wrong letter count would shift or drop the verdicts of later sub-tests.
const ObjectRun kReserveRuns[] = {
    // Generation 3: a run of all passes with 1, 6, 7 and 12 to 14 excluded; 12 alone fails (its
    // initiator switch, caught), the others end the run.
    {.name = "ReserveVrk3Morvale_all", .make = Make<ReserveVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Reserve index = 14", "Validating reserved fields permutation (CDB-10) test",
                     " - Passed validation of reserved fields (CDB-6) test",
                     " - Passed validation of unused bits (CDB-10) test",
                     " - Passed validation of longID & extent bits test", " - The reservation ID = 0x0080",
                     " - The param. list len. = 0x8000", " - Passed validation of param. list len. test",
                     " - Passed validation of flush data to tape test"},
     .absentLines = {" - Issue cmd; set byte #1, reserved bit pos. #4"}},
    {.name = "ReserveVrk3Morvale_1", .make = Make<ReserveVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {"Validating proper LUN operating test", " - LUN = 7 should be ignored"}},
    {.name = "ReserveVrk3Morvale_6", .make = Make<ReserveVrk3Morvale>, .steps = {{6, Verdict::Escape}},
     .expectLines = {"Validating flag & link bits (CDB-6) test"}},
    {.name = "ReserveVrk3Morvale_7", .make = Make<ReserveVrk3Morvale>, .steps = {{7, Verdict::Escape}},
     .expectLines = {"Validating flag & link bits (CDB-10) test"}},
    {.name = "ReserveVrk3Morvale_12", .make = Make<ReserveVrk3Morvale>, .steps = {{12, Verdict::Fail}},
     .expectLines = {"Validating 3rd party func. test", " - Init. #1; 3rd party reserve for init. #2",
                     "\"i16 iid(ui8 ha, ui32 newid)\"", " - Initiator holding 3rd party reservation 2",
                     " - Initiator trying to reserve LUN 0", " - Failed validation of 3rd party func. test"}},
    {.name = "ReserveVrk3Morvale_13", .make = Make<ReserveVrk3Morvale>, .steps = {{13, Verdict::Escape}},
     .expectLines = {"Validating funtionality test", " - Reserve the drive for initiator #1"}},
    {.name = "ReserveVrk3Morvale_14", .make = Make<ReserveVrk3Morvale>, .steps = {{14, Verdict::Escape}},
     .expectLines = {"Validating remian in effect test", " - Reserve target by initiator #1",
                     " - Issue a hard SCSI reset to remove reservations",
                     " - Issue a bus device reset msg to remove reservations"}},
    // Generation 2 on a TQ-160 drive, index by index (12 is not caught there).
    {.name = "ReserveVrk2Morvale", .make = Make<ReserveVrk2Morvale>, .steps = InOrder("EPPPPEEPPPPEEE"),
     .profile = "VRK TQ160", .expectLines = {"Test:   reserveVrk2.exe,     v/1.2"},
     .absentLines = {" - Initiator holding 3rd party reservation"}},

    // Faults: long ID with extent pointed at the extent bit, a parameter list length taken, RESERVE(6)
    // flushing the buffer, a reserved bit of RESERVE(10) accepted.
    {.name = "ReserveVrk3Morvale_longIdPointer", .make = Make<ReserveVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x56, 0x03}, vrktest::SenseKeySpecific(0xC8, 1)),
     .expectLines = {" - Set LongId bit and set extent bit", " - Sense data byte 0x0F expected = 0xC9, actual = 0xC8",
                     " - Failed validation sense key specific fields",
                     " - Failed validation of longID & extent bits test"}},
    {.name = "ReserveVrk3Morvale_listLengthAccepted", .make = Make<ReserveVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x56, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}),
     .expectLines = {" - The param. list len. = 0x0100", " - Failed validation of param. list len. test"},
     .absentLines = {" - The param. list len. = 0x0200"}},
    {.name = "ReserveVrk3Morvale_flushes", .make = Make<ReserveVrk3Morvale>, .steps = {{11, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x16),
     .expectLines = {" - Bufferred data flushed when not suppose to be",
                     " - Failed validation of flush data to tape test"}},
    {.name = "ReserveVrk3Morvale_reservedBitAccepted", .make = Make<ReserveVrk3Morvale>, .steps = {{3, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x56); },
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #2",
                     " - Failed validation of reserved fields (CDB-10) test"},
     .absentLines = {" - Failed validation of reserved fields (CDB-10) test; byte"}},
};

// The fault rows depend on exact CDB bytes. The list length row matches nine bytes of RESERVE(10),
// where bytes 7 and 8 hold the length high byte first: 0x01, 0x00 is 0x0100, or 256. Shorter
// lengths keep the drive's own reply, and the run must end before 0x0200 is tried. The reserved
// bit row sets opcode 0x56 only, so RESERVE(6), opcode 0x16, stays strict. Its failure shows at
// byte 1, bit 2, because bits 0 and 1 are the extent and long ID bits; bit 4 is the 3rd party bit,
// so the full run must not walk it as reserved.
VRK_OBJECT_RUNS(Reserve, kReserveRuns);

}  // namespace
