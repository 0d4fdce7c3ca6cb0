/*
 * Runs canned tests against a simulated drive, either through the application's dialog or directly
 * on a worker thread. Both ways note the log position, start the work, wait for the worker threads
 * to finish and keep the new log text in `lastLog_`. Replies can be altered on their way back, and
 * the commands the drive received can be read afterwards as hex text.
 */
#include "tests/canned/canned_fixture.h"

#include <algorithm>
#include <thread>

#include "log/log_buffer.h"
#include "platform/afx/core/afxcontext.h"
#include "platform/base/clock.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "sim/bytes.h"
#include "tools/canned_testing.h"

namespace cannedtest {

void CannedFixture::start(const std::string& profile, const std::function<void(sim::Profile&)>& tweak) {
    addDrive(profile, tweak);
    startApp();
    connect();
    tick(2000);  // the splash screen is gone
    // Drops what connecting sent, so that `cdbs()` begins with the test's own commands.
    drive_->clear();
}

void CannedFixture::loadCartridge(uint64_t capacityBytes) {
    sim::CartridgeSpec spec = drive_->defaultCartridgeSpec();
    spec.capacityBytes = capacityBytes;
    drive_->removeCartridge();
    drive_->insertCartridge(drive_->newCartridge(spec), false);
}

int CannedFixture::mark() const { return g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0; }

std::string CannedFixture::logSince(int from) const { return devicetest::stamps(logText(from)); }

void CannedFixture::awaitWorkers() {
    EXPECT_TRUE(drv().runUntil([] { return afx::context().runningThreads() == 0; }, 48 * 3600 * 1000));
    // Pumped once more after the last thread is gone, before the busy flag is checked.
    drv().pump();
    EXPECT_EQ(g_bBusy, 0);
}

std::string CannedFixture::runScripted(const std::function<void(afx::ui::DialogScript&)>& script) {
    const int from = mark();
    drv().clearRecords();
    // The script is set before the command that opens the dialog.
    script(drv().onDialog(IDD_CANNED_TESTING));
    EXPECT_TRUE(drv().command(ID_TESTING_CANNED));
    awaitWorkers();
    lastLog_ = logSince(from);
    return lastLog_;
}

std::string CannedFixture::runDialog(const std::vector<int>& available) {
    return runScripted([&](afx::ui::DialogScript& s) {
        for (int i : available) s.select(IDC_CANNED_AVAILABLE, i).click(IDC_CANNED_ADD);
        s.click(IDC_CANNED_EXECUTE);
    });
}

// The job holds `test`, `context` and `result` by reference, so this must not return before the
// worker ends. A result of -1 can also mean that the job never ran.
int CannedFixture::runObject(CTestObj& test, int level, int verbosity) {
    const int from = mark();
    CTestContext context;
    context.m_pLog = &log_;
    context.m_pBuffer = &buffer_;
    context.m_nLevel = level;
    log_.m_nVerbosity = verbosity;
    int result = -1;
    CWinThread* t = AfxBeginThread(
        [](LPVOID p) -> UINT {
            // The worker owns the job from here and frees it on return.
            std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(p));
            (*job)();
            return 0;
        },
        new std::function<void()>([&] { result = test.Run(context); }), THREAD_PRIORITY_NORMAL, 0, 0, nullptr);
    EXPECT_NE(t, nullptr);
    awaitWorkers();
    lastLog_ = logSince(from);
    return result;
}

void CannedFixture::editReplies(uint8_t opcode, Edit edit) {
    // Shared, because copies of the callback must go on with one count; `edit` gets 1 for the
    // first command with this opcode.
    auto count = std::make_shared<int>(0);
    watchReplies([opcode, edit, count](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == opcode) edit(r, res, ++*count);
    });
}

void CannedFixture::watchReplies(Watch watch) {
    sim::Drive* model = drive_.get();
    drive_->setAnswer([model, watch](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        // The qualified call skips any override of `execute`, so the model's own reply is made
        // first and `watch` may then change it.
        res = model->sim::Drive::execute(r);
        watch(r, res);
        return true;
    });
}

std::vector<std::string> CannedFixture::cdbs() const {
    std::vector<std::string> out;
    for (const auto& r : drive_->received()) out.push_back(devicetest::bytesHex(r.cdb));
    return out;
}

int IndexOf(const char* name) {
    for (int i = 0; i < kCannedTestNameCount; ++i)
        if (g_CannedTestNames[i] == name) return i;
    ADD_FAILURE() << "no name " << name;
    return -1;
}

bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

size_t Count(const std::vector<std::string>& cdbs, const std::string& prefix) {
    return static_cast<size_t>(
        std::count_if(cdbs.begin(), cdbs.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

std::vector<uint32_t> WriteTags(const std::vector<devicetest::Received>& got) {
    std::vector<uint32_t> tags;
    // Only variable-block writes (Fixed bit clear) with four bytes or more count; data starting 00
    // 00 01 02 gives tag 258.
    for (const auto& r : got)
        if (r.cdb[0] == 0x0A && (r.cdb[1] & 1) == 0 && r.dataOut.size() >= 4)
            tags.push_back(sim::be::get32(r.dataOut.data()));
    return tags;
}

}  // namespace cannedtest
