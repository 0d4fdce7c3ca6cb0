// MODE SENSE: ModesenseVrk2Morvale (generation 2) and ModesenseVrk3Morvale (generation 3).
//
// The classes' frame: helpers, banner, names and exclusion key. Their sub-tests (29 in generation 2,
// 30 in generation 3), the run tables and RunSubTests come with the MODE SENSE tests, as the
// classes of native_a have them (SHAPE.md); until then the classes are abstract.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class ModesenseVrk2Morvale : public NativeTest {
public:
    ModesenseVrk2Morvale() : ModesenseVrk2Morvale(0) {}
    explicit ModesenseVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedC, Helper::LinkedA}) {}

    CString PrintHeader() override { return NativeHeader("modesenseVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "modesenseVrk2Morvale.val"; }
};

class ModesenseVrk3Morvale : public ModesenseVrk2Morvale {
public:
    ModesenseVrk3Morvale() : ModesenseVrk2Morvale(0) {}
    explicit ModesenseVrk3Morvale(ui8 lunBits) : ModesenseVrk2Morvale(lunBits) {}

    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Modesense"); }
    CString PrintHeader() override { return NativeHeader("modesenseVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "modesenseVrk3Morvale.val"; }
};
