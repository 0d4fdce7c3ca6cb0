// Every VRK-M2 KRTX test object run as the suite runners run it, index 0 with the shipped exclusion
// file, on the KRTX drive of its interface: the SCSI layer on "VRK-M2/KRTX/SCSI", the SATA layer on
// "VRK-M2/KRTX/SATA" with ResetTester's interface 1, as the runners pass it.
#include "compliance/tests/m2krtx/erase.h"
#include "compliance/tests/m2krtx/glc.h"
#include "compliance/tests/m2krtx/inquiry.h"
#include "compliance/tests/m2krtx/internal.h"
#include "compliance/tests/m2krtx/load.h"
#include "compliance/tests/m2krtx/locate.h"
#include "compliance/tests/m2krtx/lockreel.h"
#include "compliance/tests/m2krtx/logsel.h"
#include "compliance/tests/m2krtx/logsense.h"
#include "compliance/tests/m2krtx/medrmv.h"
#include "compliance/tests/m2krtx/misc.h"
#include "compliance/tests/m2krtx/modesel.h"
#include "compliance/tests/m2krtx/modesense.h"
#include "compliance/tests/m2krtx/persisresin.h"
#include "compliance/tests/m2krtx/persisresout.h"
#include "compliance/tests/m2krtx/read.h"
#include "compliance/tests/m2krtx/readattrib.h"
#include "compliance/tests/m2krtx/readblk.h"
#include "compliance/tests/m2krtx/readbuf.h"
#include "compliance/tests/m2krtx/readpos.h"
#include "compliance/tests/m2krtx/recdiag.h"
#include "compliance/tests/m2krtx/release.h"
#include "compliance/tests/m2krtx/repdensity.h"
#include "compliance/tests/m2krtx/repdevid.h"
#include "compliance/tests/m2krtx/repluns.h"
#include "compliance/tests/m2krtx/reserve.h"
#include "compliance/tests/m2krtx/rewind.h"
#include "compliance/tests/m2krtx/senddiag.h"
#include "compliance/tests/m2krtx/sense.h"
#include "compliance/tests/m2krtx/servo.h"
#include "compliance/tests/m2krtx/setdevid.h"
#include "compliance/tests/m2krtx/space.h"
#include "compliance/tests/m2krtx/system.h"
#include "compliance/tests/m2krtx/tur.h"
#include "compliance/tests/m2krtx/vscc.h"
#include "compliance/tests/m2krtx/vscd.h"
#include "compliance/tests/m2krtx/write.h"
#include "compliance/tests/m2krtx/writeattrib.h"
#include "compliance/tests/m2krtx/writebuf.h"
#include "compliance/tests/m2krtx/writeflmrk.h"
#include "compliance/tests/command_list.h"
#include "tests/compliance/tests/m2krtx/krtx_rows.h"

namespace {

using namespace vrktest;

std::vector<ObjectRun> Rows() {
    std::vector<ObjectRun> v;
    auto add = [&](const std::string& key, ComplianceTest* (*scsi)(), ComplianceTest* (*sata)()) {
        // The log sense runs of all stand in its own test file; Reserve has no run of all.
        if (key == "Logsense" || key == "Reserve") return;
        v.push_back(CommandAll(key, KrtxAll(key + "M2ScsiKrtx", scsi, false), false));
        v.push_back(CommandAll(key, KrtxAll(key + "M2SataKrtx", sata, true), true));
    };
#define VRK_KRTX_OBJECTS(Stem, stem, vrk2) add(#Stem, Make<Stem##M2ScsiKrtx>, Make<Stem##M2SataKrtx>);
    VRK_COMMAND_LIST(VRK_KRTX_OBJECTS)
#undef VRK_KRTX_OBJECTS
    return v;
}

const std::vector<ObjectRun> kObjectRuns = Rows();

VRK_OBJECT_RUNS(KrtxObjects, kObjectRuns);

}  // namespace
