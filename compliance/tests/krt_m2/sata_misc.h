// The miscellaneous drive behaviours in the KRT personality of the VRK-M2 over SATA: MiscM2SataKrt,
// the native SATA layer over MiscM2ScsiKrt, with the KRT drive's intermediate status test (37) in
// the form the SATA bridge answers: OPERATION IN PROGRESS while a cartridge loads, where the SCSI
// drive answers BUSY.
#pragma once

#include "compliance/tests/krt_m2/misc.h"

namespace krt {
constexpr SubTestLines kIntermediateStatusLines{"Validating intermediate status test",
                                                " - Passed validation intermediate status test",
                                                " - Failed validation intermediate status test"};
// After the operator inserted a written cartridge: TEST UNIT READY answers 0/00/16 until the unit
// attention of the loaded medium, within 300 s of the test's watch.
void SataIntermediateStatusBody(Steps& s);
}  // namespace krt

class MiscM2SataKrt : public MiscM2Sata<MiscM2ScsiKrt> {
public:
    i16 IntermediateStatus(ui16 n) override {  // 37
        return m2::Run(Context(), n, krt::kIntermediateStatusLines, krt::SataIntermediateStatusBody);
    }
};
