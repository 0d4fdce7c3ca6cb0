// What the VQ object runs share: the two VQ drives, every class of both layers and the rows of a run
// of all and of one index alone.
#pragma once

#include "compliance/tests/m2vq/erase.h"
#include "compliance/tests/m2vq/glc.h"
#include "compliance/tests/m2vq/inquiry.h"
#include "compliance/tests/m2vq/internal.h"
#include "compliance/tests/m2vq/load.h"
#include "compliance/tests/m2vq/locate.h"
#include "compliance/tests/m2vq/lockreel.h"
#include "compliance/tests/m2vq/logsel.h"
#include "compliance/tests/m2vq/logsense.h"
#include "compliance/tests/m2vq/medrmv.h"
#include "compliance/tests/m2vq/misc.h"
#include "compliance/tests/m2vq/modesel.h"
#include "compliance/tests/m2vq/modesense.h"
#include "compliance/tests/m2vq/persisresin.h"
#include "compliance/tests/m2vq/persisresout.h"
#include "compliance/tests/m2vq/read.h"
#include "compliance/tests/m2vq/readattrib.h"
#include "compliance/tests/m2vq/readblk.h"
#include "compliance/tests/m2vq/readbuf.h"
#include "compliance/tests/m2vq/readpos.h"
#include "compliance/tests/m2vq/recdiag.h"
#include "compliance/tests/m2vq/release.h"
#include "compliance/tests/m2vq/repdensity.h"
#include "compliance/tests/m2vq/repdevid.h"
#include "compliance/tests/m2vq/repluns.h"
#include "compliance/tests/m2vq/reserve.h"
#include "compliance/tests/m2vq/rewind.h"
#include "compliance/tests/m2vq/senddiag.h"
#include "compliance/tests/m2vq/sense.h"
#include "compliance/tests/m2vq/servo.h"
#include "compliance/tests/m2vq/setdevid.h"
#include "compliance/tests/m2vq/space.h"
#include "compliance/tests/m2vq/system.h"
#include "compliance/tests/m2vq/tur.h"
#include "compliance/tests/m2vq/vscc.h"
#include "compliance/tests/m2vq/vscd.h"
#include "compliance/tests/m2vq/write.h"
#include "compliance/tests/m2vq/writeattrib.h"
#include "compliance/tests/m2vq/writebuf.h"
#include "compliance/tests/m2vq/writeflmrk.h"
#include "tests/compliance/tests/m2native/m2_rows.h"

namespace vrktest {

// The VRK-M2 in the VQ personality, over parallel SCSI and behind the SATA bridge.
inline const std::string kVqScsi = "VRK-M2/VQ/SCSI";
inline const std::string kVqSata = "VRK-M2/VQ/SATA";

// The runners' personality argument for the VQ drive.
inline const std::vector<std::string> kVqArgs = {"-person=VQ_SA"};

// A run of all with the shipped files on the drive of the class's interface (the SATA layer with
// ResetTester's interface 1, as the runners pass it).
inline ObjectRun VqAll(std::string name, std::function<ComplianceTest*()> make, bool sata) {
    return {.name = std::move(name) + "_all", .make = std::move(make), .steps = {{0, Verdict::Pass}},
            .profile = sata ? kVqSata : kVqScsi, .args = kVqArgs, .exclusions = Exclusions::Shipped};
}

// One run index alone, with the shipped files.
inline ObjectRun VqAlone(std::string name, std::function<ComplianceTest*()> make, bool sata, ui16 index,
                         Verdict verdict = Verdict::Pass, std::vector<std::string> lines = {}) {
    return {.name = std::move(name) + "_" + std::to_string(index), .make = std::move(make), .steps = {{index, verdict}},
            .profile = sata ? kVqSata : kVqScsi, .args = kVqArgs, .exclusions = Exclusions::Shipped,
            .expectLines = std::move(lines)};
}

}  // namespace vrktest
