// INQUIRY in the VQ personality of the VRK-M2: InquiryM2ScsiVq over InquiryVrk3Vq, and
// InquiryM2SataVq, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2native/inquiry.h"
#include "compliance/tests/m2vq/vq_layer.h"
#include "compliance/tests/oem/inquiry.h"

namespace vq {
// The VQ drive's supported VPD pages page is 12 bytes long.
inline constexpr ui32 kSupportedPagesLength = 12;
inline constexpr m2::InquirySataForm kInquirySata{.pageLength = kSupportedPagesLength};
}  // namespace vq

class InquiryM2ScsiVq : public vq::ScsiLayer<InquiryVrk3Vq> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kInquiryLun); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::InquiryAllocationBody(s, m2::Rule::Exact, vq::kSupportedPagesLength); });
    }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

// The supported VPD pages page (11) stays the VQ drive's own form over SATA too.
class InquiryM2SataVq : public InquiryM2Sata<InquiryM2ScsiVq, vq::kInquirySata> {
public:
    // Past the SATA layer's own page list on purpose.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    i16 Page00(ui16 n) override { return InquiryM2ScsiVq::Page00(n); }
};
