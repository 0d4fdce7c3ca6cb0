// The numbers the shipped exclusion file lists for the keys the KRTX classes share with the native
// ones, each run alone on the KRTX drives, as the native rows run them: Readbuf 13 passes over SCSI
// and fails over SATA (its bridge moves an odd length one byte short); Misc 183 fails on both (its
// wait ends with the tape ready, not calibrating).
#include "compliance/tests/m2krtx/misc.h"
#include "compliance/tests/m2krtx/readbuf.h"
#include "tests/compliance/tests/m2krtx/krtx_rows.h"

namespace {

using namespace vrktest;

const std::vector<std::string> kCalibrating = {" - Succeeded waiting for media access ready state",
                                               " - Verifing SC=0x05, ASC=0x24, ASCQ=0x84", " - SC found to be = 0x04",
                                               " - Failed validation CUP while tape cal. test"};

const ObjectRun kExcludedRuns[] = {
    KrtxAlone("ReadbufM2ScsiKrtx", Make<ReadbufM2ScsiKrtx>, false, 13, Verdict::Pass,
              {" - Passed validation of echo buffer desc. mode test"}),
    KrtxAlone("ReadbufM2SataKrtx", Make<ReadbufM2SataKrtx>, true, 13, Verdict::Fail,
              {" - Receive 2 bytes, and expected 3 bytes", " - Failed validation of echo buffer desc. mode test"}),
    KrtxAlone("MiscM2ScsiKrtx", Make<MiscM2ScsiKrtx>, false, 183, Verdict::Fail, kCalibrating),
    KrtxAlone("MiscM2SataKrtx", Make<MiscM2SataKrtx>, true, 183, Verdict::Fail, kCalibrating),
};

VRK_OBJECT_RUNS(KrtxExcluded, kExcludedRuns);

}  // namespace
