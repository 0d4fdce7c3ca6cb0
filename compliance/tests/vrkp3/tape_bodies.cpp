/*
 * Carries out the tape-moving sub-tests: WRITE(6) lengths, READ(6) length permutations, the
 * SPACE(6) count field, LOAD byte 4 and two ERASE checks. The entry points at the end hand a body
 * and its log lines to RunFramed through Guarded, and the body issues its commands through Steps.
 * The bodies share global state: the read and write buffers, the fixed and SILI settings and the
 * block size. The write buffer carries both MODE SELECT parameters and test data, so parameters
 * must be sent before the data is filled in.
 */
#include "compliance/tests/vrkp3/tape_bodies.h"

#include "compliance/tests/native_b/load.h"
#include "device/pass_through.h"

namespace p3 {

namespace {

constexpr ui32 kMediaWaitMs = 300000;
// LOAD from the hold state: a whole load with its calibration fits in it.
constexpr ui16 kLoadFromHoldSeconds = 37856;

// The body is a plain function pointer, so a lambda given here cannot capture; whatever a body
// needs must come from Steps or from constants.
i16 Guarded(const SubTestContext& c, ui16 n, const SubTestLines& lines, void (*body)(Steps&)) {
    return RunFramed(c, Frame::Guarded, n, lines, body);
}

// b2, b1 and b0 split a 24-bit CDB field, high byte first: 65536 is 0x010000 and gives 01 00 00.
// Bits above 23 are dropped.
ui8 b2(ui32 v) { return static_cast<ui8>(v >> 16); }
ui8 b1(ui32 v) { return static_cast<ui8>(v >> 8); }
ui8 b0(ui32 v) { return static_cast<ui8>(v); }

void rewindToBot(Steps& s, const char* line = " - Rewind to BOT") {
    log_msg(line);
    s.pass(rewind_tape(0));
}

// 0x10 is the PF bit. A length of 12 covers the 4-byte mode header and the 8-byte block
// descriptor; 28 adds the 16 bytes of page 0x0F.
i16 modeSelect(const Steps& s, ui8 length) { return cdb6(0x15, s.lun(0x10), 0, 0, length, 0); }

// The mode header and block descriptor (read buffer bytes 0 to 11) copied into the write buffer
// with the mode data length cleared and the block length set.
void selectBlockLength(Steps& s, ui32 length) {
    // The mode data length is reserved in MODE SELECT, so the sensed value must not be sent back.
    // The caller must have put the other header and descriptor bytes into the write buffer.
    put_byte("W", 0, 0);
    // The block length is bytes 5 to 7 of the descriptor, which starts at byte 4, hence 9 to 11. A
    // length of 16384 is stored as 00 40 00.
    put_byte("W", 9, b2(length));
    put_byte("W", 10, b1(length));
    put_byte("W", 11, b0(length));
    s.pass(modeSelect(s, 12));
}

// ---- WRITE(6) transfer lengths ----------------------------------------------------------------

struct FixedImage {
    // A copy of the header and descriptor kept outside the write buffer, because the test pattern
    // overwrites that buffer between two MODE SELECTs.
    ui8 bytes[12] = {};
};

// Gives blk_size and the drive's block descriptor the same length, since a fixed transfer counts
// blocks and both sides must agree on their size. The line is a format string that takes the
// length twice, in decimal and in hex.
void selectFixed(Steps& s, FixedImage& image, ui32 length, const char* line) {
    blk_size(length);
    dmarst("A");
    log_msg(line, length, length);
    image.bytes[9] = b2(length);
    image.bytes[10] = b1(length);
    image.bytes[11] = b0(length);
    s.ctx.utils->PutBytes('W', 12, image.bytes);
    s.pass(modeSelect(s, 12));
}

// The comparison is in bytes: a fixed write of one block expects the block length, a variable
// write its transfer length.
void writtenCount(Steps& s, ui32 expected) {
    log_msg(" - Verify the correct amount of data xfer'd");
    const ui32 got = get_f_stats("BW");
    if (got == expected) return;
    log_msg(" - %d bytes written, expected %d", got, expected);
    s.fail();
}

// Expects selectFixed to have set the block length already. The pattern goes in after that MODE
// SELECT, whose parameters sat in the first 12 bytes of the same buffer.
void fixedWriteAndVerify(Steps& s, ui32 length) {
    rewindToBot(s);
    dmarst("A");
    setfill_buf("W");
    log_msg(" - Filling write buffer, please wait...");
    fill_blk_word32(0, 4, 0, length);
    log_msg(" - Test number of blocks xfer'd = %d", 1);
    // With the Fixed bit (0x01) set, bytes 2 to 4 count blocks, so this writes one block of the
    // selected length.
    s.pass(cdb6(0x0A, 0x01, 0, 0, 1, 0));
    writtenCount(s, length);
    rewindToBot(s);
    log_msg(" - Verify the data actually was flushed to tape");
    // Opened after the rewind and closed when the function returns, so the scope covers the READ
    // and not the write before it.
    CompareScope compare(s.ctx);
    s.pass(cdb6(0x08, static_cast<ui8>(0x01 | (sim_state().sili ? 0x02 : 0)), 0, 0, 1, 0));
}

// The lengths of the two 64K runs: down from 65,536 to 65,520 and up to 65,552, in steps of 4.
template <class Each>
void aroundSixtyFourK(Each each, const char* downLine, const char* upLine) {
    log_msg(downLine);
    // Gives 65536, 65532, 65528, 65524 and 65520. The largest comes first, so a transfer limit
    // below 65536 ends this run before its first write.
    for (ui32 l = 65536; l >= 65520; l -= 4) {
        if (l > g_nMaxTransferLength) break;
        each(l);
    }
    log_msg(upLine);
    // Gives 65536 again and then 65540 to 65552; the first length above the transfer limit ends
    // the run.
    for (ui32 l = 65536; l <= 65552; l += 4) {
        if (l > g_nMaxTransferLength) break;
        each(l);
    }
}

// 1 << 24 does not fit the 24-bit length field, so exponent 24 gives 0xFFFFFC, the largest
// multiple of 4 that does. Exponent 16 gives 65536.
ui32 powerLength(int e) { return e == 24 ? 0xFFFFFC : static_cast<ui32>(1) << e; }

void fixedLengthBody(Steps& s) {
    s.options(kGood);
    set_fixed(1);
    dmarst("A");
    log_msg(" - Get present value of block length");
    s.pass(s.ctx.utils->GetModePage6(0, 0, 12));
    FixedImage image;
    // The descriptor is taken from the drive, so the later selects change the block length and
    // return the other descriptor fields as they were sensed.
    for (ui32 i = 0; i < 12; ++i) image.bytes[i] = get_byte("R", i);
    image.bytes[0] = 0;

    log_msg(" --- 0 BLOCK LENGTH ---");
    selectFixed(s, image, 0, " - Verify no data on block length = %d(0x%06X)");
    rewindToBot(s);
    // With a block length of zero a fixed write of one block must end in CHECK CONDITION. The
    // expectation goes back to kGood before the sense is checked: 05/24/00, ILLEGAL REQUEST with
    // an invalid field in the CDB.
    s.options(kCheckCondition);
    s.pass(cdb6(0x0A, 0x01, 0, 0, 1, 0));
    s.options(kGood);
    s.sense(0x05, 0x2400);
    s.pass(s.ctx.senseCheck->ValidateKeySpecific(1, 1, 0, 1));

    log_msg(" --- NON-ZERO BLOCK LENGTH, ZERO BLOCKS XFER'D ---");
    selectFixed(s, image, 4, " - Verify no data on block length = %d(0x%06X)");
    rewindToBot(s);
    s.options(kGood);
    // A count of zero blocks is a valid request that transfers nothing, so GOOD status is expected
    // here, unlike the zero block length above.
    s.pass(cdb6(0x0A, 0x01, 0, 0, 0, 0));

    const char* kSetting = " - Setting block length = %d(0x%06X)";
    auto each = [&](ui32 l) {
        // The select must come first: it puts its 12 parameter bytes into the write buffer, which
        // fixedWriteAndVerify then refills with the pattern.
        selectFixed(s, image, l, kSetting);
        fixedWriteAndVerify(s, l);
    };
    log_msg(" --- (4 -> 100 bytes)) MULTIPLE of 4 BLOCK LENGTH ---");
    // Thirteen lengths, 4, 12, 20 and so on to 100; a step of 8 from 4 keeps them all multiples of
    // 4.
    for (ui32 l = 4; l <= 100; l += 8) each(l);
    log_msg(" --- (64K -> 16M ) powers of 2 BLOCK LENGTH ---");
    for (int e = 16; e <= 24; ++e) {
        const ui32 l = powerLength(e);
        blk_size(l);
        // The limit itself is still tested. With a limit of 1048576, exponents 16 to 20 run and
        // 2097152 ends the loop.
        if (l > g_nMaxTransferLength) break;
        each(l);
    }
    aroundSixtyFourK(each, " --- (64K -> (64K - 16bytes)) MULTIPLE of 4 BLOCK LENGTH ---",
                     " --- (64K -> (64K + 16bytes)) MULTIPLE of 4 BLOCK LENGTH ---");
}

// With the Fixed bit clear, bytes 2 to 4 are a byte count, and the command writes one block of n
// bytes. An n of zero writes no block.
i16 writeVariable(ui32 n) { return cdb6(0x0A, 0x00, b2(n), b1(n), b0(n), 0); }

// Steps 3 to 6 of a variable write and verify (after the rewind and the length line).
void variableWriteVerifyTail(Steps& s, ui32 n) {
    // The tape must stand at BOT here, because the check below rewinds and reads the first block
    // on the tape.
    s.pass(writeVariable(n));
    writtenCount(s, n);
    rewindToBot(s);
    log_msg(" - Verify the data actually was flushed to tape");
    CompareScope compare(s.ctx);
    // Asks for exactly the n bytes that were written, so the block length matches and the read
    // must end without an incorrect length report.
    s.pass(cdb6(0x08, sim_state().sili ? 0x02 : 0x00, b2(n), b1(n), b0(n), 0));
}

void variableWriteVerify(Steps& s, ui32 n) {
    rewindToBot(s);
    dmarst("A");
    log_msg(" - Test with xfer length = %d(0x%06X)", n, n);
    variableWriteVerifyTail(s, n);
}

void variableLengthBody(Steps& s) {
    log_msg("AKA: Variable test");
    s.options(kGood);
    set_fixed(0);
    setfill_buf("W");
    log_msg(" - Filling write buffer, please wait...");
    // One fill serves all lengths: this body sends no MODE SELECT, so no parameter bytes are put
    // over the pattern between two writes.
    fill_blk_word32(0, 4, 0, 0);
    log_msg(" --- 0 XFER LENGTH ---");
    log_msg(" - Verify no data on xfer length = 0x000000");
    rewindToBot(s);
    s.pass(writeVariable(0));
    const ui32 got = get_f_stats("BW");
    if (got != 0) {
        log_msg(" - %d bytes written, expected 0", got);
        s.fail();
    }
    log_msg(" --- (4 -> 100bytes) MULTIPLE of 4 XFER LENGTH ---");
    for (ui32 n = 4; n <= 100; n += 6) variableWriteVerify(s, n);
    log_msg(" --- (64K -> 16M) Powers of 2 XFER LENGTH ---");
    for (int e = 16; e <= 24; ++e) {
        rewindToBot(s);
        dmarst("A");
        const ui32 n = powerLength(e);
        log_msg(" - Test with xfer length = %d(0x%06X)", n, n);
        // The rewind and the length line come before this check, which is why the loop calls the
        // tail directly. With a limit of 1048576, the length 2097152 is logged but not written.
        if (n > g_nMaxTransferLength) break;
        variableWriteVerifyTail(s, n);
    }
    aroundSixtyFourK([&](ui32 n) { variableWriteVerify(s, n); },
                     " --- (64K -> (64K - 16bytes)) MULTIPLE of 4 XFER LENGTH ---",
                     " --- (64K -> (64K + 16bytes)) MULTIPLE of 4 XFER LENGTH ---");
}

// ---- READ(6) permutations ---------------------------------------------------------------------

void getAndCopy(Steps& s, ui8 page, ui8 length, const char* getLine) {
    log_msg(getLine);
    dmarst("A");
    s.pass(s.ctx.utils->GetModePage6(0, page, length));
    log_msg(" - Copy these parameters to write buffer");
    // Starting from the sensed bytes lets a caller change the one field under test and send the
    // rest back unchanged. The cleared byte 0 is the mode data length, reserved in MODE SELECT.
    copybuf("RW", 0, length);
    put_byte("W", 0, 0);
}

// Writes twelve blocks for each mix of three sizes, two write schemes and compression off or on,
// so twelve times in all. Each tape is then read with twelve combinations of read scheme, SILI and
// length offset.
void permutateBody(Steps& s, const ui32 (&lengths)[3], const char* fillLine) {
    s.options(kGood);
    for (ui32 size : lengths) {
        for (int fixedWrite = 1; fixedWrite >= 0; --fixedWrite) {
            const char* writeScheme = fixedWrite ? "fixed" : "variable";
            for (int compression = 0; compression <= 1; ++compression) {
                const char* state = compression ? "ON" : "OFF";
                rewindToBot(s);
                getAndCopy(s, 0x0F, 28, " - Get present compression state");
                log_msg(" - Turn compression %s", state);
                // Byte 14 is byte 2 of page 0x0F, after 4 header and 8 descriptor bytes. Its top
                // bit enables compression; the lower seven bits are kept.
                const ui8 dce = get_byte("W", 14);
                put_byte("W", 14, compression ? (dce | 0x80) : (dce & 0x7F));
                s.pass(modeSelect(s, 28));
                auto fillBlocks = [&] {
                    setfill_buf("W");
                    log_msg(fillLine);
                    // Block j is filled with the value j, so its data shows its place on the tape.
                    // With a size of 100, block 3 takes bytes 200 to 299 of the buffer.
                    for (ui32 j = 1; j <= 12; ++j) fill_const(static_cast<ui8>(j), (j - 1) * size, size);
                };
                if (fixedWrite) {
                    getAndCopy(s, 0, 12, " - Get present value of write block length");
                    log_msg(" - Set the fixed write block size = %d(0x%06X)", size, size);
                    // Must come before fillBlocks, which overwrites the parameters in the write
                    // buffer.
                    selectBlockLength(s, size);
                    fillBlocks();
                    set_fixed(1);
                    blk_size(size);
                } else {
                    fillBlocks();
                    set_fixed(0);
                }
                dmarst("A");
                log_msg(" - Write blocks using the %s scheme", writeScheme);
                log_msg(" - Write %d consecutive blocks to tape", 12);
                log_msg(" - Each block = %d(0x%06X) bytes", size, size);
                if (fixedWrite) {
                    // The fixed scheme writes all twelve blocks with one command, while the
                    // variable scheme needs one command per block.
                    s.pass(cdb6(0x0A, 0x01, 0, 0, 12, 0));
                } else {
                    for (int j = 0; j < 12; ++j) s.pass(writeVariable(size));
                }
                rewindToBot(s, " - Prepare to read, rewind to BOT");
                // k is the number, and so the fill value, of the block the next read meets. Reads
                // that pass over a block step it and refused ones do not, so a full round uses
                // nine of the twelve blocks.
                ui8 k = 1;
                for (int fixedRead = 1; fixedRead >= 0; --fixedRead) {
                    for (ui8 sili = 0; sili <= 1; ++sili) {
                        set_sili(sili);
                        for (int d = -4; d <= 4; d += 4) {
                            // The requested length is 4 bytes short, exact or 4 bytes long. A size
                            // of 100 gives 96, 100 and 104; the cast to int keeps the sum with a
                            // negative d signed.
                            const ui32 t = static_cast<ui32>(static_cast<int>(size) + d);
                            log_msg(" - From BOT %d blocks have been written", 12);
                            log_msg(" - Blocks written using the %s scheme", writeScheme);
                            log_msg(" - Each block written = %d(0x%06X) bytes", size, size);
                            log_msg(" - Data compression is presently %s", state);
                            log_msg(" - Read with the SILI bit %s", sili ? "SET" : "RESET");
                            // A fixed read that must miss asks for 5 blocks, so that the residue
                            // checked below is a known number. A variable read counts bytes, so
                            // its count is the length itself.
                            const ui32 count = fixedRead ? (d == 0 ? 1 : 5) : t;
                            if (fixedRead) {
                                getAndCopy(s, 0, 12, " - Get present value of read block length");
                                log_msg(" - Set the fixed read block size = %d(0x%06X)", t, t);
                                selectBlockLength(s, t);
                                if (sili) {
                                    log_msg(" - Setting both SILI and FIXED bits is illegal");
                                } else {
                                    log_msg(" - Filling write buffer, please wait...");
                                    // The expected block is filled in after selectBlockLength,
                                    // which has just used the start of the write buffer for its
                                    // parameters.
                                    fill_const(k, 0, size);
                                }
                                set_fixed(1);
                                blk_size(t);
                                dmarst("A");
                                log_msg(" - Read %d blocks using the %s scheme", count, "fixed");
                            } else {
                                log_msg(" - Filling write buffer, please wait...");
                                fill_const(k, 0, size);
                                set_fixed(0);
                                dmarst("A");
                                log_msg(" - Read 1 block using the %s scheme", "variable");
                            }
                            log_msg(" - Read block size = %d(0x%06X) bytes", t, t);
                            const bool refused = fixedRead && sili;
                            // An exact length passes unless Fixed and SILI are both set. Otherwise
                            // just a variable read longer than the block passes, as SILI hides the
                            // short block; a read shorter than the block is still reported with
                            // SILI set.
                            const bool good = d == 0 ? !refused : (!fixedRead && sili && d > 0);
                            // SILI is bit 1 and Fixed is bit 0, so the value runs from 0 to 3, and
                            // 3 is the refused combination.
                            const ui8 byte1 = static_cast<ui8>(sili * 2 + fixedRead);
                            if (good) {
                                CompareScope compare(s.ctx);
                                s.pass(cdb6(0x08, byte1, b2(count), b1(count), b0(count), 0));
                                ++k;
                                continue;
                            }
                            s.options(kCheckCondition);
                            if (refused) {
                                s.pass(cdb6(0x08, byte1, b2(count), b1(count), b0(count), 0));
                                s.options(kGood);
                                s.sense(0x05, 0x2400);
                                s.pass(s.ctx.senseCheck->ValidateKeySpecific(1, 1, 1, 1));
                                // The refused command did not move the tape, so k stays and the
                                // next read expects the same block.
                                continue;
                            }
                            {
                                // The inner block closes the compare scope before the sense data
                                // is examined.
                                CompareScope compare(s.ctx);
                                s.pass(cdb6(0x08, byte1, b2(count), b1(count), b0(count), 0));
                            }
                            // A read with the wrong length still passes over the block, so the
                            // next read meets the following one.
                            ++k;
                            s.options(kGood);
                            // An incorrect length comes as NO SENSE 00/00; the ILI bit, 0x20 in
                            // sense byte 2, is what tells it from a clean end.
                            s.sense(0x00, 0x0000);
                            if (!(get_byte("S", 2) & 0x20)) s.fail(" - ILI bit is NOT set and it should be");
                            const i32 residue = s.info();
                            // The first block already has the wrong length, so none of the 5
                            // requested blocks counts as read and the residue stays 5.
                            if (fixedRead && residue != 5) {
                                log_msg(" - The residual != %d, i.e. the # of blocks...", 5);
                                s.fail(" - ...reqested minus actual # read");
                            }
                            // In variable mode the residue is the requested length minus the block
                            // length, which is d: reading 96 bytes of a 100-byte block gives -4.
                            if (!fixedRead && residue != d) {
                                log_msg(" - The residual != %d(0x%06X), i.e. the...", d, d);
                                s.fail(" - ...# bytes reqested minus actual # read");
                            }
                        }
                    }
                }
            }
        }
    }
    // The setting is shared, and the write tests build their READ from sim_state().sili, so it
    // must not stay on.
    set_sili(0);
}

// ---- SPACE(6) count field -------------------------------------------------------------------------

i16 space(const Steps& s, ui8 code, i32 count, bool lun = true) {
    // The unsigned form gives the two's complement that SPACE expects in its 24-bit count: -31
    // becomes FF FF E1. Code 0 counts blocks, 1 filemarks, 2 sequential filemarks, and 3 goes to
    // end of data.
    const ui32 c = static_cast<ui32>(count);
    return cdb6(0x11, lun ? s.lun(code) : code, b2(c), b1(c), b0(c), 0);
}

void expectPosition(Steps& s, ui32 expected) {
    const ui32 p = s.position();
    if (p == expected) return;
    log_msg(" - Present logical position should be 0x%08X", expected);
    log_msg(" - Present logical position being reported as 0x%08X", p);
    s.fail();
}

// One positioning check: the SPACE from the present position and the position it must reach.
void spaceBy(Steps& s, const char* line, ui8 code, i32 count, i32 moves) {
    const ui32 p0 = s.position();
    log_msg(line);
    s.pass(space(s, code, count));
    // The moves differ from the count when filemarks are spaced, because the blocks passed on the
    // way also have positions. The signed sum allows backward moves.
    expectPosition(s, static_cast<ui32>(static_cast<i32>(p0) + moves));
}

// A SPACE that must stop at BOT: NO SENSE 00/04, the residue (or a clear Valid bit) and EOM.
void stopsAtBot(Steps& s, ui8 code, i32 count, bool lun, i32 residue, const char* residueLine, const char* eomLine) {
    s.options(kCheckCondition, 400);
    s.pass(space(s, code, count, lun));
    s.options(kGood, 400);
    s.sense(0x00, 0x0004);
    // A sequential filemark space reports no residue, so the Valid bit must be clear. The residue
    // and its line are not used for this code, and callers pass 0 and null.
    if (code == 2) {
        if (get_byte("S", 0) & 0x80) s.fail(" - The Valid bit in request sense is set");
    } else {
        const i32 got = s.info();
        if (got != residue) {
            log_msg(residueLine, got, residue);
            s.fail();
        }
    }
    if (!(get_byte("S", 2) & 0x40)) s.fail(eomLine);
}

void countFieldBody(Steps& s) {
    s.options(kGood, 400);
    set_fixed(0);
    rewindToBot(s);
    // The checks below depend on this layout: blocks at 0 to 63, a filemark at 64, blocks at 65 to
    // 128 and filemarks at 129 to 131. End of data is position 132.
    for (int half = 0; half < 2; ++half) {
        log_msg(" - Write 64-default block sizes to tape");
        for (int i = 0; i < 64; ++i) s.pass(writeVariable(65536));
        for (int m = 0; m < (half == 0 ? 1 : 3); ++m) {
            log_msg(" - Write a filemark to tape");
            s.pass(cdb6(0x10, 0, 0, 0, 1, 0));
        }
    }
    log_msg(" - Verify space to EOD, count field is ignored");
    rewindToBot(s);
    s.pass(space(s, 3, 0x00FFFF));
    rewindToBot(s);

    log_msg(" - Verify forward spacing of blocks");
    rewindToBot(s);
    spaceBy(s, " - Space over 32 of the 64 blocks from BOT", 0, 32, 32);
    log_msg(" - Verify reverse spacing of blocks");
    spaceBy(s, " - Space over 31 of the 32 blocks from present pos.", 0, -31, -31);
    log_msg(" - Verify forward spacing of filemarks");
    s.pass(rewind_tape(0));
    // The third filemark from BOT is at position 130, so the tape must stop behind it at 131.
    spaceBy(s, " - Space over 3 of the 4 filemarks from BOT", 1, 3, 131);
    log_msg(" - Verify reverse spacing of filemarks");
    spaceBy(s, " - Space over 2 of the 4 filemarks from present pos.", 1, -2, -2);
    log_msg(" - Verify forward spacing of seq. filemarks");
    s.pass(rewind_tape(0));
    // The lone filemark at 64 is no run of two, so the first match is 129 and 130, and the tape
    // again stops at 131.
    spaceBy(s, " - Space over 2 seq. filemarks of the last 3 from BOT", 2, 2, 131);
    log_msg(" - Verify reverse spacing of seq. filemarks");
    spaceBy(s, " - Space over 2 of the 4 filemarks from present pos.", 2, -2, -2);
    const char* const kZero[3] = {" - Verify spacing 0 performs no block tape movement",
                                  " - Verify spacing 0 performs no filemark tape movement",
                                  " - Verify spacing 0 performs no seq. filemark tape movement"};
    for (ui8 code = 0; code < 3; ++code) {
        log_msg(kZero[code]);
        s.pass(rewind_tape(0));
        log_msg(" - Space over 32 of the 64 blocks from BOT");
        // Position 32 has blocks on both sides, so a move in either direction would change the
        // reported position.
        s.pass(space(s, 0, 32));
        log_msg(" - Spacing 0 does not move tape");
        const ui32 p0 = s.position();
        s.pass(space(s, code, 0));
        expectPosition(s, p0);
    }

    const char* kFirstResidue = " - Req. Sense info bytes = %d, not the expected 100";
    const char* kResidue = " - Req. Sense info bytes = %d, not the expected %d";
    const char* kEom = " - Req. sense EOM bit not appropriately set";
    auto fromBot = [&] {
        s.options(kGood, 400);
        s.pass(rewind_tape(0));
    };
    auto out = [&](const char* line, ui8 code, i32 count) {
        log_msg(line);
        s.pass(space(s, code, count, false));
    };
    log_msg(" - Verify reverse spacing blocks past BOT (1st case)");
    fromBot();
    // At BOT nothing can be spaced backward, so the whole count of 100 is left as residue.
    stopsAtBot(s, 0, -100, true, 100, kFirstResidue, kEom);
    log_msg(" - Verify reverse spacing blocks past BOT (2nd case)");
    for (i32 n = -65; n >= -84; --n) {
        fromBot();
        out(" - Space out from BOT 64 logical blocks", 0, 64);
        log_msg(" - Space past BOT %d blocks", n);
        // 64 blocks lie before the tape, so -65 leaves a residue of 1 and -84 leaves 20.
        stopsAtBot(s, 0, n, false, -n - 64, kResidue, kEom);
    }
    log_msg(" - Verify reverse spacing filemarks past BOT (1st case)");
    fromBot();
    stopsAtBot(s, 1, -100, true, 100, kFirstResidue, kEom);
    log_msg(" - Verify reverse spacing filemarks past BOT (2nd case)");
    for (i32 n = -2; n >= -9; --n) {
        fromBot();
        out(" - Space out from BOT 64 logical blocks", 0, 64);
        out(" - Space out 1 more filemark", 1, 1);
        log_msg(" - Space past BOT %d filemarks", n);
        // One filemark lies before the tape, so -2 leaves a residue of 1 and -9 leaves 8.
        stopsAtBot(s, 1, n, false, -n - 1, kResidue, kEom);
    }
    log_msg(" - Verify reverse spacing seq. filemarks past BOT (1st case)");
    fromBot();
    log_msg(" - Space past BOT -100 sequential filemarks");
    stopsAtBot(s, 2, -100, true, 0, nullptr, " - Request sense EOM bit not appropriately set");
    log_msg(" - Verify reverse spacing seq. filemarks past BOT (2nd case)");
    for (i32 n = -5; n >= -14; --n) {
        fromBot();
        out(" - Space out from BOT 64 logical blocks", 0, 64);
        out(" - Space out 1 more filemark", 1, 1);
        out(" - Space out 64 more logical blocks", 0, 64);
        out(" - Space out 3 more filemark", 1, 3);
        log_msg(" - Space past BOT %d sequential filemarks", n);
        // The longest run on the tape is three filemarks, so no count from -5 to -14 can be met
        // and the space must run back to BOT.
        stopsAtBot(s, 2, n, false, 0, nullptr, " - Reqeust sense EOM bit not appropriately set");
    }

    // Stops at end of data: in front of filemark 2 (or at EOD for the blocks), then past it.
    auto position = [&](bool toEod) {
        log_msg(" - Space over 64 of the 64 blocks from BOT");
        s.pass(rewind_tape(0));
        s.pass(space(s, 0, 64));
        log_msg(" - Space over 1 filemark from pres. pos.");
        s.pass(space(s, 1, 1));
        log_msg(" - Space over 64 more of the 64 blocks from pres. pos.");
        s.pass(space(s, 0, 64));
        // The tape stands at 129 here, in front of the last three filemarks; passing them too
        // takes it to 132, the end of data.
        if (!toEod) return;
        log_msg(" - Space over 3 filemarks of the remaining 3");
        s.pass(space(s, 1, 3));
    };
    auto pastEod = [&](const char* line, ui8 code) {
        log_msg(line);
        s.options(kCheckCondition, 400);
        // Both requests ask for more than is left: 64 blocks where none remain, or 4 filemarks
        // where 3 remain. Sense 08/00/05 is BLANK CHECK, end of data detected.
        s.pass(space(s, code, code == 0 ? 64 : 4));
        s.options(kGood, 400);
        s.sense(0x08, 0x0005);
    };
    log_msg(" - Verify forward spacing blocks past EOD");
    position(true);
    pastEod(" - Space over 64 more of the 0 blocks from pres. pos.", 0);
    // No block could be passed, so all 64 remain as residue; the filemark case below passes 3 of 4
    // and leaves 1.
    if (s.info() != 64) s.fail();
    log_msg(" - Verify forward spacing filemarks past EOD");
    position(false);
    pastEod(" - Space over 4 filemarks of the remaining 3", 1);
    const i32 left = s.info();
    if (left != 1) {
        log_msg(" - Req. Sense info bytes = %d, not the expected 1", left);
        s.fail();
    }
    log_msg(" - Verify forward spacing seq. filemarks past EOD");
    position(false);
    pastEod(" - Space over 4 filemarks of the remaining 3", 2);
    log_msg(" - Expecting Valid bit to be zero");
    ui32 info = 0;
    // Here a return of 0 is the failure, because the information bytes must not be valid after a
    // sequential filemark space. The value itself is not used.
    if (s.ctx.senseCheck->GetInfoBytes(&info) == 0) s.fail();
}

// Reduces the wait to 1 or 0, so that just a return of 1 counts as a failed step.
void waitLoaded(Steps& s) { s.pass(s.ctx.utils->WaitMediaReady(kMediaWaitMs, 0, 1) == 1 ? 1 : 0); }

// ---- ERASE ------------------------------------------------------------------------------------

// A block at BOT, flushed: the tape then stands after it.
void writeFlushedBlock(Steps& s) {
    rewindToBot(s);
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(65536));
    log_msg(" - Flush data to tape");
    // Writing zero filemarks adds nothing to the tape but makes the drive write out its buffered
    // data before the command ends.
    s.pass(write_fm(0, 0, 0));
}

// The failure of an erase sub-test that may leave an erase running: a bus reset stops it.
[[noreturn]] void stopErase(Steps& s, const char* line) {
    log_msg(line);
    log_msg(" - Stop the erase, due to failure");
    // The reset has to come before s.fail(), which does not return.
    bus_reset();
    s.fail();
}

void longBitBody(Steps& s) {
    log_msg(" - Verify long bit reset is actaully a NOP");
    s.options(kGood);
    set_fixed(0);
    writeFlushedBlock(s);
    rewindToBot(s);
    log_msg(" - Issue cmd with long bit reset");
    // The Long bit is bit 0 of byte 1 and is left clear; the byte carries just the LUN field.
    s.pass(cdb6(0x19, s.lun(), 0, 0, 0, 0));
    log_msg(" - Erase is NOP, hence successfully read back data");
    // No rewind comes between the erase and this read: a command that does nothing leaves the tape
    // at BOT, where the first block must still be readable.
    if (read6(65536) != 0) stopErase(s, " - Resetting the long bit does not act likle a NOP");
}

void awayFromBotBody(Steps& s) {
    s.options(kGood);
    set_fixed(0);
    writeFlushedBlock(s);
    log_msg(" - Verify issuing command is accepted with long bit reset");
    // The tape stands behind the flushed block, not at BOT. The short erase must be accepted there
    // and the long one refused.
    s.pass(erase_tape(0, 0));
    s.options(kCheckCondition);
    log_msg(" - Verify issuing command is rejected with long bit set");
    s.pass(erase_tape(0, 1));
    s.options(kGood);
    s.pass(s.ctx.senseCheck->FetchSense());
    // Other sense than 05/82/00 means the long erase was not refused as expected and may be
    // running, so the failure goes through stopErase.
    if (s.ctx.senseCheck->CheckSenseFields(0x05, 0x8200, 0) != 0)
        stopErase(s, " - Erase not at BOT does not act likle a NOP");
    waitLoaded(s);
}

// With the read offset of 4 bytes either way, these block sizes give requested lengths from 92 to
// 108; the 16K set gives 16376 to 16392.
constexpr ui32 kPermutate100[3] = {96, 100, 104};
constexpr ui32 kPermutate16K[3] = {16380, 16384, 16388};

}  // namespace

i16 WriteFixedLength(const SubTestContext& c, ui16 n) {
    return Guarded(c, n,
                   SubTestLines{"Validating xfer length, Fixed-bit set test",
                                " - Passed validation xfer length, Fixed-bit bit set test",
                                " - Failed validation xfer length, Fixed-bit set test"},
                   fixedLengthBody);
}
i16 WriteVariableLength(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_PLAIN_LINES("xfer length, Fixed-bit reset"), variableLengthBody);
}
i16 ReadPermutate100(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_PLAIN_LINES("cmd permutate 100"),
                   [](Steps& s) { permutateBody(s, kPermutate100, " - Filling write buffer with pattern, please wait..."); });
}
i16 ReadPermutate16K(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_PLAIN_LINES("cmd permutate 16K"),
                   [](Steps& s) { permutateBody(s, kPermutate16K, " - Filling write buffer, please wait..."); });
}
i16 SpaceCountField(const SubTestContext& c, ui16 n) {
    return Guarded(c, n,
                   SubTestLines{"Verify count field test", " - Passed validation count field test",
                                " - Failed validation count field test"},
                   countFieldBody);
}
// Reuses load::Byte4Body and sets two of its options by name; options not named keep the defaults
// of their type.
i16 LoadByte4Bits(const SubTestContext& c, ui16 n) {
    // A held cartridge asks for an initializing command (02/04/02) rather than reading as absent.
    return Guarded(c, n, VRK_SUB_TEST_LINES("byte #4 bits"),
                   [](Steps& s) { load::Byte4Body(s, {.heldSense = 0x0402, .holdLoadTimeout = kLoadFromHoldSeconds}); });
}
i16 EraseLongBit(const SubTestContext& c, ui16 n) { return Guarded(c, n, VRK_SUB_TEST_LINES("long bit"), longBitBody); }
i16 EraseAwayFromBot(const SubTestContext& c, ui16 n) {
    return Guarded(c, n, VRK_SUB_TEST_LINES("issuing away from BOT"), awayFromBotBody);
}

}  // namespace p3
