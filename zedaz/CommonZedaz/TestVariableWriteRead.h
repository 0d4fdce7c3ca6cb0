// The variable-block write/read module ("VariableWriteRead", one subtest): writes a stream of
// variable-length blocks whose sizes come from a seeded random sequence, rewinds, and reads or
// verifies the same sequence back, optionally comparing every block; pass after pass, on up to
// five partitions of the tape.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestVariableWriteRead : public TestModule {
public:
    explicit TestVariableWriteRead(Tester& tester);
    ~TestVariableWriteRead() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "VariableWriteRead"; }
    bool Setup() override { return true; }

    bool Subtest1();
    // Blocks written (the block that met the end of the medium not among them), or -1.
    LONG WritePass(DWORD pass, DWORD limit, DWORD seed);
    // Blocks read, or -1.
    LONG ReadPass(DWORD pass, DWORD count, DWORD seed);
};
