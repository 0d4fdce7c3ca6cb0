// What the Brix object runs share: the two Brix drives, the rows of a run of all and of one index
// alone, and every class of the folder.
#pragma once

#include "compliance/tests/m2brix/erase.h"
#include "compliance/tests/m2brix/glc.h"
#include "compliance/tests/m2brix/inquiry.h"
#include "compliance/tests/m2brix/internal.h"
#include "compliance/tests/m2brix/load.h"
#include "compliance/tests/m2brix/locate.h"
#include "compliance/tests/m2brix/lockreel.h"
#include "compliance/tests/m2brix/logsel.h"
#include "compliance/tests/m2brix/logsense.h"
#include "compliance/tests/m2brix/medrmv.h"
#include "compliance/tests/m2brix/misc.h"
#include "compliance/tests/m2brix/modesel.h"
#include "compliance/tests/m2brix/modesense.h"
#include "compliance/tests/m2brix/persisresin.h"
#include "compliance/tests/m2brix/persisresout.h"
#include "compliance/tests/m2brix/read.h"
#include "compliance/tests/m2brix/readattrib.h"
#include "compliance/tests/m2brix/readblk.h"
#include "compliance/tests/m2brix/readbuf.h"
#include "compliance/tests/m2brix/readpos.h"
#include "compliance/tests/m2brix/recdiag.h"
#include "compliance/tests/m2brix/release.h"
#include "compliance/tests/m2brix/repdensity.h"
#include "compliance/tests/m2brix/repdevid.h"
#include "compliance/tests/m2brix/repluns.h"
#include "compliance/tests/m2brix/reserve.h"
#include "compliance/tests/m2brix/rewind.h"
#include "compliance/tests/m2brix/senddiag.h"
#include "compliance/tests/m2brix/sense.h"
#include "compliance/tests/m2brix/servo.h"
#include "compliance/tests/m2brix/setdevid.h"
#include "compliance/tests/m2brix/space.h"
#include "compliance/tests/m2brix/system.h"
#include "compliance/tests/m2brix/tur.h"
#include "compliance/tests/m2brix/vscc.h"
#include "compliance/tests/m2brix/vscd.h"
#include "compliance/tests/m2brix/write.h"
#include "compliance/tests/m2brix/writeattrib.h"
#include "compliance/tests/m2brix/writebuf.h"
#include "compliance/tests/m2brix/writeflmrk.h"
#include "compliance/tests/command_list.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace vrktest {

// The VRK-M2 in the Brix personality, over parallel SCSI and behind the SATA bridge.
inline const std::string kBrixScsi = "VRK-M2/BRIX/SCSI";
inline const std::string kBrixSata = "VRK-M2/BRIX/SATA";

// One index on the drive of the class's interface, with the shipped files (the SATA rows pass the
// interface 1 to ResetTester, as the runners do).
inline ObjectRun BrixRun(std::string name, std::function<ComplianceTest*()> make, bool sata, ui16 index,
                         Verdict verdict = Verdict::Pass, std::vector<std::string> lines = {},
                         std::vector<std::string> absent = {}) {
    return {.name = std::move(name), .make = std::move(make), .steps = {{index, verdict}},
            .profile = sata ? kBrixSata : kBrixScsi, .exclusions = Exclusions::Shipped,
            .expectLines = std::move(lines), .absentLines = std::move(absent)};
}

// A fault row: the drive's answer changed, the index alone failing with the lines given.
inline ObjectRun BrixFault(std::string name, std::function<ComplianceTest*()> make, bool sata, ui16 index,
                           std::function<RecordingDrive::Answer(RecordingDrive&)> answer,
                           std::vector<std::string> lines, std::vector<std::string> absent = {}) {
    ObjectRun row = BrixRun(std::move(name), std::move(make), sata, index, Verdict::Fail, std::move(lines), std::move(absent));
    row.answer = std::move(answer);
    return row;
}

// Every command's two classes, in the order of the command list.
struct BrixClass {
    const char* stem;  // the lower-case command stem
    const char* key;
    bool vrk2Line;     // the attribute commands name generation 2 in the configuration line
    ComplianceTest* (*scsi)();
    ComplianceTest* (*sata)();
};

#define VRK_BRIX_CLASS(Stem, stem, vrk2) BrixClass{#stem, #Stem, vrk2, Make<Stem##M2ScsiBrix>, Make<Stem##M2SataBrix>},
inline const std::vector<BrixClass>& BrixClasses() {
    static const std::vector<BrixClass> kClasses = {VRK_COMMAND_LIST(VRK_BRIX_CLASS)};
    return kClasses;
}
#undef VRK_BRIX_CLASS

}  // namespace vrktest
