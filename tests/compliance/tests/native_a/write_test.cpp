// WRITE(6): every object run of both generations and the faults its sub-tests catch (the failed
// compared reads are in transfer_mode_test.cpp).
#include "compliance/tests/native_a/write.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RecordingDrive;
using vrktest::Verdict;

// A drive that takes the write delay it is given and never writes its buffer when it has passed.
RecordingDrive::Answer ignoresWriteDelay(RecordingDrive& d) {
    // The drive is captured by reference, so it has to outlive the answer returned here. The
    // answer returns false with res untouched for a request it leaves alone, and true once it has
    // filled res itself.
    return [&d](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        // Opcode 0x15 is MODE SELECT(6), which can carry a new write delay in its mode page; the
        // ten-byte form, 0x55, would go past this test.
        if (r.cdb[0] != 0x15) return false;
        // The qualified name calls the base class's execute without virtual dispatch, so an
        // override in RecordingDrive is not entered again from inside its own answer.
        res = d.sim::Drive::execute(r);
        // This has to come after execute: a delay cleared first would be set again by the
        // command's own parameter list. As res is already made, the command itself still ends the
        // way the model ends it.
        d.withCore([](sim::DriveCore& c) { c.mode.writeDelay = 0; });
        return true;
    };
}

// The eight letters given to InOrder stand for sub-tests 1 to 8; E falls on 1, 4 and 6, the
// numbers whose generation 3 rows expect Escape. Opcode 0x0A is WRITE(6), whose length field has
// three bytes, so 0xFFFFFE is the largest even length it can hold. The shortTransfer prefix has
// the fixed bit set and a count of 1: one block of 2 bytes makes the expected 2, against the 0
// patched in. The designated initializers must keep the member order of ObjectRun, or the table
// does not compile.
const ObjectRun kWriteRuns[] = {
    {.name = "WriteVrk3Morvale_all", .make = Make<WriteVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Test:   writeVrk3.exe,     v/1.2", "...skipping test Write index = 6",
                     " - Data should still be bufferred after 58.5 seconds",
                     " - Setting block length = 16777214(0xFFFFFE)", " - Test with xfer length = 0xFFFFFE",
                     " - Passed validation xfer length, F-bit bit set test",
                     " - Passed validation xfer length, F-bit reset test"}},
    {.name = "WriteVrk3Morvale_1", .make = Make<WriteVrk3Morvale>, .steps = {{1, Verdict::Escape}}},
    {.name = "WriteVrk3Morvale_4", .make = Make<WriteVrk3Morvale>, .steps = {{4, Verdict::Escape}}},
    // The block written before the reset is read back before the bus device reset message.
    {.name = "WriteVrk3Morvale_6", .make = Make<WriteVrk3Morvale>, .steps = {{6, Verdict::Escape}},
     .expectLines = {" - Verify the data actually was flushed to tape"},
     .absentLines = {" - Issue cmd with immediate bit set", " - Verify the cmd was aborted, due to hard reset"}},
    {.name = "WriteVrk2Morvale", .make = Make<WriteVrk2Morvale>, .steps = InOrder("EPPEPEPP"), .profile = "VRK TQ160"},

    {.name = "WriteVrk3Morvale_reservedBitAccepted", .make = Make<WriteVrk3Morvale>, .steps = {{2, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x0A); },
     .expectLines = {" - Failed validation of reserved fields test; byte #1"}},
    {.name = "WriteVrk3Morvale_controlRefused", .make = Make<WriteVrk3Morvale>, .steps = {{3, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.vendorControlBitsRefused.set(0x0A); },
     .expectLines = {" - Failed validation of unused bits test"}},
    // The buffer written before the delay has passed.
    {.name = "WriteVrk3Morvale_earlyFlush", .make = Make<WriteVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = vrktest::FlushesOn(0x34),
     .expectLines = {" - Buffer flushed before 1 write delay time", " - Failed validation of flush data to tape test"}},
    {.name = "WriteVrk3Morvale_noDelayFlush", .make = Make<WriteVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = ignoresWriteDelay,
     .expectLines = {" - Buffer didn't flush after 1 write delay time",
                     " - Failed validation of flush data to tape test"}},
    {.name = "WriteVrk3Morvale_resetAttention", .make = Make<WriteVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.resetAscq = 0x03; },
     .expectLines = {" - Hard reset option not properly implemented", " - Failed validation of hard reset test"}},
    // A fixed block of 2 bytes that moves nothing.
    {.name = "WriteVrk3Morvale_shortTransfer", .make = Make<WriteVrk3Morvale>, .steps = {{7, Verdict::Fail}},
     .answer = vrktest::PatchedAnswer({0x0A, 0x01, 0x00, 0x00, 0x01}, [](sim::ScsiResult& res) { res.transferred = 0; }),
     .expectLines = {" - 0 bytes written, expected 2", " - Failed validation xfer length, F-bit set test"}},
    // Odd variable lengths taken (granularity 0).
    {.name = "WriteVrk3Morvale_oddLengthAccepted", .make = Make<WriteVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.limits.granularity = 0; },
     .expectLines = {" - Test illegal xfer length = 0x000003", " - Failed validation xfer length, F-bit reset test"}},
};

VRK_OBJECT_RUNS(Write, kWriteRuns);

}  // namespace
