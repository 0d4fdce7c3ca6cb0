// ERASE on the VRK-M2: EraseM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_b/erase.h"

namespace m2 {
extern const ProperLunRow kEraseLun;
extern const generic::Row kEraseSataReserved;

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class EraseM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kEraseLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ImmediateBit(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ImmediateBit); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};
}  // namespace m2

class EraseM2ScsiMorvale : public m2::EraseM2Overrides<m2::ScsiLayer<EraseVrk3Morvale>> {};

template <class Scsi>
class EraseM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kEraseSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kEraseSataReserved)); }
};

class EraseM2SataMorvale : public EraseM2Sata<EraseM2ScsiMorvale> {};
