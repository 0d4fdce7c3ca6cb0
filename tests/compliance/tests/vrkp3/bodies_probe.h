// A test object that runs the VRK-P3 layer's own sub-test bodies by index, with the family's
// helpers (utilitiesHvrk, reqSenseCheckHvrk, an attrListSizer on that utilities object) and the
// INQUIRY validation file, through the runners' contract on a VRK-P3 virtual drive. Index k runs
// the k-th body of kBodies (0: all of them in order, as a run of all does).
#pragma once

#include <cstddef>

#include "compliance/framework/utilities_family.h"
#include "compliance/tests/native_a/native_test.h"
#include "compliance/tests/vrkp3/attribute_bodies.h"
#include "compliance/tests/vrkp3/identity_bodies.h"
#include "compliance/tests/vrkp3/logsense_bodies.h"
#include "compliance/tests/vrkp3/tape_bodies.h"

namespace p3test {

class BodiesProbe : public NativeTest {
public:
    BodiesProbe() : NativeTest(0, {Helper::LinkedA, Helper::Watchdog}) {
        delete utils;
        utils = new utilitiesHvrk;
        delete senseCheck;
        senseCheck = new reqSenseCheckHvrk;
        sizer = new attrListSizer(utils);
    }
    ~BodiesProbe() override { delete sizer; }

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("bodiesOrbel.exe", "Configured for:  VRK-P3 Morvale SA drive personality"); }
    const char* GetValidationFileName() override { return "inquiryOrbelMorvale.val"; }
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Bodies"); }

    attrListSizer* sizer = nullptr;
};

// The bodies by index (1 to kBodyCount), and their titles.
enum Body : ui16 {
    TurUnitAttention = 1, SetdevidListLength, ReadblkDefaultResponse, RepdensityMediaBit,
    InquiryPageCodes, InquiryBitField, InquiryDefaultResponse, InquiryPage00, InquiryPage80, InquiryPage83,
    InquiryPageB0, InquiryPageC0, InquiryPageC1,
    LogsensePpcBit, LogsensePcField, LogsensePageCode, LogsenseParameterPointer, LogsenseSupportedPages,
    LogsenseWriteError,
    WriteFixedLength, WriteVariableLength, ReadPermutate100, ReadPermutate16K, SpaceCountField, LoadByte4Bits,
    EraseLongBit, EraseAwayFromBot,
    ReadattribVolumeNumber, ReadattribPartitionNumber, ReadattribVolumeList, ReadattribPartitionList,
    ReadattribAttributeList, ReadattribAttributeValues, ReadattribUnsupported, ReadattribDeviceAttributes,
    ReadattribMediumAttributes,
    kBodyCount = ReadattribMediumAttributes
};

}  // namespace p3test
