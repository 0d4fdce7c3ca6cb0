// Every VRK-M2 Brix test object run as the suite runners run it, index 0 with the shipped exclusion
// file, on the Brix drive of its interface: the SCSI layer on "VRK-M2/BRIX/SCSI", the SATA layer on
// "VRK-M2/BRIX/SATA" with ResetTester's interface 1.
#include "tests/compliance/tests/m2brix/brix_rows.h"

namespace {

using namespace vrktest;

std::vector<ObjectRun> Rows() {
    std::vector<ObjectRun> v;
    for (const BrixClass& c : BrixClasses()) {
        for (bool sata : {false, true}) {
            const std::string name = std::string(c.key) + (sata ? "M2SataBrix" : "M2ScsiBrix") + "_all";
            v.push_back(CommandAll(c.key, BrixRun(name, sata ? c.sata : c.scsi, sata, 0), sata));
        }
    }
    return v;
}

const std::vector<ObjectRun> kObjectRuns = Rows();

VRK_OBJECT_RUNS(BrixObjects, kObjectRuns);

}  // namespace
