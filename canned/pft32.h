// PFT32 / DVT32 "Appends": fixed-block appends with a block length that changes at every append.
// Each pass sets a block length, notes the position, appends tagged records at the end of data,
// locates back and reads them checking every identifier, then does the same with five records of
// a shorter length; over the passes the length falls from 65536 bytes in steps of 788.
#pragma once

#include "canned/frame.h"

class CPFT32TestObj : public CFrameTestObj {
public:
    // Mode 0 PFT32 (23 records a first append), 1 DVT32 (200).
    explicit CPFT32TestObj(int nMode);
    CPFT32TestObj(const CPFT32TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT32TestObj(*this); }

protected:
    int RunSteps(int nLevel, CTestBuffer& buffer, CTestLog& log) override;

    DWORD m_nPasses;
    DWORD m_nOuterPasses;
    DWORD m_nRecordCount = 0;
};
