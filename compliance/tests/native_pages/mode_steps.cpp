/*
 * Steps shared by tests of the 6-byte and 10-byte MODE SENSE and MODE SELECT commands: CDB
 * building, expected reply lengths, a compression check and a walk over the bytes of a mode page.
 * The page walk reads a page into buffer "R", copies it to "W", changes a byte there, sends it
 * with MODE SELECT and checks the outcome. "R" stays as the reference from which changed bytes are
 * worked out and restored, so a page has to be read before anything is changed or sent.
 */
#include "compliance/tests/native_pages/mode_steps.h"

#include <algorithm>

namespace modesteps {

namespace {

constexpr ui8 kImplementedPages[] = {0x00, 0x01, 0x02, 0x0A, 0x0F, 0x10, 0x11, 0x1C, 0x3D, 0x3E, 0x3F};
constexpr ui8 kDataSecurityPage = 0x26;
constexpr ui32 kPatternBytes = 65536;

}  // namespace

generic::Texts ProperLunTexts(bool ten) {
    static constexpr generic::Texts k6{"Validating proper LUN (CDB-6) operating test",
                                       " - Passed validation of proper LUN (CDB-6) operating test",
                                       " - Failed validation of proper LUN (CDB-6) operating test"};
    static constexpr generic::Texts k10{"Validating proper LUN (CDB-10) operating test",
                                        " - Passed validation of proper LUN (CDB-10) operating test",
                                        " - Failed validation of proper LUN (CDB-10) operating test"};
    return ten ? k10 : k6;
}

generic::Texts ReservedFieldsTexts(bool ten) {
    static constexpr generic::Texts k6{"Validating res. fields (CDB-6) permutation test",
                                       " - Passed validation of res. fields (CDB-6) test",
                                       " - Failed validation of res. fields (CDB-6) test; byte #%d"};
    static constexpr generic::Texts k10{"Validating res. fields (CDB-10) permutation test",
                                        " - Passed validation of res. fields (CDB-10) test",
                                        " - Failed validation of res. fields (CDB-10) test; byte #%d"};
    return ten ? k10 : k6;
}

bool AcceptedPageCode(ui8 code, bool gen3) {
    if (gen3 && code == kDataSecurityPage) return true;
    return std::find(std::begin(kImplementedPages), std::end(kImplementedPages), code) != std::end(kImplementedPages);
}

// `extra` only adds to the common set, so a code listed here is left out of the illegal page code
// walk in pageCodes().
bool Pages::Implemented(ui8 code) const {
    return AcceptedPageCode(code, gen3) || std::find(extra.begin(), extra.end(), code) != extra.end();
}

// The totals count the 12 bytes ahead of the page. For 0x3F, 104 is those 12 plus the pages' own
// 12+16+12+16+16+8+12 bytes (0x01, 0x02, 0x0A, 0x0F, 0x10, 0x11, 0x1C); generation 3 adds the 36
// of page 0x26, giving 140. A nonzero `allPages` overrides both.
ui16 Pages::ReplyLength(ui8 page, bool ten) const {
    ui16 n = 0;
    switch (page) {
        case 0x00: n = 12; break;
        case 0x01:
        case 0x0A:
        case 0x1C: n = 24; break;
        case 0x02:
        case 0x0F:
        case 0x10: n = 28; break;
        case 0x11: n = 20; break;
        case 0x26: n = 48; break;
        case 0x3F: n = allPages ? allPages : gen3 ? 140 : 104; break;
        default:
            // There is no break on a match, so the last entry for a code wins. A page found
            // nowhere keeps n at 0.
            for (const Walked& w : walked)
                if (w.code == page) n = w.length;
            break;
    }
    // The 10-byte command's mode header is 8 bytes instead of 4, so page 0x0F gives 28 or 32.
    return static_cast<ui16>(n + (ten ? 4 : 0));
}

i16 ModeSense(bool ten, ui8 byte1, ui8 byte2, ui16 allocation) {
    // The 6-byte CDB has one length byte, so only the low eight bits of the allocation survive:
    // 260 would go out as 4.
    if (!ten) return cdb6(0x1A, byte1, byte2, 0, static_cast<ui8>(allocation), 0);
    return cdb10(0x5A, byte1, byte2, 0, 0, 0, 0, static_cast<ui8>(allocation >> 8), static_cast<ui8>(allocation), 0);
}

i16 ModeSelect(bool ten, ui8 byte1, ui16 length) {
    if (!ten) return cdb6(0x15, byte1, 0, 0, static_cast<ui8>(length), 0);
    return cdb10(0x55, byte1, 0, 0, 0, 0, 0, static_cast<ui8>(length >> 8), static_cast<ui8>(length), 0);
}

i16 GetModePage(utilities* u, bool ten, ui8 pc, ui8 page, ui16 allocation) {
    return ten ? u->GetModePage10(pc, page, allocation) : u->GetModePage6(pc, page, static_cast<ui8>(allocation));
}

void DataCopy(bool ten, ui16 n) {
    copybuf("RW", 0, n);
    // Must follow the copy, which would overwrite it. The mode data length returned by MODE SENSE
    // is a reserved field in MODE SELECT data.
    PutModeDataLength(ten, 0);
}

void PutModeDataLength(bool ten, ui16 length) {
    if (!ten) {
        put_byte("W", 0, length & 0xFF);
        return;
    }
    put_byte("W", 0, length >> 8);
    put_byte("W", 1, length & 0xFF);
}

void CompressionCheck(Steps& s, bool enabled) {
    log_msg(" - Reset all values on compression ratio page");
    // Comes before the write so that the ratio read below covers this test's data alone.
    s.pass(log_select(1, 0, 0, 0));
    log_msg(enabled ? " - Verify compression is enabled" : " - Verify compression is disabled");
    setfill_buf("W");
    // The pattern sets two bytes of every four: the other two are cleared first, so that the ratio
    // does not depend on what an earlier test left in the buffer.
    fill_const(0, 0, kPatternBytes);
    fill_blk_word16(0, 4, 0, kPatternBytes);
    dmarst("A");
    log_msg(" - Rewind to BOT");
    s.pass(rewind_tape(0));
    log_msg(" - Write data to tape, but it will be buffered");
    s.pass(write6(kPatternBytes));
    CompressionStats stats{};
    s.hold(s.ctx.utils->GetCompressionStats(&stats, 1) != 1);
    // The ratio in hundredths: exactly 100 without compression.
    const bool ok = enabled ? stats.writeRatio > 100 : stats.writeRatio == 100;
    // A ratio left at its initial 0 satisfies neither case, so it fails whether compression is
    // enabled or not.
    if (ok) return;
    log_msg(enabled ? " - Write compression ratio must > 1.0" : " - Write compression ratio must = 1.0");
    log_msg(" - Target is reporting write comp ratio = %f", stats.writeRatio * 0.01);
    s.fail();
}

// ---- the page list ----------------------------------------------------------------------------

void PageList::read(ui8 page, ui16 allocation, const char* pageLine) {
    if (pageLine) log_msg("%s", pageLine);
    dmarst("A");
    s_.hold(s_.ctx.utils->GetModePage10(0x00, page, allocation) != 1);
    copy(allocation);
}

void PageList::copy(ui16 length) {
    log_msg(" - Copy page data to the Z-Edaz write buffer");
    DataCopy(true, length);
    // Every later send() uses this as its parameter list length, and rounded() as its allocation
    // length.
    length_ = length;
}

i16 PageList::send() const {
    dmarst("A");
    return ModeSelect(true, s_.lun(0x10), length_);
}

// `shown` is what the log prints, `value` is the whole byte written. With a byte of 0x10 and mask
// 0x04, bitProbe logs 0x04 but writes 0x14. The step text must take three values: the offset
// twice, then `shown`.
void PageList::change(const char* step, ui32 n, ui8 shown, ui8 value, const char* reason) const {
    log_msg(step, n, n, shown);
    put_byte("W", n, value);
    if (reason) log_msg("%s", reason);
}

// Expects ILLEGAL REQUEST with "invalid field in parameter list", and sense data pointing at this
// bit and byte. The expected status goes back to good straight after the send, so that later
// commands are not expected to fail.
void PageList::rejected(ui8 bit, ui16 field) const {
    s_.options(kCheckCondition);
    s_.pass(send());
    s_.options(kGood);
    s_.sense(0x05, 0x2600);
    s_.pass(s_.ctx.senseCheck->ValidateKeySpecific(0, 1, bit, field));
}

void PageList::accepted() const {
    s_.options(kGood);
    s_.pass(send());
}

void PageList::rounded(const Rounding& r, std::initializer_list<std::pair<ui32, ui8>> expected) const {
    s_.options(kCheckCondition);
    s_.pass(send());
    s_.options(kGood);
    // Recovered error, "rounded parameter": the drive took the data but adjusted a value.
    s_.sense(0x01, 0x3700);
    log_msg(" - Verify the value was actually rounded");
    log_msg("%s", r.pageLine);
    dmarst("A");
    // This replaces the contents of "R", so a later restore() writes back the values the drive
    // reported after rounding.
    s_.hold(s_.ctx.utils->GetModePage10(0x00, r.page, length_) != 1);
    for (const auto& [at, value] : expected) {
        if (get_byte("R", at) == value) continue;
        log_msg(r.notRounded, at, at);
        s_.fail();
    }
}

void PageList::restore(ui32 n) const {
    log_msg(" - Restore this bytes original value in write buf");
    put_byte("W", n, get_byte("R", n));
}

void PageList::head(ui8 pageLength) const {
    // Byte 16 is the page's first byte, after the 8-byte header and an 8-byte block descriptor. No
    // restore is needed here, because pageCodes() rebuilds the same byte from "R" and restores it
    // at the end.
    bitWalk(16, 0xC0, kOwnBits, 16, 0, false);
    pageCodes();
    pageLengths(pageLength);
}

void PageList::pageCodes() const {
    for (ui8 code = 0; code <= 0x3F; ++code) {
        if (pages_.Implemented(code)) continue;
        // The top two bits are kept so that the page code is the only thing wrong: 0x80 with code
        // 0x03 sends 0x83. The expected pointer is bit 5, the highest bit of the six-bit code.
        change(" - Set page byte #%d(0x%02X), with page code 0x%02X", 16, code,
               static_cast<ui8>((get_byte("R", 16) & 0xC0) | code), " - This is an illegal page code");
        rejected(5, 16);
    }
    restore(16);
}

void PageList::pageLengths(ui8 pageLength) const {
    // An int is needed: a ui8 would wrap from 0xFF to 0 and the loop would never end.
    for (int v = 0; v <= 0xFF; ++v) {
        if (v == pageLength) continue;
        change(kSetValue, 17, static_cast<ui8>(v), static_cast<ui8>(v), " - This additional page length is illegal");
        rejected(7, 17);
    }
    restore(17);
}

// Tries the single-bit values 0x01, 0x02, 0x04 up to 0x80, skipping the one the page already
// holds. `n` is the byte changed and `field` the byte the sense data must name, so the two may
// differ.
void PageList::countWalk(ui32 n, ui16 field, const char* reason) const {
    const ui8 own = get_byte("R", n);
    for (int v = 0x01; v <= 0x80; v <<= 1) {
        if (v == own) continue;
        change(kSetCount, n, static_cast<ui8>(v), static_cast<ui8>(v), reason);
        rejected(7, field);
    }
    restore(n);
}

// Changes one bit of the value in "R" and leaves the result in "W"; restoring it is up to the
// caller.
void PageList::bitProbe(const char* step, ui32 n, ui8 bit, bool clear, ui8 pointer, ui16 field) const {
    const ui8 mask = static_cast<ui8>(1u << bit);
    const ui8 own = get_byte("R", n);
    change(step, n, mask, static_cast<ui8>(clear ? own & ~mask : own | mask), kIllegalBit);
    rejected(pointer, field);
}

// Walks the bits selected by `bits`, lowest first; 0xC0 tests bit 6, then bit 7. A negative
// `field` means the error is expected at `n` itself, and `pointers` is indexed by bit number. A
// bit in both `legal` and `cleared` is treated as legal.
void PageList::bitWalk(ui32 n, ui8 bits, const Pointers& pointers, int field, ui8 cleared, bool restoreAfter,
                       ui8 legal) const {
    for (ui8 bit = 0; bit < 8; ++bit) {
        const ui8 mask = static_cast<ui8>(1u << bit);
        if (!(bits & mask)) continue;
        const ui16 f = static_cast<ui16>(field < 0 ? n : field);
        if (legal & mask) {
            change(kSetMask, n, mask, static_cast<ui8>(get_byte("R", n) | mask), " - This bit is legal");
            accepted();
        } else if (cleared & mask) {
            // The clear walk of a bit the drive requires set: its own step line, no reason line.
            change(kResetMask, n, mask, static_cast<ui8>(get_byte("R", n) & ~mask));
            rejected(pointers[bit], f);
        } else {
            bitProbe(kSetMask, n, bit, false, pointers[bit], f);
        }
    }
    // Each step starts again from "R", so changes do not add up and one restore at the end is
    // enough. Without it the last changed byte stays in "W" for the next send.
    if (restoreAfter) restore(n);
}

}  // namespace modesteps
