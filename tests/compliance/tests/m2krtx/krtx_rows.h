// What the KRTX object runs share: the two KRTX drives and the rows of a run of all.
#pragma once

#include "tests/compliance/tests/m2native/m2_rows.h"

namespace vrktest {

// The VRK-M2 in the KRTX personality, over parallel SCSI and behind the SATA bridge.
inline const std::string kKrtxScsi = "VRK-M2/KRTX/SCSI";
inline const std::string kKrtxSata = "VRK-M2/KRTX/SATA";

// A run of all with the shipped files on the drive of the class's interface.
inline ObjectRun KrtxAll(std::string name, std::function<ComplianceTest*()> make, bool sata) {
    return {.name = std::move(name) + "_all", .make = std::move(make), .steps = {{0, Verdict::Pass}},
            .profile = sata ? kKrtxSata : kKrtxScsi, .exclusions = Exclusions::Shipped};
}

// One run index alone, with the shipped files.
inline ObjectRun KrtxAlone(std::string name, std::function<ComplianceTest*()> make, bool sata, ui16 index,
                           Verdict verdict = Verdict::Pass, std::vector<std::string> lines = {}) {
    return {.name = std::move(name) + "_" + std::to_string(index), .make = std::move(make), .steps = {{index, verdict}},
            .profile = sata ? kKrtxSata : kKrtxScsi, .exclusions = Exclusions::Shipped, .expectLines = std::move(lines)};
}

}  // namespace vrktest
