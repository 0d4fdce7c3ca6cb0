#include "sim/dispatch.h"

namespace sim {

// Every command family of the virtual drive. A new family adds its registration call here.
void registerAllCommands(Dispatch& d) {
    registerCoreCommands(d);
    registerSequentialCommands(d);
}

}  // namespace sim
