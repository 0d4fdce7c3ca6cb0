// SET DEVICE IDENTIFIER (MAINTENANCE OUT, service action 06): SetdevidVrk2Morvale (generation 2)
// and SetdevidVrk3Morvale (generation 3), six sub-tests each. Four generic sub-tests, the service
// action walk and identifiers of the legal lengths with the unit attention they raise for the
// other initiators.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class SetdevidVrk2Morvale : public NativeTest {
public:
    SetdevidVrk2Morvale() : SetdevidVrk2Morvale(0) {}
    explicit SetdevidVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedE, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("setdevidVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "setdevidVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 6 in both generations).
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 ServiceAction(ui16 n);
    virtual i16 ParamListLength(ui16 n);

protected:
    static const SubTest<SetdevidVrk2Morvale> kRunOrder[6];
};

class SetdevidVrk3Morvale : public SetdevidVrk2Morvale {
public:
    SetdevidVrk3Morvale() : SetdevidVrk2Morvale(0) {}
    explicit SetdevidVrk3Morvale(ui8 lunBits) : SetdevidVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Setdevid"); }
    CString PrintHeader() override { return NativeHeader("setdevidVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "setdevidVrk3Morvale.val"; }

    // Guarded: the initiator switch fails the sub-test instead of ending the run.
    i16 ParamListLength(ui16 n) override;
};
