// The suite runners as Kestrelix runs them: the program started on the scripted driver, connected
// to a virtual drive on an adapter of a given maximum transfer, the scripted operator answering the
// run's prompts, and the intervention notice seen (and a cartridge put in, as the notice asks).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "compliance/runners/regression_dialogs.h"
#include "compliance/runners/regression_worker.h"
#include "compliance/runners/test_classes.h"
#include "log/log_buffer.h"
#include "platform/afx/core/afxcontext.h"
#include "shell/main_window.h"
#include "shell/os_version.h"
#include "shell/resource.h"
#include "tests/compliance/framework/framework_fixture.h"
#include "tests/compliance/framework/scripted_operator.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

namespace runnerstest {

constexpr DWORD k16MiB = 0x1000000;
constexpr DWORD k1MiB = 0x100000;
inline const std::string kMorvaleSata = "VRK-M2/MORVALE/SATA";

// The middle line of the runners' success banner, and their refusal of an adapter that moves less
// than `kb` KB in one transfer, as the runners print them.
inline const std::string kSucceeded = "*           THIS TEST HAS SUCCEEDED            *\n";
inline std::string TransferRefusalText(int kb) {
    return "This PC's HBA interface does not support at\nleast " + std::to_string(kb) +
           "KB max. transfer size for these\ntests. Increase the transfer size with the\n SetTransferSize.exe "
           "utility.\n\nThis operation cannot be executed";
}

inline bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }
inline int Count(const std::string& log, const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
    return n;
}

// A drive's answer: CHECK CONDITION with fixed-format sense of that key, ASC and ASCQ.
inline void CheckCondition(sim::ScsiResult& res, uint8_t key, uint8_t asc, uint8_t ascq = 0) {
    res = sim::ScsiResult{};
    res.status = sim::status::kCheckCondition;
    res.senseLength = 18;
    res.sense[0] = 0x70;
    res.sense[2] = key;
    res.sense[7] = 10;
    res.sense[12] = asc;
    res.sense[13] = ascq;
}

class RunnersFixture : public shelltest::ShellFixture {
protected:
    explicit RunnersFixture(pf::ClockMode mode = pf::ClockMode::Virtual) : ShellFixture(true, mode) {}
    // The drive of the profile on its adapter, cartridges of `cartridge` bytes (0: the profile's),
    // the program connected to it, Windows XP recorded, the operator answering.
    void start(const std::string& profile, DWORD maxTransfer = k1MiB, uint64_t cartridge = uint64_t(2) << 30) {
        vrktest::freshTester();
        // Every cartridge of the drive (the operator's too) of that size.
        auto d = makeDrive(profile, [cartridge](sim::Profile& p) {
            if (cartridge) p.medium.capacityBytes = cartridge;
        });
        pf::win32::storage::AdapterSpec spec;
        spec.maxTransferLength = maxTransfer;
        spec.maxPhysicalPages = maxTransfer / 4096 + 1;
        attach(addAdapter(spec), d);
        drive_ = d;
        // The runs write gigabytes: the drive keeps the CDBs it received, not what they carried.
        drive_->setKeepData(false);
        cartridge_ = cartridge;
        startApp();
        connect();
        tick(2000);
        g_nOsVersion = 7;
        operator_ = std::make_unique<vrktest::ScriptedOperator>(drive_);
        // The notice of selection 0: the log's length when it came, and a fresh cartridge put in
        // as it asks; every other box goes to the operator.
        auto previous = afx::context().setMessageBoxHandler({});
        afx::context().setMessageBoxHandler([this, previous](const char* text, UINT type, UINT help) {
            if (text && std::string(text) == runners::kInterventionNotice) {
                {
                    std::lock_guard<std::mutex> g(m_);
                    collectLocked();
                    noticeAt_.push_back(static_cast<int>(collected_.size()));
                }
                if (cartridge_) insertFresh();
                return IDOK;
            }
            return previous ? previous(text, type, help) : afx::defaultButton(type);
        });
        previous_ = previous;
        liveBefore_ = runners::LiveTestObjects();
    }
    // Kestrelix on the drive of the README's run command (startRunMainDrive), Windows XP recorded.
    void startRunMain() {
        startRunMainDrive();
        g_nOsVersion = 7;
    }
    // Runs "most tests (no intervention)" of the TQ dialog with the Morvale personality and the
    // validation files of data/validation, chosen as a user chooses them (with 5 in the index box,
    // which the runs of all ignore), and waits for it to end.
    void runNoInterventionSelection() {
        drv().answerFileDialog(validationFile("Vrk3Morvale.exc").c_str());
        drv().onDialog(IDD_TQ_REGRESSION)
            .select(runners::kTqControls.testList, 1)
            .type(runners::kTqControls.indexBox, "5")
            .select(runners::kTqControls.personList, 0)
            .click(runners::kTqControls.browse)
            .click(runners::kTqControls.execute);
        ASSERT_TRUE(drv().command(ID_TESTING_TQ_COMPLIANCE));
        awaitWorkers();
    }
    void TearDown() override {
        afx::context().setMessageBoxHandler(previous_);
        operator_.reset();
        ShellFixture::TearDown();
    }
    void insertFresh() {
        drive_->removeCartridge();
        drive_->insertCartridge(drive_->newCartridge(), false);
    }
    // Runs the loop until the workers have ended, collecting the log as it grows.
    void awaitWorkers() {
        EXPECT_TRUE(drv().runUntil(
            [this] {
                collect();
                return afx::context().runningThreads() == 0;
            },
            48 * 3600 * 1000));
        drv().pump();
        collect();
    }
    // From here on the log is collected line by line, past the buffer's trims (a run of all logs
    // more lines than the buffer keeps). The program's log has not been trimmed before.
    void mark() {
        std::lock_guard<std::mutex> g(m_);
        index_ = g_pLogBuffer->GetLineCount();
        dropped_ = 0;
        collected_.clear();
    }
    void collect() {
        std::lock_guard<std::mutex> g(m_);
        collectLocked();
    }
    // The log collected since mark(), time stamps as "<TS>".
    std::string log() {
        std::lock_guard<std::mutex> g(m_);
        collectLocked();
        return collected_;
    }
    static std::string validationFolder() { return vrktest::sourceRoot() + "/data/validation"; }
    static std::string validationFile(const char* name) { return validationFolder() + "/" + name; }
    // Where in log() the notices came.
    std::vector<int> noticesAt() {
        std::lock_guard<std::mutex> g(m_);
        return noticeAt_;
    }
    // Every object the factories made is deleted again.
    void expectObjectsDeleted() { EXPECT_EQ(runners::LiveTestObjects(), liveBefore_); }

    std::unique_ptr<vrktest::ScriptedOperator> operator_;
    afx::AfxContext::MessageBoxHandler previous_;
    uint64_t cartridge_ = 0;
    int liveBefore_ = 0;
    std::mutex m_;
    std::vector<int> noticeAt_;
    std::string collected_;
    int index_ = 0;
    LONGLONG dropped_ = 0;

private:
    void collectLocked() {
        CString line;
        for (; g_pLogBuffer && g_pLogBuffer->GetLineFollowingTrims(index_, dropped_, line); ++index_)
            collected_ += devicetest::stamps((LPCTSTR)line);
    }
};

}  // namespace runnerstest
