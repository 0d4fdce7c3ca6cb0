// ERASE: every object run of both generations, and the faults its sub-tests catch.
#include "compliance/tests/native_b/erase.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// The hard reset writes 2 x 196 MB.
void large(sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(512) << 20; }

// The E letters of the generation 2 row fall on 1, 4, 7 and 8, the same numbers that have Escape
// rows in generation 3. Both rows that reach the hard reset carry the large cartridge: 512 << 20
// is 536870912 bytes, enough for the 392 MB written. The degaussedSlow row holds the command for
// 1300 ms, past the one second that its expected line allows.
const ObjectRun kEraseRuns[] = {
    {.name = "EraseVrk3Morvale_all", .make = Make<EraseVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {" - Passed validation of long bit test", " - Passed validation of immediate when media degaused test"}},
    {.name = "EraseVrk3Morvale_1", .make = Make<EraseVrk3Morvale>, .steps = {{1, Verdict::Escape}}},
    {.name = "EraseVrk3Morvale_4", .make = Make<EraseVrk3Morvale>, .steps = {{4, Verdict::Escape}}},
    {.name = "EraseVrk3Morvale_7", .make = Make<EraseVrk3Morvale>, .steps = {{7, Verdict::Escape}}, .cartridge = large,
     .expectLines = {" - Wait for erase to process for awhile", " - Is the unit attention correctly reported?"}},
    {.name = "EraseVrk3Morvale_8", .make = Make<EraseVrk3Morvale>, .steps = {{8, Verdict::Escape}},
     .expectLines = {" - Abort the present erase operation"}},
    // Number 5 is the long bit test (slot 8).
    {.name = "EraseVrk2Morvale", .make = Make<EraseVrk2Morvale>, .steps = InOrder("EPPEPPEE"), .profile = "VRK TQ160",
     .cartridge = large,
     .expectLines = {"***************** SUB-TEST (5) *****************", "Validating long bit test"}},

    {.name = "EraseVrk3Morvale_reservedBitAccepted", .make = Make<EraseVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x19); },
     .expectLines = {" - Failed validation of reserved fields test; byte #1"}},
    {.name = "EraseVrk3Morvale_degaussedSlow", .make = Make<EraseVrk3Morvale>, .steps = {{9, Verdict::Fail}},
     .answer = vrktest::DelayedOn({0x19, 0x01}, 1300),
     .expectLines = {" - Drive did not reply immediately, 1 second(s)",
                     " - Failed validation of immediate when media degaused test"}},
    {.name = "EraseVrk3Morvale_shortErases", .make = Make<EraseVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x19, 0x00}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
         // The prefix 0x19, 0x00 matches an ERASE with both the long and the immediate bit clear,
         // so an erase with the long bit set keeps the model's own reply.
         res.status = sim::status::kCheckCondition;
         res.senseLength = 30;
         // The fill must come before the bytes below, or it would wipe them; it also leaves the
         // additional sense code and qualifier at 0.
         res.sense.fill(0);
         res.sense[0] = 0x70;
         // Sense key 3 is a medium error, in the current fixed format that 0x70 announces.
         res.sense[2] = 0x03;
         // The additional length counts the bytes after byte 7: 0x16 is 22, and 8 + 22 gives the
         // senseLength of 30, so the two values must change together.
         res.sense[7] = 0x16;
     }),
     .expectLines = {" - Failed validation of long bit test"}},
};

VRK_OBJECT_RUNS(Erase, kEraseRuns);

}  // namespace
