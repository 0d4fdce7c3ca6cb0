// INQUIRY in the KRT personality of the VRK-M2 over SATA: InquiryM2SataKrt, the native SATA layer
// over InquiryM2ScsiKrt with the KRT drive's answers: its 136-byte standard reply (asked for in the
// reserved fields and flag & link tests, its OEM fields compared with inquiryVrk3KRT.val) and its
// nine vital product data pages (page 0x00 of 13 bytes, 14 with the bridge's pad byte).
#pragma once

#include "compliance/tests/krt_m2/inquiry.h"

namespace krt {
// Page 0x00 of 13 bytes, 14 with the pad byte, in the allocation length test (5).
inline constexpr m2::InquirySataForm kInquirySata{.pageLength = kPage00Sata};
const generic::Row& InquirySataReserved();
// Page 0x00 read with 14 bytes: the nine pages and the pad byte 0 after them.
void Page00SataBody(Steps& s);
}  // namespace krt

class InquiryM2SataKrt : public InquiryM2Sata<InquiryM2ScsiKrt, krt::kInquirySata> {
public:
    i16 ReservedFields(ui16 n) override;    // 3
    i16 FlagLink(ui16 n) override;          // 7
    i16 DefaultResponse(ui16 n) override;   // 10
    i16 Page00(ui16 n) override;            // 11
};
