// REPORT LUNS in the VQ personality of the VRK-M2: ReplunsM2ScsiVq over ReplunsVrk3Vq, and
// ReplunsM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/repluns.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReplunsM2ScsiVq : public vq::ScsiLayer<ReplunsVrk3Vq> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::ReplunsAllocationBody(s, m2::Rule::Exact); });
    }
};

class ReplunsM2SataVq : public ReplunsM2Sata<ReplunsM2ScsiVq> {};
