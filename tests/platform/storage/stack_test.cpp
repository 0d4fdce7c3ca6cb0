// The storage stack over virtual drives: enumeration as the device scan walks it, descriptors,
// the port's inquiry data, sharing, limits, removal and the device map.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/registry.h"
#include "sim/drive_core.h"
#include "tests/platform/storage/storage_fixture.h"

namespace storagetest {
namespace {

using namespace pf::win32::storage;

// Descriptor offsets count from the start of the descriptor and 0 marks an absent field, so the
// absent case is mapped to a text no drive would report. The text is read up to its NUL, so a
// nonzero offset must lie inside d with a terminator behind it.
std::string descriptorText(const std::vector<BYTE>& d, DWORD offset) {
    if (offset == 0) return "<none>";
    return std::string(reinterpret_cast<const char*>(d.data() + offset));
}

// outSize is both the buffer allocated and the size told to the driver, which lets a test ask for
// a deliberately short answer. The result holds exactly the bytes returned and is empty on
// failure; error receives 0 on success, so one variable can serve several calls.
std::vector<BYTE> queryProperty(HANDLE h, STORAGE_PROPERTY_ID id, DWORD outSize, DWORD* error = nullptr) {
    STORAGE_PROPERTY_QUERY q{};
    q.PropertyId = id;
    q.QueryType = PropertyStandardQuery;
    std::vector<BYTE> out(outSize);
    DWORD got = 0;
    BOOL ok = DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &q, sizeof q, out.data(), outSize, &got, nullptr);
    // The last error is read straight after the call, before anything else can change it.
    if (error) *error = ok ? 0 : GetLastError();
    out.resize(ok ? got : 0);
    return out;
}

// One record of the device scan's first pass: what SetupAPI and the class device say.
struct Found {
    // path is what CreateFile opens, while instanceId is the configuration manager's name for the
    // same unit.
    std::string className, instanceId, path;
    SCSI_ADDRESS address{};
};

// Walks the device classes as the device scan does: setup class by name, present devices, each
// device's interfaces (size query first, then the detail with cbSize 5).
std::vector<Found> walkClasses(std::vector<std::string> classes = {"TapeDrive", "CDROM", "DiskDrive", "MediumChanger"}) {
    // Paired with classes by index, not by name, so a shorter list must be a leading part of the
    // default one: {"TapeDrive"} works because tape is entry 0, but {"DiskDrive"} alone would be
    // searched with the tape interface.
    const GUID* ifaces[] = {&GUID_DEVINTERFACE_TAPE, &GUID_DEVINTERFACE_CDROM, &GUID_DEVINTERFACE_DISK,
                            &GUID_DEVINTERFACE_MEDIUMCHANGER};
    std::vector<Found> r;
    for (size_t c = 0; c < classes.size(); ++c) {
        GUID cls{};
        DWORD n = 0;
        // An unknown class name is no failure of the call: it succeeds with a count of 0. The
        // count must therefore be tested too, or a zero GUID would go on to the enumeration.
        if (!SetupDiClassGuidsFromNameExA(classes[c].c_str(), &cls, 1, &n, nullptr, nullptr) || n != 1) {
            ADD_FAILURE() << classes[c];
            continue;
        }
        HDEVINFO devs = SetupDiGetClassDevsExA(&cls, nullptr, nullptr, DIGCF_PRESENT, nullptr, nullptr, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, devs);
        SP_DEVINFO_DATA info{};
        info.cbSize = sizeof info;
        // The loop ends when the call returns FALSE, which happens for a real error as well as at
        // the end of the set. The check for ERROR_NO_MORE_ITEMS after the loop tells the two
        // apart.
        for (DWORD i = 0; SetupDiEnumDeviceInfo(devs, i, &info); ++i) {
            char id[200];
            EXPECT_EQ(CR_SUCCESS, CM_Get_Device_IDA(info.DevInst, id, sizeof id, 0));
            // With DIGCF_DEVICEINTERFACE the second argument is a device instance id, which
            // narrows the set to the interfaces of this one device. Without it each device would
            // list the interfaces of its whole class and units would appear several times.
            HDEVINFO ifs = SetupDiGetClassDevsExA(ifaces[c], id, nullptr, DIGCF_DEVICEINTERFACE, nullptr, nullptr, nullptr);
            SP_DEVICE_INTERFACE_DATA ifd{};
            ifd.cbSize = sizeof ifd;
            for (DWORD k = 0; SetupDiEnumDeviceInterfaces(ifs, nullptr, ifaces[c], k, &ifd); ++k) {
                DWORD need = 0;
                // The size query has to fail: ERROR_INSUFFICIENT_BUFFER is its normal result, and
                // need then holds the byte count for the real call.
                EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(ifs, &ifd, nullptr, 0, &need, nullptr));
                EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
                std::vector<BYTE> buf(need);
                auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buf.data());
                // cbSize names the fixed part of the structure, not the buffer: 4 bytes of cbSize
                // plus 1 character of DevicePath make 5. A 64-bit build's sizeof gives 8 through
                // padding; this walk sends the packed size.
                detail->cbSize = 5;
                EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailA(ifs, &ifd, detail, need, nullptr, nullptr));
                Found f{classes[c], id, detail->DevicePath, {}};
                HANDLE h = openDevice(f.path);
                EXPECT_NE(INVALID_HANDLE_VALUE, h) << f.path;
                f.address.Length = sizeof f.address;
                DWORD got = 0;
                EXPECT_TRUE(DeviceIoControl(h, IOCTL_SCSI_GET_ADDRESS, nullptr, 0, &f.address, sizeof f.address, &got, nullptr));
                CloseHandle(h);
                r.push_back(f);
            }
            // Checked before the set is destroyed, since that call may change the last error.
            EXPECT_EQ(DWORD(ERROR_NO_MORE_ITEMS), GetLastError());
            SetupDiDestroyDeviceInfoList(ifs);
        }
        EXPECT_EQ(DWORD(ERROR_NO_MORE_ITEMS), GetLastError());
        EXPECT_TRUE(SetupDiDestroyDeviceInfoList(devs));
    }
    return r;
}

// Tests that need several ports and unit types call buildBench; the others add their own adapter
// so that they control its limits and the numbering.
class StackTest : public StorageFixture {
protected:
    // Port 0 (SCSI): a claimed tape at target 2, an unclaimed tape at 4, a claimed changer at 5.
    // Port 1 (Fibre Channel): a claimed tape at target 0, attached before the others of port 0.
    void buildBench() {
        // The limits belong together: 0x40000 bytes are 64 pages of 4096, and the 65th page allows
        // for a buffer that does not start on a page boundary. A mask of 3 asks for 4-byte
        // alignment. The adapter descriptor test expects exactly these numbers back.
        AdapterSpec scsi;
        scsi.maxTransferLength = 0x40000;
        scsi.maxPhysicalPages = 65;
        scsi.alignmentMask = 3;
        // addAdapter returns the number of the new port, so the two calls must give 0 and 1 in
        // this order. The ASSERT macros return from the enclosing function, which is why this
        // helper has to be void.
        ASSERT_EQ(0, stack().addAdapter(scsi));
        AdapterSpec fc;
        fc.busType = BusTypeFibre;
        fc.driver = "vrkfc";
        ASSERT_EQ(1, stack().addAdapter(fc));
        // Device names are given out in order of attachment, so this tape becomes Tape0 and the
        // one at port 0, target 2 becomes Tape1. Tests open both by name; moving this line would
        // swap them.
        attach(1, 0, makeDrive("VRK-M2", [](sim::Profile& p) { p.identity.serial = "FC000001"; }));
        attach(0, 2, makeDrive("VRK-M2", [](sim::Profile& p) { p.identity.serial = "SC000002"; }));
        attach(0, 4, makeDrive("VRK-M2"), /*claimed=*/false);
        // The changer is the same drive model reporting peripheral device type 8, which is enough
        // for the stack to class it as a changer.
        attach(0, 5, makeDrive("VRK-M2", [](sim::Profile& p) {
                   p.deviceType = 0x08;
                   p.identity.product = "VRK LIBRARY";
               }));
    }
};

TEST_F(StackTest, ClassWalkFindsClaimedUnitsInClassThenSetupOrder) {
    buildBench();
    std::vector<Found> f = walkClasses();
    // Four units are attached but three are found: the tape at target 4 has no class driver and so
    // no place in the class walk.
    ASSERT_EQ(3u, f.size());
    EXPECT_EQ("TapeDrive", f[0].className);
    // Within a class the order is that of attachment, not of port number, so the tape on port 1
    // comes before the one on port 0.
    EXPECT_EQ(1, f[0].address.PortNumber);
    EXPECT_EQ("TapeDrive", f[1].className);
    EXPECT_EQ(0, f[1].address.PortNumber);
    EXPECT_EQ(2, f[1].address.TargetId);
    EXPECT_EQ("MediumChanger", f[2].className);
    EXPECT_EQ(5, f[2].address.TargetId);
    // A 4-byte Length followed by four single bytes for port, path, target and unit makes 8.
    EXPECT_EQ(8u, f[2].address.Length);

    // Instance ids and interface paths name the unit by type, vendor, product, revision and address.
    EXPECT_EQ(0u, f[1].instanceId.rfind("SCSI\\SEQUENTIAL&VEN_MORVALE&PROD_", 0)) << f[1].instanceId;
    // The id ends in the address, two digits each for bus, target and unit: bus 0, target 2, unit
    // 0 gives 000200. The 9 characters compared are that and the "&0&" before it.
    EXPECT_EQ("&0&000200", f[1].instanceId.substr(f[1].instanceId.size() - 9));
    EXPECT_EQ(0u, f[2].instanceId.rfind("SCSI\\CHANGER&VEN_MORVALE&PROD_VRK_LIBRARY&REV_", 0)) << f[2].instanceId;
    EXPECT_EQ(0u, f[1].path.rfind("\\\\?\\scsi#sequential&ven_morvale&prod_", 0)) << f[1].path;
    // The path ends in its interface class: 36 characters of GUID, two braces and the separating #
    // make the 39 compared here. The first GUID is the tape interface, the next the changer
    // interface.
    EXPECT_EQ("#{53f5630b-b6bf-11d0-94f2-00a0c91efb8b}", f[1].path.substr(f[1].path.size() - 39));
    EXPECT_EQ("#{53f56310-b6bf-11d0-94f2-00a0c91efb8b}", f[2].path.substr(f[2].path.size() - 39));
    EXPECT_NE(f[0].instanceId, f[1].instanceId);
}

TEST_F(StackTest, SetupApiRefusesWrongSizesAndKnowsOnlyItsClasses) {
    buildBench();
    GUID g{};
    // Starts at a value that no call here should report, so a count left unwritten would show.
    DWORD n = 7;
    // The lower-case spelling shows that class names are matched without regard to case.
    EXPECT_TRUE(SetupDiClassGuidsFromNameExA("mediumchanger", &g, 1, &n, nullptr, nullptr));
    EXPECT_EQ(1u, n);
    EXPECT_EQ(GUID_DEVCLASS_MEDIUM_CHANGER, g);
    EXPECT_TRUE(SetupDiClassGuidsFromNameExA("NoSuchClass", &g, 1, &n, nullptr, nullptr));
    EXPECT_EQ(0u, n);
    // A known name with room for no GUID is an error, unlike the unknown name above, which
    // succeeds with a count of 0.
    EXPECT_FALSE(SetupDiClassGuidsFromNameExA("TapeDrive", &g, 0, &n, nullptr, nullptr));
    EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());

    HDEVINFO ifs = SetupDiGetClassDevsExA(&GUID_DEVINTERFACE_TAPE, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT,
                                          nullptr, nullptr, nullptr);
    SP_DEVICE_INTERFACE_DATA ifd{};
    // A wrong cbSize is refused before the index is looked at: index 0 exists, as the valid calls
    // below imply by finding index 1.
    ifd.cbSize = sizeof ifd - 4;
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(ifs, nullptr, &GUID_DEVINTERFACE_TAPE, 0, &ifd));
    EXPECT_EQ(DWORD(ERROR_INVALID_USER_BUFFER), GetLastError());
    ifd.cbSize = sizeof ifd;
    // Index 1 is the second claimed tape and index 2 is past the end, because the unclaimed tape
    // registers no interface. The last successful call leaves ifd describing index 1, which the
    // detail calls below use.
    ASSERT_TRUE(SetupDiEnumDeviceInterfaces(ifs, nullptr, &GUID_DEVINTERFACE_TAPE, 1, &ifd));
    EXPECT_EQ(DWORD(SPINT_ACTIVE), ifd.Flags);
    EXPECT_FALSE(SetupDiEnumDeviceInterfaces(ifs, nullptr, &GUID_DEVINTERFACE_TAPE, 2, &ifd));
    EXPECT_EQ(DWORD(ERROR_NO_MORE_ITEMS), GetLastError());

    DWORD need = 0;
    EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(ifs, &ifd, nullptr, 0, &need, nullptr));
    std::vector<BYTE> buf(need + 8);
    auto* d = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buf.data());
    // Each row gives the claimed structure size, the claimed buffer size and the expected result.
    // Both the packed 5 and the compiler's own sizeof are accepted; 4 and 6 are refused as a bad
    // structure even though the buffer is large enough, and one byte too few is a matter of buffer
    // size instead.
    struct Case {
        DWORD cbSize, size;
        BOOL ok;
        DWORD error;
    } cases[] = {
        {5, need, TRUE, 0},
        {sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A), need, TRUE, 0},
        {6, need, FALSE, ERROR_INVALID_USER_BUFFER},
        {4, need, FALSE, ERROR_INVALID_USER_BUFFER},
        {5, need - 1, FALSE, ERROR_INSUFFICIENT_BUFFER},
    };
    for (const Case& c : cases) {
        d->cbSize = c.cbSize;
        // A successful call need not touch the last error, so it is cleared to let the good rows
        // expect 0 and to keep one row's error out of the next.
        SetLastError(0);
        EXPECT_EQ(c.ok, SetupDiGetDeviceInterfaceDetailA(ifs, &ifd, d, c.size, nullptr, nullptr)) << c.cbSize;
        EXPECT_EQ(c.error, GetLastError()) << c.cbSize << " " << c.size;
    }
    // The required size is the 4 bytes of cbSize, the path and its NUL. The path was written by a
    // successful row, so this also shows that the refused rows after it left the buffer usable.
    EXPECT_EQ(need, 4 + std::strlen(d->DevicePath) + 1);
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(ifs));
    // Destroying a set ends its handle, so a second call on it is an invalid handle and not a
    // silent success.
    EXPECT_FALSE(SetupDiDestroyDeviceInfoList(ifs));
    EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());

    // The configuration manager: a short buffer gets what fits.
    HDEVINFO devs = SetupDiGetClassDevsExA(&GUID_DEVCLASS_TAPEDRIVE, nullptr, nullptr, DIGCF_PRESENT, nullptr, nullptr, nullptr);
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(SetupDiEnumDeviceInfo(devs, 0, &info));
    EXPECT_EQ(GUID_DEVCLASS_TAPEDRIVE, info.ClassGuid);
    char small[10];
    EXPECT_EQ(CR_BUFFER_SMALL, CM_Get_Device_IDA(info.DevInst, small, sizeof small, 0));
    // The ten characters are compared as raw bytes because a cut id cannot be relied on to end in
    // a NUL.
    EXPECT_EQ(0, std::memcmp(small, "SCSI\\SEQUE", 10));
    ULONG len = 0;
    EXPECT_EQ(CR_SUCCESS, CM_Get_Device_ID_Size(&len, info.DevInst, 0));
    // The size call counts characters without the terminator, so a caller must allocate one more.
    // The first device of the set is the first unit attached, hence luns()[0].
    EXPECT_EQ(stack().luns()[0].instanceId.size(), len);
    EXPECT_EQ(CR_INVALID_DEVNODE, CM_Get_Device_IDA(9999, small, sizeof small, 0));
    SetupDiDestroyDeviceInfoList(devs);
}

TEST_F(StackTest, DeviceDescriptorOffsetsAndTexts) {
    ASSERT_EQ(0, stack().addAdapter({}));
    attach(0, 1, makeDrive("VRK-M2", [](sim::Profile& p) {
               p.identity.vendor = "MORVALE ";
               p.identity.product = "VRK M2 SCSI TAPE!";  // 17: the product id keeps 16
               p.identity.serial = "SN123";
           }));
    // With no serial number and no vendor id to report, this unit is there to show the offsets
    // that become 0.
    attach(0, 2, makeDrive("VRK-M2", [](sim::Profile& p) { p.identity.serial = ""; }), true, 0,
           /*reportVendorId=*/false);

    HANDLE a = keep(openDevice("\\\\.\\Tape0"));
    HANDLE b = keep(openDevice("\\\\.\\Tape1"));
    ASSERT_NE(INVALID_HANDLE_VALUE, a);
    ASSERT_NE(INVALID_HANDLE_VALUE, b);

    std::vector<BYTE> d = queryProperty(a, StorageDeviceProperty, 1024);
    ASSERT_GE(d.size(), sizeof(STORAGE_DEVICE_DESCRIPTOR));
    // Copied out instead of cast, as a byte vector gives no promise about the structure's
    // alignment. Only the fixed part is copied; the texts stay in d and are reached by offset.
    STORAGE_DEVICE_DESCRIPTOR h;
    std::memcpy(&h, d.data(), sizeof h);
    // Version is the size of the fixed structure: 36 bytes up to RawPropertiesLength and one raw
    // byte, padded to 40. Size is that of the whole answer including the texts.
    EXPECT_EQ(40u, h.Version);
    EXPECT_EQ(d.size(), h.Size);
    // Type 1 is a sequential access device, the same value as in byte 0 of the inquiry data.
    EXPECT_EQ(1, h.DeviceType);
    EXPECT_TRUE(h.RemovableMedia);
    EXPECT_EQ(BusTypeScsi, h.BusType);
    EXPECT_EQ(36u, h.RawPropertiesLength);
    // The raw inquiry data comes first and the texts after it: with 36 raw bytes starting at
    // offset 36, no text may begin before 72.
    EXPECT_GE(h.VendorIdOffset, offsetof(STORAGE_DEVICE_DESCRIPTOR, RawDeviceProperties) + h.RawPropertiesLength);
    // The vendor id sits at bytes 8 to 15 of the standard inquiry data.
    EXPECT_EQ(0, std::memcmp(d.data() + offsetof(STORAGE_DEVICE_DESCRIPTOR, RawDeviceProperties) + 8, "MORVALE ", 8));
    EXPECT_EQ("MORVALE ", descriptorText(d, h.VendorIdOffset));  // the trailing blank stays
    EXPECT_EQ("VRK M2 SCSI TAPE", descriptorText(d, h.ProductIdOffset));
    EXPECT_EQ(4u, descriptorText(d, h.ProductRevisionOffset).size());
    // The serial number is padded with blanks to ten characters, here five of text and five
    // blanks, and the descriptor must not trim it.
    EXPECT_EQ("SN123     ", descriptorText(d, h.SerialNumberOffset)) << "as the serial number page gives it";

    d = queryProperty(b, StorageDeviceProperty, 1024);
    std::memcpy(&h, d.data(), sizeof h);
    // An absent text is told by an offset of 0, while the product id beside it is still given.
    EXPECT_EQ(0u, h.VendorIdOffset);
    EXPECT_NE(0u, h.ProductIdOffset);
    EXPECT_EQ(0u, h.SerialNumberOffset);

    // A short buffer gets the start of the descriptor with its full size.
    std::vector<BYTE> cut = queryProperty(a, StorageDeviceProperty, 12);
    ASSERT_EQ(12u, cut.size());
    DWORD size;
    // Size is the second DWORD, so even 12 bytes are enough for a caller to learn how large a
    // buffer to bring next time.
    std::memcpy(&size, cut.data() + 4, 4);
    EXPECT_GT(size, 40u);
    DWORD e = 0;
    // Four bytes cannot hold both Version and Size, so there is no useful start to return and the
    // call fails.
    queryProperty(a, StorageDeviceProperty, 4, &e);
    EXPECT_EQ(DWORD(ERROR_BAD_LENGTH), e);
}

TEST_F(StackTest, AClassDriverWithoutTheStorageQueryStillHasItsInterfaceAndAddress) {
    ASSERT_EQ(0, stack().addAdapter({}));
    LunSpec old;
    old.target = 3;
    old.backend = makeVirtualLun(makeDrive());
    // The flag is set on the LunSpec directly, so the unit is attached through the stack instead
    // of the fixture's attach.
    old.answersStorageQuery = false;
    ASSERT_EQ(0u, stack().attachLun(0, old));
    attach(0, 4, makeDrive());

    // The class walk finds both; only the first refuses the query, for the unit and for its adapter.
    std::vector<Found> f = walkClasses({"TapeDrive"});
    ASSERT_EQ(2u, f.size());
    EXPECT_EQ(3, f[0].address.TargetId);
    HANDLE h = keep(openDevice(f[0].path));
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // The adapter query fails as well because on a device handle it has to pass through the same
    // class driver before it can reach the port.
    for (STORAGE_PROPERTY_ID id : {StorageDeviceProperty, StorageAdapterProperty}) {
        DWORD e = 0;
        EXPECT_TRUE(queryProperty(h, id, 1024, &e).empty());
        EXPECT_EQ(DWORD(ERROR_INVALID_FUNCTION), e) << id;
    }
    DWORD e = 0;
    EXPECT_FALSE(queryProperty(keep(openDevice(f[1].path)), StorageDeviceProperty, 1024, &e).empty());
    EXPECT_EQ(0u, e);
    queryProperty(keep(openDevice("\\\\.\\Scsi0:")), StorageAdapterProperty, 1024, &e);
    EXPECT_EQ(0u, e) << "the port answers for the adapter";
    // Only the Win32 error is checked: the first command may well end in the power-on unit
    // attention, which is a SCSI status and not a failed call.
    EXPECT_EQ(0u, sendCdb(h, {0x00, 0, 0, 0, 0, 0}).error) << "pass-through is not the query";
}

TEST_F(StackTest, OnlyDisksTapesCdRomsAndChangersAreClaimed) {
    ASSERT_EQ(0, stack().addAdapter({}));
    attach(0, 1, makeDrive("VRK-M2", [](sim::Profile& p) { p.deviceType = 0x08; }), /*claimed=*/false);
    // This unit asks to be claimed and still is not: the stack has no class driver for type 3, so
    // the request is ignored without an error. The changer above is unclaimed only because it was
    // attached that way.
    attach(0, 2, makeDrive("VRK-M2", [](sim::Profile& p) { p.deviceType = 0x03; }), /*claimed=*/true);
    // The four numbers of an address are port, bus, target and unit.
    for (UCHAR t : {1, 2}) {
        auto u = stack().lun({0, 0, t, 0});
        ASSERT_TRUE(u);
        EXPECT_FALSE(u->claimed) << int(t);
        EXPECT_EQ("", u->deviceName);
        EXPECT_EQ("", u->interfacePath);
    }
    // The class follows from the device type alone and is set even when no driver has claimed the
    // unit.
    EXPECT_EQ(DeviceClass::Changer, stack().lun({0, 0, 1, 0})->deviceClass);
    EXPECT_EQ(DeviceClass::Other, stack().lun({0, 0, 2, 0})->deviceClass);
    EXPECT_TRUE(walkClasses().empty());
    EXPECT_EQ(INVALID_HANDLE_VALUE, openDevice("\\\\.\\Changer0"));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());

    HANDLE port = keep(openDevice("\\\\.\\Scsi0:"));
    std::vector<BYTE> buf(4096);
    DWORD got = 0;
    ASSERT_TRUE(DeviceIoControl(port, IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, buf.data(), 4096, &got, nullptr));
    auto* info = reinterpret_cast<SCSI_ADAPTER_BUS_INFO*>(buf.data());
    std::vector<int> types;
    // The entries form a list linked by offsets from the start of the buffer, not from the entry
    // before. An offset of 0 ends it, which also covers a bus without units.
    for (ULONG off = info->BusData[0].InquiryDataOffset; off;) {
        auto* e = reinterpret_cast<SCSI_INQUIRY_DATA*>(buf.data() + off);
        EXPECT_FALSE(e->DeviceClaimed);
        types.push_back(e->InquiryData[0]);
        off = e->NextInquiryDataOffset;
    }
    EXPECT_EQ((std::vector<int>{0x08, 0x03}), types);
    alignas(8) BYTE inq[36] = {};
    // INQUIRY for 36 bytes, addressed to bus 0, target 1. The port carries it because no class
    // driver owns the unit.
    CdbResult r = sendCdb(port, {0x12, 0, 0, 0, 36, 0}, SCSI_IOCTL_DATA_IN, inq, 36, 0, 1);
    EXPECT_EQ(0u, r.error);
    EXPECT_EQ(0x08, inq[0]);

    std::string s;
    // The DeviceName value exists only for claimed units, so reading it here has to fail.
    EXPECT_NE(0, pf::win32::state().registry().getString(
                     pf::win32::RegistryRoot::LocalMachine,
                     "HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0\\Scsi Bus 0\\Target Id 1\\Logical Unit Id 0", "DeviceName", s));
}

TEST_F(StackTest, AdapterDescriptorAndCapabilitiesReportTheLimits) {
    buildBench();
    HANDLE port = keep(openDevice("\\\\.\\Scsi0:"));
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    std::vector<BYTE> d = queryProperty(port, StorageAdapterProperty, 1024);
    ASSERT_EQ(sizeof(STORAGE_ADAPTER_DESCRIPTOR), d.size());
    STORAGE_ADAPTER_DESCRIPTOR a;
    std::memcpy(&a, d.data(), sizeof a);
    // Version and Size both hold the structure's size, as this descriptor has no variable part.
    EXPECT_EQ(32u, a.Version);
    EXPECT_EQ(32u, a.Size);
    EXPECT_EQ(0x40000u, a.MaximumTransferLength);
    EXPECT_EQ(65u, a.MaximumPhysicalPages);
    EXPECT_EQ(3u, a.AlignmentMask);
    EXPECT_EQ(BusTypeScsi, a.BusType);

    IO_SCSI_CAPABILITIES c{};
    DWORD got = 0;
    ASSERT_TRUE(DeviceIoControl(port, IOCTL_SCSI_GET_CAPABILITIES, nullptr, 0, &c, sizeof c, &got, nullptr));
    EXPECT_EQ(sizeof c, got);
    // The capabilities are a separate request with a structure of their own, but must agree with
    // the descriptor on transfer length, pages and alignment, since callers may use either one.
    EXPECT_EQ(24u, c.Length);
    EXPECT_EQ(0x40000u, c.MaximumTransferLength);
    EXPECT_EQ(65u, c.MaximumPhysicalPages);
    EXPECT_EQ(3u, c.AlignmentMask);

    // The class device passes the adapter query down to its port.
    HANDLE fc = keep(openDevice("\\\\.\\Tape0"));
    d = queryProperty(fc, StorageAdapterProperty, 1024);
    std::memcpy(&a, d.data(), sizeof a);
    EXPECT_EQ(BusTypeFibre, a.BusType);
    // A port has no device descriptor and no address of its own.
    DWORD e = 0;
    queryProperty(port, StorageDeviceProperty, 1024, &e);
    EXPECT_EQ(DWORD(ERROR_INVALID_FUNCTION), e);
    SCSI_ADDRESS addr{};
    EXPECT_FALSE(DeviceIoControl(port, IOCTL_SCSI_GET_ADDRESS, nullptr, 0, &addr, sizeof addr, &got, nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_FUNCTION), GetLastError());
}

TEST_F(StackTest, PortInquiryDataChainsEveryUnitWithItsClaimedFlag) {
    buildBench();
    HANDLE port = keep(openDevice("\\\\.\\Scsi0:"));
    std::vector<BYTE> buf(4096);
    DWORD got = 0;
    ASSERT_TRUE(DeviceIoControl(port, IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, buf.data(), 4096, &got, nullptr));
    auto* info = reinterpret_cast<SCSI_ADAPTER_BUS_INFO*>(buf.data());
    ASSERT_EQ(1, info->NumberOfBuses);
    // The port counts the unclaimed tape too, so it reports three units where the class walk finds
    // two on this port.
    EXPECT_EQ(3, info->BusData[0].NumberOfLogicalUnits);
    EXPECT_EQ(7, info->BusData[0].InitiatorBusId);
    struct Entry {
        int target;
        bool claimed;
        BYTE type;
    };
    std::vector<Entry> seen;
    for (ULONG off = info->BusData[0].InquiryDataOffset; off;) {
        // Ends the test on a bad offset before it is used to read outside what was returned.
        ASSERT_LT(off, got);
        auto* e = reinterpret_cast<SCSI_INQUIRY_DATA*>(buf.data() + off);
        EXPECT_EQ(36u, e->InquiryDataLength);
        EXPECT_EQ(0, std::memcmp(e->InquiryData + 8, "MORVALE ", 8));
        seen.push_back({e->TargetId, e->DeviceClaimed != 0, e->InquiryData[0]});
        off = e->NextInquiryDataOffset;
    }
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(2, seen[0].target);
    EXPECT_TRUE(seen[0].claimed);
    EXPECT_EQ(4, seen[1].target);
    EXPECT_FALSE(seen[1].claimed);
    EXPECT_EQ(5, seen[2].target);
    EXPECT_EQ(8, seen[2].type);

    // Too small a buffer is refused, not cut.
    EXPECT_FALSE(DeviceIoControl(port, IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, buf.data(), 40, &got, nullptr));
    EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
}

TEST_F(StackTest, EachBusOfAnAdapterHasItsOwnChainAndMapKey) {
    AdapterSpec a;
    a.buses = 2;
    a.initiatorId = 6;
    ASSERT_EQ(0, stack().addAdapter(a));
    attach(0, 1, makeDrive(), /*claimed=*/false);
    LunSpec second;
    // The target keeps its default of 0, while the unit on bus 0 is at target 1. The two addresses
    // differ in both numbers, so a mixed-up bus cannot go unnoticed.
    second.bus = 1;
    second.backend = makeVirtualLun(makeDrive());
    second.claimed = false;
    ASSERT_EQ(0u, stack().attachLun(0, second));
    // A bus the adapter lacks, a taken address, an adapter that does not exist.
    second.bus = 2;
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), stack().attachLun(0, second));
    // Back on an existing bus, the same spec now fails only because its address is already taken.
    second.bus = 1;
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), stack().attachLun(0, second));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), stack().attachLun(3, second));

    HANDLE port = keep(openDevice("\\\\.\\Scsi0:"));
    std::vector<BYTE> buf(2048);
    DWORD got = 0;
    ASSERT_TRUE(DeviceIoControl(port, IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, buf.data(), 2048, &got, nullptr));
    auto* info = reinterpret_cast<SCSI_ADAPTER_BUS_INFO*>(buf.data());
    ASSERT_EQ(2, info->NumberOfBuses);
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(1, info->BusData[b].NumberOfLogicalUnits);
        EXPECT_EQ(6, info->BusData[b].InitiatorBusId);
        // Each bus has its own starting offset into the shared buffer, and with one unit per bus
        // each chain is a single entry.
        auto* e = reinterpret_cast<SCSI_INQUIRY_DATA*>(buf.data() + info->BusData[b].InquiryDataOffset);
        EXPECT_EQ(b, e->PathId);
        EXPECT_EQ(b == 0 ? 1 : 0, e->TargetId);
        EXPECT_EQ(0u, e->NextInquiryDataOffset);
    }
    alignas(8) BYTE limits[6];
    // Bus 1, target 0. Nothing is attached at target 0 of bus 0, so the command would fail if the
    // bus number were ignored.
    EXPECT_EQ(0u, sendCdb(port, {0x05, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_IN, limits, 6, 1, 0).error);

    pf::win32::RegistryKeyInfo k;
    ASSERT_EQ(0, pf::win32::state().registry().keyInfo(pf::win32::RegistryRoot::LocalMachine,
                                                       "HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0\\Scsi Bus 1", k));
    // The adapter's own id appears as a subkey beside the targets.
    EXPECT_EQ((std::vector<std::string>{"Initiator Id 6", "Target Id 0"}), k.subkeys);
}

TEST_F(StackTest, PassThroughReachesUnclaimedUnitsByAddressAndClaimedOnesByClassDevice) {
    buildBench();
    // The drive is kept in a variable so that the test can inject a fault and read its command
    // trace.
    auto unclaimed = makeDrive();
    attach(0, 6, unclaimed, /*claimed=*/false);
    HANDLE port = keep(openDevice("\\\\.\\Scsi0:"));
    CdbResult r;
    {
        // The fault's handle lives only in this block, so the commands after it meet the drive's
        // normal behaviour.
        auto fault = unclaimed->faults().failCommand(
            sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb));
        r = sendCdb(port, {0x00, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, 6);
    }
    // The request itself succeeded: a check condition comes back in the status and sense fields,
    // not as a Win32 error. Callers have to look at both.
    ASSERT_EQ(0u, r.error);
    EXPECT_EQ(2, r.status);
    // The top bit of byte 0 is a validity flag and is masked off. In fixed format the key is in
    // the low half of byte 2 and the additional code in byte 12, here 5 and 0x24 for the injected
    // invalid field.
    EXPECT_EQ(0x70, r.sense[0] & 0x7F);
    EXPECT_EQ(0x05, r.sense[2] & 0x0F);
    EXPECT_EQ(0x24, r.sense[12]);
    EXPECT_GE(r.senseLength, 18);
    // With sense data the returned length reaches to the end of the sense; on good status, further
    // down, it is the bare request structure.
    EXPECT_EQ(offsetof(SptdWithSense, sense) + r.senseLength, r.returned);
    r = sendCdb(port, {0x00, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, 6);
    ASSERT_EQ(0u, r.error);
    // The first real command may still report the power-on unit attention. That is reported once,
    // so a single repeat is enough.
    if (r.status == 2) r = sendCdb(port, {0x00, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, 6);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(0, r.senseLength);
    EXPECT_EQ(sizeof(SCSI_PASS_THROUGH_DIRECT), r.returned);
    EXPECT_EQ(0x00, unclaimed->trace().back().cdb[0]);

    // Claimed units belong to their class driver; nothing answers at an empty address.
    r = sendCdb(port, {0x00, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, 2);
    EXPECT_EQ(DWORD(ERROR_INVALID_FUNCTION), r.error);
    r = sendCdb(port, {0x00, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, 9);
    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), r.error);

    // Through its class device a request reaches the unit whatever address it names.
    HANDLE tape = keep(openDevice("\\\\.\\Tape1"));
    alignas(4) BYTE limits[6] = {};  // the adapter asks for 4-byte alignment
    // Bus 3, target 77, unit 5 do not exist; the open device decides where the command goes and
    // the address fields are ignored.
    r = sendCdb(tape, {0x05, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_IN, limits, 6, 3, 77, 5);
    EXPECT_EQ(0u, r.error);
    EXPECT_EQ("Tape1", stack().lun({0, 0, 2, 0})->deviceName);
}

TEST_F(StackTest, DataMovesInPlaceAndSenseLandsAfterTheRequest) {
    ASSERT_EQ(0, stack().addAdapter({}));
    attach(0, 0, makeDrive());
    HANDLE h = keep(openDevice("\\\\.\\Tape0"));
    sendCdb(h, {0x00, 0, 0, 0, 0, 0});  // the power-on unit attention

    // The input buffer is twice the block on purpose, to make the read ask for more than was
    // written.
    alignas(16) BYTE out[1000], in[2000];
    // Since 7 is odd the pattern runs through all 256 byte values before it repeats (3, 10, 17 and
    // so on), so shifted or missing bytes would show in the comparison.
    for (int i = 0; i < 1000; ++i) out[i] = static_cast<BYTE>(i * 7 + 3);
    CdbResult r = sendCdb(h, {0x0A, 0, 0, 0x03, 0xE8, 0}, SCSI_IOCTL_DATA_OUT, out, sizeof out);  // WRITE(6) 1000
    ASSERT_EQ(0u, r.error);
    ASSERT_EQ(0, r.status);
    EXPECT_EQ(1000u, r.transferred);
    // The write left the tape behind the block, so it has to be rewound before the block can be
    // read.
    ASSERT_EQ(0, sendCdb(h, {0x01, 0, 0, 0, 0, 0}).status);  // REWIND
    std::memset(in, 0, sizeof in);
    r = sendCdb(h, {0x08, 0, 0, 0x07, 0xD0, 0}, SCSI_IOCTL_DATA_IN, in, sizeof in);  // READ(6) 2000
    ASSERT_EQ(0u, r.error);
    // The block is shorter than asked: incorrect length, with the residue in INFORMATION.
    EXPECT_EQ(2, r.status);
    // Bit 0x20 of sense byte 2 is the incorrect length indicator.
    EXPECT_TRUE(r.sense[2] & 0x20);
    EXPECT_EQ(1000u, r.transferred);
    EXPECT_EQ(0, std::memcmp(in, out, sizeof out));
    // Bytes 3 to 6 are a big-endian count of requested minus actual length: 2000 - 1000 = 1000. It
    // equals the block length only because of the sizes chosen.
    EXPECT_EQ(1000u, (DWORD(r.sense[3]) << 24 | r.sense[4] << 16 | r.sense[5] << 8 | r.sense[6]));
}

TEST_F(StackTest, MalformedRequestsAreRefusedWithInvalidParameter) {
    ASSERT_EQ(0, stack().addAdapter({}));
    attach(0, 0, makeDrive());
    HANDLE h = keep(openDevice("\\\\.\\Tape0"));
    BYTE data[64];
    // Each row applies one edit to a request that is otherwise good, so a failure has a single
    // cause; the first row shows that the unedited request passes. 44 is the structure's length in
    // a 32-bit build against 56 in a 64-bit one, and a sense offset of 48 falls inside the 64-bit
    // request. 17 is one more than the CDB array holds.
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*edit)(SptdWithSense&);
        DWORD inSize;
        DWORD error;
    } cases[] = {
        {"as built", [](SptdWithSense&) {}, sizeof(SptdWithSense), 0},
        {"32-bit length", [](SptdWithSense& r) { r.sptd.Length = 44; }, sizeof(SptdWithSense), ERROR_INVALID_PARAMETER},
        {"length too long", [](SptdWithSense& r) { r.sptd.Length += 8; }, sizeof(SptdWithSense), ERROR_INVALID_PARAMETER},
        {"32-bit sense offset", [](SptdWithSense& r) { r.sptd.SenseInfoOffset = 48; }, sizeof(SptdWithSense),
         ERROR_INVALID_PARAMETER},
        {"sense past the buffer", [](SptdWithSense& r) { r.sptd.SenseInfoLength = 33; }, sizeof(SptdWithSense),
         ERROR_INVALID_PARAMETER},
        {"no sense wanted", [](SptdWithSense& r) { r.sptd.SenseInfoLength = 0; r.sptd.SenseInfoOffset = 0; },
         sizeof(SptdWithSense), 0},
        {"CDB of 17", [](SptdWithSense& r) { r.sptd.CdbLength = 17; }, sizeof(SptdWithSense), ERROR_INVALID_PARAMETER},
        {"direction 3", [](SptdWithSense& r) { r.sptd.DataIn = 3; }, sizeof(SptdWithSense), ERROR_INVALID_PARAMETER},
        {"no data buffer", [](SptdWithSense& r) { r.sptd.DataBuffer = nullptr; }, sizeof(SptdWithSense),
         ERROR_INVALID_PARAMETER},
        {"short input", [](SptdWithSense&) {}, sizeof(SCSI_PASS_THROUGH_DIRECT) - 1, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // Built afresh for every row, so that one row's edit cannot reach the next.
        SptdWithSense r{};
        r.sptd.Length = sizeof(SCSI_PASS_THROUGH_DIRECT);
        r.sptd.CdbLength = 6;
        r.sptd.SenseInfoLength = 32;
        r.sptd.SenseInfoOffset = offsetof(SptdWithSense, sense);
        r.sptd.DataIn = SCSI_IOCTL_DATA_IN;
        r.sptd.DataTransferLength = 6;
        r.sptd.DataBuffer = data;
        r.sptd.TimeOutValue = 10;
        const BYTE cdb[6] = {0x05, 0, 0, 0, 0, 0};  // READ BLOCK LIMITS
        std::memcpy(r.sptd.Cdb, cdb, 6);
        // The edit comes last, after every field has its good value, or it would be overwritten.
        c.edit(r);
        DWORD got;
        BOOL ok = DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH_DIRECT, &r, c.inSize, &r, sizeof r, &got, nullptr);
        // Only acceptance is checked. A row that passes may still carry a check condition, such as
        // the power-on unit attention, in its status.
        EXPECT_EQ(c.error == 0, ok != 0) << c.what;
        if (!ok) {
            EXPECT_EQ(c.error, GetLastError()) << c.what;
        }
    }
}

TEST_F(StackTest, BufferedPassThroughCarriesDataAfterTheRequest) {
    ASSERT_EQ(0, stack().addAdapter({}));
    attach(0, 0, makeDrive());
    HANDLE h = keep(openDevice("\\\\.\\Tape0"));
    sendCdb(h, {0x00, 0, 0, 0, 0, 0});
    // Request, sense and data share one buffer, and both offsets count from its start. The direct
    // variant carries a pointer to the data instead.
    struct Buffered {
        SCSI_PASS_THROUGH spt;
        BYTE sense[32];
        BYTE data[6];
    } r{};
    r.spt.Length = sizeof r.spt;
    r.spt.CdbLength = 6;
    r.spt.SenseInfoLength = 32;
    r.spt.SenseInfoOffset = offsetof(Buffered, sense);
    r.spt.DataIn = SCSI_IOCTL_DATA_IN;
    r.spt.DataTransferLength = 6;
    r.spt.DataBufferOffset = offsetof(Buffered, data);
    r.spt.TimeOutValue = 10;
    r.spt.Cdb[0] = 0x05;  // READ BLOCK LIMITS
    DWORD got = 0;
    ASSERT_TRUE(DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH, &r, sizeof r, &r, sizeof r, &got, nullptr));
    EXPECT_EQ(0, r.spt.ScsiStatus);
    EXPECT_EQ(6u, r.spt.DataTransferLength);
    // The returned length runs to the end of the data that arrived, so the sense area is counted
    // although the status is good.
    EXPECT_EQ(offsetof(Buffered, data) + 6, got);
    EXPECT_NE(0, r.data[1] | r.data[2] | r.data[3]);  // a maximum block length

    // At offset 8 the returned data would overwrite the request's own fields.
    r.spt.DataBufferOffset = 8;  // inside the request
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH, &r, sizeof r, &r, sizeof r, &got, nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    // Six bytes starting five before the end pass it by exactly one.
    r.spt.DataBufferOffset = sizeof r - 5;  // runs past the output buffer
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_SCSI_PASS_THROUGH, &r, sizeof r, &r, sizeof r, &got, nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST_F(StackTest, TransfersBeyondTheAdapterLimitsAreRefused) {
    AdapterSpec a;
    a.maxTransferLength = 0x10000;
    a.maxPhysicalPages = 17;
    // A mask of 0xF demands that the low four address bits are zero, which is 16-byte alignment.
    a.alignmentMask = 0xF;
    ASSERT_EQ(0, stack().addAdapter(a));
    attach(0, 0, makeDrive());
    HANDLE h = keep(openDevice("\\\\.\\Tape0"));
    sendCdb(h, {0x00, 0, 0, 0, 0, 0});
    // The two extra pages leave room for rounding the start up to a page boundary and for the
    // writes that begin past it or run longer than the limit.
    std::vector<BYTE> big(0x10000 + 2 * 4096);
    // An address that is already aligned moves by a full page, which the spare room covers.
    BYTE* aligned = big.data() + (4096 - reinterpret_cast<uintptr_t>(big.data()) % 4096);
    auto write = [&](BYTE* p, DWORD n) {
        // WRITE(6) has a 24-bit big-endian length in bytes 2 to 4: 0x10000 becomes 01 00 00.
        return sendCdb(h, {0x0A, 0, BYTE(n >> 16), BYTE(n >> 8), BYTE(n), 0}, SCSI_IOCTL_DATA_OUT, p, n);
    };
    CdbResult r = write(aligned, 0x10000);  // the limit itself, page aligned: 16 pages
    EXPECT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);
    // One byte over the transfer limit, with everything else as in the write that passed.
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), write(aligned, 0x10001).error);
    EXPECT_EQ(0u, write(aligned + 16, 0x10000).error);  // 17 pages
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), write(aligned + 16, 0x10000 - 8 + 4096 - 8).error);  // 18 pages
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), write(aligned + 4, 512).error);  // not aligned to 16
}

TEST_F(StackTest, ExclusiveOpenOfABusyDeviceFailsWithSharingViolation) {
    ASSERT_EQ(0, stack().addAdapter({}));
    attach(0, 0, makeDrive());
    std::string path = stack().luns()[0].interfacePath;
    // The handles in this test are closed by hand and not given to keep, because the moment each
    // one closes decides whether the next open may succeed.
    HANDLE shared = openDevice(path);
    ASSERT_NE(INVALID_HANDLE_VALUE, shared);
    // The class name and the interface path are one device.
    EXPECT_EQ(INVALID_HANDLE_VALUE, openDevice("\\\\.\\TAPE0", 0));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    HANDLE second = openDevice("\\\\.\\Tape0");
    EXPECT_NE(INVALID_HANDLE_VALUE, second);
    // A query-only open never conflicts.
    HANDLE query = CreateFileA("\\\\.\\Tape0", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, query);
    // All three must be closed before the exclusive open below, which a single remaining read and
    // write handle would block.
    CloseHandle(query);
    CloseHandle(second);
    CloseHandle(shared);

    HANDLE mine = openDevice("\\\\.\\Tape0", 0);
    ASSERT_NE(INVALID_HANDLE_VALUE, mine);
    // An exclusive holder blocks an open that is itself willing to share, and the conflict is
    // found across the two names of the device.
    EXPECT_EQ(INVALID_HANDLE_VALUE, openDevice(path));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    // The port is another device.
    HANDLE port = openDevice("\\\\.\\Scsi0:");
    EXPECT_NE(INVALID_HANDLE_VALUE, port);
    CloseHandle(port);
    CloseHandle(mine);
    // Closing the exclusive handle gives the device free again at once.
    HANDLE again = openDevice(path, 0);
    EXPECT_NE(INVALID_HANDLE_VALUE, again);
    CloseHandle(again);

    // A name that does not exist is reported as not found, so callers can tell it from a busy
    // device.
    EXPECT_EQ(INVALID_HANDLE_VALUE, openDevice("\\\\.\\Tape1"));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_EQ(INVALID_HANDLE_VALUE, openDevice("\\\\.\\Scsi1:"));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST_F(StackTest, PassThroughNeedsReadAndWriteAccess) {
    ASSERT_EQ(0, stack().addAdapter({}));
    attach(0, 0, makeDrive());
    // The pass-through control codes are defined to require both read and write access, so a
    // read-only handle opens but cannot send commands.
    HANDLE ro = keep(CreateFileA("\\\\.\\Tape0", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), sendCdb(ro, {0x00, 0, 0, 0, 0, 0}).error);
    EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), sendCdb(nullptr, {0x00, 0, 0, 0, 0, 0}).error);
}

TEST_F(StackTest, ARemovedUnitFailsAsNotConnectedAndComesBackAsANewDevice) {
    buildBench();
    HANDLE tape = keep(openDevice("\\\\.\\Tape1"));
    HANDLE port = keep(openDevice("\\\\.\\Scsi0:"));
    // Taken before the removal, since the unit can no longer be asked for it afterwards.
    std::string path = stack().lun({0, 0, 2, 0})->interfacePath;
    // Removal hands back the spec the unit was attached with, which allows the same unit to be
    // attached again below. Removing an empty address returns nothing.
    auto spec = stack().removeLun({0, 0, 2, 0});
    ASSERT_TRUE(spec.has_value());
    EXPECT_FALSE(stack().removeLun({0, 0, 2, 0}).has_value());

    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), sendCdb(tape, {0x00, 0, 0, 0, 0, 0}).error);
    DWORD e = 0;
    queryProperty(tape, StorageDeviceProperty, 1024, &e);
    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), e);
    // Through the port a removed unit looks the same as an address that never had one.
    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), sendCdb(port, {0x00, 0, 0, 0, 0, 0}, 2, nullptr, 0, 0, 2).error);
    // An open handle to a removed unit reports it as not connected, but a new open finds no such
    // name at all.
    EXPECT_EQ(INVALID_HANDLE_VALUE, openDevice(path));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    EXPECT_EQ(INVALID_HANDLE_VALUE, openDevice("\\\\.\\Tape1"));
    std::vector<Found> f = walkClasses({"TapeDrive"});
    ASSERT_EQ(1u, f.size());
    EXPECT_EQ(1, f[0].address.PortNumber);

    // Not present, the device is still known to a set made without DIGCF_PRESENT.
    HDEVINFO all = SetupDiGetClassDevsExA(&GUID_DEVCLASS_TAPEDRIVE, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    // Index 1 exists only if the removed tape is still in the set beside the one that remains.
    EXPECT_TRUE(SetupDiEnumDeviceInfo(all, 1, &info));
    SetupDiDestroyDeviceInfoList(all);

    ASSERT_EQ(0u, stack().attachLun(0, *spec));
    // A handle is tied to the device it opened, not to the address. Attaching the unit again does
    // not revive it, so a program has to open the path anew.
    EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), sendCdb(tape, {0x00, 0, 0, 0, 0, 0}).error);
    // The old path works again because it is built from the unit's identity and address, and
    // neither has changed.
    HANDLE back = keep(openDevice(path));
    ASSERT_NE(INVALID_HANDLE_VALUE, back);
    EXPECT_EQ(0u, sendCdb(back, {0x00, 0, 0, 0, 0, 0}).error);
    EXPECT_EQ("Tape1", stack().lun({0, 0, 2, 0})->deviceName);
    EXPECT_EQ(2u, walkClasses({"TapeDrive"}).size());
}

TEST_F(StackTest, TransportOutcomesOfTheDriveMapToWindowsErrors) {
    ASSERT_EQ(0, stack().addAdapter({}));
    auto d = makeDrive();
    attach(0, 0, d);
    HANDLE h = keep(openDevice("\\\\.\\Tape0"));
    sendCdb(h, {0x00, 0, 0, 0, 0, 0});
    struct Case {
        sim::Transport outcome;
        DWORD error;
    } cases[] = {{sim::Transport::TimedOut, ERROR_IO_DEVICE},
                 {sim::Transport::Away, ERROR_NOT_READY},
                 {sim::Transport::Gone, ERROR_DEVICE_NOT_CONNECTED},
                 {sim::Transport::Refused, ERROR_INVALID_PARAMETER}};
    for (const Case& c : cases) {
        // The fault takes effect for one command only: the next one succeeds while fault is still
        // in scope.
        auto fault = d->faults().transport(c.outcome);
        EXPECT_EQ(c.error, sendCdb(h, {0x00, 0, 0, 0, 0, 0}).error) << sim::transportName(c.outcome);
        EXPECT_EQ(0u, sendCdb(h, {0x00, 0, 0, 0, 0, 0}).error);
    }
    {
        // Unlike the single faults above, this one is confined to its own block, and the drive is
        // back on the bus for the commands that follow.
        auto off = d->faults().dropOffBus();
        EXPECT_EQ(DWORD(ERROR_DEVICE_NOT_CONNECTED), sendCdb(h, {0x00, 0, 0, 0, 0, 0}).error);
    }
    // A rewind from away from BOP takes seconds; with a time-out of one second the caller gets 1117.
    BYTE block[512] = {};
    // 00 02 00 is 512 bytes. The write moves the tape off its beginning, without which the rewind
    // would have nowhere to go and could finish within its one second.
    ASSERT_EQ(0, sendCdb(h, {0x0A, 0, 0, 2, 0, 0}, SCSI_IOCTL_DATA_OUT, block, sizeof block).status);
    EXPECT_EQ(DWORD(ERROR_IO_DEVICE), sendCdb(h, {0x01, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, 0, 0, 1).error);
}

TEST_F(StackTest, AtaPassThroughIsRefusedByAUnitWithoutAnAtaSide) {
    ASSERT_EQ(0, stack().addAdapter({}));
    attach(0, 0, makeDrive("VRK-M2"));
    HANDLE h = keep(openDevice("\\\\.\\Tape0"));
    ATA_PASS_THROUGH_DIRECT a{};
    a.Length = sizeof a;
    a.AtaFlags = ATA_FLAGS_DRDY_REQUIRED;
    a.TimeOutValue = 10;
    // Entry 6 of the task file is the command register.
    a.CurrentTaskFile[6] = 0x08;  // DEVICE RESET
    DWORD got;
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_ATA_PASS_THROUGH_DIRECT, &a, sizeof a, &a, sizeof a, &got, nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_FUNCTION), GetLastError());
    // 40 is the length of the 32-bit structure, where a 64-bit build has 48. The different error
    // shows that the length is checked before the unit is asked whether it takes ATA commands.
    a.Length = 40;
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_ATA_PASS_THROUGH_DIRECT, &a, sizeof a, &a, sizeof a, &got, nullptr));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
}

// The device map as Windows lays it out, rewritten when the model changes.
// The virtual drive's answers with its sense data in descriptor format, as a unit whose control
// mode page asks for it gives them.
class DescriptorSense : public LunBackend {
public:
    explicit DescriptorSense(std::shared_ptr<LunBackend> inner) : inner_(std::move(inner)) {}
    ScsiOutcome execute(const ScsiCommand& c) override {
        ScsiOutcome o = inner_->execute(c);
        // Transport errors, replies without enough sense data and sense in any other format pass
        // through unchanged. 14 bytes are needed because the qualifier is read from byte 13.
        if (o.error || o.senseLength < 14 || (o.sense[0] & 0x7F) != 0x70) return o;
        // Saved before the fill below erases them.
        const BYTE key = o.sense[2] & 0x0F, asc = o.sense[12], ascq = o.sense[13];
        o.sense.fill(0);
        // Descriptor format moves the key and codes to bytes 1 to 3. A power-on attention with key
        // 6 at byte 2 and 29, 01 at bytes 12 and 13 becomes 72 06 29 01 and four zeros; the zero
        // in byte 7 says that no descriptors follow, so 8 bytes are the whole of it.
        o.sense[0] = 0x72;
        o.sense[1] = key;
        o.sense[2] = asc;
        o.sense[3] = ascq;
        o.senseLength = 8;
        return o;
    }
    std::string describe() const override { return inner_->describe(); }

private:
    std::shared_ptr<LunBackend> inner_;
};

// What the stack says of a unit now: the revision of its device descriptor, of the port's inquiry
// data and of the device map, and its serial number.
struct Described {
    // descriptor and serial stay empty for a unit without a class device, as only a device handle
    // can answer that query.
    std::string descriptor, portData, deviceMap, serial;
};

// A unit whose firmware changes is described as it answers once a unit attention that says so
// (power on or reset, microcode or inquiry data changed) has passed through the stack, in either
// sense format; other unit attentions leave the description alone. Its names and open handles
// stay, and the stack sends nothing of its own to a unit that reported none of them.
TEST_F(StackTest, AUnitIsDescribedAsItAnswersAfterAUnitAttentionThatSaysItChanged) {
    ASSERT_EQ(0, stack().addAdapter({}));
    // One drive is claimed and answers in fixed format, the other sits behind the port and answers
    // in descriptor format, so each case below covers both routes and both formats.
    auto claimedDrive = makeDrive("VRK-M2");
    auto behindPort = makeDrive("VRK-M2");
    attach(0, 2, claimedDrive);
    LunSpec spec;
    spec.target = 4;
    spec.claimed = false;
    spec.backend = std::make_shared<DescriptorSense>(makeVirtualLun(behindPort));
    ASSERT_EQ(0u, stack().attachLun(0, spec));
    const std::vector<Found> before = walkClasses({"TapeDrive"});
    ASSERT_EQ(1u, before.size());
    HANDLE tape = keep(openDevice("\\\\.\\Tape0"));
    HANDLE port = keep(openDevice("\\\\.\\Scsi0:"));
    ASSERT_NE(INVALID_HANDLE_VALUE, tape);
    ASSERT_NE(INVALID_HANDLE_VALUE, port);

    auto described = [&](UCHAR target) {
        Described d;
        if (target == 2) {
            std::vector<BYTE> q = queryProperty(tape, StorageDeviceProperty, 1024);
            STORAGE_DEVICE_DESCRIPTOR h{};
            if (q.size() >= sizeof h) std::memcpy(&h, q.data(), sizeof h);
            // A failed query yields a text that no revision equals, so it shows up in the
            // comparisons instead of passing as empty.
            d.descriptor = q.size() >= sizeof h ? descriptorText(q, h.ProductRevisionOffset) : "<failed>";
            d.serial = q.size() >= sizeof h ? descriptorText(q, h.SerialNumberOffset) : "<failed>";
        }
        std::vector<BYTE> buf(4096);
        DWORD got = 0;
        EXPECT_TRUE(
            DeviceIoControl(port, IOCTL_SCSI_GET_INQUIRY_DATA, nullptr, 0, buf.data(), 4096, &got, nullptr));
        auto* info = reinterpret_cast<SCSI_ADAPTER_BUS_INFO*>(buf.data());
        for (ULONG off = info->BusData[0].InquiryDataOffset; off && off < got;) {
            auto* e = reinterpret_cast<SCSI_INQUIRY_DATA*>(buf.data() + off);
            // The revision is the four characters at bytes 32 to 35 of the inquiry data, and the
            // same bytes are cut out of the registry value below.
            if (e->TargetId == target)
                d.portData.assign(reinterpret_cast<const char*>(e->InquiryData) + 32, 4);
            off = e->NextInquiryDataOffset;
        }
        pf::win32::RegistryValue inq;
        EXPECT_EQ(0, pf::win32::state().registry().queryValue(
                         pf::win32::RegistryRoot::LocalMachine,
                         "HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0\\Scsi Bus 0\\Target Id " +
                             std::to_string(target) + "\\Logical Unit Id 0",
                         "InquiryData", inq));
        if (inq.data.size() >= 36) d.deviceMap.assign(inq.data.begin() + 32, inq.data.begin() + 36);
        return d;
    };
    // TEST UNIT READY is the lightest command that can carry a pending unit attention. It takes
    // the class device for target 2 and the port for target 4.
    auto tur = [&](UCHAR target) {
        return target == 2
                   ? sendCdb(tape, {0, 0, 0, 0, 0, 0})
                   : sendCdb(port, {0, 0, 0, 0, 0, 0}, SCSI_IOCTL_DATA_UNSPECIFIED, nullptr, 0, 0, target);
    };
    // The power-on unit attention of each drive passes through the stack first: each is read once
    // more, unchanged.
    for (UCHAR target : {UCHAR(2), UCHAR(4)}) {
        CdbResult r = tur(target);
        EXPECT_EQ(2, r.status);
        EXPECT_EQ("V420", described(target).portData);
    }
    // Counted only now, because the power-on attentions above made the stack read the units again.
    // From here on, describing them must be answered from what the stack holds.
    const uint64_t quiet[2] = {claimedDrive->commandsReceived(), behindPort->commandsReceived()};
    for (int i = 0; i < 3; ++i) described(2), described(4);
    EXPECT_EQ(quiet[0], claimedDrive->commandsReceived()) << "nothing sent to describe a unit";
    EXPECT_EQ(quiet[1], behindPort->commandsReceived());

    // 29/00 and 29/01 report a reset or power on, 3F/01 changed microcode and 3F/03 changed
    // inquiry data. 28/00 (medium may have changed) and 3F/0E (the list of units changed) are
    // attentions too, but say nothing about the unit's identity.
    struct Case {
        sim::AscQ attention;
        bool readAgain;
    } cases[] = {{{0x29, 0x01}, true}, {{0x29, 0x00}, true},  {{0x3F, 0x01}, true},
                 {{0x3F, 0x03}, true}, {{0x28, 0x00}, false}, {{0x3F, 0x0E}, false}};
    int n = 0;
    for (const Case& c : cases) {
        for (UCHAR target : {UCHAR(2), UCHAR(4)}) {
            SCOPED_TRACE(testing::Message() << "target " << int(target) << " unit attention " << std::hex
                                            << int(c.attention.asc) << "/" << int(c.attention.ascq));
            sim::Drive& drive = target == 2 ? *claimedDrive : *behindPort;
            const Described old = described(target);
            // A new four-character revision for every round, from V500 to V511 over six cases and
            // two units, so that a value left from an earlier round cannot pass as the current
            // one.
            const std::string revision = "V5" + std::string(1, char('0' + n / 10)) + char('0' + n % 10);
            ++n;
            const std::string serial = "NEW" + std::to_string(n);
            drive.withCore([&](sim::DriveCore& core) {
                core.identity.revision = revision;
                core.identity.serial = serial;
            });
            // Posted after the identity has changed, so a stack that reads the unit again on
            // seeing the attention finds the new values.
            drive.postUnitAttention(c.attention);
            // The attention is pending but no command has collected it, so all descriptions must
            // still be the old ones.
            const Described untold = described(target);
            EXPECT_EQ(old.portData, untold.portData) << "not yet told";
            EXPECT_EQ(old.descriptor, untold.descriptor);
            const CdbResult r = tur(target);
            EXPECT_EQ(2, r.status);
            // Confirms that the two units really deliver different sense formats to the stack.
            EXPECT_EQ(target == 2 ? 0x70 : 0x72, r.sense[0] & 0x7F);
            const Described now = described(target);
            const std::string expected = c.readAgain ? revision : old.portData;
            EXPECT_EQ(expected, now.portData);
            EXPECT_EQ(expected, now.deviceMap);
            if (target == 2) {
                EXPECT_EQ(expected, now.descriptor);
                // The serial number comes padded to ten characters: NEW1 is followed by six
                // blanks.
                EXPECT_EQ(c.readAgain ? serial + std::string(10 - serial.size(), ' ') : old.serial,
                          now.serial);
            }
            if (!c.readAgain) {
                // Told again, so that the next case starts from what the unit answers.
                drive.postUnitAttention({0x3F, 0x03});
                tur(target);
                EXPECT_EQ(revision, described(target).portData);
            }
        }
    }
    // The names stay the unit's, and the handles opened before keep working.
    const std::vector<Found> after = walkClasses({"TapeDrive"});
    ASSERT_EQ(1u, after.size());
    EXPECT_EQ(before[0].instanceId, after[0].instanceId);
    EXPECT_EQ(before[0].path, after[0].path);
    // The instance id keeps the revision the unit had when it was attached, although its
    // description has changed many times since.
    EXPECT_NE(std::string::npos, after[0].instanceId.find("&REV_V420\\")) << after[0].instanceId;
    // A good status also shows that no unit attention is left pending.
    EXPECT_EQ(0, tur(2).status);
    EXPECT_EQ(0, tur(4).status);
}

TEST_F(StackTest, DeviceMapListsEveryPortBusTargetAndUnit) {
    buildBench();
    auto& reg = pf::win32::state().registry();
    using pf::win32::RegistryRoot;
    const std::string base = "HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0";
    std::string s;
    EXPECT_EQ(0, reg.getString(RegistryRoot::LocalMachine, base, "Driver", s));
    // The bench names no driver for the first adapter, so this is the default; the second adapter
    // sets its own.
    EXPECT_EQ("vrkport", s);
    pf::win32::RegistryKeyInfo k;
    ASSERT_EQ(0, reg.keyInfo(RegistryRoot::LocalMachine, base + "\\Scsi Bus 0", k));
    // The unclaimed tape at target 4 has a key as well: the map lists what the port found, not
    // what was claimed.
    EXPECT_EQ((std::vector<std::string>{"Initiator Id 7", "Target Id 2", "Target Id 4", "Target Id 5"}), k.subkeys);
    const std::string t2 = base + "\\Scsi Bus 0\\Target Id 2\\Logical Unit Id 0";
    EXPECT_EQ(0, reg.getString(RegistryRoot::LocalMachine, t2, "DeviceName", s));
    EXPECT_EQ("Tape1", s);
    EXPECT_EQ(0, reg.getString(RegistryRoot::LocalMachine, t2, "Type", s));
    EXPECT_EQ("TapePeripheral", s);
    EXPECT_EQ(0, reg.getString(RegistryRoot::LocalMachine, t2, "Identifier", s));
    // Vendor, product and revision keep their fixed widths of 8, 16 and 4 characters, blanks
    // included, which makes 28.
    EXPECT_EQ(28u, s.size());
    EXPECT_EQ(0u, s.rfind("MORVALE VRK", 0)) << s;
    pf::win32::RegistryValue inq;
    EXPECT_EQ(0, reg.queryValue(RegistryRoot::LocalMachine, t2, "InquiryData", inq));
    EXPECT_EQ(DWORD(REG_BINARY), inq.type);
    EXPECT_EQ(36u, inq.data.size());
    const std::string t4 = base + "\\Scsi Bus 0\\Target Id 4\\Logical Unit Id 0";
    EXPECT_NE(0, reg.getString(RegistryRoot::LocalMachine, t4, "DeviceName", s));  // unclaimed
    EXPECT_EQ(0, reg.getString(RegistryRoot::LocalMachine, base + "\\Scsi Bus 0\\Target Id 5\\Logical Unit Id 0",
                               "Type", s));
    EXPECT_EQ("MediumChangerPeripheral", s);
    EXPECT_EQ(0, reg.getString(RegistryRoot::LocalMachine, "HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 1", "Driver", s));
    EXPECT_EQ("vrkfc", s);

    // The programs read the map through the registry API.
    HKEY key;
    ASSERT_EQ(0, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\Scsi", 0, KEY_READ, &key));
    char name[64];
    std::vector<std::string> ports;
    for (DWORD i = 0;; ++i) {
        // The call replaces n with the length of the name it found, so it must be reset on every
        // pass or the next longer name would not fit.
        DWORD n = sizeof name;
        if (RegEnumKeyExA(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != 0) break;
        ports.push_back(name);
    }
    EXPECT_EQ((std::vector<std::string>{"Scsi Port 0", "Scsi Port 1"}), ports);

    stack().removeLun({0, 0, 4, 0});
    // Removing a unit takes its target key out of the map at once, with no restart or rescan.
    ASSERT_EQ(0, reg.keyInfo(RegistryRoot::LocalMachine, base + "\\Scsi Bus 0", k));
    EXPECT_EQ((std::vector<std::string>{"Initiator Id 7", "Target Id 2", "Target Id 5"}), k.subkeys);
    RegCloseKey(key);

    // The map is volatile and belongs to this context's registry only.
    useSettings("");
    // The registry is fetched anew here, since reg was bound before the settings were replaced.
    EXPECT_NE(0, pf::win32::state().registry().getString(RegistryRoot::LocalMachine, base, "Driver", s));
}

}  // namespace
}  // namespace storagetest
