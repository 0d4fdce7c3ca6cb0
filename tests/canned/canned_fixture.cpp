#include "tests/canned/canned_fixture.h"

#include <thread>

#include "platform/afx/core/afxcontext.h"
#include "platform/base/clock.h"
#include "shell/log_buffer.h"
#include "shell/main_window.h"
#include "shell/resource.h"
#include "tools/canned_testing.h"

namespace cannedtest {

void CannedFixture::start(const std::string& profile, const std::function<void(sim::Profile&)>& tweak) {
    addDrive(profile, tweak);
    startApp();
    connect();
    tick(2000);  // the splash screen is gone
    drive_->clear();
}

int CannedFixture::mark() const { return g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0; }

std::string CannedFixture::logSince(int from) const { return devicetest::stamps(logText(from)); }

void CannedFixture::awaitWorkers() {
    EXPECT_TRUE(drv().runUntil([] { return afx::context().runningThreads() == 0; }, 48 * 3600 * 1000));
    drv().pump();
    EXPECT_EQ(g_bBusy, 0);
}

std::string CannedFixture::runScripted(const std::function<void(afx::ui::DialogScript&)>& script) {
    const int from = mark();
    drv().clearRecords();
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
    sim::Drive* model = drive_.get();
    auto count = std::make_shared<int>(0);
    drive_->setAnswer([model, opcode, edit, count](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != opcode) return false;
        res = model->sim::Drive::execute(r);
        edit(r, res, ++*count);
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

}  // namespace cannedtest
