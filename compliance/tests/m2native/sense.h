// REQUEST SENSE on the VRK-M2: SenseM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/allocation_walk.h"
#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/sense.h"

namespace m2 {
extern const ProperLunRow kSenseLun;
extern const generic::Row kSenseSataReserved;
// Allocation lengths 0 and 2 to full + 5 against the drive's `full` bytes of sense data (30 here).
void SenseAllocationBody(Steps& s, Rule rule, ui32 full = 30);

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class SenseM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kSenseLun); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::SenseAllocationBody(s, m2::Rule::Exact); });
    }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};
}  // namespace m2

class SenseM2ScsiMorvale : public m2::SenseM2Overrides<m2::ScsiLayer<SenseVrk3Morvale>> {};

template <class Scsi>
class SenseM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kSenseSataReserved); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::SenseAllocationBody(s, m2::Rule::Rounded); });
    }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kSenseSataReserved)); }
};

class SenseM2SataMorvale : public SenseM2Sata<SenseM2ScsiMorvale> {};
