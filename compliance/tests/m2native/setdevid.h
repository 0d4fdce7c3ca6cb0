// SET DEVICE IDENTIFIER (MAINTENANCE OUT 0xA4, service action 06) on the VRK-M2:
// SetdevidM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/setdevid.h"

namespace m2 {
extern const generic::Row kSetdevidSataReserved;

// The two device identifier commands (no LUN bits): the parameter list length and the allocation
// length in bytes 6 to 9.
i16 SetDeviceIdentifier(ui32 length);
i16 ReportDeviceIdentifier(ui32 allocation);

// Every parameter list length from 0 to 69 and the powers of two from 128: 0 to 64 are taken (the
// identifier kept through a reset), the others refused at byte 6 bit 7; over SATA (evenOnly) the
// odd lengths from 3 to 63 are refused as well.
// The doubling ends at `lastDoubled` (and inside the tester's buffer), so a 32-bit length never
// wraps to 0.
void SetdevidListLengthBody(Steps& s, bool evenOnly, ui32 lastDoubled = 0x80000000u);
constexpr SubTestLines kSetdevidListLengthLines = VRK_SUB_TEST_LINES("param. list len.");

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class SetdevidM2Overrides : public Base {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ParamListLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kSetdevidListLengthLines,
                       [](Steps& s) { m2::SetdevidListLengthBody(s, false); });
    }
};
}  // namespace m2

class SetdevidM2ScsiMorvale : public m2::SetdevidM2Overrides<m2::ScsiLayer<SetdevidVrk3Morvale>> {};

template <class Scsi>
class SetdevidM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kSetdevidSataReserved);
    }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kSetdevidSataReserved)); }
    i16 ParamListLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kSetdevidListLengthLines,
                       [](Steps& s) { m2::SetdevidListLengthBody(s, true); });
    }
};

class SetdevidM2SataMorvale : public SetdevidM2Sata<SetdevidM2ScsiMorvale> {};
