/*
 * Runs the READ POSITION (opcode 0x34) sub-tests against a tape drive for two class generations.
 * The run tables list the methods; a method either passes the kReadpos row to a generic check or
 * hands its log texts and a body to Chained or Guarded. A body positions the tape, issues READ
 * POSITION and checks the answer. The check helpers read the shared buffer "R", so they must run
 * before another command refills it. Bodies with a gen3 flag serve both classes, the flag adding
 * phases or checks. The EOP body does not rewind and starts where the previous sub-test left the
 * tape.
 */
#include "compliance/tests/native_a/readpos.h"

#include <initializer_list>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/tape_steps.h"

namespace {

// Byte 1 of the CDB: LONG (0x04), TCLP (0x02), BT (0x01).
constexpr ui8 kShortForm = 0x00;
// The long form needs LONG and TCLP together: 0x04 | 0x02 = 0x06. btBody expects either bit
// without the other to be refused.
constexpr ui8 kLongForm = 0x06;
constexpr ui8 kBlockIds = 0x01;

constexpr ui8 kBop = 0x80;
constexpr ui8 kEop = 0x40;
// Bit 0x08 falls inside the mask 0x3B that shortReservedBody requires to be zero, but outside the
// mask 0x37 of CheckLongReserved. The long form therefore needs its own MPU checks, in longFlags
// and mpuReset.
constexpr ui8 kMpu = 0x08;

constexpr ui32 kDefaultBlock = 65536;  // DEFAULT_BLOCK_SIZE of the log lines
constexpr ui32 kSmallBlocks = 512;     // two-byte blocks of the block-field sub-tests
// Half of this count goes into a single CDB byte in filemarkNumberBody, so it must stay below 512.
// It should also stay even, so that the half is exact.
constexpr int kFilemarks = 30;

// The masks mark the CDB bits that are reserved. In byte 1, 0x18 is bits 3 and 4, which leaves out
// the three LUN bits above and the LONG, TCLP and BT bits below. In the control byte 9, 0x3C
// leaves out the two vendor bits at the top and the flag and link bits at the bottom.
const generic::Row kReadpos{
    .cdb = Cdb{10, {0x34}},
    .reserved = {{1, 0x18}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {7, 0xFF}, {8, 0xFF}, {9, 0x3C}},
    .linked = {generic::Stub::C, 1, 20},  // the short form's 20 bytes
    .flush = {generic::Flush::MustNot},
};

// Builds the three texts by joining adjacent string literals, so the argument must itself be a
// literal and not a variable.
#define READPOS_LINES(what) \
    SubTestLines { "Validating " what, " - Passed validation of " what, " - Failed validation of " what }

const SubTestLines kBt = READPOS_LINES("BT bit test");
// Spelled out instead of using the macro because the title says "reserved" while the two result
// lines say "res.".
const SubTestLines kShortReserved{"Validating response reserved field test (short)",
                                  " - Passed validation of response res. field test (short)",
                                  " - Failed validation of response res. field test (short)"};
const SubTestLines kLongReserved{"Validating response reserved field test (long)",
                                 " - Passed validation of response res. field test (long)",
                                 " - Failed validation of response res. field test (long)"};
const SubTestLines kShortBop = READPOS_LINES("BOP bit test (short)");
const SubTestLines kShortPartition = READPOS_LINES("partition number test (short)");
const SubTestLines kShortBlockFields = READPOS_LINES("block fields test (short)");
const SubTestLines kLongBop = READPOS_LINES("BOP bit test (long)");
const SubTestLines kLongPartition = READPOS_LINES("partition number test (long)");
const SubTestLines kLongBlockNumber = READPOS_LINES("block number test (long)");
const SubTestLines kLongFilemarkNumber = READPOS_LINES("filemark number test (long)");
const SubTestLines kLongSetmarkNumber = READPOS_LINES("setmark number test (long)");
const SubTestLines kEopBit = READPOS_LINES("read position EOP bit test");
#undef READPOS_LINES

ui8 flags() { return get_byte("R", 0); }
ui32 u32At(ui32 offset) { return get_long("R", offset); }
// Three-byte big-endian field, the width of the short form's block count at byte 13. The bytes are
// widened before the shift; 00 02 00 gives 0x200 = 512.
ui32 u24At(ui32 offset) {
    return static_cast<ui32>(get_byte("R", offset)) << 16 | static_cast<ui32>(get_byte("R", offset + 1)) << 8 |
           get_byte("R", offset + 2);
}

// READ POSITION with the form bits of byte 1, its data at the start of the read buffer.
void readPosition(Steps& s, ui8 form) {
    // Runs ahead of the command each time, because the checks use fixed offsets and count on the
    // response starting at offset 0 of "R".
    dmarst("A");
    s.pass(cdb10(0x34, s.lun(form), 0, 0, 0, 0, 0, 0, 0, 0));
}

void presentPosition(Steps& s, ui8 form) {
    log_msg(" - Read present position");
    readPosition(s, form);
}

// Each phase sets its own status expectation and block mode again, so it does not depend on what
// the phase before it left behind.
void phase(Steps& s, const char* title) {
    log_msg("%s", title);
    s.options(kGood);
    set_fixed(0);
}

// With the fixed bit off, the transfer length of WRITE(6) is in bytes, so every call writes one
// block of two bytes. A count of 512 gives 512 blocks but only 1024 bytes of data.
void writeSmallBlocks(Steps& s, ui32 count) {
    for (ui32 i = 0; i < count; ++i) s.pass(write6(2));
}

// A WRITE FILEMARKS with count 0 and no immediate bit puts no mark on the tape; it makes the drive
// write out its buffered data before it returns status. The position is therefore unchanged by the
// flush.
void flushToTape(Steps& s, const char* line) {
    log_msg("%s", line);
    s.pass(write_fm(0, 0, 0));
}

// ---- flag bits of byte 0 --------------------------------------------------------------------

struct FlagCheck {
    const char* verify;
    ui8 mask;
    const char* failure;  // none for most
};
const FlagCheck kBpu{" - Verify the BPU bit is never set", 0x04, " - The BPU bit is set, never suppose to be set"};
const FlagCheck kBcu{" - Verify the BCU bit is never set", 0x20, nullptr};
const FlagCheck kBycu{" - Verify the BYCU bit is never set", 0x10, nullptr};
const FlagCheck kPerr{" - Verify the PERR bit is never set", 0x02, nullptr};
const FlagCheck kMpuNever{" - Verify the MPU bit is never set", kMpu, nullptr};

// Tests the response already in "R" and sends no command, so several checks can share one READ
// POSITION. The verify line is logged before the bit is tested, which makes the order of the list
// the order of the log.
void checkFlags(Steps& s, std::initializer_list<FlagCheck> checks) {
    for (const FlagCheck& c : checks) {
        log_msg("%s", c.verify);
        if (flags() & c.mask) s.fail(c.failure);
    }
}
void shortFlags(Steps& s) { checkFlags(s, {kBpu, kBcu, kBycu, kPerr}); }
void longFlags(Steps& s) { checkFlags(s, {kBpu, kMpuNever}); }
void formFlags(Steps& s, ui8 form) { form == kLongForm ? longFlags(s) : shortFlags(s); }

// The long form's own MPU check (generation-2 texts).
void mpuReset(Steps& s) {
    log_msg(" - Verify MPU bit is reset");
    if (flags() & kMpu) s.fail(" - MPU bit is set, and it should not be.");
}

// ---- short-form block fields ----------------------------------------------------------------

struct ShortFields {
    // The block the next transfer would use, counting blocks that are still in the buffer.
    ui32 first;
    // The position reached on the medium itself. It trails `first` by the number of blocks still
    // buffered: with 512 flushed and 512 buffered, first is 1024 and last is 512.
    ui32 last;
    ui32 blocks;
    bool bytesInBuffer;    // the byte count must be non-zero (else zero)
    bool lastAsDecimal;    // " - Verify last block location = %d(0x%04X)"
};

// Compares bytes 4-7, 8-11, 13-15 and 16-19 of the short response, in that order. On a mismatch
// the value found is logged before the failure is raised, so the log shows both numbers.
void checkShortFields(Steps& s, const ShortFields& f) {
    log_msg(" - Verify first block location = 0x%08X", f.first);
    if (u32At(4) != f.first) {
        log_msg(" - First block value found to be = 0x%08X", u32At(4));
        s.fail();
    }
    if (f.lastAsDecimal) log_msg(" - Verify last block location = %d(0x%04X)", f.last, f.last);
    else log_msg(" - Verify last block location = 0x%08X", f.last);
    if (u32At(8) != f.last) {
        log_msg(" - Last block value found to be = 0x%08X", u32At(8));
        s.fail();
    }
    log_msg(" - Verify number blocks in buffer = 0x%08X", f.blocks);
    if (u24At(13) != f.blocks) {
        log_msg(" - Number blocks in buffer found to be = 0x%08X", u24At(13));
        s.fail();
    }
    log_msg(f.bytesInBuffer ? " - Verify number bytes in buffer != 0x00000000"
                            : " - Verify number bytes in buffer = 0x00000000");
    // Both sides are booleans, so this fails when data is expected and the count is 0, or when
    // none is expected and the count is not. The exact byte count is not compared.
    if ((u32At(16) != 0) != f.bytesInBuffer) {
        log_msg(" - Number bytes in buffer found to be = 0x%08X", u32At(16));
        s.fail();
    }
}

// ---- long-form numbers ----------------------------------------------------------------------

// A 64-bit count of the long form whose high half is always 0: " - Verify <what> = 0x%08X", then
// the high half, then the low half.
void checkLongNumber(Steps& s, ui32 offset, ui32 expected, const char* verify, const char* highLine,
                     const char* mismatch) {
    // `verify` and `mismatch` are used as format strings, so each must hold exactly one 32-bit
    // conversion. For an expected 512 at offset 8, bytes 8-11 must be 0 and bytes 12-15 must read
    // 0x200.
    log_msg(verify, expected);
    if (u32At(offset) != 0) s.fail(highLine);
    if (u32At(offset + 4) != expected) {
        log_msg(mismatch, expected);
        log_msg(" - Target is reporting = 0x%08X", u32At(offset + 4));
        s.fail();
    }
}
void checkBlockNumber(Steps& s, ui32 expected) {
    checkLongNumber(s, 8, expected, " - Verify block number = 0x%08X", " - Bytes #8, 9,10 & 11 should always be 0",
                    " - Number of blocks on tape = 0x%08X");
}
void checkFilemarkNumber(Steps& s, ui32 expected) {
    checkLongNumber(s, 16, expected, " - Verify filemark number = 0x%08X",
                    " - Bytes #16, 17, 18 & 19 should always be 0", " - Number of filemarks on tape = 0x%08X");
}
// The expected count is fixed at 0 because the setmark sub-test writes filemarks only, and those
// must not be counted as setmarks. Each half has its own failure text.
void checkSetmarkNumber(Steps& s) {
    log_msg(" - Verify setmark number = 0x%08X", 0);
    if (u32At(24) != 0) s.fail(" - Bytes #24, 25, 26 & 27 should always be 0");
    if (u32At(28) != 0) s.fail(" - Bytes #28, 29, 30 & 31 should always be 0");
}

// ---- bodies ---------------------------------------------------------------------------------

void btBody(Steps& s) {
    // TCLP or LONG alone, with BT or without: each refused at byte 1 bit 1 (the case lines name
    // the bits differently from the bytes sent).
    static const struct {
        const char* line;
        ui8 bits;
    } kInvalid[] = {
        {" - TCLP=1, LONG=0, BT=0 test case", 0x04},
        {" - TCLP=1, LONG=0, BT=1 test case", 0x05},
        {" - TCLP=0, LONG=1, BT=0 test case", 0x02},
        {" - TCLP=0, LONG=1, BT=1 test case", 0x03},
    };
    // The command is expected to end in CHECK CONDITION. The expectation goes back to good status
    // before the sense data is examined, which must show ILLEGAL REQUEST (0x05) with code 0x24,
    // invalid field in CDB.
    for (const auto& c : kInvalid) {
        s.options(kCheckCondition);
        log_msg("%s", c.line);
        s.pass(cdb10(0x34, s.lun(c.bits), 0, 0, 0, 0, 0, 0, 0, 0));
        s.options(kGood);
        s.sense(0x05, 0x2400);
        s.fieldPointer(1, 1);
    }
    s.options(kGood);
    set_fixed(0);
    log_msg(" - Write various sized logical blocks to tape");
    RewindToBot(s);
    log_msg(" - Write DEFAULT_BLOCK_SIZE to tape");
    s.pass(write6(kDefaultBlock));
    // Leaves five objects on the tape: one 65536-byte block, then twice a filemark followed by a
    // 131072-byte block. Both reads below are taken at this same position.
    for (int i = 0; i < 2; ++i) {
        log_msg(" - Write a filemark to tape");
        s.pass(write_fm(0, 0, 1));
        log_msg(" - Write (2 * DEFAULT_BLOCK_SIZE) to tape");
        s.pass(write6(2 * kDefaultBlock));
    }
    flushToTape(s, " - Flush data to tape");

    log_msg(" - Retrieve the present position on tape with BT bit set");
    readPosition(s, kBlockIds);
    // Has to be saved here, since the second READ POSITION overwrites the buffer. Nothing moves
    // the tape between the two reads, so the two values are comparable.
    const ui32 withBt = u24At(13);
    checkFlags(s, {kBpu});
    log_msg(" - Retrieve the present position on tape with BT bit reset");
    readPosition(s, kShortForm);
    const ui32 withoutBt = u24At(13);
    if (withBt != withoutBt) {
        log_msg(" - The BT bit is not actaully ignored");
        log_msg(" - Position with BT = 1: 0x%08X", withBt);
        log_msg(" - Position with BT = 0: 0x%08X", withoutBt);
        s.fail();
    }
    checkFlags(s, {kBpu});
}

void shortReservedBody(Steps& s) {
    s.options(kGood);
    readPosition(s, kShortForm);
    // 0x3B leaves out BOP (0x80), EOP (0x40) and BPU (0x04). The first two depend on where the
    // tape stands, and this body does not position it.
    if (flags() & 0x3B) {
        log_msg(" - A reserved bit was set in byte #%d", 0);
        s.fail();
    }
    for (ui32 b : {2u, 3u, 12u}) {
        if (get_byte("R", b) == 0) continue;
        log_msg(" - A reserved bit was set in byte #%d", b);
        s.fail();
    }
}

// BOP at BOT, in the short or the long form (the long one after its reserved fields); generation
// 3 checks the flag bits too, and that BOP is clear after one block written away from BOT.
void bopBody(Steps& s, ReadposVrk2Morvale& t, ui8 form, bool gen3) {
    auto read = [&] {
        // Each call refreshes "R"; for the long form the reserved fields are checked on the same
        // response that the BOP and flag checks then use.
        presentPosition(s, form);
        if (form == kLongForm) s.hold(t.CheckLongReserved() == 0);
    };
    s.options(kGood);
    dmarst("A");
    if (gen3) log_msg(" - Test for BOP = 1");
    RewindToBot(s);
    read();
    if (!(flags() & kBop)) s.fail(" - The BOP bit was not set, when at BOP");
    // Generation 2 ends with the tape still at BOT; generation 3 goes on and leaves it after the
    // block written below.
    if (!gen3) return;
    formFlags(s, form);
    set_fixed(0);
    log_msg(" - Test for BOP = 0");
    log_msg(" - Write (2 * DEFAULT_BLOCK_SIZE) to tape");
    s.pass(write6(2 * kDefaultBlock));
    flushToTape(s, " - Flush data to tape");
    read();
    if (flags() & kBop) s.fail(" - The BOP bit was not reset, when away from BOP");
    formFlags(s, form);
}

// The short form carries the partition number in the single byte 1; the long form uses four bytes
// at offset 4. Both bodies expect partition 0 and neither moves the tape.
void shortPartitionBody(Steps& s) {
    s.options(kGood);
    presentPosition(s, kShortForm);
    const ui8 p = get_byte("R", 1);
    if (p != 0) {
        log_msg(" - The parition number is non-zero = 0x%02X", p);
        s.fail();
    }
}

void longPartitionBody(Steps& s, ReadposVrk2Morvale& t) {
    s.options(kGood);
    presentPosition(s, kLongForm);
    s.hold(t.CheckLongReserved() == 0);
    const ui32 p = u32At(4);
    if (p != 0) {
        log_msg(" - The parition number is non-zero = 0x%08X", p);
        s.fail();
    }
}

void longReservedBody(Steps& s, ReadposVrk2Morvale& t) {
    s.options(kGood);
    readPosition(s, kLongForm);
    s.hold(t.CheckLongReserved() == 0);
}

// The position at BOT after a rewind: every field 0.
void shortFieldsAtBot(Steps& s, bool withFlags) {
    phase(s, " - Verify blocks while buffer has been flushed at BOT");
    RewindToBot(s);
    presentPosition(s, kShortForm);
    checkShortFields(s, {0, 0, 0, false, false});
    if (withFlags) shortFlags(s);
}

// 512 two-byte blocks still in the buffer, then flushed at end-of-data, then BOT.
void blockFieldsBody2(Steps& s) {
    phase(s, " - Verify blocks while buffer has not been flushed");
    RewindToBot(s);
    log_msg(" - Write data to buffer without flushing to tape");
    writeSmallBlocks(s, kSmallBlocks);
    presentPosition(s, kShortForm);
    // Nothing has reached the medium yet, so the last location is still 0 while the first is
    // already 512. This relies on the drive holding all 1024 bytes and on READ POSITION not
    // flushing them.
    checkShortFields(s, {kSmallBlocks, 0, kSmallBlocks, true, false});

    phase(s, " - Verify blocks while buffer has been flushed at EOD");
    flushToTape(s, " - Flush previously buffered data to tape");
    presentPosition(s, kShortForm);
    // The flush moves the last location up to the first, 512, and empties the buffer counts. The
    // first location does not change.
    checkShortFields(s, {kSmallBlocks, kSmallBlocks, 0, false, false});

    shortFieldsAtBot(s, false);
}

// MODE SELECT(6) of the default header and block descriptor with the buffered mode of the
// device-specific parameter set to `mode` (0 or 1).
void selectBufferedMode(Steps& s, ui8 mode) {
    s.options(kGood);
    set_fixed(0);
    dmarst("A");
    // MODE SENSE(6) asking for the default values. It fills "R", so any position response there is
    // lost and must have been checked before this call.
    s.pass(cdb6(0x1A, s.lun(), 0x80, 0x00, 0xFF, 0x00));
    log_msg(" - Copy these parameters to write buffer");
    // Twelve bytes are the 4-byte mode header plus one 8-byte block descriptor, the same length
    // the MODE SELECT below sends.
    copybuf("RW", 0, 12);
    log_msg(mode ? " - Force buffering of data" : " - Force no buffering of data");
    // The mode data length, filled in by MODE SENSE, is reserved in MODE SELECT and has to be sent
    // as 0.
    put_byte("W", 0, 0);
    // The buffered mode is bits 4-6 of this byte. 0x8F clears those three and keeps the rest, then
    // 0x10 sets mode 1: a byte of 0x20 becomes 0x10 for mode 1 and 0x00 for mode 0.
    put_byte("W", 2, static_cast<ui8>((get_byte("R", 2) & 0x8F) | (mode ? 0x10 : 0x00)));
    s.pass(cdb6(0x15, s.lun(0x10), 0, 0, 12, 0));
}

// Buffered (512 blocks flushed, 512 more buffered), unbuffered (ten blocks straight to the
// medium), buffered again and flushed at end-of-data, then BOT; the drive is left in buffered
// mode 1. `unbuffered` is set while the drive is in buffered mode 0.
void blockFieldsBody3(Steps& s, bool& unbuffered) {
    phase(s, " - Verify blocks under bufferred mode");
    RewindToBot(s);
    log_msg(" - Write %d(0x%04X) blocks and flush to tape", kSmallBlocks, kSmallBlocks);
    writeSmallBlocks(s, kSmallBlocks);
    log_msg(" - Flush the previous data to tape");
    // The same flush as flushToTape, a WRITE FILEMARKS with count 0, sent here as a raw CDB.
    s.pass(cdb6(0x10, s.lun(), 0, 0, 0, 0));
    log_msg(" - Write %d(0x%04X) blocks and DO NOT flush to tape", kSmallBlocks, kSmallBlocks);
    writeSmallBlocks(s, kSmallBlocks);
    presentPosition(s, kShortForm);
    // Two runs of 512 blocks put the first location at 1024. Only the first run was flushed, so
    // the last location is 512 and 512 blocks remain in the buffer.
    checkShortFields(s, {2 * kSmallBlocks, kSmallBlocks, kSmallBlocks, true, true});
    shortFlags(s);

    selectBufferedMode(s, 0);
    // Set only once the select has returned, so a failure inside it does not count as a mode
    // change. From here until the flag is cleared, any failure makes the caller restore mode 1.
    unbuffered = true;
    phase(s, " - Verify blocks under unbufferred mode");
    RewindToBot(s);
    for (int i = 0; i < 2; ++i) {
        log_msg(" - Write %d(0x%04X) blocks to tape", 5, 5);
        writeSmallBlocks(s, 5);
    }
    presentPosition(s, kShortForm);
    // Twice five blocks give position 10. Without buffering each block is on the medium when its
    // write ends, so both locations agree with no flush.
    checkShortFields(s, {10, 10, 0, false, true});
    shortFlags(s);

    selectBufferedMode(s, 1);
    // Cleared after the select for mode 1 has returned; if that select fails, the flag is still
    // true and the caller tries the restore once more.
    unbuffered = false;
    phase(s, " - Verify blocks while buffer has been flushed at EOD");
    RewindToBot(s);
    log_msg(" - Write %d(0x%04X) blocks and DO NOT flush to tape", kSmallBlocks, kSmallBlocks);
    writeSmallBlocks(s, kSmallBlocks);
    flushToTape(s, " - Flush previously buffered data to tape");
    presentPosition(s, kShortForm);
    checkShortFields(s, {kSmallBlocks, kSmallBlocks, 0, false, false});
    shortFlags(s);

    shortFieldsAtBot(s, true);
}

// The long form's phases: objects written into the buffer, flushed at end-of-data, BOT, and
// (generation 3) part way through the flushed data. `check(phase)` follows each READ POSITION and
// its reserved-field check.
template <class Write, class Check, class Middle>
void longPhases(Steps& s, ReadposVrk2Morvale& t, Write write, const char* botTitle, Check check, Middle middle,
                bool withMiddle) {
    // `n` is the phase number that the callers use as an index into their expected values: 0
    // buffered, 1 flushed, 2 at BOT, 3 in the middle.
    auto read = [&](int n) {
        presentPosition(s, kLongForm);
        s.hold(t.CheckLongReserved() == 0);
        check(n);
    };
    phase(s, " - Verify blocks while buffer has not been flushed");
    RewindToBot(s);
    log_msg(" - Write data to buffer without flushing to tape");
    // The objects are written only once. The later phases depend on them: the flush acts on this
    // data, and the middle phase rewinds and moves through it, so nothing may write in between.
    write();
    read(0);
    phase(s, " - Verify blocks while buffer has been flushed at EOD");
    flushToTape(s, " - Flush previously buffered data to tape");
    read(1);
    phase(s, botTitle);
    RewindToBot(s);
    read(2);
    if (!withMiddle) return;
    phase(s, " - Verify blocks while present pos. in middle of data flushed to tape");
    RewindToBot(s);
    log_msg(" - Read out into middle of flushed data");
    middle();
    read(3);
}

void blockNumberBody(Steps& s, ReadposVrk2Morvale& t, bool gen3) {
    // Indexed by phase. The block number is 512 both before and after the flush, 0 at BOT, and 256
    // after half the blocks have been read back.
    static const ui32 kExpected[] = {kSmallBlocks, kSmallBlocks, 0, kSmallBlocks / 2};
    longPhases(
        s, t, [&] { writeSmallBlocks(s, kSmallBlocks); }, " - Verify blocks while present pos. @ BOT",
        [&](int n) { checkBlockNumber(s, kExpected[n]); },
        [&] {
            // Reads 256 blocks of two bytes each from BOT, matching the size they were written
            // with, which leaves the tape at block 256.
            for (ui32 i = 0; i < kSmallBlocks / 2; ++i) s.pass(read6(2));
        },
        gen3);
}

void writeFilemarks(Steps& s) {
    for (int i = 0; i < kFilemarks; ++i) s.pass(write_fm(0, 0, 1));
}

// 30 filemarks: the filemark number; generation 3 also spaces over 15 of them from BOT, which puts
// the block number at 15.
void filemarkNumberBody(Steps& s, ReadposVrk2Morvale& t, bool gen3) {
    // Three entries only; phase 3 must not index this table and is sent to the block number check
    // instead.
    static const ui32 kExpected[] = {kFilemarks, kFilemarks, 0};
    // 30 / 2 = 15, used both as the SPACE count and as the expected block number. Each filemark
    // takes up one block number, so passing 15 of them from BOT ends at 15.
    const ui32 half = kFilemarks / 2;
    longPhases(
        s, t, [&] { writeFilemarks(s); },
        gen3 ? " - Verify blocks while present pos. @ BOT" : " - Verify blocks while buffer has been flushed at BOT",
        [&](int n) {
            mpuReset(s);
            if (n == 3) checkBlockNumber(s, half);
            else checkFilemarkNumber(s, kExpected[n]);
        },
        [&] { s.pass(cdb6(0x11, s.lun(0x01), 0, 0, static_cast<ui8>(half), 0)); }, gen3);
}

// Runs three phases, with an empty middle step that is not called. The last phase rewinds, so a
// full pass leaves the tape at BOT.
void setmarkNumberBody(Steps& s, ReadposVrk2Morvale& t) {
    longPhases(
        s, t, [&] { writeFilemarks(s); }, " - Verify blocks while buffer has been flushed at BOT",
        [&](int) {
            mpuReset(s);
            checkSetmarkNumber(s);
        },
        [] {}, false);
}

// One block written where the tape stands (BOT, after the setmark test in a run of all), then
// flushed: the EOP bit stays clear at an end-of-data before early warning, in both forms.
void eopBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    log_msg(" - Test for BOP = 0");
    log_msg(" - Write (2 * DEFAULT_BLOCK_SIZE) to tape");
    s.pass(write6(2 * kDefaultBlock));
    flushToTape(s, " - Flush data to tape");
    log_msg(" - Verify EOP bit at EOD");
    log_msg(" - Read the present tape position (Short form)");
    // The short and long reads follow one write and one flush with no movement between them, so
    // both forms describe the same position.
    readPosition(s, kShortForm);
    log_msg(" - Verify EOP bit is reset");
    if (flags() & kEop) s.fail();
    checkFlags(s, {kBpu, kBcu, kBycu});
    log_msg(" - Read the present tape position (Long form)");
    readPosition(s, kLongForm);
    log_msg(" - Verify EOP bit is reset");
    if (flags() & kEop) s.fail();
    longFlags(s);
}

}  // namespace

// Examines the long response already in "R" and returns 0 when its reserved fields are zero, 1
// otherwise. Callers must have issued a long-form READ POSITION just before; the offsets do not
// fit the short form.
i16 ReadposVrk2Morvale::CheckLongReserved() {
    log_msg(" - Verify reserved fields of the long response");
    utils->SetCmdOptions("LOGC", "LOGC", 1, 60, kGood, 0);
    int bad = -1;
    // 0x37 leaves out BOP (0x80), EOP (0x40) and MPU (0x08), the bits the long form defines in
    // this byte.
    if (flags() & 0x37) bad = 0;
    // The condition on `bad` ends the loop at the first byte found set, so only the lowest
    // offending byte is logged. If byte 0 already failed, the loop does not run.
    for (ui32 b = 1; bad < 0 && b <= 3; ++b)
        if (get_byte("R", b) != 0) bad = static_cast<int>(b);
    if (bad < 0) return 0;
    log_msg(" - A reserved bit was set in byte #%d", bad);
    return 1;
}

// The order is the run number order. The entries are pointers to members, so a virtual method
// overridden in a derived class is reached through its override.
const ReadposVrk2Morvale::SubTest<ReadposVrk2Morvale> ReadposVrk2Morvale::kRunOrder[16] = {
    &ReadposVrk2Morvale::ProperLun,          &ReadposVrk2Morvale::ReservedFields,
    &ReadposVrk2Morvale::UnusedBits,         &ReadposVrk2Morvale::FlagLink,
    &ReadposVrk2Morvale::FlushData,          &ReadposVrk2Morvale::BtBit,
    &ReadposVrk2Morvale::ShortReservedField, &ReadposVrk2Morvale::ShortBop,
    &ReadposVrk2Morvale::ShortPartition,     &ReadposVrk2Morvale::ShortBlockFields,
    &ReadposVrk2Morvale::LongReservedField,  &ReadposVrk2Morvale::LongBop,
    &ReadposVrk2Morvale::LongPartition,      &ReadposVrk2Morvale::LongBlockNumber,
    &ReadposVrk2Morvale::LongFilemarkNumber, &ReadposVrk2Morvale::LongSetmarkNumber,
};

// EopBit must stay last, straight after LongSetmarkNumber, because its body writes from the
// position that test leaves, BOT.
const ReadposVrk3Morvale::SubTest<ReadposVrk3Morvale> ReadposVrk3Morvale::kRunOrder3[17] = {
    &ReadposVrk3Morvale::ProperLun,          &ReadposVrk3Morvale::ReservedFields,
    &ReadposVrk3Morvale::UnusedBits,         &ReadposVrk3Morvale::FlagLink,
    &ReadposVrk3Morvale::FlushData,          &ReadposVrk3Morvale::BtBit,
    &ReadposVrk3Morvale::ShortReservedField, &ReadposVrk3Morvale::ShortBop,
    &ReadposVrk3Morvale::ShortPartition,     &ReadposVrk3Morvale::ShortBlockFields,
    &ReadposVrk3Morvale::LongReservedField,  &ReadposVrk3Morvale::LongBop,
    &ReadposVrk3Morvale::LongPartition,      &ReadposVrk3Morvale::LongBlockNumber,
    &ReadposVrk3Morvale::LongFilemarkNumber, &ReadposVrk3Morvale::LongSetmarkNumber,
    &ReadposVrk3Morvale::EopBit,
};

i16 ReadposVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 ReadposVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder3, index, true); }

i16 ReadposVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kReadpos); }
i16 ReadposVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kReadpos); }
i16 ReadposVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kReadpos); }
i16 ReadposVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kReadpos); }
i16 ReadposVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kReadpos); }

i16 ReadposVrk2Morvale::BtBit(ui16 n) { return Chained(n, kBt, btBody); }
i16 ReadposVrk2Morvale::ShortReservedField(ui16 n) { return Chained(n, kShortReserved, shortReservedBody); }
i16 ReadposVrk2Morvale::ShortPartition(ui16 n) { return Chained(n, kShortPartition, shortPartitionBody); }
i16 ReadposVrk2Morvale::ShortBlockFields(ui16 n) { return Chained(n, kShortBlockFields, blockFieldsBody2); }
i16 ReadposVrk2Morvale::LongReservedField(ui16 n) {
    return Chained(n, kLongReserved, [this](Steps& s) { longReservedBody(s, *this); });
}
i16 ReadposVrk2Morvale::LongPartition(ui16 n) {
    return Chained(n, kLongPartition, [this](Steps& s) { longPartitionBody(s, *this); });
}
i16 ReadposVrk2Morvale::LongSetmarkNumber(ui16 n) {
    return Chained(n, kLongSetmarkNumber, [this](Steps& s) { setmarkNumberBody(s, *this); });
}

i16 ReadposVrk2Morvale::ShortBop(ui16 n) {
    return Chained(n, kShortBop, [this](Steps& s) { bopBody(s, *this, kShortForm, false); });
}
i16 ReadposVrk3Morvale::ShortBop(ui16 n) {
    return Guarded(n, kShortBop, [this](Steps& s) { bopBody(s, *this, kShortForm, true); });
}
i16 ReadposVrk2Morvale::LongBop(ui16 n) {
    return Chained(n, kLongBop, [this](Steps& s) { bopBody(s, *this, kLongForm, false); });
}
i16 ReadposVrk3Morvale::LongBop(ui16 n) {
    return Guarded(n, kLongBop, [this](Steps& s) { bopBody(s, *this, kLongForm, true); });
}

i16 ReadposVrk2Morvale::LongBlockNumber(ui16 n) {
    return Chained(n, kLongBlockNumber, [this](Steps& s) { blockNumberBody(s, *this, false); });
}
i16 ReadposVrk3Morvale::LongBlockNumber(ui16 n) {
    return Guarded(n, kLongBlockNumber, [this](Steps& s) { blockNumberBody(s, *this, true); });
}
i16 ReadposVrk2Morvale::LongFilemarkNumber(ui16 n) {
    return Chained(n, kLongFilemarkNumber, [this](Steps& s) { filemarkNumberBody(s, *this, false); });
}
i16 ReadposVrk3Morvale::LongFilemarkNumber(ui16 n) {
    return Guarded(n, kLongFilemarkNumber, [this](Steps& s) { filemarkNumberBody(s, *this, true); });
}

i16 ReadposVrk3Morvale::ShortBlockFields(ui16 n) {
    // Lives outside the lambda and is captured by reference, so its value is still known after
    // Guarded has returned with a failure.
    bool unbuffered = false;
    const i16 result = Guarded(n, kShortBlockFields, [&](Steps& s) { blockFieldsBody3(s, unbuffered); });
    // A failure while the drive writes unbuffered gives it back its buffered mode, after the dump of
    // the failed command: left unbuffered, every later test that expects buffered data would fail.
    if (result == 1 && unbuffered) {
        // The restore runs with its own Steps and blank texts, keeping it apart from the sub-test
        // whose result is already decided.
        SubTestLines none{"", nullptr, ""};
        const SubTestContext c = Context();
        Steps restore(c, none);
        // A failed restore is swallowed here so that the sub-test's own result is still what gets
        // returned.
        try {
            selectBufferedMode(restore, 1);
        } catch (StepFailed&) {
        } catch (CUserException* e) {
            // MFC exceptions are thrown by pointer, and the handler that does not rethrow one has
            // to release it with Delete.
            e->Delete();
        }
    }
    return result;
}

i16 ReadposVrk3Morvale::EopBit(ui16 n) { return Guarded(n, kEopBit, eopBody); }
