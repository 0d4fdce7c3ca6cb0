// The internal diagnostics in the KRT personality of the VRK-M2: InternalM2ScsiKrt over
// InternalVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/internal.h"
#include "compliance/tests/oem/plain.h"

class InternalM2ScsiKrt : public krt::ScsiLayer<InternalVrk3Krt> {
public:
    // SEND DIAGNOSTIC with PF: list length 0 taken, 2 to 20 refused.
    i16 SendDiagPfBit(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("send. diag. PF bit"),
                       [](Steps& s) { SendDiagPfBitBody(s, 2, false); });
    }
};
