// REQUEST SENSE in the KRT personality of the VRK-M2: SenseM2ScsiKrt over SenseVrk3Krt, which keeps
// the KRT sub-tests of its 44 bytes of sense data (2, 4, 6 to 14).
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/oem/sense.h"

namespace krt {
// The KRT drive's sense data: 44 bytes, asked for whole by the proper LUN test and swept to 49.
inline constexpr ui32 kSenseBytes = 44;
extern const m2::ProperLunRow kSenseLun;
}  // namespace krt

class SenseM2ScsiKrt : public m2::SenseM2Overrides<krt::ScsiLayer<SenseVrk3Krt>> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, krt::kSenseLun); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::SenseAllocationBody(s, m2::Rule::Exact, krt::kSenseBytes); });
    }
};
