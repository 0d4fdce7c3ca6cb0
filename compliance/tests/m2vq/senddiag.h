// SEND DIAGNOSTIC in the VQ personality of the VRK-M2: SenddiagM2ScsiVq over SenddiagVrk3Vq, and
// SenddiagM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/senddiag.h"

class SenddiagM2ScsiVq : public vq::ScsiLayer<SenddiagVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kSenddiagLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ReservationConflict(ui16 n) override {
        return m2::Run(Context(), n, m2::kReservationConflictLines, [](Steps& s) { m2::ReservedDiagnosticBody(s, true); });
    }
};

class SenddiagM2SataVq : public SenddiagM2Sata<SenddiagM2ScsiVq> {};
