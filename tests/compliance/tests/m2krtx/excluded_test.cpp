// The numbers the shipped exclusion file lists for the keys the KRTX classes share with the native
// ones, each run alone on the KRTX drives, as the native rows run them: Readbuf 13 passes over SCSI
// and fails over SATA (its bridge moves an odd length one byte short); Misc 183 fails on both (its
// wait ends with the tape ready, not calibrating).
#include "compliance/tests/m2krtx/misc.h"
#include "compliance/tests/m2krtx/readbuf.h"
#include "tests/compliance/tests/m2krtx/krtx_rows.h"

namespace {

using namespace vrktest;

const ObjectRun kExcludedRuns[] = {
    KrtxAlone("ReadbufM2ScsiKrtx", Make<ReadbufM2ScsiKrtx>, false, 13, Verdict::Pass, kEchoDescOverScsi),
    KrtxAlone("ReadbufM2SataKrtx", Make<ReadbufM2SataKrtx>, true, 13, Verdict::Fail, kEchoDescOverSata),
    KrtxAlone("MiscM2ScsiKrtx", Make<MiscM2ScsiKrtx>, false, 183, Verdict::Fail, kTapeReadyNotCalibrating),
    KrtxAlone("MiscM2SataKrtx", Make<MiscM2SataKrtx>, true, 183, Verdict::Fail, kTapeReadyNotCalibrating),
};

VRK_OBJECT_RUNS(KrtxExcluded, kExcludedRuns);

}  // namespace
