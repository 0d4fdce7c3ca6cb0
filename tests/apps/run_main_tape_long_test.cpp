// A whole gibibyte of distinct data through the device layer to the drive of scripts/run-main's
// settings (label "long": ctest -L long).
#include "tests/apps/run_main_tape.h"

namespace {

TEST_F(RunMainTape, TakesAGibibyte) { writeAndCheck(uint64_t(1) << 30, /*distinct=*/true); }

}  // namespace
