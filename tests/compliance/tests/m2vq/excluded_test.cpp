// The numbers the shipped exclusion file lists for the keys the VQ classes share with the native
// ones, each run alone on the VQ drives: Readbuf 13 passes over SCSI and fails over SATA (its bridge
// moves an odd length one byte short); Misc 183 fails on both (its wait ends with the tape ready,
// not calibrating); Modesel 34 fails on both (the VQ drive keeps pages 0x09 and 0x30), and passes on
// the native drive.
#include "tests/compliance/tests/m2vq/vq_rows.h"

namespace {

using namespace vrktest;

const std::vector<std::string> kDataSecurity = {" - Failed validation mode sel. data security page test"};

const ObjectRun kExcludedRuns[] = {
    VqAlone("ReadbufM2ScsiVq", Make<ReadbufM2ScsiVq>, false, 13, Verdict::Pass, kEchoDescOverScsi),
    VqAlone("ReadbufM2SataVq", Make<ReadbufM2SataVq>, true, 13, Verdict::Fail, kEchoDescOverSata),
    VqAlone("MiscM2ScsiVq", Make<MiscM2ScsiVq>, false, 183, Verdict::Fail, kTapeReadyNotCalibrating),
    VqAlone("MiscM2SataVq", Make<MiscM2SataVq>, true, 183, Verdict::Fail, kTapeReadyNotCalibrating),
    VqAlone("ModeselM2ScsiVq", Make<ModeselM2ScsiVq>, false, 34, Verdict::Fail, kDataSecurity),
    VqAlone("ModeselM2SataVq", Make<ModeselM2SataVq>, true, 34, Verdict::Fail, kDataSecurity),
    {.name = "ModeselM2ScsiMorvale_34", .make = Make<ModeselM2ScsiMorvale>, .steps = {{34, Verdict::Pass}},
     .exclusions = Exclusions::Shipped, .expectLines = {" - Passed validation mode sel. data security page test"}},
};

VRK_OBJECT_RUNS(VqExcluded, kExcludedRuns);

}  // namespace
