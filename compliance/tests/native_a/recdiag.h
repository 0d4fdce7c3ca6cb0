// RECEIVE DIAGNOSTIC RESULTS: RecdiagVrk2Morvale (generation 2, seven sub-tests) and
// RecdiagVrk3Morvale (generation 3, eight). The generic sub-tests, the 4-byte answer to every
// allocation length, a reservation conflict that needs another initiator, and (generation 3) a
// page code without the PCV bit refused.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class RecdiagVrk2Morvale : public NativeTest {
public:
    RecdiagVrk2Morvale() : RecdiagVrk2Morvale(0) {}
    explicit RecdiagVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("recdiagVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "recdiagVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 7).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 AllocationLength(ui16 n);
    virtual i16 ReservationConflict(ui16 n);
    virtual i16 FlushData(ui16 n);

protected:
    static const SubTest<RecdiagVrk2Morvale> kRunOrder[7];
};

class RecdiagVrk3Morvale : public RecdiagVrk2Morvale {
public:
    RecdiagVrk3Morvale() : RecdiagVrk2Morvale(0) {}
    explicit RecdiagVrk3Morvale(ui8 lunBits) : RecdiagVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Recdiag"); }
    CString PrintHeader() override { return NativeHeader("recdiagVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "recdiagVrk3Morvale.val"; }

    // Slot 8.
    virtual i16 PcvBit(ui16 n);

protected:
    static const SubTest<RecdiagVrk3Morvale> kRunOrder3[8];
};
