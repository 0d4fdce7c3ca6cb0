// TEST UNIT READY: TurVrk2Morvale (generation 2) and TurVrk3Morvale (generation 3). Five generic
// sub-tests and the unit attention of the other initiators after a bus reset.
#pragma once

#include "compliance/tests/native_a/native_test.h"

namespace tur {
// A bus reset, then the switch to the first initiator other than the target (which the
// simulated tester does not offer).
void UnitAttentionBody(Steps& s);
}  // namespace tur

class TurVrk2Morvale : public NativeTest {
public:
    TurVrk2Morvale() : TurVrk2Morvale(0) {}
    explicit TurVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("turVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "turVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 6 in both generations).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 UnitAttentionInitiators(ui16 n);
    virtual i16 FlushData(ui16 n);

protected:
    static const SubTest<TurVrk2Morvale> kRunOrder[6];
};

class TurVrk3Morvale : public TurVrk2Morvale {
public:
    TurVrk3Morvale() : TurVrk2Morvale(0) {}
    explicit TurVrk3Morvale(ui8 lunBits) : TurVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Tur"); }
    CString PrintHeader() override { return NativeHeader("turVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "turVrk3Morvale.val"; }

    // Guarded: the initiator switch fails the sub-test instead of ending the run.
    i16 UnitAttentionInitiators(ui16 n) override;
};
