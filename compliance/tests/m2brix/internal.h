// The internal tests in the Brix personality of the VRK-M2: InternalM2ScsiBrix over the generation-3 Brix
// class and InternalM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/oem/plain.h"

class InternalM2ScsiBrix : public brix::ScsiLayer<InternalVrk3Brix> {
public:
    // SEND DIAGNOSTIC with PF: list length 0 taken, 2 to 20 refused.
    i16 SendDiagPfBit(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("send. diag. PF bit"),
                       [](Steps& s) { SendDiagPfBitBody(s, 2, false); });
    }
};

class InternalM2SataBrix : public InternalM2Sata<InternalM2ScsiBrix> {};
