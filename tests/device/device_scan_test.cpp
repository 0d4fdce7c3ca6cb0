// The device scan: both passes over virtual stacks, the records' texts, and cloning.
#include "tests/device/device_fixture.h"

namespace devicetest {
namespace {

using pf::win32::storage::AdapterSpec;

class DeviceScan : public DeviceFixture {
protected:
    std::shared_ptr<RecordingDrive> drive(uint8_t type, std::string product = "VRK-M2", std::string serial = "VS00000001") {
        return makeDrive("VRK-M2", [&](sim::Profile& p) {
            p.deviceType = type;
            p.identity.product = product;
            p.identity.serial = serial;
            p.identity.revision = "R123";
        });
    }
    static CDeviceRecord& at(CDeviceScanner& s, int i) { return *s.GetRecord(i); }
};

TEST_F(DeviceScan, ClassesInOrderThenUnclaimedUnitsByPort) {
    AdapterSpec fc;
    fc.busType = 6;
    int p0 = addAdapter(fc);
    attach(p0, drive(0x00, "DISK"), 1);
    attach(p0, drive(0x08, "CHANGER"), 2);
    attach(p0, drive(0x05, "CDROM"), 3);
    attach(p0, drive(0x01, "TAPE A"), 4);
    int p1 = addAdapter();
    attach(p1, drive(0x01, "LOOSE TAPE"), 5, 0, /*claimed=*/false);
    attach(p1, drive(0x01, "TAPE B"), 6, 1);

    CDeviceScanner s;
    CPtrArray& list = s.Scan();
    ASSERT_EQ(6, list.GetSize());
    EXPECT_EQ(6, s.GetDeviceCount());
    const char* types[] = {"TapeDrive", "TapeDrive", "CDROM", "DiskDrive", "MediumChanger", "TapeDrive"};
    const char* products[] = {"MORVALE TAPE A", "MORVALE TAPE B", "MORVALE CDROM", "MORVALE DISK", "MORVALE CHANGER",
                              "MORVALE LOOSE TAPE"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(types[i], at(s, i).GetDeviceType());
        EXPECT_STREQ(products[i], at(s, i).GetProduct());
        EXPECT_EQ(INVALID_HANDLE_VALUE, at(s, i).GetHandle()) << "scanned records hold no handle";
    }
    // Pass 1: the address, the descriptor's texts and bus type, the interface path.
    CDeviceRecord& a = at(s, 0);
    EXPECT_EQ(0, a.GetPort());
    EXPECT_EQ(4, a.GetTargetId());
    EXPECT_EQ(0, a.GetLun());
    EXPECT_STREQ("R123", a.GetRevision());
    EXPECT_STREQ("VS00000001", a.GetSerialNumber());
    EXPECT_EQ(6, a.GetBusType());
    EXPECT_STREQ("FIBRE", a.GetBusName());
    auto info = stack_->lun({0, 0, 4, 0});
    ASSERT_TRUE(info);
    EXPECT_STREQ(info->interfacePath.c_str(), a.GetDevicePath());
    CDeviceRecord& b = at(s, 1);
    EXPECT_EQ(1, b.GetPort());
    EXPECT_EQ(6, b.GetTargetId());
    EXPECT_EQ(1, b.GetLun());
    // Pass 2: the port's name, no revision, no serial number, bus type 0.
    CDeviceRecord& loose = at(s, 5);
    EXPECT_EQ(1, loose.GetPort());
    EXPECT_EQ(5, loose.GetTargetId());
    EXPECT_STREQ("\\\\.\\Scsi1:", loose.GetDevicePath());
    EXPECT_STREQ("", loose.GetRevision());
    EXPECT_STREQ("??????????", loose.GetSerialNumber());
    EXPECT_EQ(0, loose.GetBusType());
    EXPECT_STREQ("", loose.GetBusName());
}

TEST_F(DeviceScan, IdentificationTexts) {
    int p = addAdapter();
    attach(p, drive(0x01, "ABCDEFGHIJKLMNOP"), 1);  // 16 characters: the first 15 are shown
    attach(p, drive(0x05, "NOSERIAL", ""), 2);
    attach(p, drive(0x00, "NOVENDOR"), 3, 0, true, false, /*reportVendorId=*/false);
    CDeviceScanner s;
    ASSERT_EQ(3, s.Scan().GetSize());
    EXPECT_STREQ("MORVALE ABCDEFGHIJKLMNO", at(s, 0).GetProduct());
    EXPECT_STREQ("??????????", at(s, 1).GetSerialNumber());
    EXPECT_STREQ("NOVENDOR", at(s, 2).GetProduct()) << "no vendor: no leading blank";
}

TEST_F(DeviceScan, ADeviceWhoseStorageQueryFailsIsSkipped) {
    int p = addAdapter();
    attach(p, drive(0x01, "QUIET"), 1, 0, true, false, true, 0, /*answersStorageQuery=*/false);
    attach(p, drive(0x01, "TALKS"), 2);
    CDeviceScanner s;
    ASSERT_EQ(1, s.Scan().GetSize());
    EXPECT_STREQ("MORVALE TALKS", at(s, 0).GetProduct());
    EXPECT_EQ(2, at(s, 0).GetTargetId());
}

// A device another program holds open without sharing cannot be opened: the scan passes it over
// and lists the others; a port that cannot be opened lists none of its unclaimed units.
TEST_F(DeviceScan, DevicesAndPortsThatCannotBeOpenedArePassedOver) {
    int p0 = addAdapter();
    attach(p0, drive(0x01, "HELD"), 1);
    attach(p0, drive(0x01, "FREE"), 2);
    int p1 = addAdapter();
    attach(p1, drive(0x01, "BEHIND HELD PORT"), 3, 0, /*claimed=*/false);
    int p2 = addAdapter();
    attach(p2, drive(0x01, "LOOSE"), 4, 0, /*claimed=*/false);
    auto held = stack_->lun({0, 0, 1, 0});
    ASSERT_TRUE(held);
    HANDLE tape = CreateFileA(held->interfacePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, tape);
    HANDLE port = CreateFileA("\\\\.\\Scsi1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    CDeviceScanner s;
    ASSERT_EQ(2, s.Scan().GetSize());
    EXPECT_STREQ("MORVALE FREE", at(s, 0).GetProduct());
    EXPECT_STREQ("MORVALE LOOSE", at(s, 1).GetProduct());
    EXPECT_EQ(2, at(s, 1).GetPort());
    CloseHandle(tape);
    CloseHandle(port);
    EXPECT_EQ(4, s.Scan().GetSize()) << "once free, they are listed again";
}

TEST_F(DeviceScan, UnclaimedChangerIsUnknown) {
    int p = addAdapter();
    attach(p, drive(0x08, "LOADER"), 2, 0, /*claimed=*/false);
    CDeviceScanner s;
    ASSERT_EQ(1, s.Scan().GetSize());
    EXPECT_STREQ("Unknown", at(s, 0).GetDeviceType());
    EXPECT_STREQ("MORVALE LOADER", at(s, 0).GetProduct());
    EXPECT_STREQ("", at(s, 0).GetRevision());
    EXPECT_STREQ("", at(s, 0).GetBusName());
}

TEST_F(DeviceScan, OnlyPortsBelowTwentyAndTheFirstBus) {
    for (int i = 0; i < 21; ++i) {
        AdapterSpec spec;
        spec.buses = 2;
        addAdapter(spec);
    }
    attach(19, drive(0x01, "PORT19"), 1, 0, false);
    attach(20, drive(0x01, "PORT20"), 1, 0, false);
    attach(3, drive(0x01, "SECOND BUS"), 1, 0, false, false, true, /*bus=*/1);
    CDeviceScanner s;
    CPtrArray& list = s.Scan();
    ASSERT_EQ(1, list.GetSize());
    EXPECT_STREQ("MORVALE PORT19", at(s, 0).GetProduct());
    EXPECT_EQ(19, at(s, 0).GetPort());
}

TEST_F(DeviceScan, ClearKeepsTheCountAndRescanRebuilds) {
    CDeviceScanner s;
    EXPECT_FALSE(s.ScanFoundAny());
    EXPECT_EQ(0, s.GetDeviceCount());
    int p = addAdapter();
    attach(p, drive(0x01), 1);
    attach(p, drive(0x01), 2);
    EXPECT_TRUE(s.ScanFoundAny());
    EXPECT_EQ(2, s.Scan().GetSize()) << "a rescan replaces the list";
    s.Clear();
    EXPECT_EQ(2, s.GetDeviceCount()) << "the count of the last scan stays";
    EXPECT_EQ(2, s.Scan().GetSize());
}

TEST_F(DeviceScan, ClonesOpenTheirDeviceAndAPortRecordAddressesItsUnit) {
    int p = addAdapter();
    auto claimed = drive(0x01, "CLAIMED");
    auto loose = drive(0x01, "LOOSE");
    auto other = drive(0x01, "OTHER");
    attach(p, claimed, 1);
    attach(p, other, 2, 0, false);
    attach(p, loose, 3, 0, false);
    CDeviceScanner s;
    ASSERT_EQ(3, s.Scan().GetSize());
    ASSERT_STREQ("MORVALE LOOSE", at(s, 2).GetProduct());
    CScsiDevice dev(at(s, 2).Clone());
    ASSERT_NE(INVALID_HANDLE_VALUE, dev.GetDeviceRecord()->GetHandle());
    EXPECT_STREQ("??????????", dev.GetDeviceRecord()->GetSerialNumber());
    EXPECT_EQ(0u, dev.TestUnitReady(1, 30));
    EXPECT_EQ(1u, loose->count());
    EXPECT_EQ(0u, other->count());
    EXPECT_EQ(0u, claimed->count());

    CDeviceRecord broken;
    broken.SetDevicePath("\\\\.\\Scsi9:");
    std::unique_ptr<CDeviceRecord> c(broken.Clone());
    EXPECT_EQ(INVALID_HANDLE_VALUE, c->GetHandle()) << "a failed open leaves the clone closed";
}

TEST_F(DeviceScan, RecordDefaultsAndBusNames) {
    CDeviceRecord r;
    EXPECT_STREQ("?", r.GetDeviceType());
    EXPECT_STREQ("", r.GetProduct());
    EXPECT_STREQ("?", r.GetRevision());
    EXPECT_STREQ("?", r.GetSerialNumber());
    const char* names[] = {"", "SCSI", "ATAPI", "ATA", "1394", "SSA", "FIBRE", "USB", "RAID", ""};
    for (int t = 0; t <= 9; ++t) {
        r.SetBusType(t);
        EXPECT_STREQ(names[t], r.GetBusName());
        EXPECT_EQ(t <= 8 ? t : 0, r.GetBusType());
    }
    r.SetBusType(-1);
    EXPECT_EQ(0, r.GetBusType());
}

}  // namespace
}  // namespace devicetest
