/*
 * Runs tape tools through their menu commands and dialogs on a simulated drive and collects what
 * they leave behind: log lines, progress, commands sent and blocks on tape. start() comes first,
 * as it adds the drive, starts the application and connects. run() and runAndStop() then clear the
 * records, mark the end of the log, hand over the dialog script, send the command and wait for the
 * workers, so the queries made afterwards see that command's effects. Direct device access goes
 * through onWorker(), which waits in the same way. The template checks and data builders need no
 * drive.
 */
#include "tests/tools/tools_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/afx/core/afxcontext.h"
#include "sim/drive.h"
#include "tools/canned_testing.h"

namespace toolstest {

// The profile is changed before the application starts, so that connect() meets the finished
// drive. The console is only ever taken away here: a profile without one stays without it, and the
// last check then fails if the setup asked for a console.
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

// A templateId of 0 means that the command must open no dialog; the script is then not used and an
// empty record is returned. Otherwise the record of the first dialog is returned.
afx::ui::ScriptedDriver::DialogRecord ToolsFixture::run(UINT command, UINT templateId, const Script& script) {
    if (drive_) drive_->clear();
    drv().clearRecords();
    logMark_ = g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0;
    if (templateId) script(drv().onDialog(templateId));
    {
        // The relay has to live across both the command and the wait, and its progress is copied
        // out before the block ends it.
        shelltest::ProgressRelay relay(frame());
        EXPECT_TRUE(drv().command(command)) << command;
        awaitWorkers();
        progress_ = relay.progress;
    }
    auto dialogs = drv().dialogs();
    EXPECT_EQ(dialogs.empty(), templateId == 0);
    return dialogs.empty() ? afx::ui::ScriptedDriver::DialogRecord{} : dialogs.front();
}

// Holds the worker inside its nth command with this opcode, clicks Stop Test, then lets the
// command go on. Counting starts at 1, so nth = 3 lets two such commands pass and holds the third.
void ToolsFixture::runAndStop(UINT command, UINT templateId, const Script& script, uint8_t opcode, uint32_t nth) {
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        uint32_t seen = 0;
        bool reached = false, released = false;
    };
    // Shared by this function and the drive's hook, so the gate lives as long as either may use
    // it.
    auto gate = std::make_shared<Gate>();
    drive_->setAnswer([gate, opcode, nth](const sim::ScsiRequest& r, sim::ScsiResult&) {
        if (r.cdb[0] != opcode) return false;
        std::unique_lock<std::mutex> lk(gate->m);
        if (++gate->seen != nth) return false;
        gate->reached = true;
        PostToMainWindow(WM_NULL);  // wakes the user-interface thread, which waits for a message
        // The wait gives up the mutex while it blocks, which lets the user-interface thread read
        // reached and set released.
        gate->cv.wait(lk, [&] { return gate->released; });
        return false;
    });
    drive_->clear();
    drv().clearRecords();
    logMark_ = g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0;
    if (templateId) script(drv().onDialog(templateId));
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
            // Released even if the command was never reached. A worker still held here would never
            // end, and awaitWorkers() below would wait for it in vain.
            gate->released = true;
        }
        gate->cv.notify_all();
        awaitWorkers();
        progress_ = relay.progress;
    }
    drive_->setAnswer({});
}

void ToolsFixture::awaitWorkers() {
    // The limit is 48 hours in milliseconds, 172,800,000, which fits a 32-bit int. The pump
    // afterwards delivers what the workers posted last, before the busy flag is checked.
    EXPECT_TRUE(drv().runUntil([] { return afx::context().runningThreads() == 0; }, 48 * 3600 * 1000));
    drv().pump();
    EXPECT_EQ(g_bBusy, 0);
}

namespace {
// A thread function takes a single pointer, so the callable travels in a heap object that RunJob
// takes over and frees.
struct Job {
    std::function<void()> fn;
};
UINT RunJob(LPVOID p) {
    std::unique_ptr<Job> job(static_cast<Job*>(p));
    job->fn();
    return 0;
}
}  // namespace

// Returns after waiting for the worker, which is what lets callers capture their locals by
// reference. An ASSERT inside fn ends only fn, not the calling test.
void ToolsFixture::onWorker(std::function<void()> fn) {
    ASSERT_NE(AfxBeginThread(RunJob, new Job{std::move(fn)}), nullptr);
    awaitWorkers();
}

// Sends the command although its item is greyed, to show that it opens no dialog and reaches no
// drive.
void ToolsFixture::expectGreyedForGood(UINT command) {
    EXPECT_FALSE(drv().menuItem(command).enabled) << command;
    clearSent();
    drv().clearRecords();
    drv().command(command);
    drv().pump();
    EXPECT_TRUE(drv().dialogs().empty()) << command;
    EXPECT_TRUE(sent().empty()) << command;
    EXPECT_EQ(g_bBusy, 0) << command;
}

std::vector<devicetest::Received> ToolsFixture::sentOf(uint8_t opcode) const {
    std::vector<devicetest::Received> v;
    for (auto& r : sent())
        if (!r.ata && r.cdb[0] == opcode) v.push_back(r);
    return v;
}

// 0x3B is WRITE BUFFER, and byte 2 of its CDB is the buffer id; 0x11 is the one the console
// commands use.
size_t ToolsFixture::consoleCommands() const {
    size_t n = 0;
    for (auto& r : sentOf(0x3B))
        if (r.cdb[2] == 0x11) ++n;
    return n;
}

std::vector<std::string> ToolsFixture::consoleTexts() const {
    std::vector<std::string> v;
    for (auto& r : sentOf(0x3B))
        if (r.cdb[2] == 0x11) v.emplace_back(reinterpret_cast<const char*>(r.dataOut.data()));
    return v;
}

std::string ToolsFixture::newLog() const { return devicetest::stamps(logText(logMark_)); }

std::string ToolsFixture::deviceTexts() {
    const devicetest::CommandTexts t = devicetest::lastCommandTexts(*g_pCurrentDevice);
    return devicetest::stamps("<TS>" + std::string(t.request.GetString()) + "<TS>" + std::string(t.result.GetString()));
}

// Each entry is a block length in bytes or kFilemark. Block data starts at the entry's index, so
// {4, kFilemark, 3} gives 00 01 02 03, a filemark, then 02 03 04.
void ToolsFixture::putOnTape(const std::vector<uint32_t>& objects) {
    onWorker([&objects] {
        ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 1200), 0u);
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i] == kFilemark) {
                ASSERT_EQ(g_pCurrentDevice->WriteFilemarks(0, 1, 1, 300), 0u) << i;
                continue;
            }
            Bytes b = counting(objects[i], static_cast<BYTE>(i));
            ASSERT_EQ(g_pCurrentDevice->Write6(0, objects[i], b.data(), objects[i], 1, 300), 0u) << i;
        }
        ASSERT_EQ(g_pCurrentDevice->WriteFilemarks(0, 0, 1, 300), 0u);
        ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 1200), 0u);
    });
    // Keeps these preparing commands out of what a test counts later.
    clearSent();
}

// Filemarks are skipped, so an index in the result is not a position on tape.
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

// Polls this process's open descriptors each millisecond for up to 60 seconds. The file must
// already exist, since canonical() throws otherwise; the resolved path is needed because the
// descriptor links hold resolved paths.
bool openHereSoon(const std::string& path) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const std::filesystem::path target = std::filesystem::canonical(path);
    while (std::chrono::steady_clock::now() < limit) {
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            std::error_code e;
            if (std::filesystem::read_symlink(fd.path(), e) == target) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::string ToolsFixture::writeFile(const std::string& name, const Bytes& bytes) {
    tmp().write(name, std::string(bytes.begin(), bytes.end()));
    return windowsPath(name);
}

namespace {
bool isGroupBox(const afx::ui::ControlTemplate& c) {
    // The low four bits are a button type, not flags, so they are compared as a whole.
    return c.className == "Button" && (c.style & 0x0F) == BS_GROUPBOX;
}
}  // namespace

// A missing dialog or control ends the whole check, so later rows are not looked at.
void ExpectDialogTemplates(const afx::ui::ResourceSet& r, const std::vector<TemplateCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const afx::ui::DialogTemplate* t = r.findDialog(c.id);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->caption, c.caption);
        EXPECT_STREQ(t->fontFace, c.font);
        EXPECT_EQ(t->fontSize, 8);
        // A size of 0 in the row means that it is not checked.
        if (c.cx) {
            EXPECT_EQ(t->cx, c.cx);
        }
        if (c.cy) {
            EXPECT_EQ(t->cy, c.cy);
        }
        for (const auto& [id, text] : c.texts) {
            const afx::ui::ControlTemplate* ct = nullptr;
            for (const auto& x : t->controls)
                if (x.id == id) ct = &x;
            ASSERT_NE(ct, nullptr) << id;
            EXPECT_STREQ(ct->text, text) << id;
        }
        for (const auto& x : t->controls) {
            EXPECT_EQ((x.style & WS_DISABLED) != 0,
                      std::find(c.disabled.begin(), c.disabled.end(), x.id) != c.disabled.end())
                << x.id;
            EXPECT_GE(x.x, 0);
            EXPECT_GE(x.y, 0);
            EXPECT_LE(x.x + x.cx, t->cx) << x.id;
            EXPECT_LE(x.y + x.cy, t->cy) << x.id;
        }
        for (size_t i = 0; i < t->controls.size(); ++i)
            for (size_t j = i + 1; j < t->controls.size(); ++j) {
                const auto &a = t->controls[i], &b = t->controls[j];
                if (isGroupBox(a) || isGroupBox(b)) continue;
                // Touching edges count as apart: x 10 with width 20 ends at 30, where a neighbour
                // may begin. Group boxes are left out because they surround other controls.
                const bool apart = a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + a.cy <= b.y || b.y + b.cy <= a.y;
                EXPECT_TRUE(apart) << a.id << " and " << b.id;
            }
    }
}

// The script keeps only the pointer, so name must live until the dialog opens; a string literal
// does.
Script cannedTesting(const char* name) {
    return [name](afx::ui::DialogScript& s) {
        int index = -1;
        for (int i = 0; i < kCannedTestNameCount; ++i)
            if (g_CannedTestNames[i] == name) index = i;
        ASSERT_GE(index, 0) << name;
        s.select(IDC_CANNED_AVAILABLE, index).click(IDC_CANNED_ADD).click(IDC_CANNED_EXECUTE);
    };
}

Bytes filled(size_t n, BYTE value) { return Bytes(n, value); }

// Values wrap at 256: eight bytes from 250 are FA FB FC FD FE FF 00 01.
Bytes counting(size_t n, BYTE first) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(first + i);
    return b;
}

}  // namespace toolstest
