// MODE SELECT: the frame, the run tables, the CDB sub-tests (1 to 13), the header and block
// descriptor sub-tests (14 to 17) and the two that are not supported (31, 32).
#include "compliance/tests/native_pages/modesel.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_pages/mode_steps.h"

namespace {

using namespace modesteps;

// The flags of the generation-2 drives (and entry 0), and those the generation-3 drives add.
constexpr ui8 kGen2Flags[] = {0, 3, 4, 5, 6, 9, 11, 12, 17, 18, 20, 21, 30, 31, 32, 33, 34, 40, 42, 43};
// Each number is used directly as an index into g_tapeAlertSupported, so it must stay below
// kTapeAlertEntries. These flags are not part of the initial table; AddGen3TapeAlertFlags sets
// them when a generation 3 object is constructed.
constexpr ui8 kGen3Flags[] = {7, 19, 22, 38, 50, 59, 60};

// Entries not listed stay 0 through the value initialisation. Being constexpr, the table can fill
// g_tapeAlertSupported during constant initialisation, so it is complete before any constructor
// that adds flags can run.
constexpr std::array<ui8, kTapeAlertEntries> gen2Table() {
    std::array<ui8, kTapeAlertEntries> t{};
    for (ui8 f : kGen2Flags) t[f] = 1;
    return t;
}

// The header and block descriptor (12 or 16 bytes) of the current values.
constexpr ui16 headerAndDescriptorLength(bool ten) { return ten ? 16 : 12; }

// The set-up of the proper LUN and unused bits sub-tests: the current header and block descriptor
// copied to "W", the list the commands send.
void currentHeader(Steps& s, bool ten) {
    log_msg(" - Get hdr and block data");
    dmarst("A");
    // The helper returns 1 on success and hold takes the failing condition, so a failed read ends
    // the body here, before old bytes of "R" could be copied as the list.
    s.hold(GetModePage(s.ctx.utils, ten, 0x00, 0x00, headerAndDescriptorLength(ten)) != 1);
    log_msg(" - Copy page data to the Z-Edaz write buffer");
    DataCopy(ten, headerAndDescriptorLength(ten));
}

// CDB byte 4 announces 12 bytes, which must equal headerAndDescriptorLength(false), the amount
// currentHeader puts into "W". The mask 0x0E for byte 1 leaves out SP (bit 0), PF (bit 4) and the
// LUN bits (5 to 7), which have a meaning of their own; 0x3C for the control byte likewise leaves
// out flag and link (bits 0 and 1) and the two top bits.
const generic::Row kSelect6{
    .cdb = MakeCdb6(0x15, 0x10, 0, 0, 12, 0),
    .tag = " (CDB-6)",
    .reserved = {{1, 0x0E}, {2, 0xFF}, {3, 0xFF}, {5, 0x3C}},
    .linked = {generic::Stub::B, 2, 12},
    .lunTexts = ProperLunTexts(false),
    .reservedTexts = ReservedFieldsTexts(false),
    .lunExtra = {[](Steps& s) { currentHeader(s, false); }, nullptr},
    .unusedExtra = {[](Steps& s) {
                        // The expected status stays as last set, so it is put to good before the
                        // MODE SENSE of the set-up is judged.
                        s.options(kGood);
                        currentHeader(s, false);
                    },
                    nullptr},
};

// Bytes 7 and 8 hold the list length, 0x0010 = 16 for the 8-byte header and the 8-byte descriptor,
// so they are absent from the reserved masks. A change of either length has to be made here, in
// .linked and in headerAndDescriptorLength together.
const generic::Row kSelect10{
    .cdb = Cdb{10, {0x55, 0x10, 0, 0, 0, 0, 0, 0x00, 0x10, 0}},
    .tag = " (CDB-10)",
    .reserved = {{1, 0x0E}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {5, 0xFF}, {6, 0xFF}, {9, 0x3C}},
    .linked = {generic::Stub::C, 2, 16},
    .lunTexts = ProperLunTexts(true),
    .reservedTexts = ReservedFieldsTexts(true),
    .lunExtra = {[](Steps& s) { currentHeader(s, true); }, nullptr},
    .unusedExtra = {[](Steps& s) {
                        s.options(kGood);
                        currentHeader(s, true);
                    },
                    nullptr},
};

// The command under test of the flush kind: MODE SELECT(10) with PF and no parameter list.
const generic::Row kSelectFlush{.cdb = Cdb{10, {0x55, 0x10}}, .flush = {generic::Flush::MustNot}};

const SubTestLines kLink6 = VRK_SUB_TEST_LINES("flag & link bits (CDB-6)");
const SubTestLines kLink10 = VRK_SUB_TEST_LINES("flag & link bits (CDB-10)");
const SubTestLines kPfSp6 = VRK_SUB_TEST_LINES("PF & SP bits (CDB-6)");
const SubTestLines kPfSp10 = VRK_SUB_TEST_LINES("PF & SP bits (CDB-10)");
const SubTestLines kListLength6 = VRK_SUB_TEST_LINES("param. list len. (CDB-6)");
const SubTestLines kListLength10 = VRK_SUB_TEST_LINES("param. list len. (CDB-10)");
const SubTestLines kHeader6 = VRK_SUB_TEST_LINES("header fields (CDB-6)");
const SubTestLines kHeader10 = VRK_SUB_TEST_LINES("header fields (CDB-10)");
const SubTestLines kDescriptor6 = VRK_SUB_TEST_LINES("block desc. (CDB-6)");
const SubTestLines kDescriptor10 = VRK_SUB_TEST_LINES("block desc. (CDB-10)");
const SubTestLines kZunt = VRK_SUB_TEST_LINES("Zunt");
const SubTestLines kPeripheral = VRK_SUB_TEST_LINES("periph. device");

// ---- sub-tests 7 and 8: the changeable header and block descriptor, then the kind ----

template <class T>
void flagLinkBody(Steps& s, T& t, bool ten) {
    const ui16 length = headerAndDescriptorLength(ten);
    if (!ten) {
        log_msg(" - Get the header and block descriptor for this test");
        dmarst("A");
    }
    // 0x40 is page control 01b in bits 6 and 7 of CDB byte 2, which asks for the changeable
    // values. Page code 0 with 12 or 16 bytes ends the reply right after the block descriptor.
    s.hold(GetModePage(s.ctx.utils, ten, 0x40, 0x00, length) != 1);
    // The expected mode data length does not count its own field: a 12-byte reply must report 11
    // and a 16-byte reply 14. A mismatch ends the body before the flag and link commands are sent.
    HeaderAndDescriptor(s, t, ten, length);
    log_msg(" - Copy these parameters to write buffer");
    // MODE SELECT takes its list from "W", so the copy has to be made before the kind runs with a
    // row that announces exactly this many bytes.
    DataCopy(ten, length);
    if (!ten) dmarst("A");
    generic::FlagLinkBody(s, ten ? kSelect10 : kSelect6);
}

// ---- sub-tests 10 to 13 ----

// A MODE SELECT of the list that must be refused with the sense given, pointing at the CDB field.
void refusedCdb(Steps& s, bool ten, ui8 byte1, ui16 length, ui16 ascAscq, ui8 field, ui8 bit) {
    // The refusal is expected just for this one command. The expectation goes back to good
    // straight after it, so that the commands that follow are not judged against CHECK CONDITION.
    // Note the argument order, field before bit, which is the reverse of PageList::rejected.
    s.options(kCheckCondition);
    s.pass(ModeSelect(ten, byte1, length));
    s.options(kGood);
    s.sense(0x05, ascAscq);
    s.fieldPointer(field, bit);
}

// Sends two lists, one that ends with the block descriptor and one that also carries page 0x01 (12
// more bytes: 24 or 28), under the four combinations of PF and SP. Nothing alters "W" between the
// four commands, so one copy serves them all. PF=0 is good for the list without a page and refused
// for the one with it, SP=1 is refused for both, and PF=1 with SP=0 is good for both.
void pfSpBody(Steps& s, bool ten) {
    const struct {
        ui8 page;
        ui16 length;
    } kLists[] = {{0x00, headerAndDescriptorLength(ten)}, {0x01, static_cast<ui16>(ten ? 28 : 24)}};
    for (const auto& list : kLists) {
        log_msg(" - Get current values on header & block desc.");
        dmarst("A");
        s.hold(GetModePage(s.ctx.utils, ten, 0x00, list.page, list.length) != 1);
        log_msg(" - Copy these parameters to write buffer");
        DataCopy(ten, list.length);
        const bool page = list.page != 0x00;
        log_msg(" - Issue cmd with PF=0 and SP=0");
        dmarst("A");
        if (page) {
            // A mode page needs the page format.
            refusedCdb(s, ten, s.lun(), list.length, 0x2400, 1, 4);
        } else {
            s.options(kGood);
            s.pass(ModeSelect(ten, s.lun(), list.length));
        }
        log_msg(" - Issue cmd with PF=0 and SP=1");
        dmarst("A");
        // With a page in the list both PF=0 and SP=1 are objectionable here. The drive must still
        // name bit 0, so SP takes precedence over PF in the expected pointer.
        refusedCdb(s, ten, s.lun(0x01), list.length, 0x2400, 1, 0);
        log_msg(" - Issue cmd with PF=1 and SP=0");
        dmarst("A");
        s.options(kGood);
        s.pass(ModeSelect(ten, s.lun(0x10), list.length));
        log_msg(" - Issue cmd with PF=1 and SP=1");
        dmarst("A");
        refusedCdb(s, ten, s.lun(0x11), list.length, 0x2400, 1, 0);
    }
}

}  // namespace

namespace modesel {

// For each page, sends every list length from 0 to the full reply and expects acceptance just
// where the list ends on a boundary: nothing, the header, the descriptor or the page. In the
// 6-byte form page 0x11 has n = 20, so 0, 4, 12 and 20 are accepted and the other 17 lengths
// refused. With lengthOne false, length 1 is left out.
void ListLengthBody(Steps& s, bool ten, const modesteps::Pages& pages, bool lengthOne) {
    struct Stage {
        const char* line;
        ui8 page;
        ui16 length6, length10;
    };
    // Rows must stay in ascending page code, because the insertion below relies on it. In each row
    // length10 is length6 + 4, the difference between the 8-byte and the 4-byte header.
    static const Stage kStages[] = {
        {" - Get current values on header & block desc.", 0x00, 12, 16},
        {" - Get current values on error recovery page", 0x01, 24, 28},
        {" - Get current values on discon/recon page", 0x02, 28, 32},
        {" - Get current values on control mode page", 0x0A, 24, 28},
        {" - Get current values on data compression page", 0x0F, 28, 32},
        {" - Get current values on device config. page", 0x10, 28, 32},
        {" - Get current values on medium partition page", 0x11, 20, 24},
        {" - Get current values on tape alert page", 0x1C, 24, 28},
    };
    // The pages the personality's drive adds go in page code order.
    std::vector<Stage> stages(std::begin(kStages), std::end(kStages));
    // Each added page goes before the first stage with a higher code: 0x09 lands ahead of 0x0A,
    // and a code above 0x1C goes to the end. The position is searched anew for each page, since an
    // insert invalidates iterators into the vector. The length given is that of the 6-byte form,
    // so 4 is added for the 10-byte one.
    for (const modesteps::Pages::Walked& w : pages.walked) {
        auto at = std::find_if(stages.begin(), stages.end(), [&](const Stage& st) { return st.page > w.code; });
        stages.insert(at, Stage{w.line, w.code, w.length, static_cast<ui16>(w.length + 4)});
    }
    // The descriptor length is the last byte of the header in both forms: byte 3 of 4, or byte 7
    // of 8, where it is the low half of a two-byte field.
    const ui16 headerLength = ten ? 8 : 4;
    const ui32 descriptorLengthAt = ten ? 7 : 3;
    s.options(kGood);
    for (const auto& st : stages) {
        const ui16 n = ten ? st.length10 : st.length6;
        log_msg("%s", st.line);
        dmarst("A");
        s.hold(GetModePage(s.ctx.utils, ten, 0x00, st.page, n) != 1);
        log_msg(" - Copy these parameters to write buffer");
        DataCopy(ten, n);
        for (ui16 l = 0; l <= n; ++l) {
            if (l == 1 && !lengthOne) continue;
            log_msg(ten ? " - Issue cmd with param. list len. = 0x%04X" : " - Issue cmd with param. list len. = 0x%02X", l);
            dmarst("A");
            const bool headerAlone = l == headerLength;
            if (l == 0 || headerAlone || l == headerAndDescriptorLength(ten) || l == n) {
                // A list cut after the header may not announce a descriptor that does not follow,
                // so the descriptor length is 0 for this one command. It must be set back to 8
                // afterwards, because the longer lists of the same stage are sent from the same
                // copy.
                if (headerAlone) put_byte("W", descriptorLengthAt, 0);
                s.options(kGood);
                log_msg(" - This cmd should be accepted by the target");
                s.pass(ModeSelect(ten, s.lun(0x10), l));
                if (headerAlone) put_byte("W", descriptorLengthAt, 8);
                continue;
            }
            s.options(kCheckCondition);
            log_msg(" - This cmd should be rejected by the target");
            s.pass(ModeSelect(ten, s.lun(0x10), l));
            s.options(kGood);
            // 0x1A00 is PARAMETER LIST LENGTH ERROR, unlike the 0x2400 of a bad CDB bit. The
            // pointer names bit 7 of the first byte of the length field: CDB byte 4, or byte 7 of
            // the pair 7 and 8.
            s.sense(0x05, 0x1A00);
            s.fieldPointer(ten ? 7 : 4, 7);
        }
    }
}

}  // namespace modesel

namespace {

// ---- sub-tests 14 to 17: one bit of the header or the block descriptor at a time ----

enum class BitClass : ui8 { Illegal, Ignored, Legal, Skipped };

// The pointer is read for Illegal rules alone. The line is read for Illegal and Skipped ones, and
// a Skipped rule must carry one, as headerBitWalk prints it without a fallback.
struct BitRule {
    BitClass kind;
    ui8 bitPointer;  // illegal: 0xFF = the bit itself
    const char* line = nullptr;  // in place of the class's own line
};

// The rules of each bit of a byte of the copy, lowest bit first.
using ByteRules = std::array<BitRule, 8>;

// For bytes where the drive must name the very bit that was set. 0xFF cannot be mistaken for a
// real pointer, which lies between 0 and 7.
constexpr BitRule kIllegalOwn{BitClass::Illegal, 0xFF};
constexpr BitRule kIgnored{BitClass::Ignored, 0};

ByteRules uniform(BitRule r) { return {r, r, r, r, r, r, r, r}; }

// Sets each bit of byte b of the copy in turn and sends the list under its rule; every bit it
// passes is cleared again, one the drive had set included.
void headerBitWalk(Steps& s, bool ten, ui32 b, const ByteRules& rules, ui16 field, const char* legalLine) {
    // The whole header and descriptor are sent for each bit, so the rest of "W" must already be
    // acceptable; otherwise a refusal would say nothing about the bit under test.
    const ui16 length = headerAndDescriptorLength(ten);
    for (ui8 bit = 0; bit < 8; ++bit) {
        const ui8 mask = static_cast<ui8>(1u << bit);
        const BitRule& r = rules[bit];
        log_msg(" - OR hdr byte #%d(0x%02X) with bit mask 0x%02X", b, b, mask);
        // A bit the drive had already set leaves the list unchanged: OR of 0x08 into a descriptor
        // length of 8 is still 8, which is why that bit can be legal.
        put_byte("W", b, get_byte("W", b) | mask);
        switch (r.kind) {
            case BitClass::Illegal:
                log_msg("%s", r.line ? r.line : " - This bit is illegally set");
                dmarst("A");
                s.options(kCheckCondition);
                s.pass(ModeSelect(ten, s.lun(0x10), length));
                s.options(kGood);
                s.sense(0x05, 0x2600);
                // The field comes from the caller and may differ from b: for a field of several
                // bytes the drive names the first one, so a bad bit in byte 7 of the long header
                // is expected at byte 6.
                s.pass(s.ctx.senseCheck->ValidateKeySpecific(0, 1, r.bitPointer == 0xFF ? bit : r.bitPointer, field));
                break;
            case BitClass::Ignored:
            case BitClass::Legal:
                log_msg("%s", r.kind == BitClass::Ignored ? " - This bit is ignored" : legalLine);
                dmarst("A");
                s.options(kGood);
                s.pass(ModeSelect(ten, s.lun(0x10), length));
                break;
            case BitClass::Skipped: log_msg("%s", r.line); break;
        }
        // Traced for a descriptor length of 8: bits 0 to 2 are sent as 0x09, 0x0A and 0x0C, bit 3
        // as 0x08, then bits 4 to 7 as 0x10 to 0x80, and the byte ends at 0. Skipped bits are
        // cleared as well, so the lists sent later carry them as 0.
        put_byte("W", b, get_byte("W", b) & ~mask);
    }
}

// The copy is also how "W" is brought back to a list the drive takes after a walk has altered it.
// The expected status must already be good when this is called.
void currentCopy(Steps& s, bool ten) {
    log_msg(" - Get current values on header & block desc.");
    dmarst("A");
    s.hold(GetModePage(s.ctx.utils, ten, 0x00, 0x00, headerAndDescriptorLength(ten)) != 1);
    log_msg(" - Copy these parameters to write buffer");
    DataCopy(ten, headerAndDescriptorLength(ten));
}

// The device-specific parameter: speed (bits 0-3) refused at bit 3, buffered mode left alone (in
// generation 3 only bit 4; bits 5-6 refused at bit 6), write protect ignored.
ByteRules deviceSpecificRules(bool gen3) {
    // The position in the returned list is the bit number, so the order of the eight entries
    // matters. The pointer 0 in the Skipped rules is a filler that is not read.
    constexpr BitRule kSpeed{BitClass::Illegal, 3};
    constexpr BitRule kBuffered{BitClass::Skipped, 0, " - These are the bufferred mode bits, don't test these"};
    if (!gen3) return {kSpeed, kSpeed, kSpeed, kSpeed, kBuffered, kBuffered, kBuffered, kIgnored};
    constexpr BitRule kBit4{BitClass::Skipped, 0, " - This is the bufferred mode bit, don't test this"};
    constexpr BitRule kOthers{BitClass::Illegal, 6, " - These are the other bufferred mode bits, bit is illegally set"};
    return {kSpeed, kSpeed, kSpeed, kSpeed, kBit4, kOthers, kOthers, kIgnored};
}

// One copy serves all the walks of the header. The descriptor length is walked last in both forms,
// because its walk leaves the byte at 0 and the list would then no longer describe the descriptor
// that follows.
void headerFieldsBody(Steps& s, bool ten, bool gen3) {
    constexpr BitRule kBdl{BitClass::Illegal, 7};
    ByteRules descriptorLength = uniform(kBdl);
    descriptorLength[3] = {BitClass::Legal, 0};  // 8 stays 8
    s.options(kGood);
    currentCopy(s, ten);
    constexpr const char* kLegal = " - This bit is legal";
    if (!ten) {
        // DataCopy has set the mode data length to 0, so each list here has exactly one bit set in
        // this reserved field, and the drive must name that bit.
        headerBitWalk(s, ten, 0, uniform(kIllegalOwn), 0, kLegal);
        headerBitWalk(s, ten, 1, uniform(kIgnored), 1, kLegal);
        headerBitWalk(s, ten, 2, deviceSpecificRules(gen3), 2, kLegal);
        headerBitWalk(s, ten, 3, descriptorLength, 3, kLegal);
        return;
    }
    headerBitWalk(s, ten, 0, uniform(kIllegalOwn), 0, kLegal);
    headerBitWalk(s, ten, 1, uniform(kIllegalOwn), 1, kLegal);
    headerBitWalk(s, ten, 2, uniform(kIgnored), 2, kLegal);
    headerBitWalk(s, ten, 3, deviceSpecificRules(gen3), 3, kLegal);
    headerBitWalk(s, ten, 4, uniform(kIllegalOwn), 4, kLegal);
    headerBitWalk(s, ten, 5, uniform(kIllegalOwn), 5, kLegal);
    headerBitWalk(s, ten, 6, uniform(kBdl), 6, kLegal);
    // Byte 7 is the low half of the descriptor length, so its refusals point at byte 6, bit 7,
    // just as those of byte 6 do.
    headerBitWalk(s, ten, 7, descriptorLength, 6, kLegal);
}

// Tries density codes one at a time: a fresh copy, the code put into it, the list sent, and for a
// code that is taken the density read back. The generation decides which codes belong to which
// outcome.
struct DensityWalk {
    Steps& s;
    bool ten;
    bool gen3;
    // The density code is the first byte of the block descriptor, directly after the 4-byte or
    // 8-byte header.
    ui32 at() const { return ten ? 8 : 4; }

    i16 issue() const { return ModeSelect(ten, s.lun(0x10), headerAndDescriptorLength(ten)); }

    // The values are read anew for each code, since a code taken earlier may have changed what the
    // drive reports and "W" still holds the code tried last.
    void copyWith(ui8 code) const {
        currentCopy(s, ten);
        log_msg(" - Set density code; byte #%d(0x%02X) = 0x%02X", at(), at(), code);
        put_byte("W", at(), code);
    }

    // The reply goes into "R", so "W" keeps the list as it was sent.
    ui8 reported() const {
        log_msg(" - Get the present setting of density code");
        s.pass(ModeSense(ten, s.lun(), 0x00, headerAndDescriptorLength(ten)));
        return get_byte("R", at());
    }

    // Generation 2 takes density 0x40 but keeps reporting its own code.
    void cosmetic() const {
        log_msg(" - This value is a cosmetic only");
        dmarst("A");
        s.options(kGood);
        s.pass(issue());
        const ui8 r = reported();
        // Which density is in force is not known at this point, so any of the three codes
        // generation 2 can report passes. A drive that reports 0x40 itself fails.
        if (r == 0x50 || r == 0x98 || r == 0x99) return;
        log_msg(" - Set density = 0x%02X, target reporting = 0x%02X", 0x40, r);
        s.fail();
    }

    // The code itself, then 0x7F and 0x00, which must keep it; each with the compression it implies.
    void legal(ui8 d, bool compression) const {
        // The code itself must come first, because the other two are judged by whether the drive
        // still reports it. For d = 0x98 the lists carry 0x98, 0x7F and 0x00, and each read must
        // return 0x98. The first pass uses the copy run() has prepared; the others make their own.
        for (ui8 c : {d, ui8{0x7F}, ui8{0x00}}) {
            if (c != d) {
                copyWith(c);
                if (gen3 && !ten && c == 0x00) put_byte("W", 1, 0);  // the medium type
            }
            log_msg(" - This value is a legal code");
            dmarst("A");
            s.options(kGood);
            s.pass(issue());
            const ui8 r = reported();
            if (r != d) {
                log_msg(" - Set density = 0x%02X, target reporting = 0x%02X", c, r);
                if (c != d) log_msg(" - Target previously set density = 0x%02X", d);
                s.fail();
            }
            // This writes a block at the beginning of the tape, so a legal code overwrites what is
            // recorded there, three times per code.
            CompressionCheck(s, compression);
        }
    }

    void illegal() const {
        log_msg(" - This value is an illegal code");
        dmarst("A");
        s.options(kCheckCondition);
        s.pass(issue());
        s.options(kGood);
        s.sense(0x05, 0x2600);
        // The density code is refused as a whole field: the pointer is bit 7 of its byte,
        // whichever bits of the code are wrong.
        s.pass(s.ctx.senseCheck->ValidateKeySpecific(0, 1, 7, static_cast<ui16>(at())));
    }

    void run() const {
        // The counter is an int because a ui8 would wrap from 0xFF to 0 and the loop would not
        // end. 0x00 and 0x7F are not tried alone: they have no density of their own to expect, so
        // legal() sends them after each real code.
        for (int d = 1; d <= 0xFF; ++d) {
            if (d == 0x7F) continue;
            const ui8 code = static_cast<ui8>(d);
            copyWith(code);
            if (gen3) {
                if (code == 0x51) legal(code, true);
                else illegal();
            } else if (code == 0x40) {
                cosmetic();
            } else if (code == 0x50 || code == 0x98 || code == 0x99) {
                // Of the three codes, 0x98 is the one that implies compression off; 0x50 and 0x99
                // must show a ratio above 1.00.
                legal(code, code != 0x98);
            } else {
                illegal();
            }
        }
    }
};

void blockDescriptorBody(Steps& s, bool ten, bool gen3) {
    s.options(kGood);
    set_fixed(0);
    bus_reset();
    // The compression checks of the density walk write to the tape, so the drive must be ready
    // again after the bus reset before the walk begins.
    s.hold(s.ctx.utils->WaitMediaReady(300000, 0, 1) != 1);
    DensityWalk{s, ten, gen3}.run();
    // The density walk ends with 0xFF in the density byte of "W". Without a new copy the drive
    // would refuse every list below for that byte and not for the bit under test.
    currentCopy(s, ten);
    const ui32 d = ten ? 8 : 4;
    constexpr BitRule kBlocks{BitClass::Illegal, 7};
    constexpr BitRule kLegal{BitClass::Legal, 0};
    constexpr const char* kLegalLine = " - This bit is legally set";
    // The number of blocks takes three bytes, and a bit set in any of them is refused at bit 7 of
    // the first. In the 10-byte form bytes 9, 10 and 11 all point at byte 9.
    for (ui32 b = d + 1; b <= d + 3; ++b) headerBitWalk(s, ten, b, uniform(kBlocks), static_cast<ui16>(d + 1), kLegalLine);
    // The reserved byte between the number of blocks and the block length; here the drive must
    // name the exact bit.
    headerBitWalk(s, ten, d + 4, uniform(kIllegalOwn), static_cast<ui16>(d + 4), kLegalLine);
    // The block length's most significant byte: lengths of 64 KiB and more.
    headerBitWalk(s, ten, d + 5, uniform(kLegal), 0, kLegalLine);
}

// Sends no command and makes no check. It keeps the place of the sub-test in the run table, so
// that the numbering holds for every personality.
void notSupportedBody(Steps& s) {
    s.options(kGood);
    log_msg(" - Feature not supported for present personality");
}

}  // namespace

// One table for the whole program, not one per object. It starts with the generation 2 flags, and
// constructing a generation 3 object adds to it; nothing in the code here takes a flag out again.
std::array<ui8, kTapeAlertEntries> g_tapeAlertSupported = gen2Table();

ModeselVrk3Morvale::ModeselVrk3Morvale() : ModeselVrk2Morvale(0) { AddGen3TapeAlertFlags(); }

ModeselVrk3Morvale::ModeselVrk3Morvale(ui8 lunBits) : ModeselVrk2Morvale(lunBits) { AddGen3TapeAlertFlags(); }

// Setting an entry to 1 twice changes nothing, so constructing several generation 3 objects gives
// the same table.
void ModeselVrk3Morvale::AddGen3TapeAlertFlags() {
    for (ui8 f : kGen3Flags) g_tapeAlertSupported[f] = 1;
}

// ---- the run tables -----------------------------------------------------------------------------

const ModeselVrk2Morvale::SubTest<ModeselVrk2Morvale> ModeselVrk2Morvale::kRunOrder[32] = {
    &ModeselVrk2Morvale::ProperLun6,          &ModeselVrk2Morvale::ProperLun10,
    &ModeselVrk2Morvale::ReservedFields6,     &ModeselVrk2Morvale::ReservedFields10,
    &ModeselVrk2Morvale::UnusedBits6,         &ModeselVrk2Morvale::UnusedBits10,
    &ModeselVrk2Morvale::FlagLink6,           &ModeselVrk2Morvale::FlagLink10,
    &ModeselVrk2Morvale::FlushData,           &ModeselVrk2Morvale::PfSpBits6,
    &ModeselVrk2Morvale::PfSpBits10,          &ModeselVrk2Morvale::ListLength6,
    &ModeselVrk2Morvale::ListLength10,        &ModeselVrk2Morvale::HeaderFields6,
    &ModeselVrk2Morvale::HeaderFields10,      &ModeselVrk2Morvale::BlockDescriptor6,
    &ModeselVrk2Morvale::BlockDescriptor10,   &ModeselVrk2Morvale::AllPageOrdering,
    &ModeselVrk2Morvale::ReadWriteRecovery,   &ModeselVrk2Morvale::DisconnectReconnect,
    &ModeselVrk2Morvale::ControlPage,         &ModeselVrk2Morvale::RlecComparison,
    &ModeselVrk2Morvale::RlecMaxValue,        &ModeselVrk2Morvale::DataCompression,
    &ModeselVrk2Morvale::DeviceConfiguration, &ModeselVrk2Morvale::MediumPartition,
    &ModeselVrk2Morvale::TapeAlertParams,     &ModeselVrk2Morvale::TapeAlertTestBit,
    &ModeselVrk2Morvale::TapeAlertMrie,       &ModeselVrk2Morvale::TapeAlertOddEnds,
    &ModeselVrk2Morvale::Zunt,                &ModeselVrk2Morvale::PeripheralDevice,
};

// The first 32 entries follow the order of kRunOrder, so a sub-test number means the same in both
// generations; 33 and 34 are additions. Naming members through this class picks its own version
// where it has one, such as FlagLink6, and the inherited one otherwise. Keep the bound equal to
// the number of entries: a missing one would become a null member pointer.
const ModeselVrk3Morvale::SubTest<ModeselVrk3Morvale> ModeselVrk3Morvale::kRunOrder3[34] = {
    &ModeselVrk3Morvale::ProperLun6,          &ModeselVrk3Morvale::ProperLun10,
    &ModeselVrk3Morvale::ReservedFields6,     &ModeselVrk3Morvale::ReservedFields10,
    &ModeselVrk3Morvale::UnusedBits6,         &ModeselVrk3Morvale::UnusedBits10,
    &ModeselVrk3Morvale::FlagLink6,           &ModeselVrk3Morvale::FlagLink10,
    &ModeselVrk3Morvale::FlushData,           &ModeselVrk3Morvale::PfSpBits6,
    &ModeselVrk3Morvale::PfSpBits10,          &ModeselVrk3Morvale::ListLength6,
    &ModeselVrk3Morvale::ListLength10,        &ModeselVrk3Morvale::HeaderFields6,
    &ModeselVrk3Morvale::HeaderFields10,      &ModeselVrk3Morvale::BlockDescriptor6,
    &ModeselVrk3Morvale::BlockDescriptor10,   &ModeselVrk3Morvale::AllPageOrdering,
    &ModeselVrk3Morvale::ReadWriteRecovery,   &ModeselVrk3Morvale::DisconnectReconnect,
    &ModeselVrk3Morvale::ControlPage,         &ModeselVrk3Morvale::RlecComparison,
    &ModeselVrk3Morvale::RlecMaxValue,        &ModeselVrk3Morvale::DataCompression,
    &ModeselVrk3Morvale::DeviceConfiguration, &ModeselVrk3Morvale::MediumPartition,
    &ModeselVrk3Morvale::TapeAlertParams,     &ModeselVrk3Morvale::TapeAlertTestBit,
    &ModeselVrk3Morvale::TapeAlertMrie,       &ModeselVrk3Morvale::TapeAlertOddEnds,
    &ModeselVrk3Morvale::Zunt,                &ModeselVrk3Morvale::PeripheralDevice,
    &ModeselVrk3Morvale::EepromPage,          &ModeselVrk3Morvale::DataSecurity,
};

i16 ModeselVrk2Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder, index, false); }
i16 ModeselVrk3Morvale::RunSubTests(ui16* index) { return RunNative(kRunOrder3, index, true); }

// ---- generation 2 ---------------------------------------------------------------------------------

i16 ModeselVrk2Morvale::ProperLun6(ui16 n) { return generic::ProperLun(Context(), n, kSelect6); }
i16 ModeselVrk2Morvale::ProperLun10(ui16 n) { return generic::ProperLun(Context(), n, kSelect10); }
i16 ModeselVrk2Morvale::ReservedFields6(ui16 n) { return generic::ReservedFields(Context(), n, kSelect6); }
i16 ModeselVrk2Morvale::ReservedFields10(ui16 n) { return generic::ReservedFields(Context(), n, kSelect10); }
i16 ModeselVrk2Morvale::UnusedBits6(ui16 n) { return generic::UnusedBits(Context(), n, kSelect6); }
i16 ModeselVrk2Morvale::UnusedBits10(ui16 n) { return generic::UnusedBits(Context(), n, kSelect10); }
i16 ModeselVrk2Morvale::FlagLink6(ui16 n) {
    // T is deduced from *this, so the header and descriptor checks are looked up in the generation
    // 2 class. The generation 3 class therefore has its own FlagLink6 and FlagLink10, though the
    // body is shared.
    return Chained(n, kLink6, [&](Steps& s) { flagLinkBody(s, *this, false); });
}
i16 ModeselVrk2Morvale::FlagLink10(ui16 n) {
    return Chained(n, kLink10, [&](Steps& s) { flagLinkBody(s, *this, true); });
}
i16 ModeselVrk2Morvale::FlushData(ui16 n) { return generic::FlushData(Context(), n, kSelectFlush); }
i16 ModeselVrk2Morvale::PfSpBits6(ui16 n) {
    return Chained(n, kPfSp6, [](Steps& s) { pfSpBody(s, false); });
}
i16 ModeselVrk2Morvale::PfSpBits10(ui16 n) {
    return Chained(n, kPfSp10, [](Steps& s) { pfSpBody(s, true); });
}
i16 ModeselVrk2Morvale::ListLength6(ui16 n) {
    // The second false is not a plain flag: it converts implicitly to a Pages object for
    // generation 2 with no added pages. The final true includes list length 1.
    return Chained(n, kListLength6, [](Steps& s) { modesel::ListLengthBody(s, false, false, true); });
}
i16 ModeselVrk2Morvale::ListLength10(ui16 n) {
    return Chained(n, kListLength10, [](Steps& s) { modesel::ListLengthBody(s, true, false, true); });
}
i16 ModeselVrk2Morvale::HeaderFields6(ui16 n) {
    return Chained(n, kHeader6, [](Steps& s) { headerFieldsBody(s, false, false); });
}
i16 ModeselVrk2Morvale::HeaderFields10(ui16 n) {
    return Chained(n, kHeader10, [](Steps& s) { headerFieldsBody(s, true, false); });
}
i16 ModeselVrk2Morvale::BlockDescriptor6(ui16 n) {
    return Chained(n, kDescriptor6, [](Steps& s) { blockDescriptorBody(s, false, false); });
}
i16 ModeselVrk2Morvale::BlockDescriptor10(ui16 n) {
    return Chained(n, kDescriptor10, [](Steps& s) { blockDescriptorBody(s, true, false); });
}
i16 ModeselVrk2Morvale::Zunt(ui16 n) { return Chained(n, kZunt, notSupportedBody); }
i16 ModeselVrk2Morvale::PeripheralDevice(ui16 n) { return Chained(n, kPeripheral, notSupportedBody); }

// ---- generation 3 ---------------------------------------------------------------------------------

i16 ModeselVrk3Morvale::FlagLink6(ui16 n) {
    return Guarded(n, kLink6, [&](Steps& s) { flagLinkBody(s, *this, false); });
}
i16 ModeselVrk3Morvale::FlagLink10(ui16 n) {
    return Guarded(n, kLink10, [&](Steps& s) { flagLinkBody(s, *this, true); });
}
i16 ModeselVrk3Morvale::HeaderFields6(ui16 n) {
    // The second true selects the generation 3 rules for the device-specific parameter, where bits
    // 5 and 6 are tested and refused; the other header bytes are walked as in generation 2.
    return Guarded(n, kHeader6, [](Steps& s) { headerFieldsBody(s, false, true); });
}
i16 ModeselVrk3Morvale::HeaderFields10(ui16 n) {
    return Guarded(n, kHeader10, [](Steps& s) { headerFieldsBody(s, true, true); });
}
i16 ModeselVrk3Morvale::BlockDescriptor6(ui16 n) {
    // With generation 3 set, 0x51 is the single density code taken as legal; 0x40, 0x50, 0x98 and
    // 0x99 must be refused.
    return Guarded(n, kDescriptor6, [](Steps& s) { blockDescriptorBody(s, false, true); });
}
i16 ModeselVrk3Morvale::BlockDescriptor10(ui16 n) {
    return Guarded(n, kDescriptor10, [](Steps& s) { blockDescriptorBody(s, true, true); });
}
