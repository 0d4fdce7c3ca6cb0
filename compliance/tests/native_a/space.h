// SPACE(6): SpaceVrk2Morvale (generation 2) and SpaceVrk3Morvale (generation 3), eleven sub-tests
// each. Six generic sub-tests; the others write a known pattern of blocks and filemarks and check
// where SPACE leaves the tape, what sense it reports at BOT, at filemarks and at end-of-data, and how
// it treats its count field.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class SpaceVrk2Morvale : public NativeTest {
public:
    SpaceVrk2Morvale() : SpaceVrk2Morvale(0) {}
    // The watchdog is made and never started by a SPACE sub-test.
    explicit SpaceVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::Watchdog, Helper::LinkedA}) {}

    i16 RunSubTests(ui16* index) override;
    CString PrintHeader() override { return NativeHeader("spaceVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "spaceVrk2Morvale.val"; }

    // Sub-tests in slot order (run numbers 1 to 11 in both generations).
    virtual i16 ProperLun(ui16 n);
    virtual i16 ReservedFields(ui16 n);
    virtual i16 UnusedBits(ui16 n);
    virtual i16 FlagLink(ui16 n);
    virtual i16 FlushData(ui16 n);
    virtual i16 HardReset(ui16 n);
    virtual i16 CountField(ui16 n);
    virtual i16 CodeBits(ui16 n);
    virtual i16 InfoBytes(ui16 n);
    virtual i16 Functionality(ui16 n);
    virtual i16 SpecialIssues(ui16 n);

protected:
    static const SubTest<SpaceVrk2Morvale> kRunOrder[11];
};

class SpaceVrk3Morvale : public SpaceVrk2Morvale {
public:
    SpaceVrk3Morvale() : SpaceVrk2Morvale(0) {}
    explicit SpaceVrk3Morvale(ui8 lunBits) : SpaceVrk2Morvale(lunBits) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Space"); }
    CString PrintHeader() override { return NativeHeader("spaceVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "spaceVrk3Morvale.val"; }

    // Guarded, with more checks.
    i16 CountField(ui16 n) override;
    i16 SpecialIssues(ui16 n) override;
};
