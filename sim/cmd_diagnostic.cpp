// SEND DIAGNOSTIC and RECEIVE DIAGNOSTIC RESULTS, and the registry of diagnostic pages
// (sim/diagnostics.h).
//
// SEND DIAGNOSTIC: the self test (byte 1 bit 2) with no parameter list; PF (bit 4) with a list of
// one page, or with none (GOOD, nothing happens); the unit-offline and device-offline bits, the
// self test together with PF, and neither the self test nor PF are refused with a pointer to the
// bit. RECEIVE DIAGNOSTIC RESULTS: the results, 4 bytes on the maker's drives; the page code is a
// reserved field and so is the PCV bit.
#include "sim/cdb_fields.h"
#include "sim/command.h"
#include "sim/diagnostics.h"

namespace sim {

const DiagnosticPage* DiagnosticPages::find(uint8_t code, const Profile& p) const {
    auto it = pages_.find(code);
    if (it == pages_.end() || !it->second.send || (it->second.available && !it->second.available(p))) return nullptr;
    return &it->second;
}

namespace {

void sendDiagnostic(Command& cmd, const DiagnosticPages& pages) {
    const uint8_t b1 = cmd.byte(1);
    const bool unitOffline = b1 & 0x01, deviceOffline = b1 & 0x02, selfTest = b1 & 0x04, pf = b1 & 0x10;
    const uint16_t length = cmd.u16(3);
    if (unitOffline) return cmd.invalidField(1, 0);
    if (deviceOffline) return cmd.invalidField(1, 1);
    DiagnosticState& st = cmd.core().ext<DiagnosticState>();
    if (selfTest) {
        if (pf) return cmd.invalidField(1, 4);
        if (length) return cmd.invalidField(3, 7);
        st.results.clear();
        if (st.selfTestFailure) cmd.check(*st.selfTestFailure);
        return;
    }
    if (!pf) return cmd.invalidField(1, 2);
    if (length == 0) return;
    const size_t n = parameterBytes(cmd, length);
    const uint8_t* list = cmd.dataOut();
    if (n < length || length < 4 || length != be::get16(list + 2) + 4u) return cmd.check(listLength(3));
    const DiagnosticPage* page = pages.find(list[0], cmd.profile());
    if (!page) return cmd.check(listField(0, 7));
    page->send(cmd, list, length);
}

void receiveDiagnostic(Command& cmd) {
    if (cmd.byte(1) & 0x01) return cmd.invalidField(1, 0);  // no PCV: results only
    if (uint8_t page = cmd.byte(2)) return cmd.invalidField(2, be::highestSetBit(page));
    const DiagnosticState& st = cmd.core().ext<DiagnosticState>();
    std::vector<uint8_t> r = st.results;
    if (r.empty()) {
        const bool maker = cmd.profile().identity.vendor == "MORVALE ";
        r = {uint8_t(maker ? 1 : 0), 0x00, uint8_t(maker ? 1 : 0), 0x00};
    }
    cmd.respond(r, cmd.u16(3));
}

}  // namespace

void registerDiagnosticCommands(Dispatch& d) {
    auto pages = d.shared<DiagnosticPages>();
    // Byte 1 bits 5-7 are the old LUN field (the self-test code of later standards).
    d.add(0x1D, CommandSpec{"SEND DIAGNOSTIC", 6, ReservedBits{}.byte(1, 0x08).byte(2, 0xFF), 0,
                            [pages](Command& c) { sendDiagnostic(c, *pages); }});
    d.add(0x1C, CommandSpec{"RECEIVE DIAGNOSTIC RESULTS", 6, ReservedBits{}.byte(1, 0x1E), 0, receiveDiagnostic});
}

}  // namespace sim
