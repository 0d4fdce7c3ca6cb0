// A storage stack with virtual drives installed into a test's own platform context, and the
// pass-through requests the programs send, built with this build's structures.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/storage/stack.h"
#include "platform/win32/storage/storage.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "platform/win32/windows.h"
#include "sim/drive.h"
#include "tests/support/fixtures.h"

namespace storagetest {

// SCSI_PASS_THROUGH_DIRECT followed by its sense buffer, as the device layer lays it out.
struct SptdWithSense {
    SCSI_PASS_THROUGH_DIRECT sptd;
    BYTE sense[32];
};

struct CdbResult {
    DWORD error = 0;  // GetLastError() of a failed DeviceIoControl, else 0
    BYTE status = 0;
    DWORD transferred = 0;
    BYTE senseLength = 0;
    BYTE sense[32] = {};
    DWORD returned = 0;
};

// Sends one CDB through IOCTL_SCSI_PASS_THROUGH_DIRECT (dataIn: SCSI_IOCTL_DATA_*).
CdbResult sendCdb(HANDLE h, std::vector<BYTE> cdb, BYTE dataIn = SCSI_IOCTL_DATA_UNSPECIFIED, void* data = nullptr,
                  DWORD length = 0, UCHAR path = 0, UCHAR target = 0, UCHAR lun = 0, ULONG timeout = 30);

// Opens a device path for reading and writing (share: FILE_SHARE_* bits).
HANDLE openDevice(const std::string& path, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE);

class StorageFixture : public vrktest::PlatformFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A virtual drive of a built-in profile, changed by `tweak` before it is built.
    std::shared_ptr<sim::Drive> makeDrive(const std::string& profile = "VRK-M2",
                                          const std::function<void(sim::Profile&)>& tweak = {});
    // Attaches a drive at an address of a port; fails the test when the stack refuses it.
    void attach(int port, UCHAR target, std::shared_ptr<sim::Drive> d, bool claimed = true, UCHAR lun = 0,
                bool reportVendorId = true);
    // A handle closed at the end of the test.
    HANDLE keep(HANDLE h) {
        if (h != INVALID_HANDLE_VALUE) handles_.push_back(h);
        return h;
    }
    void closeKept(HANDLE h);

    pf::win32::storage::Stack& stack() { return *stack_; }
    std::shared_ptr<pf::win32::storage::Stack> stack_;

private:
    std::vector<HANDLE> handles_;
};

}  // namespace storagetest
