// WRITE FILEMARKS: every object run of both generations and the faults its sub-tests catch.
#include "compliance/tests/native_a/writeflmrk.h"

#include <algorithm>
#include <iterator>

#include "platform/win32/timing.h"
#include "tests/compliance/framework/object_run_fixture.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RecordingDrive;
using vrktest::Verdict;

// WRITE FILEMARKS of 255 marks with IMMED that the drive answers only after two seconds.
RecordingDrive::Answer slowImmediate(RecordingDrive&) {
    return [](const sim::ScsiRequest& r, sim::ScsiResult&) {
        static const uint8_t kImmediate255[] = {0x10, 0x01, 0x00, 0x00, 0xFF};
        if (std::equal(std::begin(kImmediate255), std::end(kImmediate255), r.cdb)) Sleep(2000);
        return false;
    };
}

const ObjectRun kWriteflmrkRuns[] = {
    {.name = "WriteflmrkVrk3Morvale_all", .make = Make<WriteflmrkVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"Test:   writeflmrkVrk3.exe,     v/1.2", "...skipping test Writeflmrk index = 6",
                     " - Verify immed bit set does NOT cause data flushing (non-zero filemarks)",
                     " - Passed validation of immediate bit test", " - Passed validation of data appending test"}},
    {.name = "WriteflmrkVrk3Morvale_1", .make = Make<WriteflmrkVrk3Morvale>, .steps = {{1, Verdict::Escape}}},
    {.name = "WriteflmrkVrk3Morvale_4", .make = Make<WriteflmrkVrk3Morvale>, .steps = {{4, Verdict::Escape}}},
    // Number 6 is the hard reset (slot 7): its first half passes before the bus device reset message.
    {.name = "WriteflmrkVrk3Morvale_6", .make = Make<WriteflmrkVrk3Morvale>, .steps = {{6, Verdict::Escape}},
     .expectLines = {" - Test hard reset with actual SCSI RST line", " - Verify the cmd was aborted, due to hard reset",
                     " - Succeeded waiting for media access ready state",
                     " - Test hard reset with bus device reset message"}},
    // Generation 2 on a TQ-160 drive, whose WRITE FILEMARKS with IMMED flushes.
    {.name = "WriteflmrkVrk2Morvale", .make = Make<WriteflmrkVrk2Morvale>, .steps = InOrder("EPPEPEPPP"),
     .profile = "VRK TQ160",
     .expectLines = {" - Verify immed bit set causes data flushing", " - Passed validation of flush data to tape test"}},

    {.name = "WriteflmrkVrk3Morvale_reservedBitAccepted", .make = Make<WriteflmrkVrk3Morvale>,
     .steps = {{2, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.reservedBitsIgnored.set(0x10); },
     .expectLines = {" - Failed validation of reserved fields test; byte #1"}},
    {.name = "WriteflmrkVrk3Morvale_controlRefused", .make = Make<WriteflmrkVrk3Morvale>,
     .steps = {{3, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.vendorControlBitsRefused.set(0x10); },
     .expectLines = {" - Failed validation of unused bits test"}},
    // A reset that posts another unit attention: the first half of the hard reset fails.
    {.name = "WriteflmrkVrk3Morvale_resetAttention", .make = Make<WriteflmrkVrk3Morvale>,
     .steps = {{6, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.resetAscq = 0x03; },
     .expectLines = {" - Hard reset option not properly implemented", " - Failed validation of hard reset test"}},
    // A generation-3 drive that flushes with IMMED, as a generation-2 drive does.
    {.name = "WriteflmrkVrk3Morvale_immediateFlushes", .make = Make<WriteflmrkVrk3Morvale>,
     .steps = {{5, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.quirks.immediateFilemarksFlush = true; },
     .expectLines = {" - Verify immed bit set does NOT cause data flushing (0 filemarks)",
                     " - Data was improperly flushed from the buffer", " - Failed validation of flush data to tape test"}},
    // A generation-2 drive that keeps the data buffered with IMMED.
    {.name = "WriteflmrkVrk2Morvale_immediateKeeps", .make = Make<WriteflmrkVrk2Morvale>,
     .steps = {{5, Verdict::Fail}}, .profile = "VRK TQ160",
     .tweak = [](sim::Profile& p) { p.quirks.immediateFilemarksFlush = false; },
     .expectLines = {" - Command did not flush buffer to tape", " - Failed validation of flush data to tape test"}},
    // Filemarks written to the medium within the watch: the command without IMMED is too fast.
    {.name = "WriteflmrkVrk3Morvale_fastFilemarks", .make = Make<WriteflmrkVrk3Morvale>,
     .steps = {{7, Verdict::Fail}}, .tweak = [](sim::Profile& p) { p.timing.filemarkBase = std::chrono::milliseconds(10); },
     .expectLines = {" - Drive replied immediately, within 1 second(s)", " - Failed validation of immediate bit test"}},
    {.name = "WriteflmrkVrk3Morvale_slowImmediate", .make = Make<WriteflmrkVrk3Morvale>,
     .steps = {{7, Verdict::Fail}}, .answer = slowImmediate,
     .expectLines = {" - Command duration = 2000 ms.", " - Drive did not reply immediately, 1 second(s)",
                     " - Failed validation of immediate bit test"}},
    // The setmark bit refused with the field pointer on bit 0.
    {.name = "WriteflmrkVrk3Morvale_wsmkPointer", .make = Make<WriteflmrkVrk3Morvale>, .steps = {{8, Verdict::Fail}},
     .answer = vrktest::SenseByte({0x10, 0x02}, 15, 0xF8, 0x00),
     .expectLines = {" - Failed validation sense key specific fields", " - Failed validation of WSMK bit test"}},
    // A drive that reports four objects after the filemark written over the third block.
    {.name = "WriteflmrkVrk3Morvale_appendPosition", .make = Make<WriteflmrkVrk3Morvale>, .steps = {{9, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x34, 0x00}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
         if (res.transferred > 7) r.data[7] = 4;
     }),
     .expectLines = {" - The expected number of blocks on tape is not 3", " - The target is reporting 4 blocks instead",
                     " - Failed validation of data appending test"}},
};

VRK_OBJECT_RUNS(Writeflmrk, kWriteflmrkRuns);

}  // namespace
