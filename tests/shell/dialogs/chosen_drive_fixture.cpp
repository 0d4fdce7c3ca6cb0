/*
 * Connects the application to one virtual drive and lets a test look at what a single command did.
 * startConnected() builds drive, adapter and application in that order; after that a test calls
 * mark(), run() and waitForWorker(), then reads log() and the drive's record. mark() sets the
 * starting point for both, and run() notes the thread count that waitForWorker() compares against.
 */
#include "tests/shell/dialogs/chosen_drive_fixture.h"

#include <gtest/gtest.h>

#include "log/log_buffer.h"
#include "platform/afx/core/afxcontext.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "shell/main_window.h"
#include "shell/resource.h"

namespace shelltest {

sim::AtaResult AtaRecordingDrive::executeAta(const sim::AtaRequest& r) {
    if (r.direction == sim::DataDirection::Out) {
        // Task files can arrive on a worker thread while the test thread reads the list. The lock
        // ends with this block, before the base class handles the request.
        std::lock_guard<std::mutex> g(m_);
        // A request without a buffer still adds an empty entry, so entries match data-out requests
        // one for one.
        ataOut_.emplace_back(r.data, r.data + (r.data ? r.transferLength : 0));
    }
    return RecordingDrive::executeAta(r);
}

std::vector<std::vector<uint8_t>> AtaRecordingDrive::ataDataOut() const {
    std::lock_guard<std::mutex> g(m_);
    return ataOut_;
}

void AtaRecordingDrive::clearAtaDataOut() {
    std::lock_guard<std::mutex> g(m_);
    ataOut_.clear();
}

void ChosenDriveFixture::startConnected(const std::string& profile, bool ata, UCHAR lun, DWORD maxTransfer) {
    sim::Profile p;
    // A failed ASSERT returns from this function only; the calling SetUp() goes on.
    ASSERT_TRUE(sim::findProfile(profile, &p)) << profile;
    sim::DriveOptions o;
    o.powerOnAttention = false;
    ataDrive_ = std::make_shared<AtaRecordingDrive>(p, o);
    ataDrive_->setKeepData(true);  // the dialogs' tests look at the data they sent
    drive_ = ataDrive_;
    pf::win32::storage::AdapterSpec spec;
    spec.busType = pf::win32::storage::virtualBusType(p.interface);
    // 0 keeps the adapter's own default.
    if (maxTransfer) spec.maxTransferLength = maxTransfer;
    attach(addAdapter(spec), drive_, 0, lun, true, ata);
    startApp();
    tick(2000);  // the splash screen goes
    connect();
    mark();
}

void ChosenDriveFixture::mark() {
    // The log is not cleared, only its line count remembered; without a log buffer the mark is 0.
    logMark_ = g_pLogBuffer ? g_pLogBuffer->GetLineCount() : 0;
    drive_->clear();
    if (ataDrive_) ataDrive_->clearAtaDataOut();
}

std::string ChosenDriveFixture::log() const {
    return devicetest::stamps(logText(logMark_));
}

void ChosenDriveFixture::run(UINT command) {
    // Read before the command, since its worker may already have ended when the command returns.
    threadsBeforeRun_ = afx::context().startedThreads();
    ASSERT_TRUE(drv().menuItem(command).enabled) << command;
    ASSERT_TRUE(drv().command(command)) << command;
}

void ChosenDriveFixture::waitForWorker() {
    // A worker that refuses at once can start and end within one pump, so the busy flag alone may
    // never be seen set: count the threads started instead.
    const long long before = threadsBeforeRun_;
    ASSERT_TRUE(drv().runUntil([before] { return afx::context().startedThreads() > before; }, 5000))
        << "no worker started";
    ASSERT_TRUE(drv().runUntil([] { return afx::context().runningThreads() == 0; }, 3600 * 1000))
        << "the worker did not end";
    drv().pump();  // the frame takes the worker's last posted messages
    ASSERT_TRUE(drv().runUntil([] { return g_bBusy == 0; }, 5000)) << "the frame stays busy";
}

void ChosenDriveFixture::expectAllStepsDone() {
    for (const std::string& n : drv().notes()) EXPECT_EQ(n.find("was not possible"), std::string::npos) << n;
}

afx::ui::ScriptedDriver::DialogRecord ChosenDriveFixture::lastDialog() {
    auto records = drv().dialogs();
    // Gives an empty record when no dialog has run.
    return records.empty() ? afx::ui::ScriptedDriver::DialogRecord{} : records.back();
}

std::string hex(const std::vector<uint8_t>& bytes) { return devicetest::bytesHex(bytes); }

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Continues behind each match, so overlapping ones are not counted: "aa" occurs twice in
    // "aaaa". The part must not be empty, or the search would not advance.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace shelltest
