/*
 * Runs the WRITE FILEMARKS(6) sub-tests for two drive generations. A run walks kRunOrder; the
 * generic entries hand kWriteflmrk to shared code, while the others pass a body function and its
 * log lines to a frame that supplies the Steps object. The bodies set the expected status with
 * s.options before each group of commands, because s.pass judges a command by it. The flush bodies
 * count the blocks still in the drive's buffer, and the immediate-bit bodies race the command
 * against a watchdog that the caller must cancel.
 */
#include "compliance/tests/native_a/writeflmrk.h"

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/tape_steps.h"
#include "platform/win32/timing.h"

namespace {

// One limit serves two opposite checks: 255 marks with IMMED must finish inside it and 255 marks
// without IMMED must overrun it. Raising it loosens the first check and tightens the second.
constexpr ui32 kWatchMs = 1250;

// The reserved masks leave out the bits that carry meaning: 0x1C in byte 1 covers bits 2 to 4, so
// IMMED (bit 0), WSMK (bit 1) and the LUN bits (5 to 7) are not treated as reserved. The reset CDB
// asks for 255 marks with IMMED set.
const generic::Row kWriteflmrk{
    .cdb = MakeCdb6(0x10, 0, 0, 0, 0, 0),
    .reserved = {{1, 0x1C}, {5, 0x3C}},
    .linked = {generic::Stub::B, 5},
    .flush = {generic::Flush::Must},
    .reset = {generic::HardReset::Rewind, MakeCdb6(0x10, 0x01, 0, 0, 0xFF, 0),
              " - Test hard reset with actual SCSI RST line", " - Test hard reset with bus device reset message"},
};

// WRITE FILEMARKS with the LUN bits, IMMED (bit 0) and a 24-bit count.
i16 filemarks(const Steps& s, bool immed, ui32 count) {
    // The count goes out high byte first: 204800 is 0x032000 and becomes 03 20 00. Bits above the
    // 24th are dropped by the casts, so a count must not exceed 0xFFFFFF.
    return cdb6(0x10, s.lun(immed ? 0x01 : 0x00), static_cast<ui8>(count >> 16), static_cast<ui8>(count >> 8),
                static_cast<ui8>(count), 0x00);
}

// Only a count of zero passes. After a command with IMMED, call it once the drive is no longer
// busy, or blocks still on their way to tape would be counted.
void expectFlushed(Steps& s) {
    log_msg(" - Verify that the data is NO longer buffered");
    if (s.bufferedBlocks() != 0) s.fail(" - Command did not flush buffer to tape");
}

// Generation 2 has to empty its buffer in both cases, with IMMED clear and with it set, even
// though the command asks for zero marks.
void flushBody2(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    log_msg(" - Verify immed bit reset causes data flushing");
    generic::WriteOneBufferedBlock(s, 60);
    log_msg(" - Issue command to flush buffered write data to tape");
    s.pass(filemarks(s, false, 0));
    expectFlushed(s);
    log_msg(" - Verify immed bit set causes data flushing");
    generic::WriteOneBufferedBlock(s, 60);
    log_msg(" - Issue command should flush buffered data to tape");
    s.pass(filemarks(s, true, 0));
    // With IMMED the status may arrive before the flush is finished, so the wait has to come
    // before the buffer is counted.
    s.pass(s.ctx.utils->SleepWhileBusy());
    expectFlushed(s);
}

// Without IMMED the command flushes; with IMMED the block (and the mark) stay buffered.
void flushBody3(Steps& s) {
    struct Phase {
        const char* heading;
        bool immed;
        ui32 marks;
    };
    static const Phase kPhases[] = {
        {" - Verify immed bit reset causes data flushing (0 filemarks)", false, 0},
        {" - Verify immed bit reset causes data flushing (non-zero filemarks)", false, 1},
        {" - Verify immed bit set does NOT cause data flushing (0 filemarks)", true, 0},
        {" - Verify immed bit set does NOT cause data flushing (non-zero filemarks)", true, 1},
    };
    for (const Phase& p : kPhases) {
        log_msg("%s", p.heading);
        generic::WriteOneBufferedBlock(s, 60);
        if (!p.immed) {
            log_msg(" - Issue command to flush buffered write data to tape");
            s.pass(filemarks(s, false, p.marks));
            expectFlushed(s);
            continue;
        }
        log_msg(" - Issue command should NOT flush buffered data to tape");
        s.pass(filemarks(s, true, p.marks));
        s.pass(s.ctx.utils->SleepWhileBusy());
        log_msg(" - Verify that the data is still buffered");
        // Each mark takes a place in the buffer beside the one data block: 0 marks must leave 1
        // entry and 1 mark must leave 2.
        if (s.bufferedBlocks() != 1 + p.marks) s.fail(" - Data was improperly flushed from the buffer");
        log_msg(" - Flush data to tape");
        // Empties the buffer before the next phase; a leftover block would be added to that
        // phase's count and break the 1 + marks sum.
        s.pass(write_fm(0, 0, 0));
    }
}

// One WRITE FILEMARKS under the watchdog; true when the watch ran out first. The duration is
// logged in milliseconds or in whole seconds.
bool timedFilemarks(Steps& s, bool immed, ui32 count, bool inSeconds) {
    // The watchdog is still armed on return, so the caller has to cancel it after using the
    // result. The unsigned tick difference stays right when the counter wraps: from 0xFFFFFF00 to
    // 0x00000100 gives 512 ms.
    const DWORD t0 = GetTickCount();
    s.ctx.watchdog->Start(kWatchMs, s.ctx.watchdogExpired);
    s.pass(filemarks(s, immed, count));
    const DWORD ms = GetTickCount() - t0;
    if (inSeconds) log_msg(" - Command duration = %d s.", ms / 1000);
    else log_msg(" - Command duration = %d ms.", ms);
    return timeoutWatch::IsSet(*s.ctx.watchdogExpired);
}

void nextMediaAccess(Steps& s) {
    log_msg(" - Verify target can accept next media access cmd");
    s.pass(test_unit_ready());
}

// 255 marks with IMMED must come back before the watch runs out.
void immediateBuffered(Steps& s) {
    s.options(kGood);
    log_msg(" - Verify immed. bit works when flmrks are buff'd");
    RewindToBot(s);
    log_msg(" - Issue with immed. bit set, (flmrks are buff'd)");
    if (timedFilemarks(s, true, 255, false)) {
        log_msg(" - Drive did not reply immediately, %d second(s)", 1);
        s.fail();
    }
    // Cancelled before the next command, so the watch covers the WRITE FILEMARKS alone.
    s.ctx.watchdog->Cancel();
    nextMediaAccess(s);
}

// Marks the buffer cannot hold, with IMMED; the command under `timeout`, the rest under `others`.
void immediateUnbuffered(Steps& s, ui32 count, ui16 timeout, ui16 others) {
    s.options(kGood, others);
    log_msg(" - Verify immed. bit works when flmrks can't be buff'd");
    RewindToBot(s);
    log_msg(" - Issue immed. bit set, (flmrks can't be buff'd)");
    // Just the WRITE FILEMARKS runs under its own limit; the rewind before it and the readiness
    // check after it use `others`.
    s.options(kGood, timeout);
    s.pass(filemarks(s, true, count));
    s.options(kGood, others);
    nextMediaAccess(s);
}

// 255 marks without IMMED must take longer than the watch.
void immediateReset(Steps& s) {
    // Sets neither tape position nor options; both callers rewind and set kGood first.
    log_msg(" - Issue cmd with immediate bit reset");
    if (!timedFilemarks(s, false, 255, true)) {
        log_msg(" - Drive replied immediately, within %d second(s)", 1);
        s.fail();
    }
    s.ctx.watchdog->Cancel();
    nextMediaAccess(s);
}

void immediateBody2(Steps& s) {
    immediateBuffered(s);
    immediateUnbuffered(s, 4096, 60, 60);
    s.options(kGood);
    log_msg(" - Verify immediate bit reset performs properly");
    RewindToBot(s);
    immediateReset(s);
}

void immediateBody3(Steps& s) {
    immediateBuffered(s);
    immediateUnbuffered(s, 4096, 480, 480);
    // A second, far larger count for generation 3, 204800 marks against 4096, with a shorter limit
    // for the surrounding commands than for the command itself.
    immediateUnbuffered(s, 204800, 480, 60);
    // The longer limit is meant for the rewind alone, which follows the large run of marks; the
    // options are set again before the timed command.
    s.options(kGood, 400);
    RewindToBot(s);
    s.options(kGood);
    immediateReset(s);
}

void wsmkBody(Steps& s) {
    s.options(kCheckCondition);
    log_msg(" - Issue the cmd with WSMK bit set");
    // 0x02 sets WSMK, bit 1 of byte 1. The drive must refuse it as an invalid CDB field, and the
    // sense data must point at exactly that byte and bit.
    s.pass(cdb6(0x10, s.lun(0x02), 0, 0, 0, 0));
    s.options(kGood);
    s.sense(0x05, 0x2400);
    s.fieldPointer(1, 1);
}

void dataAppendingBody(Steps& s) {
    log_msg(" - Attempt to write a filemark in middle of data");
    s.options(kGood);
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Write 4 blocks of data to tape, but it will be buffered");
    for (int i = 0; i < 4; ++i) s.pass(write6(65536));
    log_msg(" - Flush data to tape");
    s.pass(write_fm(0, 0, 0));
    log_msg(" - Locate to the end of the 1st block");
    // LOCATE to address 2, which lies behind blocks 0 and 1, so the mark is written over block 2.
    s.pass(cdb10(0x2B, s.lun(), 0, 0, 0, 0, 2, 0, 0, 0));
    log_msg(" - Writing filemark should destroy 2nd & 3rd blocks");
    s.pass(filemarks(s, false, 1));
    log_msg(" - Space to the EOD");
    s.pass(cdb6(0x11, s.lun(0x03), 0, 0, 0, 0));
    log_msg(" - Verify the filemark destroyed the 3rd & 4th blocks");
    const ui32 p = s.position();
    // Blocks 0 and 1 plus the mark at 2 put end of data at 3. Had the old block 3 survived the
    // overwrite, the position would be 4.
    if (p != 3) {
        log_msg(" - The expected number of blocks on tape is not 3");
        log_msg(" - The target is reporting %d blocks instead", p);
        s.fail();
    }
}

const SubTestLines kFlush{"Validating flush data to tape test", " - Passed validation of flush data to tape test",
                          " - Failed validation of flush data to tape test"};
const SubTestLines kImmediate{"Validating immediate bit test", " - Passed validation of immediate bit test",
                              " - Failed validation of immediate bit test"};
const SubTestLines kWsmk{"Validating WSMK bit test", " - Passed validation of WSMK bit test",
                         " - Failed validation of WSMK bit test"};
const SubTestLines kAppending{"Validating data appending test", " - Passed validation of data appending test",
                              " - Failed validation of data appending test"};

}  // namespace

// The entries point to virtual members, so the same table serves both generations: run on a
// WriteflmrkVrk3Morvale it reaches that class's own FlushData and ImmediateBit and the inherited
// rest.
const WriteflmrkVrk2Morvale::SubTest<WriteflmrkVrk2Morvale> WriteflmrkVrk2Morvale::kRunOrder[9] = {
    &WriteflmrkVrk2Morvale::ProperLun,    &WriteflmrkVrk2Morvale::ReservedFields, &WriteflmrkVrk2Morvale::UnusedBits,
    &WriteflmrkVrk2Morvale::FlagLink,     &WriteflmrkVrk2Morvale::FlushData,      &WriteflmrkVrk2Morvale::HardReset,
    &WriteflmrkVrk2Morvale::ImmediateBit, &WriteflmrkVrk2Morvale::WsmkBit,        &WriteflmrkVrk2Morvale::DataAppending,
};

i16 WriteflmrkVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 WriteflmrkVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 WriteflmrkVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kWriteflmrk); }
i16 WriteflmrkVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kWriteflmrk); }
i16 WriteflmrkVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kWriteflmrk); }
i16 WriteflmrkVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kWriteflmrk); }
i16 WriteflmrkVrk2Morvale::HardReset(ui16 n) { return generic::HardResetTest(Context(), n, kWriteflmrk); }

i16 WriteflmrkVrk2Morvale::FlushData(ui16 n) { return Chained(n, kFlush, flushBody2); }
i16 WriteflmrkVrk3Morvale::FlushData(ui16 n) { return Guarded(n, kFlush, flushBody3); }
i16 WriteflmrkVrk2Morvale::ImmediateBit(ui16 n) { return Chained(n, kImmediate, immediateBody2); }
i16 WriteflmrkVrk3Morvale::ImmediateBit(ui16 n) { return Guarded(n, kImmediate, immediateBody3); }
i16 WriteflmrkVrk2Morvale::WsmkBit(ui16 n) { return Chained(n, kWsmk, wsmkBody); }
i16 WriteflmrkVrk2Morvale::DataAppending(ui16 n) { return Chained(n, kAppending, dataAppendingBody); }
