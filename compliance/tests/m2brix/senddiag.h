// SEND DIAGNOSTIC in the Brix personality of the VRK-M2: SenddiagM2ScsiBrix over the generation-3 Brix
// class and SenddiagM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/senddiag.h"
#include "compliance/tests/oem/senddiag.h"

class SenddiagM2ScsiBrix : public brix::ScsiLayer<SenddiagVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kSenddiagLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ReservationConflict(ui16 n) override {
        return m2::Run(Context(), n, m2::kReservationConflictLines, [](Steps& s) { m2::ReservedDiagnosticBody(s, true); });
    }
};

class SenddiagM2SataBrix : public SenddiagM2Sata<SenddiagM2ScsiBrix> {};
