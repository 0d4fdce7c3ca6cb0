// REPORT DENSITY SUPPORT: every object run of both generations, the faults its sub-tests catch,
// and a generation-2 drive against the generation-3 report.
#include "compliance/tests/native_a/repdensity.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// Descriptor B (density 0x50, bytes 56 to 107) marked as the writable default.
const auto kTq160Default = vrktest::PatchedReply({0x44}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
    if (res.status == sim::status::kGood && res.transferred > 58) r.data[58] = 0xA0;
});

// A report that stops after 150 bytes.
const auto kShortReport = vrktest::PatchedReply({0x44}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
    res.transferred = std::min<uint32_t>(res.transferred, 150);
});

const ObjectRun kRepdensityRuns[] = {
    // Generation 3: a run of all passes with 3 excluded; 3 alone ends the run (the linked command).
    {.name = "RepdensityVrk3Morvale_all", .make = Make<RepdensityVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Repdensity index = 3", " - Issue cmd; set byte #1, reserved bit pos. #7",
                     " - Set allocation length = 0x00000FFF", " - Passed validation of allocation length test",
                     " - Issue cmd when Media bit is reset", " - Passed validation of media bit test"},
     .absentLines = {" - Set allocation length = 0x00001000"}},
    {.name = "RepdensityVrk3Morvale_3", .make = Make<RepdensityVrk3Morvale>, .steps = {{3, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    // Generation 2 on a TQ-160 drive, index by index.
    {.name = "RepdensityVrk2Morvale", .make = Make<RepdensityVrk2Morvale>, .steps = InOrder("PPEPPP"),
     .profile = "VRK TQ160",
     .expectLines = {"Test:   repdensityVrk2.exe,     v/1.2", " - Set allocation length = 0x00008000",
                     " - Passed validation of media bit test"},
     .absentLines = {" - Set allocation length = 0x00000003"}},
    // A generation-2 drive's report against the generation-3 test: 0x6A where 0x9E is expected.
    {.name = "RepdensityVrk3Morvale_onTq160", .make = Make<RepdensityVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .profile = "VRK TQ160",
     .expectLines = {" - Validating byte #1 = 0x9E", " - Drive is reporting = 0x6A",
                     " - Failed validation of media bit test"}},

    // Faults: density 0x50 marked default on the VRK-M2, a report cut short, a reserved bit
    // accepted, the buffer flushed.
    {.name = "RepdensityVrk3Morvale_tq160Default", .make = Make<RepdensityVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .answer = kTq160Default,
     .expectLines = {" - Validating byte #58 = 0x00", " - Drive is reporting = 0xA0",
                     " - Failed validation of media bit test"}},
    {.name = "RepdensityVrk3Morvale_shortReport", .make = Make<RepdensityVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = kShortReport,
     .expectLines = {" - Received 150 bytes, and expected 151(0x97) bytes",
                     " - Failed validation of allocation length test"}},
    {.name = "RepdensityVrk3Morvale_reservedBitAccepted", .make = Make<RepdensityVrk3Morvale>,
     .steps = {{1, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x44); },
     .expectLines = {" - Failed validation of reserved fields test; byte #1"}},
    {.name = "RepdensityVrk3Morvale_flushes", .make = Make<RepdensityVrk3Morvale>, .steps = {{4, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x44),
     .expectLines = {" - Bufferred data flushed when not suppose to be",
                     " - Failed validation of flush data to tape test"}},
};

VRK_OBJECT_RUNS(Repdensity, kRepdensityRuns);

}  // namespace
