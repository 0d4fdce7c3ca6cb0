// The fixture of the utility object's tests: a storage stack with one virtual drive whose device
// object is the current device, the simulated tester initialised, the program log captured, and the
// drive's clock virtual (every wait and watchdog runs in moments).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "compliance/framework/utilities.h"
#include "compliance/framework/zedaz_interface.h"
#include "tests/compliance/framework/framework_fixture.h"
#include "tests/device/device_fixture.h"

namespace vrktest {

class UtilitiesFixture : public devicetest::DeviceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A drive of the profile (tweak changes it) at target 0 of an adapter of that kind as the
    // current device; with loaded false it starts without a cartridge.
    void connect(const std::string& profile = "VRK-M2", const std::function<void(sim::Profile&)>& tweak = {},
                 bool loaded = true, const pf::win32::storage::AdapterSpec& adapter = {});
    // The opcodes the drive received since the last clear, in order.
    std::vector<uint8_t> opcodes() const;
    size_t countOf(uint8_t opcode) const;
    // Seconds of the platform clock since the fixture started.
    double elapsedSeconds();

    LogCapture& log() { return *log_; }

private:
    std::unique_ptr<LogCapture> log_;
    pf::Ns start_{0};
};

}  // namespace vrktest
