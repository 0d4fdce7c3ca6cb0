#include "sim/attributes.h"
#include "sim/buffers.h"
#include "sim/dispatch.h"
#include "sim/identity.h"
#include "sim/log_pages.h"
#include "sim/mode_pages.h"
#include "sim/profile.h"
#include "sim/reservations.h"

namespace sim {

// Every command family's data in a profile. A family with profile data of its own (identity,
// pages) adds its call here.
void completeProfile(Profile& p) {
    addIdentityProfileData(p);
    addReservationProfileData(p);
    addAttributeProfileData(p);
    addBufferProfileData(p);
    addModePageData(p);
    addLogPageData(p);
}

// Every command family of the virtual drive. A new family adds its registration call here.
void registerAllCommands(Dispatch& d) {
    registerCoreCommands(d);
    registerSequentialCommands(d);
    registerIdentityCommands(d);
    registerReservationCommands(d);
    registerAttributeCommands(d);  // after the sequential commands: it adds the WORM rules to them
    registerBufferCommands(d);
    registerDiagnosticCommands(d);
    registerModeCommands(d);
    registerLogCommands(d);
}

}  // namespace sim
