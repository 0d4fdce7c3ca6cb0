// Every class of the OEM layers, and what the tests of this folder share: the drive of each
// personality and the runners' personality argument.
#pragma once

#include <map>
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

// The number of sub-tests of each command's base run order.
inline int SubTestCount(const std::string& key) {
    static const std::map<std::string, int> kCounts = {
        {"System", 17}, {"Servo", 2}, {"Writeflmrk", 9}, {"Writebuf", 12}, {"Writeattrib", 11}, {"Write", 8},
        {"Vscd", 11}, {"Tur", 6}, {"Space", 11}, {"Setdevid", 6}, {"Sense", 14}, {"Senddiag", 8}, {"Rewind", 7},
        {"Reserve", 14}, {"Repluns", 6}, {"Repdevid", 6}, {"Repdensity", 6}, {"Release", 13}, {"Recdiag", 8},
        {"Readpos", 17}, {"Readbuf", 14}, {"Readblk", 6}, {"Read", 10}, {"Persisresout", 23}, {"Persisresin", 9},
        {"Modesense", 30}, {"Modesel", 34}, {"Logsense", 22}, {"Logsel", 18}, {"Locate", 11}, {"Internal", 9},
        {"Inquiry", 25}, {"Vscc", 16}, {"Lockreel", 0}, {"Readattrib", 16}, {"Misc", 39}, {"Medrmv", 7},
        {"Load", 10}, {"Glc", 5}, {"Erase", 9},
    };
    return kCounts.at(key);
}

#define VRK_OEM_ROW(Stem, stem, vrk2) \
    OemCommand{#Stem, oem::k##Stem, SubTestCount(#Stem), {Make<Stem##Vrk3Krt>, Make<Stem##Vrk3Vq>, Make<Stem##Vrk3Brix>}},

// The 40 commands in the order of the class table.
inline const std::vector<OemCommand>& OemCommands() {
    static const std::vector<OemCommand> kCommands = {VRK_COMMAND_LIST(VRK_OEM_ROW)};
    return kCommands;
}

#undef VRK_OEM_ROW

// A run of an OEM object on its personality's drive, with the runners' personality argument.
inline ObjectRun OemRun(std::string name, std::function<ComplianceTest*()> make, int personality) {
    ObjectRun row{.name = std::move(name), .make = std::move(make), .steps = {}};
    row.profile = kDrives[personality];
    row.args = {kPersonArgs[personality]};
    return row;
}

}  // namespace vrktest
