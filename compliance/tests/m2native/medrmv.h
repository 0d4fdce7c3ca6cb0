// PREVENT ALLOW MEDIUM REMOVAL on the VRK-M2: MedrmvM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_b/medrmv.h"

namespace m2 {
extern const ProperLunRow kMedrmvLun;
extern const generic::Row kMedrmvSataReserved;
// PREVENT ALLOW MEDIUM REMOVAL with the prevent value (the LUN bits in byte 1), GOOD expected; the
// allow after " - Allow this initiator for media removal".
void MediumRemoval(Steps& s, ui8 prevent);
void AllowRemoval(Steps& s);
// The prevention refuses the unload (05/53/02) until it is allowed again.
void PreventBitBody(Steps& s);
// A hard reset clears the prevention: the unload then succeeds (the operator reloads after it).
void ResetConditionsBody(Steps& s);

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class MedrmvM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kMedrmvLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 PreventBit(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("prevent bit"), m2::PreventBitBody);
    }
    i16 ResetConditions(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("reset conditions"), m2::ResetConditionsBody);
    }
};
}  // namespace m2

class MedrmvM2ScsiMorvale : public m2::MedrmvM2Overrides<m2::ScsiLayer<MedrmvVrk3Morvale>> {};

template <class Scsi>
class MedrmvM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kMedrmvSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kMedrmvSataReserved)); }
};

class MedrmvM2SataMorvale : public MedrmvM2Sata<MedrmvM2ScsiMorvale> {};
