// The vendor-specific data command in the Brix personality of the VRK-M2: VscdM2ScsiBrix over the generation-3 Brix
// class and VscdM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/oem/plain.h"

class VscdM2ScsiBrix : public brix::ScsiLayer<VscdVrk3Brix, brix::kVrk2Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kListLengthLines,
                       [](Steps& s) { attributes::ListLengthBody(s, kVendorAttributeForm, m2::kM2ListLengths); });
    }
};

class VscdM2SataBrix : public VscdM2Sata<VscdM2ScsiBrix> {};
