/*
 * Gives each storage test its own stack: SetUp creates and installs it, makeDrive and attach put
 * virtual drives on it, and TearDown takes it down. Tests then open device paths and pass handles
 * to sendCdb, which packs one request and unpacks the reply.
 */
#include "tests/platform/storage/storage_fixture.h"

#include <algorithm>
#include <cstring>

#include "sim/profile.h"

namespace storagetest {

using namespace pf::win32::storage;

CdbResult sendCdb(HANDLE h, std::vector<BYTE> cdb, BYTE dataIn, void* data, DWORD length, UCHAR path, UCHAR target,
                  UCHAR lun, ULONG timeout) {
    SptdWithSense r{};
    r.sptd.Length = sizeof(SCSI_PASS_THROUGH_DIRECT);
    r.sptd.PathId = path;
    r.sptd.TargetId = target;
    r.sptd.Lun = lun;
    r.sptd.CdbLength = static_cast<UCHAR>(cdb.size());
    r.sptd.SenseInfoLength = sizeof r.sense;
    r.sptd.DataIn = dataIn;
    r.sptd.DataTransferLength = length;
    r.sptd.TimeOutValue = timeout;
    r.sptd.DataBuffer = data;
    r.sptd.SenseInfoOffset = offsetof(SptdWithSense, sense);
    // Copies at most 16 bytes, though CdbLength keeps the caller's size: a 20-byte CDB goes out as
    // length 20 with its first 16 bytes.
    std::memcpy(r.sptd.Cdb, cdb.data(), std::min<size_t>(cdb.size(), 16));
    CdbResult out;
    // The same block is input and output, so status, sense and the transferred length are read
    // back from r. On failure they stay zero in the result.
    if (!DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH_DIRECT, &r, sizeof r, &r, sizeof r, &out.returned, nullptr)) {
        out.error = GetLastError();
        return out;
    }
    out.status = r.sptd.ScsiStatus;
    out.transferred = r.sptd.DataTransferLength;
    out.senseLength = r.sptd.SenseInfoLength;
    std::memcpy(out.sense, r.sense, sizeof r.sense);
    return out;
}

HANDLE openDevice(const std::string& path, DWORD share) {
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

void StorageFixture::SetUp() {
    PlatformFixture::SetUp();
    stack_ = Stack::create();
    pf::win32::storage::install(stack_);
}

void StorageFixture::TearDown() {
    // Handles close while the stack is still installed; the base class goes last, the reverse of
    // SetUp.
    for (HANDLE h : handles_) CloseHandle(h);
    handles_.clear();
    pf::win32::storage::install(nullptr);
    stack_.reset();
    PlatformFixture::TearDown();
}

void StorageFixture::closeKept(HANDLE h) {
    auto it = std::find(handles_.begin(), handles_.end(), h);
    // Forgotten before closing, so TearDown does not close it a second time.
    if (it != handles_.end()) handles_.erase(it);
    CloseHandle(h);
}

std::shared_ptr<sim::Drive> StorageFixture::makeDrive(const std::string& profile,
                                                      const std::function<void(sim::Profile&)>& tweak) {
    sim::Profile p;
    EXPECT_TRUE(sim::findProfile(profile, &p)) << profile;
    // Changes only this drive's copy of the profile.
    if (tweak) tweak(p);
    return std::make_shared<sim::Drive>(p);
}

void StorageFixture::attach(int port, UCHAR target, std::shared_ptr<sim::Drive> d, bool claimed, UCHAR lun,
                            bool reportVendorId) {
    LunSpec s;
    s.target = target;
    s.lun = lun;
    s.backend = makeVirtualLun(std::move(d));
    s.claimed = claimed;
    s.reportVendorId = reportVendorId;
    // A refusal ends only attach; the calling test runs on unless it checks for fatal failures.
    ASSERT_EQ(0u, stack_->attachLun(port, s));
}

}  // namespace storagetest
