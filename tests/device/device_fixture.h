// A storage stack with virtual drives in the test's own platform context, the device object made
// from a scanned record, and what the drive side received. Other subsystems' tests link it as the
// library vrk_device_fixture:
//
//     class MyTest : public devicetest::DeviceFixture {};
//     TEST_F(MyTest, X) {
//         connectDrive("VRK-M2");            // one adapter, one drive at target 0, dev_ on it
//         CScsiDevice* d = makeCurrent();   // g_pCurrentDevice (deleted by TearDown)
//         ... drive_->received(), drive_->faults(), logged() ...
//     }
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "device/device.h"
#include "platform/win32/storage/stack.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "sim/drive.h"
#include "tests/support/fixtures.h"

namespace devicetest {

// One request as it reached the drive.
struct Received {
    std::vector<uint8_t> cdb;
    sim::DataDirection direction = sim::DataDirection::None;
    uint32_t length = 0;
    uint32_t timeout = 0;
    std::vector<uint8_t> dataOut;  // what a data-out request carried
    bool ata = false;
    std::array<uint8_t, 8> taskFile{};
};

// A virtual drive that records every request as it arrives. A test may put a drive-side answer of
// its own in front of the model for some requests (`answer` returns true when it answered).
class RecordingDrive : public sim::Drive {
public:
    using Answer = std::function<bool(const sim::ScsiRequest&, sim::ScsiResult&)>;
    RecordingDrive(sim::Profile p, sim::DriveOptions o) : sim::Drive(std::move(p), std::move(o)) {}
    sim::ScsiResult execute(const sim::ScsiRequest& r) override;
    sim::AtaResult executeAta(const sim::AtaRequest& r) override;

    void setAnswer(Answer a);
    // Whether received() keeps what data-out requests carried. Off unless a test asks for it: a run
    // that writes gigabytes records the CDBs and lengths alone.
    void setKeepData(bool keep);
    // Off: requests are not kept at all (runs that move gigabytes).
    void setRecording(bool on);
    std::vector<Received> received() const;
    size_t count() const;
    void clear();

private:
    mutable std::mutex m_;
    std::vector<Received> log_;
    Answer answer_;
    bool keepData_ = false;
    bool recording_ = true;
};

class DeviceFixture : public vrktest::PlatformFixture {
protected:
    explicit DeviceFixture(pf::ClockMode mode = pf::ClockMode::Virtual) : PlatformFixture(mode) {}
    void SetUp() override;
    void TearDown() override;

    // A drive of a built-in profile without the power-on unit attention; `tweak` changes the profile.
    // It keeps the data of data-out requests when keepDataOut_ is set.
    std::shared_ptr<RecordingDrive> makeDrive(const std::string& profile = "VRK-M2",
                                              const std::function<void(sim::Profile&)>& tweak = {});
    // An adapter of the stack (port numbers count from 0).
    int addAdapter(pf::win32::storage::AdapterSpec spec = {});
    // Attaches a drive; EXPECTs that the stack took it, and forgets what the bus scan sent.
    void attach(int port, const std::shared_ptr<RecordingDrive>& d, UCHAR targetId = 0, UCHAR lun = 0,
                bool claimed = true, bool ata = false, bool reportVendorId = true, UCHAR bus = 0,
                bool answersStorageQuery = true);
    // One adapter with one drive at target 0, and the device object on it (record `index` of a scan).
    void connectDrive(const std::string& profile = "VRK-M2", UCHAR lun = 0, bool ata = false);
    // The device object for the index-th record of a scan, with the capturing log callback.
    std::unique_ptr<CScsiDevice> open(int index = 0);
    // Hands dev_ over to g_pCurrentDevice, after the adapter query of a connection.
    CScsiDevice* makeCurrent();

    // Texts delivered to the log callback, in order.
    static std::vector<std::string> logged();
    static void clearLog();
    static void capture(CString text);
    static std::string joinedLog();

    std::shared_ptr<pf::win32::storage::Stack> stack_;
    std::shared_ptr<RecordingDrive> drive_;
    std::unique_ptr<CScsiDevice> dev_;
    // Set (before the drives are made) by the fixtures whose tests look at what data-out requests
    // carried: the drives made keep it in received().
    bool keepDataOut_ = false;
};

// The length of a time stamp as the logs write it ("%02d/%02d/%02d %02d:%02d:%02d - "), and
// whether one stands in the text at `at`.
inline constexpr size_t kStampLength = 20;
bool stampAt(const std::string& text, size_t at);
// The text with every time stamp replaced by "<TS>".
std::string stamps(const std::string& text);
std::string bytesHex(const std::vector<uint8_t>& v);

// The request and result texts of the device's last logged command, whichever thread logged it
// (a worker's, after it ended): read on a thread that has logged nothing on the device, since a
// thread that has reads its own command's.
struct CommandTexts {
    CString request, result;
};
CommandTexts lastCommandTexts(const CScsiDevice& dev);

}  // namespace devicetest
