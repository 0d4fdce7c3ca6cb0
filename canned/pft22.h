// PFT22 / DVT22 "Write/Read Number incrementing, Length decrementing.": with compression on, groups
// of fixed blocks whose count rises from 1 to 255 while their length falls from 1020 to 4 bytes,
// the block length set before every group and every group closed by a filemark; then, from the
// beginning of the tape, the first block of every group read and its identifier checked, and the
// rest of the group spaced over.
#pragma once

#include "canned/frame.h"

class CPFT22TestObj : public CFrameTestObj {
public:
    // Mode 0 PFT22 (4 outer passes), 1 DVT22 (40).
    explicit CPFT22TestObj(int nMode);
    CPFT22TestObj(const CPFT22TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT22TestObj(*this); }

protected:
    // The write phase runs at level 1 or less, the read phase at level 2 or less after a write
    // phase that did not fail.
    int StartTest(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    int RunWriteSteps(int nLevel, CTestBuffer& buffer, CTestLog& log);
    int RunReadSteps(int nLevel, CTestBuffer& buffer, CTestLog& log);

    // The opening both phases share from the REWIND to the LOG SELECT (steps 0 to 2), with the
    // phase's line after the REWIND.
    int Opening(FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, const char* passLine, CString& step);
    // The groups of a phase and its closing (error counter page, REWIND). Per group: its block
    // length selected, transfer(count, length, length / 4, step number) -- which on a failure puts
    // its message in `step` and returns 0 -- and then `groupEnd`.
    template <class Transfer>
    int RunGroups(bool bWrite, FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CString& step, CCdb& groupEnd,
                  Transfer transfer);

    // Groups use block counts 1 to this limit - 1, of 4 x (limit - count) bytes.
    DWORD m_nBlockCountLimit;
    DWORD m_nOuterCount = 0;
};
