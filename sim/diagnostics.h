// SEND DIAGNOSTIC and RECEIVE DIAGNOSTIC RESULTS: the self test, the page-format (PF) parameter
// list, and a registry through which other families add diagnostic pages (the vendor pages).
//
// The registry lives in the dispatch table (Dispatch::shared<DiagnosticPages>()):
//
//   d.shared<DiagnosticPages>()->add(0x99, DiagnosticPage{.send = vendorReset});
//
// SEND DIAGNOSTIC with PF and a parameter list hands the page to its `send` function once the list
// holds exactly one whole page (its page length + 4 bytes: else 5/1A/00 pointing at byte 3 bit 7)
// of a registered page code (else 5/26/00 at the page code). RECEIVE DIAGNOSTIC RESULTS returns
// DiagnosticState::results, which a page's handler may set; the drives have no PCV bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "sim/profile.h"
#include "sim/sense.h"

namespace sim {

class Command;

struct DiagnosticPage {
    // The whole page as sent (header included); the function answers the command.
    std::function<void(Command&, const uint8_t* page, size_t length)> send;
    std::function<bool(const Profile&)> available;  // default: every profile
};

class DiagnosticPages {
public:
    void add(uint8_t code, DiagnosticPage p) { pages_[code] = std::move(p); }
    const DiagnosticPage* find(uint8_t code, const Profile& p) const;

private:
    std::map<uint8_t, DiagnosticPage> pages_;
};

// Diagnostic results of one drive.
struct DiagnosticState {
    // The self test fails with this sense (a repair code is set); nothing: it passes.
    std::optional<Sense> selfTestFailure;
    // What the next RECEIVE DIAGNOSTIC RESULTS returns; empty: the drive's default result (the
    // maker's drives: controller present, no controller error, drive present, no drive error).
    std::vector<uint8_t> results;
};

}  // namespace sim
