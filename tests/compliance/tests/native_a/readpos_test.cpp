// READ POSITION: every object run of both generations, the faults its sub-tests catch, and the
// buffered mode that a failed block-fields test gives back.
#include "compliance/tests/native_a/readpos.h"
#include "tests/compliance/tests/native_a/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RecordingDrive;
using vrktest::Verdict;

// Byte 0 of every READ POSITION answer with these bits set.
std::function<RecordingDrive::Answer(RecordingDrive&)> flagsSet(uint8_t bits) {
    return vrktest::PatchedReply({0x34}, [bits](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (res.status == sim::status::kGood && res.transferred > 0) r.data[0] |= bits;
    });
}

// The blocks in the buffer counted one higher with BT set.
const auto kBtCounted = vrktest::PatchedReply({0x34, 0x01}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
    if (res.status == sim::status::kGood) ++r.data[15];
});

// A last block location off by one while the drive writes unbuffered.
RecordingDrive::Answer wrongWhileUnbuffered(RecordingDrive& d) {
    return [&d](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x34) return false;
        res = d.sim::Drive::execute(r);
        const bool unbuffered = d.withCore([](sim::DriveCore& c) { return c.mode.bufferedMode == 0; });
        if (unbuffered && res.status == sim::status::kGood) ++r.data[11];
        return true;
    };
}

const ObjectRun kReadposRuns[] = {
    // Generation 3: a run of all passes with 1 and 4 excluded; each alone ends the run (the
    // identify message, the linked command).
    {.name = "ReadposVrk3Morvale_all", .make = Make<ReadposVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"...skipping test Readpos index = 4", " - Passed validation of BT bit test",
                     " - Passed validation of response res. field test (short)",
                     " - Test for BOP = 0",
                     " - Verify blocks under unbufferred mode", " - Verify last block location = 10(0x000A)",
                     " - Passed validation of block fields test (short)", " - Verify block number = 0x00000100",
                     " - Verify block number = 0x0000000F", " - Passed validation of setmark number test (long)",
                     " - Passed validation of read position EOP bit test"},
     .absentLines = {" - The BOP bit was not reset, when away from BOP", " - A reserved bit was set"}},
    {.name = "ReadposVrk3Morvale_1", .make = Make<ReadposVrk3Morvale>, .steps = {{1, Verdict::Escape}},
     .expectLines = {" - LUN = 7 should be ignored", " - Issue improper LUN's in the identify message"}},
    {.name = "ReadposVrk3Morvale_4", .make = Make<ReadposVrk3Morvale>, .steps = {{4, Verdict::Escape}},
     .expectLines = {" - Issue 1st linked command satisfying flag=0, link=1"}},
    // Generation 2 on a TQ-160 drive, index by index.
    {.name = "ReadposVrk2Morvale", .make = Make<ReadposVrk2Morvale>, .steps = InOrder("EPPEPPPPPPPPPPPP"),
     .profile = "VRK TQ160",
     .expectLines = {"Test:   readposVrk2.exe,     v/1.2", " - Verify last block location = 0x00000000",
                     " - Passed validation of block fields test (short)",
                     " - Verify blocks while buffer has been flushed at BOT",
                     " - Passed validation of filemark number test (long)"},
     .absentLines = {" - Verify the BCU bit is never set", " - Verify blocks under unbufferred mode"}},

    // Faults: BPU set (short and long), MPU set, a reserved bit of the long form, BT counted, a
    // drive that writes blocks through before the buffer is flushed, EOP set before early warning.
    {.name = "ReadposVrk3Morvale_bpuSet", .make = Make<ReadposVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .answer = flagsSet(0x04),
     .expectLines = {" - Verify the BPU bit is never set", " - The BPU bit is set, never suppose to be set",
                     " - Failed validation of BT bit test"}},
    {.name = "ReadposVrk3Morvale_mpuSet", .make = Make<ReadposVrk3Morvale>, .steps = {{15, Verdict::Fail}},
     .answer = flagsSet(0x08),
     .expectLines = {" - Verify MPU bit is reset", " - MPU bit is set, and it should not be.",
                     " - Failed validation of filemark number test (long)"}},
    {.name = "ReadposVrk3Morvale_longReservedBit", .make = Make<ReadposVrk3Morvale>, .steps = {{11, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x34, 0x06},
                                     [](const sim::ScsiRequest& r, sim::ScsiResult&) { r.data[2] = 0x01; }),
     .expectLines = {" - Verify reserved fields of the long response", " - A reserved bit was set in byte #2",
                     " - Failed validation of response res. field test (long)"}},
    {.name = "ReadposVrk3Morvale_btCounted", .make = Make<ReadposVrk3Morvale>, .steps = {{6, Verdict::Fail}},
     .answer = kBtCounted,
     .expectLines = {" - The BT bit is not actaully ignored", " - Failed validation of BT bit test"}},
    {.name = "ReadposVrk3Morvale_writesThrough", .make = Make<ReadposVrk3Morvale>, .steps = {{10, Verdict::Fail}},
     .tweak = [](sim::Profile& p) { p.writeBufferObjects = 256; },
     .expectLines = {" - Verify last block location = 512(0x0200)", " - Last block value found to be = 0x",
                     " - Failed validation of block fields test (short)"}},
    {.name = "ReadposVrk3Morvale_eopSet", .make = Make<ReadposVrk3Morvale>, .steps = {{17, Verdict::Fail}},
     .answer = flagsSet(0x40),
     .expectLines = {" - Verify EOP bit is reset", " - Failed validation of read position EOP bit test"}},
};

VRK_OBJECT_RUNS(Readpos, kReadposRuns);

class ReadposMends : public vrktest::ObjectRunFixture {};

// A block-fields test that fails while the drive writes unbuffered leaves it buffered again, as
// the test leaves it when it passes.
TEST_F(ReadposMends, AFailureInTheUnbufferedPhaseGivesBackBufferedMode) {
    const ObjectRun row{.name = "unbuffered", .make = Make<ReadposVrk3Morvale>, .steps = {{10, Verdict::Fail}},
                        .answer = wrongWhileUnbuffered,
                        .expectLines = {" - Verify blocks under unbufferred mode",
                                        " - Last block value found to be = 0x0000000B"}};
    runRow(row);
    EXPECT_EQ(1, drive_->withCore([](sim::DriveCore& c) { return int(c.mode.bufferedMode); }));
}

}  // namespace
