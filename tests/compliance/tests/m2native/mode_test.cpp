// The mode sense and mode select sub-tests of the VRK-M2 native layers: the runs of all, the page
// control walk, the list lengths and the RLEC tests alone, and the faults they catch.
#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/m2native/modesense.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

ObjectRun Row(std::string name, std::function<ComplianceTest*()> make, ui16 index, bool sata,
              std::vector<std::string> lines = {}) {
    ObjectRun row{.name = std::move(name), .make = std::move(make), .steps = {{index, Verdict::Pass}},
                  .exclusions = Exclusions::Shipped, .expectLines = std::move(lines)};
    if (sata) row.profile = kSata;
    return row;
}

ObjectRun Faulty(ObjectRun row, std::string name, std::function<RecordingDrive::Answer(RecordingDrive&)> answer,
                 std::vector<std::string> lines) {
    row.name = std::move(name);
    row.answer = std::move(answer);
    row.steps[0].verdict = Verdict::Fail;
    row.expectLines = std::move(lines);
    return row;
}

#define VRK_SCSI(Stem, index, ...) Row(#Stem "M2ScsiMorvale_" #index, Make<Stem##M2ScsiMorvale>, index, false, ##__VA_ARGS__)
#define VRK_SATA(Stem, index, ...) Row(#Stem "M2SataMorvale_" #index, Make<Stem##M2SataMorvale>, index, true, ##__VA_ARGS__)

// A drive that reports its own MODE SELECT's parameter change to the initiator that made it: the
// REQUEST SENSE after a MODE SELECT answers 6/2A/01.
RecordingDrive::Answer OwnAttention(RecordingDrive& drive) {
    auto selected = std::make_shared<bool>(false);
    return [&drive, selected](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] == 0x15 || r.cdb[0] == 0x55) *selected = true;
        if (r.cdb[0] != 0x03 || !*selected) return false;
        *selected = false;
        res = drive.sim::Drive::execute(r);
        if (res.status == sim::status::kGood && res.transferred > 13) {
            r.data[2] = 0x06;
            r.data[12] = 0x2A;
            r.data[13] = 0x01;
        }
        return true;
    };
}

const ObjectRun kModeRuns[] = {
    Row("ModesenseM2ScsiMorvale_all", Make<ModesenseM2ScsiMorvale>, 0, false),
    Row("ModesenseM2SataMorvale_all", Make<ModesenseM2SataMorvale>, 0, true),
    Row("ModeselM2ScsiMorvale_all", Make<ModeselM2ScsiMorvale>, 0, false),
    Row("ModeselM2SataMorvale_all", Make<ModeselM2SataMorvale>, 0, true),

    VRK_SCSI(Modesense, 10, {" - Page control = 0x03 should produce a check cond.",
                             " - Get expected unit atten. for initiator #1", " - Expect NO unit atten. for initiator #1",
                             " - Verify current values = default values after reset",
                             " - Passed validation of PC field (CDB-6) test"}),
    VRK_SCSI(Modesense, 11, {" - Create an illegal value", " - Restore the original value",
                             " - Passed validation of PC field (CDB-10) test"}),
    VRK_SATA(Modesense, 10, {" - Passed validation of PC field (CDB-6) test"}),
    VRK_SCSI(Modesel, 12, {" - Issue cmd with param. list len. = 0x00\n - This cmd should be accepted by the target",
                           " - Issue cmd with param. list len. = 0x02\n - This cmd should be rejected by the target",
                           " - Passed validation of param. list len. (CDB-6) test"}),
    VRK_SCSI(Modesel, 13, {" - Issue cmd with param. list len. = 0x0008\n - This cmd should be accepted by the target",
                           " - Passed validation of param. list len. (CDB-10) test"}),
    VRK_SCSI(Modesel, 22, {" - Testing only parameter #6 on read error cntr page", " - Set the TMC value to (>) case",
                           " - Expect unit atten. to be generated for init. #1",
                           " - Passed val. of RLEC bit comparison test"}),
    VRK_SCSI(Modesel, 23, {" - Only possible to test param #5", " - Verify proper sense data for init. #1",
                           " - Passed val. of RLEC bit max. value test"}),
    VRK_SATA(Modesel, 22, {" - Passed val. of RLEC bit comparison test"}),

    // A changeable error recovery page that offers bits 0 and 2 of byte 14 (PER and DTE).
    Faulty(VRK_SCSI(Modesense, 10), "ModesenseM2ScsiMorvale_maskExtraBit",
           PatchedReply({0x1A, 0x00, 0x41}, [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
               if (res.status == sim::status::kGood && res.transferred > 14 && r.data[12] == 0x01) r.data[14] = 0x05;
           }),
           {" - Get changeable values on error recovery page", " - Read buffer byte #14(0x000E) != 0x04",
            " - Failed validation of PC field (CDB-6) test"}),
    Faulty(VRK_SCSI(Modesense, 10), "ModesenseM2ScsiMorvale_ownAttention", OwnAttention,
           {" - Get expected unit atten. for initiator #1", " - SC found to be = 0x06",
            " - Failed validation of PC field (CDB-6) test"}),
};

#undef VRK_SCSI
#undef VRK_SATA

VRK_OBJECT_RUNS(M2Modes, kModeRuns);

class M2ModeMends : public ObjectRunFixture {};

// A compare read that fails (the read back after the first MODE SELECT: the fifth MODE SENSE, after
// the two media waits' and the page control 3 one) leaves the tester in its own transfer mode.
TEST_F(M2ModeMends, AFailedComparedReadRestoresTheTransferMode) {
    ObjectRun row = Row("comparedReadFails", Make<ModesenseM2ScsiMorvale>, 10, false,
                        {" - Execute hardware compare upon current values", " - Failed validation of PC field (CDB-6) test"});
    row.steps[0].verdict = Verdict::Fail;
    row.faults = [](RecordingDrive& d) {
        std::vector<sim::FaultScope> v;
        v.push_back(d.faults().failCommand(sim::status::kCheckCondition,
                                           sim::Sense::fixed(sim::key::kHardwareError, sim::asc::kInternalTargetFailure),
                                           {.opcode = 0x1A, .nth = 5}));
        return v;
    };
    runRow(row);
    EXPECT_FALSE(sim_state().compare_mode);
}

}  // namespace
