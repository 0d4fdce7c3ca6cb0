// The write and read tools' data rate through the device layer and the storage stack into and out of
// the virtual drive, beside the drive's own raw rate for the same blocks (WRITE(6) and READ(6) handed
// to the drive directly, as sim_bench does). The tools' bodies run on this thread, on the virtual clock, so the
// drive's command times cost nothing and what is measured is the code path. The goal: the tools
// move at least 0.8 of the raw rate.
//
//   bench_tools [gigabytes per run, default 2]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "device/device.h"
#include "platform/base/context.h"
#include "platform/crt/rand.h"
#include "platform/win32/storage/stack.h"
#include "platform/win32/storage/storage.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/dialogs/read.h"
#include "shell/settings/write_tools.h"
#include "sim/drive.h"
#include "tools/read_tape.h"
#include "tools/resource_read.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"
#include "tools/write.h"
#include "tools/write_read_tape.h"
#include "tools/write_tape.h"

namespace {

using namespace pf::win32::storage;
using Clock = std::chrono::steady_clock;

// One virtual VRK-M2 on an adapter of its own, its cartridge `bytes` long, and the current device.
struct Rig {
    std::string folder;
    std::shared_ptr<pf::Context> ctx;
    std::unique_ptr<pf::ScopedContext> scope;
    std::unique_ptr<pf::ClockThreadScope> reg;
    std::shared_ptr<Stack> stack;
    std::shared_ptr<sim::Drive> drive;

    explicit Rig(uint64_t bytes) {
        char name[] = "/tmp/vrk-bench-XXXXXX";
        folder = mkdtemp(name);
        auto clock = pf::Clock::makeVirtual();
        ctx = pf::Context::make(pf::Settings::fromText("drive.C = " + folder + "\n", false), clock);
        scope = std::make_unique<pf::ScopedContext>(ctx);
        reg = std::make_unique<pf::ClockThreadScope>(clock);
        stack = Stack::create();
        install(stack);
        sim::Profile p;
        sim::findProfile("VRK-M2", &p);
        sim::DriveOptions o;
        o.powerOnAttention = false;
        sim::CartridgeSpec tape;
        tape.capacityBytes = bytes + (uint64_t(64) << 20);
        tape.earlyWarningMargin = uint64_t(64) << 20;
        o.cartridge = tape;
        drive = std::make_shared<sim::Drive>(p, o);
        AdapterSpec a;
        a.maxTransferLength = 0x100000;
        const int port = stack->addAdapter(a);
        LunSpec s;
        s.backend = makeVirtualLun(drive);
        stack->attachLun(port, s);
        CDeviceScanner scanner;
        scanner.Scan();
        g_pCurrentDevice = new CScsiDevice(scanner.GetRecord(0)->Clone());
        AdapterProperties props{};
        g_pCurrentDevice->QueryAdapter(&props);
    }
    ~Rig() {
        delete g_pCurrentDevice;
        g_pCurrentDevice = nullptr;
        install(nullptr);
        std::filesystem::remove_all(folder);
    }
    sim::ScsiResult cdb6(uint8_t op, uint8_t flags, uint32_t n, sim::DataDirection dir, uint8_t* data, uint32_t bytes) {
        uint8_t c[6] = {op, flags, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0};
        sim::ScsiRequest r;
        r.cdb = c;
        r.cdbLength = 6;
        r.direction = dir;
        r.data = data;
        r.transferLength = bytes;
        r.timeoutSeconds = 300;
        return drive->execute(r);
    }
    void rewind() { cdb6(0x01, 0, 0, sim::DataDirection::None, nullptr, 0); }
    uint64_t blocksOnTape() {
        return drive->withCore([](sim::DriveCore& core) { return uint64_t(core.part()->size()); });
    }
};

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The drive's own rate for `count` blocks of `block` bytes of that data, written then read back.
double rawRate(uint64_t capacity, const std::vector<uint8_t>& data, uint64_t count, bool read) {
    Rig rig(capacity);
    std::vector<uint8_t> b = data;
    const uint32_t n = static_cast<uint32_t>(b.size());
    auto start = Clock::now();
    for (uint64_t i = 0; i < count; ++i)
        if (rig.cdb6(0x0A, 0, n, sim::DataDirection::Out, b.data(), n).status != 0) break;
    double t = seconds(start);
    uint64_t moved = count * n;
    if (read) {
        rig.rewind();
        start = Clock::now();
        while (rig.cdb6(0x08, 0, n, sim::DataDirection::In, b.data(), n).status == 0) moved += n;
        t += seconds(start);
    }
    return double(moved) / t / 1e6;
}

// Writes `count` copies of the block from the beginning of the tape straight into the drive, and
// rewinds.
void putBlocks(Rig& rig, std::vector<uint8_t> block, uint64_t count) {
    const uint32_t n = static_cast<uint32_t>(block.size());
    rig.rewind();
    for (uint64_t i = 0; i < count; ++i)
        if (rig.cdb6(0x0A, 0, n, sim::DataDirection::Out, block.data(), n).status != 0) break;
    rig.cdb6(0x10, 0, 0, sim::DataDirection::None, nullptr, 0);  // 0 filemarks: the buffer to tape
    rig.rewind();
}

// The drive's own rate reading the tape from its beginning to the end of data in blocks of `n`.
double rawReadRate(Rig& rig, uint32_t n) {
    std::vector<uint8_t> b(n);
    rig.rewind();
    uint64_t moved = 0;
    const auto start = Clock::now();
    while (rig.cdb6(0x08, 0, n, sim::DataDirection::In, b.data(), n).status == 0) moved += n;
    return double(moved) / seconds(start) / 1e6;
}

void report(const char* what, double tool, double raw) {
    std::printf("%-44s %9.0f MB/s   raw %9.0f MB/s   %.2f of raw\n", what, tool, raw, tool / raw);
}

std::vector<uint8_t> pattern(size_t n, int radio, unsigned seed) {
    std::vector<uint8_t> b(n);
    FillReadPattern(b.data(), n, radio, seed);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const double gigabytes = argc > 1 ? std::atof(argv[1]) : 2.0;
    const uint64_t capacity = static_cast<uint64_t>(gigabytes * 1e9);
    std::printf("write and read tools over %.1f GB a run, virtual VRK-M2 on the virtual clock\n", gigabytes);

    // Write Tape: one 64 KiB block to the end of the tape, random or from a file (compressible).
    for (bool random : {true, false}) {
        Rig rig(capacity);
        std::vector<uint8_t> block = random ? std::vector<uint8_t>(65536) : pattern(65536, IDC_READ_INCR_BYTE, 0);
        if (random) {
            crt::srand(1);
            FillRandomPattern(block.data(), block.size());
        }
        std::ofstream(rig.folder + "/block.bin", std::ios::binary).write(reinterpret_cast<const char*>(block.data()), 65536);
        auto* p = new WriteTapeParams;
        p->m_nIterations = 1;
        p->m_nFormat = IDC_WT_TQ160;
        p->m_nDataSource = random ? IDC_WT_RANDOM : IDC_WT_FROM_FILE;
        p->m_strInputFile = "C:\\block.bin";
        const auto start = Clock::now();
        WriteTapeThread(p);
        const double t = seconds(start);
        const uint64_t written = rig.blocksOnTape() * 65536;
        report(random ? "Write Tape, 64 KiB random" : "Write Tape, 64 KiB compressible (file)", double(written) / t / 1e6,
               rawRate(capacity, block, written / 65536, false));
    }

    // Write/Read Tape: to early warning, then read back to the end of data.
    {
        Rig rig(capacity);
        auto* p = new WriteReadTapeParams;
        p->m_nIterations = 1;
        p->m_nFormat = IDC_WRT_TQ160;
        p->m_nBlockChoice = IDC_WRT_ENTIRE_TAPE;
        p->m_nCompression = 0;
        const auto start = Clock::now();
        WriteReadTapeThread(p);
        const double t = seconds(start);
        const uint64_t blocks = rig.blocksOnTape();
        std::vector<uint8_t> block(65536);
        FillRandomPattern(block.data(), block.size());
        report("Write/Read Tape, 64 KiB random", double(2 * blocks * 65536) / t / 1e6,
               rawRate(capacity, block, blocks, true));
    }

    // Write: variable blocks of 64 KiB and 256 KiB, random and incrementing bytes.
    for (uint32_t size : {65536u, 262144u}) {
        for (int radio : {IDC_WRITE_RANDOM, IDC_WRITE_INCR_BYTE}) {
            Rig rig(capacity);
            const uint64_t count = capacity / size * 9 / 10;  // within early warning
            auto* s = new CWriteSettings;
            s->m_nFixed = 0;
            s->m_nCompression = IDC_WRITE_COMPRESSION_OFF;
            s->m_nPattern = radio;
            s->m_nTransferLength = size;
            s->m_nLoopCount = static_cast<UINT>(count);
            s->m_nSeed = 1;
            const auto start = Clock::now();
            WriteThread(s);
            const double t = seconds(start);
            char what[64];
            std::snprintf(what, sizeof what, "Write, %u KiB %s", size / 1024, radio == IDC_WRITE_RANDOM ? "random" : "compressible");
            const int readRadio = radio == IDC_WRITE_RANDOM ? IDC_READ_RANDOM : IDC_READ_INCR_BYTE;
            report(what, double(rig.blocksOnTape() * size) / t / 1e6, rawRate(capacity, pattern(size, readRadio, 1), count, false));
        }
    }

    // Read Tape: the whole tape in 64 KiB blocks, nothing compared.
    {
        Rig rig(capacity);
        std::vector<uint8_t> block(65536);
        crt::srand(1);
        FillRandomPattern(block.data(), block.size());
        const uint64_t count = capacity / 65536 * 9 / 10;
        putBlocks(rig, block, count);
        auto* p = new ReadTapeParams;
        p->m_nIterations = 1;
        p->m_nFormat = IDC_RT_TQ80;
        const auto start = Clock::now();
        ReadTapeThread(p);
        const double t = seconds(start);
        report("Read Tape, 64 KiB", double(count * 65536) / t / 1e6, rawReadRate(rig, 65536));
    }

    // Read (the dialog's worker): variable blocks of 64 KiB and 256 KiB, with and without comparing
    // each with the pattern.
    for (uint32_t size : {65536u, 262144u}) {
        for (bool verify : {false, true}) {
            Rig rig(capacity);
            const uint64_t count = capacity / size * 9 / 10;
            putBlocks(rig, pattern(size, IDC_READ_RANDOM, 1), count);
            auto* b = new CReadBlock;
            b->m_nVerify = verify ? IDC_READ_VERIFY : 0;
            b->m_nPattern = IDC_READ_RANDOM;
            b->m_nSeed = 1;
            b->m_nLoopCount = static_cast<UINT>(count);
            b->m_nTransferLength = size;
            b->m_nBlockLength = size;
            const auto start = Clock::now();
            ReadThread(b);
            const double t = seconds(start);
            char what[64];
            std::snprintf(what, sizeof what, "Read, %u KiB%s", size / 1024, verify ? ", compared" : "");
            report(what, double(count * size) / t / 1e6, rawReadRate(rig, size));
        }
    }
    return 0;
}
