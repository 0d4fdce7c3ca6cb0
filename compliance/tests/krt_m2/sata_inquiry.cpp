#include "compliance/tests/krt_m2/sata_inquiry.h"

#include <algorithm>

#include "compliance/tests/krt_m2/sata_rows.h"

namespace krt {

namespace {
constexpr ui8 kStandardReply = 0x88;  // 136 bytes
}  // namespace

const generic::Row& InquirySataReserved() {
    static const generic::Row row = WithAllocation(m2::kInquirySataReserved, 4, kStandardReply);
    return row;
}

void Page00SataBody(Steps& s) {
    std::vector<ui8> expected(4 + oem::kKrtPages.size() + 1, 0x00);  // the last: the byte after the list
    expected[0] = 0x01;
    expected[3] = static_cast<ui8>(oem::kKrtPages.size());
    std::copy(oem::kKrtPages.begin(), oem::kKrtPages.end(), expected.begin() + 4);
    dmarst("A");
    s.options(kGood);
    s.pass(cdb6(0x12, s.lun(0x01), 0x00, 0, static_cast<ui8>(expected.size()), 0));
    s.readBytes(expected);
}

}  // namespace krt

i16 InquiryM2SataKrt::ReservedFields(ui16 n) {
    return m2::SataReservedFields(Context(), n, krt::InquirySataReserved());
}

i16 InquiryM2SataKrt::FlagLink(ui16 n) {
    return m2::FlagLink(Context(), n, m2::FlagLinkOf(krt::InquirySataReserved()));
}

// Behind the SATA bridge byte 7 carries none of the parallel bus's bits, and byte 56 is 0.
i16 InquiryM2SataKrt::DefaultResponse(ui16 n) {
    return m2::Run(Context(), n, VRK_SUB_TEST_LINES("default response"),
                   [this](Steps& s) { oem::KrtDefaultResponseBody(s, valMap, 0x00, 0x00); });
}

i16 InquiryM2SataKrt::Page00(ui16 n) {
    return m2::Run(Context(), n, VRK_SUB_TEST_LINES("page code 0x00"), krt::Page00SataBody);
}
