/*
 * Checks how the drive reads tape blocks back, by writing known blocks and comparing the data,
 * sense data and residue of later reads. The step bodies get a Steps object, set the expected
 * status with options, issue commands through pass and then examine the result. They also share
 * state that no argument shows: the FIXED and SILI settings, the block size, the drive's block
 * descriptor and the "W" buffer, so the order of the setting calls matters. RunSubTests walks
 * kRunOrder, whose methods hand either a body to Chained or the kRead row to the generic tests.
 */
#include "compliance/tests/native_a/read.h"

#include "compliance/tests/native_a/generic_kinds.h"

namespace {

// One more than 16 bits can hold, so as a byte count in the command it needs the third length
// byte: 01 00 00.
constexpr ui32 kBlock = 0x10000;
constexpr ui8 kFilemarkBit = 0x80;
constexpr ui8 kIliBit = 0x20;
constexpr int kBlocksWritten = 12;

// The masks leave out the bits that READ(6) uses. In byte 1 those are FIXED (0x01), SILI (0x02)
// and the three LUN bits, which leaves 0x1C; in the control byte 0x3C covers bits 2 to 5.
const generic::Row kRead{
    .cdb = MakeCdb6(0x08, 0, 0, 0, 0, 0),
    .reserved = {{1, 0x1C}, {5, 0x3C}},
    .linked = {generic::Stub::B, 5},
    .reservedTexts = {"Validating reserved fields test", " - Passed validation of reserved fields test",
                      " - Failed validation of reserved fields test"},
};

const SubTestLines kPermutate100{"Validating cmd permutate 100 test", " - Passed validation cmd permutate 100 test",
                                 " - Failed validation cmd permutate 100 test"};
const SubTestLines kPermutate64K{"Validating cmd permutate 64K test", " - Passed validation cmd permutate 64K test",
                                 " - Failed validation cmd permutate 64K test"};
const SubTestLines kPermutate512K{"Validating cmd permutate 512K test",
                                  " - Passed validation cmd permutate 512K test",
                                  " - Failed validation cmd permutate 512K test"};
const SubTestLines kReadFilemark = VRK_SUB_TEST_LINES("read filemark");
const SubTestLines kReadEod = VRK_SUB_TEST_LINES("read EOD");
const SubTestLines kWrongBlockSize{"Validating read wrong block size test",
                                   " - Passed validation of wrong block size test",
                                   " - Failed validation of wrong block size test"};

void rewind(Steps& s, const char* line = " - Rewind to BOT") {
    log_msg("%s", line);
    s.pass(rewind_tape(0));
}

// 0x10 in byte 1 is the PF bit, next to the LUN bits; length is the number of parameter bytes
// sent.
i16 modeSelect6(const Steps& s, ui8 length) { return cdb6(0x15, s.lun(0x10), 0, 0, length, 0); }

// The block length of the block descriptor (mode page 0x00 as the drive reports it, changed).
void selectBlockLength(Steps& s, ui32 length, const char* getLine = " - Get present value of read block length",
                       const char* setLine = " - Set the fixed read block size = %d(0x%06X)") {
    log_msg("%s", getLine);
    dmarst("A");
    // Twelve bytes are the 4-byte mode header and the 8-byte block descriptor.
    s.pass(s.ctx.utils->GetModePage6(0, 0x00, 12));
    log_msg(" - Copy these parameters to write buffer");
    // This overwrites the first 12 bytes of "W", so a caller that needs a pattern there must fill
    // it after this call.
    copybuf("RW", 0, 12);
    // Byte 0 is the mode data length, which is reported by MODE SENSE but reserved in MODE SELECT,
    // so it is cleared before the list goes back.
    put_byte("W", 0, 0);
    log_msg(setLine, length, length);
    // The block length is the last three bytes of the descriptor, bytes 9 to 11 of the list, high
    // byte first: 65,536 is sent as 01 00 00 and 98 as 00 00 62. A length of 0 stands for variable
    // blocks.
    put_byte("W", 9, length >> 16);
    put_byte("W", 10, length >> 8);
    put_byte("W", 11, length);
    s.pass(modeSelect6(s, 12));
}

void selectCompression(Steps& s, bool on) {
    log_msg(" - Get present compression state");
    dmarst("A");
    // 28 bytes are the header (4), the block descriptor (8) and the data compression page (16), so
    // the page starts at byte 12.
    s.pass(s.ctx.utils->GetModePage6(0, 0x0F, 28));
    log_msg(" - Copy these parameters to write buffer");
    copybuf("RW", 0, 28);
    put_byte("W", 0, 0);
    log_msg(" - Turn compression %s", on ? "ON" : "OFF");
    const ui8 b = get_byte("W", 14);
    // Byte 14 is byte 2 of the page, and its top bit is the compression enable. The other seven
    // bits go back as the drive reported them.
    put_byte("W", 14, on ? b | 0x80 : b & 0x7F);
    s.pass(modeSelect6(s, 28));
}

void iliSet(Steps& s) {
    if (!(get_byte("S", 2) & kIliBit)) s.fail(" - ILI bit is NOT set and it should be");
}

// The residue of a fixed-block read, in blocks.
void blockResidue(Steps& s, i32 expected) {
    if (s.info() == expected) return;
    log_msg(" - The residual != %d, i.e. the # of blocks...", expected);
    s.fail(" - ...reqested minus actual # read");
}

// The residue of a variable-block read, in bytes.
void byteResidue(Steps& s, i32 expected, const char* format = " - The residual != %d(0x%06X), i.e. the...") {
    // The residue is signed, requested minus actual: 98 bytes requested of a 100-byte block give
    // -2, and 102 requested give +2.
    if (s.info() == expected) return;
    log_msg(format, expected, expected);
    s.fail(" - ...# bytes reqested minus actual # read");
}

// ---- cmd permutate ---------------------------------------------------------------------------------

struct Permutation {
    // The block sizes S. With the reads at S - 2 and S + 2 the lengths run from 96 to 104 for
    // k100, and from 65,532 to 65,540 for k64K, which crosses the 16-bit limit.
    ui32 sizes[3];
    const char* fillLine;
};
const Permutation k100{{98, 100, 102}, " - Filling write buffer with pattern, please wait..."};
// The 512K test runs the 64K sizes.
const Permutation k64K{{65534, 65536, 65538}, " - Filling write buffer, please wait..."};

// Twelve blocks of size S, block j holding S bytes of the value j, written in one scheme with
// compression off or on, then read back in both schemes with SILI clear and set and lengths S - 2,
// S and S + 2. Every data read is compared with "W" (which then holds the next block's value).
void permutateBody(Steps& s, const Permutation& p, bool siliOverSata = true) {
    s.options(kGood);
    for (ui32 size : p.sizes) {
        for (bool fixedWrite : {true, false}) {
            const char* writeScheme = fixedWrite ? "fixed" : "variable";
            for (bool compression : {false, true}) {
                const char* compressionText = compression ? "ON" : "OFF";
                rewind(s);
                selectCompression(s, compression);
                // A variable write states its size in the command, so only the fixed scheme needs
                // the descriptor set here.
                if (fixedWrite) {
                    selectBlockLength(s, size, " - Get present value of write block length",
                                      " - Set the fixed write block size = %d(0x%06X)");
                }
                setfill_buf("W");
                log_msg("%s", p.fillLine);
                // Block j starts at (j - 1) * size: for size 100, block 3 is 100 bytes of 0x03
                // from offset 200. The fill has to follow the mode selects above, because they
                // build their parameter list at the start of the same buffer.
                for (int j = 1; j <= kBlocksWritten; ++j) fill_const(static_cast<ui8>(j), (j - 1) * size, size);
                set_fixed(fixedWrite ? 1 : 0);
                if (fixedWrite) blk_size(size);
                dmarst("A");
                log_msg(" - Write blocks using the %s scheme", writeScheme);
                log_msg(" - Write %d consecutive blocks to tape", kBlocksWritten);
                log_msg(" - Each block = %d(0x%06X) bytes", size, size);
                if (fixedWrite) {
                    // With FIXED set the transfer length counts blocks, so one command writes all
                    // twelve; with it clear the length counts bytes and each command writes one
                    // block.
                    s.pass(write6(kBlocksWritten));
                } else {
                    // dmarst ran once before this loop and is not repeated inside it: block j must
                    // carry the value j, so each write has to take the next size bytes of "W".
                    for (int j = 0; j < kBlocksWritten; ++j) s.pass(write6(size));
                }

                rewind(s, " - Prepare to read, rewind to BOT");
                // k follows the tape position and is also the expected byte value. The fixed reads
                // with SILI clear use blocks 1 to 3, the refused ones none, and the variable reads
                // blocks 4 to 9, so nine of the twelve are reached, or six when the SILI reads are
                // left out. A new read case must keep k in step and stay within twelve.
                ui8 k = 1;  // the next block on tape
                for (bool fixedRead : {true, false}) {
                    const char* readScheme = fixedRead ? "fixed" : "variable";
                    for (bool sili : {false, true}) {
                        // A bridge whose host cannot set SILI: those reads are left out.
                        if (sili && !siliOverSata && s.ctx.hostInterface == 1) continue;
                        set_sili(sili ? 1 : 0);
                        for (ui32 length : {size - 2, size, size + 2}) {
                            log_msg(" - From BOT %d blocks have been written", kBlocksWritten);
                            log_msg(" - Blocks written using the %s scheme", writeScheme);
                            log_msg(" - Each block written = %d(0x%06X) bytes", size, size);
                            log_msg(" - Data compression is presently %s", compressionText);
                            log_msg(" - Read with the SILI bit %s", sili ? "SET" : "RESET");
                            if (fixedRead) {
                                selectBlockLength(s, length);
                                // A matching length reads just the next block. A wrong length asks
                                // for five, so that the residue must come back as the full five;
                                // the read stops at the first block, and the tape still moves past
                                // that one only.
                                const ui32 blocks = length == size ? 1 : 5;
                                if (sili) {
                                    log_msg(" - Setting both SILI and FIXED bits is illegal");
                                    set_fixed(1);
                                    blk_size(length);
                                    dmarst("A");
                                    log_msg(" - Read %d blocks using the %s scheme", blocks, readScheme);
                                    log_msg(" - Read block size = %d(0x%06X) bytes", length, length);
                                    // The refusal must point at byte 1, bit 1, which is the SILI
                                    // bit. No block is consumed, so the continue below skips the
                                    // increment of k.
                                    s.invalidField([&] { return read6(blocks); }, 1, 1);
                                    continue;
                                }
                                log_msg(" - Filling write buffer, please wait...");
                                // Refilled for each read: k has changed, and selectBlockLength has
                                // just put mode data in the first 12 bytes of "W".
                                fill_const(k, 0, size);
                                set_fixed(1);
                                blk_size(length);
                                dmarst("A");
                                log_msg(" - Read %d blocks using the %s scheme", blocks, readScheme);
                                log_msg(" - Read block size = %d(0x%06X) bytes", length, length);
                                s.options(length == size ? kGood : kCheckCondition);
                                {
                                    CompareScope compare(s.ctx);
                                    s.pass(read6(blocks));
                                }
                                ++k;
                                if (length == size) continue;
                                // An incorrect length is reported under the key NO SENSE with no
                                // additional code, so the ILI bit and the residue are what
                                // identify it.
                                s.sense(0x00, 0x0000);
                                iliSet(s);
                                // None of the five requested blocks had the requested length, so
                                // the residue is 5 - 0.
                                blockResidue(s, 5);
                                continue;
                            }
                            log_msg(" - Filling write buffer, please wait...");
                            fill_const(k, 0, size);
                            set_fixed(0);
                            dmarst("A");
                            log_msg(" - Read 1 block using the %s scheme", readScheme);
                            log_msg(" - Read block size = %d(0x%06X) bytes", length, length);
                            // A long read is reported only with SILI clear, a short one in both
                            // cases. The short read with SILI set relies on the fixed reads having
                            // run first: they leave the descriptor at size + 2, and with a block
                            // length of 0 the drive would suppress that report, as the last step
                            // of wrongBlockSizeBody expects.
                            const bool check = length < size || (length > size && !sili);
                            s.options(check ? kCheckCondition : kGood);
                            {
                                CompareScope compare(s.ctx);
                                s.pass(read6(length));
                            }
                            ++k;
                            if (!check) continue;
                            s.sense(0x00, 0x0000);
                            iliSet(s);
                            // Both values are unsigned, so they are converted before the
                            // subtraction to give -2 for the short read.
                            byteResidue(s, static_cast<i32>(length) - static_cast<i32>(size));
                        }
                    }
                }
            }
        }
    }
    // The loops end with SILI set unless those reads were left out, and the setting outlives this
    // function.
    set_sili(0);
}

}  // namespace

void Permutate100Body(Steps& s, bool siliOverSata) { permutateBody(s, k100, siliOverSata); }

namespace {

// ---- filemark, end-of-data and wrong length ------------------------------------------------------

i16 writeFilemark(const Steps& s) { return cdb6(0x10, s.lun(), 0, 0, 1, 0); }

// A read that ran onto a filemark: NO SENSE, FILEMARK DETECTED, the FILEMARK bit, the residue.
void filemarkRead(Steps& s, bool fixed) {
    s.options(kCheckCondition);
    log_msg(" - Force a read of a filemark");
    // Two blocks or 65,536 bytes are requested, and the filemark comes before any data, so the
    // whole request must come back as the residue.
    s.pass(read6(fixed ? 2 : kBlock));
    s.sense(0x00, 0x0001);
    if (!(get_byte("S", 2) & kFilemarkBit)) s.fail(" - FILEMARK bit is NOT set and it should be");
    if (fixed) blockResidue(s, 2);
    else byteResidue(s, kBlock);
}

// One phase in variable or in fixed blocks of 65,536 bytes: a block and a filemark, or a filemark at
// BOT, then the reads up to the filemark.
void filemarkPhase(Steps& s, bool fixed, bool blockFirst) {
    // An earlier phase ends in filemarkRead, which leaves CHECK CONDITION as the expected status.
    s.options(kGood);
    set_fixed(fixed ? 1 : 0);
    if (fixed) {
        blk_size(kBlock);
        selectBlockLength(s, kBlock);
    }
    // Each phase starts again at BOT, so its first write replaces what the phase before it left on
    // the tape.
    rewind(s);
    if (blockFirst) {
        log_msg(" - Write data to tape, but it will be buffered");
        s.pass(write6(fixed ? 1 : kBlock));
        log_msg(" - Writing filemark after data block");
    } else {
        log_msg(" - Writing filemark at BOT");
    }
    s.pass(writeFilemark(s));
    // The second rewind brings the tape back in front of what was written. With blockFirst the
    // data block must then be read before the filemark is the next thing on the tape.
    rewind(s);
    if (blockFirst) {
        log_msg(" - Read the first block written to tape");
        s.pass(read6(fixed ? 1 : kBlock));
    }
    filemarkRead(s, fixed);
}

void readFilemarkBody(Steps& s) {
    for (bool fixed : {false, true}) {
        filemarkPhase(s, fixed, true);
        filemarkPhase(s, fixed, false);
    }
}

// One variable block of 65,536 bytes written at BOT, the tape rewound to it.
void oneBlockAtBot(Steps& s) {
    // Leaves the expected status at good and FIXED clear, which the callers' next reads rely on.
    // Writing at BOT also makes this the last block on the tape, so end-of-data follows it
    // directly.
    s.options(kGood);
    set_fixed(0);
    rewind(s);
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(kBlock));
    rewind(s);
}

// A read at end-of-data: BLANK CHECK, END-OF-DATA DETECTED and the whole request as the residue.
void eodRead(Steps& s, bool fixed) {
    // The caller must already have read the only block. The expected status stays at CHECK
    // CONDITION afterwards and has to be set back before a command that should succeed.
    s.options(kCheckCondition);
    log_msg(" - Read EOD");
    s.pass(read6(fixed ? 2 : kBlock));
    s.sense(0x08, 0x0005);
    if (fixed) {
        if (s.info() == 2) return;
        log_msg(" - The residual != %d, i.e. the...", 2);
        s.fail(" - ...# bytes reqested minus actual # read");
    }
    byteResidue(s, kBlock, " - The residual != %d(0x%02X), i.e. the...");
}

void readEodBody(Steps& s) {
    oneBlockAtBot(s);
    log_msg(" - Read the first block written to tape");
    s.pass(read6(kBlock));
    eodRead(s, false);

    // One variable block of 65,536 bytes read in fixed blocks of that size.
    s.options(kGood);
    // FIXED changes twice here: the block is written with it clear, so 65,536 is a byte count, and
    // read with it set, where 1 means one block of the length in the descriptor.
    set_fixed(1);
    blk_size(kBlock);
    selectBlockLength(s, kBlock);
    rewind(s);
    set_fixed(0);
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(kBlock));
    set_fixed(1);
    blk_size(kBlock);
    rewind(s);
    log_msg(" - Read the first block written to tape");
    s.pass(read6(1));
    eodRead(s, true);
}

// Reads of 65,486 bytes over a block of 65,536: the residue is -50; SILI suppresses the ILI report
// only while the block descriptor's block length is 0.
void wrongBlockSizeBody(Steps& s) {
    // The command is built directly, so SILI comes from the argument and not from set_sili, and
    // FIXED stays clear. The length 0x00FFCE is 65,486, which is 65,536 - 50.
    auto shortRead = [&](ui8 sili) { return cdb6(0x08, s.lun(sili), 0x00, 0xFF, 0xCE, 0); };
    auto minus50 = [&] {
        s.sense(0x00, 0x0000);
        iliSet(s);
        if (s.info() == -50) return;
        log_msg(" - The residual != 50(0x32), i.e. the...");
        s.fail(" - ...# bytes requested minus # on tape");
    };
    oneBlockAtBot(s);

    s.options(kCheckCondition);
    log_msg(" - Read the first block written to tape");
    s.pass(shortRead(0));
    minus50();

    // A nonzero block length keeps the report for a block longer than the request, even with SILI
    // set.
    selectBlockLength(s, kBlock);
    rewind(s);
    s.options(kCheckCondition);
    log_msg(" - Read the first block written to tape");
    s.pass(shortRead(0x02));
    minus50();

    // With block length 0 the same command must end with good status. The tape is rewound first
    // because the previous read moved past the block.
    selectBlockLength(s, 0);
    rewind(s);
    s.options(kGood);
    log_msg(" - Read the first block written to tape");
    s.pass(shortRead(0x02));
    // Good status alone is not enough: the sense data must also be empty and the ILI bit clear.
    s.sense(0x00, 0x0000);
    if (get_byte("S", 2) & kIliBit) s.fail(" - ILI bit is set and it should NOT be");
}

}  // namespace

// The entries point to virtual methods, so an override in a derived class runs from this same
// table. The order is the order of the run numbers.
const ReadVrk2Morvale::SubTest<ReadVrk2Morvale> ReadVrk2Morvale::kRunOrder[10] = {
    &ReadVrk2Morvale::ProperLun,     &ReadVrk2Morvale::ReservedFields, &ReadVrk2Morvale::UnusedBits,
    &ReadVrk2Morvale::FlagLink,      &ReadVrk2Morvale::Permutate100,   &ReadVrk2Morvale::Permutate64K,
    &ReadVrk2Morvale::Permutate512K, &ReadVrk2Morvale::ReadFilemark,   &ReadVrk2Morvale::ReadEod,
    &ReadVrk2Morvale::WrongBlockSize,
};

// Both generations use the one table; the last argument tells RunNative which of them is running.
i16 ReadVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 ReadVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, true); }

i16 ReadVrk2Morvale::ProperLun(ui16 n) { return generic::ProperLun(Context(), n, kRead); }
i16 ReadVrk2Morvale::ReservedFields(ui16 n) { return generic::ReservedFields(Context(), n, kRead); }
i16 ReadVrk2Morvale::UnusedBits(ui16 n) { return generic::UnusedBits(Context(), n, kRead); }
i16 ReadVrk2Morvale::FlagLink(ui16 n) { return generic::FlagLink(Context(), n, kRead); }

i16 ReadVrk2Morvale::Permutate100(ui16 n) {
    return Chained(n, kPermutate100, [](Steps& s) { permutateBody(s, k100); });
}
i16 ReadVrk2Morvale::Permutate64K(ui16 n) {
    return Chained(n, kPermutate64K, [](Steps& s) { permutateBody(s, k64K); });
}
i16 ReadVrk2Morvale::Permutate512K(ui16 n) {
    return Chained(n, kPermutate512K, [](Steps& s) { permutateBody(s, k64K); });
}
i16 ReadVrk2Morvale::ReadFilemark(ui16 n) { return Chained(n, kReadFilemark, readFilemarkBody); }
i16 ReadVrk2Morvale::ReadEod(ui16 n) { return Chained(n, kReadEod, readEodBody); }
i16 ReadVrk2Morvale::WrongBlockSize(ui16 n) { return Chained(n, kWrongBlockSize, wrongBlockSizeBody); }
