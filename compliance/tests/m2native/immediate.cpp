/*
 * Checks that REWIND, LOCATE and LOAD UNLOAD return early with the immediate bit and late without
 * it. Each body moves the tape off its start, issues the immediate form and expects the next
 * command to find the drive busy. It then moves the tape off its start again, so that the plain
 * form has real work to do. Expected status and time-out are set through options for the commands
 * that follow, so the order of those calls matters.
 */
#include "compliance/tests/m2native/immediate.h"

#include "compliance/tests/native_b/timed_command.h"

namespace m2 {

namespace {

constexpr ui32 kBlock = 65536;
constexpr int kBufferedWrites = 5000;  // 327,680,000 bytes

// The bytes after byte 1 stay zero, so the target is block 0, the start of the tape.
Cdb locate(const Steps& s, ui8 immediate) { return Cdb{10, {0x2B, s.lun(immediate)}}; }

void issueImmediate(Steps& s, const Cdb& cdb) {
    log_msg(" - Issue cmd with immediate bit set");
    timed::ExpectImmediate(s, cdb);
}

void issuePlain(Steps& s, const Cdb& cdb) {
    log_msg(" - Issue cmd with immediate bit reset");
    timed::ExpectSlow(s, cdb);
}

// " - Rewind to BOT", one 64 KiB block and the flush.
void rewindWriteFlush(Steps& s) {
    log_msg(" - Rewind to BOT");
    s.pass(rewind_tape(0));
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(kBlock));
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
}

void busyNext(Steps& s, const char* busyLine = kBusyUnloading) {
    log_msg(" - Verify proper status with next cmd");
    log_msg("%s", busyLine);
    ExpectOperationInProgress(s, 60);
}

}  // namespace

void ExpectOperationInProgress(Steps& s, ui16 timeout) {
    s.options(kCheckCondition, timeout);
    s.pass(test_unit_ready());
    // GOOD is expected again before the sense data is read, because only the TEST UNIT READY was
    // meant to end in CHECK CONDITION.
    s.options(kGood);
    s.sense(0x00, 0x0016);
    s.pass(s.ctx.utils->SleepWhileBusySata());
}

void RewindImmediateBody(Steps& s) {
    log_msg(" - Verify immediate bit set performs properly");
    s.options(kGood, 400);
    set_fixed(0);
    log_msg(" - Write data to tape, but it will be buffered");
    for (int i = 0; i < kBufferedWrites; ++i) s.pass(write6(kBlock));
    issueImmediate(s, MakeCdb6(0x01, s.lun(0x01), 0, 0, 0, 0));
    log_msg(" - Verify proper check condition with next cmd");
    log_msg(" - The drive is busy locating, issue a test cmd");
    ExpectOperationInProgress(s, 400);
    log_msg(" - Verify immediate bit reset performs properly");
    log_msg(" - Space to the EOD");
    // Space code 3 runs to the end of data, which undoes the first rewind and gives the plain one
    // a distance to cover.
    s.pass(cdb6(0x11, s.lun(0x03), 0, 0, 0, 0));
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
    // Under the 60 s the poll left.
    issuePlain(s, MakeCdb6(0x01, s.lun(), 0, 0, 0, 0));
}

void LocateImmediateBody(Steps& s, const char* busyLine) {
    log_msg(" - Verify immediate bit set performs properly");
    s.options(kGood, 400);
    set_fixed(0);
    rewindWriteFlush(s);
    issueImmediate(s, locate(s, 0x01));
    busyNext(s, busyLine);
    log_msg(" - Verify immediate bit reset performs properly");
    // The first locate left the tape at block 0, so data is written again to move it away before
    // the second.
    rewindWriteFlush(s);
    issuePlain(s, locate(s, 0x00));
}

void LoadImmediateBody(Steps& s) {
    utilities* u = s.ctx.utils;
    log_msg(" - Verify immediate bit set performs properly");
    s.options(kGood);
    set_fixed(0);
    rewindWriteFlush(s);
    issueImmediate(s, MakeCdb6(0x1B, s.lun(0x01), 0, 0, 0, 0));
    busyNext(s);
    s.hold(u->WaitMediaReady(300000, 0, 1) != 1);

    log_msg(" - Verify immediate bit set performs properly");
    log_msg(" - HOLD bit while media loaded is executable");
    s.options(kGood, 240);
    // Byte 4 is 0x08: HOLD set and LOAD clear. The cartridge stays in the drive with the tape not
    // loaded, so the TEST UNIT READY below must report not ready, 02/3A/00.
    s.pass(cdb6(0x1B, s.lun(), 0, 0, 0x08, 0), " - HOLD bit ill-performed when media is already loaded");
    s.options(kCheckCondition);
    s.pass(cdb6(0x00, s.lun(), 0, 0, 0, 0));
    s.options(kGood);
    s.sense(0x02, 0x3A00);
    log_msg(" - Issue cmd with immediate bit set");
    log_msg(" - LOAD bit is executable while in a hold state");
    timed::ExpectImmediate(s, MakeCdb6(0x1B, s.lun(0x01), 0, 0, 0x01, 0));
    log_msg(" - Wait for the load operation to cal to tape");
    s.hold(u->WaitMediaReady(300000, 0, 20000) != 1);

    log_msg(" - Verify immediate bit reset performs properly");
    rewindWriteFlush(s);
    // Without the immediate bit the command returns only when the unload is over, hence the 240 s
    // time-out.
    s.options(kGood, 240);
    issuePlain(s, MakeCdb6(0x1B, s.lun(), 0, 0, 0, 0));
    s.hold(u->WaitMediaReady(300000, 0, 1) != 1);
}

}  // namespace m2
