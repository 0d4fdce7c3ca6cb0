// The buffer and timing kinds of the VRK-P3 classes: which commands flush the drive's write buffer,
// the write delay time of the device configuration page, and the IMMED timings of REWIND, LOAD
// UNLOAD and ERASE. Every wait and duration is on the platform clock.
#include "compliance/tests/vrkp3/kinds.h"

#include "compliance/tests/native_a/tape_steps.h"
#include "compliance/tests/native_b/timed_command.h"
#include "platform/win32/timing.h"

namespace p3 {

namespace {

// The block size and count set how far the tape runs before the rewinds are timed; the rewind
// would end too soon to tell the two IMMED settings apart if they were made small.
constexpr ui32 kBlock = 65536;
constexpr int kRewindWrites = 31000;  // 2,031,616,000 bytes
constexpr ui32 kRewindWatchMs = 6200;

constexpr SubTestLines kFlushLines = VRK_SUB_TEST_LINES("flush data to tape");
constexpr SubTestLines kImmediateLines = VRK_SUB_TEST_LINES("immediate bit");

void buffered(Steps& s, ui32 expected, const char* reason) {
    if (s.bufferedBlocks() != expected) s.fail(reason);
}

// IMMED is bit 0 of byte 1, passed through lun(). The count goes to byte 4, the low byte of the
// 24-bit transfer length, so 255 marks is the most this form can ask for.
Cdb filemarks(const Steps& s, ui8 immediate, ui8 count) { return MakeCdb6(0x10, s.lun(immediate), 0, 0, count, 0); }

// Zero filemarks with IMMED clear put no mark on the tape but hold the status back until the
// buffered blocks are written. It also ends a phase, so that its blocks are not counted in the
// next one.
void flushWithFilemarks(Steps& s) {
    log_msg(" - Flush data to tape");
    s.pass(cdb6(0x10, 0, 0, 0, 0, 0));
}

// One phase of the filemarks flush test: a buffered block, then WRITE FILEMARKS with IMMED clear
// must leave nothing buffered.
void flushingPhase(Steps& s, ui8 count) {
    generic::WriteOneBufferedBlock(s, 60);
    log_msg(" - Issue command to flush buffered write data to tape");
    s.pass(SendCdb(filemarks(s, 0, count)));
    log_msg(" - Verify that the data is NO longer buffered");
    buffered(s, 0, " - Command did not flush buffer to tape");
}

void sleepWhileBusy(Steps& s) { s.hold(s.ctx.utils->SleepWhileBusy() != 1); }

// Start must have been called before this, as the expired flag is the loop's sole exit. The flag
// is polled every 100 ms, so the return can lag the expiry by about that much.
void waitForWatch(Steps& s) {
    log_msg(" - Please allow wait time to expire...");
    while (!timeoutWatch::IsSet(*s.ctx.watchdogExpired)) Sleep(100);
    s.ctx.watchdog->Cancel();
}

// Steps 1 to 5 of a write delay pass: the device configuration page back to the drive with the
// write delay time of `seconds` (in 100 ms units, bytes 18-19 of the 28 bytes).
void setWriteDelay(Steps& s, ui32 seconds) {
    RewindToBot(s);
    dmarst("A");
    log_msg(" - Retrieve the present write delay time");
    // The 28 bytes are the 4-byte mode header, an 8-byte block descriptor and the 16-byte page, so
    // page byte 6, where the write delay time starts, lands at 12 + 6 = 18.
    s.hold(s.ctx.utils->GetModePage6(0, 0x10, 28) != 1);
    log_msg(" - Copy these parameters to write buffer");
    copybuf("RW", 0, 28);
    // The mode data length that the drive reports in byte 0 is reserved in MODE SELECT and has to
    // be zero.
    put_byte("W", 0, 0);
    log_msg(" - Modify the write delay time to %d seconds", seconds);
    // High byte first: 70 seconds give 700 units, 0x02BC, so byte 18 gets 0x02 and byte 19 gets
    // 0xBC. One byte alone would stop at 25.5 seconds.
    const ui32 units = 10 * seconds;
    put_byte("W", 18, units >> 8);
    put_byte("W", 19, units & 0xFF);
    log_msg(" - Send the new write delay time to target");
    // 0x10 is the PF bit and SP is clear, so the page is changed but not saved. The list length
    // must equal the 28 bytes copied above.
    s.pass(cdb6(0x15, s.lun(0x10), 0, 0, 28, 0));
}

void rewindWriteFlush(Steps& s) {
    RewindToBot(s);
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(kBlock));
    flushWithFilemarks(s);
}

// A loop on the tester's seconds timer, polled every 1,010 ms; `done` is asked after the limit.
template <class Done>
void timedLoop(Steps& s, const char* tooLong, Done done) {
    set_timer(0);
    start_timer("U");
    s.options(kGood);
    bool seen = false;
    ui32 count = read_timer();
    for (;;) {
        // The limit is tested before `seen`, so a condition met too late still fails: if done()
        // turns true at 300 and the count after the sleep is 301, the limit is logged before the
        // loop ends. `tooLong` needs one integer conversion for the count.
        if (count > 300) {
            log_msg(tooLong, count);
            s.fail();
        }
        if (seen) break;
        seen = done();
        Sleep(1010);
        count = read_timer();
    }
    stop_timer();
}

}  // namespace

i16 FlushFilemarks(const SubTestContext& c, ui16 number) {
    return RunFramed(c, Frame::Guarded, number, kFlushLines, [](Steps& s) {
        log_msg(" - Verify immed bit reset causes data flushing (0 filemarks)");
        flushingPhase(s, 0);
        log_msg(" - Verify immed bit reset causes data flushing (non-zero filemarks)");
        flushingPhase(s, 1);

        log_msg(" - Verify immed bit set does NOT cause data flushing (0 filemarks)");
        generic::WriteOneBufferedBlock(s, 60);
        log_msg(" - Issue command should NOT flush buffered data to tape");
        s.pass(SendCdb(filemarks(s, 1, 0)));
        // With IMMED set the command may return before its work is done, hence the busy wait
        // before the buffer is looked at.
        sleepWhileBusy(s);
        log_msg(" - Verify that the data is still buffered");
        buffered(s, 1, " - Data was improperly flushed from the buffer");
        flushWithFilemarks(s);

        log_msg(" - Verify immed bit set does NOT cause data flushing (non-zero filemarks)");
        generic::WriteOneBufferedBlock(s, 60);
        log_msg(" - Issue command should NOT flush buffered data to tape");
        // This second block joins the one from WriteOneBufferedBlock, which is why two are
        // expected below.
        s.pass(write6(kBlock));
        s.pass(SendCdb(filemarks(s, 1, 1)));
        sleepWhileBusy(s);
        log_msg(" - Verify that the data is still buffered");
        // The filemark is not a buffered block.
        buffered(s, 2, " - Data was improperly flushed from the buffer");
        flushWithFilemarks(s);
        s.bufferedBlocks();
    });
}

i16 FlushWriteDelay(const SubTestContext& c, ui16 number) {
    return RunFramed(c, Frame::Guarded, number, kFlushLines, [](Steps& s) {
        s.options(kGood);
        set_fixed(0);
        for (ui32 t : {10u, 30u, 50u, 70u}) {
            setWriteDelay(s, t);
            log_msg(" - Write 4-bytes, but it will be buffered");
            // The watchdog starts before the write, so the check falls ahead of the drive's own
            // deadline: for t = 10 it fires at 8,500 ms, leaving 1.5 s for the poll lag and the
            // query. Starting it after the write would eat into that margin.
            s.ctx.watchdog->Start(1000 * t - 1500, s.ctx.watchdogExpired);
            s.pass(write6(4));
            log_msg(" - Data should still be bufferred after %2.1f seconds", t - 1.5);
            waitForWatch(s);
            log_msg(" - Verify data is still bufferred");
            buffered(s, 1, " - Buffer flushed before 1 write delay time");
            log_msg(" - Allow %d seconds for the data to flush to tape", 35);
            // This period follows on from the first, so for t = 10 the check comes about 43.5 s
            // after the write, some 33.5 s past the nominal delay.
            s.ctx.watchdog->Start(35000, s.ctx.watchdogExpired);
            waitForWatch(s);
            log_msg(" - Verify data is no longer bufferred");
            buffered(s, 0, " - Buffer didn't flush after 1 write delay time");
        }
        log_msg(" - Return drive to default write delay time");
        setWriteDelay(s, 10);
    });
}

i16 FlushReadAttribute(const SubTestContext& c, ui16 number) {
    static const generic::Row kRow{.cdb = Cdb{16, {0x8C}}, .noLunBits = true, .flush = {generic::Flush::MustNot}};
    return RunFramed(c, Frame::Guarded, number, kFlushLines, [](Steps& s) { generic::FlushDataBody(s, kRow); });
}

i16 RewindImmediate(const SubTestContext& c, ui16 number) {
    // The tester's user exception (Stop Test) leaves the sub-test for the runner.
    return RunFramed(c, Frame::Chained, number, kImmediateLines, [](Steps& s) {
        s.options(kGood, 400);
        set_fixed(0);
        log_msg(" - Verify immediate bit set performs properly");
        log_msg(" - Write data to tape, but it will be buffered");
        for (int i = 0; i < kRewindWrites; ++i) s.pass(write6(kBlock));
        log_msg(" - Issue cmd with immediate bit set");
        // The same 6,200 ms watch is used here and for ExpectSlow below, so a change to it shifts
        // both halves of the test.
        timed::ExpectImmediate(s, MakeCdb6(0x01, 0x01, 0, 0, 0, 0), kRewindWatchMs);
        log_msg(" - Verify proper check condition with next cmd");
        log_msg(" - The drive is busy locating, issue a test cmd");
        s.options(kGood, 400);
        sleepWhileBusy(s);
        s.pass(cdb6(0x00, 0, 0, 0, 0, 0));
        log_msg(" - Verify immediate bit reset performs properly");
        log_msg(" - Space to the EOD");
        // SPACE with code 3 goes to the end of data, undoing the rewind just done, so that the
        // second rewind has a long way to travel again.
        s.pass(cdb6(0x11, 0x03, 0, 0, 0, 0));
        log_msg(" - Flush data to tape");
        s.pass(cdb6(0x10, 0, 0, 0, 0x01, 0));
        log_msg(" - Issue cmd with immediate bit reset");
        timed::ExpectSlow(s, MakeCdb6(0x01, 0, 0, 0, 0, 0), kRewindWatchMs);
    });
}

i16 LoadImmediate(const SubTestContext& c, ui16 number) {
    return RunFramed(c, Frame::Guarded, number, kImmediateLines, [](Steps& s) {
        utilities* u = s.ctx.utils;
        reqSenseCheck* sense = s.ctx.senseCheck;
        s.options(kGood);
        set_fixed(0);
        log_msg(" - Verify immediate bit set performs properly");
        rewindWriteFlush(s);
        log_msg(" - Issue cmd with immediate bit set");
        timed::ExpectImmediate(s, MakeCdb6(0x1B, s.lun(0x01), 0, 0, 0, 0));
        log_msg(" - Verify proper status with next cmd");
        log_msg(" - The drive is busy unloading, issue a test cmd");
        s.options(kCheckCondition);
        s.pass(test_unit_ready());
        s.options(kGood);
        s.sense(0x02, 0x5A01);

        log_msg(" - Wait for unload with HOLD bit operation");
        timedLoop(s, " - Drive was unloading for longer than: %d s.", [&] {
            // A result other than 1 from CheckSenseFields counts as a match here, unlike the wait
            // helpers, where 1 is the good result. The loop thus ends once the sense is 02/3A00,
            // medium not present.
            test_unit_ready();
            // Still unloading while the drive asks for the medium's removal.
            if (sense->CheckSenseFields(0x02, 0x5A01, 0) != 1) return false;
            test_unit_ready();
            return sense->CheckSenseFields(0x02, 0x3A00, 0) != 1;
        });
        log_msg(" - Wait for tape to Unload");
        // The cartridge must be gone and then back before going on, since the HOLD steps need a
        // loaded tape.
        s.hold(u->WaitNonMediaReady(300000, 0) != 1);
        s.hold(u->WaitMediaReady(300000, 0, 1) != 1);

        log_msg(" - Verify immediate bit set performs properly");
        log_msg(" - HOLD bit while media Unload is executed");
        s.options(kGood, 240);
        // HOLD set with LOAD clear unthreads the tape but keeps the cartridge in the drive, so the
        // LOAD below needs no operator.
        s.pass(cdb6(0x1B, s.lun(), 0, 0, 0x08, 0), " - HOLD bit ill-performed when media is already loaded");
        s.options(kCheckCondition);
        s.pass(test_unit_ready());
        s.options(kGood);
        // Not ready, initializing command required: the cartridge is present but waits for a LOAD.
        s.sense(0x02, 0x0402);
        log_msg(" - Issue cmd with immediate bit set");
        log_msg(" - LOAD bit is executable while in a hold state");
        timed::ExpectImmediate(s, MakeCdb6(0x1B, s.lun(0x01), 0, 0, 0x01, 0));
        log_msg(" - Wait for load from non-eject operation to cal to tape");
        timedLoop(s, " - Drive was calibrating for longer than: %d s.", [] {
            test_unit_ready();
            return get_f_status("TE") == kGood;
        });
        s.hold(u->VerifyMediaDensity(300000, 30000) != 1);

        log_msg(" - Verify immediate bit reset performs properly");
        rewindWriteFlush(s);
        log_msg(" - Issue cmd with immediate bit reset");
        s.options(kGood, 240);
        timed::ExpectSlow(s, MakeCdb6(0x1B, s.lun(), 0, 0, 0, 0));
        s.hold(u->WaitMediaReady(300000, 0, 1) != 1);
    });
}

i16 EraseImmediate(const SubTestContext& c, ui16 number) {
    return RunFramed(c, Frame::Guarded, number, VRK_SUB_TEST_LINES("immediate bit erase"), [](Steps& s) {
        s.hold(s.ctx.utils->WaitMediaReady(300000, 1, 1) != 1);
        log_msg(" - Verify immediate response when erase command issued");
        s.options(kGood);
        set_fixed(0);
        log_msg(" - Issue cmd with immediate bit Set");
        // Both clocks start ahead of the command: the watchdog bounds how long the reply may take,
        // while the seconds timer runs on to cover the whole erase.
        s.ctx.watchdog->Start(timed::kWatchMs, s.ctx.watchdogExpired);
        set_timer(0);
        start_timer("U");
        const DWORD t0 = GetTickCount();
        // 0x03 sets LONG (bit 0) and IMMED (bit 1): erase the rest of the tape, but reply at once.
        s.pass(cdb6(0x19, s.lun(0x03), 0, 0, 0, 0));
        log_msg(" - Command duration = %d ms.", GetTickCount() - t0);
        s.ctx.watchdog->Cancel();
        if (timeoutWatch::IsSet(*s.ctx.watchdogExpired)) {
            log_msg(" - Drive did not reply immediately, %d second(s)", 1);
            s.fail();
        }
        s.options(kGood, 18000);
        log_msg(" - Issue Rewind and continue to time the Erase command");
        // This rewind has IMMED clear and the timer is read after it, so the logged time includes
        // the rewind as well as the erase.
        s.pass(cdb6(0x01, 0, 0, 0, 0, 0));
        log_msg(" - Waiting until target is no longer busy");
        s.ctx.utils->SleepWhileBusy();
        const ui32 seconds = read_timer();
        log_msg(" - Drive completed Erase in: %ld-seconds (%d-minutes).", seconds, seconds / 60);
        stop_timer();
        s.options(kGood, 60, 0);
        test_unit_ready();
    });
}

}  // namespace p3
