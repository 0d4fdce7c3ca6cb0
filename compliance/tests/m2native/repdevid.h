// REPORT DEVICE IDENTIFIER (MAINTENANCE IN 0xA3, service action 05) on the VRK-M2:
// RepdevidM2ScsiMorvale and the SATA layer over it.
#pragma once

#include "compliance/tests/m2native/allocation_walk.h"
#include "compliance/tests/m2native/m2_layer.h"
#include "compliance/tests/native_a/repdevid.h"

namespace m2 {
extern const generic::Row kRepdevidSataReserved;
// Allocation lengths 0 to 70 and powers of two from 128 against a 64-byte identifier (68 bytes).
void RepdevidAllocationBody(Steps& s, Rule rule);
constexpr SubTestLines kRepdevidAllocationLines = VRK_SUB_TEST_LINES("alloc. length");

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class RepdevidM2Overrides : public Base {
public:
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 AllocLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kRepdevidAllocationLines,
                       [](Steps& s) { m2::RepdevidAllocationBody(s, m2::Rule::Exact); });
    }
};
}  // namespace m2

class RepdevidM2ScsiMorvale : public m2::RepdevidM2Overrides<m2::ScsiLayer<RepdevidVrk3Morvale>> {};

template <class Scsi>
class RepdevidM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override {
        return m2::SataReservedFields(this->Context(), n, m2::kRepdevidSataReserved);
    }
    i16 FlagLink(ui16 n) override {
        return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kRepdevidSataReserved));
    }
    i16 AllocLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kRepdevidAllocationLines,
                       [](Steps& s) { m2::RepdevidAllocationBody(s, m2::Rule::Rounded); });
    }
};

class RepdevidM2SataMorvale : public RepdevidM2Sata<RepdevidM2ScsiMorvale> {};
