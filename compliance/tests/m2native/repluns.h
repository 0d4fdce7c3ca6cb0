// REPORT LUNS on the VRK-M2: ReplunsM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/allocation_walk.h"
#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/repluns.h"

namespace m2 {
extern const generic::Row kReplunsSataReserved;
// Allocation lengths 2 to 4095 and powers of two from 4096, up to the adapter's maximum: below 16
// refused at byte 6 bit 7, from 16 the 16 bytes of one LUN.
void ReplunsAllocationBody(Steps& s, Rule rule);

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class ReplunsM2Overrides : public Base {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::ReplunsAllocationBody(s, m2::Rule::Exact); });
    }
};
}  // namespace m2

class ReplunsM2ScsiMorvale : public m2::ReplunsM2Overrides<m2::ScsiLayer<ReplunsVrk3Morvale>> {};

template <class Scsi>
class ReplunsM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kReplunsSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kReplunsSataReserved)); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::ReplunsAllocationBody(s, m2::Rule::Rounded); });
    }
};

class ReplunsM2SataMorvale : public ReplunsM2Sata<ReplunsM2ScsiMorvale> {};
