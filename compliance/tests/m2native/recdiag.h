// RECEIVE DIAGNOSTIC RESULTS on the VRK-M2: RecdiagM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/allocation_walk.h"
#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/native_a/recdiag.h"

namespace m2 {
extern const ProperLunRow kRecdiagLun;
extern const generic::Row kRecdiagSataReserved;
// Allocation lengths 0, 2 to 255 and powers of two up to 32768 against the 4-byte result.
void RecdiagAllocationBody(Steps& s, Rule rule);

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class RecdiagM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kRecdiagLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::RecdiagAllocationBody(s, m2::Rule::Exact); });
    }
    i16 ReservationConflict(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kReservationConflictLines,
                       [](Steps& s) { m2::ReservedDiagnosticBody(s, false); });
    }
};
}  // namespace m2

class RecdiagM2ScsiMorvale : public m2::RecdiagM2Overrides<m2::ScsiLayer<RecdiagVrk3Morvale>> {};

template <class Scsi>
class RecdiagM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kRecdiagSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kRecdiagSataReserved)); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::RecdiagAllocationBody(s, m2::Rule::Rounded); });
    }
};

class RecdiagM2SataMorvale : public RecdiagM2Sata<RecdiagM2ScsiMorvale> {};
