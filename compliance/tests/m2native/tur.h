// TEST UNIT READY on the VRK-M2: TurM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/tur.h"

namespace m2 {
extern const ProperLunRow kTurLun;
extern const generic::Row kTurSataReserved;
// The unit attention after a reset: the drive may report the operation in progress for a while
// (at most 300 s on the platform clock), then 06/29/02.
void TurUnitAttentionBody(Steps& s);
// The same with the unit attention the drive reports after the reset (ASC << 8 | ASCQ).
void ResetAttentionBody(Steps& s, ui16 resetAttention);
constexpr SubTestLines kUnitAttentionLines = VRK_SUB_TEST_LINES("unit attention initiators");

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class TurM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kTurLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};
}  // namespace m2

class TurM2ScsiMorvale : public m2::TurM2Overrides<m2::ScsiLayer<TurVrk3Morvale>> {
public:
    i16 UnitAttentionInitiators(ui16 n) override;
};

template <class Scsi>
class TurM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kTurSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kTurSataReserved)); }
};

class TurM2SataMorvale : public TurM2Sata<TurM2ScsiMorvale> {};
