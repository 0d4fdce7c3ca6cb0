// Every VRK-M2 KRT SCSI test object run as the suite runners run it, index 0 with the shipped
// exclusion file and the personality argument, on "VRK-M2/KRT/SCSI".
#include "compliance/tests/command_list.h"
#include "tests/compliance/tests/krt_m2/scsi_classes.h"
#include "tests/compliance/tests/krt_m2/scsi_rows.h"

namespace {

using namespace vrktest;

std::vector<ObjectRun> Rows() {
    std::vector<ObjectRun> v;
#define VRK_KRT_SCSI_OBJECTS(Stem, stem, vrk2) \
    v.push_back(CommandAll(#Stem, KrtAll(#Stem "M2ScsiKrt", Make<Stem##M2ScsiKrt>, false), false));
    VRK_COMMAND_LIST(VRK_KRT_SCSI_OBJECTS)
#undef VRK_KRT_SCSI_OBJECTS
    return v;
}

const std::vector<ObjectRun> kObjectRuns = Rows();

VRK_OBJECT_RUNS(KrtScsiObjects, kObjectRuns);

}  // namespace
