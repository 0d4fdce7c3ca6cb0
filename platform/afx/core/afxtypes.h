// The Windows types the class library's interfaces use come from the Windows core.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/types.h"

#ifndef _TEXT
#define _TEXT(x) x
#endif
