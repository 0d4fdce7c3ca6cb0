/*
 * Checks how a drive creates and protects WORM cartridges. Creation goes through the medium-type
 * attribute: its parameter list is read once, kept in the write buffer, patched and sent back
 * under varying tape contents and cartridges. The access tests then append at end of data, try to
 * overwrite or erase, and follow the TapeAlert flag through unloads, loads and a bus reset. State
 * passes between steps in the write buffer, the loaded cartridge and the tape position, so the
 * order of steps is part of each test.
 */
#include "compliance/tests/native_b/glc.h"

#include <vector>

#include "compliance/tests/native_a/tape_steps.h"
#include "compliance/tests/native_b/misc.h"

namespace {

constexpr ui16 kMediumType = 0x0408;
constexpr ui8 kWorm = 0x80;

// Out with the cartridge, in with one of the kind.
void swap(Steps& s, ui32 kind) {
    // The unload must come first, so that the wait that follows sees a fresh load even when the
    // same kind is asked for again.
    s.hold(s.ctx.utils->WaitNonMediaReady(10000, 1) != 1);
    s.hold(s.ctx.utils->WaitMediaReady(300000, 1, kind) != 1);
}

// The medium-type parameter list: available data, the attribute header, the value (offset 9).
ui32 listLength(const Steps& s) { return 9u + s.ctx.utils->GetAttributeDesc(kMediumType)->length; }

// Fills the write buffer with the list as the drive returned it. This must run before the first
// write of the attribute, since later steps patch single bytes and send the rest unchanged. With a
// value of one byte the list is 10 bytes: 4 of available data, 5 of attribute header and the value
// at offset 9.
void readMediumType(Steps& s, const attr::Command& c) {
    s.options(kGood);
    dmarst("A");
    attr::Fields f;
    f.firstId = kMediumType;
    f.allocation = listLength(s);
    s.pass(SendCdb(c.Read(f)));
    copybuf("RW", 0, listLength(s));
}

// Sends the write buffer as it stands, so the type and flags from the last patch stay in force
// until something overwrites them.
i16 writeAttribute(const Steps& s, const attr::Command& c) {
    dmarst("A");
    return SendCdb(c.Write(listLength(s)));
}

i16 writeMediumType(const Steps& s, const attr::Command& c, ui8 type) {
    put_byte("W", 9, type);
    return writeAttribute(s, c);
}

// The WRITE ATTRIBUTE must be refused with this sense.
void refusedWrite(Steps& s, const attr::Command& c, ui8 key, ui16 ascq) {
    s.options(kCheckCondition);
    s.pass(writeAttribute(s, c));
    RequireSense(s, key, ascq);
}

void creatingBody(Steps& s, const attr::Command& c) {
    s.hold(s.ctx.utils->WaitMediaReady(300000, 1, 20009) != 1);
    readMediumType(s, c);
    log_msg(" - Create WORM tape illegally with a WORM tape calibrated");
    s.options(kCheckCondition);
    s.pass(writeMediumType(s, c, kWorm), " - Incorrect sense data reported");
    RequireSense(s, 0x03, 0x8393);
    log_msg(" - Is the previous WORM tape still recoginzed as such?");
    swap(s, 20009);
    log_msg(" - Test illegal values for MEDIUM TYPE Medium attribute");
    swap(s, 20007);
    for (int t = 0; t <= 0xFF; ++t) {
        // 0x80 is the legal value and would turn the cartridge into WORM, spoiling the remaining
        // refusals. The other 255 values, 0x00 included, must be refused.
        if (t == kWorm) continue;
        log_msg(" - Setting illegal media type: 0x%02X", t);
        put_byte("W", 9, static_cast<ui32>(t));
        refusedWrite(s, c, 0x05, 0x2600);
    }
    log_msg(" - Create WORM tape with degaused media");
    s.options(kGood, 300);
    // Puts 0x80 back over the 0xFF left by the loop. The refusals that follow send this same list,
    // so they test the tape and not the value.
    s.pass(writeMediumType(s, c, kWorm));
    log_msg(" - Create WORM tape illegally with 2 filemarks at BOT");
    swap(s, 20007);
    RewindToBot(s);
    s.options(kGood, 300);
    s.pass(cdb6(0x10, 0, 0, 0, 0x02, 0));
    refusedWrite(s, c, 0x03, 0x8393);
    log_msg(" - Create WORM tape illegally with 64K data at BOT");
    RewindToBot(s);
    Write64k(s);
    refusedWrite(s, c, 0x03, 0x8393);
    log_msg(" - Create WORM tape illegally with 2 bytes data at BOT");
    RewindToBot(s);
    set_fixed(0);
    // With the fixed bit at 0 the transfer length counts bytes, so 0x02 writes one block of two
    // bytes.
    s.pass(cdb6(0x0A, 0, 0, 0, 0x02, 0));
    refusedWrite(s, c, 0x03, 0x8393);
    log_msg(" - Create WORM tape with single filemark at BOT");
    RewindToBot(s);
    // One filemark at BOT is the content still allowed, in contrast to the two filemarks refused
    // above.
    s.pass(cdb6(0x10, 0, 0, 0, 0x01, 0));
    s.options(kGood);
    s.pass(writeAttribute(s, c));
    log_msg(" - Create WORM tape with R/O bit in parameter header reset");
    swap(s, 20007);
    // Byte 6 is the third byte of the attribute header, after the 4-byte length and the 2-byte
    // identifier. Its top bit is the read-only bit, so 0x80 becomes 0x00, and it stays cleared in
    // the writes that follow.
    put_byte("W", 6, get_byte("W", 6) & 0x7F);
    s.options(kGood, 300);
    s.pass(writeMediumType(s, c, kWorm));
    log_msg(" - Create WORM tape illegally with no tape");
    s.hold(s.ctx.utils->WaitNonMediaReady(10000, 1) != 1);
    refusedWrite(s, c, 0x02, 0x3A00);
    log_msg(" - Create WORM tape illegally with a TQ tape with TQ-160 format");
    s.hold(s.ctx.utils->WaitMediaReady(300000, 1, 20002) != 1);
    refusedWrite(s, c, 0x03, 0x8393);
    log_msg(" - Create WORM tape illegally with a VRKtapeIV with VRK1 format");
    swap(s, 10000);
    refusedWrite(s, c, 0x03, 0x8393);
    log_msg(" - Create WORM tape illegally with a write protected TQ1 media");
    swap(s, 20006);
    refusedWrite(s, c, 0x07, 0x2780);
    // Ends with the kind that the access and read tests ask for at their start.
    swap(s, 20009);
}

// The TapeAlert page's flag 0x3C (byte 303) must be v; a read clears it.
void flagIs(Steps& s, ui8 v) {
    s.options(kGood);
    // Byte 303 follows from the page layout: a 4-byte header, then 5 bytes for each flag with the
    // value last. Flag 60 starts at 4 + 59 * 5 = 299 and its value is at 303.
    MiscTapeAlertIs(s, 303, v);
}
void flagSet(Steps& s) {
    log_msg(" - Verify tape alert flag set");
    flagIs(s, 1);
}
void flagReset(Steps& s) {
    log_msg(" - Verify tape alert flag reset");
    flagIs(s, 0);
}

// The rewind runs under good status and only the command under CHECK CONDITION. The command passed
// in must therefore not set the options itself, which lets the same helper serve for accepted and
// refused writes.
void rejectedAt(Steps& s, void (*command)(Steps&)) {
    s.options(kGood, 400);
    RewindToBot(s);
    s.options(kCheckCondition);
    command(s);
    RequireSense(s, 0x07, 0x5095);
}
void oneFilemark(Steps& s) { s.pass(cdb6(0x10, 0, 0, 0, 0x01, 0)); }
// Issued without a rewind, and refused with 03/83/90 rather than the 07/50/95 of a refused write.
void eraseLong(Steps& s) {
    s.options(kCheckCondition);
    s.pass(cdb6(0x19, 0x01, 0, 0, 0, 0));
    RequireSense(s, 0x03, 0x8390);
}

// Flag 0x3C in the TapeAlert flags attribute (bit 4 of byte 7 of the third attribute's value).
ui8 attributeFlag(Steps& s, const attr::Command& c, std::vector<ui8>& buffer) {
    log_msg(" - Retrieving the tape alert flags via device attribute");
    ui32 total = 0, first = 0x10000;
    ui16 count = 0;
    s.ctx.utils->AccumulateAttribute(0, &total, &count, &first);
    log_msg(" - 1st attribute ID = %d (0x%04X)", 0, 0);
    log_msg(" - Total expected allocation length = %d (0x%04X)", total, total);
    log_msg(" - Expecting %d attribute(s) to be returned", count);
    log_msg(" - Expecting attribute ID 0x%04X to be first", first);
    dmarst("A");
    attr::Fields f;
    f.allocation = total;
    s.options(kGood);
    s.pass(SendCdb(c.Read(f)));
    buffer.assign(total, 0);
    for (ui32 i = 0; i < total; ++i) buffer[i] = get_byte("R", i);
    const ui8* header = s.ctx.utils->FindAttribute(2, buffer.data(), total);
    // The 5 header bytes and 8 value bytes must lie inside the copy before byte 12 is read.
    // Unexpected does not return, so the header is not null past this point.
    if (!header || header + 5 + 8 > buffer.data() + buffer.size())
        attr::Unexpected(s, 4, header ? static_cast<ui32>(header[0] << 8 | header[1]) : 0xFFFFFFFFu);
    // Flags are numbered from 1, highest bit first. Flag 60 has index 59: byte 59 / 8 = 7, and 59
    // % 8 = 3 places from the top is bit 4.
    return static_cast<ui8>((header[5 + 7] >> 4) & 1);
}

void accessBody(Steps& s, const attr::Command& c) {
    s.hold(s.ctx.utils->WaitMediaReady(300000, 1, 20009) != 1);
    set_fixed(0);
    std::vector<ui8> buffer;
    log_msg(" - VERIFY APPEND OPERATIONS ACCEPTED");
    s.options(kGood, 400);
    dmarst("A");
    log_msg(" - Verify write allowed at EOD");
    // SPACE with code 3 moves to end of data, the place where a WORM cartridge accepts new blocks.
    s.pass(cdb6(0x11, 0x03, 0, 0, 0, 0));
    s.options(kGood);
    Write64k(s);
    oneFilemark(s);
    log_msg(" - VERIFY WRITE REJECTED");
    rejectedAt(s, Write64k);
    flagSet(s);
    // Reading the flag just above cleared it, so a second read must give 0.
    flagReset(s);
    log_msg(" - VERIFY WRITE FILEMARK REJECTED");
    log_msg(" - Corrective action not yet taken");
    rejectedAt(s, oneFilemark);
    // The refusal repeats but the flag stays 0: once reported, it is not raised again until the
    // cartridge has been unloaded. The next block swaps first and expects 1.
    flagReset(s);
    log_msg(" - VERIFY WRITE FILEMARK REJECTED");
    log_msg(" - Corrective action has been taken by unload");
    swap(s, 20001);
    rejectedAt(s, oneFilemark);
    flagSet(s);
    flagReset(s);
    log_msg(" - Verify erasing never allowed");
    log_msg(" - Corrective action not yet taken");
    eraseLong(s);
    flagReset(s);
    log_msg(" - Verify erasing never allowed");
    log_msg(" - Corrective action has been taken by unload");
    swap(s, 20001);
    eraseLong(s);
    flagSet(s);
    flagReset(s);
    log_msg(" - VERIFY UNLOAD RESETS FLAG");
    log_msg(" - Corrective action has been taken by unload");
    swap(s, 20001);
    // The flag is deliberately not read after this refusal. A read would clear it, and the check
    // after the unload would then prove nothing.
    rejectedAt(s, Write64k);
    log_msg(" - Verify unload causes tape alert flag resetting");
    s.hold(s.ctx.utils->WaitNonMediaReady(10000, 1) != 1);
    flagReset(s);
    log_msg(" - ATTRIBUTE TAPE ALERT FLAGS DURING NEXT LOAD");
    s.hold(s.ctx.utils->WaitMediaReady(300000, 1, 20001) != 1);
    log_msg(" - Verify tape alert flag set");
    // The attribute reports the flags of the previous load, so it must show 1 although the log
    // page has just read 0.
    if (const ui8 bit = attributeFlag(s, c, buffer); bit != 1) {
        log_msg(" - Tape alert flags via read attribute are previous load flags");
        log_msg(" - Previous load flag #%d = 0x%02X, instead of = 1", 60, bit);
        s.fail();
    }
    log_msg(" - Verify tape alert flag are \"sticky\"");
    // Unlike the log page, reading the attribute must not clear the flag, so the second read has
    // to give 1 again.
    if (const ui8 bit = attributeFlag(s, c, buffer); bit != 1) {
        log_msg(" - Tape alert flags via read attribute are \"sticky\"");
        log_msg(" - \"sticky\" flag #%d = 0x%02X, instead of = 1", 60, bit);
        s.fail();
    }
    log_msg(" - VERIFY TAPE ALERTS CLEARED AFTER RESET");
    rejectedAt(s, Write64k);
    log_msg(" - Verify tape alert flag 0x3C reset due to bus reset");
    bus_reset();
    s.hold(s.ctx.utils->WaitMediaReady(300000, 1, 20009) != 1);
    flagIs(s, 0);
}

void readBody(Steps& s) {
    s.hold(s.ctx.utils->WaitMediaReady(300000, 1, 20009) != 1);
    s.options(kGood, 400);
    set_fixed(0);
    dmarst("A");
    log_msg(" - Verify write only allowed at EOD");
    s.pass(cdb6(0x11, 0x03, 0, 0, 0, 0));
    s.options(kGood);
    Write64k(s);
    s.options(kGood);
    oneFilemark(s);
    // 0xFFFFFF is -1 as a 24-bit count: back over the filemark (code 1), then back over the block
    // (code 0). The reads that follow meet the block first and the filemark second.
    s.pass(cdb6(0x11, 0x01, 0xFF, 0xFF, 0xFF, 0));
    s.pass(cdb6(0x11, 0x00, 0xFF, 0xFF, 0xFF, 0));
    log_msg(" - Read data block previously written");
    Read64k(s);
    s.options(kCheckCondition);
    log_msg(" - Read data filemark previously written");
    Read64k(s);
    s.options(kGood);
    // Meeting a filemark gives CHECK CONDITION with sense key 0, so the sense is fetched and
    // compared with 00/00/01 to tell it from a real error.
    s.pass(s.ctx.senseCheck->FetchSense());
    if (s.ctx.senseCheck->CheckSenseFields(0x00, 0x0001, 0) != 0) s.fail(" - Incorrect sense data when reading filemark");
}

void tamperedBody(Steps& s) {
    s.options(kGood);
    dmarst("A");
    set_fixed(0);
    log_msg(" - Ask for the tampered WORM tape");
    swap(s, 20010);
    s.options(kGood, 400);
    dmarst("A");
    RewindToBot(s);
    s.options(kCheckCondition, 400);
    log_msg(" - Read filemark at BOT");
    // The first read meets the filemark at BOT and so ends in CHECK CONDITION, but it moves past
    // it, and the next read gets the block.
    Read64k(s);
    s.options(kGood, 400);
    log_msg(" - Read data block previously written from BOT");
    Read64k(s);
    log_msg(" - Verify write is never allowed to tampered media");
    s.options(kCheckCondition);
    Write64k(s);
    RequireSense(s, 0x07, 0x5095);
    s.options(kGood, 1200);
    log_msg(" - Read up to the corrupted part");
    // Each READ asks for 0x010000 = 65536 bytes. The result is not passed to the step checks,
    // because the first non-zero return is the expected way out of the loop.
    while (cdb6(0x08, 0, 0x01, 0, 0, 0) == 0) {
    }
    log_line("!-ERROR OK-!, caused by reaching corrupted part on media");
    s.options(kCheckCondition);
    Write64k(s);
    RequireSense(s, 0x03, 0x1101);
    s.hold(s.ctx.utils->WaitNonMediaReady(10000, 1) != 1);
}

void appendBody(Steps& s, const attr::Command& c) {
    s.options(kGood);
    set_fixed(0);
    swap(s, 20007);
    // Loads the write buffer for the conversion below; this body does not rely on what an earlier
    // sub-test left there.
    readMediumType(s, c);
    log_msg(" - Create WORM tape with degaused media");
    s.options(kGood, 300);
    s.pass(writeMediumType(s, c, kWorm));
    swap(s, 20001);
    s.options(kGood, 300);
    Write64k(s);
    s.hold(s.ctx.utils->WaitNonMediaReady(10000, 1) != 1);
}

}  // namespace

const GlcVrk3Morvale::SubTest<GlcVrk3Morvale> GlcVrk3Morvale::kRunOrder[5] = {
    &GlcVrk3Morvale::CreatingWorm, &GlcVrk3Morvale::AccessOperations, &GlcVrk3Morvale::ReadWorm,
    &GlcVrk3Morvale::TamperedWorm, &GlcVrk3Morvale::DegaussedAppend,
};

i16 GlcVrk3Morvale::RunSubTests(ui16* index) {
    // Starts with an empty drive, since the first sub-test waits for a cartridge without unloading
    // one. If the unload fails, no sub-test is run.
    if (utils->WaitNonMediaReady(10000, 1) == 1) return 1;
    return RunSubTestTable(kRunOrder, index, true);
}

i16 GlcVrk3Morvale::CreatingWorm(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("creating WORM tapes"), [this](Steps& s) { creatingBody(s, AttributeCommand()); });
}
i16 GlcVrk3Morvale::AccessOperations(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("access operations"), [this](Steps& s) { accessBody(s, AttributeCommand()); });
}
i16 GlcVrk3Morvale::ReadWorm(ui16 n) { return Guarded(n, VRK_PLAIN_LINES("read WORM tape"), readBody); }
i16 GlcVrk3Morvale::TamperedWorm(ui16 n) { return Guarded(n, VRK_PLAIN_LINES("tampered WORM tape"), tamperedBody); }
i16 GlcVrk3Morvale::DegaussedAppend(ui16 n) {
    return Guarded(n, VRK_PLAIN_LINES("degaused WORM append"), [this](Steps& s) { appendBody(s, AttributeCommand()); });
}
