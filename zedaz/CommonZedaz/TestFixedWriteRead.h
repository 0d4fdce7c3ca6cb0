// The fixed-block write/read module ("FixedWriteRead", three subtests): fixed-length blocks in
// commands of a random number of blocks, read back with hardware compare. Subtest 1 runs the ini
// block size and counts; subtest 2 the same without compare on the write side, with READ
// POSITION, INQUIRY and READ POSITION after every WRITE; subtest 3 sweeps ten block sizes from
// 512 bytes to 512 KiB with small commands.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestFixedWriteRead : public TestModule {
public:
    explicit TestFixedWriteRead(Tester& tester);
    ~TestFixedWriteRead() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "FixedWriteRead"; }
    bool Setup() override { return true; }

    bool Body(bool noCompare);
    LONG WritePass(DWORD pass, DWORD limit, DWORD seed, bool noCompare);
    LONG ReadPass(DWORD pass, DWORD count, DWORD limit, DWORD seed);

private:
    bool subtest(DWORD blockSize, DWORD minimum, DWORD maximum, DWORD total, bool noCompare);
    bool sweep();
    DWORD drawCount(DWORD blocks) const;

    // The working set of the subtest that runs.
    DWORD blockSize_ = 0;
    DWORD minimum_ = 0;
    DWORD maximum_ = 0;
    DWORD limit_ = 0;
};
