// MODE SELECT's tape alert flag sub-tests (28 to 30) of both generations, run alone through the
// classes' own run tables, and the faults they catch. Each row is a process of its own, so the
// generation-2 rows run with the 19 flags of a process that never built a generation-3 MODE SELECT
// object.
#include <memory>

#include "compliance/tests/native_pages/modesel.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace {

using vrktest::Make;
using vrktest::ObjectRun;
using vrktest::RecordingDrive;
using vrktest::Verdict;

// Under MRIE 6 the drive also ends the next LOG SENSE of the TapeAlert page RECOVERED ERROR 5D/FF
// after a test flag, where it must report the event in the sense data alone.
RecordingDrive::Answer mrie6AtLogSense(RecordingDrive& d) {
    auto pending = std::make_shared<bool>(false);
    return [&d, pending](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        const bool selectIe = r.cdb[0] == 0x15 && r.transferLength >= 24 && (r.data[12] & 0x3F) == 0x1C;
        const bool readTa = r.cdbLength == 10 && r.cdb[0] == 0x4D && (r.cdb[2] & 0x3F) == 0x2E;
        if (!selectIe && !readTa) return false;
        res = d.sim::Drive::execute(r);
        if (selectIe) {
            if (res.status == sim::status::kGood) *pending = (r.data[15] & 0x0F) == 6 && (r.data[14] & 0x04);
            return true;
        }
        if (*pending && res.status == sim::status::kGood) {
            res.status = sim::status::kCheckCondition;
            res.sense = {};
            res.sense[0] = 0x70;
            res.sense[2] = 0x01;
            res.sense[7] = 0x16;
            res.sense[12] = 0x5D;
            res.sense[13] = 0xFF;
            res.senseLength = 30;
        }
        *pending = false;
        return true;
    };
}


const ObjectRun kTapeAlertRuns[] = {
    // Generation 3 on its drive, with the 26 flags its constructor completes and the negative numbers.
    {.name = "ModeselVrk3Morvale_28", .make = Make<ModeselVrk3Morvale>, .steps = {{28, Verdict::Pass}},
     .expectLines = {"Validating tape alert test bit test", " - DEXCPT=0, TEST BIT=1, FLAG NUMBER=-1 to -64",
                     " - DEXCPT=1, TEST BIT=1, FLAG NUMBER < -64", " - DExcpt=1, Test=1, Flag=0 is illegal, skipping",
                     " - Check that T.A. flag #60 is set", " - Passed validation of tape alert test bit test"}},
    {.name = "ModeselVrk3Morvale_29", .make = Make<ModeselVrk3Morvale>, .steps = {{29, Verdict::Pass}},
     .expectLines = {" - DEXCPT=0, TEST BIT=1, FLAG NUMBER< -64, PER=0",
                     " - DEXCPT=1, TEST BIT=1, FLAG NUMBER=0x7FFF, PER=1", " - DEXCPT=1, TEST BIT=1, FLAG NUMBER < -64",
                     " - Passed val. of tape alert MRIE bit test"}},
    {.name = "ModeselVrk3Morvale_30", .make = Make<ModeselVrk3Morvale>, .steps = {{30, Verdict::Pass}},
     .expectLines = {" - Copy to temporary local buffer", " - Reset 2nd flag #-4", " - TCHANGE MRIE FROM 0x04 to 0x06",
                     " - Check that T.A. flag #60 is set", " - CHANGE DEXCPT BIT",
                     " - Passed val. of tape alert odd n ends test"}},
    // Generation 2 on a TQ-160 drive: no negative numbers in 28 and 29, the 19 flags of the table.
    {.name = "ModeselVrk2Morvale_28", .make = Make<ModeselVrk2Morvale>, .steps = {{28, Verdict::Pass}}, .profile = "VRK TQ160",
     .expectLines = {" - DEXCPT=1, TEST BIT=1, FLAG NUMBER=0x7FFF", " - Passed validation of tape alert test bit test"},
     .absentLines = {"FLAG NUMBER=-1 to -64", " - Check that T.A. flag #7 is set"}},
    {.name = "ModeselVrk2Morvale_29", .make = Make<ModeselVrk2Morvale>, .steps = {{29, Verdict::Pass}}, .profile = "VRK TQ160",
     .expectLines = {" - Passed val. of tape alert MRIE bit test"}, .absentLines = {"FLAG NUMBER< -64"}},
    // Sub-test 30 is the same in both generations and clears its first flag with a negative number,
    // which a generation-2 drive does not know: its first scenario fails there.
    {.name = "ModeselVrk2Morvale_30", .make = Make<ModeselVrk2Morvale>, .steps = {{30, Verdict::Fail}}, .profile = "VRK TQ160",
     .expectLines = {" - Reset 1st flag #-3", " - Changing tape alert flag #-3(0xFFFFFFFD)",
                     " - Failed changing tape alert flag", " - Failed val. of tape alert odd n ends test"}},

    // Fault: the MRIE 6 event reported at the LOG SENSE as well.
    {.name = "ModeselVrk3Morvale_mrie6AtLogSense", .make = Make<ModeselVrk3Morvale>, .steps = {{30, Verdict::Fail}},
     .answer = mrie6AtLogSense,
     .expectLines = {" - CHANGE MRIE FROM 0x00 to 0x06", " - Failed checking T.A. flag status",
                     " - Failed val. of tape alert odd n ends test"}},
};

VRK_OBJECT_RUNS(TapeAlert, kTapeAlertRuns);

}  // namespace
