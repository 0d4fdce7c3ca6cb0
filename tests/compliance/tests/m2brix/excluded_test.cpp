// The numbers the shipped exclusion file lists for the keys the Brix classes share with the native
// ones, each run alone on the Brix drives: Readbuf 13 passes over SCSI and fails over SATA (its
// bridge moves an odd length one byte short); Misc 183 fails on both (its wait ends with the tape
// ready, not calibrating).
#include "tests/compliance/tests/m2brix/brix_rows.h"

namespace {

using namespace vrktest;

const std::vector<std::string> kCalibrating = {" - Succeeded waiting for media access ready state",
                                               " - Verifing SC=0x05, ASC=0x24, ASCQ=0x84", " - SC found to be = 0x04",
                                               " - Failed validation CUP while tape cal. test"};

const ObjectRun kExcludedRuns[] = {
    BrixRun("ReadbufM2ScsiBrix_13", Make<ReadbufM2ScsiBrix>, false, 13, Verdict::Pass,
            {" - Passed validation of echo buffer desc. mode test"}),
    BrixRun("ReadbufM2SataBrix_13", Make<ReadbufM2SataBrix>, true, 13, Verdict::Fail,
            {" - Receive 2 bytes, and expected 3 bytes", " - Failed validation of echo buffer desc. mode test"}),
    BrixRun("MiscM2ScsiBrix_183", Make<MiscM2ScsiBrix>, false, 183, Verdict::Fail, kCalibrating),
    BrixRun("MiscM2SataBrix_183", Make<MiscM2SataBrix>, true, 183, Verdict::Fail, kCalibrating),
};

VRK_OBJECT_RUNS(BrixExcluded, kExcludedRuns);

}  // namespace
