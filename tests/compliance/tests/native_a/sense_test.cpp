// REQUEST SENSE: every object run of both generations, the faults its sub-tests catch, and the
// forced write fault that a failed deferred-error test takes away again.
#include "compliance/tests/native_a/sense.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

// The deferred error of a flush reported as a HARDWARE ERROR.
const auto kDeferredAsHardwareError = vrktest::SenseByte({0x01}, 2, 0xF0, 0x04);

const ObjectRun kSenseRuns[] = {
    {.name = "SenseVrk3Morvale_all", .make = Make<SenseVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Test:   senseVrk3.exe,     v/1.2", " - Feature not supported for present personality",
                     " - Passed validation of deferred error test"}},
    {.name = "SenseVrk3Morvale_1", .make = Make<SenseVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - Issue improper LUN's in the identify message"}},
    {.name = "SenseVrk3Morvale_5", .make = Make<SenseVrk3Morvale>, .steps = {{5, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    {.name = "SenseVrk2Morvale", .make = Make<SenseVrk2Morvale>, .steps = InOrder("EPPPEPPPPPPP"),
     .profile = "VRK TQ160", .expectLines = {" - Passed validation of issuing away from BOT test"}},

    {.name = "SenseVrk3Morvale_reservedBitAccepted", .make = Make<SenseVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x03); },
     .expectLines = {" - Failed validation of reserved fields test; byte #1"}},
    {.name = "SenseVrk3Morvale_flushes", .make = Make<SenseVrk3Morvale>, .steps = {{9, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x03),
     .expectLines = {" - Data was improperly flushed from the buffer", " - Failed validation of flush data to tape test"}},
    {.name = "SenseVrk3Morvale_deferredWrongKey", .make = Make<SenseVrk3Morvale>, .steps = {{14, Verdict::Fail}},
     .answer = kDeferredAsHardwareError,
     .expectLines = {" - Medium error sense data not returned", " - Failed validation of deferred error test"}},
};

VRK_OBJECT_RUNS(Sense, kSenseRuns);

class SenseMends : public vrktest::ObjectRunFixture {};

// The forced write fault goes with a failed deferred-error test too: data written afterwards is
// flushed without error.
TEST_F(SenseMends, AFailedDeferredErrorTestClearsTheForcedWriteFault) {
    const ObjectRun row{.name = "deferred", .make = Make<SenseVrk3Morvale>, .steps = {{14, Verdict::Fail}},
                        .answer = kDeferredAsHardwareError};
    runRow(row);
    drive_->setAnswer({});
    set_exp_status(0);
    set_fixed(0);
    ASSERT_EQ(0, write6(65536));
    EXPECT_EQ(0, write_fm(0, 0, 0));
    EXPECT_EQ(0u, drive_->position().buffered);
}

}  // namespace
