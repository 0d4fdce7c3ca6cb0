// The vendor-specific attribute write 0xCD on the VRK-M2: VscdM2ScsiMorvale and the SATA layer over
// it. The command carries no LUN field: the proper LUN sub-test sends nothing.
#pragma once

#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/native_a/vscd.h"

namespace m2 {
extern const generic::Row kVscdSataReserved;

// The overrides every personality's SCSI class shares, over that personality's SCSI layer.
template <class Base>
class VscdM2Overrides : public Base {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(this->Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
    i16 ListLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kListLengthLines,
                       [](Steps& s) { attributes::ListLengthBody(s, kVendorAttributeForm, m2::kM2ListLengths); });
    }
};
}  // namespace m2

class VscdM2ScsiMorvale : public m2::VscdM2Overrides<m2::ScsiLayer<VscdVrk3Morvale, m2::kVrk2Morvale>> {};

template <class Scsi>
class VscdM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kVscdSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kVscdSataReserved)); }
    i16 ListLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kListLengthLines, [](Steps& s) {
            attributes::ListLengthBody(s, kVendorAttributeForm, {.first = 2, .sataBridge = true});
        });
    }
    i16 ReadOnlyAttributes(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kReadOnlyLines,
                       [](Steps& s) { attributes::ReadOnlyBody(s, kVendorAttributeForm, true); });
    }
};

class VscdM2SataMorvale : public VscdM2Sata<VscdM2ScsiMorvale> {};
