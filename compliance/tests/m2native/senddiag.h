// SEND DIAGNOSTIC on the VRK-M2: SenddiagM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/senddiag.h"

namespace m2 {
extern const ProperLunRow kSenddiagLun;
extern const generic::Row kSenddiagSataReserved;
// Under its own RESERVE(6) the host's diagnostic command is accepted: SEND DIAGNOSTIC (self-test)
// or RECEIVE DIAGNOSTIC RESULTS (4 bytes), with the media wait's log form.
void ReservedDiagnosticBody(Steps& s, bool send);
constexpr SubTestLines kReservationConflictLines = VRK_SUB_TEST_LINES("reservation conflict");

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class SenddiagM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kSenddiagLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ReservationConflict(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kReservationConflictLines,
                       [](Steps& s) { m2::ReservedDiagnosticBody(s, true); });
    }
};
}  // namespace m2

class SenddiagM2ScsiMorvale : public m2::SenddiagM2Overrides<m2::ScsiLayer<SenddiagVrk3Morvale>> {};

template <class Scsi>
class SenddiagM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kSenddiagSataReserved);
    }
    i16 FlagLink(ui16 n) override {
        return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kSenddiagSataReserved));
    }
};

class SenddiagM2SataMorvale : public SenddiagM2Sata<SenddiagM2ScsiMorvale> {};
