// The write and read tools' data rate through the device layer and the storage stack into and out of
// the virtual drive, beside the drive's own raw rate (WRITE(6) and READ(6) handed to the drive
// directly, as sim_bench does) on the same set-up.
//
// Each row runs on one drive: the tool once to set the drive up (its mode pages, compression
// included) and warm it, then three times the raw loop and the tool in turn, each pass over the same
// blocks of the same tape from its beginning. A raw pass moves what the tool's pass moved: the same
// block, the same count, the same direction (and, where the tool compares what it reads, the same
// compare). The tools' bodies and the drive run on this thread, on the virtual clock, so the
// drive's command times cost nothing and what is measured is the code path. Each pass's ratio is
// of a raw pass and the tool's pass right after it; the row shows the medians of the three, with
// its set-up. Goals: Read Tape and the 64 KiB Read at least 0.92 of raw, every write at least 0.95.
//
// Two measures, both printed by default:
//   bench_tools [gigabytes per written tape, default 4; the read rows' tapes are four times as long]
//       bytes per second of this thread's CPU time, beside bytes per instruction counted by callgrind
//       on 0.25 GB tapes (the bench runs itself under valgrind for them). Time swings from run to
//       run by tens of per cent even on a quiet machine; the instruction count does not move, so
//       only the instruction ratio decides a goal (without valgrind no goal is judged);
//   bench_tools --instructions [gigabytes per tape, default 0.25]
//       bytes per instruction alone.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/callgrind.h"
#include "bench/callgrind_counts.h"
#include "bench/device_rig.h"
#include "platform/crt/rand.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/dialogs/read.h"
#include "shell/settings/write_tools.h"
#include "tools/read_tape.h"
#include "tools/resource_read.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"
#include "tools/write.h"
#include "tools/write_read_tape.h"
#include "tools/write_tape.h"

namespace {

constexpr uint32_t kBlock = 65536;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The drive of a row, with the raw side's passes.
struct Rig : DeviceRig {
    using DeviceRig::DeviceRig;

    bool compressing() {
        // Page 0Fh's DCE bit, as the drive holds it now.
        uint8_t c[6] = {0x1A, 0x08, 0x0F, 0, 64, 0};
        uint8_t page[64] = {};
        sim::ScsiRequest r;
        r.cdb = c;
        r.cdbLength = 6;
        r.direction = sim::DataDirection::In;
        r.data = page;
        r.transferLength = sizeof page;
        r.timeoutSeconds = 300;
        drive->execute(r);
        return (page[4 + 2] & 0x80) != 0;
    }

    // The raw passes: from the beginning of the tape, straight into the drive.
    void rawWrite(std::vector<uint8_t>& block, uint64_t count) {
        const uint32_t n = static_cast<uint32_t>(block.size());
        rewind();
        for (uint64_t i = 0; i < count; ++i)
            if (cdb6(0x0A, 0, n, sim::DataDirection::Out, block.data(), n).status != 0) break;
        flush();
    }
    // Reads `count` blocks of `n` bytes (to the end of data when count is 0), comparing each with
    // `expect` when it is given; returns the blocks read.
    uint64_t rawRead(uint32_t n, uint64_t count, const std::vector<uint8_t>* expect) {
        std::vector<uint8_t> b(n);
        rewind();
        uint64_t got = 0;
        size_t differ = 0;
        while ((count == 0 || got < count) && cdb6(0x08, 0, n, sim::DataDirection::In, b.data(), n).status == 0) {
            ++got;
            if (expect && std::memcmp(b.data(), expect->data(), n) != 0) ++differ;
        }
        if (differ) std::fprintf(stderr, "raw read: %zu blocks differ\n", differ);
        return got;
    }
};

std::vector<uint8_t> pattern(size_t n, int radio, unsigned seed) {
    std::vector<uint8_t> b(n);
    FillReadPattern(b.data(), n, radio, seed);
    return b;
}

std::vector<uint8_t> randomBlock(size_t n, unsigned seed) {
    std::vector<uint8_t> b(n);
    crt::srand(seed);
    FillRandomPattern(b.data(), b.size());
    return b;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Under valgrind (the --instructions measure) each measured pass is one callgrind dump, and the
// rows go to the parent as lines of tab-separated fields instead of a table.
bool counting() { return RUNNING_ON_VALGRIND != 0; }

// Runs one pass; returns the bytes it moved, and its CPU seconds in *seconds.
uint64_t measure(const std::function<uint64_t()>& pass, double* seconds) {
    if (counting()) {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
    }
    const double t0 = cpuSeconds();
    const uint64_t bytes = pass();
    *seconds = cpuSeconds() - t0;
    if (counting()) {
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS;
    }
    return bytes;
}

// A row's rates (tool and raw, medians of the passes) and the ratios of its passes.
struct Result {
    std::string what;
    double goal = 0;
    std::string setup;
    double toolRate = 0, rawRate = 0;
    std::vector<double> ratios;
    double ratio() const { return median(ratios); }
};

Result resultOf(const std::string& what, double goal, const std::string& setup,
                const std::vector<double>& toolRates, const std::vector<double>& rawRates) {
    Result r{what, goal, setup, median(toolRates), median(rawRates), {}};
    for (size_t i = 0; i < toolRates.size(); ++i) r.ratios.push_back(toolRates[i] / rawRates[i]);
    return r;
}

std::string verdict(double goal, double ratio) {
    char v[48] = "";
    if (goal > 0) std::snprintf(v, sizeof v, "  goal %.2f: %s", goal, ratio >= goal ? "met" : "NOT MET");
    return v;
}

std::string ratioText(const Result& r) {
    char t[96];
    std::snprintf(t, sizeof t, "%.3f of raw (passes %.3f %.3f %.3f)", r.ratio(), r.ratios[0], r.ratios[1],
                  r.ratios[2]);
    return t;
}

// One measure alone (--instructions).
void printRow(const Result& r, const char* unit) {
    std::printf("%-36s %8.2f %s  raw %8.2f %s  %s%s\n", r.what.c_str(), r.toolRate, unit, r.rawRate, unit,
                ratioText(r).c_str(), verdict(r.goal, r.ratio()).c_str());
    std::printf("    set-up: %s\n", r.setup.c_str());
    std::fflush(stdout);
}

// Both measures of a row; `counted` is null when there is no instruction count.
void printBoth(const Result& timed, const Result* counted) {
    std::printf("%s\n", timed.what.c_str());
    std::printf("    time:         %8.2f MB/s     raw %8.2f MB/s     %s\n", timed.toolRate, timed.rawRate,
                ratioText(timed).c_str());
    if (counted) {
        std::printf("    instructions: %8.2f B/instr  raw %8.2f B/instr  %s%s\n", counted->toolRate,
                    counted->rawRate, ratioText(*counted).c_str(),
                    verdict(counted->goal, counted->ratio()).c_str());
    } else if (timed.goal > 0) {
        std::printf("    instructions: not counted; goal %.2f not judged\n", timed.goal);
    }
    std::printf("    set-up: %s\n", timed.setup.c_str());
    if (counted) std::printf("    counted on: %s\n", counted->setup.c_str());
    std::fflush(stdout);
}

// The rows measured by time in this process.
std::vector<Result> g_timed;

// One row: `tool` and `raw` each run a pass and return the bytes they moved; the tool runs once
// first. A goal of 0: the row is shown without one.
void row(const char* what, Rig& rig, const std::function<std::string()>& setup, const std::function<uint64_t()>& tool,
         const std::function<uint64_t()>& raw, double goal) {
    tool();
    std::vector<double> toolRates, rawRates;
    std::vector<uint64_t> moved;
    for (int i = 0; i < 3; ++i) {
        double rawSeconds = 0, toolSeconds = 0;
        const uint64_t rawBytes = measure(raw, &rawSeconds);
        const uint64_t toolBytes = measure(tool, &toolSeconds);
        if (toolBytes != rawBytes)
            std::fprintf(stderr, "%s: the tool moved %llu bytes, the raw pass %llu\n", what,
                         static_cast<unsigned long long>(toolBytes), static_cast<unsigned long long>(rawBytes));
        moved.push_back(rawBytes);
        moved.push_back(toolBytes);
        rawRates.push_back(double(rawBytes) / rawSeconds / 1e6);
        toolRates.push_back(double(toolBytes) / toolSeconds / 1e6);
    }
    const std::string text = setup() + (rig.compressing() ? ", compression on" : ", compression off");
    if (counting()) {
        std::printf("row\t%s\t%.2f\t%s", what, goal, text.c_str());
        for (uint64_t b : moved) std::printf("\t%llu", static_cast<unsigned long long>(b));
        std::printf("\n");
        std::fflush(stdout);
        return;
    }
    g_timed.push_back(resultOf(what, goal, text, toolRates, rawRates));
}

// Runs this program under callgrind on tapes of `gigabytes` and reads the rows it printed, each with
// its six dumps in order (raw, tool, raw, tool, raw, tool), handing each to `take` as it comes. False
// when it cannot count.
bool countInstructions(double gigabytes, const std::function<void(const Result&)>& take) {
#ifdef VRK_NO_CALLGRIND
    (void)gigabytes;
    (void)take;
    std::fprintf(stderr, "bench_tools counts instructions with callgrind: it was built without valgrind\n");
    return false;
#else
    const vrkbench::SelfUnderCallgrind cg("tools");
    char size[32];
    std::snprintf(size, sizeof size, "%g", gigabytes);
    const std::string run = cg.command(std::string("--instructions ") + size + " 2>/dev/null");
    FILE* p = ::popen(run.c_str(), "r");
    if (!p) return false;
    int dump = 0;
    char buf[2048];
    while (std::fgets(buf, sizeof buf, p)) {
        std::vector<std::string> f;
        std::stringstream fields(std::string(buf).substr(0, std::strcspn(buf, "\n")));
        std::string x;
        while (std::getline(fields, x, '\t')) f.push_back(x);
        if (f.size() != 10 || f[0] != "row") continue;
        std::vector<double> toolRates, rawRates;
        for (int i = 0; i < 3; ++i) {
            rawRates.push_back(std::stod(f[4 + 2 * i]) /
                               double(vrkbench::dumpTotal(cg.dump(++dump))));
            toolRates.push_back(std::stod(f[5 + 2 * i]) /
                                double(vrkbench::dumpTotal(cg.dump(++dump))));
        }
        take(resultOf(f[1], std::stod(f[2]), f[3], toolRates, rawRates));
    }
    const int rc = ::pclose(p);
    if (rc != 0) std::fprintf(stderr, "the run under callgrind failed (%d): %s\n", rc, run.c_str());
    return rc == 0;
#endif
}

std::string tapeText(uint64_t blocks, uint32_t size, const char* data) {
    char s[160];
    std::snprintf(s, sizeof s, "VRK-M2, %llu blocks of %u KiB (%.2f GB) from the beginning of the tape, %s",
                  static_cast<unsigned long long>(blocks), size / 1024, double(blocks) * size / 1e9, data);
    return s;
}

// The rows, run in this process on tapes of `capacity` bytes.
void runRows(uint64_t capacity) {
    // Write Tape: one 64 KiB block to the early warning, random or from a file (incrementing bytes).
    for (bool random : {true, false}) {
        Rig rig(capacity);
        std::vector<uint8_t> block = random ? randomBlock(kBlock, 1) : pattern(kBlock, IDC_READ_INCR_BYTE, 0);
        std::ofstream(rig.folder + "/block.bin", std::ios::binary).write(reinterpret_cast<const char*>(block.data()), kBlock);
        uint64_t blocks = 0;
        auto tool = [&] {
            auto* p = new WriteTapeParams;
            p->m_nIterations = 1;
            p->m_nFormat = IDC_WT_TQ160;
            p->m_nDataSource = random ? IDC_WT_RANDOM : IDC_WT_FROM_FILE;
            p->m_strInputFile = "C:\\block.bin";
            WriteTapeThread(p);
            blocks = rig.blocksOnTape();
            return blocks * kBlock;
        };
        auto raw = [&] {
            rig.rawWrite(block, blocks);
            return rig.blocksOnTape() * kBlock;
        };
        row(random ? "Write Tape, 64 KiB random" : "Write Tape, 64 KiB from a file", rig,
            [&] { return tapeText(blocks, kBlock, random ? "one random block repeated" : "one block of incrementing bytes repeated"); },
            tool, raw, 0.95);
    }

    // Write/Read Tape: to the early warning, then read back to the end of data.
    {
        Rig rig(capacity);
        uint64_t blocks = 0;
        auto tool = [&] {
            auto* p = new WriteReadTapeParams;
            p->m_nIterations = 1;
            p->m_nFormat = IDC_WRT_TQ160;
            p->m_nBlockChoice = IDC_WRT_ENTIRE_TAPE;
            p->m_nCompression = 0;
            WriteReadTapeThread(p);
            blocks = rig.blocksOnTape();
            return 2 * blocks * kBlock;
        };
        std::vector<uint8_t> block = randomBlock(kBlock, 1);
        auto raw = [&] {
            rig.rawWrite(block, blocks);
            return (rig.blocksOnTape() + rig.rawRead(kBlock, 0, nullptr)) * kBlock;
        };
        row("Write/Read Tape, 64 KiB random", rig,
            [&] { return tapeText(blocks, kBlock, "one random block repeated, written and read"); }, tool, raw, 0.95);
    }

    // Write: variable blocks of 64 KiB and 256 KiB, random and incrementing bytes, compression off.
    for (uint32_t size : {65536u, 262144u}) {
        for (int radio : {IDC_WRITE_RANDOM, IDC_WRITE_INCR_BYTE}) {
            Rig rig(capacity);
            const uint64_t count = capacity / size * 9 / 10;  // within early warning
            std::vector<uint8_t> block =
                pattern(size, radio == IDC_WRITE_RANDOM ? IDC_READ_RANDOM : IDC_READ_INCR_BYTE, 1);
            auto tool = [&] {
                rig.rewind();
                auto* s = new CWriteSettings;
                s->m_nFixed = 0;
                s->m_nCompression = IDC_WRITE_COMPRESSION_OFF;
                s->m_nPattern = radio;
                s->m_nTransferLength = size;
                s->m_nLoopCount = static_cast<UINT>(count);
                s->m_nSeed = 1;
                WriteThread(s);
                rig.flush();
                return rig.blocksOnTape() * size;
            };
            auto raw = [&] {
                rig.rawWrite(block, count);
                return rig.blocksOnTape() * size;
            };
            char what[64];
            std::snprintf(what, sizeof what, "Write, %u KiB %s", size / 1024,
                          radio == IDC_WRITE_RANDOM ? "random" : "incrementing");
            row(what, rig,
                [&] {
                    return tapeText(count, size,
                                    radio == IDC_WRITE_RANDOM ? "one random block repeated" : "one block of incrementing bytes repeated");
                },
                tool, raw, 0.95);
        }
    }

    // Reads move four to five times as fast as writes: their tapes are four times as long, so that
    // their passes last as long and the machine's other work weighs as little.
    const uint64_t readCapacity = 4 * capacity;

    // Read Tape: the whole tape in 64 KiB blocks to the end of data, nothing compared.
    {
        Rig rig(readCapacity);
        std::vector<uint8_t> block = randomBlock(kBlock, 1);
        const uint64_t count = readCapacity / kBlock * 9 / 10;
        rig.rawWrite(block, count);
        auto tool = [&] {
            auto* p = new ReadTapeParams;
            p->m_nIterations = 1;
            p->m_nFormat = IDC_RT_TQ80;
            ReadTapeThread(p);
            return count * kBlock;
        };
        auto raw = [&] { return rig.rawRead(kBlock, 0, nullptr) * kBlock; };
        row("Read Tape, 64 KiB", rig,
            [&] { return tapeText(count, kBlock, "one random block repeated, read to the end of data"); }, tool, raw, 0.92);
    }

    // Read (the dialog's worker): variable blocks of 64 KiB and 256 KiB, with and without comparing
    // each with the pattern (the raw pass compares as well).
    for (uint32_t size : {65536u, 262144u}) {
        for (bool verify : {false, true}) {
            Rig rig(readCapacity);
            const uint64_t count = readCapacity / size * 9 / 10;
            std::vector<uint8_t> block = pattern(size, IDC_READ_RANDOM, 1);
            rig.rawWrite(block, count);
            auto tool = [&] {
                rig.rewind();
                auto* b = new CReadBlock;
                b->m_nVerify = verify ? IDC_READ_VERIFY : 0;
                b->m_nPattern = IDC_READ_RANDOM;
                b->m_nSeed = 1;
                b->m_nLoopCount = static_cast<UINT>(count);
                b->m_nTransferLength = size;
                b->m_nBlockLength = size;
                ReadThread(b);
                return count * size;
            };
            auto raw = [&] { return rig.rawRead(size, count, verify ? &block : nullptr) * size; };
            char what[64];
            std::snprintf(what, sizeof what, "Read, %u KiB%s", size / 1024, verify ? ", compared" : "");
            row(what, rig,
                [&] {
                    return tapeText(count, size, verify ? "the random pattern block repeated, each compared on both sides"
                                                        : "the random pattern block repeated");
                },
                tool, raw, size == kBlock && !verify ? 0.92 : 0.0);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool instructions = argc > 1 && std::strcmp(argv[1], "--instructions") == 0;
    const int sizeArg = instructions ? 2 : 1;
    const double gigabytes = argc > sizeArg ? std::atof(argv[sizeArg]) : (instructions ? 0.25 : 4.0);
    if (counting()) {
        runRows(static_cast<uint64_t>(gigabytes * 1e9));
        return 0;
    }
    if (instructions) {
        std::printf(
            "write and read tools against the raw drive, %.2f GB tapes, virtual VRK-M2 on the virtual\n"
            "clock; rates in bytes per instruction counted by callgrind, medians of three passes each\n\n",
            gigabytes);
        std::fflush(stdout);
        return countInstructions(gigabytes, [](const Result& r) { printRow(r, "B/instr"); }) ? 0 : 1;
    }
    constexpr double kCountedGigabytes = 0.25;
    std::printf(
        "write and read tools against the raw drive, virtual VRK-M2 on the virtual clock, medians of three\n"
        "passes each: rates by this thread's CPU time on %.1f GB tapes, beside bytes per instruction\n"
        "counted by callgrind on %.2f GB tapes; the instruction ratio alone decides a goal\n\n",
        gigabytes, kCountedGigabytes);
    std::fflush(stdout);
    runRows(static_cast<uint64_t>(gigabytes * 1e9));
    std::vector<Result> counted;
    const bool ok = countInstructions(kCountedGigabytes, [&](const Result& r) { counted.push_back(r); });
    for (const Result& t : g_timed) {
        const Result* c = nullptr;
        for (const Result& r : counted)
            if (r.what == t.what) c = &r;
        printBoth(t, c);
    }
    return ok ? 0 : 1;
}
