// The drive of scripts/run-main's settings through the device layer: its 8 GiB cartridge takes more
// than the default cartridge of 64 MiB.
#include "tests/apps/run_main_tape.h"

namespace {

TEST_F(RunMainTape, TakesMoreThanTheDefaultCartridge) {
    // 65 MiB of blocks that share all but their first bytes: past the default 64 MiB, and far from
    // the 8 GiB cartridge's early warning.
    writeAndCheck(uint64_t(65) << 20, /*distinct=*/false);
}

}  // namespace
