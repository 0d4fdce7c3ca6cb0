// The stack the platform settings declare: virtual drives with their adapters, tape images and
// claims, and the problems reported for what cannot be attached.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/storage/configured.h"
#include "platform/win32/storage/settings_keys.h"
#include "sim/tape_image.h"
#include "tests/platform/storage/storage_fixture.h"

namespace storagetest {
namespace {

using namespace pf::win32::storage;

class ConfiguredTest : public vrktest::PlatformFixture {
protected:
    void TearDown() override {
        pf::win32::storage::install(nullptr);
        PlatformFixture::TearDown();
    }
};

TEST_F(ConfiguredTest, VirtualDrivesComeWithTheirAdaptersImagesAndClaims) {
    // A tape image with one 300-byte block, on drive C: of the settings.
    {
        sim::Drive maker(sim::profileByName("VRK-M2"));
        auto c = maker.cartridge();
        ASSERT_TRUE(c);
        sim::ScsiRequest r;
        BYTE block[300];
        for (int i = 0; i < 300; ++i) block[i] = static_cast<BYTE>(i ^ 0x5A);
        const BYTE tur[6] = {0x00, 0, 0, 0, 0, 0}, write[6] = {0x0A, 0, 0, 0x01, 0x2C, 0};
        r.cdb = tur;
        r.cdbLength = 6;
        maker.execute(r);  // power-on unit attention
        r.cdb = write;
        r.direction = sim::DataDirection::Out;
        r.data = block;
        r.transferLength = 300;
        ASSERT_EQ(0, maker.execute(r).status);
        std::string error;
        ASSERT_TRUE(sim::saveTapeImage(*maker.removeCartridge(), tmp().file("tape1.img"), &error)) << error;
    }
    useSettings(
        "[virtual.a]\nprofile = VRK-M2\nserial = AAA111\nport = 7\nmaxtransfer = 0x20000\nphysicalpages = 33\n"
        "bustype = sas\n"
        "[virtual.b]\nport = 7\ntarget = 5\nclaimed = no\n"
        "[virtual.c]\nprofile = VRK-M2/MORVALE/SATA\nimage = C:\\TAPE1.IMG\nvendorid = no\n"
        "[virtual.d]\nprofile = NO-SUCH-DRIVE\n"
        "[virtual.e]\nimage = C:\\missing.img\nmaxtransfer = lots\n");
    ConfiguredStack cs = installConfiguredStack();
    ASSERT_EQ(3u, cs.problems.size());
    EXPECT_NE(std::string::npos, cs.problems[0].find("virtual drive d: unknown profile \"NO-SUCH-DRIVE\""));
    EXPECT_NE(std::string::npos, cs.problems[1].find("missing.img"));
    EXPECT_NE(std::string::npos, cs.problems[2].find("maxtransfer"));

    Stack& s = *cs.stack;
    ASSERT_EQ(3, s.adapterCount());
    EXPECT_EQ(0x20000u, s.adapter(0)->maxTransferLength);
    EXPECT_EQ(33u, s.adapter(0)->maxPhysicalPages);
    EXPECT_EQ(BusTypeSas, s.adapter(0)->busType);
    EXPECT_EQ(BusTypeAta, s.adapter(1)->busType);
    EXPECT_EQ("atapi", s.adapter(1)->driver);
    EXPECT_EQ(AdapterSpec{}.maxTransferLength, s.adapter(2)->maxTransferLength);

    auto a = s.lun({0, 0, 0, 0});
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->claimed);
    EXPECT_EQ("AAA111    ", a->serialNumber);
    auto b = s.lun({0, 0, 5, 0});
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->claimed);
    auto c = s.lun({1, 0, 0, 0});
    ASSERT_TRUE(c);
    EXPECT_EQ("Tape1", c->deviceName);

    // The drive of section c holds the image's block; its descriptor carries no vendor id.
    HANDLE h = openDevice("\\\\.\\Tape1");
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    BYTE in[512] = {};
    CdbResult r = sendCdb(h, {0x08, 0, 0, 0x01, 0x2C, 0}, SCSI_IOCTL_DATA_IN, in, 300);
    if (r.status == 2 && (r.sense[2] & 0x0F) == 6) r = sendCdb(h, {0x08, 0, 0, 0x01, 0x2C, 0}, SCSI_IOCTL_DATA_IN, in, 300);
    ASSERT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(300u, r.transferred);
    EXPECT_EQ(0x5A, in[0]);
    EXPECT_EQ(static_cast<BYTE>(299 ^ 0x5A), in[299]);
    STORAGE_PROPERTY_QUERY q{StorageDeviceProperty, PropertyStandardQuery, {0}};
    BYTE d[1024];
    DWORD got = 0;
    ASSERT_TRUE(DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &q, sizeof q, d, sizeof d, &got, nullptr));
    STORAGE_DEVICE_DESCRIPTOR desc;
    std::memcpy(&desc, d, sizeof desc);
    EXPECT_EQ(0u, desc.VendorIdOffset);
    EXPECT_EQ(BusTypeAta, desc.BusType);
    CloseHandle(h);
}

TEST_F(ConfiguredTest, AddressesOutsideABusAreReportedAndDefaultsAvoidTheAdaptersOwnId) {
    useSettings(
        "[virtual.a]\nport = 1\ninitiatorid = 0\n"
        "[virtual.b]\nport = 1\n"
        "[virtual.c]\nport = 1\ntarget = 300\n"
        "[virtual.d]\nport = 1\nlun = -1\n");
    ConfiguredStack cs = installConfiguredStack();
    ASSERT_EQ(2u, cs.problems.size());
    EXPECT_NE(std::string::npos, cs.problems[0].find("virtual drive c: virtual.c.target: \"300\" is not valid"))
        << cs.problems[0];
    EXPECT_NE(std::string::npos, cs.problems[1].find("virtual.d.lun")) << cs.problems[1];
    // Target 0 is the adapter's own id: the drives take 1, 2, then the defaults of c's target and d's LUN.
    std::vector<int> targets;
    for (const LunInfo& u : cs.stack->luns()) {
        targets.push_back(u.address.target);
        EXPECT_EQ(0, u.address.lun);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), targets);
}

TEST_F(ConfiguredTest, NoSettingsMakeAnEmptyStackAndBusTypesParseByNameOrNumber) {
    ConfiguredStack cs = installConfiguredStack();
    EXPECT_TRUE(cs.problems.empty());
    EXPECT_EQ(0, cs.stack->adapterCount());
    EXPECT_EQ(INVALID_HANDLE_VALUE, openDevice("\\\\.\\Scsi0:"));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());

    struct Case {
        const char* text;
        std::optional<BYTE> type;
    } cases[] = {{"SCSI", BusTypeScsi}, {"fibre", BusTypeFibre}, {"sata", BusTypeSata}, {"9", BusTypeiScsi},
                 {"0x0A", BusTypeSas},  {"128", std::nullopt},  {"tape", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(c.type, parseBusType(c.text)) << c.text;
}

}  // namespace
}  // namespace storagetest
