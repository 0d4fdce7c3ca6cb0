// WRITE(6) and READ(6) of 64 KiB blocks straight into the virtual drive, for repeating data (one
// buffer, a different tag in the first bytes of each block, as most tests write) and for data that
// is different in every block, with the store's resident bytes and the process's peak memory.
// The drive runs on a virtual clock, so its command times cost nothing here. Last, the cost of an
// append behind a short and behind a long tape.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/clock.h"
#include "sim/drive.h"

namespace {

constexpr uint32_t kBlock = 65536;
constexpr uint64_t kTapeBlocks = 32768;  // 2 GiB of tape, then the bench rewinds and overwrites

struct Rig {
    std::shared_ptr<pf::Clock> clock = pf::Clock::makeVirtual();
    pf::ClockThreadScope reg{clock};
    std::unique_ptr<sim::Drive> drive;
    explicit Rig(size_t residentLimit = size_t(64) << 20) {
        sim::DriveOptions o;
        o.clock = clock;
        o.powerOnAttention = false;
        o.storeOptions.residentLimit = residentLimit;
        sim::CartridgeSpec tape;
        tape.capacityBytes = uint64_t(1) << 40;
        tape.earlyWarningMargin = uint64_t(1) << 30;
        o.cartridge = tape;
        drive = std::make_unique<sim::Drive>(sim::profileByName("VRK-M2"), o);
    }
    sim::ScsiResult cdb6(uint8_t op, uint32_t n, sim::DataDirection dir, uint8_t* data) {
        uint8_t c[6] = {op, 0, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0};
        sim::ScsiRequest r;
        r.cdb = c;
        r.cdbLength = 6;
        r.direction = dir;
        r.data = data;
        r.transferLength = n;
        r.timeoutSeconds = 60;
        return drive->execute(r);
    }
    void write(uint8_t* data) {
        if (cdb6(0x0A, kBlock, sim::DataDirection::Out, data).status != 0) std::abort();
        if (drive->position().object >= kTapeBlocks) rewind();
    }
    void rewind() { cdb6(0x01, 0, sim::DataDirection::None, nullptr); }
};

double peakRssMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void report(benchmark::State& state, Rig& rig) {
    state.SetBytesProcessed(int64_t(state.iterations()) * kBlock);
    state.counters["resident_MiB"] = double(rig.drive->store()->residentBytes()) / (1 << 20);
    state.counters["spilled_MiB"] = double(rig.drive->store()->spilledBytes()) / (1 << 20);
    state.counters["peak_rss_MiB"] = peakRssMiB();
}

// Reads the tape again and again, rewinding at the end of data.
void readLoop(benchmark::State& state, Rig& rig, std::vector<uint8_t>& b) {
    rig.rewind();
    for (auto _ : state) {
        if (rig.cdb6(0x08, kBlock, sim::DataDirection::In, b.data()).status != 0) rig.rewind();
        benchmark::DoNotOptimize(b.data());
    }
    report(state, rig);
}

void fillRandom(uint8_t* p, size_t n, uint64_t seed) {
    uint64_t x = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (size_t i = 0; i + 8 <= n; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(p + i, &x, 8);
    }
}

void BM_WriteRepeating(benchmark::State& state) {
    Rig rig;
    std::vector<uint8_t> b(kBlock);
    fillRandom(b.data(), kBlock, 1);
    uint32_t tag = 0;
    for (auto _ : state) {
        std::memcpy(b.data(), &tag, 4);
        ++tag;
        rig.write(b.data());
    }
    report(state, rig);
}
BENCHMARK(BM_WriteRepeating)->Unit(benchmark::kMicrosecond);

void BM_ReadRepeating(benchmark::State& state) {
    Rig rig;
    std::vector<uint8_t> b(kBlock);
    fillRandom(b.data(), kBlock, 1);
    for (uint32_t i = 0; i < 4096; ++i) {
        std::memcpy(b.data(), &i, 4);
        rig.write(b.data());
    }
    readLoop(state, rig, b);
}
BENCHMARK(BM_ReadRepeating)->Unit(benchmark::kMicrosecond);

void BM_WriteDistinct(benchmark::State& state) {
    Rig rig;
    std::vector<uint8_t> b(kBlock);
    uint64_t seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fillRandom(b.data(), kBlock, ++seed);
        state.ResumeTiming();
        rig.write(b.data());
    }
    report(state, rig);
}
BENCHMARK(BM_WriteDistinct)->Unit(benchmark::kMicrosecond);

void BM_ReadDistinct(benchmark::State& state) {
    Rig rig;
    std::vector<uint8_t> b(kBlock);
    for (uint32_t i = 0; i < 4096; ++i) {  // 256 MiB: four times the resident limit
        fillRandom(b.data(), kBlock, i + 1);
        rig.write(b.data());
    }
    readLoop(state, rig, b);
}
BENCHMARK(BM_ReadDistinct)->Unit(benchmark::kMicrosecond);

// One more block behind a tape that already holds state.range(0) of them: what an append costs
// must not grow with the tape (the DVT tests write hundreds of thousands of records in a row).
void BM_AppendBehindLongTape(benchmark::State& state) {
    Rig rig;
    constexpr uint32_t kSmall = 4096 + 64;  // one chunk behind the block's head
    std::vector<uint8_t> b(kSmall);
    fillRandom(b.data(), kSmall, 1);
    for (int64_t i = 0; i < state.range(0); ++i)
        if (rig.cdb6(0x0A, kSmall, sim::DataDirection::Out, b.data()).status != 0) std::abort();
    for (auto _ : state) {
        if (rig.cdb6(0x0A, kSmall, sim::DataDirection::Out, b.data()).status != 0) std::abort();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSmall);
}
BENCHMARK(BM_AppendBehindLongTape)->Arg(1 << 10)->Arg(1 << 19)->Unit(benchmark::kMicrosecond);

}  // namespace
