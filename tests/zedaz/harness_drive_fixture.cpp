/*
 * Puts one virtual drive behind the simulated tester and hands a test its traffic, parameters and
 * logs. SetUp brings the harness state to a known start and begins the screen capture; connect
 * then attaches a drive and opens it as the current device, and initialize opens the logs from an
 * ini text. The CDB and parameter calls go through drive_, so connect has to come before them.
 * TearDown closes the logs and unsets the current tester before the capture and the base fixture
 * go.
 */
#include "tests/zedaz/harness_drive_fixture.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "compliance/framework/zedaz_interface.h"
#include "sim/vendor.h"
#include "tests/zedaz/harness_fixture.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace vrktest {

void HarnessDriveFixture::SetUp() {
    DeviceFixture::SetUp();
    // A halt opens the standard log through the desktop opener; here it runs and succeeds.
    setting("desktop.opener", "true");
    registerKestrelixProgram("Copyright (c) 2026 Morvale Data Systems", false);
    log_ = std::make_unique<LogCapture>();
    sim_init();
    sim_state().verbose = false;
    SetDefaults();
    SetTesterType(HBAZedaz);
    set_sense_arming(0);
    ScsiCommands::InitAllCommandTimeouts();
    start_ = clock().now();
}

void HarnessDriveFixture::TearDown() {
    stop_timer();
    CdbLog.Close();
    StandardLog.Close();
    SetCurrentTester(nullptr);
    log_.reset();
    DeviceFixture::TearDown();
}

void HarnessDriveFixture::connect(const std::string& profile, const std::function<void(sim::Profile&)>& tweak,
                                  bool loaded) {
    drive_ = makeDrive(profile, tweak);
    // The cartridge leaves before the drive is attached, so the platform meets an already empty
    // drive.
    if (!loaded) drive_->removeCartridge();
    attach(addAdapter(adapterSpec_), drive_);
    dev_ = open(0);
    ASSERT_TRUE(dev_);
    makeCurrent();
    // Commands caused by opening the device are dropped, so that cdbs() begins with the test's
    // own.
    drive_->clear();
}

int HarnessDriveFixture::initialize(const std::string& iniText) {
    tmp().write("run.ini", iniText);
    // Logs and parameters of an earlier call go first, so a test may initialize again with another
    // ini text.
    CdbLog.Close();
    StandardLog.Close();
    SetDefaults();
    SetTesterType(HBAZedaz);
    const int code = Initialize("C:\\run.ini", "Harness Test Version 1", false);
    if (drive_) drive_->clear();
    return code;
}

std::string HarnessDriveFixture::logsIni(const std::string& more) {
    return "[CommonValidator Parameters]\r\nOutputTimestamp=F\r\nLogCDBs=T\r\nCDBOutputFilename=c:\\KXLogs\\CDB.log\r\n" +
           more;
}

std::string HarnessDriveFixture::readFile(const std::string& name) {
    std::ifstream f(tmp().file(name), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string HarnessDriveFixture::cdbLog() {
    // Matches a stamp with its two trailing blanks: "03/14 09:21:07.123  A" becomes "A".
    static const std::regex kStamp(R"(\d\d/\d\d \d\d:\d\d:\d\d\.\d\d\d  )");
    return std::regex_replace(readFile("KXLogs/CDB.log"), kStamp, "");
}

std::vector<std::string> HarnessDriveFixture::cdbs() const {
    std::vector<std::string> out;
    for (const auto& r : drive_->received()) out.push_back(devicetest::bytesHex(r.cdb));
    return out;
}

double HarnessDriveFixture::elapsedSeconds() {
    return std::chrono::duration<double>(clock().now() - start_).count();
}

void HarnessDriveFixture::setting(const std::string& key, const std::string& value) { ctx().settings().set(key, value); }

void HarnessDriveFixture::setDriveParam(const std::string& name, int value) {
    drive_->withCore([&](sim::DriveCore& core) {
        sim::runConsoleCommand(core, "param " + name + " " + std::to_string(value), sim::ConsoleChannel::SerialOverScsi);
        return 0;
    });
}

int64_t HarnessDriveFixture::driveParam(const std::string& name) {
    // The name has to be a parameter this drive has, since the result is dereferenced directly.
    return drive_->withCore([&](sim::DriveCore& core) { return *sim::consoleParam(core, name); });
}

}  // namespace vrktest
