// The SILI module ("SiliTest", one subtest): writes random-length blocks and reads them back with
// an independent random length and the SILI bit set; every read must end with GOOD status.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestSiliTest : public TestModule {
public:
    explicit TestSiliTest(Tester& tester);
    ~TestSiliTest() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "SiliTest"; }
    bool Setup() override { return true; }

    bool Subtest1();
    // Blocks moved, -1 on failure, 0 after an operator stop.
    LONG WritePass(DWORD pass, DWORD limit, DWORD seed);
    LONG ReadPass(DWORD pass, DWORD count, DWORD seed);
};
