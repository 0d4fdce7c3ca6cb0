#include "tests/tools/tools_fixture.h"

#include "platform/afx/core/afxcontext.h"
#include "sim/drive.h"

namespace toolstest {

void ToolsFixture::start(const DriveSetup& setup) {
    addDrive(setup.profile, [&setup](sim::Profile& p) {
        p.medium.capacityBytes = setup.capacity;
        p.medium.earlyWarningMargin = setup.earlyWarning;
        if (!setup.console) p.hasConsole = false;
    });
    startApp();
    connect();
    tick(2000);  // the splash screen is gone
    ASSERT_EQ(g_bSosAvailable, setup.console ? 1 : 0);
}

afx::ui::ScriptedDriver::DialogRecord ToolsFixture::run(UINT command, UINT templateId, const Script& script) {
    if (drive_) drive_->clear();
    drv().clearRecords();
    logMark_ = g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0;
    script(drv().onDialog(templateId));
    {
        shelltest::ProgressRelay relay(frame());
        EXPECT_TRUE(drv().command(command)) << command;
        awaitWorkers();
        progress_ = relay.progress;
    }
    auto dialogs = drv().dialogs();
    EXPECT_FALSE(dialogs.empty());
    return dialogs.empty() ? afx::ui::ScriptedDriver::DialogRecord{} : dialogs.front();
}

void ToolsFixture::runAndStop(UINT command, UINT templateId, const Script& script, uint8_t opcode, uint32_t nth) {
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        uint32_t seen = 0;
        bool reached = false, released = false;
    };
    auto gate = std::make_shared<Gate>();
    drive_->setAnswer([gate, opcode, nth](const sim::ScsiRequest& r, sim::ScsiResult&) {
        if (r.cdb[0] != opcode) return false;
        std::unique_lock<std::mutex> lk(gate->m);
        if (++gate->seen != nth) return false;
        gate->reached = true;
        PostToMainWindow(WM_NULL);  // wakes the user-interface thread, which waits for a message
        gate->cv.wait(lk, [&] { return gate->released; });
        return false;
    });
    drive_->clear();
    drv().clearRecords();
    logMark_ = g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0;
    script(drv().onDialog(templateId));
    {
        shelltest::ProgressRelay relay(frame());
        EXPECT_TRUE(drv().command(command)) << command;
        const bool reached = drv().runUntil(
            [gate] {
                std::lock_guard<std::mutex> g(gate->m);
                return gate->reached;
            },
            48 * 3600 * 1000);
        EXPECT_TRUE(reached) << "the worker never sent that command";
        if (reached) {
            EXPECT_TRUE(drv().click(frame()->GetDialogBar().m_hWnd, IDC_STOP_TEST));
        }
        {
            std::lock_guard<std::mutex> g(gate->m);
            gate->released = true;
        }
        gate->cv.notify_all();
        awaitWorkers();
        progress_ = relay.progress;
    }
    drive_->setAnswer({});
}

void ToolsFixture::awaitWorkers() {
    EXPECT_TRUE(drv().runUntil([] { return afx::context().runningThreads() == 0; }, 48 * 3600 * 1000));
    drv().pump();
    EXPECT_EQ(g_bBusy, 0);
}

namespace {
struct Job {
    std::function<void()> fn;
};
UINT RunJob(LPVOID p) {
    std::unique_ptr<Job> job(static_cast<Job*>(p));
    job->fn();
    return 0;
}
}  // namespace

void ToolsFixture::onWorker(std::function<void()> fn) {
    ASSERT_NE(AfxBeginThread(RunJob, new Job{std::move(fn)}), nullptr);
    awaitWorkers();
}

std::vector<devicetest::Received> ToolsFixture::sentOf(uint8_t opcode) const {
    std::vector<devicetest::Received> v;
    for (auto& r : sent())
        if (!r.ata && r.cdb[0] == opcode) v.push_back(r);
    return v;
}

size_t ToolsFixture::consoleCommands() const {
    size_t n = 0;
    for (auto& r : sentOf(0x3B))
        if (r.cdb[2] == 0x11) ++n;
    return n;
}

std::string ToolsFixture::newLog() const { return devicetest::stamps(logText(logMark_)); }

std::string ToolsFixture::deviceTexts() {
    return devicetest::stamps("<TS>" + std::string(g_pCurrentDevice->GetRequestText().GetString()) + "<TS>" +
                              std::string(g_pCurrentDevice->GetResultText().GetString()));
}

std::vector<Bytes> ToolsFixture::tapeBlocks() {
    return drive_->withCore([](sim::DriveCore& core) {
        std::vector<Bytes> blocks;
        const sim::Partition& p = *core.part();
        for (size_t i = 0; i < p.size(); ++i) {
            if (p.at(i).isFilemark()) continue;
            Bytes b(p.at(i).length);
            EXPECT_TRUE(p.readBlock(i, b.data(), p.at(i).length, *core.store));
            blocks.push_back(std::move(b));
        }
        return blocks;
    });
}

uint64_t ToolsFixture::tapeObjects() { return drive_->position().eod; }

std::string ToolsFixture::writeFile(const std::string& name, const Bytes& bytes) {
    tmp().write(name, std::string(bytes.begin(), bytes.end()));
    return windowsPath(name);
}

Bytes filled(size_t n, BYTE value) { return Bytes(n, value); }

Bytes counting(size_t n, BYTE first) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(first + i);
    return b;
}

}  // namespace toolstest
