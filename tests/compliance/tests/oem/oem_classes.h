// Every class of the OEM layers, and what the tests of this folder share: the drive of each
// personality and the runners' personality argument.
#pragma once

#include <string>
#include <vector>

#include "compliance/tests/oem/inquiry.h"
#include "compliance/tests/oem/logsel.h"
#include "compliance/tests/oem/logsense.h"
#include "compliance/tests/oem/medrmv.h"
#include "compliance/tests/oem/misc.h"
#include "compliance/tests/oem/mode_pages.h"
#include "compliance/tests/oem/persisresout.h"
#include "compliance/tests/oem/plain.h"
#include "compliance/tests/oem/senddiag.h"
#include "compliance/tests/oem/sense.h"
#include "compliance/tests/oem/tur.h"
#include "tests/compliance/framework/object_run_fixture.h"

namespace vrktest {

// The three personalities in the order of the class table: KRT, VQ, Brix.
constexpr int kPersonalities = 3;
inline const char* const kDrives[kPersonalities] = {"VRK-M2/KRT/SCSI", "VRK-M2/VQ/SCSI", "VRK-M2/BRIX/SCSI"};
inline const char* const kPersonArgs[kPersonalities] = {"-person=KRT_SA", "-person=VQ_SA", "-person=BRIX_SA"};
inline const char* const kSuffixes[kPersonalities] = {"Vrk3Krt", "Vrk3Vq", "Vrk3Brix"};

// One command's three classes.
struct OemCommand {
    const char* key;  // the exclusion key: "System" ...
    const oem::CommandNames& names;
    int subTests;     // the number of sub-tests of the base's run order
    ComplianceTest* (*make[kPersonalities])();
};

#define VRK_OEM_MAKERS(Stem) \
    { Make<Stem##Vrk3Krt>, Make<Stem##Vrk3Vq>, Make<Stem##Vrk3Brix> }
#define VRK_OEM_ROW(Stem, n) \
    OemCommand { #Stem, oem::k##Stem, n, VRK_OEM_MAKERS(Stem) }

// The 40 commands in the order of the class table.
inline const std::vector<OemCommand>& OemCommands() {
    static const std::vector<OemCommand> kCommands = {
        VRK_OEM_ROW(System, 17),      VRK_OEM_ROW(Servo, 2),        VRK_OEM_ROW(Writeflmrk, 9),
        VRK_OEM_ROW(Writebuf, 12),    VRK_OEM_ROW(Writeattrib, 11), VRK_OEM_ROW(Write, 8),
        VRK_OEM_ROW(Vscd, 11),        VRK_OEM_ROW(Tur, 6),          VRK_OEM_ROW(Space, 11),
        VRK_OEM_ROW(Setdevid, 6),     VRK_OEM_ROW(Sense, 14),       VRK_OEM_ROW(Senddiag, 8),
        VRK_OEM_ROW(Rewind, 7),       VRK_OEM_ROW(Reserve, 14),     VRK_OEM_ROW(Repluns, 6),
        VRK_OEM_ROW(Repdevid, 6),     VRK_OEM_ROW(Repdensity, 6),   VRK_OEM_ROW(Release, 13),
        VRK_OEM_ROW(Recdiag, 8),      VRK_OEM_ROW(Readpos, 17),     VRK_OEM_ROW(Readbuf, 14),
        VRK_OEM_ROW(Readblk, 6),      VRK_OEM_ROW(Read, 10),        VRK_OEM_ROW(Persisresout, 23),
        VRK_OEM_ROW(Persisresin, 9),  VRK_OEM_ROW(Modesense, 30),   VRK_OEM_ROW(Modesel, 34),
        VRK_OEM_ROW(Logsense, 22),    VRK_OEM_ROW(Logsel, 18),
        VRK_OEM_ROW(Locate, 11),      VRK_OEM_ROW(Internal, 9),     VRK_OEM_ROW(Inquiry, 25),
        VRK_OEM_ROW(Vscc, 16),        VRK_OEM_ROW(Lockreel, 0),     VRK_OEM_ROW(Readattrib, 16),
        VRK_OEM_ROW(Misc, 39),        VRK_OEM_ROW(Medrmv, 7),       VRK_OEM_ROW(Load, 10),
        VRK_OEM_ROW(Glc, 5),          VRK_OEM_ROW(Erase, 9),
    };
    return kCommands;
}

// A run of an OEM object on its personality's drive, with the runners' personality argument.
inline ObjectRun OemRun(std::string name, std::function<ComplianceTest*()> make, int personality) {
    ObjectRun row{.name = std::move(name), .make = std::move(make), .steps = {}};
    row.profile = kDrives[personality];
    row.args = {kPersonArgs[personality]};
    return row;
}

}  // namespace vrktest
