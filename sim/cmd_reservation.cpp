// RESERVE(6), RELEASE(6), RESERVE(10), RELEASE(10), PERSISTENT RESERVE IN and PERSISTENT
// RESERVE OUT.
//
// Profile differences: over SATA the persistent-reservation opcodes do not exist (5/20/00); the
// HVRK drives and VRK-P3 answer PERSISTENT RESERVE IN with REPORT CAPABILITIES, which the
// VRK-M2 and older drives refuse with the other service actions 2 to 31 (5/24/00 at byte 1 bit 4).
// (VRK-P3 also runs the inherited compliance tests that expect the refusal; the tester's set-up,
// which needs the answer, decides for the HVRK drives and VRK-P3.)
#include <algorithm>

#include "sim/cdb_fields.h"
#include "sim/command.h"
#include "sim/reservations.h"

namespace sim {

namespace {

// Commands that change the medium or the drive's settings: another initiator may not send them
// under a write-exclusive persistent reservation.
bool writesOrSets(const Command& cmd) {
    switch (cmd.opcode()) {
        case 0x04: case 0x0A: case 0x10: case 0x15: case 0x16: case 0x19: case 0x1B: case 0x3B:
        case 0x4C: case 0x55: case 0x56: case 0x8D: case 0xA4: case 0xCD:
            return true;
        case 0x1E: return cmd.byte(4) & 0x01;
        default: return false;
    }
}

bool preventClear(const Command& cmd) { return cmd.opcode() == 0x1E && !(cmd.byte(4) & 0x01); }

}  // namespace

bool ReservationState::holdsPersistent(uint32_t initiator) const {
    if (!reservation) return false;
    if (reservation->type == 5 || reservation->type == 6) return registrations.count(initiator) != 0;
    return reservation->holder == initiator;
}

void ReservationState::unregister(uint32_t initiator) {
    registrations.erase(initiator);
    if (!reservation) return;
    const bool registrantsOnly = reservation->type == 5 || reservation->type == 6;
    if ((!registrantsOnly && reservation->holder == initiator) || (registrantsOnly && registrations.empty()))
        reservation.reset();
}

bool ReservationState::conflicts(const Command& cmd, const CommandSpec& spec) {
    const uint8_t op = cmd.opcode();
    const uint32_t who = cmd.initiator();
    if (holder) {
        if (op == 0x5E || op == 0x5F) return true;
        if (*holder == who) return false;
        return !(spec.flags & kAllowedUnderReservation) && !preventClear(cmd);
    }
    if (reservation) {
        if (op == 0x16 || op == 0x56) return true;  // no RESERVE beside a persistent reservation
        if (holdsPersistent(who)) return false;
        if (op == 0x5E || op == 0x5F || (spec.flags & kAllowedUnderReservation) || preventClear(cmd)) return false;
        const bool exclusiveAccess = reservation->type == 3 || reservation->type == 6;
        return exclusiveAccess || writesOrSets(cmd);
    }
    return false;
}

void ReservationState::onReset(ResetKind kind) {
    holder.reset();
    if (kind == ResetKind::PowerCycle && !aptpl) {
        registrations.clear();
        reservation.reset();
    }
}

void addReservationProfileData(Profile& p) {
    ReservationData d;
    d.reportCapabilities = p.identity.vendor == "MORVALE " && p.family >= 7;
    if (p.interface == BusType::Sata) {
        p.disabledOpcodes.set(0x5E);
        p.disabledOpcodes.set(0x5F);
    }
    p.setExt(d);
}

namespace {

ReservationState& state(Command& cmd) { return static_cast<ReservationState&>(*cmd.core().reservations); }

void conflict(Command& cmd) { cmd.setStatus(status::kReservationConflict); }

// ---- RESERVE / RELEASE --------------------------------------------------------------------------

void reserve6(Command& cmd) {
    if (cmd.byte(1) & 0x10) return;  // third party: accepted, no reservation is made
    state(cmd).holder = cmd.initiator();
}

void release6(Command& cmd) {
    ReservationState& s = state(cmd);
    if (cmd.byte(1) & 0x10) return;
    // A release by an initiator that holds nothing is GOOD and changes nothing.
    if (s.holder == cmd.initiator()) s.holder.reset();
}

// RESERVE(10)/RELEASE(10): no long identifiers (bit 1, named first), no extents (bit 0), no
// parameter list.
bool check10(Command& cmd) {
    if (cmd.byte(1) & 0x02) return cmd.invalidField(1, 1), false;
    if (cmd.byte(1) & 0x01) return cmd.invalidField(1, 0), false;
    if (cmd.u16(7)) return cmd.invalidField(7, 7), false;
    return true;
}

void reserve10(Command& cmd) {
    if (check10(cmd)) reserve6(cmd);
}

void release10(Command& cmd) {
    if (check10(cmd)) release6(cmd);
}

// ---- PERSISTENT RESERVE OUT ---------------------------------------------------------------------

bool validType(uint8_t t) { return t == 1 || t == 3 || t == 5 || t == 6; }

void persistentReserveOut(Command& cmd) {
    ReservationState& s = state(cmd);
    const uint8_t sa = cmd.byte(1) & 0x1F;
    if (sa > 6) return cmd.invalidField(1, 4);
    if (cmd.u16(7) != 24) return cmd.check(listLength(7));
    const uint8_t scope = cmd.byte(2) >> 4, type = cmd.byte(2) & 0x0F;
    if (sa == 1 || sa == 2 || sa == 4 || sa == 5) {
        if (scope != 0) return cmd.invalidField(2, 7);
        if (!validType(type)) return cmd.invalidField(2, 3);
    }
    if (parameterBytes(cmd, 24) < 24) return cmd.check(listLength(7));
    const uint8_t* list = cmd.dataOut();
    if (uint8_t bad = list[20] & 0xFE) return cmd.check(listField(20, be::highestSetBit(bad)));
    if (uint8_t bad = list[21]) return cmd.check(listField(21, be::highestSetBit(bad)));
    const uint64_t key = be::get64(list), saKey = be::get64(list + 8);
    const bool aptpl = list[20] & 0x01;
    const uint32_t who = cmd.initiator();
    auto reg = s.registrations.find(who);
    const bool registered = reg != s.registrations.end();

    if (sa == 0 && key == 0 && saKey == 0)
        return cmd.check(Sense::fixed(key::kIllegalRequest, asc::kInsufficientRegistrationResources));
    if (sa == 0 || sa == 6) {  // REGISTER, REGISTER AND IGNORE EXISTING KEY
        if (sa == 0 && (registered ? reg->second != key : key != 0)) return conflict(cmd);
        if (saKey == 0) s.unregister(who);
        else s.registrations[who] = saKey;
        s.aptpl = aptpl;
        ++s.generation;
        return;
    }
    // The other service actions need the initiator's current key (the service action key is not
    // looked at by RESERVE, RELEASE and CLEAR).
    if (!registered || reg->second != key) return conflict(cmd);
    switch (sa) {
        case 1:  // RESERVE
            if (s.reservation) {
                if (!s.holdsPersistent(who) || s.reservation->type != type || s.reservation->scope != scope)
                    return conflict(cmd);
                return;
            }
            s.reservation = ReservationState::Persistent{who, key, type, scope};
            return;
        case 2:  // RELEASE
            if (!s.reservation || !s.holdsPersistent(who)) return;
            if (s.reservation->type != type || s.reservation->scope != scope)
                return cmd.check(Sense::fixed(key::kIllegalRequest, asc::kInvalidRelease));
            s.reservation.reset();
            return;
        case 3:  // CLEAR
            s.registrations.clear();
            s.reservation.reset();
            ++s.generation;
            return;
        default: {  // PREEMPT, PREEMPT AND ABORT
            if (saKey == 0) return cmd.check(listField(8, 7));
            std::vector<uint32_t> removed;
            for (const auto& r : s.registrations)
                if (r.second == saKey) removed.push_back(r.first);
            if (removed.empty()) return conflict(cmd);
            const bool takesReservation = s.reservation && s.reservation->key == saKey;
            for (uint32_t init : removed) s.unregister(init);
            if (takesReservation && s.registrations.count(who))
                s.reservation = ReservationState::Persistent{who, key, type, scope};
            ++s.generation;
            return;
        }
    }
}

// ---- PERSISTENT RESERVE IN ----------------------------------------------------------------------

void persistentReserveIn(Command& cmd) {
    const ReservationState& s = state(cmd);
    const uint8_t sa = cmd.byte(1) & 0x1F;
    const ReservationData* d = cmd.profile().ext<ReservationData>();
    const bool capabilities = d && d->reportCapabilities;
    if (sa > 2 || (sa == 2 && !capabilities)) return cmd.invalidField(1, 4);
    be::Writer w;
    if (sa == 2) {  // REPORT CAPABILITIES: compatible reservation handling, APTPL capable
        w.u16(8);
        w.u8(0x11);
        w.u8(uint8_t(0x80 | (s.aptpl ? 0x01 : 0x00)));
        w.u8(0x6A);  // types 1, 3, 5, 6
        w.u8(0x00);
        w.u16(0);
    } else {
        w.u32(s.generation);
        w.u32(0);
        if (sa == 0) {
            for (const auto& r : s.registrations) w.u64(r.second);
        } else if (s.reservation) {
            w.u64(s.reservation->key);
            w.u32(0);  // scope-specific address
            w.u8(0);
            w.u8(uint8_t(s.reservation->scope << 4 | s.reservation->type));
            w.u16(0);
        }
        be::put32(w.at(4), static_cast<uint32_t>(w.size() - 8));
    }
    cmd.respond(w.buffer(), cmd.u16(7));
}

}  // namespace

void registerReservationCommands(Dispatch& d) {
    // Byte 1: bit 0 (extent) is reserved in the 6-byte forms; bits 5-7 (the old LUN field) are
    // ignored there and reserved in the 10-byte forms, where bit 4 is the third-party bit.
    const ReservedBits six = ReservedBits{}.byte(1, 0x01).bytes(2, 4);
    const ReservedBits ten = ReservedBits{}.byte(1, 0xEC).bytes(4, 6);
    d.add(0x16, CommandSpec{"RESERVE(6)", 6, six, 0, reserve6});
    d.add(0x17, CommandSpec{"RELEASE(6)", 6, six, kAllowedUnderReservation, release6});
    d.add(0x56, CommandSpec{"RESERVE(10)", 10, ten, 0, reserve10});
    d.add(0x57, CommandSpec{"RELEASE(10)", 10, ten, kAllowedUnderReservation, release10});
    d.add(0x5E, CommandSpec{"PERSISTENT RESERVE IN", 10, ReservedBits{}.byte(1, 0xE0).bytes(2, 6), 0,
                            persistentReserveIn});
    d.add(0x5F, CommandSpec{"PERSISTENT RESERVE OUT", 10, ReservedBits{}.byte(1, 0xE0).bytes(3, 6), 0,
                            persistentReserveOut});
    d.onAttach([](DriveCore& core) { core.reservations = std::make_shared<ReservationState>(); });
}

}  // namespace sim
