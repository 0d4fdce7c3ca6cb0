// REWIND: RewindVrk2Morvale (generation 2) and RewindVrk3Morvale (generation 3), seven sub-tests
// each, all of generation 2: the generic ones and the immediate bit, timed by the watchdog (an
// immediate rewind answers within 1,250 ms, one without IMMED takes longer).
#pragma once

#include "compliance/tests/native_a/native_test.h"

class RewindVrk2Morvale : public NativeTest {
public:
    RewindVrk2Morvale() : RewindVrk2Morvale(0) {}
    explicit RewindVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::Watchdog, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("rewindVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "rewindVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 7 in both generations).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 ImmediateBit(ui16 n);
    virtual i16 HardReset(ui16 n);

protected:
    static const SubTest<RewindVrk2Morvale> kRunOrder[7];
};

class RewindVrk3Morvale : public RewindVrk2Morvale {
public:
    RewindVrk3Morvale() : RewindVrk2Morvale(0) {}
    explicit RewindVrk3Morvale(ui8 lunBits) : RewindVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Rewind"); }
    CString PrintHeader() override { return NativeHeader("rewindVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "rewindVrk3Morvale.val"; }
};
