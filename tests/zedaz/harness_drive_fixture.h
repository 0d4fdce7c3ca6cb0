// The fixture of the harness's tester and command layer: a virtual drive of a chosen profile as the
// current device on the virtual clock, the simulated tester initialised as HarnessMain leaves it,
// the harness state at its defaults, the program log captured as the screen, and the harness's
// logs opened on an ini text when a test asks for them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/storage/stack.h"
#include "tests/compliance/framework/framework_fixture.h"
#include "tests/device/device_fixture.h"

namespace vrktest {

class HarnessDriveFixture : public devicetest::DeviceFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A drive of the profile (tweak changes it) as the current device; loaded false: no cartridge.
    void connect(const std::string& profile, const std::function<void(sim::Profile&)>& tweak = {},
                 bool loaded = true);
    // Initialize on the ini text (C:\run.ini): the standard log, and the CDB log when the text asks
    // for it. The drive's record of commands starts afresh.
    int initialize(const std::string& iniText);
    // The ini text that opens both logs without time stamps (CDB lines are always stamped).
    static std::string logsIni(const std::string& more = "");

    // The adapter connect() attaches the drive to.
    pf::win32::storage::AdapterSpec adapterSpec_;

    std::string readFile(const std::string& name);
    std::string standardLog() { return readFile("KXLogs/HBAZedaz.log"); }
    // The CDB log with the time stamps of its lines removed.
    std::string cdbLog();
    std::string screen() const { return log_->text(); }
    LogCapture& screenLog() { return *log_; }

    // The CDBs the drive received since the last clear, as hex texts "12 00 00 00 40 00".
    std::vector<std::string> cdbs() const;
    // Seconds of the platform clock since the fixture started.
    double elapsedSeconds();
    // The drive's parameter, set and read through its serial-over-SCSI console (hexadecimal there).
    void setDriveParam(const std::string& name, int value);
    int64_t driveParam(const std::string& name);
    // Sets a platform setting (harness and drive read them at their use).
    void setting(const std::string& key, const std::string& value);

private:
    std::unique_ptr<LogCapture> log_;
    pf::Ns start_{0};
};

}  // namespace vrktest
