// The KRT SATA layer's own texts in the bodies it shares with the native SATA layer: the immediate
// LOCATE's busy check says the drive is busy locating (the native locate names the unload).
#include "tests/compliance/tests/krt_m2/sata_classes.h"
#include "tests/compliance/tests/krt_m2/scsi_rows.h"

namespace {

using namespace vrktest;

ObjectRun Texts(std::string name, std::function<ComplianceTest*()> make, ui16 index, std::vector<std::string> lines,
                std::vector<std::string> absent) {
    ObjectRun row = KrtAlone(std::move(name), std::move(make), true, index, Verdict::Pass, std::move(lines));
    row.name += "_texts";
    row.absentLines = std::move(absent);
    return row;
}

// LOCATE runs its immediate bit test (sub-test 6) at position 10.
const ObjectRun kTextRuns[] = {
    Texts("LocateM2SataKrt", Make<LocateM2SataKrt>, 10,
          {" - Verify proper status with next cmd\n - The drive is busy locating, issue a test cmd"},
          {" - The drive is busy unloading, issue a test cmd"}),
};

VRK_OBJECT_RUNS(KrtSataTexts, kTextRuns);

}  // namespace
