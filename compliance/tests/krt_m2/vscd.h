// The vendor-specific attribute write 0xCD in the KRT personality of the VRK-M2: VscdM2ScsiKrt over
// VscdVrk3Krt, with the generation-2 configuration line.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/oem/plain.h"

class VscdM2ScsiKrt : public krt::ScsiLayer<VscdVrk3Krt, krt::kVrk2Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kListLengthLines,
                       [](Steps& s) { attributes::ListLengthBody(s, kVendorAttributeForm, m2::kM2ListLengths); });
    }
};
