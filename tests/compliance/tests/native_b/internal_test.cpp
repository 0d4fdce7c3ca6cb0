// The internal features: every object run of both generations, the faults their sub-tests catch,
// and what the drive holds after the sub-tests that change its identity.
#include <algorithm>
#include <optional>

#include "compliance/tests/native_b/internal.h"
#include "tests/compliance/tests/native_b/drive_answers.h"

namespace {

using vrktest::InOrder;
using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::Verdict;

const ObjectRun kInternalRuns[] = {
    {.name = "InternalVrk3Morvale_all", .make = Make<InternalVrk3Morvale>, .steps = {{0, Verdict::Pass}},
     .expectLines = {"----------------------------- WWUIdentifier -------------------------------------",
                     " - Passed validation of manuf. SOS feature", " - Passed validation of inq. page 0xFF test"}},
    {.name = "InternalVrk2Morvale", .make = Make<InternalVrk2Morvale>, .steps = InOrder("PPPPPPPPP"),
     .profile = "VRK TQ160",
     .expectLines = {" - Readbuf ID = 0x32 (FLASH - 1MB)", " - Testing ManufMode parameter",
                     " - Passed validation of mode select page 3D test"}},
    // A drive whose page 0x98 keeps its old values.
    {.name = "InternalVrk3Morvale_page98Kept", .make = Make<InternalVrk3Morvale>, .steps = {{5, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x1D, 0x10, 0x00, 0x00, 0x10}),
     .expectLines = {" - Validating byte #14 = 0x12", " - Reset value back to orginal value",
                     " - Failed validation of send. diag. page 98 test"}},
    // A short memory window.
    {.name = "InternalVrk3Morvale_shortWindow", .make = Make<InternalVrk3Morvale>, .steps = {{1, Verdict::Fail}},
     .answer = vrktest::PatchedReply({0x3C, 0x02, 0x31}, [](const sim::ScsiRequest&, sim::ScsiResult& res) {
         if (res.transferred > 0) --res.transferred;
     }),
     .expectLines = {" - Receive 8191 bytes, and expected 8192 bytes", " - Failed validation of read buf. ID's test"}},
    // A drive that accepts a parameter list with PF set.
    {.name = "InternalVrk3Morvale_pfAccepted", .make = Make<InternalVrk3Morvale>, .steps = {{3, Verdict::Fail}},
     .answer = vrktest::AcceptedUnseen({0x1D, 0x10, 0x00, 0x00, 0x01}),
     .expectLines = {" - Sending PF bit set, param list length = 1 (0x0001)",
                     " - Failed validation of send. diag. PF bit test"}},
};

VRK_OBJECT_RUNS(Internal, kInternalRuns);

}  // namespace

namespace {

using vrktest::RecordingDrive;

// What sub-tests 2 and 7 change: the serial numbers of inquiry pages 0xFF and 0x80 and the
// manufacturing parameters of mode page 0x3D, read straight from the drive.
struct Identity {
    std::vector<uint8_t> pageFF, page80, page3D;
};

// Sub-tests 2 and 7 of both generations give the drive back its serial numbers and manufacturing
// parameters, whether they pass or fail (a check that finds another value, a MODE SELECT refused
// after the first parameter was set).
struct RestoreRow {
    std::string name;
    std::function<ComplianceTest*()> make;
    std::string profile;
    ui16 index;
    Verdict verdict;
    std::function<RecordingDrive::Answer(RecordingDrive&)> answer = {};
    std::optional<sim::FaultMatch> refusedModeSelect = {};
};

void PrintTo(const RestoreRow& row, std::ostream* os) { *os << row.name; }

// Page 0x80 reports another OEM serial number once the test has set its own.
const auto kOtherOemSerial =
    vrktest::PatchedReply({0x12, 0x01, 0x80}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (res.transferred >= 14 && std::equal(r.data + 4, r.data + 14, "OEM1234567")) r.data[13] = '8';
    });

const RestoreRow kRestoreRows[] = {
    {"gen3_2", Make<InternalVrk3Morvale>, "VRK-M2", 2, Verdict::Pass},
    {"gen3_2_failing", Make<InternalVrk3Morvale>, "VRK-M2", 2, Verdict::Fail, kOtherOemSerial},
    {"gen3_7", Make<InternalVrk3Morvale>, "VRK-M2", 7, Verdict::Pass},
    // The second parameter's padded list (the fourth MODE SELECT: each odd list is refused once).
    {"gen3_7_failing", Make<InternalVrk3Morvale>, "VRK-M2", 7, Verdict::Fail, {}, sim::FaultMatch{.opcode = 0x55, .nth = 4}},
    {"gen2_2", Make<InternalVrk2Morvale>, "VRK TQ160", 2, Verdict::Pass},
    {"gen2_2_failing", Make<InternalVrk2Morvale>, "VRK TQ160", 2, Verdict::Fail, kOtherOemSerial},
    {"gen2_7", Make<InternalVrk2Morvale>, "VRK TQ160", 7, Verdict::Pass},
    {"gen2_7_failing", Make<InternalVrk2Morvale>, "VRK TQ160", 7, Verdict::Fail, {}, sim::FaultMatch{.opcode = 0x55, .nth = 2}},
};

class InternalRestores : public vrktest::ObjectRunFixture, public ::testing::WithParamInterface<RestoreRow> {
protected:
    std::vector<uint8_t> dataIn(std::vector<uint8_t> cdb, uint32_t n) {
        std::vector<uint8_t> buf(n);
        sim::ScsiResult res;
        for (int attempt = 0; attempt < 4; ++attempt) {  // past the unit attentions
            sim::ScsiRequest r;
            r.cdb = cdb.data();
            r.cdbLength = static_cast<uint8_t>(cdb.size());
            r.direction = sim::DataDirection::In;
            r.data = buf.data();
            r.transferLength = n;
            r.timeoutSeconds = 60;
            res = drive()->sim::Drive::execute(r);
            if (res.status == sim::status::kGood) break;
        }
        EXPECT_EQ(sim::status::kGood, res.status);
        buf.resize(res.transferred);
        return buf;
    }
    Identity identity() {
        return {dataIn({0x12, 0x01, 0xFF, 0, 46, 0}, 46), dataIn({0x12, 0x01, 0x80, 0, 14, 0}, 14),
                dataIn({0x5A, 0x00, 0x3D, 0, 0, 0, 0, 0xFF, 0xFF, 0}, 0xFFFF)};
    }
};

TEST_P(InternalRestores, SerialNumbersAndManufacturingParametersAreGivenBack) {
    const RestoreRow& row = GetParam();
    const ObjectRun run{.name = row.name, .make = row.make, .steps = {}, .profile = row.profile};
    start(run);
    ASSERT_FALSE(HasFatalFailure());
    const Identity before = identity();
    ASSERT_GT(before.page3D.size(), 18u);
    if (row.answer) drive()->setAnswer(row.answer(*drive()));
    std::optional<sim::FaultScope> refused;
    if (row.refusedModeSelect)
        refused.emplace(drive()->faults().failCommand(
            sim::status::kCheckCondition,
            sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInParameterList), *row.refusedModeSelect));
    log().clear();
    const vrktest::RunOutcome o = runIndex(run, row.index);
    EXPECT_EQ(vrktest::VerdictName(row.verdict), std::string(vrktest::VerdictName(o.verdict))) << log().text();
    refused.reset();
    drive()->setAnswer({});
    const Identity after = identity();
    EXPECT_EQ(before.pageFF, after.pageFF) << "the maker's serial number";
    EXPECT_EQ(before.page80, after.page80) << "the OEM serial number";
    EXPECT_EQ(before.page3D, after.page3D) << "the manufacturing parameters";
}

INSTANTIATE_TEST_SUITE_P(Objects, InternalRestores, ::testing::ValuesIn(kRestoreRows),
                         [](const ::testing::TestParamInfo<RestoreRow>& i) { return i.param.name; });

}  // namespace
