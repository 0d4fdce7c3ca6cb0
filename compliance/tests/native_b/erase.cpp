/*
 * Runs the ERASE(6) sub-tests against a tape drive. The generic kinds cover the CDB fields from
 * one row, while bodies local to this code check what the long and immediate bits do to data,
 * position and busy state. Each body sets the expected status with options() before the commands
 * it applies to, so moving a command across such a line changes what counts as a pass. The bodies
 * that write start from a rewind, and the running erases are ended by a reset or an abort.
 */
#include "compliance/tests/native_b/erase.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/tape_steps.h"
#include "compliance/tests/native_b/timed_command.h"
#include "platform/win32/timing.h"

namespace {

constexpr ui8 kBusy = 0x08;
constexpr ui32 kBlock = 65536;
constexpr int kResetBlocks = 3000;  // 196,608,000 bytes

// The masks leave out the bits that carry meaning. In byte 1, 0x1C covers bits 2 to 4, clear of
// the long bit (0x01), the immediate bit (0x02) and the LUN in bits 5 to 7. In byte 5, 0x3C leaves
// out flag and link, bits 0 and 1, and the top two bits.
const generic::Row kErase{
    .cdb = MakeCdb6(0x19, 0, 0, 0, 0, 0),
    .reserved = {{1, 0x1C}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0x3C}},
    .linked = {generic::Stub::B, 5},
};

// Leaves the tape one 64K block past BOT. The away-from-BOT test relies on that position; callers
// that need BOT must rewind again.
void preamble(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(kBlock));
    log_msg(" - Flush data to tape");
    // WRITE FILEMARKS with a count of 0 writes no mark but forces the buffered block out to the
    // tape.
    s.pass(cdb6(0x10, 0, 0, 0, 0, 0));
}

void awayBody(Steps& s) {
    preamble(s);
    log_msg(" - Verify issuing command is accepted with long bit reset");
    s.pass(cdb6(0x19, 0, 0, 0, 0, 0));
    s.options(kCheckCondition);
    log_msg(" - Verify issuing command is rejected with long bit set");
    // No rewind since the preamble, so the long erase starts after the block and must be refused
    // with 05/82/00. The same position is accepted just above when the long bit is 0.
    s.pass(cdb6(0x19, 0x01, 0, 0, 0, 0));
    s.options(kGood);
    s.sense(0x05, 0x8200);
    log_msg(" - Stop the erase early, it takes too long");
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
}

void immediateBody(Steps& s) {
    const ui8 initiator = static_cast<ui8>(get_g_info("iid"));
    get_g_info("tid");
    log_msg(" - Verify immediate bit set performs properly");
    preamble(s);
    RewindToBot(s);
    log_msg(" - Issue cmd with immediate bit set");
    // 0x03 sets the long and immediate bits together: status comes back at once while the erase
    // goes on, which is what makes the next command see BUSY.
    timed::ExpectImmediate(s, MakeCdb6(0x19, s.lun(0x03), 0, 0, 0, 0));
    log_msg(" - Verify proper busy status with next cmd");
    s.options(kBusy);
    s.pass(test_unit_ready());
    log_msg(" - Abort the present erase operation");
    arb1(initiator);
}

// Rewind, a long stretch of buffered writes, rewind and the immediate long erase, given 30 s.
void eraseRunning(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    get_g_info("iid");
    get_g_info("tid");
    RewindToBot(s);
    for (int i = 0; i < kResetBlocks; ++i) {
        log_msg(" - Write data to tape, but it will be buffered");
        s.pass(write6(kBlock));
    }
    RewindToBot(s);
    log_msg(" - Issue cmd with immediate bit set");
    // The immediate bit is needed here, or the call would return only once the erase had ended and
    // the caller's reset would have nothing to interrupt.
    s.pass(cdb6(0x19, s.lun(0x03), 0, 0, 0, 0));
    log_msg(" - Wait for erase to process for awhile");
    Sleep(30000);
}

void hardResetBody(Steps& s) {
    eraseRunning(s);
    log_msg(" - A SCSI reset is implemented as a hard reset");
    bus_reset();
    log_msg(" - Verify the cmd was aborted, due to hard reset");
    log_msg(" - Wait for target to wake-up from reset");
    Sleep(2000);
    log_msg(" - The target should not be busy");
    // INQUIRY goes first because, by the SCSI standard, it is answered without reporting or
    // clearing a pending unit attention.
    s.pass(cdb6(0x12, s.lun(), 0, 0, 0x3A, 0));
    s.pass(s.ctx.utils->SleepWhileBusy());
    log_msg(" - Is the unit attention correctly reported?");
    if (s.ctx.senseCheck->CheckSenseFields(0x06, 0x2902, 0) != 0) s.fail(" - Hard reset option not properly implemented");
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    // The first reset ended the erase, so a second one is started for the reset sent as a message.
    eraseRunning(s);
    log_msg(" - A SCSI reset is implemented as a hard reset");
    s.pass(s.ctx.utils->SendScsiMsg(1, 0, 0x0C));
}

void longBitBody(Steps& s) {
    log_msg(" - Verify long bit reset is actaully a NOP");
    preamble(s);
    RewindToBot(s);
    log_msg(" - Issue cmd with long bit reset");
    s.pass(cdb6(0x19, s.lun(), 0, 0, 0, 0));
    log_msg(" - Erase is NOP, hence successfully read back data");
    // There is no rewind after the erase, so the read succeeds only if the erase left both the
    // block and the position at BOT alone.
    s.pass(read6(kBlock), " - Resetting the long bit does not act likle a NOP");
}

void degaussedBody(Steps& s) {
    get_g_info("iid");
    get_g_info("tid");
    s.hold(s.ctx.utils->WaitNonMediaReady(10000, 1) != 1);
    s.hold(s.ctx.utils->WaitMediaReady(300000, 1, 20007) != 1);
    log_msg(" - Verify immediate response when erase degaused media");
    s.options(kGood);
    set_fixed(0);
    log_msg(" - Issue cmd with immediate bit reset");
    // Only the long bit is set. The quick answer must come from the degaussed cartridge, not from
    // the immediate bit, and the unit must already be ready for the next command.
    timed::ExpectImmediate(s, MakeCdb6(0x19, s.lun(0x01), 0, 0, 0, 0));
    log_msg(" - Verify target is no longer busy");
    s.options(kGood);
    s.pass(test_unit_ready());
    s.hold(s.ctx.utils->WaitNonMediaReady(10000, 1) != 1);
}

}  // namespace

const EraseVrk2Morvale::SubTest<EraseVrk2Morvale> EraseVrk2Morvale::kRunOrder[8] = {
    &EraseVrk2Morvale::ProperLun, &EraseVrk2Morvale::ReservedFields, &EraseVrk2Morvale::UnusedBits,
    &EraseVrk2Morvale::FlagLink,  &EraseVrk2Morvale::LongBit,        &EraseVrk2Morvale::AwayFromBot,
    &EraseVrk2Morvale::HardReset, &EraseVrk2Morvale::ImmediateBit,
};
// The eight inherited entries are repeated because the run takes a single table. They are pointers
// to virtual members, so an override in a derived class is the one called.
const EraseVrk3Morvale::SubTest<EraseVrk3Morvale> EraseVrk3Morvale::kRunOrder3[9] = {
    &EraseVrk3Morvale::ProperLun, &EraseVrk3Morvale::ReservedFields, &EraseVrk3Morvale::UnusedBits,
    &EraseVrk3Morvale::FlagLink,  &EraseVrk3Morvale::LongBit,        &EraseVrk3Morvale::AwayFromBot,
    &EraseVrk3Morvale::HardReset, &EraseVrk3Morvale::ImmediateBit,   &EraseVrk3Morvale::ImmediateDegaussed,
};

i16 EraseVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 EraseVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder3, index, true); }

i16 EraseVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kErase); }
i16 EraseVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kErase); }
i16 EraseVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kErase); }
i16 EraseVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kErase); }
i16 EraseVrk2Morvale::AwayFromBot(ui16 n) { return Chained(n, VRK_SUB_TEST_LINES("issuing away from BOT"), awayBody); }
i16 EraseVrk2Morvale::ImmediateBit(ui16 n) { return Chained(n, VRK_SUB_TEST_LINES("immediate bit"), immediateBody); }
i16 EraseVrk2Morvale::HardReset(ui16 n) { return Chained(n, VRK_SUB_TEST_LINES("hard reset"), hardResetBody); }
i16 EraseVrk2Morvale::LongBit(ui16 n) { return Chained(n, VRK_SUB_TEST_LINES("long bit"), longBitBody); }
i16 EraseVrk3Morvale::ImmediateDegaussed(ui16 n) {
    return Guarded(n, VRK_SUB_TEST_LINES("immediate when media degaused"), degaussedBody);
}
