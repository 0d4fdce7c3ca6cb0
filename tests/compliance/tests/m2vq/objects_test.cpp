// Every VRK-M2 VQ test object run as the suite runners run it, index 0 with the shipped exclusion
// file, on the VQ drive of its interface: the SCSI layer on "VRK-M2/VQ/SCSI", the SATA layer on
// "VRK-M2/VQ/SATA" with ResetTester's interface 1.
#include "compliance/tests/command_list.h"
#include "tests/compliance/tests/m2vq/vq_rows.h"

namespace {

using namespace vrktest;

std::vector<ObjectRun> Rows() {
    std::vector<ObjectRun> v;
    auto add = [&](const std::string& key, ComplianceTest* (*scsi)(), ComplianceTest* (*sata)()) {
        v.push_back(CommandAll(key, VqAll(key + "M2ScsiVq", scsi, false), false));
        v.push_back(CommandAll(key, VqAll(key + "M2SataVq", sata, true), true));
    };
#define VRK_VQ_OBJECTS(Stem, stem, vrk2) add(#Stem, Make<Stem##M2ScsiVq>, Make<Stem##M2SataVq>);
    VRK_COMMAND_LIST(VRK_VQ_OBJECTS)
#undef VRK_VQ_OBJECTS
    return v;
}

const std::vector<ObjectRun> kObjectRuns = Rows();

VRK_OBJECT_RUNS(VqObjects, kObjectRuns);

}  // namespace
