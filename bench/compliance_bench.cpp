// The peak memory of one System compliance object run as the suite runners run it: generation 3,
// a run of all on a 2 GiB cartridge (the tape written to its physical end with 256 KiB blocks and
// read back, the permutations, then the drive test's 30,000 blocks of 64 KiB written and compared:
// about 4 GB each way). The object-run drive keeps the CDBs without their data-out payloads and the
// drive's content store is bounded, so the process should stay within a few hundred megabytes
// whatever the run moves. Not a test: it reports.
//
//   bench_compliance
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "compliance/tests/native_a/system.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace {

// A field of /proc/self/status in KiB ("VmHWM:" the peak resident set, "VmRSS:" the current one).
long statusKib(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, field.size(), field) == 0) return std::strtol(line.c_str() + field.size(), nullptr, 10);
    return -1;
}

class SystemObjectMemory : public vrktest::ObjectRunFixture {};

TEST_F(SystemObjectMemory, RunOfAllOnTwoGigabytes) {
    const long before = statusKib("VmHWM:");
    const vrktest::ObjectRun row{.name = "SystemVrk3Morvale_all",
                                 .make = vrktest::Make<SystemVrk3Morvale>,
                                 .steps = {{0, vrktest::Verdict::Pass}},
                                 .cartridge = [](sim::CartridgeSpec& c) { c.capacityBytes = uint64_t(2) << 30; }};
    const auto t0 = std::chrono::steady_clock::now();
    runRow(row);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long peak = statusKib("VmHWM:");
    std::printf("SystemVrk3Morvale, index 0, 2 GiB cartridge: %.1f s wall time\n", seconds);
    std::printf("  peak resident memory before the run: %.1f MiB\n", before / 1024.0);
    std::printf("  peak resident memory after the run:  %.1f MiB\n", peak / 1024.0);
    std::printf("  CDBs kept by the drive: %zu\n", drive()->count());
    RecordProperty("peak_kib", static_cast<int>(peak));
}

}  // namespace

int main(int argc, char** argv) {
    // The validation and exclusion files of the source tree, as under CTest.
    setenv("VRK_TEST_SOURCE_ROOT", VRK_BENCH_SOURCE_ROOT, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
