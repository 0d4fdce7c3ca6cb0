// RECEIVE DIAGNOSTIC RESULTS in the Brix personality of the VRK-M2: RecdiagM2ScsiBrix over the generation-3 Brix
// class and RecdiagM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/recdiag.h"
#include "compliance/tests/oem/plain.h"

class RecdiagM2ScsiBrix : public brix::ScsiLayer<RecdiagVrk3Brix> {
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

class RecdiagM2SataBrix : public RecdiagM2Sata<RecdiagM2ScsiBrix> {};
