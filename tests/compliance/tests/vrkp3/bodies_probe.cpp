/*
 * Runs the VRK-P3 sub-test bodies by number, either one alone or all in ascending order. The
 * caller's index is both input and output: zero asks for the whole run, which then writes each
 * number to it before that body starts. The media wait comes first, and one context serves every
 * body of the call.
 */
#include "tests/compliance/tests/vrkp3/bodies_probe.h"

namespace p3test {

i16 BodiesProbe::RunSubTests(ui16* index) {
    // A failed wait ends the call with the index untouched, so after a run of all it still reads 0
    // and no body has run.
    if (utils->WaitMediaReady(kMediaWaitMs, 1, kWrittenMedia) == 1) return 1;
    const SubTestContext c = Context();
    auto run = [&](ui16 k) -> i16 {
        switch (k) {
            // The unqualified label is the number and the p3:: name the function, so the qualifier
            // must stay on the call.
            case TurUnitAttention: return p3::TurUnitAttention(c, k);
            case SetdevidListLength: return p3::SetdevidListLength(c, k);
            case ReadblkDefaultResponse: return p3::ReadblkDefaultResponse(c, k);
            case RepdensityMediaBit: return p3::RepdensityMediaBit(c, k);
            case InquiryPageCodes: return p3::InquiryPageCodes(c, k);
            case InquiryBitField: return p3::InquiryBitField(c, k);
            case InquiryDefaultResponse: return p3::InquiryDefaultResponse(c, k);
            case InquiryPage00: return p3::InquiryPage00(c, k);
            case InquiryPage80: return p3::InquiryPage80(c, k);
            case InquiryPage83: return p3::InquiryPage83(c, k);
            case InquiryPageB0: return p3::InquiryPageB0(c, k);
            case InquiryPageC0: return p3::InquiryPageC0(c, k);
            case InquiryPageC1: return p3::InquiryPageC1(c, k);
            case LogsensePpcBit: return p3::LogsensePpcBit(c, k, p3::kLogPages, p3::kLogPageCount);
            case LogsensePcField: return p3::LogsensePcField(c, k);
            case LogsensePageCode: return p3::LogsensePageCode(c, k);
            case LogsenseParameterPointer: return p3::LogsenseParameterPointer(c, k);
            case LogsenseSupportedPages: return p3::LogsenseSupportedPages(c, k);
            case LogsenseWriteError: return p3::LogsenseWriteError(c, k);
            case WriteFixedLength: return p3::WriteFixedLength(c, k);
            case WriteVariableLength: return p3::WriteVariableLength(c, k);
            case ReadPermutate100: return p3::ReadPermutate100(c, k);
            case ReadPermutate16K: return p3::ReadPermutate16K(c, k);
            case SpaceCountField: return p3::SpaceCountField(c, k);
            case LoadByte4Bits: return p3::LoadByte4Bits(c, k);
            case EraseLongBit: return p3::EraseLongBit(c, k);
            case EraseAwayFromBot: return p3::EraseAwayFromBot(c, k);
            case ReadattribVolumeNumber: return p3::ReadattribVolumeNumber(c, k);
            case ReadattribPartitionNumber: return p3::ReadattribPartitionNumber(c, k);
            case ReadattribVolumeList: return p3::ReadattribVolumeList(c, k);
            case ReadattribPartitionList: return p3::ReadattribPartitionList(c, k);
            case ReadattribAttributeList: return p3::ReadattribAttributeList(c, k);
            case ReadattribAttributeValues: return p3::ReadattribAttributeValues(c, k, sizer);
            case ReadattribUnsupported: return p3::ReadattribUnsupported(c, k);
            case ReadattribDeviceAttributes: return p3::ReadattribDeviceAttributes(c, k, sizer);
            case ReadattribMediumAttributes: return p3::ReadattribMediumAttributes(c, k, sizer);
            // A number without a case returns 0, which the loop below counts as a pass, so a new
            // body needs its case here as well as its number.
            default: return 0;
        }
    };
    // A single run hands back the body's own result, while the loop turns any nonzero result into
    // 1.
    if (*index != 0) return run(*index);
    for (ui16 k = 1; k <= kBodyCount; ++k) {
        *index = k;
        // The first failure stops the run and leaves its number in the index: if 3 fails, the
        // caller reads 3, and must set 0 again before another full run.
        if (run(k) != 0) return 1;
    }
    return 0;
}

}  // namespace p3test
