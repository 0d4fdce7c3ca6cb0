// SEND DIAGNOSTIC in the KRT personality of the VRK-M2: SenddiagM2ScsiKrt over SenddiagVrk3Krt,
// which keeps the KRT service bit test (8).
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/oem/senddiag.h"

class SenddiagM2ScsiKrt : public krt::ScsiLayer<SenddiagVrk3Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kSenddiagLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ReservationConflict(ui16 n) override {
        return m2::Run(Context(), n, m2::kReservationConflictLines, [](Steps& s) { m2::ReservedDiagnosticBody(s, true); });
    }
};
