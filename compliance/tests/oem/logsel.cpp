#include "compliance/tests/oem/logsel.h"

#include "compliance/tests/oem/vq_log_pages.h"

i16 LogselVrk3Vq::SetAllPcsNonDefault() { return oem::vq::SetAllPcsNonDefault(*utils); }

i16 LogselVrk3Vq::PcrBit(ui16 n) {
    return Guarded(n, logsel::kPcrBit, [](Steps& s) { logsel::PcrBitBody(s, oem::vq::kPages); });
}
i16 LogselVrk3Vq::PcField(ui16 n) {
    return Guarded(n, logsel::kPcField, [](Steps& s) { logsel::PcFieldBody(s, oem::vq::kPages); });
}
i16 LogselVrk3Vq::HardReset(ui16 n) {
    return Guarded(n, logsel::kHardReset, [](Steps& s) { logsel::HardResetBody(s, oem::vq::kPages); });
}

// The list length and parameter block walks over the VQ error counter pages.
#define VRK_VQ_BLOCK_TEST(Member, lines, Body)                                                   \
    i16 LogselVrk3Vq::Member(ui16 n) {                                                           \
        return Guarded(n, logsel::lines, [](Steps& s) { logsel::Body(s, oem::vq::kErrors); });   \
    }
VRK_VQ_BLOCK_TEST(ListLength, kListLength, ListLengthBody)
VRK_VQ_BLOCK_TEST(BlockReservedFields, kBlockReserved, BlockReservedBody)
VRK_VQ_BLOCK_TEST(BlockPageCode, kBlockPageCode, BlockPageCodeBody)
VRK_VQ_BLOCK_TEST(BlockPageLength, kBlockPageLength, BlockPageLengthBody)
VRK_VQ_BLOCK_TEST(BlockParameterCode, kBlockParamCode, BlockParameterCodeBody)
VRK_VQ_BLOCK_TEST(BlockBitField, kBlockBitField, BlockBitFieldBody)
VRK_VQ_BLOCK_TEST(BlockParameterLength, kBlockParamLength, BlockParameterLengthBody)
VRK_VQ_BLOCK_TEST(BlockParameterValue, kBlockParamValue, BlockParameterValueBody)
VRK_VQ_BLOCK_TEST(BlockAscendingOrder, kBlockAscending, BlockAscendingBody)
#undef VRK_VQ_BLOCK_TEST
