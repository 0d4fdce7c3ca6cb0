// Every VRK-P3 test object whose sub-tests are inherited or of the shared kinds, run as the suite
// runners run it, index 0 with the shipped exclusion file: the native classes on "VRK-P3", the VQ
// classes on "VRK-P3/VQ/SCSI", both over SCSI (interface 0).
#include <gtest/gtest.h>

#include "tests/compliance/tests/vrkp3/p3_rows.h"

namespace {

using namespace vrktest;
using namespace p3test;

ObjectRun All(const char* key, bool vq, std::function<ComplianceTest*()> make) {
    ObjectRun row{.name = std::string(key) + (vq ? "P3Vq" : "P3Morvale") + "_all",
                  .make = std::move(make),
                  .steps = {{0, Verdict::Pass}},
                  .profile = vq ? kVqProfile : kNativeProfile,
                  .hostInterface = 0,
                  .exclusions = Exclusions::Shipped};
    return P3All(key, std::move(row));
}

std::vector<ObjectRun> Runs() {
    std::vector<ObjectRun> rows;
    for (const P3Class& c : kFrameClasses) {
        rows.push_back(All(c.key, false, c.native));
        rows.push_back(All(c.key, true, c.vq));
    }
    return rows;
}

VRK_OBJECT_RUNS(P3Objects, Runs());

}  // namespace
