// The simulated tester's buffer fills: bytes per second of this thread's CPU time and instructions
// per byte counted by callgrind (valgrind's instruction counter: the machine's load does not move
// it), one row per fill and argument shape the compliance tests use. The first row is the word
// pattern of the System tests' WRITEs (a 32-bit counter in each 4-byte block over 256 KiB).
//
//   bench_fills [passes per row for the rate, default 400]
//
// Run plainly, it measures the rates, then runs itself under `valgrind --tool=callgrind` for the
// counts (one dump per row) and prints both. Under valgrind it only runs the rows.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/callgrind.h"
#include "bench/callgrind_counts.h"
#include "compliance/framework/zedaz_interface.h"

namespace {

constexpr ui32 k256K = 256 * 1024;
// Passes of each row under callgrind: enough that the call's fixed cost weighs nothing.
constexpr int kCountedPasses = 4;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Row {
    const char* what;
    ui32 bytes;  // what one call writes
    std::function<i16()> fill;
};

std::vector<Row> rows() {
    return {
        {"fillbcdw(0, 4, 0, 256 KiB)", k256K, [] { return fillbcdw(0, 4, 0, k256K); }},
        {"fillbcdw(0, 2, 0, 256 KiB)", k256K, [] { return fillbcdw(0, 2, 0, k256K); }},
        {"fillbcdw(0, 1, 0, 256 KiB)", k256K, [] { return fillbcdw(0, 1, 0, k256K); }},
        {"fillbcdw(0, 6, 0, 256 KiB)", k256K / 6 * 6, [] { return fillbcdw(0, 6, 0, k256K); }},
        {"fillbcdw(0, 512, 0, 256 KiB)", k256K, [] { return fillbcdw(0, 512, 0, k256K); }},
        {"fillbcw(0, 2, 0, 256 KiB)", k256K, [] { return fillbcw(0, 2, 0, k256K); }},
        {"fillbcw(0, 4, 0, 256 KiB)", k256K, [] { return fillbcw(0, 4, 0, k256K); }},
        {"fillbcw(0, 512, 0, 256 KiB)", k256K, [] { return fillbcw(0, 512, 0, k256K); }},
        {"fillbcb(0, 1, 0, 256 KiB)", k256K, [] { return fillbcb(0, 1, 0, k256K); }},
        {"fillbcb(0, 16, 0, 256 KiB)", k256K, [] { return fillbcb(0, 16, 0, k256K); }},
        {"fillbcb(0, 512, 0, 256 KiB)", k256K, [] { return fillbcb(0, 512, 0, k256K); }},
        {"fillbyte(0x55, 0, 256 KiB)", k256K, [] { return fillbyte(0x55, 0, k256K); }},
        {"fill8b(1 .. 8), the 16 MiB buffer", ZEDAZ_BUFFER_SIZE, [] { return fill8b(1, 2, 3, 4, 5, 6, 7, 8); }},
        {"fillpr(1, 0, 256 KiB)", k256K, [] { return fillpr(1, 0, k256K); }},
    };
}

// Under valgrind: each row's passes are one dump, in the order of the rows.
int countRows() {
    for (const Row& r : rows()) {
        r.fill();  // the pages touched once, outside the count
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < kCountedPasses; ++i) r.fill();
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS;
    }
    return 0;
}

// The rows' instructions per byte from a run of this program under callgrind; empty when it
// cannot count.
std::vector<double> instructionsPerByte() {
#ifdef VRK_NO_CALLGRIND
    return {};
#endif
    const vrkbench::SelfUnderCallgrind cg("fills");
    const std::string run = cg.command(">/dev/null 2>&1");
    std::vector<double> per;
    if (std::system(run.c_str()) == 0) {
        int dump = 0;
        for (const Row& r : rows())
            per.push_back(double(vrkbench::dumpTotal(cg.dump(++dump))) /
                          (double(r.bytes) * kCountedPasses));
    } else {
        std::fprintf(stderr, "the run under callgrind failed: %s\n", run.c_str());
    }
    return per;
}

}  // namespace

int main(int argc, char** argv) {
    sim_init();
    setfill_buf("W");
    if (RUNNING_ON_VALGRIND) return countRows();
    const int passes = argc > 1 ? std::atoi(argv[1]) : 400;

    std::vector<double> rates;
    for (const Row& r : rows()) {
        r.fill();
        // The 16 MiB fill moves 64 times the bytes of the others: as many bytes per row.
        const int n = r.bytes > k256K ? (passes + 63) / 64 : passes;
        const double t0 = cpuSeconds();
        for (int i = 0; i < n; ++i) r.fill();
        rates.push_back(double(r.bytes) * n / (cpuSeconds() - t0) / 1e6);
    }
    const std::vector<double> per = instructionsPerByte();

    std::printf("simulated tester fills on the write buffer: MB/s of this thread's CPU time (%d passes per row),\n"
                "instructions per byte written counted by callgrind (%d passes per row)\n\n",
                passes, kCountedPasses);
    std::printf("%-36s %10s %12s\n", "fill", "MB/s", "instr/byte");
    const std::vector<Row> all = rows();
    for (size_t i = 0; i < all.size(); ++i) {
        if (i < per.size()) std::printf("%-36s %10.1f %12.3f\n", all[i].what, rates[i], per[i]);
        else std::printf("%-36s %10.1f %12s\n", all[i].what, rates[i], "-");
    }
    return 0;
}
