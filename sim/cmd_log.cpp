// LOG SENSE and LOG SELECT.
//
// LOG SENSE: SP is refused (5/24/00 byte 1 bit 0), PPC too unless the profile takes it (byte 1 bit
// 1), an unsupported page is refused at byte 2 bit 5 and a parameter pointer above the page's
// highest code at byte 5 bit 7 (page 0x00 ignores the pointer). The answer is the header and the
// parameters whose code is at least the pointer, built whole and cut to the allocation length.
// Reading the TapeAlert page clears its flags and reports a pending informational exception;
// reading the cumulative values of an error counter page with RLEC set reports the log exceptions.
//
// LOG SELECT: SP is refused first (byte 1 bit 0), then PCR with a list (byte 1 bit 1); PCR alone
// resets every log parameter; without a list page control 0 and 1 are refused (byte 2 bit 7),
// page control 2 resets the thresholds of pages 0x02/0x03 and page control 3 their cumulative
// values and page 0x32. A list is checked whole before anything is applied (see checkList).
#include <algorithm>
#include <set>

#include "sim/cdb_fields.h"
#include "sim/command.h"
#include "sim/log_pages.h"
#include "sim/tape_alert.h"

namespace sim {

namespace {

void logSense(Command& cmd) {
    DriveCore& core = cmd.core();
    const LogPageSet& set = logPagesOf(cmd.profile());
    if (cmd.byte(1) & 0x01) return cmd.invalidField(1, 0);
    if ((cmd.byte(1) & 0x02) && !set.ppcAccepted) return cmd.invalidField(1, 1);
    const int pc = cmd.byte(2) >> 6;
    const LogPageDef* d = set.find(cmd.byte(2) & 0x3F);
    if (!d) return cmd.invalidField(2, 5);
    const uint16_t pointer = cmd.u16(5);
    if (d->kind != LogPageKind::SupportedPages && pointer > d->maxPointer)
        return cmd.check(invalidCdbField(5, set.pointerErrorBitPointer ? 7 : -1));

    std::vector<uint8_t> page = buildLogPage(core, *d, pc, d->kind == LogPageKind::SupportedPages ? 0 : pointer);
    cmd.respond(page, cmd.u16(7));
    if (d->kind == LogPageKind::TapeAlert) {
        if (auto e = tapeAlertPageRead(core, pointer, cmd.transferred())) cmd.check(*e);
    } else if (pc == 1 && checkLogExceptions(core, *d)) {
        cmd.check(Sense::fixed(key::kRecoveredError, asc::kLogCounterAtMaximum));
    }
}

// The control byte rules of a writable page: the error counter pages take DU, ETC and TMC as
// given; the compression page takes only DS and TSD (0x60). Bits are judged from the top.
std::optional<int> controlFault(LogPageKind kind, uint8_t c) {
    const bool strict = kind == LogPageKind::Compression;
    if (strict && (c & 0x80)) return 7;  // DU
    if (!(c & 0x40)) return 6;           // DS
    if (!(c & 0x20)) return 5;           // TSD
    if (strict && (c & 0x10)) return 4;  // ETC
    if (strict && (c & 0x0C)) return 3;  // TMC
    if (c & 0x02) return 1;              // LBIN
    if (c & 0x01) return 0;              // LP
    return std::nullopt;
}

// Lengths a whole-page list may have: the sums of distinct whole writable pages.
std::set<size_t> wholePageLengths(const LogPageSet& set) {
    std::set<size_t> sums{0};
    for (const auto& d : set.pages) {
        if (!d.writable) continue;
        std::set<size_t> next = sums;
        for (size_t s : sums) next.insert(s + d.fullLength());
        sums = std::move(next);
    }
    sums.erase(0);
    return sums;
}

// Checks a LOG SELECT parameter list: pages in ascending order, each once, with their parameter
// codes ascending, the control bytes and parameter lengths their page allows. Answers the sense of
// the first fault, or fills `out`.
std::optional<Sense> checkList(const LogPageSet& set, const uint8_t* p, size_t n, std::vector<SelectedLogParam>* out) {
    auto refuse = [](size_t at, int bit) { return invalidParameterField(static_cast<uint16_t>(at), bit); };
    size_t o = 0;
    int previousPage = -1;
    while (o < n) {
        if (n - o < 4) return set.wholePageSelects ? refuse(o, 7) : invalidCdbField(7, 7);
        if (uint8_t bad = p[o] & 0xC0) return refuse(o, be::highestSetBit(bad));
        const uint8_t code = p[o] & 0x3F;
        const LogPageDef* d = set.find(code);
        if (!d || !d->writable || int(code) <= previousPage) return refuse(o, 5);
        if (p[o + 1]) return refuse(o + 1, be::highestSetBit(p[o + 1]));
        const size_t length = be::get16(p + o + 2);
        if (set.wholePageSelects && length != d->fullLength() - 4) return refuse(o + 2, 7);
        if (o + 4 + length > n) return invalidCdbField(7, 7);  // the page runs past the list
        const size_t end = o + 4 + length;
        int previousCode = -1;
        for (size_t q = o + 4; q < end;) {
            if (end - q < 4) return refuse(q, 7);
            const uint16_t pcode = be::get16(p + q);
            const LogParamDef* pd = d->find(pcode);
            if (!pd || int(pcode) <= previousCode) return refuse(q, 7);
            if (auto bit = controlFault(d->kind, p[q + 2])) return refuse(q + 2, *bit);
            if (p[q + 3] != pd->length || q + 4 + pd->length > end) return refuse(q + 3, 7);
            uint64_t v = 0;
            for (size_t i = 0; i < pd->length; ++i) v = (v << 8) | p[q + 4 + i];
            out->push_back(SelectedLogParam{code, pcode, p[q + 2], v});
            previousCode = pcode;
            q += 4 + pd->length;
        }
        previousPage = code;
        o = end;
    }
    return std::nullopt;
}

void logSelect(Command& cmd) {
    DriveCore& core = cmd.core();
    const LogPageSet& set = logPagesOf(cmd.profile());
    const bool pcr = cmd.byte(1) & 0x02;
    const int pc = cmd.byte(2) >> 6;
    const size_t length = cmd.u16(7);
    if (cmd.byte(1) & 0x01) return cmd.invalidField(1, 0);  // nothing is saved
    if (pcr && length) return cmd.invalidField(1, 1);
    auto changed = [&] { core.attentions.post(asc::kLogParametersChanged, cmd.initiator()); };
    if (pcr) {
        resetAllLogParameters(core);
        return changed();
    }
    if (length == 0) {
        if (pc < 2) return cmd.invalidField(2, 7);
        if (pc == 2) resetLogThresholds(core); else resetLogCumulative(core);
        return changed();
    }
    // A list length that no sum of whole pages makes is refused from the CDB, before any data
    // moves (over the SATA bridge too, which moves an odd list one byte short).
    if (set.wholePageSelects && !wholePageLengths(set).count(length)) return cmd.invalidField(7, 7);
    // A host buffer that delivers less than the list length is a list length error.
    if (parameterBytes(cmd, length) < length) return cmd.check(listLength(7));
    const uint8_t* p = cmd.dataOut();
    if (set.wholePageSelects) {
        const LogPageDef* first = set.find(p[0] & 0x3F);
        if (first && first->writable && length < first->fullLength()) return cmd.invalidField(7, 7);
    }
    std::vector<SelectedLogParam> params;
    if (auto e = checkList(set, p, length, &params)) return cmd.check(*e);
    applyLogParams(core, pc, params);
    changed();
}

}  // namespace

void registerLogCommands(Dispatch& d) {
    d.add(0x4C, CommandSpec{"LOG SELECT", 10, ReservedBits{}.byte(1, 0x1C).byte(2, 0x3F).bytes(3, 6), 0, logSelect});
    d.add(0x4D, CommandSpec{"LOG SENSE", 10, ReservedBits{}.byte(1, 0x1C).bytes(3, 4), kAllowedUnderReservation, logSense});
    d.onAttach(attachLogState);
}

}  // namespace sim
