// Reservations of the virtual drive, per initiator (ScsiRequest::initiator): the reservation of
// RESERVE/RELEASE (6 and 10) and the registrations and reservation of PERSISTENT RESERVE IN/OUT.
// ReservationState is the drive's ReservationHook (DriveCore::reservations): before every command
// it decides whether the command ends with RESERVATION CONFLICT.
//
// Rules the drives follow (some are not those of the standard):
//   - under a RESERVE reservation another initiator may send only the commands flagged
//     kAllowedUnderReservation (REQUEST SENSE, READ BLOCK LIMITS, INQUIRY, RELEASE, REPORT
//     DENSITY SUPPORT, LOG SENSE, REPORT LUNS, MAINTENANCE IN) and PREVENT ALLOW MEDIUM REMOVAL
//     with the prevent bit clear; PERSISTENT RESERVE IN/OUT conflict for every initiator, the
//     holder included;
//   - a third-party RESERVE or RELEASE is accepted and changes nothing (the reserving host is not
//     locked out);
//   - any reset ends a RESERVE reservation; registrations and the persistent reservation survive
//     a hard reset whatever APTPL says, and a power cycle only with APTPL;
//   - REGISTER with both keys 0 is refused with 5/55/04, before the keys are matched;
//   - PREEMPT naming the initiator's own key removes its own registration;
//   - the generation counts REGISTER, REGISTER AND IGNORE, CLEAR and PREEMPT, not RESERVE/RELEASE.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "sim/drive_core.h"

namespace sim {

class ReservationState : public ReservationHook {
public:
    // RESERVE(6)/(10): the initiator that holds the logical unit.
    std::optional<uint32_t> holder;

    // Persistent reservations.
    struct Persistent {
        uint32_t holder = 0;
        uint64_t key = 0;
        uint8_t type = 0;   // 1 write exclusive, 3 exclusive access, 5 and 6 the registrants-only forms
        uint8_t scope = 0;  // 0: the logical unit
    };
    std::map<uint32_t, uint64_t> registrations;  // initiator -> reservation key
    std::optional<Persistent> reservation;
    uint32_t generation = 0;
    bool aptpl = false;

    bool conflicts(const Command& cmd, const CommandSpec& spec) override;
    void onReset(ResetKind kind) override;

    // Removes a registration; a reservation held through it goes with it.
    void unregister(uint32_t initiator);
    // True when `initiator` holds the persistent reservation (all registrants hold one of the
    // registrants-only types).
    bool holdsPersistent(uint32_t initiator) const;
};

// Profile data of the reservation commands.
struct ReservationData {
    bool reportCapabilities = false;  // PERSISTENT RESERVE IN service action 2
};

void addReservationProfileData(Profile& p);

}  // namespace sim
