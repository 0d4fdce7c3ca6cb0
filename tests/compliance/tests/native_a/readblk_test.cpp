// READ BLOCK LIMITS: every object run of both generations, the faults its sub-tests catch, and the
// banner of the generation-3 class.
#include "compliance/tests/native_a/readblk.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kReadblkRuns[] = {
    // Generation 3 on its drive: a run of all passes with sub-tests 1 and 4 excluded, each of which
    // alone ends the run (the identify message, the linked command).
    {.name = "ReadblkVrk3Morvale_all", .make = Make<ReadblkVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Readblk index = 4", " - Passed validation of default response test"}},
    {.name = "ReadblkVrk3Morvale_1", .make = Make<ReadblkVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - LUN = 7 should be ignored", "\"CZedazInterface::changeTheLun( ui8 theLunToSet )\""},
     .absentLines = {" - LUN = 1 should be rejected"}},
    {.name = "ReadblkVrk3Morvale_4", .make = Make<ReadblkVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"},
     .absentLines = {" - Issue 2nd linked command satisfying flag=0, link=0"}},
    // A run of all ends at the first failing sub-test (3: the vendor bits of the control byte
    // refused); an index past the last runs nothing and passes.
    {.name = "ReadblkVrk3Morvale_all_thirdFails", .make = Make<ReadblkVrk3Morvale>, .steps = {{0, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.vendorControlBitsRefused.set(0x05); },
     .expectLines = {"***************** SUB-TEST (2) *****************", " - Failed validation of unused bits test"},
     .absentLines = {"***************** SUB-TEST (5) *****************", "MISSED REPORTING"}},
    {.name = "ReadblkVrk3Morvale_7", .make = Make<ReadblkVrk3Morvale>, .steps = {{7, Verdict::Pass}},
     .absentLines = {"SUB-TEST"}},
    // Generation 2 on a TQ-160 drive, index by index.
    {.name = "ReadblkVrk2Morvale", .make = Make<ReadblkVrk2Morvale>, .steps = InOrder("EPPEPP"),
     .profile = "VRK TQ160", .expectLines = {"Test:   readblkVrk2.exe,     v/1.2"}},

    // Faults: a maximum block length one above the drive's, a granularity of 0 (the first byte
    // fails before the others are looked at), a reserved bit accepted.
    {.name = "ReadblkVrk3Morvale_maximumFFFFFF", .make = Make<ReadblkVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.limits.maximum = 0xFFFFFF; },
     .expectLines = {" - Validating byte #3 = 0xFE\n - Drive is reporting = 0xFF",
                     " - Failed validation of default response test"}},
    {.name = "ReadblkVrk3Morvale_granularity0", .make = Make<ReadblkVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .tweak = [](sim::Profile& p) {
         p.limits.granularity = 0;
         p.limits.maximum = 0xFFFFFF;
     },
     .expectLines = {" - Validating byte #0 = 0x01\n - Drive is reporting = 0x00"},
     .absentLines = {" - Validating byte #3"}},
    {.name = "ReadblkVrk3Morvale_reservedBitAccepted", .make = Make<ReadblkVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x05); },
     .expectLines = {" - Issue cmd; set byte #1, reserved bit pos. #0",
                     " - Failed validation of reserved fields test; byte #1"}},
};

VRK_OBJECT_RUNS(Readblk, kReadblkRuns);

class ReadblkFrame : public vrktest::ObjectRunFixture {};

TEST_F(ReadblkFrame, TheGenerationThreeBannerNamesItsProgramFileAndPersonality) {
    ReadblkVrk3Morvale t;
    log().clear();
    EXPECT_EQ(CString("Test:   readblkVrk3.exe,     v/1.2\n"
                      "Validation file: readblkVrk3Morvale.val\n"
                      "Configured for:  VRK3 Morvale SA drive personality\n"),
              t.PrintHeader());
    EXPECT_EQ(5u, log().lines().size());
    const ExclusionInfo e = t.GetExclusionFile();
    EXPECT_EQ(CString("Vrk3Morvale.exc"), e.fileName);
    EXPECT_EQ(CString("Readblk"), e.testKey);
    EXPECT_NE(nullptr, t.linkedB);
    EXPECT_NE(nullptr, t.linkedA);
    EXPECT_EQ(nullptr, t.linkedC);
    EXPECT_EQ(nullptr, t.watchdog);
}

}  // namespace
