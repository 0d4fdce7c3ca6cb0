// The sg backend without hardware: sysfs parsing on a fake tree, its error table, and the SAT
// ATA PASS-THROUGH(16) it builds and reads back.
#include <gtest/gtest.h>
#include <scsi/sg_pt.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/win32/storage/configured.h"
#include "platform/win32/storage/sg/sg_backend.h"
#include "tests/platform/storage/storage_fixture.h"

namespace storagetest {
namespace {

namespace fs = std::filesystem;
using namespace pf::win32::storage;

class FakeSysfs : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        root = tmp().path() + "/sys";
        fs::create_directories(root + "/class/scsi_generic");
        fs::create_directories(root + "/class/scsi_host");
        // host 2: a SAS adapter with a tape at 2:0:3:0 and a changer on its second channel.
        unit("sg0", "pci0000:00/host2/port-2:0/end_device-2:0/target2:0:3/2:0:3:0", 1, "MORVALE ", "VRK-M2          ",
             "V420", std::string("\x01\x80\x00\x0aU000000401", 14));
        unit("sg1", "pci0000:00/host2/target2:1:0/2:1:0:0", 8, "MORVALE ", "STACKWELL       ", "0100", "");
        // host 0: an ATA port with a disk.
        unit("sg2", "pci0000:00/ata1/host0/target0:0:0/0:0:0:0", 0, "ATA     ", "SOME DISK       ", "1.00", "");
        // An entry whose address cannot be read.
        fs::create_directories(root + "/class/scsi_generic/sg3");
        fs::create_symlink(root + "/devices/nowhere", root + "/class/scsi_generic/sg3/device");
        host(2, "pci0000:00/host2", "mpt3sas", "2048", "128");
        fs::create_directories(root + "/class/sas_host/host2");
        host(0, "pci0000:00/ata1/host0", "ahci", "256", "168");
    }

    void write(const std::string& path, const std::string& text) {
        std::ofstream f(path, std::ios::binary);
        f << text;
    }
    void unit(const std::string& sg, const std::string& where, int type, const std::string& vendor,
              const std::string& model, const std::string& rev, const std::string& vpd80) {
        std::string dir = root + "/devices/" + where;
        fs::create_directories(dir);
        write(dir + "/type", std::to_string(type) + "\n");
        write(dir + "/vendor", vendor + "\n");
        write(dir + "/model", model + "\n");
        write(dir + "/rev", rev + "\n");
        if (!vpd80.empty()) write(dir + "/vpd_pg80", vpd80);
        fs::create_directories(root + "/class/scsi_generic/" + sg);
        fs::create_symlink(dir, root + "/class/scsi_generic/" + sg + "/device");
    }
    void host(int n, const std::string& where, const std::string& driver, const std::string& sectors,
              const std::string& table) {
        std::string dir = root + "/devices/" + where + "/scsi_host/host" + std::to_string(n);
        fs::create_directories(dir);
        write(dir + "/proc_name", driver + "\n");
        write(dir + "/max_sectors", sectors + "\n");
        write(dir + "/sg_tablesize", table + "\n");
        fs::create_symlink(dir, root + "/class/scsi_host/host" + std::to_string(n));
    }

    std::string root;
};

TEST_F(FakeSysfs, DevicesAreReadInAddressOrderWithTheirIdentity) {
    auto d = sg::scanSgDevices(root, "/nodes");
    ASSERT_EQ(3u, d.size());
    EXPECT_EQ("sg2", d[0].name);
    EXPECT_EQ(0, d[0].host);
    EXPECT_EQ(0, d[0].type);
    EXPECT_EQ("sg0", d[1].name);
    EXPECT_EQ("/nodes/sg0", d[1].devicePath);
    EXPECT_EQ(2, d[1].host);
    EXPECT_EQ(0, d[1].channel);
    EXPECT_EQ(3, d[1].target);
    EXPECT_EQ(0, d[1].lun);
    EXPECT_EQ(1, d[1].type);
    EXPECT_EQ("MORVALE ", d[1].vendor);
    EXPECT_EQ("VRK-M2          ", d[1].model);
    EXPECT_EQ("V420", d[1].revision);
    EXPECT_EQ("U000000401", d[1].serialNumber);
    EXPECT_EQ(1, d[2].channel);
    EXPECT_EQ(8, d[2].type);
    EXPECT_EQ("", d[2].serialNumber);
}

TEST_F(FakeSysfs, OddEntriesAreSkippedOrReadAsUnknownWithoutShiftingTheOthers) {
    auto link = [&](const std::string& sg, const std::string& target) {
        fs::create_directories(root + "/class/scsi_generic/" + sg);
        fs::create_symlink(target, root + "/class/scsi_generic/" + sg + "/device");
    };
    link("sg5", "../../../2:0:3:0x");     // trailing text after the address
    link("sg6", "../../../-1:0:0:0");     // a negative host
    link("sg7", "../../../3:0:0");        // three numbers only
    fs::create_directories(root + "/class/scsi_generic/sg8");  // no device link at all
    // A unit whose attributes are missing: type unknown, empty texts, no serial number.
    fs::create_directories(root + "/devices/bare/1:0:2:0");
    link("sg9", root + "/devices/bare/1:0:2:0");
    write(root + "/devices/bare/1:0:2:0/vpd_pg80", std::string("\x01\x83\x00", 3));  // another page, cut short
    auto d = sg::scanSgDevices(root, "/nodes");
    ASSERT_EQ(4u, d.size());
    EXPECT_EQ("sg2", d[0].name);
    EXPECT_EQ("sg9", d[1].name);
    EXPECT_EQ(1, d[1].host);
    EXPECT_EQ(2, d[1].target);
    EXPECT_EQ(0x1F, d[1].type);
    EXPECT_EQ("", d[1].vendor);
    EXPECT_EQ("", d[1].serialNumber);
    EXPECT_EQ("sg0", d[2].name);
    EXPECT_EQ("sg1", d[3].name);
}

TEST_F(FakeSysfs, HostLimitsAndBusTypesComeFromTheHost) {
    auto sas = sg::readSgHost(root, 2);
    ASSERT_TRUE(sas);
    EXPECT_EQ("mpt3sas", sas->driver);
    EXPECT_EQ(2048u * 512, sas->maxTransferLength);
    EXPECT_EQ(128u, sas->maxPhysicalPages);
    EXPECT_EQ(BusTypeSas, sas->busType);
    auto ata = sg::readSgHost(root, 0);
    ASSERT_TRUE(ata);
    EXPECT_EQ(BusTypeAta, ata->busType);
    EXPECT_FALSE(sg::readSgHost(root, 5));
    // A host that takes more than one request can carry reports the largest whole-sector length
    // that fits the pass-through's int.
    write(root + "/class/scsi_host/host2/max_sectors", "16777216\n");
    EXPECT_EQ(0x7FFFFE00u, sg::readSgHost(root, 2)->maxTransferLength);
}

TEST_F(FakeSysfs, ALengthThePassThroughCannotCarryIsRefusedBeforeTheDeviceIsOpened) {
    auto d = sg::scanSgDevices(root, tmp().path() + "/nodes");
    ASSERT_FALSE(d.empty());
    auto lun = sg::makeSgLun(d[0]);
    const BYTE read6[6] = {0x08, 0, 0, 0, 0, 0};
    BYTE byte = 0;
    ScsiCommand c;
    c.cdb = read6;
    c.cdbLength = 6;
    c.direction = Direction::In;
    c.data = &byte;
    c.length = 0x80000000u;
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), lun->execute(c).error);
    c.length = 1;  // the node does not exist
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), lun->execute(c).error);
}

TEST_F(FakeSysfs, TheBackendIsOffUnlessTheSettingsTurnItOnAndMakesOneAdapterPerHost) {
    useSettings("sg.sysfs = " + root + "\n");
    EXPECT_EQ(0, installConfiguredStack().stack->adapterCount());
    // The device nodes of the fake tree do not exist: every unit fails to open, the adapters stay.
    useSettings("[sg]\nenabled = yes\nsysfs = " + root + "\ndev = " + tmp().path() + "/nodes\n");
    ConfiguredStack cs = installConfiguredStack();
    ASSERT_EQ(2, cs.stack->adapterCount());
    EXPECT_EQ("ahci", cs.stack->adapter(0)->driver);
    EXPECT_EQ(BusTypeAta, cs.stack->adapter(0)->busType);
    EXPECT_EQ(BusTypeSas, cs.stack->adapter(1)->busType);
    EXPECT_EQ(2u * 512 * 1024, cs.stack->adapter(1)->maxTransferLength);
    EXPECT_EQ(2, cs.stack->adapter(1)->buses);
    ASSERT_EQ(3u, cs.problems.size());
    EXPECT_NE(std::string::npos, cs.problems[0].find("nodes/sg2 not attached (error 2)")) << cs.problems[0];
    pf::win32::storage::install(nullptr);
}

TEST_F(FakeSysfs, TheAdapterTakesAnIdNoUnitOfItsHostSitsAt) {
    unit("sg4", "pci0000:00/host2/port-2:1/end_device-2:1/target2:0:7/2:0:7:0", 1, "MORVALE ", "VRK-P3          ",
         "V100", "");
    useSettings("[sg]\nenabled = yes\nsysfs = " + root + "\ndev = " + tmp().path() + "/nodes\n");
    ConfiguredStack cs = installConfiguredStack();
    ASSERT_EQ(2, cs.stack->adapterCount());
    EXPECT_EQ(7, cs.stack->adapter(0)->initiatorId);    // the ATA host: 7 is free
    EXPECT_EQ(255, cs.stack->adapter(1)->initiatorId);  // the SAS host has a tape at target 7
    pf::win32::storage::install(nullptr);
    // The settings still decide when they name one.
    useSettings("[sg]\nenabled = yes\nsysfs = " + root + "\ndev = " + tmp().path() + "/nodes\ninitiatorid = 6\n");
    cs = installConfiguredStack();
    EXPECT_EQ(6, cs.stack->adapter(1)->initiatorId);
    pf::win32::storage::install(nullptr);
}

// What each native failure means, as the Windows error a program sees: the Linux errno numbers,
// SG host bytes and pass-through results as they arrive, the Windows numbers as Windows has them
// (2 file not found, 5 access denied, 6 invalid handle, 8 not enough memory, 21 not ready,
// 32 sharing violation, 87 invalid parameter, 1 invalid function, 1117 I/O device error,
// 1167 device not connected).
TEST(SgErrors, NativeFailuresMapToWindowsErrors) {
    struct {
        int err;
        DWORD win;
    } errnos[] = {{0, 0},
                  {2, 2},        // ENOENT: no such node
                  {13, 5},       // EACCES
                  {1, 5},        // EPERM
                  {30, 5},       // EROFS: opened for reading only
                  {9, 6},        // EBADF
                  {16, 32},      // EBUSY: another program holds the device
                  {19, 1167},    // ENODEV: the unit went
                  {6, 1167},     // ENXIO
                  {22, 87},      // EINVAL: a request the driver refuses
                  {14, 87},      // EFAULT
                  {75, 87},      // EOVERFLOW
                  {7, 87},       // E2BIG
                  {12, 8},       // ENOMEM
                  {11, 21},      // EAGAIN: try again later
                  {110, 1117},   // ETIMEDOUT
                  {4, 1117},     // EINTR
                  {5, 1117},     // EIO
                  {95, 1117}};   // EOPNOTSUPP: anything else is a failed transfer
    for (auto c : errnos) EXPECT_EQ(c.win, sg::errorFromErrno(c.err)) << c.err;
    struct {
        int host;
        DWORD win;
    } hosts[] = {{0x00, 0},      // DID_OK
                 {0x01, 1167},   // DID_NO_CONNECT: selection failed
                 {0x02, 21},     // DID_BUS_BUSY
                 {0x03, 1117},   // DID_TIME_OUT: the programs read 1117 as a time-out
                 {0x04, 1167},   // DID_BAD_TARGET
                 {0x05, 1117},   // DID_ABORT
                 {0x06, 1117},   // DID_PARITY
                 {0x07, 1117},   // DID_ERROR
                 {0x08, 21},     // DID_RESET: the unit is resetting
                 {0x0B, 21},     // DID_SOFT_ERROR: retry
                 {0x0C, 21},     // DID_IMM_RETRY
                 {0x0D, 21},     // DID_REQUEUE
                 {0x0E, 1117},   // DID_TRANSPORT_DISRUPTED: the link dropped while the command ran
                 {0x0F, 21},     // DID_TRANSPORT_FAILFAST: the path is down for now
                 {0x55, 1117}};  // unknown
    for (auto c : hosts) EXPECT_EQ(c.win, sg::errorFromHostStatus(c.host)) << c.host;
    // A request the host or driver failed is never the device's answer, even when no number came with
    // it; a status or sense the device returned is its answer (no error).
    struct {
        int category, osError, host;
        DWORD win;
    } results[] = {{SCSI_PT_RESULT_GOOD, 0, 0, 0},
                   {SCSI_PT_RESULT_STATUS, 0, 0, 0},
                   {SCSI_PT_RESULT_SENSE, 0, 0, 0},
                   {SCSI_PT_RESULT_TRANSPORT_ERR, 0, 0x03, 1117},
                   {SCSI_PT_RESULT_TRANSPORT_ERR, 0, 0x08, 21},
                   {SCSI_PT_RESULT_TRANSPORT_ERR, 0, 0x01, 1167},
                   {SCSI_PT_RESULT_TRANSPORT_ERR, 0, 0x00, 1117},  // the driver byte alone (its time-out)
                   {SCSI_PT_RESULT_OS_ERR, 19, 0, 1167},           // ENODEV
                   {SCSI_PT_RESULT_OS_ERR, 16, 0, 32},             // EBUSY
                   {SCSI_PT_RESULT_OS_ERR, 0, 0, 1117}};
    for (auto c : results)
        EXPECT_EQ(c.win, sg::errorFromResult(c.category, c.osError, c.host)) << c.category << " " << c.host;
    // Starting the request: done, bad parameters, timed out, not supported, an errno.
    EXPECT_EQ(0u, sg::errorFromPtResult(0));
    EXPECT_EQ(87u, sg::errorFromPtResult(1));
    EXPECT_EQ(1117u, sg::errorFromPtResult(2));
    EXPECT_EQ(1u, sg::errorFromPtResult(4));
    EXPECT_EQ(32u, sg::errorFromPtResult(-16));  // -EBUSY
    EXPECT_EQ(1167u, sg::errorFromPtResult(-19));  // -ENODEV
}

TEST(SgAta, TaskFilesTravelAsSatPassThroughAndComeBackFromTheSense) {
    AtaCommand identify;
    identify.current = {0, 1, 0, 0, 0, 0xA0, 0xA1, 0};  // IDENTIFY PACKET DEVICE
    identify.direction = Direction::In;
    identify.length = 512;
    auto cdb = sg::satCdb(identify);
    EXPECT_EQ((std::array<BYTE, 16>{0x85, 0x08, 0x2E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xA0, 0xA1, 0}), cdb);

    AtaCommand ext;
    ext.current = {0x11, 0x22, 0x33, 0x44, 0x55, 0x40, 0x24, 0};
    ext.previous = {0x01, 0x02, 0x03, 0x04, 0x05, 0, 0, 0};
    ext.extended = true;
    ext.direction = Direction::Out;
    cdb = sg::satCdb(ext);
    EXPECT_EQ((std::array<BYTE, 16>{0x85, 0x0B, 0x26, 0x01, 0x11, 0x02, 0x22, 0x03, 0x33, 0x04, 0x44, 0x05, 0x55, 0x40,
                                    0x24, 0}),
              cdb);
    AtaCommand reset;
    reset.current[6] = 0x08;
    EXPECT_EQ(0x06, sg::satCdb(reset)[1]);
    EXPECT_EQ(0x20, sg::satCdb(reset)[2]);

    AtaOutcome o;
    ScsiOutcome descriptor;
    descriptor.status = 2;
    const BYTE d[] = {0x72, 0x01, 0x00, 0x1D, 0, 0, 0, 14, 0x09, 0x0C, 0x01, 0x04, 0x00, 0x07,
                      0x00, 0x14, 0x00, 0xEB, 0x00, 0x96, 0xA0, 0x51};
    std::memcpy(descriptor.sense.data(), d, sizeof d);
    descriptor.senseLength = sizeof d;
    ASSERT_TRUE(sg::satRegisters(descriptor, &o));
    EXPECT_EQ((std::array<BYTE, 8>{0x04, 0x07, 0x14, 0xEB, 0x96, 0xA0, 0x51, 0}), o.current);

    ScsiOutcome fixed;
    fixed.status = 2;
    const BYTE f[] = {0x70, 0, 0x0B, 0x04, 0x51, 0xA0, 0x03, 10, 0x00, 0x14, 0xEB, 0x96, 0x00, 0x00};
    std::memcpy(fixed.sense.data(), f, sizeof f);
    fixed.senseLength = sizeof f;
    ASSERT_TRUE(sg::satRegisters(fixed, &o));
    EXPECT_EQ((std::array<BYTE, 8>{0x04, 0x03, 0x14, 0xEB, 0x96, 0xA0, 0x51, 0}), o.current);

    ScsiOutcome refused = fixed;
    refused.sense[2] = 0x05;  // ILLEGAL REQUEST: the unit knows no ATA pass-through
    EXPECT_FALSE(sg::satRegisters(refused, &o));
    // Fixed format: a device error comes with the sense key chosen for it; ILLEGAL REQUEST is a
    // refusal, and a unit attention or NOT READY whose INFORMATION holds no ERR carries no registers.
    auto fixedAnswer = [](BYTE key, BYTE asc, BYTE error, BYTE status) {
        ScsiOutcome a;
        a.status = 2;
        const BYTE b[] = {0x70, 0, key, error, status, 0xE0, 0x01, 10, 0, 0x22, 0x33, 0x44, asc, 0, 0, 0, 0, 0};
        std::memcpy(a.sense.data(), b, sizeof b);
        a.senseLength = sizeof b;
        return a;
    };
    struct {
        const char* what;
        ScsiOutcome sense;
        bool registers;
    } fixedCases[] = {
        {"MEDIUM ERROR 11/04 of an uncorrectable error", fixedAnswer(0x03, 0x11, 0x40, 0x51), true},
        {"HARDWARE ERROR 44/00 of a device fault", fixedAnswer(0x04, 0x44, 0x04, 0x71), true},
        {"ILLEGAL REQUEST 20/00: no such command", fixedAnswer(0x05, 0x20, 0, 0), false},
        {"ILLEGAL REQUEST 24/00 even with ERR", fixedAnswer(0x05, 0x24, 0x04, 0x51), false},
        {"UNIT ATTENTION 29/00", fixedAnswer(0x06, 0x29, 0, 0), false},
        {"NOT READY 04/01", fixedAnswer(0x02, 0x04, 0, 0x40), false},
    };
    for (auto& c : fixedCases) {
        ASSERT_EQ(c.registers, sg::satRegisters(c.sense, &o)) << c.what;
        if (c.registers) {
            EXPECT_EQ(c.sense.sense[3], o.current[0]) << c.what;
            EXPECT_EQ(c.sense.sense[4], o.current[6]) << c.what;
            EXPECT_EQ(0x22, o.current[2]) << c.what;
        }
    }
    ScsiOutcome good;
    ASSERT_TRUE(sg::satRegisters(good, &o));
    EXPECT_EQ(0x50, o.current[6]);
}

// Descriptor-format answers: the ATA Status Return descriptor is found wherever it lies, whatever
// sense key the translation chose for the device's error, and never read past the sense bytes.
TEST(SgAta, TheStatusReturnDescriptorIsFoundWithinTheSenseOnly) {
    const std::vector<BYTE> ataReturn = {0x09, 0x0C, 0x00, 0x10, 0x00, 0x01, 0x00, 0x22,
                                         0x00, 0x33, 0x00, 0x44, 0xE0, 0x51};  // ID not found
    auto answer = [](BYTE key, BYTE asc, std::vector<BYTE> descriptors, size_t cut = 0) {
        ScsiOutcome a;
        a.status = 2;
        std::vector<BYTE> s = {0x72, key, asc, 0, 0, 0, 0, static_cast<BYTE>(descriptors.size())};
        s.insert(s.end(), descriptors.begin(), descriptors.end());
        if (cut) s.resize(s.size() - cut);
        std::memcpy(a.sense.data(), s.data(), s.size());
        a.senseLength = static_cast<BYTE>(s.size());
        return a;
    };
    std::vector<BYTE> information = {0x00, 0x0A, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // another descriptor first
    std::vector<BYTE> behind = information;
    behind.insert(behind.end(), ataReturn.begin(), ataReturn.end());
    std::vector<BYTE> shortReturn = {0x09, 0x02, 0x00, 0x10};  // too short to hold the registers
    shortReturn.insert(shortReturn.end(), information.begin(), information.end());
    struct {
        const char* what;
        ScsiOutcome sense;
        bool registers;
    } cases[] = {
        {"ILLEGAL REQUEST 21/00 with the registers", answer(0x05, 0x21, ataReturn), true},
        {"MEDIUM ERROR with the registers", answer(0x03, 0x11, ataReturn), true},
        {"after another descriptor", answer(0x0B, 0x00, behind), true},
        {"ILLEGAL REQUEST 20/00 without them", answer(0x05, 0x20, information), false},
        {"a descriptor cut by the sense length", answer(0x01, 0x00, ataReturn, 1), false},
        {"a descriptor too short for the registers", answer(0x01, 0x00, shortReturn), false},
        {"a unit attention without them", answer(0x06, 0x29, {}), false},
    };
    for (auto& c : cases) {
        AtaOutcome o;
        ASSERT_EQ(c.registers, sg::satRegisters(c.sense, &o)) << c.what;
        if (c.registers) {
            EXPECT_EQ((std::array<BYTE, 8>{0x10, 0x01, 0x22, 0x33, 0x44, 0xE0, 0x51, 0}), o.current) << c.what;
        }
    }
}

}  // namespace
}  // namespace storagetest
