// The maker's vendor diagnostic pages of SEND DIAGNOSTIC (with PF) and the boot monitor.
//
// Page 0x30, internal diagnostics (page length 0x10): test number (bytes 4-7), passes (8-11, 0 runs
// once), parameters (12-19). Tests 0x5000 to 0x5FFF exercise the tape: they need a ready cartridge
// and leave it at BOP; the others test the controller. The command ends when the test does.
//
// Page 0x98, system parameters (page length 0x0C): index (4-7), byte width 1 to 4 (8), value (12-15,
// not wider than the width). Parameters 4 and 8 appear in INQUIRY page 0xFF; parameter 0x218 is the
// repair code, which makes the self test fail with the sense the code translates to.
//
// Page 0x99, special actions (page length 0x12): at most one bit in byte 4 and one in byte 5, bytes
// 6-21 zero; no bit is no action. More than one bit in a byte, or the undefined bits 4-7 of byte 4,
// are refused with 5/26/00 pointing at the byte. With a bit in each byte the byte-4 action runs
// first (the Send Diagnostics dialog always sends its byte-4 choice beside the byte-5 one).
//   byte 5: 0x80 reset (hard reset: unit attention 29/xx, rewind, reservations cleared);
//           0x40 mark the cartridge a code-update tape, 0x20 clear the mark; 0x10 optimize;
//           0x08 copy the long-form event log to SRAM (boot monitor only, else 5/2C/00);
//           0x04 restart into the boot monitor; 0x02 restart (power cycle, 29/01);
//           0x01 bug check: take a bugcheck dump, then restart;
//   byte 4: 0x08 clear the repair code; 0x04 clear the event log in flash; 0x02 clear the system
//           area (system parameters, maker's serial number, console parameters to their defaults);
//           0x01 make the cartridge a Glacet (WORM) tape.
// The restarts answer GOOD first; the drive is then away for the profile's reset recovery time,
// except the restart into the boot monitor, which the command waits for.
//
// In the boot monitor the medium commands answer NOT READY, cause not reportable (2/04/00); the
// monitor serves the event-log buffers until the drive is power cycled.
#include <algorithm>
#include <bit>
#include <cstdio>

#include "sim/attributes.h"
#include "sim/cdb_fields.h"
#include "sim/command.h"
#include "sim/diagnostics.h"
#include "sim/identity.h"
#include "sim/vendor.h"

namespace sim {

namespace {

constexpr uint16_t kCodeUpdateTapeMark = 0xFF02;  // kept with the cartridge's attributes

VendorDiagState& diagState(DriveCore& core) { return core.ext<VendorDiagState>(); }

bool checkPageLength(Command& cmd, const uint8_t* page, uint16_t expected) {
    if (be::get16(page + 2) == expected) return true;
    cmd.check(listField(2, 7));
    return false;
}

bool needReadyMedium(Command& cmd) {
    if (auto nr = cmd.core().notReadySense()) {
        cmd.check(*nr);
        return false;
    }
    return true;
}

// ---- page 0x30 ------------------------------------------------------------------------------------

void internalDiagnostics(Command& cmd, const uint8_t* page, size_t) {
    if (!checkPageLength(cmd, page, 0x10)) return;
    DriveCore& core = cmd.core();
    const uint32_t test = be::get32(page + 4);
    const uint32_t passes = std::max<uint32_t>(1, be::get32(page + 8));
    const bool tape = test >= 0x5000 && test <= 0x5FFF;
    if (tape && !needReadyMedium(cmd)) return;
    const uint32_t counted = std::min<uint32_t>(passes, 8);
    if (tape) {
        Ns c{0};
        if (auto e = core.flush(&c)) return cmd.check(*e);
        cmd.takes(c + core.rewindTime() + std::chrono::seconds(40) * counted);
        core.moveTo(0);
    } else {
        cmd.takes(std::chrono::seconds(1) * counted);
    }
    char text[80];
    std::snprintf(text, sizeof text, "Internal diagnostic 0x%04X passed, %u passes", unsigned(test), unsigned(passes));
    logEvent(core, 0x0400, text);
}

// ---- page 0x98 ------------------------------------------------------------------------------------

void systemParameter(Command& cmd, const uint8_t* page, size_t) {
    if (!checkPageLength(cmd, page, 0x0C)) return;
    const uint32_t index = be::get32(page + 4);
    const uint8_t width = page[8];
    if (width < 1 || width > 4) return cmd.check(listField(8, 7));
    for (size_t i = 9; i < 12; ++i)
        if (page[i]) return cmd.check(listField(static_cast<uint16_t>(i), be::highestSetBit(page[i])));
    const uint32_t value = be::get32(page + 12);
    if (width < 4 && (value >> (8 * width))) return cmd.check(listField(12, 7));
    setSystemParameter(cmd.core(), index, value, width);
}

// ---- page 0x99 ------------------------------------------------------------------------------------

// A restart of the drive: away for the reset recovery time after the command, or, for the boot
// monitor (whose callers read its buffers right after the command), within the command.
void restart(Command& cmd, bool withinCommand = false) {
    DriveCore& core = cmd.core();
    const Ns recovery = cmd.profile().timing.resetRecovery;
    if (withinCommand) cmd.takes(recovery);
    core.powerCycle(core.now() + cmd.profile().timing.commandOverhead + (withinCommand ? recovery : Ns(0)),
                    withinCommand ? Ns(0) : recovery);
}

// The action of byte 4; false when it was refused.
bool byte4Action(Command& cmd, uint8_t b4) {
    DriveCore& core = cmd.core();
    switch (b4) {
        case 0x08:
            setSystemParameter(core, kRepairCodeParameter, 0);
            logEvent(core, 0x0505, "Repair code cleared");
            return true;
        case 0x04: {
            EventLogState& ev = core.ext<EventLogState>();
            ev.flashFrom = ev.next;
            return true;
        }
        case 0x02: {
            IdentityState& id = core.ext<IdentityState>();
            id.diagnosticParameters.clear();
            id.makerSerial.reset();
            core.ext<DiagnosticState>().selfTestFailure.reset();
            for (auto& [k, p] : core.ext<ConsoleState>().params) p.value = p.defaultValue;
            core.skipCalibration = false;
            setPersonalityOverride(core, false);
            logEvent(core, 0x0506, "System area cleared");
            return true;
        }
        case 0x01:
            if (!needReadyMedium(cmd)) return false;
            makeWorm(*core.cartridge);
            logEvent(core, 0x0507, "Cartridge made a Glacet tape");
            return true;
        default: return true;  // no action
    }
}

void specialActions(Command& cmd, const uint8_t* page, size_t) {
    if (!checkPageLength(cmd, page, 0x12)) return;
    for (size_t i = 6; i < 22; ++i)
        if (page[i]) return cmd.check(listField(static_cast<uint16_t>(i), be::highestSetBit(page[i])));
    const uint8_t b4 = page[4], b5 = page[5];
    if (b4 & 0xF0) return cmd.check(listField(4, be::highestSetBit(b4)));
    if (std::popcount(b4) > 1) return cmd.check(listField(4, be::highestSetBit(b4)));
    if (std::popcount(b5) > 1) return cmd.check(listField(5, be::highestSetBit(b5)));
    if (b4 && !byte4Action(cmd, b4)) return;
    DriveCore& core = cmd.core();
    VendorDiagState& st = diagState(core);
    switch (b5) {
        case 0x80:
            logEvent(core, 0x0500, "Reset requested by diagnostic page 0x99");
            return core.hardReset(core.now());
        case 0x40:
        case 0x20:
            if (!needReadyMedium(cmd)) return;
            if (b5 == 0x40) core.cartridge->attributes()[kCodeUpdateTapeMark] = MamAttribute{0, true, {0x01}};
            else core.cartridge->attributes().erase(kCodeUpdateTapeMark);
            logEvent(core, 0x0501, b5 == 0x40 ? "Cartridge marked as code-update tape" : "Code-update tape mark cleared");
            return;
        case 0x10:
            cmd.takes(std::chrono::seconds(10));
            logEvent(core, 0x0502, "Optimization done");
            return;
        case 0x08:
            if (!st.bootMonitor) return cmd.check(Sense::fixed(key::kIllegalRequest, asc::kCommandSequenceError));
            cmd.takes(transferTime(vendorData(cmd.profile()).evSramBytes, 1e6));
            st.evInSram = true;
            return;
        case 0x04:
            logEvent(core, 0x0503, "Restarting into the boot monitor");
            restart(cmd, true);
            st.bootMonitor = true;
            return;
        case 0x02:
            logEvent(core, 0x0504, "Restart requested by diagnostic page 0x99");
            return restart(cmd);
        case 0x01:
            captureBugcheck(core);
            return restart(cmd);
        default: return;  // no action
    }
}

void wrapMediumCommands(Dispatch& d) {
    for (int op = 0; op < 256; ++op) {
        const CommandSpec* s = d.standard(static_cast<uint8_t>(op));
        if (!s || !(s->flags & kNeedsMedium)) continue;
        CommandSpec w = *s;
        w.handler = [inner = s->handler](Command& cmd) {
            if (cmd.core().ext<VendorDiagState>().bootMonitor)
                return cmd.check(Sense::fixed(key::kNotReady, asc::kNotReadyCauseNotReportable));
            inner(cmd);
        };
        d.add(static_cast<uint8_t>(op), std::move(w));
    }
}

}  // namespace

void setSystemParameter(DriveCore& core, uint32_t index, uint32_t value, unsigned width) {
    if (width < 4) value &= (1u << (8 * width)) - 1;
    IdentityState& id = core.ext<IdentityState>();
    if (value) id.diagnosticParameters[index] = value;
    else id.diagnosticParameters.erase(index);
    if (index == kRepairCodeParameter) {
        DiagnosticState& diag = core.ext<DiagnosticState>();
        if (value) diag.selfTestFailure = repairCodeSense(value);
        else diag.selfTestFailure.reset();
    }
}

Sense repairCodeSense(uint32_t code) {
    // Error codes the drive translates; any other repair code is a failed self test.
    struct Row {
        uint32_t code;
        uint8_t senseKey;
        AscQ asc;
    };
    static const Row kRows[] = {
        {0xE0400036, key::kMediumError, asc::kWormEraseRefused},  // erase attempted on a Glacet tape
        {0xE0400037, key::kMediumError, asc::kWormCreationRefused},
        {0xE0200011, key::kMediumError, asc::kUnrecoveredReadError},
        {0xE0200012, key::kMediumError, asc::kWriteError},
    };
    for (const Row& r : kRows)
        if (r.code == code) return Sense::fixed(r.senseKey, r.asc);
    return Sense::fixed(key::kHardwareError, asc::kDiagnosticFailure);
}

bool inBootMonitor(DriveCore& core) { return diagState(core).bootMonitor; }

void registerVendorDiagnosticCommands(Dispatch& d) {
    auto pages = d.shared<DiagnosticPages>();
    auto maker = [](const Profile& p) { return vendorData(p).maker; };
    pages->add(0x30, DiagnosticPage{internalDiagnostics, maker});
    pages->add(0x98, DiagnosticPage{systemParameter, maker});
    pages->add(0x99, DiagnosticPage{specialActions, maker});
    wrapMediumCommands(d);
    d.onAttach([](DriveCore& core) {
        core.resetHooks.push_back([](DriveCore& c, ResetKind k) {
            if (k != ResetKind::PowerCycle) return;
            VendorDiagState& st = diagState(c);
            st.bootMonitor = false;
            st.evInSram = false;
        });
    });
}

}  // namespace sim
