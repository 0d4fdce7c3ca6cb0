// MODE SENSE(6), MODE SENSE(10), MODE SELECT(6) and MODE SELECT(10).
//
// MODE SELECT takes its parameter list in this order, refusing at the first fault:
//   1. the CDB: SP (byte 1 bit 0, unless the drive saves parameters), then the list length: 0 is
//      accepted and changes nothing;
//   2. the mode parameter header: a list ending inside it is a PARAMETER LIST LENGTH ERROR (5/1A/00
//      pointing at the CDB's length field); mode data length, speed bits, buffered-mode bits 5-6
//      (generation 3), the reserved bytes of the 10-byte header and a block descriptor length other
//      than 0 or 8 are INVALID FIELD IN PARAMETER LIST (5/26/00 pointing into the list); medium type
//      and write protect are ignored;
//   3. the block descriptor (a list ending inside it: 5/1A/00): density, number of blocks, the
//      reserved byte and the block length (a multiple of the granularity within the block limits);
//   4. PF clear with a page in the list: 5/24/00 at byte 1 bit 4;
//   5. each page, in any order: an unknown page code (bit 5), PS and SPF, a page length other than
//      the page's own, a list ending inside the page (5/1A/00), an odd list with a text page where
//      the profile wants even lists (5/1A/00), the page's own rules and finally any change outside
//      the changeable mask, named by the field that holds it.
// Nothing is applied unless the whole list passes; a value the drive rounds is applied and the
// command ends RECOVERED ERROR 1/37/00. Other initiators get UNIT ATTENTION 6/2A/01.
#include <algorithm>

#include "sim/cdb_fields.h"
#include "sim/command.h"
#include "sim/mode_pages.h"
#include "sim/tape_alert.h"

namespace sim {

namespace {

PageControl pageControlOf(uint8_t cdbByte2) { return static_cast<PageControl>(cdbByte2 >> 6); }

// The largest block length MODE SELECT may set: the block limits' maximum at the granularity.
uint32_t changeableBlockLength(const Profile& p) {
    uint32_t unit = 1u << std::min<uint8_t>(p.limits.granularity, 23);
    return p.limits.maximum & ~(unit - 1);
}

bool blockLengthValid(const Profile& p, uint32_t n) {
    if (n == 0) return true;
    uint32_t unit = 1u << std::min<uint8_t>(p.limits.granularity, 23);
    return n % unit == 0 && n >= p.limits.minimum && n <= p.limits.maximum;
}

// ---- MODE SENSE ---------------------------------------------------------------------------------

void modeSense(Command& cmd, bool ten) {
    DriveCore& core = cmd.core();
    const ModePageSet& set = modePagesOf(cmd.profile());
    const bool dbd = cmd.byte(1) & 0x08;
    const PageControl pc = pageControlOf(cmd.byte(2));
    const uint8_t code = cmd.byte(2) & 0x3F;
    const size_t allocation = ten ? cmd.u16(7) : cmd.byte(4);
    if (pc == PageControl::Saved && !set.savesParameters)
        return cmd.check(Sense::fixed(key::kIllegalRequest, asc::kSavingParametersNotSupported).fieldPointer(2, 7));

    std::vector<const ModePageDef*> pages;
    if (code == 0x3F) {
        for (const auto& d : set.pages)
            if (d.inAllPages) pages.push_back(&d);
    } else if (code != 0x00) {
        const ModePageDef* d = set.find(code);
        if (!d) return cmd.invalidField(2, 5);
        pages.push_back(d);
    }

    const size_t headerLength = ten ? 8 : 4;
    be::Writer w;
    w.zeros(headerLength);
    const bool wp = core.cartridge && core.cartridge->writeProtected();
    uint8_t mediumType = 0, deviceSpecific = 0x10;
    uint32_t blockLength = 0;
    switch (pc) {
        case PageControl::Changeable: blockLength = changeableBlockLength(cmd.profile()); break;
        case PageControl::Current:
            deviceSpecific = uint8_t((wp ? 0x80 : 0) | ((core.mode.bufferedMode & 0x07) << 4));
            blockLength = core.mode.blockLength;
            break;
        default: deviceSpecific = uint8_t(wp ? 0x90 : 0x10); break;
    }
    if (pc != PageControl::Changeable && core.cartridge) mediumType = core.cartridge->mediumType();
    if (!dbd) {
        w.u8(reportedDensity(core, pc));
        w.u24(0);  // number of blocks
        w.u8(0);
        w.u24(blockLength);
    }
    for (const ModePageDef* d : pages) {
        std::vector<uint8_t> page = modePageBytes(core, *d, pc);
        w.bytes(page.data(), page.size());
    }
    uint8_t* h = w.at(0);
    const size_t total = w.size();
    if (ten) {
        be::put16(h, static_cast<uint16_t>(total - 2));
        h[2] = mediumType;
        h[3] = deviceSpecific;
        be::put16(h + 6, dbd ? 0 : 8);
    } else {
        h[0] = static_cast<uint8_t>(std::min<size_t>(total - 1, 0xFF));
        h[1] = mediumType;
        h[2] = deviceSpecific;
        h[3] = dbd ? 0 : 8;
    }
    cmd.respond(w.buffer(), allocation);
}

// ---- MODE SELECT --------------------------------------------------------------------------------

void modeSelect(Command& cmd, bool ten) {
    DriveCore& core = cmd.core();
    const ModePageSet& set = modePagesOf(cmd.profile());
    const bool pf = cmd.byte(1) & 0x10, save = cmd.byte(1) & 0x01;
    const size_t length = ten ? cmd.u16(7) : cmd.byte(4);
    const uint16_t lengthField = ten ? 7 : 4;
    if (save && !set.savesParameters) return cmd.invalidField(1, 0);
    const Sense lengthError = listLength(lengthField);
    if (length == 0) return cmd.good();
    // A host buffer that delivers less than the list length is a list length error.
    if (parameterBytes(cmd, length) < length) return cmd.check(lengthError);

    const uint8_t* d = cmd.dataOut();
    auto refuse = [&](size_t at, int bit) { cmd.check(invalidParameterField(static_cast<uint16_t>(at), bit)); };

    const size_t headerLength = ten ? 8 : 4;
    if (length < headerLength) return cmd.check(lengthError);
    if (d[0]) return refuse(0, be::highestSetBit(d[0]));  // the mode data length is reserved here
    if (ten && d[1]) return refuse(1, be::highestSetBit(d[1]));
    const size_t dsAt = ten ? 3 : 2;
    const uint8_t deviceSpecific = d[dsAt];
    if (deviceSpecific & 0x0F) return refuse(dsAt, 3);  // speed
    if (set.bufferedModeBit4Only && (deviceSpecific & 0x60)) return refuse(dsAt, 6);
    if (ten && d[4]) return refuse(4, be::highestSetBit(d[4]));
    if (ten && d[5]) return refuse(5, be::highestSetBit(d[5]));
    const size_t bdl = ten ? be::get16(d + 6) : d[3];
    if (bdl != 0 && bdl != 8) return refuse(ten ? 6 : 3, 7);
    if (length < headerLength + bdl) return cmd.check(lengthError);

    const uint8_t* bd = d + headerLength;
    if (bdl == 8) {
        if (!densityAccepted(core, bd[0])) return refuse(headerLength, 7);
        if (be::get24(bd + 1)) return refuse(headerLength + 1, 7);
        if (bd[4]) return refuse(headerLength + 4, be::highestSetBit(bd[4]));
        if (!blockLengthValid(cmd.profile(), be::get24(bd + 5))) return refuse(headerLength + 5, 7);
    }

    size_t at = headerLength + bdl;
    if (!pf && at < length) return cmd.invalidField(1, 4);
    std::vector<SelectedPage> pages;
    bool rounded = false;
    while (at < length) {
        const size_t left = length - at;
        if (left < 2) return cmd.check(lengthError);
        const ModePageDef* def = set.find(d[at] & 0x3F);
        if (!def) return refuse(at, 5);
        if (def->kind != ModePageKind::Fixed && set.evenTextLists && (length & 1)) return cmd.check(lengthError);
        SelectedPage page;
        if (auto e = checkSelectedPage(core, *def, d + at, left, at, &page)) {
            if (e->code() == asc::kParameterListLengthError) return cmd.check(lengthError);
            return cmd.check(*e);
        }
        at += def->kind == ModePageKind::Fixed ? def->length() : size_t(2) + d[at + 1];
        rounded |= page.rounded;
        pages.push_back(std::move(page));
    }

    // Everything passed: apply it.
    const uint8_t buffered = uint8_t((deviceSpecific >> 4) & (set.bufferedModeBit4Only ? 0x01 : 0x07));
    if (!buffered && core.mode.bufferedMode && core.mediumReady())
        if (auto e = core.flush(nullptr)) core.deferredError = e;  // leaving buffered mode writes the buffer
    core.mode.bufferedMode = buffered;
    if (bdl == 8) {
        selectDensity(core, bd[0]);
        core.mode.blockLength = be::get24(bd + 5);
    }
    for (const auto& p : pages) {
        applySelectedPage(core, p);
        if (save) saveModePage(core, p.def->code);
    }
    core.attentions.post(asc::kModeParametersChanged, cmd.initiator());
    if (rounded) cmd.check(Sense::fixed(key::kRecoveredError, asc::kRoundedParameter));
}

}  // namespace

void registerModeCommands(Dispatch& d) {
    d.add(0x15, CommandSpec{"MODE SELECT(6)", 6, ReservedBits{}.byte(1, 0x0E).bytes(2, 3), 0,
                            [](Command& c) { modeSelect(c, false); }});
    d.add(0x55, CommandSpec{"MODE SELECT(10)", 10, ReservedBits{}.byte(1, 0x0E).bytes(2, 6), 0,
                            [](Command& c) { modeSelect(c, true); }});
    d.add(0x1A, CommandSpec{"MODE SENSE(6)", 6, ReservedBits{}.byte(1, 0x17).byte(3, 0xFF), 0,
                            [](Command& c) { modeSense(c, false); }});
    d.add(0x5A, CommandSpec{"MODE SENSE(10)", 10, ReservedBits{}.byte(1, 0x17).bytes(3, 6), 0,
                            [](Command& c) { modeSense(c, true); }});
    registerTapeAlertSense(d);
    d.onAttach(attachModeState);
}

}  // namespace sim
