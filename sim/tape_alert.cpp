/*
 * Keeps a drive's TapeAlert flags and the informational exceptions that wait to be reported, both
 * in the TapeAlertState held by its DriveCore. Raised and test flags add to `pending`; LOG SENSE
 * of the page or REQUEST SENSE then consumes it under the mode page settings in force at that
 * moment. One report empties the whole set, however many flags are waiting.
 */
#include "sim/tape_alert.h"

#include <algorithm>

#include "sim/command.h"
#include "sim/mode_pages.h"

namespace sim {

namespace {

// How each method of reporting informational exceptions (MRIE) reports a pending exception.
struct Reporting {
    uint8_t mrie;
    bool onLogSense;        // the LOG SENSE of page 0x2E ends RECOVERED ERROR 5D/FF
    bool needsPer;          // ... only while PER (page 0x01) is set
    bool dexcptSuppresses;  // DEXCPT set: not reported
    bool inRequestSense;    // REQUEST SENSE answers NO SENSE 5D/FF
    bool negativeRaises;    // a negative test flag number raises an exception (else it cancels the flag's)
};

constexpr Reporting kReporting[] = {
    {3, true, true, true, false, true},
    {4, true, false, true, false, false},
    {6, false, false, false, true, true},
};

// An MRIE without a row gives null, which the callers take as "not reported".
const Reporting* reportingOf(uint8_t mrie) {
    for (const auto& r : kReporting)
        if (r.mrie == mrie) return &r;
    return nullptr;
}

struct Controls {
    const Reporting* reporting = nullptr;
    bool dexcpt = false;
    bool per = false;
};

Controls controlsOf(DriveCore& core) {
    Controls c;
    // Without page 0x1C the fallbacks act as DEXCPT set and MRIE 0, which has no row, so nothing
    // is reported.
    uint8_t b2 = currentModeByte(core, 0x1C, 2).value_or(0x08);
    uint8_t b3 = currentModeByte(core, 0x1C, 3).value_or(0x00);
    c.reporting = reportingOf(b3 & 0x0F);
    c.dexcpt = (b2 & 0x08) != 0;
    c.per = (currentModeByte(core, 0x01, 2).value_or(0) & 0x04) != 0;
    return c;
}

Sense informationalException(uint8_t senseKey) { return Sense::fixed(senseKey, asc::kFailurePredictionFalse); }

}  // namespace

void raiseTapeAlert(DriveCore& core, int flag, bool oncePerLoad) {
    // TapeAlertState::bit() shifts by flag - 1, so a number outside 1 to 64 must not reach it.
    if (flag < 1 || flag > 64) return;
    TapeAlertState& st = core.ext<TapeAlertState>();
    // Taken before raise(), which sets the bit itself; read afterwards, even the first
    // once-per-load raise would look like a repeat and queue no exception.
    const uint64_t before = st.raisedThisLoad;
    st.raise(flag, oncePerLoad);
    if (!oncePerLoad || !(before & TapeAlertState::bit(flag))) st.pending.insert(flag);
}

void clearTapeAlerts(DriveCore& core) {
    TapeAlertState& st = core.ext<TapeAlertState>();
    // raisedThisLoad is kept, so a once-per-load flag stays quiet after this until that mask is
    // cleared.
    st.clearActive();
    st.pending.clear();
}

void tapeAlertTest(DriveCore& core, int32_t flagNumber, uint8_t mrie) {
    TapeAlertState& st = core.ext<TapeAlertState>();
    if (flagNumber == 0x7FFF) {
        if (const ModePageSet* set = modePageSet(core.profile))
            for (uint8_t f : set->tapeAlertFlags) st.active |= TapeAlertState::bit(f);
        // 0 stands for an event without a flag; as `pending` is a set, repeated tests leave a
        // single one.
        st.pending.insert(0);
    } else if (flagNumber > 0 && flagNumber <= 64) {
        st.active |= TapeAlertState::bit(flagNumber);
        st.pending.insert(flagNumber);
    } else if (flagNumber == 0) {
        st.pending.insert(0);
    } else if (flagNumber < 0 && flagNumber >= -64) {
        // For -11, flag 11 is cleared and its exception dropped; MRIE 3 or 6 then queues event 0,
        // MRIE 4 queues nothing.
        const int n = -flagNumber;
        st.active &= ~TapeAlertState::bit(n);
        st.pending.erase(n);
        const Reporting* r = reportingOf(mrie);
        if (r && r->negativeRaises) st.pending.insert(0);
    }
}

void cancelTapeAlertEvents(DriveCore& core) { core.ext<TapeAlertState>().pending.clear(); }

std::optional<Sense> tapeAlertPageRead(DriveCore& core, int firstFlag, size_t transferred) {
    TapeAlertState& st = core.ext<TapeAlertState>();
    std::optional<Sense> report;
    Controls c = controlsOf(core);
    // Decided before `pending` is emptied below. That happens even when nothing is reported, so
    // under MRIE 3 with PER clear the read silently uses the exception up.
    if (!st.pending.empty() && c.reporting && c.reporting->onLogSense && !(c.reporting->dexcptSuppresses && c.dexcpt) &&
        !(c.reporting->needsPer && !c.per))
        report = informationalException(key::kRecoveredError);
    // After the 4-byte header each flag takes 5 bytes, its value last.
    firstFlag = std::max(firstFlag, 1);
    // Reading from flag 1, the value bytes lie at offsets 8, 13, 18 and so on: 14 transferred
    // bytes clear flags 1 and 2, while 13 clear only flag 1.
    for (int f = firstFlag; f <= 64; ++f)
        if (size_t(4 + 5 * (f - firstFlag) + 4) < transferred) st.active &= ~TapeAlertState::bit(f);
    st.pending.clear();
    return report;
}

std::optional<Sense> tapeAlertRequestSense(DriveCore& core) {
    TapeAlertState& st = core.ext<TapeAlertState>();
    if (st.pending.empty()) return std::nullopt;
    Controls c = controlsOf(core);
    // Leaves `pending` untouched, so the exception can still be reported by a later LOG SENSE, or
    // here once MRIE is 6.
    if (!c.reporting || !c.reporting->inRequestSense || (c.reporting->dexcptSuppresses && c.dexcpt)) return std::nullopt;
    st.pending.clear();
    return informationalException(key::kNoSense);
}

void registerTapeAlertSense(Dispatch& d) {
    const CommandSpec* rs = d.standard(0x03);
    if (rs) {
        CommandSpec wrapped = *rs;
        // `inner` holds its own copy of the previous handler, which still answers whenever no
        // exception is due.
        wrapped.handler = [inner = rs->handler](Command& cmd) {
            DriveCore& core = cmd.core();
            // A unit attention or a deferred error comes first; the exception waits behind them.
            if (!core.attentions.peek(cmd.initiator()) && !core.deferredError) {
                // This call consumes the pending exceptions, so it is made only when its sense can
                // be sent at once.
                if (auto s = tapeAlertRequestSense(core)) {
                    uint8_t buf[kMaxSenseBytes] = {};
                    size_t n = core.encodeSense(*s, buf, sizeof buf);
                    return cmd.respond(buf, n, cmd.byte(4));
                }
            }
            inner(cmd);
        };
        d.add(0x03, std::move(wrapped));
    }
    // Each attached drive gets its own hooks; the reset kind is ignored, so every reset that runs
    // them clears active flags and pending exceptions alike.
    d.onAttach([](DriveCore& core) {
        core.resetHooks.push_back([](DriveCore& c, ResetKind) { clearTapeAlerts(c); });
        core.counterResetHooks.push_back([](DriveCore& c) { clearTapeAlerts(c); });
    });
}

}  // namespace sim
