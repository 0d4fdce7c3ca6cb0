// The benches' set-up of a drive behind the device layer: one virtual VRK-M2 on an adapter of its own
// (1 MiB transfers) in a platform context of its own on the virtual clock, its cartridge `bytes`
// long up to its early warning (64 MiB before the end), drive C: mapped to a temporary folder, and
// the current device connected to it. The drive is also reached directly, for the raw side.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "device/device.h"
#include "platform/base/context.h"
#include "platform/win32/storage/stack.h"
#include "platform/win32/storage/storage.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "sim/drive.h"

struct DeviceRig {
    std::string folder;
    std::shared_ptr<pf::Context> ctx;
    std::unique_ptr<pf::ScopedContext> scope;
    std::unique_ptr<pf::ClockThreadScope> reg;
    std::shared_ptr<pf::win32::storage::Stack> stack;
    std::shared_ptr<sim::Drive> drive;

    explicit DeviceRig(uint64_t bytes) {
        using namespace pf::win32::storage;
        char name[] = "/tmp/vrk-bench-XXXXXX";
        folder = ::mkdtemp(name);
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
    ~DeviceRig() {
        delete g_pCurrentDevice;
        g_pCurrentDevice = nullptr;
        pf::win32::storage::install(nullptr);
        std::filesystem::remove_all(folder);
    }
    DeviceRig(const DeviceRig&) = delete;
    DeviceRig& operator=(const DeviceRig&) = delete;

    // A 6-byte CDB handed to the drive directly.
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
    void flush() { cdb6(0x10, 0, 0, sim::DataDirection::None, nullptr, 0); }  // 0 filemarks: the buffer to tape
    uint64_t blocksOnTape() {
        return drive->withCore([](sim::DriveCore& core) { return uint64_t(core.part()->size()); });
    }
};
