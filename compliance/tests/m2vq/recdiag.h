// RECEIVE DIAGNOSTIC RESULTS in the VQ personality of the VRK-M2: RecdiagM2ScsiVq over RecdiagVrk3Vq, and
// RecdiagM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/plain.h"

class RecdiagM2ScsiVq : public vq::ScsiLayer<RecdiagVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kRecdiagLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::RecdiagAllocationBody(s, m2::Rule::Exact); });
    }
    i16 ReservationConflict(ui16 n) override {
        return m2::Run(Context(), n, m2::kReservationConflictLines,
                       [](Steps& s) { m2::ReservedDiagnosticBody(s, false); });
    }
};

class RecdiagM2SataVq : public RecdiagM2Sata<RecdiagM2ScsiVq> {};
