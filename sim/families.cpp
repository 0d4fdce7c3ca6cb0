#include "sim/attributes.h"
#include "sim/buffers.h"
#include "sim/dispatch.h"
#include "sim/identity.h"
#include "sim/log_pages.h"
#include "sim/mode_pages.h"
#include "sim/profile.h"
#include "sim/reservations.h"
#include "sim/vendor.h"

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
    addVendorProfileData(p);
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
    // The vendor interfaces add buffer ids and diagnostic pages to the registries above; the
    // boot monitor wraps the medium commands of every family, so it comes last.
    registerConsoleCommands(d);
    registerFirmwareCommands(d);
    registerEventBufferCommands(d);
    registerVendorDiagnosticCommands(d);
}

}  // namespace sim
