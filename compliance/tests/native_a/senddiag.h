// SEND DIAGNOSTIC: SenddiagVrk2Morvale (generation 2, six sub-tests) and SenddiagVrk3Morvale
// (generation 3, eight). The generic sub-tests, a reservation conflict that needs another
// initiator, the self-test, unit-offline and device-offline bits and (generation 3) the parameter
// list length with the vendor diagnostic page 0x99.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class SenddiagVrk2Morvale : public NativeTest {
public:
    SenddiagVrk2Morvale() : SenddiagVrk2Morvale(0) {}
    explicit SenddiagVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("senddiagVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "senddiagVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 6).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 ReservationConflict(ui16 n);
    virtual i16 SelfTestBit(ui16 n);

protected:
    static const SubTest<SenddiagVrk2Morvale> kRunOrder[6];
};

class SenddiagVrk3Morvale : public SenddiagVrk2Morvale {
public:
    SenddiagVrk3Morvale() : SenddiagVrk2Morvale(0) {}
    explicit SenddiagVrk3Morvale(ui8 lunBits) : SenddiagVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Senddiag"); }
    CString PrintHeader() override { return NativeHeader("senddiagVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "senddiagVrk3Morvale.val"; }

    // Guarded: the identify-message LUN fails the sub-test instead of ending the run (and the LUN
    // loop is gone).
    i16 ProperLun(ui16 n) override;
    i16 ReservedFields(ui16 n) override;
    // Guarded, with the self test together with the page-format bit.
    i16 SelfTestBit(ui16 n) override;
    // Slots 7 and 8.
    virtual i16 ParamListLength(ui16 n);
    virtual i16 ServiceBit(ui16 n);

protected:
    static const SubTest<SenddiagVrk3Morvale> kRunOrder3[8];
};
