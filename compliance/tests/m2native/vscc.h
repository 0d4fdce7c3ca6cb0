// The vendor-specific attribute read 0xCC on the VRK-M2: VsccM2ScsiMorvale and the SATA layer over
// it. The command carries no LUN field: the proper LUN sub-test sends nothing.
#pragma once

#include "compliance/tests/m2native/writeattrib.h"
#include "compliance/tests/native_b/vscc.h"

namespace m2 {
extern const generic::Row kVsccSataReserved;
// The attribute list lengths from every known identifier over a bridge that moves even counts.
void VsccAllocationBody(Steps& s);
// The lines of the attribute values sub-test of 0xCC and READ ATTRIBUTE over SATA.
constexpr SubTestLines kAttributeValueLines = VRK_SUB_TEST_LINES_PLAIN("serv. action attribute value");
}  // namespace m2

class VsccM2ScsiMorvale : public m2::ScsiLayer<VsccVrk3Morvale, m2::kVrk2Morvale> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kAttributeLun); }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

template <class Scsi>
class VsccM2Sata : public m2::SataLayer<Scsi> {
public:
    i16 ReservedFields(ui16 n) override { return m2::SataReservedFields(this->Context(), n, m2::kVsccSataReserved); }
    i16 FlagLink(ui16 n) override { return m2::FlagLink(this->Context(), n, m2::FlagLinkOf(m2::kVsccSataReserved)); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kAttributeAllocationLines, m2::VsccAllocationBody);
    }
    i16 AttributeValues(ui16 n) override {
        return m2::Run(this->Context(), n, m2::kAttributeValueLines,
                       [](Steps& s) { attr::AttributeValuesBody(s, attr::kVendorAttribute, true); });
    }
};

class VsccM2SataMorvale : public VsccM2Sata<VsccM2ScsiMorvale> {};
