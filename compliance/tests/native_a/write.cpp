/*
 * Tests WRITE(6): five sub-tests run from one table row, and three have bodies here, for the write
 * delay time and for the transfer length in fixed and in variable block mode. Each accepted length
 * is written, checked against the count of bytes moved, then read back and compared with the write
 * buffer, so that buffer must not change between the write and the read. Both length bodies walk
 * the same list of lengths and pass in their own steps.
 */
#include "compliance/tests/native_a/write.h"

#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/tape_steps.h"
#include "platform/win32/timing.h"

namespace {

// Rewind, then READ(6) of `count` compared with the write buffer; the test's own transfer mode
// returns afterwards, also when the read failed.
void verifyOnTape(Steps& s, ui32 count) {
    // The count is in the units of the mode in force: 1 means one block in fixed mode, 65536 means
    // bytes in variable mode.
    RewindToBot(s);
    log_msg(" - Verify the data actually was flushed to tape");
    CompareScope compare(s.ctx);
    s.pass(read6(count));
}

// Bit 0 of byte 1 is left out of the reserved mask because it is the fixed bit, which WRITE(6)
// uses.
const generic::Row kWrite{
    .cdb = MakeCdb6(0x0A, 0, 0, 0, 0, 0),
    .reserved = {{1, 0x1E}, {5, 0x3C}},
    .linked = {generic::Stub::B, 5},
    .flush = {generic::Flush::Must},
    // The block written before the reset must be on tape after it.
    .reset = {.prep = generic::HardReset::RewindAndWrite,
              .afterReset = [](Steps& s) { verifyOnTape(s, 65536); }},
};

// Sends a count the drive must refuse, then checks for ILLEGAL REQUEST, invalid field in CDB, with
// the field pointer at the given byte and bit. GOOD is expected again before the sense is fetched,
// since only the write itself may end in CHECK CONDITION.
void rejected(Steps& s, i16 (*send)(ui32), ui32 count, ui8 byte, ui8 bit) {
    s.options(kCheckCondition);
    s.pass(send(count));
    s.options(kGood);
    s.sense(0x05, 0x2400);
    s.fieldPointer(byte, bit);
}

// Sleeps in steps of 100 ms until the watch runs out.
void waitForWatch(Steps& s) {
    log_msg(" - Please allow wait time to expire...");
    while (!timeoutWatch::IsSet(*s.ctx.watchdogExpired)) Sleep(100);
    s.ctx.watchdog->Cancel();
}

// Brackets the moment of the flush for each delay. With 20 seconds the block must still be
// buffered after 18.5 seconds and gone after a further 10, about 28.5 seconds after the write. The
// three delays show that the drive follows the value it was sent rather than a fixed time.
void writeDelayBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    for (ui32 d : {20u, 40u, 60u}) {
        RewindToBot(s);
        dmarst("A");
        log_msg(" - Retrieve the present write delay time");
        ModePageToWriteBuffer(s, 0x10, 28);  // device configuration
        log_msg(" - Modify the write delay time to %d seconds", d);
        // Offset 18 is 4 header bytes, 8 block descriptor bytes and page byte 6; 20 seconds is
        // stored as 200.
        put_int("W", 18, d * 10);  // page bytes 6-7, in 100 ms
        log_msg(" - Send the new write delay time to target");
        s.pass(cdb6(0x15, s.lun(0x10), 0, 0, 28, 0));

        log_msg(" - Write 2-bytes, but it will be buffered");
        // The watch starts before the write, so time spent in the command makes the buffered block
        // younger at the check, not older. The 1.5 seconds of margin also cover the 100 ms polling
        // steps.
        s.ctx.watchdog->Start(d * 1000 - 1500, s.ctx.watchdogExpired);
        s.pass(write6(2));
        log_msg(" - Data should still be bufferred after %2.1f seconds", (d * 1000.0 - 1500.0) * 0.001);
        waitForWatch(s);
        log_msg(" - Verify data is still bufferred");
        if (s.bufferedBlocks() != 1) s.fail(" - Buffer flushed before 1 write delay time");

        log_msg(" - Allow %d seconds for the data to flush to tape", 10);
        s.ctx.watchdog->Start(10000, s.ctx.watchdogExpired);
        waitForWatch(s);
        log_msg(" - Verify data is no longer bufferred");
        if (s.bufferedBlocks() != 0) s.fail(" - Buffer didn't flush after 1 write delay time");
    }
}

// The lengths of both transfer-length tests, in four runs: 2 to 98 in steps of 6; the powers of
// two from 2^16 to 2^23 and 0xFFFFFE; the even lengths from 65,536 down to 65,520; and up to 65,552.
std::vector<std::vector<ui32>> transferLengths() {
    std::vector<std::vector<ui32>> v(4);
    for (ui32 n = 2; n <= 98; n += 6) v[0].push_back(n);
    for (int k = 16; k <= 23; ++k) v[1].push_back(1u << k);
    // The largest even length that fits the 24-bit field. 65,536 itself occurs in three of the
    // runs and is repeated on purpose of the ranges around it.
    v[1].push_back(0xFFFFFE);
    for (ui32 n = 65536; n >= 65520; n -= 2) v[2].push_back(n);
    for (ui32 n = 65536; n <= 65552; n += 2) v[3].push_back(n);
    return v;
}

// Every length of the runs in order; the runs after the first end at their first length above the
// form's limit, the powers of two after `first` has seen it.
template <class First, class Body>
void eachTransferLength(const TransferLengthForm& form, First first, Body body) {
    const auto runs = transferLengths();
    for (size_t r = 0; r < runs.size(); ++r) {
        for (ui32 length : runs[r]) {
            // With a limit of 0x100000 the second run tests 2^16 to 2^20, calls `first` for 2^21
            // and stops there, so 0xFFFFFE is not reached. The break leaves only the current run;
            // the next one still starts. The first run ignores the limit.
            if (r == 1) first(length);
            if (r > 0 && length > form.limit) break;
            if (r != 1) first(length);
            body(length);
        }
    }
}

void expectMoved(Steps& s, ui32 expected) {
    log_msg(" - Verify the correct amount of data xfer'ed");
    // The counter is in bytes in both modes: one fixed block of 98 bytes must show 98, not 1.
    const ui32 moved = get_f_stats("BW");
    if (moved == expected) return;
    log_msg(" - %d bytes written, expected %d", moved, expected);
    s.fail();
}

// The header and block descriptor the fixed-length test holds, with the block length in bytes 9 to
// 11, to the drive.
void selectBlockLength(Steps& s, utilities* u, ui8 (&p)[12], ui32 length) {
    // Big-endian: 65,520 is 0x00FFF0 and goes out as 00 FF F0. The parameters land at the start of
    // the write buffer, so a data pattern has to be filled in after this call.
    p[9] = static_cast<ui8>(length >> 16);
    p[10] = static_cast<ui8>(length >> 8);
    p[11] = static_cast<ui8>(length);
    u->PutBytes('W', 12, p);
    s.pass(cdb6(0x15, s.lun(0x10), 0, 0, 12, 0));
}

}  // namespace

// Reads the mode parameters once and keeps them in `p`, because the write buffer is reused for
// data in between. For each length the tester's block size and the drive's block length are set to
// the same value before one block is written.
void FixedLengthBody(Steps& s, const TransferLengthForm& form) {
    utilities* u = s.ctx.utils;
    s.options(kGood);
    set_fixed(1);
    dmarst("A");
    log_msg(" - Get present value of block length");
    s.pass(u->GetModePage6(0x00, 0x00, 12));
    ui8 p[12];
    for (ui32 i = 0; i < 12; ++i) p[i] = get_byte("R", i);
    // The mode data length is reserved in MODE SELECT, so the value MODE SENSE returned must not
    // be sent back.
    p[0] = 0;

    for (ui32 length : {0u, 2u}) {
        blk_size(length);
        dmarst("A");
        log_msg(" - Verify no data on block length = %d(0x%06X)", length, length);
        selectBlockLength(s, u, p, length);
        RewindToBot(s);
        if (length == 0) {
            // Block length 0: the drive works in variable blocks.
            s.options(kCheckCondition);
            // A fixed-block write has no block size to work with here, so the drive must reject it
            // and point at the fixed bit, byte 1 bit 0.
            s.pass(write6(1));
            s.options(kGood);
            s.pass(s.ctx.senseCheck->FetchSense());
            s.pass(s.ctx.senseCheck->CheckSenseFields(0x05, 0x2400, 0), form.senseLine);
            s.fieldPointer(1, 0);
        } else {
            s.options(kGood);
            // With a valid block length, a count of zero blocks is no error and must end in GOOD.
            s.pass(write6(0));
        }
    }

    eachTransferLength(form, [](ui32 length) { blk_size(length); }, [&](ui32 length) {
        dmarst("A");
        log_msg(" - Setting block length = %d(0x%06X)", length, length);
        selectBlockLength(s, u, p, length);
        RewindToBot(s);
        dmarst("A");
        setfill_buf("W");
        log_msg(" - Filling write buffer, please wait...");
        // Overwrites the 12 parameter bytes just sent, so the block starts with word 0.
        FillWordPattern(0, length);
        log_msg(" - Test number of blocks xfer'd = %d", 1);
        s.pass(write6(1));
        expectMoved(s, length);
        verifyOnTape(s, 1);
    });
}

// One pattern fill serves all lengths, since nothing here sends parameters through the write
// buffer. Refused lengths come first, then zero, then the lengths that must reach the tape.
void VariableLengthBody(Steps& s, const TransferLengthForm& form) {
    s.options(kGood);
    set_fixed(0);
    setfill_buf("W");
    log_msg(" - Filling write buffer, please wait...");
    fill_blk_word32(0, 4, 0, 0);
    for (ui32 c = form.firstOdd; c <= 255; c += 2) {
        log_msg(" - Test illegal xfer length = 0x%06X", c);
        // The pointer names byte 2 bit 7, the top bit of the three-byte transfer length, whichever
        // bit of the length is at fault.
        rejected(s, write6, c, 2, 7);
    }
    log_msg(" - Verify no data on xfer length = 0x000000");
    RewindToBot(s);
    // Zero length must end in GOOD and move nothing, unlike the refused lengths above.
    s.pass(write6(0));
    const ui32 moved = get_f_stats("BW");
    if (moved != 0) {
        log_msg(" - %d bytes written, expected 0", moved);
        s.fail();
    }
    // In the run of powers of two the rewind and the length line come before the limit ends it.
    eachTransferLength(form, [&](ui32 length) {
        RewindToBot(s);
        dmarst("A");
        log_msg(" - Test with xfer length = 0x%06X", length);
    }, [&](ui32 length) {
        s.pass(write6(length));
        expectMoved(s, length);
        verifyOnTape(s, length);
    });
}

namespace {

const SubTestLines kFlush{"Validating flush data to tape test", " - Passed validation of flush data to tape test",
                          " - Failed validation of flush data to tape test"};
const SubTestLines kFixed{"Validating xfer length, F-bit set test", " - Passed validation xfer length, F-bit bit set test",
                          " - Failed validation xfer length, F-bit set test"};
const SubTestLines kVariable{"Validating xfer length, F-bit reset test",
                             " - Passed validation xfer length, F-bit reset test",
                             " - Failed validation xfer length, F-bit reset test"};

}  // namespace

// The table holds virtual methods and serves both generations, so an override in the derived class
// is reached through the same slot.
const WriteVrk2Morvale::SubTest<WriteVrk2Morvale> WriteVrk2Morvale::kRunOrder[8] = {
    &WriteVrk2Morvale::ProperLun, &WriteVrk2Morvale::ReservedFields, &WriteVrk2Morvale::UnusedBits,
    &WriteVrk2Morvale::FlagLink,  &WriteVrk2Morvale::FlushData,      &WriteVrk2Morvale::HardReset,
    &WriteVrk2Morvale::FixedLength, &WriteVrk2Morvale::VariableLength,
};

i16 WriteVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 WriteVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 WriteVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kWrite); }
i16 WriteVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kWrite); }
i16 WriteVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kWrite); }
i16 WriteVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kWrite); }
i16 WriteVrk2Morvale::HardReset(ui16 n) { return generic::HardResetTest(Context(), n, kWrite); }

i16 WriteVrk2Morvale::FlushData(ui16 n) { return Chained(n, kFlush, writeDelayBody); }
i16 WriteVrk2Morvale::FixedLength(ui16 n) {
    // The default form applies here; the body takes the form as a parameter so that other limits
    // and sense lines can use the same steps.
    return Chained(n, kFixed, [](Steps& s) { FixedLengthBody(s, TransferLengthForm{}); });
}
i16 WriteVrk2Morvale::VariableLength(ui16 n) {
    return Chained(n, kVariable, [](Steps& s) { VariableLengthBody(s, TransferLengthForm{}); });
}
