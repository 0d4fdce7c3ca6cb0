// RESERVE(6) and RESERVE(10) on the VRK-M2: ReserveM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/reserve.h"

namespace m2 {
extern const ProperLunRow kReserveLun;
extern const generic::Row kReserveSataReserved6, kReserveSataReserved10;
extern const FlagLinkRow kReserveFlagLink6, kReserveFlagLink10;

// RESERVE(10) or RELEASE(10) with parameter lists of 2 to 0x8000 bytes (doubling; 0 and 1 are not
// sent): each refused at the list length's first byte (byte 7 bit 7).
void ParamListLengthBody(Steps& s, ui8 opcode);
// One 64 KiB block written at BOT stays in the buffer across a RESERVE(6).
void ReserveFlushBody(Steps& s);
// The own initiator's RESERVE(6), removed by a hard reset.
void RemainInEffectBody(Steps& s);
// After a reset the own initiator reserves the drive and every command of the SATA list is accepted
// under its own reservation; the release form then releases it, the reserve form rewinds.
void FunctionalityBody(Steps& s, bool release);
// A 3rd-party RESERVE(6) for the next id that is not the target's leaves the host free to rewind.
void ThirdPartyReserveBody(Steps& s);

constexpr SubTestLines kParamListLength = VRK_SUB_TEST_LINES("param. list len.");
constexpr SubTestLines kFunctionality = VRK_SUB_TEST_LINES("funtionality");

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class ReserveM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kReserveLun); }
    i16 FlagLink6(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink10); }
    i16 Functionality(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::Functionality); }
    i16 ThirdParty(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::ThirdParty); }
    i16 ParamListLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kParamListLength, [](Steps& s) { m2::ParamListLengthBody(s, 0x56); });
    }
    i16 FlushData(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("flush data to tape"), m2::ReserveFlushBody);
    }
    i16 RemainInEffect(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("remian in effect"), m2::RemainInEffectBody);
    }
};
}  // namespace m2

class ReserveM2ScsiMorvale : public m2::ReserveM2Overrides<m2::ScsiLayer<ReserveVrk3Morvale>> {};

template <class Scsi>
class ReserveM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields6(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kReserveSataReserved6);
    }
    i16 ReservedFields10(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kReserveSataReserved10);
    }
    i16 FlagLink6(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kReserveFlagLink6); }
    i16 FlagLink10(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::kReserveFlagLink10); }
    i16 Functionality(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kFunctionality, [](Steps& s) { m2::FunctionalityBody(s, false); });
    }
    i16 ThirdParty(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("3rd party func."), m2::ThirdPartyReserveBody);
    }
};

class ReserveM2SataMorvale : public ReserveM2Sata<ReserveM2ScsiMorvale> {};
