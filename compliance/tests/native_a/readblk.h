// READ BLOCK LIMITS: ReadblkVrk2Morvale (generation 2) and ReadblkVrk3Morvale (generation 3), the
// same six sub-tests: five generic ones and the block limits the drive reports.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class ReadblkVrk2Morvale : public NativeTest {
public:
    ReadblkVrk2Morvale() : ReadblkVrk2Morvale(0) {}
    explicit ReadblkVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("readblkVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "readblkVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 6 in both generations).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 DefaultResponse(ui16 n);

protected:
    static const SubTest<ReadblkVrk2Morvale> kRunOrder[6];
};

class ReadblkVrk3Morvale : public ReadblkVrk2Morvale {
public:
    ReadblkVrk3Morvale() : ReadblkVrk2Morvale(0) {}
    explicit ReadblkVrk3Morvale(ui8 lunBits) : ReadblkVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Readblk"); }
    CString PrintHeader() override { return NativeHeader("readblkVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "readblkVrk3Morvale.val"; }
};
