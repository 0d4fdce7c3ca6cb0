// REPORT DENSITY SUPPORT on the VRK-M2: RepdensityM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/repdensity.h"

namespace m2 {
extern const generic::Row kRepdensitySataReserved;
// Allocation lengths 0 and 2 to 4095 against the 160-byte report, an odd length one byte short.
void RepdensitySataAllocationBody(Steps& s);
}  // namespace m2

class RepdensityM2ScsiMorvale : public m2::ScsiLayer<RepdensityVrk3Morvale> {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

template <class Scsi>
class RepdensityM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kRepdensitySataReserved);
    }
    i16 FlagLink(ui16 n) override {
        return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kRepdensitySataReserved));
    }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"), m2::RepdensitySataAllocationBody);
    }
};

class RepdensityM2SataMorvale : public RepdensityM2Sata<RepdensityM2ScsiMorvale> {};
