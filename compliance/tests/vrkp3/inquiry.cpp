#include "compliance/tests/vrkp3/inquiry.h"

#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/kinds.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

using C = InquiryP3Morvale;
const C::SubTest<C> C::kRunList[16] = {
    &C::PendingUnitAttention,
    &C::ProperLun,
    &C::ReservedFields,
    &C::PageCodes,
    &C::AllocationLength,
    &C::ControlVendorBits,
    &C::BitField,
    &C::AwayFromBot,
    &C::DefaultResponse,
    &C::Page00,
    &C::Page80,
    &C::Page83,
    &C::PageB0,
    &C::PageC0,
    &C::PageC1,
    &C::Cmddt,
};

i16 C::ReservedFields(ui16 n) { return p3::ReservedFields(Context(), n, p3::kReservedInquiry); }
i16 C::PageCodes(ui16 n) { return p3::InquiryPageCodes(Context(), n); }
i16 C::AllocationLength(ui16 n) { return p3::InquiryAllocation(Context(), n); }
i16 C::BitField(ui16 n) { return p3::InquiryBitField(Context(), n); }
i16 C::DefaultResponse(ui16 n) { return p3::InquiryDefaultResponse(Context(), n); }
i16 C::Page00(ui16 n) { return p3::InquiryPage00(Context(), n); }
i16 C::Page80(ui16 n) { return p3::InquiryPage80(Context(), n); }
i16 C::Page83(ui16 n) { return p3::InquiryPage83(Context(), n); }
i16 C::PageC0(ui16 n) { return p3::InquiryPageC0(Context(), n); }
i16 C::PageC1(ui16 n) { return p3::InquiryPageC1(Context(), n); }
i16 C::PageB0(ui16 n) { return p3::InquiryPageB0(Context(), n); }
i16 C::ControlVendorBits(ui16 n) { return p3::ControlVendorBits(Context(), n, p3::kVendorInquiry); }
