// LOAD UNLOAD: every object run of both generations, and the faults its sub-tests catch.
#include "compliance/tests/native_b/load.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kLoadRuns[] = {
    {.name = "LoadVrk3Morvale_all", .make = Make<LoadVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {" - LOAD bit is executable while in a hold state", " - Passed validation of byte #4 bits test",
                     " - Passed validation load causes rewind"}},
    {.name = "LoadVrk3Morvale_1", .make = Make<LoadVrk3Morvale>, .steps = {{1, Verdict::Escape}}},
    {.name = "LoadVrk3Morvale_4", .make = Make<LoadVrk3Morvale>, .steps = {{4, Verdict::Escape}}},
    {.name = "LoadVrk3Morvale_6", .make = Make<LoadVrk3Morvale>, .steps = {{6, Verdict::Escape}},
     .expectLines = {"Validating hard reset test"}},
    // Number 8 is the immediate bit test (slot 6).
    {.name = "LoadVrk3Morvale_8", .make = Make<LoadVrk3Morvale>, .steps = {{8, Verdict::Pass}},
     .expectLines = {"***************** SUB-TEST (8) *****************", "Validating immediate bit test"}},
    {.name = "LoadVrk2Morvale", .make = Make<LoadVrk2Morvale>, .steps = InOrder("EPPEPEPPPP"), .profile = "VRK TQ160",
     .expectLines = {" - Verify error setting load & EOT bits"}},

    {.name = "LoadVrk3Morvale_reservedBitAccepted", .make = Make<LoadVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x1B); },
     .expectLines = {" - Failed validation of reserved fields test"}},
    {.name = "LoadVrk3Morvale_immediateHeld", .make = Make<LoadVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .answer = vrktest::DelayedOn({0x1B, 0x01, 0x00, 0x00, 0x00}, 1300),
     .expectLines = {" - Drive did not reply immediately, 1 second(s)", " - Failed validation of immediate bit test"}},
    // An unload without IMMED that is over within a few hundred milliseconds, its rewind included.
    {.name = "LoadVrk3Morvale_unloadQuick", .make = Make<LoadVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .tweak =
         [](sim::Profile& p) {
             p.timing.unload = std::chrono::milliseconds(100);
             p.timing.rewindBase = std::chrono::milliseconds(100);
         },
     .expectLines = {" - Drive replied immediately, within 1 second(s)", " - Failed validation of immediate bit test"}},
};

VRK_OBJECT_RUNS(Load, kLoadRuns);

}  // namespace
