// RELEASE(6) and RELEASE(10) on the VRK-M2: ReleaseM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/m2native/reserve.h"
#include "compliance/tests/native_a/release.h"

namespace m2 {
extern const ProperLunRow kReleaseLun;
extern const generic::Row kReleaseSataReserved6, kReleaseSataReserved10;
extern const FlagLinkRow kReleaseFlagLink6, kReleaseFlagLink10;

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class ReleaseM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kReleaseLun); }
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
    i16 Functionality(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Functionality); }
    i16 ThirdParty(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ThirdParty); }
    i16 ParamListLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kParamListLength, [](Steps& s) { m2::ParamListLengthBody(s, 0x57); });
    }
};
}  // namespace m2

class ReleaseM2ScsiMorvale : public m2::ReleaseM2Overrides<m2::ScsiLayer<ReleaseVrk3Morvale>> {};

template <class Scsi>
class ReleaseM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields6(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kReleaseSataReserved6);
    }
    i16 ReservedFields10(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kReleaseSataReserved10);
    }
    i16 FlagLink6(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kReleaseFlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kReleaseFlagLink10); }
    i16 Functionality(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kFunctionality, [](Steps& s) { m2::FunctionalityBody(s, true); });
    }
};

class ReleaseM2SataMorvale : public ReleaseM2Sata<ReleaseM2ScsiMorvale> {};
