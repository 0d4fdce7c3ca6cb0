// Every VRK-M2 native test object run as the suite runners run it, index 0 with the shipped
// exclusion file, on the virtual drive of its interface: the SCSI layer on "VRK-M2", the SATA layer
// on "VRK-M2/MORVALE/SATA" with ResetTester's interface 1, as the runners pass it.
#include "compliance/tests/m2native/erase.h"
#include "compliance/tests/m2native/glc.h"
#include "compliance/tests/m2native/inquiry.h"
#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/m2native/load.h"
#include "compliance/tests/m2native/locate.h"
#include "compliance/tests/m2native/lockreel.h"
#include "compliance/tests/m2native/medrmv.h"
#include "compliance/tests/m2native/misc.h"
#include "compliance/tests/m2native/modesel.h"
#include "compliance/tests/m2native/modesense.h"
#include "compliance/tests/m2native/readattrib.h"
#include "compliance/tests/m2native/readblk.h"
#include "compliance/tests/m2native/readbuf.h"
#include "compliance/tests/m2native/readpos.h"
#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/m2native/release.h"
#include "compliance/tests/m2native/repdensity.h"
#include "compliance/tests/m2native/repdevid.h"
#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/m2native/rewind.h"
#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/m2native/servo.h"
#include "compliance/tests/m2native/setdevid.h"
#include "compliance/tests/m2native/space.h"
#include "compliance/tests/m2native/system.h"
#include "compliance/tests/m2native/writebuf.h"
#include "compliance/tests/m2native/write.h"
#include "compliance/tests/m2native/read.h"
#include "compliance/tests/m2native/persisresout.h"
#include "compliance/tests/m2native/persisresin.h"
#include "compliance/tests/m2native/logsense.h"
#include "compliance/tests/m2native/logsel.h"
#include "compliance/tests/m2native/tur.h"
#include "compliance/tests/m2native/vscc.h"
#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/m2native/writeflmrk.h"
#include "compliance/tests/command_list.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace {

using namespace vrktest;

// A run of all on the SCSI drive, and one on the SATA drive.
ObjectRun Scsi(std::string name, std::function<ComplianceTest*()> make) {
    return {.name = std::move(name) + "_all", .make = std::move(make), .steps = {{0, Verdict::Pass}},
            .exclusions = Exclusions::Shipped};
}
ObjectRun Sata(std::string name, std::function<ComplianceTest*()> make) {
    ObjectRun row = Scsi(std::move(name), std::move(make));
    row.profile = kSata;
    return row;
}

// The runs of all that stand in their command's own test file (the reservation, mode, log, inquiry
// and attribute tests).
bool OwnFile(const std::string& key, bool sata) {
    if (key == "Reserve" || key == "Modesense" || key == "Modesel" || key == "Logsense" || key == "Logsel") return true;
    if (key == "Persisresin") return !sata;
    return sata && (key == "Writeattrib" || key == "Vscd" || key == "Inquiry" || key == "Readattrib");
}

void Add(std::vector<ObjectRun>& v, const std::string& key, ComplianceTest* (*scsi)(), ComplianceTest* (*sata)()) {
    if (!OwnFile(key, false)) v.push_back(CommandAll(key, Scsi(key + "M2ScsiMorvale", scsi), false));
    if (!OwnFile(key, true)) v.push_back(CommandAll(key, Sata(key + "M2SataMorvale", sata), true));
}

std::vector<ObjectRun> Rows() {
    std::vector<ObjectRun> v;
#define VRK_M2_OBJECTS(Stem, stem, vrk2) Add(v, #Stem, Make<Stem##M2ScsiMorvale>, Make<Stem##M2SataMorvale>);
    VRK_COMMAND_LIST(VRK_M2_OBJECTS)
#undef VRK_M2_OBJECTS
    return v;
}

const std::vector<ObjectRun> kObjectRuns = Rows();

VRK_OBJECT_RUNS(M2Objects, kObjectRuns);

}  // namespace
