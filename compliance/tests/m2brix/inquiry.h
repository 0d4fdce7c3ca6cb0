// INQUIRY in the Brix personality of the VRK-M2: InquiryM2ScsiBrix over the generation-3 Brix
// class and InquiryM2SataBrix, the native SATA layer over it.
#pragma once

#include "compliance/tests/m2brix/brix_layer.h"
#include "compliance/tests/m2native/inquiry.h"
#include "compliance/tests/oem/inquiry.h"

namespace brix {
// Page 0x00 lists six pages: the native five and the identification page 0xDC.
inline constexpr ui32 kBrixPage00 = 10;
// Over SATA: the same ten bytes, and the default response without a catch of its own (a failed
// check fails the sub-test, a Stop Test leaves RunSubTests, where the run worker's guard catches it).
extern const m2::InquirySataForm kInquirySata;
}  // namespace brix

class InquiryM2ScsiBrix : public brix::ScsiLayer<InquiryVrk3Brix> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kInquiryLun); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::InquiryAllocationBody(s, m2::Rule::Exact, brix::kBrixPage00); });
    }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};

class InquiryM2SataBrix : public InquiryM2Sata<InquiryM2ScsiBrix, brix::kInquirySata> {
public:
    // The page list of the Brix generation 3, where the native SATA layer reads the native one.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    i16 Page00(ui16 n) override { return InquiryVrk3Brix::Page00(n); }
};
