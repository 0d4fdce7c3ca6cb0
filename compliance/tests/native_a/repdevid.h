// REPORT DEVICE IDENTIFIER (MAINTENANCE IN, service action 0x05): RepdevidVrk2Morvale (generation
// 2) and RepdevidVrk3Morvale (generation 3), six sub-tests each. The generic sub-tests, every other
// service action refused, and how a 64-byte identifier set with SET DEVICE IDENTIFIER is cut to
// each allocation length. The LUN bits are never sent.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class RepdevidVrk2Morvale : public NativeTest {
public:
    RepdevidVrk2Morvale() : RepdevidVrk2Morvale(0) {}
    explicit RepdevidVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedE, Helper::LinkedA}) {}

    // The media wait, an empty device identifier and a second wait before the sub-tests.
    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("repdevidVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "repdevidVrk2Morvale.val"; }

    // Sub-tests in slot order: run numbers 1 to 4, 6, 5.
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 AllocLength(ui16 n);    // number 6
    virtual i16 ServiceAction(ui16 n);  // number 5

protected:
    template <class T, size_t N>
    i16 RunWithEmptyIdentifier(const SubTest<T> (&table)[N], ui16* index, bool useSkipTable);

    static const SubTest<RepdevidVrk2Morvale> kRunOrder[6];
};

class RepdevidVrk3Morvale : public RepdevidVrk2Morvale {
public:
    RepdevidVrk3Morvale() : RepdevidVrk2Morvale(0) {}
    explicit RepdevidVrk3Morvale(ui8 lunBits) : RepdevidVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Repdevid"); }
    CString PrintHeader() override { return NativeHeader("repdevidVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "repdevidVrk3Morvale.val"; }

    // Guarded; every allocation length from 0 to 70.
    i16 AllocLength(ui16 n) override;
};

template <class T, size_t N>
i16 RepdevidVrk2Morvale::RunWithEmptyIdentifier(const SubTest<T> (&table)[N], ui16* index, bool useSkipTable) {
    if (utils->WaitMediaReady(kMediaWaitMs, 1, kWrittenMedia) == 1) return 1;
    log_msg(" - Set device identifier to zero");
    // Under the expected status the wait left (GOOD).
    if (cdb12(0xA4, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) != 0) return 1;
    return RunNative(table, index, useSkipTable);
}
