// WORM media: every object run, and the faults its sub-tests catch.
#include "compliance/tests/native_b/glc.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kGlcRuns[] = {
    {.name = "GlcVrk3Morvale_all", .make = Make<GlcVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {" - Setting illegal media type: 0xFF", " - Passed validation access operations test",
                     "!-ERROR OK-!, caused by reaching corrupted part on media",
                     " - Passed validation degaused WORM append test"}},
    // Flag 0x3C raised again by a read.
    {.name = "GlcVrk3Morvale_flagAgain", .make = Make<GlcVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x4D, 0x00, 0x2E}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
         // The page has a 4-byte header and then 5 bytes for each flag, the last of them its
         // value, so flag n is at 4 + 5(n - 1) + 4. For 0x3C, which is 60, that is 303. The guard
         // skips replies too short to hold that byte, such as one that fetches the header alone.
         if (res.transferred > 303) r.data[303] = 1;
     }),
     .expectLines = {" - Byte #303 = 0x01, instead of 0", " - Failed validation access operations test"}},
};

VRK_OBJECT_RUNS(Glc, kGlcRuns);

}  // namespace
