// PFT24 / DVT24 "Write Read Space.": 62 files of equal-size variable records between two
// filemarks, the record size changing from file to file and data compression toggled before each;
// after each file is written it is spaced back over by filemarks, read, spaced back again and
// spaced forward over by blocks and past its closing filemark to the end of data.
#pragma once

#include "canned/frame.h"

class CPFT24TestObj : public CFrameTestObj {
public:
    // Mode 0 PFT24 (200 records a file), 1 DVT24 (1000).
    explicit CPFT24TestObj(int nMode);
    CPFT24TestObj(const CPFT24TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT24TestObj(*this); }

protected:
    int RunSteps(int nLevel, CTestBuffer& buffer, CTestLog& log) override;

    // Files 1 to this count - 1.
    DWORD m_nOuterCount = 0;
    DWORD m_nRecordsPerFile = 0;
};
