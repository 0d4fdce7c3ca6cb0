// RELEASE(6) and RELEASE(10) in the VQ personality of the VRK-M2: ReleaseM2ScsiVq over ReleaseVrk3Vq, and
// ReleaseM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/release.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class ReleaseM2ScsiVq : public vq::ScsiLayer<ReleaseVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReleaseLun); }
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
    i16 Functionality(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Functionality); }
    i16 ThirdParty(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ThirdParty); }
    i16 ParamListLength(ui16 n) override {
        return m2::Run(Context(), n, m2::kParamListLength, [](Steps& s) { m2::ParamListLengthBody(s, 0x57); });
    }
};

class ReleaseM2SataVq : public ReleaseM2Sata<ReleaseM2ScsiVq> {};
