// REWIND on the VRK-M2: RewindM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/immediate.h"
#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/rewind.h"

namespace m2 {
extern const ProperLunRow kRewindLun;
extern const generic::Row kRewindSataReserved;

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class RewindM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kRewindLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};
}  // namespace m2

class RewindM2ScsiMorvale : public m2::RewindM2Overrides<m2::ScsiLayer<RewindVrk3Morvale>> {};

template <class Scsi>
class RewindM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kRewindSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kRewindSataReserved)); }
    i16 ImmediateBit(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kImmediateLines, m2::RewindImmediateBody);
    }
};

class RewindM2SataMorvale : public RewindM2Sata<RewindM2ScsiMorvale> {};
