// LOCATE: every object run of both generations, and the faults its sub-tests catch.
#include "compliance/tests/native_b/locate.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kLocateRuns[] = {
    {.name = "LocateVrk3Morvale_all", .make = Make<LocateVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Locate index = 6", " - Locate to logical blk 41", " - Locate to logical blk 330",
                     " - Passed validation of block address test", " - Passed validation of immediate bit test"},
     .absentLines = {"Validating hard reset test"}},
    {.name = "LocateVrk3Morvale_1", .make = Make<LocateVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - LUN = 7 should be ignored", " - Issue improper LUN's in the identify message"}},
    {.name = "LocateVrk3Morvale_4", .make = Make<LocateVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "LocateVrk3Morvale_6", .make = Make<LocateVrk3Morvale>, .steps = {{6, Verdict::Escape}},
     .expectLines = {"***************** SUB-TEST (6) *****************", "Validating hard reset test",
                     " - Verify the cmd was aborted, due to hard reset"}},
    // Generation 2 on a TQ-160 drive, index by index: 6 is the hard reset, 10 the immediate bit test.
    {.name = "LocateVrk2Morvale", .make = Make<LocateVrk2Morvale>, .steps = InOrder("EPPEPEPPPPP"),
     .profile = "VRK TQ160",
     .expectLines = {"Test:   locateVrk2.exe,     v/1.2", "Configured for:  VRK2 Morvale SA drive personality"},
     .absentLines = {"...skipping test"}},

    // Faults, one row per kind.
    {.name = "LocateVrk3Morvale_reservedBitAccepted", .make = Make<LocateVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x2B); },
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #3", " - Failed validation of reserved fields test"},
     .absentLines = {" - Failed validation of reserved fields test; byte #1"}},
    // An immediate LOCATE the drive holds for 1.3 s.
    {.name = "LocateVrk3Morvale_immediateHeld", .make = Make<LocateVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .answer = vrktest::DelayedOn({0x2B, 0x01}, 1300),
     .expectLines = {" - Drive did not reply immediately, 1 second(s)", " - Failed validation of immediate bit test"}},
    // A plain LOCATE of 100 ms.
    {.name = "LocateVrk3Morvale_plainQuick", .make = Make<LocateVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.timing.locateBase = std::chrono::milliseconds(100); },
     .expectLines = {" - Drive replied immediately, within 1 second(s)", " - Failed validation of immediate bit test"}},
    // End of data reported with EOM.
    {.name = "LocateVrk3Morvale_eomPastEod", .make = Make<LocateVrk3Morvale>, .steps = {{9, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x2B}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
         if (res.status == sim::status::kCheckCondition && (res.sense[2] & 0x0F) == 0x08) res.sense[2] |= 0x40;
     }),
     .expectLines = {" - EOM bit within sense data is set; it shouldn't be", " - Failed validation of past EOD test"}},
};

VRK_OBJECT_RUNS(Locate, kLocateRuns);

}  // namespace
