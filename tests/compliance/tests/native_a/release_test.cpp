// RELEASE(6) and RELEASE(10): every object run of both generations, and the faults its sub-tests
// catch.
#include "compliance/tests/native_a/release.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// Each row is one run: make builds the test object, and steps pairs a sub-test index with the
// verdict it must end in, index 0 being the run of all. The optional profile and answer fields
// change the drive, answer by altering replies to commands whose leading CDB bytes match. Output
// must hold the expectLines and none of the absentLines, so a row also checks how far a sub-test
// got. InOrder takes one letter per index from 1, E for Escape and P for Pass: its 13 letters put
// E at 1, 6, 7, 12 and 13.
const ObjectRun kReleaseRuns[] = {
    // Generation 3: a run of all passes with 1, 6, 7, 12 and 13 excluded; 13 alone fails (its
    // initiator switch, caught), the others end the run.
    {.name = "ReleaseVrk3Morvale_all", .make = Make<ReleaseVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Release index = 13", " - Passed validation of reserved fields (CDB-10) test",
                     " - Passed validation of longID & extent bits test",
                     " - Passed validation of reservation ID test", " - Passed validation of param. list len. test",
                     " - Passed validation of flush data to tape test"}},
    {.name = "ReleaseVrk3Morvale_1", .make = Make<ReleaseVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {"Validating proper LUN (CDB-6) test", " - LUN = 7 should be ignored"}},
    {.name = "ReleaseVrk3Morvale_6", .make = Make<ReleaseVrk3Morvale>, .steps = {{6, Verdict::Escape}},
     .expectLines = {"Validating flag & link bits (CDB-6) test"}},
    {.name = "ReleaseVrk3Morvale_7", .make = Make<ReleaseVrk3Morvale>, .steps = {{7, Verdict::Escape}},
     .expectLines = {"Validating flag & link bits (CDB-10) test"}},
    {.name = "ReleaseVrk3Morvale_12", .make = Make<ReleaseVrk3Morvale>, .steps = {{12, Verdict::Escape}},
     .expectLines = {"Validating funtionality test", " - Reserve the drive for initiator #1"}},
    {.name = "ReleaseVrk3Morvale_13", .make = Make<ReleaseVrk3Morvale>, .steps = {{13, Verdict::Fail}},
     .expectLines = {"Validating funtionality test", " - Reserve the drive for initiator #1",
                     "\"i16 iid(ui8 ha, ui32 newid)\"", " - Initiator trying to release LUN 0",
                     " - Failed validation of funtionality test"},
     .absentLines = {"3rd party"}},
    // Generation 2 on a TQ-160 drive, index by index: 13 is the 3rd party test there.
    {.name = "ReleaseVrk2Morvale", .make = Make<ReleaseVrk2Morvale>, .steps = InOrder("EPPPPEEPPPPEE"),
     .profile = "VRK TQ160",
     .expectLines = {"Test:   releaseVrk2.exe,     v/1.2", "Validating 3rd party func. test",
                     " - Initiator #1; 3rd party reserve for initiator #2"}},

    // Faults: long ID with extent pointed at the extent bit, a reservation id refused, RELEASE(6)
    // flushing the buffer.
    {.name = "ReleaseVrk3Morvale_longIdPointer", .make = Make<ReleaseVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x57, 0x03}, vrktest::SenseKeySpecific(0xC8, 1)),
     .expectLines = {" - Sense data byte 0x0F expected = 0xC9, actual = 0xC8",
                     " - Failed validation of longID & extent bits test"}},
    {.name = "ReleaseVrk3Morvale_reservationIdRefused", .make = Make<ReleaseVrk3Morvale>,
     .steps = {{9, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x57, 0x00, 0x01},
                                     [](const sim::ScsiRequest&, sim::ScsiResult& res) {
                                         // Only the status changes; this lambda fills in no sense
                                         // data. The three-byte match covers opcode 0x57, a zero
                                         // byte 1 and reservation ID 1 in byte 2, so other IDs
                                         // keep the drive's own reply. The sub-test must stop at
                                         // this first refusal, which is why the line for 0x0002
                                         // has to be absent.
                                         res.status = sim::status::kCheckCondition;
                                     }),
     .expectLines = {" - The reservation ID = 0x0001", " - Failed validation of reservation ID test"},
     .absentLines = {" - The reservation ID = 0x0002"}},
    {.name = "ReleaseVrk3Morvale_flushes", .make = Make<ReleaseVrk3Morvale>, .steps = {{11, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x17),
     .expectLines = {" - Bufferred data flushed when not suppose to be",
                     " - Failed validation of flush data to tape test"}},
};

// Hands the whole table to the shared run macro, so a new row needs no other change here. In the
// long ID row, 0xC8 is the valid, CDB and bit-pointer flags (0x80, 0x40, 0x08) with bit 0, the
// extent bit; the expected 0xC9 names bit 1, the long ID bit.
VRK_OBJECT_RUNS(Release, kReleaseRuns);

}  // namespace
