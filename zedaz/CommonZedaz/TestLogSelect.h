// The log select module ("LogSelect", four subtests): LOG SELECT CDBs and parameter lists the
// drive must refuse, and the reset of the write and read counters of page 2 by PCR (which leaves
// the temperature page as it was) and by an unload.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestLogSelect : public TestModule {
public:
    explicit TestLogSelect(Tester& tester);
    ~TestLogSelect() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "LogSelect"; }
    bool Setup() override { return true; }

    bool RejectedCdbFields();
    bool RejectedParameterLists();
    bool PcrReset();
    bool UnloadResets();
    // Page 2's parameter 0x0005 (total bytes processed) within its first 56 bytes: non-zero (after
    // a write pass) or zero (after a reset).
    bool CheckCounters(bool nonZero);
};
