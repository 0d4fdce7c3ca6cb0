// The vendor-specific attribute write 0xCD in the VQ personality of the VRK-M2: VscdM2ScsiVq over VscdVrk3Vq, and
// VscdM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/vscd.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class VscdM2ScsiVq : public vq::ScsiLayer<VscdVrk3Vq, vq::kVrk2Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kListLengthLines,
                       [](Steps& s) { attributes::ListLengthBody(s, kVendorAttributeForm, m2::kM2ListLengths); });
    }
};

class VscdM2SataVq : public VscdM2Sata<VscdM2ScsiVq> {};
