// The run preparation checks of both suites against virtual drives of every family and interface
// they meet, adapters at and around the limits, and drive answers changed byte by byte: the
// family, interface and refusal each check gives, with the refusal texts as the user reads them.
#include <optional>

#include "compliance/runners/regression_dialogs.h"
#include "tests/compliance/runners/runners_fixture.h"

namespace {

using namespace runnerstest;

const std::string kCannot = "\n\nThis operation cannot be executed";

// A byte of the data a command returns, changed (the CDB begins with `prefix`).
struct Patch {
    std::vector<uint8_t> prefix;
    int offset = -1;  // -1: the command ends in CHECK CONDITION, ILLEGAL REQUEST
    uint8_t value = 0;
};

struct CheckRow {
    std::string name;
    bool p3;  // the VRK-P3 suite's check, else the value line's
    std::string profile;
    DWORD maxTransfer;
    std::optional<Patch> patch;
    // Accepted: the interface's code and name; refused: the text.
    int code = 0;
    std::string interfaceName;
    std::string refusal;
};

void PrintTo(const CheckRow& r, std::ostream* os) { *os << r.name; }

const std::vector<uint8_t> kPageFF = {0x12, 0x01, 0xFF};
const std::vector<uint8_t> kPageC1 = {0x12, 0x01, 0xC1};
const std::vector<uint8_t> kPage18 = {0x1A, 0x08, 0x18};

const std::string kNotSupportedFF = "This product is not supported bythis release of the test suite." + kCannot;
const std::string kNotSupportedC1 = "This product is not supported by\nthis release of the test suite." + kCannot;

const CheckRow kRows[] = {
    // The value line: VPD 0xFF byte 22's high nibble, byte 24 bit 0, the adapter.
    {"M2Scsi", false, "VRK-M2", 0x40000, {}, 0, "SCSI", ""},
    {"M2ScsiBelow256K", false, "VRK-M2", 0x3FFFF, {}, 0, "", TransferRefusalText(256)},
    {"M2Sata", false, kMorvaleSata, 0x20000, {}, 1, "SATA", ""},
    {"M2SataBelow128K", false, kMorvaleSata, 0x1FFFF, {}, 0, "", TransferRefusalText(128)},
    {"M2KrtxSata", false, "VRK-M2/KRTX/SATA", 0x20000, {}, 1, "SATA", ""},
    {"Tq160", false, "VRK TQ160", 0x40000, {}, 0, "", kNotSupportedFF},
    {"Hvrk320NoPageFF", false, "HVRK320", 0x40000, {}, 0, "",
     "The device does not appear to support inquiry VPD\n0xFF, which is neccessary to determine the interface." +
         kCannot},
    {"RefusedPageFF", false, "VRK-M2", 0x40000, Patch{kPageFF}, 0, "",
     "The device does not appear to support inquiry VPD\n0xFF, which is neccessary to determine the interface." +
         kCannot},
    {"Family1C", false, "VRK-M2", 0x40000, Patch{kPageFF, 22, 0x1C}, 0, "SCSI", ""},
    {"Family25", false, "VRK-M2", 0x40000, Patch{kPageFF, 22, 0x25}, 0, "", kNotSupportedFF},
    {"Family30", false, "VRK-M2", 0x40000, Patch{kPageFF, 22, 0x30}, 0, "",
     "Unable to determine the product\nfamily from inquiry VPD 0xFF." + kCannot},
    {"InterfaceByte03", false, "VRK-M2", 0x20000, Patch{kPageFF, 24, 0x03}, 1, "SATA", ""},
    {"InterfaceByte02", false, "VRK-M2", 0x20000, Patch{kPageFF, 24, 0x02}, 0, "", TransferRefusalText(256)},
    // The VRK-P3: VPD 0xC1 byte 4, mode page 0x18's protocol, the adapter.
    {"P3Scsi", true, "VRK-P3", 0x40000, {}, 0, "SCSI", ""},
    {"P3Sas", true, "VRK-P3/MORVALE/SAS", 0x40000, {}, 2, "SAS", ""},
    {"P3Fc", true, "VRK-P3/MORVALE/FC", 0x40000, {}, 3, "FC", ""},
    {"P3Below256K", true, "VRK-P3/MORVALE/SAS", 0x3FFFF, {}, 0, "", TransferRefusalText(256)},
    {"P3OnHvrk320", true, "HVRK320", 0x40000, {}, 0, "", kNotSupportedC1},
    {"P3OnM2", true, "VRK-M2", 0x40000, {}, 0, "", "Unable to determine the product\nfamily from inquiry VPD 0xC1." + kCannot},
    {"P3FamilyD7", true, "VRK-P3", 0x40000, Patch{kPageC1, 4, 0xD7}, 0, "SCSI", ""},
    {"P3RefusedPageC1", true, "VRK-P3", 0x40000, Patch{kPageC1}, 0, "",
     "The device does not appear to support inquiry VPD\n0xC1, which is neccessary to determine the product." +
         kCannot},
    {"P3RefusedPage18", true, "VRK-P3", 0x40000, Patch{kPage18}, 0, "",
     "The device does not appear to support mode page\n0x18, which is neccessary to determine the interface." +
         kCannot},
    {"P3Protocol16", true, "VRK-P3", 0x40000, Patch{kPage18, 6, 0x16}, 2, "SAS", ""},
    {"P3Protocol04", true, "VRK-P3", 0x40000, Patch{kPage18, 6, 0x04}, 0, "",
     "Unable to determine the interface\ntype from mode page ox18." + kCannot},
};

class Checks : public RunnersFixture, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(Checks, GiveTheInterfaceOrTheRefusal) {
    const CheckRow& row = GetParam();
    start(row.profile, row.maxTransfer, 0);
    if (row.patch) {
        const Patch p = *row.patch;
        auto* drive = drive_.get();
        drive_->setAnswer([drive, p](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdbLength < p.prefix.size() || !std::equal(p.prefix.begin(), p.prefix.end(), r.cdb)) return false;
            if (p.offset < 0) {
                CheckCondition(res, 0x05, 0x24);
                return true;
            }
            res = drive->sim::Drive::execute(r);
            if (static_cast<uint32_t>(p.offset) < res.transferred) r.data[p.offset] = p.value;
            return true;
        });
    }
    drive_->clear();
    const runners::DriveCheck c = row.p3 ? runners::CheckP3Drive() : runners::CheckValueLineDrive();
    EXPECT_EQ(std::string((LPCTSTR)c.refusal), row.refusal);
    if (row.refusal.empty()) {
        EXPECT_EQ(c.family, row.p3 ? 1 : 0);
        EXPECT_EQ(c.interfaceCode, row.code);
        EXPECT_EQ(std::string((LPCTSTR)c.interfaceName), row.interfaceName);
    }
    // Family first, then the interface: the value line asks one page; the VRK-P3 asks its page
    // 0xC1, then (a VRK-P3 family only) MODE SENSE.
    const auto sent = drive_->received();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].cdb[0], 0x12);
    EXPECT_EQ(sent[0].cdb[2], row.p3 ? 0xC1 : 0xFF);
    EXPECT_EQ(sent[0].cdb[4], 255);
}

INSTANTIATE_TEST_SUITE_P(Runners, Checks, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<CheckRow>& i) { return i.param.name; });

}  // namespace
