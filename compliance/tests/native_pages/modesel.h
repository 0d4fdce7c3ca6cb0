// MODE SELECT: ModeselVrk2Morvale (generation 2) and ModeselVrk3Morvale (generation 3), and the
// process-wide table of the TapeAlert flags the drive is expected to support.
//
// The classes' frame: helpers, banner, names and exclusion key, and the flags the generation-3
// constructors add. Their sub-tests (32 in generation 2, 34 in generation 3), the run tables and
// RunSubTests come with the MODE SELECT tests, as the classes of native_a have them (SHAPE.md);
// until then the classes are abstract.
#pragma once

#include <array>

#include "compliance/tests/native_a/native_test.h"

// Entry n (flag numbers 0 to 64) is 1 when the drive must accept the test flag number n and report
// the flag; a negative number -n is looked up at n. Entry 0 names no flag and is accepted. Every
// MODE SELECT test of the process reads the one table; the generation-3 constructors add their
// flags and nothing takes any away.
constexpr int kTapeAlertEntries = 65;
extern std::array<ui8, kTapeAlertEntries> g_tapeAlertSupported;

class ModeselVrk2Morvale : public NativeTest {
public:
    ModeselVrk2Morvale() : ModeselVrk2Morvale(0) {}
    explicit ModeselVrk2Morvale(ui8 lunBits)
        : NativeTest(lunBits, {Helper::LinkedB, Helper::LinkedC, Helper::LinkedA}) {}

    CString PrintHeader() override { return NativeHeader("modeselVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "modeselVrk2Morvale.val"; }
};

class ModeselVrk3Morvale : public ModeselVrk2Morvale {
public:
    // Both mark the generation-3 TapeAlert flags as supported.
    ModeselVrk3Morvale();
    explicit ModeselVrk3Morvale(ui8 lunBits);

    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Modesel"); }
    CString PrintHeader() override { return NativeHeader("modeselVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "modeselVrk3Morvale.val"; }

private:
    static void AddGen3TapeAlertFlags();
};
