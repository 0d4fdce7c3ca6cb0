// What one 64 KiB READ(6) or WRITE(6) costs in the device layer and the storage stack, in
// instructions counted by callgrind (valgrind's instruction counter; the machine's load does not
// move it). The drive's own work (sim::Drive::execute and all below it: the tape model, the content
// store, the data copies) is subtracted, so the figure is what the device object, the transport, its
// semaphore, DeviceIoControl, the I/O control and the virtual LUN's adapter cost per command. Goal:
// at most 800.
//
//   bench_command [commands per kind, default 2000]
//
// Run plainly, it runs itself under `valgrind --tool=callgrind`, reads the counts of the two
// measured loops with callgrind_annotate and prints them. Under valgrind it only runs the loops.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/callgrind.h"
#include "bench/callgrind_counts.h"
#include "bench/device_rig.h"

namespace {

constexpr DWORD kBlock = 65536;

// The two measured loops: `count` quiet variable-block WRITE(6)s of 64 KiB from the beginning of the
// tape, then as many READ(6)s back. Each loop is one callgrind dump ("write", "read").
int runLoops(unsigned count) {
    DeviceRig rig(uint64_t(count) * kBlock);
    std::vector<BYTE> block(kBlock);
    for (DWORD i = 0; i < kBlock; ++i) block[i] = static_cast<BYTE>(i * 7 + (i >> 8));
    CScsiDevice& d = *g_pCurrentDevice;
    if (d.Rewind(0, 1, 300) != 0) return 2;

    unsigned failed = 0;
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (unsigned i = 0; i < count; ++i) failed += d.Write6(0, kBlock, block.data(), kBlock, 1, 300) != 0;
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("write");

    d.WriteFilemarks(0, 1, 1, 300);
    d.Rewind(0, 1, 300);
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (unsigned i = 0; i < count; ++i) failed += d.Read6(0, 0, kBlock, block.data(), kBlock, 1, 300) != 0;
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("read");
    if (failed) std::fprintf(stderr, "%u commands failed\n", failed);
    return failed ? 1 : 0;
}

struct Counts {
    unsigned long long total = 0;  // the whole loop
    unsigned long long drive = 0;  // inclusive in sim::Drive::execute
};

// The loop's total and the drive's inclusive share from one dump.
Counts readDump(const std::string& file) {
    Counts c;
    vrkbench::forEachInclusiveCount(file, [&](unsigned long long v, const std::string& line) {
        if (line.find("PROGRAM TOTALS") != std::string::npos)
            c.total = v;
        else if (line.find("sim::Drive::execute(") != std::string::npos && v > c.drive)
            c.drive = v;
    });
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 2000;
#ifdef VRK_NO_CALLGRIND
    std::fprintf(stderr, "bench_command counts instructions with callgrind: it was built without valgrind\n");
    return 1;
#endif
    if (RUNNING_ON_VALGRIND) return runLoops(count);

    const vrkbench::SelfUnderCallgrind cg("command");
    const std::string run = cg.command(std::to_string(count) + " >/dev/null 2>&1");
    const int rc = std::system(run.c_str());
    if (rc != 0) {
        std::fprintf(stderr, "callgrind run failed (%d): %s\n", rc, run.c_str());
        return 1;
    }
    std::printf("device layer + storage stack, instructions per 64 KiB command (callgrind, %u commands each,\n"
                "virtual VRK-M2, variable blocks, quiet calls; the drive's own sim::Drive::execute subtracted)\n",
                count);
    int worst = 0;
    for (int i = 0; i < 2; ++i) {
        const Counts c = readDump(cg.dump(i + 1));
        const double per = count ? double(c.total - c.drive) / count : 0;
        std::printf("  %-9s %8.0f   (loop %llu, drive %llu)\n", i == 0 ? "WRITE(6)" : "READ(6)", per, c.total,
                    c.drive);
        if (per > worst) worst = static_cast<int>(per);
    }
    std::printf("goal: at most 800 each: %s\n", worst <= 800 ? "met" : "not met");
    return 0;
}
