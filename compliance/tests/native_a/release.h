// RELEASE(6) and RELEASE(10): ReleaseVrk2Morvale (generation 2) and ReleaseVrk3Morvale
// (generation 3), thirteen sub-tests each. The generic sub-tests of both CDB forms, the long-ID,
// extent, reservation-ID and parameter-list-length fields of RELEASE(10), and two scripts across
// initiators (a reservation released by the wrong initiators, a 3rd-party reservation), which need
// a tester that changes its own initiator id.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class ReleaseVrk2Morvale : public NativeTest {
public:
    ReleaseVrk2Morvale() : ReleaseVrk2Morvale(0) {}
    explicit ReleaseVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedC, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("releaseVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "releaseVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 13 in both generations).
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
    virtual i16 Functionality(ui16 n);
    virtual i16 ThirdParty(ui16 n);

protected:
    static const SubTest<ReleaseVrk2Morvale> kRunOrder[13];
};

class ReleaseVrk3Morvale : public ReleaseVrk2Morvale {
public:
    ReleaseVrk3Morvale() : ReleaseVrk2Morvale(0) {}
    explicit ReleaseVrk3Morvale(ui8 lunBits) : ReleaseVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Release"); }
    CString PrintHeader() override { return NativeHeader("releaseVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "releaseVrk3Morvale.val"; }

    // Slot 13 becomes a second, guarded functionality test: there is no 3rd party test.
    i16 ThirdParty(ui16 n) override;
};
