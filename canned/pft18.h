// PFT18 / DVT18 "Write/Read/Locate, Fixed Mode.": with compression on, two passes of fixed-length
// blocks written from the beginning of the tape with numbered identifiers, read back in the same
// grouping with a checksum of the identifiers, then a locate to every block in turn (counting up
// from the first and down from the last) with a short SILI read that checks its identifier.
#pragma once

#include "canned/frame.h"

class CPFT18TestObj : public CFrameTestObj {
public:
    // Mode 0 PFT18, 1 DVT18 (the same counts).
    explicit CPFT18TestObj(int nMode);
    CPFT18TestObj(const CPFT18TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT18TestObj(*this); }

protected:
    int RunSteps(int nLevel, CTestBuffer& buffer, CTestLog& log) override;

    // One value per pass: write commands are numbered 1 to the bound - 1; blocks of the length,
    // that many to a command.
    DWORD m_nWriteBound[2] = {0, 0};
    DWORD m_nBlockLength[2];
    DWORD m_nBlocksPerCommand[2];
};
