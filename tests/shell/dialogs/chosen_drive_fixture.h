// What the tests of the Custom CDB, ATA task file, Send Diagnostics page, Space and Tape Alert
// Flags dialogs share: Kestrelix started and connected to one virtual drive (SCSI or SATA, at a
// chosen LUN), the drive's record of what reached it (ATA data-out bytes included), the end of a
// worker, and the dialogs the scripted driver ran.
#pragma once

#include <string>
#include <vector>

#include "tests/shell/shell_fixture.h"

namespace shelltest {

// A recording drive that also keeps the data of ATA data-out task files.
class AtaRecordingDrive : public devicetest::RecordingDrive {
public:
    using RecordingDrive::RecordingDrive;
    sim::AtaResult executeAta(const sim::AtaRequest& r) override;
    std::vector<std::vector<uint8_t>> ataDataOut() const;
    void clearAtaDataOut();

private:
    mutable std::mutex m_;
    std::vector<std::vector<uint8_t>> ataOut_;
};

class ChosenDriveFixture : public ShellFixture {
protected:
    // A drive of the profile on an adapter of its own (task files reach its ATA side when `ata`),
    // the application started, the splash screen gone, connected; the drive forgets what the
    // connection sent. A nonzero maxTransfer is the adapter's largest transfer.
    void startConnected(const std::string& profile = "VRK-M2", bool ata = false, UCHAR lun = 0,
                        DWORD maxTransfer = 0);
    // Chooses a menu command and expects that it was carried out.
    void run(UINT command);
    // Waits until the worker a command started has ended (busy seen, then idle again).
    void waitForWorker();
    // Every scripted step could be carried out (a click on a disabled control, for one, cannot).
    void expectAllStepsDone();
    // The last dialog the scripted driver ran.
    afx::ui::ScriptedDriver::DialogRecord lastDialog();
    // The log lines appended since the last mark (or the connection), time stamps as "<TS>".
    std::string log() const;
    // Later log() calls start here; the drive forgets what it received.
    void mark();
    // Commands that reached the drive since the connection (or the last clear).
    std::vector<devicetest::Received> received() const { return drive_->received(); }

    std::shared_ptr<AtaRecordingDrive> ataDrive_;
    int logMark_ = 0;
    long long threadsBeforeRun_ = 0;  // threads started before the last run()
};

// "AA BB CC" of a byte list.
std::string hex(const std::vector<uint8_t>& bytes);
// How often `part` occurs in `text`.
size_t occurrences(const std::string& text, const std::string& part);

}  // namespace shelltest
