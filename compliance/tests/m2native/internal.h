// The internal diagnostics on the VRK-M2: InternalM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_b/internal.h"

namespace m2 {
// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class InternalM2Overrides : public Base {
public:
    // SEND DIAGNOSTIC with PF: list length 0 taken, 2 to 20 refused.
    i16 SendDiagPfBit(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("send. diag. PF bit"),
                       [](Steps& s) { SendDiagPfBitBody(s, 2, false); });
    }
};
}  // namespace m2

class InternalM2ScsiMorvale : public m2::InternalM2Overrides<m2::ScsiLayer<InternalVrk3Morvale>> {};

template <class Scsi>
class InternalM2Sata : public m2::SataLayer<Scsi> {};

class InternalM2SataMorvale : public InternalM2Sata<InternalM2ScsiMorvale> {};
