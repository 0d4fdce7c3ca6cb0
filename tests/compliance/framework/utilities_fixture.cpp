/*
 * Builds the surroundings of a utility-object test and takes them down again: SetUp() captures the
 * log and prepares the tester, connect() then attaches one virtual drive and makes it current, and
 * the counting helpers read that drive's record of commands. connect() has to run before them.
 */
#include "tests/compliance/framework/utilities_fixture.h"

namespace vrktest {

void UtilitiesFixture::SetUp() {
    DeviceFixture::SetUp();
    log_ = std::make_unique<LogCapture>();
    freshTester();
    // Quiet, as the runners' default: the device's own command blocks stay out of the log.
    sim_state().verbose = false;
    start_ = clock().now();
}

void UtilitiesFixture::TearDown() {
    stop_timer();
    log_.reset();
    DeviceFixture::TearDown();
}

void UtilitiesFixture::connect(const std::string& profile, const std::function<void(sim::Profile&)>& tweak,
                               bool loaded, const pf::win32::storage::AdapterSpec& adapter) {
    drive_ = makeDrive(profile, tweak);
    if (!loaded) drive_->removeCartridge();
    attach(addAdapter(adapter), drive_);
    dev_ = open(0);
    ASSERT_TRUE(dev_);
    makeCurrent();
    // Counting starts after the device is opened, with the test's own commands.
    drive_->clear();
}

std::vector<uint8_t> UtilitiesFixture::opcodes() const {
    std::vector<uint8_t> out;
    // An empty CDB still takes a place, as 0xFF.
    for (const auto& r : drive_->received()) out.push_back(r.cdb.empty() ? 0xFF : r.cdb[0]);
    return out;
}

size_t UtilitiesFixture::countOf(uint8_t opcode) const {
    size_t n = 0;
    for (uint8_t op : opcodes()) n += op == opcode;
    return n;
}

double UtilitiesFixture::elapsedSeconds() { return std::chrono::duration<double>(clock().now() - start_).count(); }

}  // namespace vrktest
