// The fixture of the data modules: a virtual drive with a small cartridge, the harness initialised
// on an ini text and the tester set up on the drive as a run leaves it before its first module.
#pragma once

#include <functional>
#include <string>

#include "tests/zedaz/harness_drive_fixture.h"
#include "zedaz/CommonHBA/TesterHBA.h"
#include "zedaz/ScsiCommands.h"

namespace vrktest {

class DataModuleFixture : public HarnessDriveFixture {
protected:
    void TearDown() override;

    struct Drive {
        std::string profile = "VRK-P3";
        uint64_t capacity = uint64_t(4) << 20;
        uint64_t earlyWarning = uint64_t(1) << 20;
        uint32_t partitions = 1;
        DWORD adapterMaximum = 0x10000;
        std::function<void(sim::Profile&)> tweak;
    };
    static Drive onDrive(const std::string& profile, uint64_t capacity = uint64_t(4) << 20) {
        Drive d;
        d.profile = profile;
        d.capacity = capacity;
        return d;
    }
    // The drive, Initialize on the ini text (logs without time stamps, no tape prompt), the
    // tester's initialisation; the drive's record of commands then starts afresh.
    void start(const Drive& drive, const std::string& ini);
    // The ini lines of a module that runs its subtests once: loop key, title and subtests.
    static std::string module(const std::string& name, const std::vector<int>& enabled, int count);

    // The opcodes the drive received, two hex digits each.
    std::vector<std::string> opcodes() const;
    size_t countOpcode(const std::string& op) const;
    // The standard log has the piece.
    bool logged(const std::string& piece) { return standardLog().find(piece) != std::string::npos; }

    TesterHBA tester;
    ScsiCommands commands;
};

}  // namespace vrktest
