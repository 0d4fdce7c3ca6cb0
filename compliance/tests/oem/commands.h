// The names of the 40 commands' layer classes: stem, banner program, the three validation files
// and whether line 3 names generation 2 (the attribute commands).
#pragma once

#include "compliance/tests/command_list.h"
#include "compliance/tests/oem/oem_layer.h"

VRK_COMMAND_LIST(VRK_OEM_COMMAND)
