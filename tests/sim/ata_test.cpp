// The ATA side of the SATA profiles, answered as an ATAPI tape device answers task files.
#include "sim/vendor.h"
#include "tests/sim/vendor_fixture.h"

namespace simtest {
namespace {

using namespace sim;
using Reg = AtaTaskFile::Reg;

class Ata : public VendorTest {
protected:
    // Sends one task file and returns the drive's answer. Without a buffer the request keeps its
    // default direction and length, which suits commands that move no data; with one, the buffer's
    // size is the transfer length and the drive writes straight into it.
    AtaResult task(uint8_t command, std::vector<uint8_t>* data = nullptr, uint8_t features = 0) {
        AtaRequest r;
        r.taskFile.current[Reg::kFeatures] = features;
        r.taskFile.current[Reg::kCommand] = command;
        if (data) {
            r.direction = DataDirection::In;
            r.data = data->data();
            r.transferLength = static_cast<uint32_t>(data->size());
        }
        return drive().executeAta(r);
    }
    // ATA strings put the first character of each pair in the high byte of a little-endian word,
    // so the odd byte is taken first. "V420" at word 23 lies in bytes 46 to 49 as "4V02". Padding
    // blanks at the end are dropped.
    static std::string ataString(const std::vector<uint8_t>& d, size_t word, size_t words) {
        std::string s;
        for (size_t i = word; i < word + words; ++i) {
            s.push_back(static_cast<char>(d[2 * i + 1]));
            s.push_back(static_cast<char>(d[2 * i]));
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // Words are little-endian: bytes 0x80, 0x81 give 0x8180.
    static uint16_t word(const std::vector<uint8_t>& d, size_t w) { return uint16_t(d[2 * w] | (d[2 * w + 1] << 8)); }
};

TEST_F(Ata, IdentifyPacketDevice) {
    makeDrive("VRK-M2/MORVALE/SATA");
    // The fill value is neither zero nor a blank, so bytes the drive fails to write stand out in
    // the checks below.
    std::vector<uint8_t> d(512, 0xEE);
    AtaResult r = task(0xA1, &d);
    ASSERT_EQ(Transport::Delivered, r.transport);
    EXPECT_EQ(ata::kStatusDrdy, r.taskFile.current[Reg::kStatus]);
    EXPECT_EQ(512u, r.transferred);
    EXPECT_EQ(0x8180, word(d, 0)) << "ATAPI, sequential access, removable";
    EXPECT_EQ("MORVALE VRK-M2", ataString(d, 27, 20));
    EXPECT_EQ("V420", ataString(d, 23, 4));
    EXPECT_EQ(drive().profile().identity.serial, ataString(d, 10, 10));
    EXPECT_TRUE(word(d, 82) & 0x0010) << "the PACKET feature set";
    EXPECT_EQ(0xA5, d[510]);
    // Byte 511 is chosen so that the 512 bytes add up to a multiple of 256; the signature 0xA5 in
    // byte 510 is part of the sum.
    unsigned sum = 0;
    for (uint8_t b : d) sum += b;
    EXPECT_EQ(0u, sum & 0xFF) << "the integrity word";
}

TEST_F(Ata, IdentifyDeviceIsAbortedWithThePacketSignature) {
    makeDrive("VRK-M2/MORVALE/SATA");
    std::vector<uint8_t> d(512, 0);
    AtaResult r = task(0xEC, &d);
    EXPECT_EQ(ata::kStatusDrdy | ata::kStatusErr, r.taskFile.current[Reg::kStatus]);
    EXPECT_EQ(ata::kErrorAbrt, r.taskFile.current[Reg::kError]);
    // The values 0x14 and 0xEB in the two LBA registers are how a host tells a packet device from
    // a disk after this refusal.
    EXPECT_EQ(0x14, r.taskFile.current[Reg::kLbaMid]);
    EXPECT_EQ(0xEB, r.taskFile.current[Reg::kLbaHigh]);
    EXPECT_EQ(0u, r.transferred);
}

TEST_F(Ata, DeviceResetResetsTheDrive) {
    makeDrive("VRK-M2/KRT/SATA");
    writeLayout(Layout("2*B512"));
    AtaResult r = task(0x08);
    EXPECT_EQ(0x00, r.taskFile.current[Reg::kStatus]);
    EXPECT_EQ(0x01, r.taskFile.current[Reg::kError]);
    EXPECT_EQ(0x01, r.taskFile.current[Reg::kLbaLow]);
    // The reset also reaches the SCSI side: the next command reports a unit attention with the
    // qualifier of this profile.
    EXPECT_TRUE(IsCheck(tur(), key::kUnitAttention, AscQ{0x29, drive().profile().resetAscq}));
}

TEST_F(Ata, RefusedTaskFilesCarryErrAndAbrt) {
    struct Case {
        const char* profile;
        uint8_t command, features;
    } cases[] = {
        {"VRK-M2/MORVALE/SATA", 0x00, 0},     // NOP
        {"VRK-M2/MORVALE/SATA", 0xA0, 0},     // PACKET: the SCSI path carries those
        {"VRK-M2/MORVALE/SATA", 0xC8, 0},     // READ DMA
        {"VRK-M2/MORVALE/SATA", 0xEF, 0x55},  // an unknown feature
        {"VRK-M2", 0xA1, 0},                  // no ATA side on parallel SCSI
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + hex(c.command));
        // A fresh drive for each row keeps one refusal from affecting the next.
        makeDrive(c.profile);
        std::vector<uint8_t> d(512, 0);
        AtaResult r = task(c.command, &d, c.features);
        EXPECT_EQ(ata::kStatusDrdy | ata::kStatusErr, r.taskFile.current[Reg::kStatus]);
        EXPECT_EQ(ata::kErrorAbrt, r.taskFile.current[Reg::kError]);
        EXPECT_EQ(0u, r.transferred);
    }
    makeDrive("VRK-M2/MORVALE/SATA");
    // An accepted command without data, to show that the drive doesn't simply refuse whatever
    // isn't an identify.
    AtaResult r = task(0xE5);
    EXPECT_EQ(ata::kStatusDrdy, r.taskFile.current[Reg::kStatus]);
    EXPECT_EQ(0xFF, r.taskFile.current[Reg::kCount]) << "active";
}

TEST_F(Ata, AwayWhileReprogramming) {
    makeDrive("VRK-M2/MORVALE/SATA", options(false));
    ASSERT_TRUE(IsGood(download(image("VRK-M2", "M2A7", 9000))));
    // The download has already returned GOOD, yet the drive is unreachable while it programs
    // itself. After 70 seconds on the fixture's clock it answers again and reports the new
    // revision.
    EXPECT_EQ(Transport::Away, task(0xA1).transport);
    clock().sleepFor(std::chrono::seconds(70));
    std::vector<uint8_t> d(512, 0);
    ASSERT_EQ(Transport::Delivered, task(0xA1, &d).transport);
    EXPECT_EQ("M2A7", ataString(d, 23, 4));
}

}  // namespace
}  // namespace simtest
