/*
 * Prepares the folders and adapter limit for whole harness runs and builds the ini text they read.
 * SetUp makes the test's folder current, so files written by relative name land where
 * filesEnding() looks for them. suite() turns module descriptions into sections, and runSuite()
 * connects a drive, writes that text to a file and starts the harness on it.
 */
#include "tests/zedaz/chain_modules_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/zedaz/harness_fixture.h"

namespace vrktest {

void ChainModuleFixture::SetUp() {
    DataModuleFixture::SetUp();
    adapterSpec_.maxTransferLength = AdapterBytes;
    adapterSpec_.maxPhysicalPages = 0;
    char buf[4096];
    // Read before the change of folder; if getcwd fails, the empty string tells TearDown there is
    // nothing to return to.
    cwd_ = ::getcwd(buf, sizeof buf) ? buf : "";
    ASSERT_EQ(0, ::chdir(tmp().path().c_str()));
    std::filesystem::create_directories(tmp().file("temp"));
    setting("win32.tempPath", tmp().file("temp"));
}

void ChainModuleFixture::TearDown() {
    // Records a failure without returning, so the base TearDown still runs.
    if (!cwd_.empty() && ::chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot restore the current folder";
    DataModuleFixture::TearDown();
}

std::string ChainModuleFixture::suite(const std::vector<Module>& modules, const std::string& common) {
    std::string s = logsIni("AskUserToLoadTape=F\r\nMiscErrorControl=halt\r\n" + common);
    s += "[Zedaz Test Execution Parameters]\r\nMasterTestLoops=1\r\n";
    // All loop counts belong to the section opened just above, so they must be written before the
    // first module opens its own.
    for (const Module& m : modules) s += m.name + "TestLoops=1\r\n";
    for (const Module& m : modules) {
        s += "[Zedaz " + m.name + " Subtests]\r\n" + m.name + "Title=" + m.name + " Test\r\n";
        for (int i = 1; i <= m.count; ++i) {
            const bool on = std::find(m.enabled.begin(), m.enabled.end(), i) != m.enabled.end();
            s += m.name + "Subtest" + std::to_string(i) + "=" + (on ? "T" : "F") + ",Sub " + std::to_string(i) +
                 " - " + m.name + " " + std::to_string(i) + "\r\n";
        }
        s += m.parameters;
    }
    return s;
}

int ChainModuleFixture::runSuite(const std::string& profile, const std::string& ini, uint64_t capacity,
                                 const std::function<void(sim::Profile&)>& tweak) {
    connect(profile, [&](sim::Profile& p) {
        p.medium.capacityBytes = capacity;
        // 64 MiB gives a margin of 8 MiB; drive() uses the same eighth.
        p.medium.earlyWarningMargin = capacity / 8;
        if (tweak) tweak(p);
    });
    tmp().write("suite.ini", ini);
    return runHarnessWith({"C:\\suite.ini"});
}

DataModuleFixture::Drive ChainModuleFixture::drive(const std::string& profile, uint64_t capacity) {
    Drive d = onDrive(profile, capacity);
    d.earlyWarning = capacity / 8;
    d.adapterMaximum = AdapterBytes;
    return d;
}

std::vector<std::string> ChainModuleFixture::filesEnding(const std::string& suffix) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        // The length test keeps the subtraction from wrapping on names shorter than the suffix.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(name);
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace vrktest
