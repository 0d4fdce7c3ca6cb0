// PREVENT ALLOW MEDIUM REMOVAL: every object run of both generations, and the faults its sub-tests
// catch.
#include "compliance/tests/native_b/medrmv.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kMedrmvRuns[] = {
    {.name = "MedrmvVrk3Morvale_all", .make = Make<MedrmvVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Medrmv index = 7", " - Passed validation of flush data to tape test"}},
    {.name = "MedrmvVrk3Morvale_1", .make = Make<MedrmvVrk3Morvale>, .steps = {{1, Verdict::Escape}}},
    {.name = "MedrmvVrk3Morvale_4", .make = Make<MedrmvVrk3Morvale>, .steps = {{4, Verdict::Escape}}},
    {.name = "MedrmvVrk3Morvale_6", .make = Make<MedrmvVrk3Morvale>, .steps = {{6, Verdict::Escape}},
     .expectLines = {" - For all initiators allow media removal", " - Setting initiator ID = 1"}},
    {.name = "MedrmvVrk3Morvale_7", .make = Make<MedrmvVrk3Morvale>, .steps = {{7, Verdict::Escape}},
     .expectLines = {" - For all initiators prevent media removal"}},
    {.name = "MedrmvVrk2Morvale", .make = Make<MedrmvVrk2Morvale>, .steps = InOrder("EPPEPEE"), .profile = "VRK TQ160"},

    {.name = "MedrmvVrk3Morvale_reservedBitAccepted", .make = Make<MedrmvVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x1E); },
     .expectLines = {" - Failed validation of reserved fields test; byte #1"}},
    {.name = "MedrmvVrk3Morvale_flushes", .make = Make<MedrmvVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x1E),
     .expectLines = {" - Bufferred data flushed when not suppose to be", " - Failed validation of flush data to tape test"}},
};

VRK_OBJECT_RUNS(Medrmv, kMedrmvRuns);

}  // namespace
