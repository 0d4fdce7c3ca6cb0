// Secure tape: LockreelVrk3Morvale has no sub-test of its own; its run waits up to 10 s for the
// drive and makes the missed-error check, whatever the index.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class LockreelVrk3Morvale : public NativeTest {
public:
    LockreelVrk3Morvale() : LockreelVrk3Morvale(0) {}
    explicit LockreelVrk3Morvale(ui8 lunBits) : NativeTest(lunBits, {}) {}

    i16 RunSubTests(ui16* index) override;
    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Lockreel"); }
    CString PrintHeader() override { return NativeHeader("lockreelVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "lockreelVrk3Morvale.val"; }
};
