// The internal diagnostics in the VQ personality of the VRK-M2: InternalM2ScsiVq over InternalVrk3Vq, and
// InternalM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class InternalM2ScsiVq : public vq::ScsiLayer<InternalVrk3Vq> {
public:
    // SEND DIAGNOSTIC with PF: list length 0 taken, 2 to 20 refused.
    i16 SendDiagPfBit(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("send. diag. PF bit"),
                       [](Steps& s) { SendDiagPfBitBody(s, 2, false); });
    }
};

class InternalM2SataVq : public InternalM2Sata<InternalM2ScsiVq> {};
