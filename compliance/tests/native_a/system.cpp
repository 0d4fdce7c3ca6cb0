/*
 * Checks a tape drive over SCSI: it fills a tape to its logical and physical end and reads it
 * back, probes what the drive reports past the end of data, and runs pairs of commands in
 * sequence. A sub-test method hands its number, its text lines and a body working on Steps to
 * Chained or Guarded. The bodies share the tester's named buffers: "W" holds the outgoing or
 * expected block, "S" the sense data and "R" the READ POSITION reply. Order matters, since the
 * checks past the end need the full tape that the write tests leave, while the permutation sets
 * overwrite it from the beginning. The worker methods run the same steps for other callers and
 * return 0 or 1.
 */
#include "compliance/tests/native_a/system.h"

#include <cstdlib>

#include "compliance/framework/test_args.h"
#include "compliance/tests/native_a/tape_steps.h"
#include "platform/crt/rand.h"

namespace {

constexpr ui32 k64K = 65536;
constexpr ui32 k256K = 262144;
// The same value as kEopBit but for another buffer: this mask goes with byte 2 of the sense data
// in "S", the other with byte 0 of "R".
constexpr ui8 kEomBit = 0x40;
constexpr ui8 kEopBit = 0x40;  // READ POSITION byte 0

// ---------------------------------------------------------------------------------------------
// Small steps.

bool eomSet() { return (get_byte("S", 2) & kEomBit) != 0; }

// Looks only at what "S" holds now, so a FetchSense must come between the command under test and
// this call. A failure leaves the body as an exception, so callers need no result to check.
void expectEom(Steps& s, const char* reason = " - The EOM bit is not appropriately set") {
    if (!eomSet()) s.fail(reason);
}

// The information field must hold `expected`; otherwise the lines (what, when given, then the
// expected and the reported value) and failure.
void expectInfo(Steps& s, ui32 expected, const char* what, const char* expectedLine) {
    // The cast makes both the comparison and the hexadecimal output unsigned, whatever the sign of
    // the value that info() returns.
    const ui32 info = static_cast<ui32>(s.info());
    if (info == expected) return;
    if (what) log_msg("%s", what);
    log_msg(expectedLine, expected);
    log_msg(" - Sense info bytes reported as: 0x%08X", info);
    s.fail();
}

// The 24-bit two's-complement count of SPACE in bytes 2 to 4.
i16 space(ui8 byte1, i32 count) {
    // Going through an unsigned value keeps the two's-complement bits while shifting: -8 becomes
    // 0xFFFFFFF8 and is sent as FF FF F8. Bits above the low 24 are dropped, so a count must lie
    // between -0x800000 and 0x7FFFFF.
    const ui32 c = static_cast<ui32>(count);
    return cdb6(0x11, byte1, static_cast<ui8>(c >> 16), static_cast<ui8>(c >> 8), static_cast<ui8>(c), 0x00);
}

// Overwrites the start of the block in "W" with a running number, so neighbouring blocks differ
// although the pattern behind the number is filled only once. Call it after FillWordPattern, which
// would otherwise write over the number.
void setTag(ui32 tag) { put_long("W", 0, tag); }

// The log level of the program argument "-db=" (none: 0).
i16 argumentLogLevel() {
    // Without test arguments the level is 0, and atoi also yields 0 for text that doesn't start
    // with a number.
    if (!g_pTestArgs) return 0;
    return static_cast<i16>(std::atoi(g_pTestArgs->GetArgValue("-db=")));
}

// Must be paired with bulkLoggingOn. Between the two the bulk loops test write6 or read6 directly
// instead of through s.pass, so the command that ends a loop can't skip the return to normal
// logging.
void bulkLoggingOff() {
    log_msg(" - Enforce debug logging upon errors only");
    set_log_level(5);
}

// Goes back to the level given by the program argument, not to whatever level was in force before
// bulkLoggingOff.
void bulkLoggingOn() {
    log_msg(" - Resume all logging to the log file");
    set_log_level(argumentLogLevel());
}

// LOG SELECT with the parameter code reset bit in byte 1 and a parameter list length of zero, so
// the reset needs no data phase.
void resetLogCounters(Steps& s) {
    log_msg(" - Reset log parmeters to init system counters");
    s.pass(cdb10(0x4C, s.lun(0x02), 0, 0, 0, 0, 0, 0, 0, 0));
}

// NoOp14 answers 1 when it succeeded, unlike the calls given to s.pass, where 0 is success. The
// comparison turns that into a failure flag for hold.
void negotiateBusSpeed(Steps& s) {
    log_msg(" - Negotiate for the highest bus speed");
    s.hold(s.ctx.utils->NoOp14(31, 10, 2, 2) != 1);
}

// " - This test assumes a fully pre-written tape", " - Space to the EOD/EOT" and the space.
void spaceToEod(Steps& s) {
    // SPACE code 3 goes to the end of data, so the count bytes stay zero. The helper sets no
    // options itself: its callers set kGood with 600 first.
    log_msg(" - This test assumes a fully pre-written tape");
    log_msg(" - Space to the EOD/EOT");
    s.pass(cdb6(0x11, s.lun(0x03), 0, 0, 0, 0));
}

// The megabytes written to tape of a statistics record (the whole megabytes and the rest).
double megabytesWritten(const ui32 (&stats)[10]) { return stats[9] / 1048576.0 + stats[8]; }

// ---------------------------------------------------------------------------------------------
// Writing and reading to the end of tape with large blocks.

struct LargeBlocks {
    ui32 size;  // 64 KiB (generation 2) or 256 KiB (generation 3)
    // Selects the extra fixed-block round at the physical end, the wording of one log line and
    // whether the result of NoOp16 counts. It doesn't choose the block size, which comes from
    // `size` alone.
    bool gen3;
};

// Asks for two blocks and expects one of them to be left over. The single block that does reach
// the tape matches the single step of the counter, which keeps the tags in line for the later
// read.
void fixedBlocksAtLeotBody(Steps& s, const LargeBlocks& b, ui32& counter) {
    FixedBlocksAtLeotBody(s, b.size, 2, 1, counter);
}

}  // namespace

// Expects the tape to stand in the early-warning zone already. It sends one fixed-mode write that
// must end in CHECK CONDITION with end-of-medium sense, then compares the information field with
// `info`, the number of blocks not written. The counter is the caller's own, advanced once, so the
// caller's next tag follows on. Fixed mode stays switched on afterwards, and the caller has to
// undo it.
void FixedBlocksAtLeotBody(Steps& s, ui32 size, ui32 blocks, ui32 info, ui32& counter) {
    const LargeBlocks b{size, true};
    log_msg(" - Performing quick FIXED block transfer test at LEOT");
    s.options(kGood);
    set_fixed(1);
    // Generation 2 sets the tester's block size as well: a fixed transfer needs it, and no earlier
    // step of the run is sure to have set it.
    blk_size(b.size);
    dmarst("A");
    setfill_buf("W");
    // This sets the block length in the drive, while blk_size above sets the tester's side. Both
    // must agree, because a fixed transfer sends only a number of blocks.
    SetBlockLength(s, b.size);
    dmarst("A");
    FillWordPattern(0, b.size);
    setTag(++counter);
    log_msg(" - Write %d blocks in FIXED mode", blocks);
    // The write is supposed to end in CHECK CONDITION, so that status is made the passing one. It
    // has to go back to kGood before FetchSense, whose own command must succeed.
    s.options(kCheckCondition, 400);
    // In fixed mode the argument of write6 counts blocks, not bytes.
    s.pass(write6(blocks));
    s.options(kGood);
    s.pass(s.ctx.senseCheck->FetchSense());
    // Sense key 0 with code 00/02 is the early warning: end of medium was reached, yet the command
    // is not reported as a medium or overflow error.
    if (s.ctx.senseCheck->CheckSenseFields(0x00, 0x0002, 0) != 0) s.fail(" - Incorrect sense data sent while @ LEOT");
    log_line("ERROR OK!, Caused by reaching logical EOT");
    expectEom(s);
    expectInfo(s, info, " - Sense info specifies amount of data not written", " - Sense info bytes expected to be: 0x%08X");
}

namespace {

// The worker form: 0 or 1, without a dump or a failure line of its own.
template <class Body>
i16 worker(const SubTestContext& c, Body&& body) {
    static const SubTestLines kNone{"", "", ""};
    Steps s(c, kNone);
    try {
        body(s);
    } catch (StepFailed&) {
        // Only a failed step becomes a return value. Any other exception passes through to the
        // caller.
        return 1;
    }
    return 0;
}

// At the physical end in fixed-block mode (generation 3): one block, then filemarks.
void fixedModeAtPeot(Steps& s, ui32 size) {
    // Called when a variable write has just been refused at the physical end. Drive and tester
    // both need switching to fixed blocks before the single block is tried. It should be refused
    // as well, with VOLUME OVERFLOW sense and 1 in the information field, which now counts blocks
    // instead of bytes.
    SetBlockLength(s, size, " - Get present value of fixed block length", " - Set the fixed block size = %d(0x%06X)");
    set_fixed(1);
    dmarst("A");
    s.options(kCheckCondition, 400);
    s.pass(write6(1));
    s.options(kGood, 400);
    log_msg(" - Verify sense data approaching physical (FIXED MODE) EOT");
    s.pass(s.ctx.senseCheck->FetchSense());
    s.pass(s.ctx.senseCheck->CheckSenseFields(0x0D, 0x0002, 0));
    expectEom(s);
    expectInfo(s, 1, nullptr, " - Sense info bytes expected to be 0x%08X");
    log_msg(" - Write filemarks of 0 marks should not be rejected");
    // A count of zero needs no room on the tape, so it must pass under the kGood still in force,
    // even here at the end.
    s.pass(cdb6(0x10, s.lun(), 0, 0, 0, 0));
    s.options(kCheckCondition, 400);
    log_msg(" - Write filemarks of non-zero marks should be rejected");
    // Bytes 2 to 4 carry the count, here 5. None of the five marks fits, so the information field
    // must return the same 5.
    s.pass(cdb6(0x10, s.lun(), 0, 0, 5, 0));
    s.options(kGood, 400);
    log_msg(" - Verify sense data approaching physical (FIXED MODE) EOT");
    s.pass(s.ctx.senseCheck->FetchSense());
    s.pass(s.ctx.senseCheck->CheckSenseFields(0x0D, 0x0002, 0));
    expectEom(s);
    expectInfo(s, 5, " - Sense info specifies amount of filemarks not written", " - Sense info bytes expected to be 0x%08X");
}

// Writes tagged blocks until one doesn't end in good status, checks that this was the early
// warning, lets fixedAtLeot try a fixed transfer there, then goes on in variable mode until the
// drive reports VOLUME OVERFLOW. Statistics taken at both ends give the capacity between them,
// which must be at least 1 MB. The tape it leaves is full, and its tags are what readTapeBody
// expects for the same block size.
template <class FixedAtLeot>
void writeTapeBody(Steps& s, const LargeBlocks& b, FixedAtLeot&& fixedAtLeot) {
    utilities* u = s.ctx.utils;
    reqSenseCheck* sc = s.ctx.senseCheck;
    s.options(kGood);
    set_fixed(0);
    setfill_buf("W");
    negotiateBusSpeed(s);
    // The blocks repeat one pattern and would shrink heavily if compressed. Uncompressed, the tape
    // fills at the rate the data is sent.
    CompressionOff(s);
    RewindToBot(s);
    resetLogCounters(s);
    dmarst("A");
    FillWordPattern(0, b.size);
    bulkLoggingOff();

    log_msg(" - Writing to logical EOT...Please wait...");
    s.options(kGood, 400, 0);
    ui32 counter = 0;
    // Stops at the first status that isn't good, whatever its cause; the sense checks below decide
    // whether it was the early warning. The first block keeps the start of the filled pattern, the
    // second gets tag 1, and so on. If the fourth write ends the loop, the counter is 3 and that
    // fourth block carried tag 3.
    while (write6(b.size) == 0) {
        dmarst("A");
        setTag(++counter);
    }
    log_line("!-ERROR OK-!, possibly caused by logical EOT");
    log_msg(" - Possibly completed writing to logical EOT");
    bulkLoggingOn();

    log_msg(" - Verify sense data reported at logical EOT");
    s.options(kGood);
    s.pass(sc->FetchSense());
    s.pass(sc->CheckSenseFields(0x00, 0x0002, 0));
    expectEom(s);
    // Zero bytes left over means that the block which raised the early warning was itself written
    // in full.
    expectInfo(s, 0, " - Sense info specifies amount of data not written", " - Sense info bytes expected to be: 0x%08X");
    log_msg(" - Tape stats at logical EOT");
    ui32 atLeot[10] = {};
    // The starting point for the capacity comparison at the physical end. It must be read before
    // any further block is written.
    s.pass(u->GetCompressionStats(atLeot, 1));
    const ui32 toLeot = counter;
    log_msg(" - # blocks written to logical EOT = %d(0x%08X)", toLeot, toLeot);

    // The callable supplies the transfer for one generation and moves the counter on. Its 0 or 1
    // goes through s.pass, so a failure there ends this test too.
    s.pass(fixedAtLeot(counter));

    s.options(kGood);
    // Needed because the fixed transfer leaves fixed mode on: write6(b.size) would then ask for
    // 65536 or more blocks instead of one block of that many bytes.
    set_fixed(0);
    dmarst("A");
    FillWordPattern(0, b.size);
    // Continues the tags without a gap. Suppose the block at the early warning had tag 3: the
    // fixed block gets 4 and the first variable block after it 5. readTapeBody counts one tag for
    // each block it reads, so a skipped or repeated tag here would show as a miscompare there.
    setTag(++counter);
    ui32 afterLeot = 0;
    for (;;) {
        dmarst("A");
        // Set again on each pass, because the sense fetch further down switches to kGood. In this
        // zone even a successful write ends in CHECK CONDITION.
        s.options(kCheckCondition, 400);
        s.pass(write6(b.size));
        ++afterLeot;
        setTag(++counter);
        log_msg(b.gen3 ? " - Verify sense data approaching physical (VARIABLE MODE) EOT"
                       : " - Verify sense data approaching physical EOT");
        s.options(kGood);
        s.pass(sc->FetchSense());
        // Here the check serves as a question, so its result isn't given to s.pass. A match means
        // the loop may go on; anything else must be VOLUME OVERFLOW, or the s.pass below fails.
        // The loop has no other limit.
        if (sc->CheckSenseFields(0x00, 0x0002, 0) == 0) {
            // Still in early warning: the block was written.
            expectEom(s);
            expectInfo(s, 0, " - Sense info specifies amount of data not written",
                       " - Sense info bytes expected to be: 0x%08X");
            continue;
        }
        log_line("ERROR OK!, Caused by reaching physical EOT");
        s.pass(sc->CheckSenseFields(0x0D, 0x0002, 0));
        expectEom(s);
        // In variable mode the residue is in bytes, and a refused block leaves its whole size:
        // 0x00010000 for 64 KiB, 0x00040000 for 256 KiB.
        expectInfo(s, b.size, " - Sense info specifies amount of data not written",
                   " - Sense info bytes expected to be 0x%08X");
        // Has to come while the tape stands at the physical end, and before the statistics are
        // read. When it passes, it has added no block or filemark to the tape.
        if (b.gen3) fixedModeAtPeot(s, b.size);
        log_msg(" - Tape stats at physical EOT");
        log_msg(" - # blocks written to logical EOT = %d(0x%08X)", toLeot, toLeot);
        log_msg(" - # blocks written after logical EOT = %d(0x%08X)", afterLeot, afterLeot);
        ui32 atPeot[10] = {};
        s.pass(u->GetCompressionStats(atPeot, 1));
        // Each record is joined from whole megabytes in entry 8 and remaining bytes in entry 9, so
        // 100 and 524288 give 100.5. Subtracting the joined values avoids a borrow between the two
        // parts. The verdict rests on this difference and not on the block counts logged above.
        const double past = megabytesWritten(atPeot) - megabytesWritten(atLeot);
        log_msg(" - Data written to tape after log. EOT = %f Mbytes", past);
        if (past < 1.0) s.fail(" - Capacity past logical EOT required >= 1.0 Mbytes");
        break;
    }
    if (b.gen3) u->NoOp16();
    else s.hold(u->NoOp16() != 1);
}

// Reads a tape filled by writeTapeBody with the same block size. It rebuilds the same pattern and
// tags in "W" and lets the tester compare each block with it, so a different size, first pattern
// or tag order in either body breaks the other.
void readTapeBody(Steps& s, const LargeBlocks& b) {
    reqSenseCheck* sc = s.ctx.senseCheck;
    s.options(kGood);
    set_fixed(0);
    setfill_buf("W");
    negotiateBusSpeed(s);
    RewindToBot(s);
    resetLogCounters(s);
    dmarst("A");
    FillWordPattern(0, b.size);
    bulkLoggingOff();

    log_msg(" - Reading to physical EOT...Please wait...");
    s.options(kGood, 400, 0);
    {
        // The inner block ends the comparison with the loop, before the sense and statistics
        // commands, whose data has nothing to do with "W".
        CompareScope compare(s.ctx);
        ui32 counter = 0;
        // Ends on a miscompare as well as at the end of data, since either gives a non-zero
        // result. Only the sense checks below tell them apart: BLANK CHECK with end-of-data
        // passes.
        while (read6(b.size) == 0) {
            dmarst("A");
            // Prepares the tag for the next block after a good read, the same step the writing
            // loop makes after a good write.
            setTag(++counter);
        }
    }
    log_line("!-ERROR OK-!, possibly caused by physical EOT");
    log_msg(" - Possibly completed reading to physical EOT");
    bulkLoggingOn();

    log_msg(" - Verify sense data reported at physical EOT");
    s.options(kGood);
    s.pass(sc->FetchSense());
    s.pass(sc->CheckSenseFields(0x08, 0x0005, 0));
    expectEom(s);
    // Nothing was transferred by the last read, so the full requested byte count comes back as the
    // residue.
    expectInfo(s, b.size, " - Sense info specifies amount of data not read", " - Sense info bytes expected as: 0x%08X");
    log_msg(" - Tape stats at physical EOT");
    ui32 stats[10] = {};
    s.pass(s.ctx.utils->GetCompressionStats(stats, 1));
    s.ctx.utils->NoOp16();
}

}  // namespace

// Lets other code run the test with its own block size and its own transfer at the logical end. It
// takes the generation 3 path for whatever size is given, including the fixed-block round at the
// physical end.
void WriteTapeBody(Steps& s, ui32 size, const std::function<i16(ui32&)>& fixedAtLeot) {
    writeTapeBody(s, LargeBlocks{size, true}, fixedAtLeot);
}
void ReadTapeBody(Steps& s, ui32 size) { readTapeBody(s, LargeBlocks{size, true}); }

namespace {

const LargeBlocks k64KBlocks{k64K, false};
const LargeBlocks k256KBlocks{k256K, true};

const SubTestLines kWrite64K{"Write tape with 64K block data test", " - Passed write tape with 64K block data test",
                             " - Failed write tape with 64K block data test"};
const SubTestLines kRead64K{"Read tape with 64K block data test", " - Passed read tape with 64K block data test",
                            " - Failed read tape with 64K block data test"};
const SubTestLines kWrite256K{"Write tape with 256K block data test", " - Passed write tape with 256K block data test",
                              " - Failed write tape with 256K block data test"};
const SubTestLines kRead256K{"Read tape with 256K block data test", " - Passed read tape with 256K block data test",
                             " - Failed read tape with 256K block data test"};

// ---------------------------------------------------------------------------------------------
// A fully written tape: what the drive reports past its end.

void senseEomBody(Steps& s) {
    // The bit is checked at both ends of the tape, because finding it set at the end proves little
    // unless it was clear at the beginning. In between, the tape goes to the end of data, where
    // spacing one more block must fail.
    s.options(kGood);
    log_msg(" - This test assumes a fully pre-written tape");
    RewindToBot(s);
    s.options(kGood, 480);
    log_msg(" - Verify the sense data is NOT setting EOM bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    if (eomSet()) s.fail(" - EOM bit is set when it is NOT suppose to be");
    s.options(kGood, 600);
    spaceToEod(s);
    ui32 p = 0;
    // Only the success of the query matters, which is a return value of 1. The position itself
    // isn't used.
    s.hold(s.ctx.utils->GetTapePosition(&p) != 1);
    s.options(kCheckCondition);
    log_msg(" - Attempt to space after the EOD/EOT");
    s.pass(space(0x00, 1));
    s.options(kGood, 600);
    log_msg(" - Verify the sense data is setting EOM bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    if (!eomSet()) s.fail(" - EOM bit is NOT set for a fully written tape");
    s.pass(s.ctx.senseCheck->CheckSenseFields(0x08, 0x0005, 0));
}

// After the command: BLANK CHECK, end-of-data, EOM set (the space logs its line after the fetch).
void expectPastEop(Steps& s, bool lineFirst = false) {
    s.options(kGood);
    if (lineFirst) log_msg(" - Verify the sense data is setting EOM bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    if (!lineFirst) log_msg(" - Verify the sense data is setting EOM bit");
    expectEom(s, " - EOM bit is NOT set when it is suppose to be");
    s.pass(s.ctx.senseCheck->CheckSenseFields(0x08, 0x0005, 0));
}

// Three forward spaces are tried from the end of data, for blocks, filemarks and sequential
// filemarks, and each must stop with BLANK CHECK. The tape is positioned just once: a refused
// space leaves it at the end of data, ready for the next case.
void spacePastEopBody(Steps& s, bool gen3) {
    // Local to this function and unrelated to the Case of the permutation sets further down.
    struct Case {
        const char* heading;
        ui8 code;
        i32 count;
    };
    // Both counts are positive in 24 bits, so the space goes forward. For generation 3 all three
    // cases must use 0x0FFFFF, because the check below expects exactly that number back: nothing
    // could be spaced, so the entire count is left over.
    const i32 marks = gen3 ? 0x0FFFFF : 0x1FFFFF;
    const Case cases[] = {
        {" - Verify forward spacing blocks past EOP", 0, 0x0FFFFF},
        {" - Verify forward spacing filemarks past EOP", 1, marks},
        {" - Verify forward spacing seq. filemarks past EOP", 2, marks},
    };
    s.options(kGood, 600);
    spaceToEod(s);
    ui32 p = 0;
    s.hold(s.ctx.utils->GetTapePosition(&p) != 1);
    for (const Case& c : cases) {
        s.options(kCheckCondition);
        log_msg("%s", c.heading);
        s.pass(space(s.lun(c.code), c.count));
        expectPastEop(s);
        if (gen3)
            expectInfo(s, 0x000FFFFF, " - Sense info specifies amount of data not spaced",
                       " - Sense info bytes expected to be: 0x%08X");
    }
}

// The position at end-of-data of a fully written tape.
ui32 positionAtEod(Steps& s) {
    s.options(kGood, 600);
    spaceToEod(s);
    return s.position();
}

void locatePastEopBody(Steps& s) {
    // One past the end of data is the nearest address that doesn't exist. With the end at
    // 0x00012345, the command asks for 0x00012346, sent high byte first as 00 01 23 46.
    const ui32 p = positionAtEod(s) + 1;
    log_msg(" - Verify forward locating blocks past EOP");
    s.options(kCheckCondition);
    s.pass(cdb10(0x2B, s.lun(), 0, static_cast<ui8>(p >> 24), static_cast<ui8>(p >> 16), static_cast<ui8>(p >> 8),
                 static_cast<ui8>(p), 0, 0, 0));
    expectPastEop(s, true);
}

void filemarksPastEopBody(Steps& s) {
    // Called for the movement alone; the returned position isn't needed.
    positionAtEod(s);
    log_msg(" - Verify writing filemarks past EOP");
    s.options(kCheckCondition);
    s.pass(cdb6(0x10, s.lun(), 0, 0, 0xFF, 0));
    s.options(kGood);
    log_msg(" - Verify the sense data is setting EOM bit");
    s.pass(s.ctx.senseCheck->FetchSense());
    expectEom(s, " - EOM bit is NOT set when it is suppose to be");
    s.pass(s.ctx.senseCheck->CheckSenseFields(0x0D, 0x0002, 0));
    // How many of the 255 marks still fit is left open, so any non-zero residue passes. Zero would
    // mean that all were written although the drive reported an overflow.
    if (s.info() == 0) {
        log_msg(" - Sense info specifies amount of data not written");
        s.fail(" - Sense info bytes expected to be non-zero");
    }
}

void readPositionEopBody(Steps& s) {
    s.options(kGood, 600);
    spaceToEod(s);
    log_msg(" - Verify EOP bit at EOD");
    // These values go into byte 1 next to the LUN bits. The two reply layouts differ, but both
    // keep the EOP flag in the same bit of byte 0, so one test serves for both.
    const ui8 forms[2] = {0x00, 0x06};
    const char* const lines[2] = {" - Read the present tape position (Short form)",
                                  " - Read the present tape position (Long form)"};
    for (int i = 0; i < 2; ++i) {
        log_msg("%s", lines[i]);
        dmarst("A");
        s.pass(cdb10(0x34, s.lun(forms[i]), 0, 0, 0, 0, 0, 0, 0, 0));
        log_msg(" - Verify EOP bit is set");
        if (!(get_byte("R", 0) & kEopBit)) s.fail(" - The EOP bit is not set, when it is suppose to be");
    }
}

void eraseLongBody(Steps& s) {
    s.options(kGood);
    log_msg(" - This test assumes a fully pre-written tape");
    set_fixed(0);
    RewindToBot(s);
    log_msg(" - Issue cmd setting long bit to erase the data");
    // The IDENTIFY message of the long erase is a bus message: the simulated tester raises here.
    s.ctx.utils->SendScsiMsg(1, 0, static_cast<ui8>(0xC0 | s.ctx.lunBits >> 5));
}

// Appends in rounds of growing block size. The sizes run 512, 592, 672, 752, 832, 912 and 992; the
// next step would be 1072, so 1024 itself isn't used. The first write, at the beginning of the
// tape, makes everything behind it unreachable, so the end of data is then the end of these
// blocks.
void varBlockAppendsBody(Steps& s) {
    s.options(kGood, 400);
    set_fixed(0);
    RewindToBot(s);
    for (ui32 size = 512; size <= 1024; size += 80) {
        log_msg(" - Write 8 blocks of size = 0x%04X", size);
        for (int i = 0; i < 8; ++i) s.pass(write6(size));
        log_msg(" - Space back over previous 8 blocks");
        s.pass(space(0x00, -8));
        log_msg(" - Read 4 blocks of size = 0x%04X", size);
        // Stops halfway through the eight blocks on purpose, so that the following space must
        // cross four unread blocks before the next round can append. The data isn't compared here.
        for (int i = 0; i < 4; ++i) s.pass(read6(size));
        log_msg(" - Space to EOD");
        s.pass(space(0x03, 0));
    }
}

const SubTestLines kSenseEom{"Validating request sense EOM bit test",
                             " - Passed validation of request sense EOM bit test",
                             " - Failed validation of request sense EOM bit test"};
const SubTestLines kSpacePastEop{"Verify space past EOP test", " - Passed validation space past EOP test",
                                 " - Failed validation space past EOP test"};
const SubTestLines kLocatePastEop{"Verify locate past EOP test", " - Passed validation locate past EOP test",
                                  " - Failed validation locate past EOP test"};
const SubTestLines kFilemarksPastEop{"Verify filemarks past EOP test", " - Passed validation filemarks past EOP test",
                                     " - Failed validation filemarks past EOP test"};
const SubTestLines kReadPositionEop{"Validating read position EOP bit test",
                                    " - Passed validation of read position EOP bit test",
                                    " - Failed validation of read position EOP bit test"};
const SubTestLines kEraseLong{"Validating erase long bit test", " - Passed validation of erase long bit test",
                              " - Failed validation of erase long bit test"};
const SubTestLines kAppends{"Verify var. block appends test", " - Passed validation var. block appends test",
                            " - Failed validation var. block appends test"};

// ---------------------------------------------------------------------------------------------
// The permutation workers. Every SPACE carries the space code alone in byte 1.

struct Permutation {
    // n1 belongs to the setup and the first command, n2 to the second. Both must be at least 1:
    // verification reads a block inside the n1 range and looks for pattern n2 - 1.
    ui32 n1, n2, size;
};

// N1 from the first draw after seeding with 39375982 (23), N2 twice that.
Permutation permutationCounts() {
    // Seeding on each call gives each caller the same counts. The crt generator is used because
    // another library's rand may give a different sequence for the same seed.
    crt::srand(39375982);
    const int r = crt::rand();
    // Draws from 0 to 32767 map to 0 to 200, with the fraction cut off. A result of 23 comes from
    // a draw between 3669 and 3832, and n2 is then 46.
    const ui32 n1 = static_cast<ui32>((r + 100.0) * (1.0 / 32767) * 200);
    return {n1, 2 * n1, 0};
}

Permutation withSize(Permutation k, ui32 size) {
    k.size = size;
    return k;
}

// Rounds down, and avoids the overflow that adding two large positions could cause. From 100 to
// 123 it gives 111. `end` must not be below `begin`, or the unsigned difference wraps.
ui32 midpoint(ui32 begin, ui32 end) { return begin + (end - begin) / 2; }

// Block i of a run is filled from starting value i, always beginning at 0. A block's distance from
// the start of its run therefore tells what it must contain, and the verifying helpers rely on
// that.
void writePattern(Steps& s, ui32 count, ui32 size) {
    setfill_buf("W");
    set_fixed(0);
    for (ui32 i = 0; i < count; ++i) {
        dmarst("A");
        log_msg(" - Write inc. pat. starting with: %d(0x%04X)", i, i);
        log_msg(" - Present block size = %d(0x%06X)", size, size);
        FillWordPattern(i, size);
        s.pass(write6(size));
    }
}

void expectReportedPosition(Steps& s, ui32 expected) {
    const ui32 p = s.position();
    s.options(kGood, 400);
    log_msg(" - Target reports present tape pos. = 0x%08X", p);
    if (p == expected) return;
    log_msg(" - Expected pres. tape pos. = 0x%08X", expected);
    s.fail();
}

// The tape must stand at `start`. The expected content begins at `first` and grows by one per
// block, and after each read the drive must report one position further: from 100, two reads must
// give 101 and 102.
void readPattern(Steps& s, ui32 count, ui32 first, ui32 size, ui32 start) {
    setfill_buf("W");
    set_fixed(0);
    // With SILI off the drive reports a block whose length differs from the request, instead of
    // passing over it.
    set_sili(0);
    ui32 v = first;
    for (ui32 i = 1; i <= count; ++i) {
        dmarst("A");
        log_msg(" - Read inc. pat. starting with: %d(0x%04X)", v, v);
        log_msg(" - Present block size = %d(0x%06X)", size, size);
        FillWordPattern(v, size);
        i16 r;
        {
            // The comparison covers the read alone and ends before the position query that
            // follows, whose reply must not be compared with the pattern in "W".
            CompareScope compare(s.ctx);
            r = read6(size);
        }
        s.pass(r);
        ++v;
        expectReportedPosition(s, start + i);
    }
}

// The tape must stand at `end`, just behind the block to check. Reading it again brings the tape
// back to `end`, so the caller's position is unchanged.
void spaceBackAndVerify(Steps& s, ui32 pattern, ui32 size, ui32 end) {
    log_msg(" - Space back 1 block and verify the data");
    s.pass(space(0x00, -1));
    log_msg(" - Verify first DWORD of block = 0x%08X", pattern);
    readPattern(s, 1, pattern, size, end - 1);
}

// Must start directly behind `count` consecutive filemarks, with `expected` as the current
// position. Code 2 looks for a run of that many marks, so going back and forth should end where it
// began.
void filemarksBackAndForth(Steps& s, ui32 count, ui32 expected) {
    log_msg(" - Space back %d(0x%04X) filemarks", count, count);
    s.pass(space(0x02, -static_cast<i32>(count)));
    log_msg(" - Space forward %d(0x%04X) filemarks", count, count);
    s.pass(space(0x02, static_cast<i32>(count)));
    expectReportedPosition(s, expected);
}

// `moving` is itself a format string and must contain exactly one conversion for an unsigned
// value, the midpoint.
ui32 logBoundaries(ui32 begin, ui32 end, const char* moving) {
    const ui32 m = midpoint(begin, end);
    log_msg(" - Begin boundary tape location 0x%08X", begin);
    log_msg(moving, m);
    log_msg(" - Ending boundary tape location 0x%08X", end);
    return m;
}

void locateToMidpoint(Steps& s, ui32 begin, ui32 end) {
    const ui32 m = logBoundaries(begin, end, " - Locating to location 0x%08X");
    s.pass(locate10(m, 0, 0, 0, 0));
}

void locateToMidpointAndVerify(Steps& s, ui32 offset, ui32 size, ui32 begin, ui32 end) {
    locateToMidpoint(s, begin, end);
    const ui32 m = midpoint(begin, end);
    // Turns the position into block content: in a run starting at 100 with pattern 0, position 111
    // must hold pattern 11. `offset` is the pattern of the block at `begin`, for runs that don't
    // start at 0.
    readPattern(s, 1, m - begin + offset, size, m);
}

// The tape stands at `end`.
void spaceToMidpointAndVerify(Steps& s, ui32 offset, ui32 size, ui32 begin, ui32 end) {
    const ui32 m = logBoundaries(begin, end, " - Spacing to location 0x%08X");
    // Spacing is relative, so the distance is worked out from where the tape stands. From 123 to
    // the midpoint 111 it is -12. Each operand is cast first, to make the subtraction signed.
    s.pass(space(0x00, static_cast<i32>(m) - static_cast<i32>(end)));
    readPattern(s, 1, m - begin + offset, size, m);
}

// For a range that consists only of filemarks, so it spaces by marks, not blocks, and has no data
// to verify. The tape must stand at `end`.
void filemarksToMidpoint(Steps& s, ui32 begin, ui32 end) {
    const ui32 m = logBoundaries(begin, end, " - Spacing to location 0x%08X");
    s.pass(space(0x02, static_cast<i32>(m) - static_cast<i32>(end)));
}

// The frame of one case: the position, the banner and the counts; returns the position P.
ui32 caseStart(Steps& s, const char* banner, const Permutation& k) {
    // Taken before the setup writes anything. runCase derives all its later positions from this
    // value, so a case can start anywhere on the tape.
    const ui32 p = s.position();
    log_msg(" - The present tape position = 0x%08X", p);
    s.options(kGood, 400);
    log_msg("%s", banner);
    log_msg(" - 1st # of blocks processed = %d(0x%04X)", k.n1, k.n1);
    log_msg(" - 2nd # of blocks processed = %d(0x%04X)", k.n2, k.n2);
    log_msg(" - Variable block size = %d(0x%08X) bytes", k.size, k.size);
    return p;
}

// One case of a permutation set: its banner, the setup, the first command and the second. A case
// whose first is Impossible logs its banner and the line and sends nothing.
enum class Setup { None, WriteAndSpaceBack, WriteBothAndSpaceBack, WriteAndSpaceBackHalf };
// Both means that the second step already contains the two commands under test, such as a locate
// followed by its verifying read, so nothing is sent for the first.
enum class First { Impossible, Both, Read, Write, Filemarks, Locate, Space };
// The forms with AndVerify read a block back at the midpoint and need data there. Locate and
// FilemarksToMidpoint only move, for ranges made of filemarks.
enum class Second { Read, Write, Filemarks, LocateAndVerify, SpaceAndVerify, Locate, FilemarksToMidpoint };

struct Case {
    const char* banner;
    Setup setup;
    First first;
    Second second;
};

void spaceBackWritten(Steps& s, ui32 n) {
    log_msg(" - Space back the exact amount written to tape");
    s.pass(space(0x00, -static_cast<i32>(n)));
}

// Runs the setup, then the first and the second command, while tracking where the tape should
// stand. With p = 100, n1 = 23 and n2 = 46, READ - WRITE writes 23 blocks, spaces back to 100,
// reads up to 123, writes 46 blocks up to 169, and then checks that the last one holds pattern 45.
void runCase(Steps& s, const Permutation& k, const Case& c) {
    if (c.first == First::Impossible) {
        log_msg("%s", c.banner);
        log_msg(" - Impossible test sequence");
        return;
    }
    const ui32 p = caseStart(s, c.banner, k);
    // Rounded down, so 23 gives 11. Spacing back over half of the blocks leaves the tape 12 blocks
    // after p, which is why `at` is computed from n1 - h there.
    const ui32 h = k.n1 / 2;
    if (c.setup != Setup::None) log_msg(" - Perform test case setup tasks");
    switch (c.setup) {
        case Setup::None: break;
        case Setup::WriteAndSpaceBack:
            writePattern(s, k.n1, k.size);
            spaceBackWritten(s, k.n1);
            break;
        case Setup::WriteBothAndSpaceBack:
            // Both runs start their pattern at 0, which is why the second read of READ - READ
            // expects 0 again at its first block.
            writePattern(s, k.n1, k.size);
            writePattern(s, k.n2, k.size);
            spaceBackWritten(s, k.n1 + k.n2);
            break;
        case Setup::WriteAndSpaceBackHalf:
            writePattern(s, k.n1, k.size);
            log_msg(" - Space back the half amount written: %d", h);
            s.pass(space(0x00, -static_cast<i32>(h)));
            break;
    }

    // Where the first command leaves the tape.
    ui32 at = c.setup == Setup::WriteAndSpaceBackHalf ? p + k.n1 - h : p + k.n1;
    log_msg(c.first == First::Both ? " - Test the 1st & 2nd permutations" : " - Test the 1st permutation");
    // Locate and Space change `at` to p + h, because they stop inside the written run. Read, Write
    // and Filemarks go forward by n1 and keep the value set above.
    switch (c.first) {
        case First::Impossible:
        case First::Both: break;
        case First::Read: readPattern(s, k.n1, 0, k.size, p); break;
        case First::Write: writePattern(s, k.n1, k.size); break;
        case First::Filemarks:
            s.pass(cdb6(0x10, s.lun(), static_cast<ui8>(k.n1 >> 16), static_cast<ui8>(k.n1 >> 8),
                        static_cast<ui8>(k.n1), 0x00));
            break;
        case First::Locate:
            s.pass(locate10(p + h, 0, 0, 0, 0));
            at = p + h;
            break;
        case First::Space:
            s.pass(space(0x00, static_cast<i32>(h)));
            at = p + h;
            break;
    }

    if (c.first != First::Both) log_msg(" - Test the 2nd permutation");
    switch (c.second) {
        // Starts at `at`, the boundary between the two runs written by the setup.
        case Second::Read: readPattern(s, k.n2, 0, k.size, at); break;
        case Second::Write:
            writePattern(s, k.n2, k.size);
            spaceBackAndVerify(s, k.n2 - 1, k.size, at + k.n2);
            break;
        case Second::Filemarks:
            s.pass(write_fm(0, 0, k.n2));
            filemarksBackAndForth(s, k.n2, at + k.n2);
            break;
        // Uses p + n1 and not `at`: the written run always has n1 blocks, whereas `at` may lie in
        // its middle. An absolute locate doesn't depend on the current position.
        case Second::LocateAndVerify: locateToMidpointAndVerify(s, 0, k.size, p, p + k.n1); break;
        // Relative movement does depend on it, so the range ends at `at`, where the tape really
        // stands. After a first Space that is 111 for p = 100: the midpoint is 105 and the space
        // goes back 6 blocks.
        case Second::SpaceAndVerify: spaceToMidpointAndVerify(s, 0, k.size, p, at); break;
        case Second::Locate: locateToMidpoint(s, p, at); break;
        case Second::FilemarksToMidpoint: filemarksToMidpoint(s, p, at); break;
    }
}

// The cases of a set in order, then the position once more.
template <size_t N>
void runSet(Steps& s, const Permutation& k, const Case (&cases)[N]) {
    // There is no rewind between cases. Each starts where the one before ended, so what a case
    // overwrites behind that point is lost.
    for (const Case& c : cases) runCase(s, k, c);
    const ui32 p = s.position();
    log_msg(" - The present tape position = 0x%08X", p);
    s.options(kGood, 400);
}

const Case kReadCases[] = {
    {" ------- (READ - READ) PERMUTATION -------", Setup::WriteBothAndSpaceBack, First::Read, Second::Read},
    {" ------- (READ - WRITE) PERMUTATION -------", Setup::WriteAndSpaceBack, First::Read, Second::Write},
    {" ----- (READ - WRITEFLMRK) PERMUTATION -----", Setup::WriteAndSpaceBack, First::Read, Second::Filemarks},
    {" ----- (READ - LOCATE) PERMUTATION -----", Setup::WriteAndSpaceBack, First::Read, Second::LocateAndVerify},
    {" ----- (READ - SPACE) PERMUTATION -----", Setup::WriteAndSpaceBack, First::Read, Second::SpaceAndVerify},
};
// No setup is needed, because the first command writes the data that the second works on. Directly
// after a write the tape stands at the end of data, with nothing to read, so that pair is only
// logged.
const Case kWriteCases[] = {
    {" ------- (WRITE - READ) PERMUTATION -------", Setup::None, First::Impossible, Second::Read},
    {" ------- (WRITE - WRITE) PERMUTATION -------", Setup::None, First::Write, Second::Write},
    {" ----- (WRITE - WRITEFLMRK) PERMUTATION -----", Setup::None, First::Write, Second::Filemarks},
    {" ----- (WRITE - LOCATE) PERMUTATION -----", Setup::None, First::Write, Second::LocateAndVerify},
    {" ----- (WRITE - SPACE) PERMUTATION -----", Setup::None, First::Write, Second::SpaceAndVerify},
};
// The first command leaves only filemarks, so the locate and space cases use the variants without
// a verifying read.
const Case kWriteflmrkCases[] = {
    {" ------- (WRITEFLMRK - READ) PERMUTATION -------", Setup::None, First::Impossible, Second::Read},
    {" ------- (WRITEFLMRK - WRITE) PERMUTATION -------", Setup::None, First::Filemarks, Second::Write},
    {" ----- (WRITEFLMRK - WRITEFLMRK) PERMUTATION -----", Setup::None, First::Filemarks, Second::Filemarks},
    {" ----- (WRITEFLMRK - LOCATE) PERMUTATION -----", Setup::None, First::Filemarks, Second::Locate},
    {" ----- (WRITEFLMRK - SPACE) PERMUTATION -----", Setup::None, First::Filemarks, Second::FilemarksToMidpoint},
};
// LOCATE - READ uses Both because LocateAndVerify sends the locate and then the read.
const Case kLocateCases[] = {
    {" ------- (LOCATE - READ) PERMUTATION -------", Setup::WriteAndSpaceBack, First::Both, Second::LocateAndVerify},
    {" ------- (LOCATE - WRITE) PERMUTATION -------", Setup::WriteAndSpaceBack, First::Locate, Second::Write},
    {" ----- (LOCATE - WRITEFLMRK) PERMUTATION -----", Setup::WriteAndSpaceBack, First::Locate, Second::Filemarks},
    {" ----- (LOCATE - LOCATE) PERMUTATION -----", Setup::WriteAndSpaceBack, First::Locate, Second::LocateAndVerify},
    {" ----- (LOCATE - SPACE) PERMUTATION -----", Setup::WriteAndSpaceBack, First::Locate, Second::SpaceAndVerify},
};
// SPACE - READ needs the half setup: SpaceAndVerify goes backwards from `at`, and after spacing
// back everything the tape would stand at p, with none of the run behind it.
const Case kSpaceCases[] = {
    {" ------- (SPACE - READ) PERMUTATION -------", Setup::WriteAndSpaceBackHalf, First::Both, Second::SpaceAndVerify},
    {" ------- (SPACE - WRITE) PERMUTATION -------", Setup::WriteAndSpaceBack, First::Space, Second::Write},
    {" ----- (SPACE - WRITEFLMRK) PERMUTATION -----", Setup::WriteAndSpaceBack, First::Space, Second::Filemarks},
    {" ----- (SPACE - LOCATE) PERMUTATION -----", Setup::WriteAndSpaceBack, First::Space, Second::LocateAndVerify},
    {" ----- (SPACE - SPACE) PERMUTATION -----", Setup::WriteAndSpaceBack, First::Space, Second::SpaceAndVerify},
};

// These wrappers give the five tables one signature, so that permutationBody and driveTestBody can
// take a set as a function pointer.
void readPermutations(Steps& s, const Permutation& k) { runSet(s, k, kReadCases); }
void writePermutations(Steps& s, const Permutation& k) { runSet(s, k, kWriteCases); }
void writeflmrkPermutations(Steps& s, const Permutation& k) { runSet(s, k, kWriteflmrkCases); }
void locatePermutations(Steps& s, const Permutation& k) { runSet(s, k, kLocateCases); }
void spacePermutations(Steps& s, const Permutation& k) { runSet(s, k, kSpaceCases); }

using PermutationSet = void (*)(Steps&, const Permutation&);

// A permutation sub-test: from BOT, the set for the block sizes 2 below each of 32K, 64K and 128K
// and at them.
void permutationBody(Steps& s, PermutationSet set) {
    s.options(kGood, 400);
    RewindToBot(s);
    // Drawn once, so the counts are the same for the six sizes and only the block size changes.
    const Permutation k = permutationCounts();
    for (ui32 power : {32768u, 65536u, 131072u})
        for (ui32 size = power - 2; size <= power; size += 2) set(s, withSize(k, size));
}

const SubTestLines kReadPermutations{"Verify read permutations test", " - Passed validation read permutations test",
                                     " - Failed validation read permutations test"};
const SubTestLines kWritePermutations{"Verify write permutations test",
                                      " - Passed validation write permutations test",
                                      " - Failed validation write permutations test"};
const SubTestLines kWriteflmrkPermutations{"Verify writeflmrk permutations test",
                                           " - Passed validation writeflmrk permutations test",
                                           " - Failed validation writeflmrk permutations test"};
const SubTestLines kLocatePermutations{"Verify locate permutations test",
                                       " - Passed validation locate permutations test",
                                       " - Failed validation locate permutations test"};
const SubTestLines kSpacePermutations{"Verify space permutations test",
                                      " - Passed validation space permutations test",
                                      " - Failed validation space permutations test"};

// ---------------------------------------------------------------------------------------------
// The drive test: four permutation sets at 16K, then 30,000 blocks of 64 KiB written and compared.

constexpr ui32 kDriveTestBlocks = 30000;

// Starts with short permutation sets, each after a rewind, and then overwrites the tape from the
// beginning with the long run. That run is 30,000 blocks of 65,536 bytes, 1875 MiB.
void driveTestBody(Steps& s) {
    s.options(kGood, 400);
    const Permutation k = permutationCounts();
    struct Set {
        const char* heading;
        PermutationSet set;
    };
    const Set sets[] = {
        {"------------- Read Permutations ------------", readPermutations},
        {"------------- Write Permutations ------------", writePermutations},
        {"------------- Locate Permutations ------------", locatePermutations},
        {"------------- Space Permutations ------------", spacePermutations},
    };
    for (const Set& set : sets) {
        log_msg("%s", set.heading);
        RewindToBot(s);
        for (ui32 size = 16382; size <= 16384; size += 2) set.set(s, withSize(k, size));
    }

    log_msg("------------- Writing Data ------------");
    RewindToBot(s);
    s.options(kGood);
    set_fixed(0);
    setfill_buf("W");
    CompressionOff(s);
    log_msg(" - Rewind to BOT...Please wait...");
    s.pass(rewind_tape(0));
    dmarst("A");
    FillWordPattern(0, k64K);
    log_msg(" - Writing...Please wait...");
    s.options(kGood, 400, 0);
    for (ui32 i = 1; i <= kDriveTestBlocks; ++i) {
        dmarst("A");
        // Tags run from 1 to 30,000 here, unlike in writeTapeBody, where the first block has no
        // tag of its own. The reading loop below must set the same tags in the same order.
        setTag(i);
        s.pass(write6(k64K));
    }

    log_msg("------------- Reading & Compare ------------");
    log_msg(" - Rewind to BOT...Please wait...");
    s.pass(rewind_tape(0));
    // The pattern and tags are built again in "W", which now holds the expected data for the
    // comparison.
    dmarst("A");
    FillWordPattern(0, k64K);
    log_msg(" - Reading & comparing data...Please wait...");
    s.options(kGood, 400, 0);
    CompareScope compare(s.ctx);
    for (ui32 i = 1; i <= kDriveTestBlocks; ++i) {
        dmarst("A");
        setTag(i);
        s.pass(read6(k64K));
    }
}

const SubTestLines kDriveTest{"Verify read permutations test", " - Passed validation drive 15 min. test test",
                              " - Failed validation drive 15 min. test test"};

}  // namespace

// ---------------------------------------------------------------------------------------------

const SystemVrk2Morvale::SubTest<SystemVrk2Morvale> SystemVrk2Morvale::kRunOrder[14] = {
    &SystemVrk2Morvale::WriteTape64K,           &SystemVrk2Morvale::ReadTape64K,
    &SystemVrk2Morvale::SenseEomBit,            &SystemVrk2Morvale::SpacePastEop,
    &SystemVrk2Morvale::LocatePastEop,          &SystemVrk2Morvale::FilemarksPastEop,
    &SystemVrk2Morvale::ReadPositionEopBit,     &SystemVrk2Morvale::EraseLongBit,
    &SystemVrk2Morvale::ReadPermutations,       &SystemVrk2Morvale::WritePermutations,
    &SystemVrk2Morvale::WriteflmrkPermutations, &SystemVrk2Morvale::LocatePermutations,
    &SystemVrk2Morvale::SpacePermutations,      &SystemVrk2Morvale::VarBlockAppends,
};

// Slots 1, 2, 15, 16, 3 to 14, 17.
const SystemVrk3Morvale::SubTest<SystemVrk3Morvale> SystemVrk3Morvale::kRunOrder3[17] = {
    &SystemVrk3Morvale::WriteTape64K,           &SystemVrk3Morvale::ReadTape64K,
    &SystemVrk3Morvale::WriteTape256K,          &SystemVrk3Morvale::ReadTape256K,
    &SystemVrk3Morvale::SenseEomBit,            &SystemVrk3Morvale::SpacePastEop,
    &SystemVrk3Morvale::LocatePastEop,          &SystemVrk3Morvale::FilemarksPastEop,
    &SystemVrk3Morvale::ReadPositionEopBit,     &SystemVrk3Morvale::EraseLongBit,
    &SystemVrk3Morvale::ReadPermutations,       &SystemVrk3Morvale::WritePermutations,
    &SystemVrk3Morvale::WriteflmrkPermutations, &SystemVrk3Morvale::LocatePermutations,
    &SystemVrk3Morvale::SpacePermutations,      &SystemVrk3Morvale::VarBlockAppends,
    &SystemVrk3Morvale::DriveTest,
};

// The table puts filling the tape first, then its reading and the checks past the end, and only
// then the permutations and appends, which overwrite the tape from the beginning. Moving one of
// those ahead would take the full tape away from the checks.
i16 SystemVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 SystemVrk3Morvale::RunSubTests(ui16* index) {
    // The drive test alone takes any medium the drive can write.
    return RunNative(kRunOrder3, index, true, *index == 17 ? 0 : kWrittenMedia);
}

i16 SystemVrk2Morvale::WriteFixedBlocksAtLeot(ui32& counter) {
    return worker(Context(), [&](Steps& s) { fixedBlocksAtLeotBody(s, k64KBlocks, counter); });
}
i16 SystemVrk3Morvale::WriteFixedBlocksAtLeot(ui32& counter) {
    return worker(Context(), [&](Steps& s) { fixedBlocksAtLeotBody(s, k256KBlocks, counter); });
}

i16 SystemVrk2Morvale::WriteTape64K(ui16 n) {
    return Chained(n, kWrite64K, [this](Steps& s) {
        // The qualified name fixes the 64 KiB transfer for this body. An unqualified call could
        // pick a different version if the object is of a derived class.
        writeTapeBody(s, k64KBlocks, [this](ui32& c) { return SystemVrk2Morvale::WriteFixedBlocksAtLeot(c); });
    });
}
i16 SystemVrk2Morvale::ReadTape64K(ui16 n) {
    return Chained(n, kRead64K, [](Steps& s) { readTapeBody(s, k64KBlocks); });
}
i16 SystemVrk3Morvale::WriteTape256K(ui16 n) {
    return Guarded(n, kWrite256K, [this](Steps& s) {
        writeTapeBody(s, k256KBlocks, [this](ui32& c) { return SystemVrk3Morvale::WriteFixedBlocksAtLeot(c); });
    });
}
i16 SystemVrk3Morvale::ReadTape256K(ui16 n) {
    return Guarded(n, kRead256K, [](Steps& s) { readTapeBody(s, k256KBlocks); });
}

// Writes no blocks in this generation. The full tape for the later checks comes from
// WriteTape256K, which kRunOrder3 therefore places ahead of them.
i16 SystemVrk3Morvale::WriteTape64K(ui16 n) {
    return Guarded(n, kWrite64K, [](Steps& s) {
        log_msg(" - 64K blocks take too long through the tester's adapter on this host");
        log_msg(" - This test becomes a NOP, replaced with validateWriteTapeXKblks()");
        s.ctx.utils->NoOp16();
    });
}
i16 SystemVrk3Morvale::ReadTape64K(ui16 n) {
    return Guarded(n, kRead64K, [](Steps& s) {
        log_msg(" - 64K blocks take too long through the tester's adapter on this host");
        log_msg(" - This test becomes a NOP, replaced with validateReadTapeXKblks()");
        s.ctx.utils->NoOp16();
    });
}

i16 SystemVrk2Morvale::SenseEomBit(ui16 n) { return Chained(n, kSenseEom, senseEomBody); }
i16 SystemVrk2Morvale::SpacePastEop(ui16 n) {
    // The flag picks the larger filemark count and leaves out the residue check, which only the
    // generation 3 call makes.
    return Chained(n, kSpacePastEop, [](Steps& s) { spacePastEopBody(s, false); });
}
i16 SystemVrk3Morvale::SpacePastEop(ui16 n) {
    return Guarded(n, kSpacePastEop, [](Steps& s) { spacePastEopBody(s, true); });
}
i16 SystemVrk2Morvale::LocatePastEop(ui16 n) { return Chained(n, kLocatePastEop, locatePastEopBody); }
i16 SystemVrk2Morvale::FilemarksPastEop(ui16 n) { return Chained(n, kFilemarksPastEop, filemarksPastEopBody); }
i16 SystemVrk2Morvale::ReadPositionEopBit(ui16 n) { return Chained(n, kReadPositionEop, readPositionEopBody); }
i16 SystemVrk2Morvale::EraseLongBit(ui16 n) { return Chained(n, kEraseLong, eraseLongBody); }
i16 SystemVrk2Morvale::VarBlockAppends(ui16 n) { return Chained(n, kAppends, varBlockAppendsBody); }

i16 SystemVrk2Morvale::ReadPermutations(ui16 n) {
    return Chained(n, kReadPermutations, [](Steps& s) { permutationBody(s, readPermutations); });
}
i16 SystemVrk2Morvale::WritePermutations(ui16 n) {
    return Chained(n, kWritePermutations, [](Steps& s) { permutationBody(s, writePermutations); });
}
i16 SystemVrk2Morvale::WriteflmrkPermutations(ui16 n) {
    return Chained(n, kWriteflmrkPermutations, [](Steps& s) { permutationBody(s, writeflmrkPermutations); });
}
i16 SystemVrk2Morvale::LocatePermutations(ui16 n) {
    return Chained(n, kLocatePermutations, [](Steps& s) { permutationBody(s, locatePermutations); });
}
i16 SystemVrk2Morvale::SpacePermutations(ui16 n) {
    return Chained(n, kSpacePermutations, [](Steps& s) { permutationBody(s, spacePermutations); });
}
i16 SystemVrk3Morvale::DriveTest(ui16 n) { return Guarded(n, kDriveTest, driveTestBody); }

// The workers for callers outside the sub-tests.
i16 SystemVrk2Morvale::WriteIncrementingPattern(ui32 count, ui32 size) {
    return worker(Context(), [&](Steps& s) { writePattern(s, count, size); });
}
// The tape must already stand at `start`, since nothing is positioned here. `first` is the pattern
// of the first block read.
i16 SystemVrk2Morvale::ReadIncrementingPattern(ui32 count, ui32 first, ui32 size, ui32 start) {
    return worker(Context(), [&](Steps& s) { readPattern(s, count, first, size, start); });
}
i16 SystemVrk2Morvale::SpaceBackAndVerifyBlock(ui32 pattern, ui32 size, ui32 end) {
    return worker(Context(), [&](Steps& s) { spaceBackAndVerify(s, pattern, size, end); });
}
i16 SystemVrk2Morvale::SpaceFilemarksBackAndForth(ui32 count, ui32 expected) {
    return worker(Context(), [&](Steps& s) { filemarksBackAndForth(s, count, expected); });
}
// The tape may stand anywhere, because LOCATE is absolute. The blocks from `begin` on must hold
// patterns counting up from `offset`.
i16 SystemVrk2Morvale::LocateToMidpointAndVerify(ui32 offset, ui32 size, ui32 begin, ui32 end) {
    return worker(Context(), [&](Steps& s) { locateToMidpointAndVerify(s, offset, size, begin, end); });
}
// Unlike the locate form, this one needs the tape to stand at `end`, since the distance is counted
// from there.
i16 SystemVrk2Morvale::SpaceToMidpointAndVerify(ui32 offset, ui32 size, ui32 begin, ui32 end) {
    return worker(Context(), [&](Steps& s) { spaceToMidpointAndVerify(s, offset, size, begin, end); });
}
i16 SystemVrk2Morvale::LocateToMidpoint(ui32 begin, ui32 end) {
    return worker(Context(), [&](Steps& s) { locateToMidpoint(s, begin, end); });
}
i16 SystemVrk2Morvale::SpaceFilemarksToMidpoint(ui32 begin, ui32 end) {
    return worker(Context(), [&](Steps& s) { filemarksToMidpoint(s, begin, end); });
}
// Runs the five read cases from the current position with the caller's own counts. As in the
// sub-tests, n1 and n2 must be at least 1, though n2 needn't be twice n1.
i16 SystemVrk2Morvale::RunReadPermutations(ui32 n1, ui32 n2, ui32 size) {
    return worker(Context(), [&](Steps& s) { readPermutations(s, {n1, n2, size}); });
}
i16 SystemVrk2Morvale::RunWritePermutations(ui32 n1, ui32 n2, ui32 size) {
    return worker(Context(), [&](Steps& s) { writePermutations(s, {n1, n2, size}); });
}
i16 SystemVrk2Morvale::RunWriteflmrkPermutations(ui32 n1, ui32 n2, ui32 size) {
    return worker(Context(), [&](Steps& s) { writeflmrkPermutations(s, {n1, n2, size}); });
}
i16 SystemVrk2Morvale::RunLocatePermutations(ui32 n1, ui32 n2, ui32 size) {
    return worker(Context(), [&](Steps& s) { locatePermutations(s, {n1, n2, size}); });
}
i16 SystemVrk2Morvale::RunSpacePermutations(ui32 n1, ui32 n2, ui32 size) {
    return worker(Context(), [&](Steps& s) { spacePermutations(s, {n1, n2, size}); });
}
