// RESERVE(6) and RESERVE(10): ReserveVrk2Morvale (generation 2) and ReserveVrk3Morvale
// (generation 3), fourteen sub-tests each. The generic sub-tests of both CDB forms, the long-ID,
// extent, reservation-ID and parameter-list-length fields of RESERVE(10), and the reservation
// scripts across initiators (plain, 3rd party, removed by resets), which need a tester that changes
// its own initiator id.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class ReserveVrk2Morvale : public NativeTest {
public:
    ReserveVrk2Morvale() : ReserveVrk2Morvale(0) {}
    explicit ReserveVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("reserveVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "reserveVrk2Morvale.val"; }

    // Sub-tests in slot order: run numbers 1 to 11, 13, 12, 14 (the functionality test stands
    // before the 3rd party test).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields6(ui16 n);
    virtual i16 ReservedFields10(ui16 n);
    virtual i16 UnusedBits6(ui16 n);
    virtual i16 UnusedBits10(ui16 n);
    virtual i16 FlagLink6(ui16 n);
    virtual i16 FlagLink10(ui16 n);
    virtual i16 LongIdExtent(ui16 n);
    virtual i16 ReservationId(ui16 n);
    virtual i16 ParamListLength(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 Functionality(ui16 n);    // number 13
    virtual i16 ThirdParty(ui16 n);       // number 12
    virtual i16 RemainInEffect(ui16 n);   // number 14

protected:
    static const SubTest<ReserveVrk2Morvale> kRunOrder[14];
};

class ReserveVrk3Morvale : public ReserveVrk2Morvale {
public:
    ReserveVrk3Morvale() : ReserveVrk2Morvale(0) {}
    explicit ReserveVrk3Morvale(ui8 lunBits) : ReserveVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Reserve"); }
    CString PrintHeader() override { return NativeHeader("reserveVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "reserveVrk3Morvale.val"; }

    // Guarded: the initiator switch fails the sub-test instead of ending the run.
    i16 ThirdParty(ui16 n) override;
};
