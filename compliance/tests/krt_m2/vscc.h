// The vendor-specific attribute read 0xCC in the KRT personality of the VRK-M2: VsccM2ScsiKrt over VsccVrk3Krt, with the
// generation-2 configuration line.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/vscc.h"
#include "compliance/tests/oem/plain.h"

class VsccM2ScsiKrt : public krt::ScsiLayer<VsccVrk3Krt, krt::kVrk2Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};
