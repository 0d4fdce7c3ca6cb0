// RESERVE(6) and RESERVE(10) on the VRK-M2: ReserveM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/reserve.h"

namespace m2 {
extern const ProperLunRow kReserveLun;
extern const generic::Row kReserveSataReserved6, kReserveSataReserved10;
extern const FlagLinkRow kReserveFlagLink6, kReserveFlagLink10;
}  // namespace m2

class ReserveM2ScsiMorvale : public m2::ScsiLayer<ReserveVrk3Morvale> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kReserveLun); }
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
    i16 Functionality(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Functionality); }
    i16 ThirdParty(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ThirdParty); }
};

template <class Scsi>
class ReserveM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields6(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kReserveSataReserved6);
    }
    i16 ReservedFields10(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kReserveSataReserved10);
    }
    i16 FlagLink6(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kReserveFlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kReserveFlagLink10); }
};

class ReserveM2SataMorvale : public ReserveM2Sata<ReserveM2ScsiMorvale> {};
