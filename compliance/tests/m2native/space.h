// SPACE on the VRK-M2: SpaceM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/space.h"

namespace m2 {
extern const ProperLunRow kSpaceLun;
extern const generic::Row kSpaceSataReserved;

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class SpaceM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kSpaceLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};
}  // namespace m2

class SpaceM2ScsiMorvale : public m2::SpaceM2Overrides<m2::ScsiLayer<SpaceVrk3Morvale>> {};

template <class Scsi>
class SpaceM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kSpaceSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kSpaceSataReserved)); }
};

class SpaceM2SataMorvale : public SpaceM2Sata<SpaceM2ScsiMorvale> {};
