// LOCATE on the VRK-M2: LocateM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/immediate.h"
#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_b/locate.h"

namespace m2 {
extern const ProperLunRow kLocateLun;
extern const generic::Row kLocateSataReserved;

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class LocateM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kLocateLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 HardReset(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::HardReset); }
};
}  // namespace m2

class LocateM2ScsiMorvale : public m2::LocateM2Overrides<m2::ScsiLayer<LocateVrk3Morvale>> {};

template <class Scsi>
class LocateM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kLocateSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kLocateSataReserved)); }
    i16 ImmediateBit(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kImmediateLines, [](Steps& s) { m2::LocateImmediateBody(s); });
    }
    // Three 64 KiB blocks and two filemarks, then LOCATE back to the last block with BT 0 and 1.
    i16 BtBit(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("BT bit"), [](Steps& s) { BtBitBody(s, true); });
    }
};

class LocateM2SataMorvale : public LocateM2Sata<LocateM2ScsiMorvale> {};
