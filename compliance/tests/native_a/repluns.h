// REPORT LUNS: ReplunsVrk2Morvale (generation 2) and ReplunsVrk3Morvale (generation 3), six
// sub-tests each. The generic sub-tests, allocation lengths from 1 byte to 1 GiB and the 16-byte
// list of a drive with the one logical unit 0. REPORT LUNS has no LUN field: the LUN bits are
// never sent.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class ReplunsVrk2Morvale : public NativeTest {
public:
    ReplunsVrk2Morvale() : ReplunsVrk2Morvale(0) {}
    explicit ReplunsVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedE, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("replunsVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "replunsVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 6 in both generations).
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 AllocationLength(ui16 n);
    virtual i16 ParameterList(ui16 n);

protected:
    static const SubTest<ReplunsVrk2Morvale> kRunOrder[6];
};

class ReplunsVrk3Morvale : public ReplunsVrk2Morvale {
public:
    ReplunsVrk3Morvale() : ReplunsVrk2Morvale(0) {}
    explicit ReplunsVrk3Morvale(ui8 lunBits) : ReplunsVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Repluns"); }
    CString PrintHeader() override { return NativeHeader("replunsVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "replunsVrk3Morvale.val"; }

    // Guarded; byte 2 (the select report field) is no longer walked.
    i16 ReservedFields(ui16 n) override;
    // Guarded; every length from 1 to 4,095 before the powers of two.
    i16 AllocationLength(ui16 n) override;
};
