// The log sense and log select sub-tests of the VRK-M2 native layers: the runs of all, each sub-test
// alone, and the faults they catch.
#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/m2native/logsense.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

ObjectRun Row(std::string name, std::function<ComplianceTest*()> make, ui16 index, bool sata, Verdict v,
              std::vector<std::string> lines) {
    ObjectRun row{.name = std::move(name), .make = std::move(make), .steps = {{index, v}},
                  .exclusions = Exclusions::Shipped, .expectLines = std::move(lines)};
    if (sata) row.profile = kSata;
    return row;
}

// A fault row: the sub-test fails with the lines given.
ObjectRun Answered(ObjectRun row, std::string name, std::function<RecordingDrive::Answer(RecordingDrive&)> answer) {
    row.name = std::move(name);
    row.answer = std::move(answer);
    row.steps[0].verdict = Verdict::Fail;
    return row;
}

#define VRK_SCSI(Stem, index, ...) \
    Row(#Stem "M2ScsiMorvale_" #index, Make<Stem##M2ScsiMorvale>, index, false, Verdict::Pass, __VA_ARGS__)
#define VRK_SATA(Stem, index, ...) \
    Row(#Stem "M2SataMorvale_" #index, Make<Stem##M2SataMorvale>, index, true, Verdict::Pass, __VA_ARGS__)

// A drive whose TapeAlert flag 1 stays set after the read that reported the informational
// exception, until a reset.
RecordingDrive::Answer TapeAlertKept(RecordingDrive& drive) {
    auto reported = std::make_shared<bool>(false);
    return [&drive, reported](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x1D) *reported = false;  // the tester's reset is a SEND DIAGNOSTIC
        if (r.cdb[0] != 0x4D || (r.cdb[2] & 0x3F) != 0x2E) return false;
        res = drive.sim::Drive::execute(r);
        if (res.status == sim::status::kCheckCondition) *reported = true;
        else if (*reported && res.transferred > 8) r.data[8] = 0x01;
        return true;
    };
}

// A drive whose LOG SELECT of the default thresholds (page control 2, no list) resets the compression
// page as well.
RecordingDrive::Answer ThresholdResetClearsCompression(RecordingDrive& drive) {
    return [&drive](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x4C || r.cdb[2] != 0x80 || r.cdb[7] != 0 || r.cdb[8] != 0) return false;
        res = drive.sim::Drive::execute(r);
        const uint8_t cumulative[10] = {0x4C, 0x00, 0xC0};
        sim::ScsiRequest also = r;
        also.cdb = cumulative;
        drive.sim::Drive::execute(also);
        return true;
    };
}

const ObjectRun kLogRuns[] = {
    Row("LogsenseM2ScsiMorvale_all", Make<LogsenseM2ScsiMorvale>, 0, false, Verdict::Pass, {}),
    Row("LogsenseM2SataMorvale_all", Make<LogsenseM2SataMorvale>, 0, true, Verdict::Pass, {}),
    Row("LogselM2ScsiMorvale_all", Make<LogselM2ScsiMorvale>, 0, false, Verdict::Pass, {}),
    Row("LogselM2SataMorvale_all", Make<LogselM2SataMorvale>, 0, true, Verdict::Pass, {}),

    VRK_SCSI(Logsense, 16, {" First get flags causes check cond.", " - Get flag 2nd time, should all be reset",
                            " - Verify byte #3 = 0x40", " - Passed validation of tape alert params test"}),
    VRK_SCSI(Logsense, 18, {" - Set DCE bit on page byte #18(0x12)", " - Write data to tape, blk size = 65536(0x00010000)",
                            " - Passed validation of R/W comp. ratio stats. test"}),
    VRK_SATA(Logsense, 15, {" - Verify byte #0 = 0x07", " - Passed validation of last n error events test"}),
    VRK_SCSI(Logsel, 6, {" - Param list length set to 0x8000, when PCR set", " - Verify PC(0x32) was reset in previous attempt",
                         " - Passed validation of PCR bit test"}),
    VRK_SCSI(Logsel, 7, {" - Param list length set to 0x0002, when SP set", " - Passed validation of SP bit test"}),
    VRK_SCSI(Logsel, 8, {" - Verifing PC(0x03)'s cumulative values were NOT def'd",
                         " - Verify PC(0x32) was NOT reset in previous attempt",
                         " - Verifing PC(0x02)'s threshold values were NOT def'd",
                         " - Verify PC(0x32) was reset in previous attempt", " - Passed validation of PC field test"}),
    // Log select's number 10 is its parameter list length test.
    VRK_SCSI(Logsel, 10, {" - Parameter list len 0x0050 should be rejected\n - The page code = 0x02\n"
                          " - The parameter type is 0x03\n - This param. len. is multiple page boundary",
                          " - Parameter list len 0x004F should be rejected\n - The page code = 0x32",
                          " - Passed validation of parameter list length test"}),

    // TapeAlert flags not cleared by the read that reported them.
    Answered(VRK_SCSI(Logsense, 16, {" - Get flag 2nd time, should all be reset", " - Byte #8 = 0x01, instead of 0x00",
                                     " - Failed validation of tape alert params test"}),
             "LogsenseM2ScsiMorvale_tapeAlertKept", TapeAlertKept),
    // The default thresholds' reset clearing page 0x32.
    Answered(VRK_SCSI(Logsel, 8, {" - PC(0x32) was reset when it should NOT have been", " - Failed validation of PC field test"}),
             "LogselM2ScsiMorvale_thresholdResetClearsCompression", ThresholdResetClearsCompression),
};

#undef VRK_SCSI
#undef VRK_SATA

VRK_OBJECT_RUNS(M2Log, kLogRuns);

class M2LogMends : public ObjectRunFixture {};

// The list length test sends 1,012 LOG SELECTs per page: 3,036.
TEST_F(M2LogMends, ListLengthCommands) {
    ObjectRun row = Row("lengths", Make<LogselM2ScsiMorvale>, 10, false, Verdict::Pass, {});
    start(row);
    EXPECT_EQ(Verdict::Pass, runIndex(row, 10).verdict);
    size_t selects = 0;
    for (const auto& r : drive()->received()) selects += r.cdb[0] == 0x4C;
    EXPECT_EQ(3036u, selects);
}

// A compare read that fails (the PC field test's first comparison of the thresholds) leaves the
// tester in its own transfer mode.
TEST_F(M2LogMends, AFailedComparedReadRestoresTheTransferMode) {
    ObjectRun row = Row("comparedReadFails", Make<LogselM2ScsiMorvale>, 8, false, Verdict::Fail,
                        {" - Verifing PC(0x02)'s threshold values were def'd", " - Failed validation of PC field test"});
    row.faults = [](RecordingDrive& d) {
        std::vector<sim::FaultScope> v;
        v.push_back(d.faults().failCommand(sim::status::kCheckCondition,
                                           sim::Sense::fixed(sim::key::kHardwareError, sim::asc::kInternalTargetFailure),
                                           {.opcode = 0x4D, .nth = 2}));
        return v;
    };
    runRow(row);
    EXPECT_FALSE(sim_state().compare_mode);
}

}  // namespace
