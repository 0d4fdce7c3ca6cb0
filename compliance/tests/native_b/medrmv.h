// PREVENT ALLOW MEDIUM REMOVAL: MedrmvVrk2Morvale and MedrmvVrk3Morvale (the same seven sub-tests):
// five generic ones and the prevent and reset conditions, which act as every other initiator.
#pragma once

#include "compliance/tests/native_a/native_test.h"

namespace medrmv {
// A bus reset, the unit attentions taken, the walk's line, then the switch to the first initiator
// other than the target (which the simulated tester does not offer).
void InitiatorWalk(Steps& s, const char* line);
}  // namespace medrmv

class MedrmvVrk2Morvale : public NativeTest {
public:
    MedrmvVrk2Morvale() : MedrmvVrk2Morvale(0) {}
    explicit MedrmvVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("medrmvVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "medrmvVrk2Morvale.val"; }

    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 PreventBit(ui16 n);
    virtual i16 ResetConditions(ui16 n);

protected:
    static const SubTest<MedrmvVrk2Morvale> kRunOrder[7];
};

class MedrmvVrk3Morvale : public MedrmvVrk2Morvale {
public:
    MedrmvVrk3Morvale() : MedrmvVrk2Morvale(0) {}
    explicit MedrmvVrk3Morvale(ui8 lunBits) : MedrmvVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Medrmv"); }
    CString PrintHeader() override { return NativeHeader("medrmvVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "medrmvVrk3Morvale.val"; }
};
