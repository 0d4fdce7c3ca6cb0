// What the KRT object runs share: the two KRT drives, the runners' personality argument and the
// rows of a run of all and of one number alone.
#pragma once

#include "tests/compliance/tests/m2native/m2_rows.h"

namespace vrktest {

// The VRK-M2 in the KRT personality, over parallel SCSI and behind the SATA bridge.
inline const std::string kKrtScsi = "VRK-M2/KRT/SCSI";
inline const std::string kKrtSata = "VRK-M2/KRT/SATA";
// The runners start a KRT suite with the personality's argument.
inline const std::string kKrtPerson = "-person=KRT_SA";

// A run of all with the shipped files on the KRT drive of the class's interface.
inline ObjectRun KrtAll(std::string name, std::function<ComplianceTest*()> make, bool sata) {
    return {.name = std::move(name) + "_all", .make = std::move(make), .steps = {{0, Verdict::Pass}},
            .profile = sata ? kKrtSata : kKrtScsi, .args = {kKrtPerson}, .exclusions = Exclusions::Shipped};
}

// One run number alone, with the shipped files.
inline ObjectRun KrtAlone(std::string name, std::function<ComplianceTest*()> make, bool sata, ui16 index,
                          Verdict verdict = Verdict::Pass, std::vector<std::string> lines = {}) {
    return {.name = std::move(name) + "_" + std::to_string(index), .make = std::move(make), .steps = {{index, verdict}},
            .profile = sata ? kKrtSata : kKrtScsi, .args = {kKrtPerson}, .exclusions = Exclusions::Shipped,
            .expectLines = std::move(lines)};
}

// A fault row: one number alone on the SCSI drive, failing with the sub-test's own lines.
inline ObjectRun KrtFault(std::string name, std::function<ComplianceTest*()> make, ui16 index,
                          std::vector<std::string> lines) {
    return KrtAlone(std::move(name), std::move(make), false, index, Verdict::Fail, std::move(lines));
}

}  // namespace vrktest
