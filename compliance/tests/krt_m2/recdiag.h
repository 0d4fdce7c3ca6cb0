// RECEIVE DIAGNOSTIC RESULTS in the KRT personality of the VRK-M2: RecdiagM2ScsiKrt over
// RecdiagVrk3Krt.
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/oem/plain.h"

class RecdiagM2ScsiKrt : public krt::ScsiLayer<RecdiagVrk3Krt> {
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
