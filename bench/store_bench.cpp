// The virtual drive's content store, three figures:
//
//   bench_store dedup [MB]     the share of a whole-tape Write/Read Tape run (the tool through the
//                              device layer and the storage stack, 64 KiB blocks) that goes to the
//                              deduplication hash, in instructions counted by callgrind (the bench
//                              runs itself under it; the machine's load does not move the counts).
//                              Default 512 MB of tape.
//   bench_store records [MB]   a tape of 512-byte records, written with a tag in the first bytes of
//                              each record (as most tests write) and with every record different:
//                              the bookkeeping beside the data (heap in use minus the payload the
//                              store holds in memory) per record, and the time and the number of
//                              write system calls it takes once the store spills to disk. Default
//                              1024 MB of records, through the drive and straight into a partition.
//
// The drive runs on a virtual clock, so its command times cost nothing here.
#include <malloc.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/device_rig.h"
#include "platform/base/clock.h"
#include "platform/crt/rand.h"
#include "shell/settings/write_tools.h"
#include "sim/medium.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"
#include "tools/write_read_tape.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// ---- dedup: a whole-tape Write/Read Tape run under callgrind -------------------------------------

// Under callgrind: the tool's run alone is counted.
int dedupRun(double megabytes, bool compression) {
    DeviceRig rig(static_cast<uint64_t>(megabytes * 1e6));
    auto* p = new WriteReadTapeParams;
    p->m_nIterations = 1;
    p->m_nFormat = IDC_WRT_TQ160;
    p->m_nBlockChoice = IDC_WRT_ENTIRE_TAPE;
    p->m_nCompression = compression ? IDC_WRT_COMPRESSION : 0;
    CALLGRIND_TOGGLE_COLLECT;
    WriteReadTapeThread(p);
    CALLGRIND_TOGGLE_COLLECT;
    const uint64_t blocks = rig.drive->withCore([](sim::DriveCore& core) { return uint64_t(core.part()->size()); });
    std::printf("  %llu blocks of 64 KiB written and read\n", static_cast<unsigned long long>(blocks));
    return 0;
}

// The inclusive instruction count on the first line of callgrind_annotate's output that holds `what`.
unsigned long long countOf(const std::string& annotated, const std::string& what) {
    size_t at = annotated.find(what);
    if (at == std::string::npos) return 0;
    size_t line = annotated.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    unsigned long long n = 0;
    for (size_t i = line; i < at && (std::isdigit(static_cast<unsigned char>(annotated[i])) || annotated[i] == ',' ||
                                     annotated[i] == ' ');
         ++i)
        if (std::isdigit(static_cast<unsigned char>(annotated[i]))) n = n * 10 + unsigned(annotated[i] - '0');
    return n;
}

int dedup(const char* self, double megabytes) {
    std::printf("whole-tape Write/Read Tape, %.0f MB of tape, virtual VRK-M2; instructions counted by callgrind\n",
                megabytes);
    for (bool compression : {false, true}) {
        const std::string out = "/tmp/vrk-bench-store-callgrind." + std::to_string(::getpid());
        const std::string run = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + out + " " +
                                self + " dedup-run " + std::to_string(megabytes) + (compression ? " on" : " off") +
                                " 2>/dev/null";
        std::printf("compression %s:\n", compression ? "on" : "off");
        std::fflush(stdout);
        if (std::system(run.c_str()) != 0) {
            std::printf("  valgrind failed\n");
            return 1;
        }
        std::string annotated;
        if (std::FILE* f = ::popen(("callgrind_annotate --inclusive=yes --threshold=100 " + out).c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) annotated.append(buf, n);
            ::pclose(f);
        }
        std::remove(out.c_str());
        const unsigned long long total = countOf(annotated, "PROGRAM TOTALS");
        if (total == 0) {
            std::printf("  no totals in callgrind's output\n");
            return 1;
        }
        auto row = [&](const char* label, const char* what) {
            const unsigned long long n = countOf(annotated, what);
            std::printf("  %-34s %15llu instructions  %5.1f %%\n", label, n, 100.0 * double(n) / double(total));
        };
        std::printf("  %-34s %15llu instructions\n", "the whole run", total);
        const unsigned long long hash = countOf(annotated, "sim::hashBytes(") + countOf(annotated, "sim::sampleBytes(");
        std::printf("  %-34s %15llu instructions  %5.1f %%\n", "deduplication hash (all of it)", hash,
                    100.0 * double(hash) / double(total));
        row("  whole-chunk hash", "sim::hashBytes(");
        row("  fingerprint", "sim::sampleBytes(");
        row("byte compares (memcmp)", "memcmp");
        row("ContentStore::intern", "sim::ContentStore::intern(");
        row("ContentStore::read", "sim::ContentStore::read(");
        row("Partition::appendBlock", "sim::Partition::appendBlock(");
        row("Partition::readBlock", "sim::Partition::readBlock(");
    }
    return 0;
}

// ---- records: a tape of 512-byte records ---------------------------------------------------------

constexpr uint32_t kRecord = 512;

size_t heapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

uint64_t writeCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t v = 0;
    while (io >> key >> v)
        if (key == "syscw:") return v;
    return 0;
}

struct Filler {
    uint64_t x = 0x9E3779B97F4A7C15ULL;
    void fill(uint8_t* p, size_t n) {
        for (size_t i = 0; i + 8 <= n; i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            std::memcpy(p + i, &x, 8);
        }
    }
};

struct DriveRig {
    std::shared_ptr<pf::Clock> clock = pf::Clock::makeVirtual();
    pf::ClockThreadScope reg{clock};
    std::unique_ptr<sim::Drive> drive;
    DriveRig() {
        sim::DriveOptions o;
        o.clock = clock;
        o.powerOnAttention = false;
        sim::CartridgeSpec tape;
        tape.capacityBytes = uint64_t(1) << 40;
        tape.earlyWarningMargin = uint64_t(1) << 30;
        o.cartridge = tape;
        drive = std::make_unique<sim::Drive>(sim::profileByName("VRK-M2"), o);
    }
    bool write(uint8_t* data, uint32_t n) {
        uint8_t c[6] = {0x0A, 0, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0};
        sim::ScsiRequest r;
        r.cdb = c;
        r.cdbLength = 6;
        r.direction = sim::DataDirection::Out;
        r.data = data;
        r.transferLength = n;
        r.timeoutSeconds = 60;
        return drive->execute(r).status == 0;
    }
};

void recordRow(const char* what, uint64_t records, size_t heapBefore, size_t heapAfter, const sim::ContentStore& store,
               double t, uint64_t calls) {
    const double data = double(records) * kRecord;
    const double book = double(heapAfter) - double(heapBefore) - double(store.residentBytes());
    std::printf("  %-30s %8.1f B/record  %5.2f %% of the data   %7.2f s  %9llu write calls  spilled %6.0f MiB\n",
                what, book / double(records), 100.0 * book / data, t, static_cast<unsigned long long>(calls),
                double(store.spilledBytes()) / (1 << 20));
}

// Writes `count` records, tagged or each different, with `write`; heapBefore is taken before the
// drive or the partition was made.
template <class Write>
bool writeRecords(const std::string& what, bool tagged, uint64_t count, size_t heapBefore,
                  const sim::ContentStore& store, Write write) {
    Filler f;
    std::vector<uint8_t> b(kRecord);
    f.fill(b.data(), b.size());
    const uint64_t calls = writeCalls();
    const auto start = Clock::now();
    for (uint64_t i = 0; i < count; ++i) {
        if (tagged)
            std::memcpy(b.data(), &i, sizeof i);
        else
            f.fill(b.data(), b.size());
        if (!write(b.data())) {
            std::printf("  %s: record %llu failed: %s\n", what.c_str(), static_cast<unsigned long long>(i),
                        store.lastError().c_str());
            return false;
        }
    }
    const double t = seconds(start);
    recordRow(what.c_str(), count, heapBefore, heapInUse(), store, t, writeCalls() - calls);
    return true;
}

int records(double megabytes) {
    const uint64_t count = static_cast<uint64_t>(megabytes * (1 << 20)) / kRecord;
    std::printf("%llu records of %u bytes (%.0f MiB), resident limit %zu MiB\n",
                static_cast<unsigned long long>(count), kRecord, megabytes,
                sim::ContentStore::Options{}.residentLimit >> 20);
    for (bool tagged : {true, false}) {
        const std::string kind = tagged ? "tagged" : "distinct";
        {
            const size_t heap = heapInUse();
            DriveRig rig;
            if (!writeRecords(kind + ", through the drive", tagged, count, heap, *rig.drive->store(),
                              [&](uint8_t* b) { return rig.write(b, kRecord); }))
                return 1;
        }
        {
            const size_t heap = heapInUse();
            auto store = std::make_shared<sim::ContentStore>();
            sim::Partition part(uint64_t(1) << 40, uint64_t(1) << 39);
            if (!writeRecords(kind + ", into a partition", tagged, count, heap, *store,
                              [&](uint8_t* b) { return part.appendBlock(b, kRecord, kRecord, *store); }))
                return 1;
            part.truncate(0, *store);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "dedup") return dedup(std::filesystem::read_symlink("/proc/self/exe").c_str(), argc > 2 ? std::atof(argv[2]) : 512.0);
    if (mode == "dedup-run") return dedupRun(argc > 2 ? std::atof(argv[2]) : 512.0, argc > 3 && !std::strcmp(argv[3], "on"));
    if (mode == "records") return records(argc > 2 ? std::atof(argv[2]) : 1024.0);
    std::fprintf(stderr, "usage: bench_store dedup [MB] | records [MB]\n");
    return 2;
}
