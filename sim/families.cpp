#include "sim/dispatch.h"
#include "sim/log_pages.h"
#include "sim/mode_pages.h"
#include "sim/profile.h"

namespace sim {

// Every command family's data in a profile. A family with profile data of its own (identity,
// pages) adds its call here, e.g. addIdentityProfileData(p).
void completeProfile(Profile& p) {
    addModePageData(p);
    addLogPageData(p);
}

// Every command family of the virtual drive. A new family adds its registration call here.
void registerAllCommands(Dispatch& d) {
    registerCoreCommands(d);
    registerSequentialCommands(d);
    registerModeCommands(d);
    registerLogCommands(d);
}

}  // namespace sim
