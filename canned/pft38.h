// PFT38 / DVT38 "WriteReadAllRepeatTest.": a tape of 32768-byte variable records grown and read
// back again and again: a first group written from the beginning of the tape, then in each pass of
// the big loop every record written so far read, another group appended at the end of data and
// the tape rewound.
#pragma once

#include "canned/frame.h"

class CPFT38TestObj : public CFrameTestObj {
public:
    // Mode 0 PFT38 (32 passes of 1000 records), 1 DVT38 (100 of 2000).
    explicit CPFT38TestObj(int nMode);
    CPFT38TestObj(const CPFT38TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT38TestObj(*this); }

protected:
    int RunSteps(int nLevel, CTestBuffer& buffer, CTestLog& log) override;

    DWORD m_nBigLoopPasses = 0;
    DWORD m_nRecordCount = 0;
};
