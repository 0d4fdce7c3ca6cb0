// The odd-transfer module ("OddTest", five subtests): tapes of fixed and variable blocks whose sizes
// step by an odd factor around the drive's minimum, 512, 16 KB, 128 KB and its maximum, read back
// in fixed-block mode with the right sizes (a running block number in every block's first byte)
// and with wrong ones (the incorrect-length indication and residue), under three burst sizes on
// every partition; variable-block passes around powers of two, also under many burst sizes; and a
// short fixed-block write and read.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

// The module's state, shared by its routines for the whole process.
extern DWORD OddBlockNumber;  // its low byte is the first byte of every block; a filemark counts
extern DWORD OddTransferCount;
struct OddSenseRecord {
    BYTE key = 0, asc = 0, ascq = 0;
    DWORD information = 0;
    BYTE ili = 0;
};
extern OddSenseRecord OddSense;
extern BYTE OddPage02[20];  // mode parameter header and disconnect-reconnect page
extern WORD OddDefaultBurst;
extern DWORD OddFixedSize;  // 0: variable-block mode
extern BYTE OddLargeBlocks, OddMaxBlocks;
extern DWORD OddWritePasses;

class TestOddTest : public TestModule {
public:
    explicit TestOddTest(Tester& tester);
    ~TestOddTest() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "OddTest"; }
    bool Setup() override { return true; }

    bool Patterns();
    bool VariableSizes();
    bool BurstSizes();
    bool LargeVariableBlocks();
    bool BasicFixedBlocks();

    bool GetModePage02();
    bool SetMaxBurstSize(WORD burst);
    bool DisableCompression();
    bool Rwind();
    bool SetFixedSize(DWORD size);
    bool FixedWritePattern(DWORD size);
    bool VariableWritePattern(DWORD size);
    bool VariableOnlyWritePattern(DWORD size);
    bool WritePattern();
    // Mode 0 expects GOOD, mode 2 CHECK CONDITION.
    bool FixedRead(DWORD size, DWORD count, int mode);
    bool ReadPattern();
    bool ReadPatternILI();
    bool ValidateSense(BYTE key, BYTE asc, BYTE ascq, DWORD residue, DWORD transferSize, BYTE ili);
    // Kind 0 around 8, 1 around 4096, 2 around 131072.
    bool WriteVariable(int kind);
    bool ReadVariable(int kind);
    bool VariablePass(int kind);
    bool BurstVariablePass(WORD burst);

private:
    bool variableBlocks(int kind, bool read);
    // The step between the sizes of a section (OddTestFactor).
    DWORD factor() const;
};
