// REQUEST SENSE in the VQ personality of the VRK-M2: SenseM2ScsiVq over SenseVrk3Vq, and
// SenseM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/sense.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/sense.h"

class SenseM2ScsiVq : public vq::ScsiLayer<SenseVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kSenseLun); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::SenseAllocationBody(s, m2::Rule::Exact); });
    }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class SenseM2SataVq : public SenseM2Sata<SenseM2ScsiVq> {};
