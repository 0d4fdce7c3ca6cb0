// The callgrind client requests the instruction-counting benches use, or stand-ins that do nothing
// where valgrind's headers are not installed (package valgrind): the benches then cannot count.
#pragma once

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#define VRK_NO_CALLGRIND 1
#endif
