// LOG SELECT: LogselVrk2Morvale (generation 2) and LogselVrk3Morvale (generation 3).
//
// The classes' frame: helpers, banner, names and exclusion key. Their sub-tests (18 in both
// generations), the run tables and RunSubTests come with the LOG SELECT tests, as the classes of
// native_a have them (SHAPE.md); until then the classes are abstract. Run numbers and slots differ
// there: the hard reset test (run 9) has the last slot, the runs 10 to 18 the slots after run 8.
#pragma once

#include "compliance/tests/native_a/native_test.h"

class LogselVrk2Morvale : public NativeTest {
public:
    LogselVrk2Morvale() : LogselVrk2Morvale(0) {}
    explicit LogselVrk2Morvale(ui8 lunBits) : NativeTest(lunBits, {Helper::LinkedC, Helper::LinkedA}) {}

    CString PrintHeader() override { return NativeHeader("logselVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "logselVrk2Morvale.val"; }
};

class LogselVrk3Morvale : public LogselVrk2Morvale {
public:
    LogselVrk3Morvale() : LogselVrk2Morvale(0) {}
    explicit LogselVrk3Morvale(ui8 lunBits) : LogselVrk2Morvale(lunBits) {}

    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Logsel"); }
    CString PrintHeader() override { return NativeHeader("logselVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "logselVrk3Morvale.val"; }
};
