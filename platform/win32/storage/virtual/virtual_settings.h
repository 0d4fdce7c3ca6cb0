// The virtual backend's registration: the drives of the [virtual.NAME] sections (configured.h).
#pragma once

#include <string>
#include <vector>

#include "platform/win32/storage/stack.h"

namespace pf {
class Context;
}

namespace pf::win32::storage {

void attachVirtualDrives(Stack& stack, pf::Context& ctx, std::vector<std::string>& problems);

}  // namespace pf::win32::storage
