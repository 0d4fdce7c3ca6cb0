#include "tests/zedaz/data_modules_fixture.h"

#include "device/pass_through.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"

namespace vrktest {

void DataModuleFixture::TearDown() {
    g_nMaxTransferLength = kDefaultMaxTransferLength;
    HarnessDriveFixture::TearDown();
}

void DataModuleFixture::start(const Drive& d, const std::string& ini) {
    connect(d.profile, [&](sim::Profile& p) {
        p.medium.capacityBytes = d.capacity;
        p.medium.earlyWarningMargin = d.earlyWarning;
        if (d.tweak) d.tweak(p);
    });
    // The adapter's maximum transfer, as the connection read it.
    g_nMaxTransferLength = d.adapterMaximum;
    if (d.partitions > 1)
        drive_->withCore([&](sim::DriveCore& core) {
            core.formatMedium(d.partitions);
            return 0;
        });
    ASSERT_EQ(0, initialize(logsIni("AskUserToLoadTape=F\r\n" + ini)));
    SetCurrentTester(&tester);
    ASSERT_TRUE(tester.InitializeTester());
    GetResultPrefix();
    drive_->clear();
}

std::string DataModuleFixture::module(const std::string& name, const std::vector<int>& enabled, int count) {
    std::string s = "[Zedaz Test Execution Parameters]\r\n" + name + "TestLoops=1\r\n[Zedaz " + name +
                    " Subtests]\r\n" + name + "Title=" + name + " Test\r\n";
    for (int i = 1; i <= count; ++i) {
        const bool on = std::find(enabled.begin(), enabled.end(), i) != enabled.end();
        s += name + "Subtest" + std::to_string(i) + "=" + (on ? "T" : "F") + ",Sub " + std::to_string(i) + " - " +
             name + " " + std::to_string(i) + "\r\n";
    }
    return s;
}

std::vector<std::string> DataModuleFixture::opcodes() const {
    std::vector<std::string> out;
    for (const auto& c : cdbs()) out.push_back(c.substr(0, 2));
    return out;
}

size_t DataModuleFixture::countOpcode(const std::string& op) const {
    size_t n = 0;
    for (const auto& c : cdbs()) n += c.substr(0, 2) == op;
    return n;
}

}  // namespace vrktest
