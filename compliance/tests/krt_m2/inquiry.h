// INQUIRY in the KRT personality of the VRK-M2: InquiryM2ScsiKrt over InquiryVrk3Krt, which keeps
// the KRT drive's page list and its pages (4, 10, 11, 22 to 25).
#pragma once

#include "compliance/tests/krt_m2/krt_layer.h"
#include "compliance/tests/m2native/inquiry.h"
#include "compliance/tests/oem/inquiry.h"

namespace krt {
// The KRT drive's page 0x00 lists nine pages: 13 bytes, read at the even lengths up to 13 (14 with
// the SATA bridge's pad byte).
inline constexpr ui32 kPage00Bound = 13;
inline constexpr ui32 kPage00Sata = 14;
}  // namespace krt

class InquiryM2ScsiKrt : public krt::ScsiLayer<InquiryVrk3Krt> {
public:
    i16 ProperLun(ui16 n) override { return m2::ProperLun(Context(), n, m2::kInquiryLun); }
    i16 AllocationLength(ui16 n) override {
        return m2::Run(Context(), n, VRK_SUB_TEST_LINES("allocation length"),
                       [](Steps& s) { m2::InquiryAllocationBody(s, m2::Rule::Exact, krt::kPage00Bound, krt::kPage00Sata); });
    }
    i16 FlagLink(ui16 n) override { return m2::NotMappedTest(*this, n, m2::NotMapped::FlagLink); }
};
