// MODE SELECT: ModeselVrk2Morvale (generation 2) and ModeselVrk3Morvale (generation 3), and the
// process-wide table of the TapeAlert flags the drive is expected to support.
//
// The classes' frame: helpers, banner, names and exclusion key, and the flags the generation-3
// constructors add; the tape alert flag sub-tests (28 to 30) and their two workers
// (modesel_tape_alert.cpp). The other sub-tests (32 in generation 2, 34 in generation 3), the run
// tables and RunSubTests come with the MODE SELECT tests, as the classes of native_a have them
// (SHAPE.md); until then the classes are abstract.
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

    // The tape alert flag sub-tests: the test flag numbers of the informational exceptions page
    // under each DEXCPT, TEST, MRIE and PER, and the flags and reports they leave.
    virtual i16 TapeAlertTestBit(ui16 n);  // 28
    virtual i16 TapeAlertMrie(ui16 n);     // 29
    virtual i16 TapeAlertOddEnds(ui16 n);  // 30

    // MODE SELECT(6) of the 24 saved bytes of the informational exceptions page (header, block
    // descriptor, page) with DEXCPT, TEST, MRIE and the test flag number given, under the expected
    // status; the PER bit stays as it is. 0 changed, 1 failed (after its own line).
    ui16 ChangeTapeAlertFlag(int dexcpt, int test, unsigned mrie, int flag, int expectedStatus, const ui8* saved);
    // The TapeAlert log page read (with the test event reported when `event` is set) and its flags
    // compared: which 0x7FFF every supported flag set, 0 none, n flag n alone. 0 as expected, 1 not.
    ui16 CheckTapeAlertFlags(ui16 which, int event);
};

class ModeselVrk3Morvale : public ModeselVrk2Morvale {
public:
    // Both mark the generation-3 TapeAlert flags as supported.
    ModeselVrk3Morvale();
    explicit ModeselVrk3Morvale(ui8 lunBits);

    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Modesel"); }
    CString PrintHeader() override { return NativeHeader("modeselVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "modeselVrk3Morvale.val"; }

    // Guarded; 28 and 29 add the negative test flag numbers.
    i16 TapeAlertTestBit(ui16 n) override;
    i16 TapeAlertMrie(ui16 n) override;
    i16 TapeAlertOddEnds(ui16 n) override;

private:
    static void AddGen3TapeAlertFlags();
};
