// The residual module ("Residual", one subtest): writes blocks of one size and reads them back
// with requested lengths that grow by one byte per block, checking for each read the
// incorrect-length indication, the residue in the sense information field and the bytes the
// adapter moved; an optional verify pass repeats the length checks with VERIFY.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestResidual : public TestModule {
public:
    explicit TestResidual(Tester& tester);
    ~TestResidual() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "Residual"; }
    bool Setup() override { return true; }

    bool Subtest1();
    // Blocks written, -1 on failure, 0 after an operator stop.
    LONG WritePass(DWORD pass, DWORD limit);
    bool ReadPass(DWORD pass, DWORD count);
    bool VerifyPass(DWORD pass, DWORD count);

private:
    bool lengthPass(DWORD pass, DWORD count, bool verify);
};
