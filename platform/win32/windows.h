// The Windows API of this platform: what the programs' code includes in place of <windows.h>.
// Win32 names are global, with their Windows signatures (the "A" forms, and the unsuffixed names
// as inline functions); implementation details live in namespace pf::win32.
#pragma once

#include "platform/win32/codepages.h"
#include "platform/win32/errors.h"
#include "platform/win32/files.h"
#include "platform/win32/ioctl.h"
#include "platform/win32/kernel.h"
#include "platform/win32/mapping.h"
#include "platform/win32/modules.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell.h"
#include "platform/win32/state.h"
#include "platform/win32/sync.h"
#include "platform/win32/system.h"
#include "platform/win32/timing.h"
#include "platform/win32/types.h"
#include "platform/win32/version.h"
#include "platform/win32/virtual_memory.h"
