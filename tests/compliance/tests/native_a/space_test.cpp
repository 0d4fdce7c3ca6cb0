// SPACE(6): every object run of both generations, the faults its sub-tests catch, and the transfer
// mode that a failed compared read gives back.
#include "compliance/tests/native_a/space.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// SPACE over 64 blocks that stops at the filemark after 32, reporting an information field of -32.
const auto kNegativeInformation = vrktest::Information({0x11, 0x00, 0x00, 0x00, 0x40}, static_cast<uint32_t>(-32));

// SPACE forward over four sequential filemarks past end-of-data reporting a valid information field.
const auto kValidInformationPastEod = vrktest::SenseByte({0x11, 0x02, 0x00, 0x00, 0x04}, 0, 0xFF, 0x80);

const auto corruptFirstRead = vrktest::Corrupts(0x08, 100);

const ObjectRun kSpaceRuns[] = {
    {.name = "SpaceVrk3Morvale_all", .make = Make<SpaceVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {" - Verify reverse spacing seq. filemarks past BOT (2nd case)",
                     " - Passed validation special space issues test"},
     .absentLines = {" - EOD should be at pos"}},
    {.name = "SpaceVrk3Morvale_1", .make = Make<SpaceVrk3Morvale>, .steps = {{1, Verdict::Escape}}},
    {.name = "SpaceVrk3Morvale_4", .make = Make<SpaceVrk3Morvale>, .steps = {{4, Verdict::Escape}}},
    // The hard reset's first half passes before the bus device reset message ends the run.
    {.name = "SpaceVrk3Morvale_6", .make = Make<SpaceVrk3Morvale>, .steps = {{6, Verdict::Escape}},
     .expectLines = {" - Passed sleeping while target is busy", " - Passed validation of general request sense data fields",
                     " - Succeeded waiting for media access ready state"}},
    {.name = "SpaceVrk2Morvale", .make = Make<SpaceVrk2Morvale>, .steps = InOrder("EPPEPEPPPPP"),
     .profile = "VRK TQ160", .absentLines = {" - 4th issue: 0 count causes no movement"}},

    {.name = "SpaceVrk3Morvale_negativeInformation", .make = Make<SpaceVrk3Morvale>, .steps = {{9, Verdict::Fail}},
     .answer = kNegativeInformation,
     .expectLines = {" - Req. Sense info bytes are never to be negative...",
                     " - ...for an unsuccessful end to the SPACE cmd",
                     " - Failed validation request sense info bytes test"}},
    {.name = "SpaceVrk3Morvale_corruptRead", .make = Make<SpaceVrk3Morvale>, .steps = {{11, Verdict::Fail}},
     .faults = corruptFirstRead,
     .expectLines = {" Simulated Zedaz Hardware Compare ERROR", " - Failed validation special space issues test"}},
    {.name = "SpaceVrk3Morvale_validPastEod", .make = Make<SpaceVrk3Morvale>, .steps = {{7, Verdict::Fail}},
     .answer = kValidInformationPastEod,
     .expectLines = {" - Expecting Valid bit to be zero", " - Failed validation count field test"}},
    {.name = "SpaceVrk3Morvale_reservedBitAccepted", .make = Make<SpaceVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x11); },
     .expectLines = {" - Failed validation of reserved fields test; byte #1"}},
};

VRK_OBJECT_RUNS(Space, kSpaceRuns);

class SpaceMends : public vrktest::ObjectRunFixture {};

// A compared read that fails hands the tester back its own transfer mode, so that the next object
// does not compare its reads against a stale write buffer.
TEST_F(SpaceMends, AFailedComparedReadRestoresTheTransferMode) {
    const ObjectRun row{.name = "corrupt", .make = Make<SpaceVrk3Morvale>, .steps = {{11, Verdict::Fail}},
                        .faults = corruptFirstRead};
    runRow(row);
    EXPECT_FALSE(sim_state().compare_mode);
}

}  // namespace
