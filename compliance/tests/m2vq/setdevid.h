// SET DEVICE IDENTIFIER (MAINTENANCE OUT 0xA4, service action 06) in the VQ personality of the
// VRK-M2: SetdevidM2ScsiVq over SetdevidVrk3Vq, and SetdevidM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/setdevid.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class SetdevidM2ScsiVq : public vq::ScsiLayer<SetdevidVrk3Vq> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ParamListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kSetdevidListLengthLines,
                       [](Steps& s) { m2::SetdevidListLengthBody(s, false); });
    }
};

class SetdevidM2SataVq : public SetdevidM2Sata<SetdevidM2ScsiVq> {};
