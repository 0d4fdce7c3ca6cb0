// REPORT DENSITY SUPPORT: RepdensityVrk2Morvale (generation 2) and RepdensityVrk3Morvale
// (generation 3), six sub-tests each. The generic sub-tests, allocation lengths up to the report's
// length, and the whole density report compared byte by byte with the family's: two descriptors on
// a generation-2 drive (density 0x50 the writable default), three on a generation-3 drive (0x51).
// The LUN bits are never sent.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class RepdensityVrk2Morvale : public NativeTest {
public:
    RepdensityVrk2Morvale() : RepdensityVrk2Morvale(0) {}
    explicit RepdensityVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("repdensityVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "repdensityVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 6 in both generations).
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 AllocationLength(ui16 n);
    virtual i16 MediaBit(ui16 n);

protected:
    static const SubTest<RepdensityVrk2Morvale> kRunOrder[6];
};

class RepdensityVrk3Morvale : public RepdensityVrk2Morvale {
public:
    RepdensityVrk3Morvale() : RepdensityVrk2Morvale(0) {}
    explicit RepdensityVrk3Morvale(ui8 lunBits) : RepdensityVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Repdensity"); }
    CString PrintHeader() override { return NativeHeader("repdensityVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "repdensityVrk3Morvale.val"; }

    // Guarded, with the generation-3 report (160 bytes, three descriptors).
    i16 AllocationLength(ui16 n) override;
    i16 MediaBit(ui16 n) override;
};
