// The virtual backend's registration: the drives of the [virtual.NAME] sections (configured.h).
#pragma once

#include <string>
#include <vector>

#include "platform/base/problem_lines.h"
#include "platform/win32/storage/stack.h"

namespace pf {
class Context;
}

namespace pf::win32::storage {

void attachVirtualDrives(Stack& stack, pf::Context& ctx, pf::ProblemLines& problems);

}  // namespace pf::win32::storage
