/*
 * Stresses the tape transport with two long loops, one of power cycles at ever later positions and
 * one of tiny writes that are each flushed. The load loop extends the recorded area in every pass
 * and depends on the drive being ready again before the next command. Both generations share its
 * body and differ in limit, log text and frame.
 */
#include "compliance/tests/native_a/servo.h"

#include "compliance/tests/native_a/tape_steps.h"

namespace {

// The CDB takes this count in bytes: 3,000 is 0x0BB8, so 0x0B and 0xB8 are sent.
constexpr ui32 kMarksPerPass = 3000;
// WaitMediaReady after each power cycle: 40 minutes, no operator prompt.
constexpr ui32 kPowerUpWaitMs = 2400000;
constexpr ui32 kNoPrompt = 20000;

// Passes from 0 in steps of 3,000 filemarks while below the limit (151,552: 51 passes;
// 204,800: 69).
void midTapeLoadBody(Steps& s, ComplianceTest& test, ui32 limit, bool gen3) {
    // `test` is passed in because the power cycle is a method of the test object, not of Steps.
    // `gen3` changes the log but not the commands sent.
    s.options(kGood);
    RewindToBot(s);
    for (ui32 start = 0; start < limit; start += kMarksPerPass) {
        // After a power cycle the tape is no longer where writing stopped, so SPACE with code 3
        // goes to the end of data first; otherwise the new marks would overwrite the old ones. The
        // first pass starts at the beginning and needs no such step.
        if (start != 0) {
            s.options(kGood, 600);
            log_msg(" - Space to EOD");
            s.pass(cdb6(0x11, s.lun(0x03), 0, 0, 0, 0));
            s.options(kGood);
        }
        log_msg(" - Writing filemarks %d(0x%08X) to %d(0x%08X)", start, start, start + kMarksPerPass,
                start + kMarksPerPass);
        s.pass(cdb6(0x10, s.lun(), 0x00, kMarksPerPass >> 8, kMarksPerPass & 0xFF, 0x00));
        if (gen3) log_msg(" - Remove from RAM all passwords, start from nothing");
        test.power_cycle();
        // A result of 1 fails the sub-test. Without this wait, the next SPACE could reach a drive
        // that is still loading.
        s.hold(s.ctx.utils->WaitMediaReady(kPowerUpWaitMs, 0, kNoPrompt) != 1);
    }
}

void tapeThrashingBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    CompressionOff(s, " - Turn compression off");
    for (int i = 0; i < 3000; ++i) {
        // One variable block of 32 bytes, flushed at once.
        s.pass(cdb6(0x0A, s.lun(), 0x00, 0x00, 0x20, 0x00));
        log_msg(" - Flush buffered write data to tape");
        // A filemark count of 0 forces the 32 bytes out without leaving a mark. Over 3,000 rounds
        // just 96,000 bytes reach the tape.
        s.pass(cdb6(0x10, s.lun(), 0, 0, 0, 0));
    }
}

const SubTestLines kMidTapeLoad{"Validating of mid-tape load test", " - Passed validation of mid-tape load test",
                                " - Failed validation of mid-tape load test"};
const SubTestLines kThrashing{"Validating of tape thrashing test", " - Passed validation tape thrashing test",
                              " - Failed validation tape thrashing test"};

}  // namespace

const ServoVrk2Morvale::SubTest<ServoVrk2Morvale> ServoVrk2Morvale::kRunOrder[2] = {
    &ServoVrk2Morvale::MidTapeLoad,
    &ServoVrk2Morvale::TapeThrashing,
};

i16 ServoVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
// Uses the generation 2 table: its entries point to virtual methods, so slot 1 still reaches the
// MidTapeLoad override of this class.
i16 ServoVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 ServoVrk2Morvale::MidTapeLoad(ui16 n) {
    return Chained(n, kMidTapeLoad, [this](Steps& s) { midTapeLoadBody(s, *this, 151552, false); });
}
i16 ServoVrk3Morvale::MidTapeLoad(ui16 n) {
    return Guarded(n, kMidTapeLoad, [this](Steps& s) { midTapeLoadBody(s, *this, 204800, true); });
}
i16 ServoVrk2Morvale::TapeThrashing(ui16 n) { return Chained(n, kThrashing, tapeThrashingBody); }
