// REQUEST SENSE: SenseVrk2Morvale (generation 2, 12 sub-tests) and SenseVrk3Morvale (generation 3,
// 14). The generic sub-tests, the length of the sense data, that sense data are cleared once
// reported, the filemark, ILI and EOM bits, the tape-remaining field, no BUSY while the drive
// rewinds after a reset and (generation 3) a deferred write error forced through the drive's console.
#pragma once

#include "compliance/tests/native_a/generic_kinds.h"
#include "compliance/tests/native_a/native_test.h"

// The bodies and rows of the REQUEST SENSE sub-tests, for the layers that run them with other
// lengths or in the guarded frame.
namespace sense {
extern const generic::Row kRow;  // 30 bytes asked for
extern const SubTestLines kAllocationLength, kDataPreservation, kFilemark, kIli, kFlush, kTapeRemaining, kEom,
    kAwayFromBot, kExtended, kDeferred;
// Allocation lengths 0 to `last`: each moves n bytes, at most `full`.
void AllocationLengthBody(Steps& s, ui8 last, ui32 full);
void DataPreservationBody(Steps& s, bool gen3);
void FilemarkBitBody(Steps& s);
void IliBitBody(Steps& s);
void FlushDataBody(Steps& s);
void TapeRemainingBody(Steps& s);
void EomBitBody(Steps& s);
void AwayFromBotBody(Steps& s);
// The write fault of a flush, reported deferred (generation 3) or as a current error followed by
// a media wait (KRT); the fault is cleared again on every path.
void DeferredErrorBody(Steps& s, bool current);
}  // namespace sense

class SenseVrk2Morvale : public NativeTest {
public:
    SenseVrk2Morvale() : SenseVrk2Morvale(0) {}
    explicit SenseVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("senseVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "senseVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 12).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 AllocationLength(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 DataPreservation(ui16 n);
    virtual i16 FilemarkBit(ui16 n);
    virtual i16 IliBit(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 TapeRemaining(ui16 n);
    virtual i16 EomBit(ui16 n);
    virtual i16 AwayFromBot(ui16 n);

protected:
    static const SubTest<SenseVrk2Morvale> kRunOrder[12];
};

class SenseVrk3Morvale : public SenseVrk2Morvale {
public:
    SenseVrk3Morvale() : SenseVrk2Morvale(0) {}
    explicit SenseVrk3Morvale(ui8 lunBits) : SenseVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Sense"); }
    CString PrintHeader() override { return NativeHeader("senseVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "senseVrk3Morvale.val"; }

    // Guarded, with an unsupported operation code and the sense lost to a following command.
    i16 DataPreservation(ui16 n) override;
    // Slots 13 and 14.
    virtual i16 ExtendedSenseInfo(ui16 n);
    virtual i16 DeferredError(ui16 n);

protected:
    static const SubTest<SenseVrk3Morvale> kRunOrder3[14];
};
