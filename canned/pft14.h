// PFT14 / DVT14 "Write Random size Records and Locates.": batches of variable records of random
// length and random content, each stamped with its logical block number, appended one behind the
// other with compression toggled before each batch; after each batch, locates to random blocks of
// everything written so far, each checked with READ POSITION and with the block number the record
// carries.
#pragma once

#include "canned/test_obj.h"

class CPFT14TestObj : public CFunctionalTestObj {
public:
    // Mode 0 PFT14 (20 batches of 800 records, 5 locates each), 1 DVT14 (40 x 1000, 10 locates).
    explicit CPFT14TestObj(int nMode);
    CPFT14TestObj(const CPFT14TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT14TestObj(*this); }

    DWORD GetOuterCount() const { return m_nOuterCount; }
    DWORD GetWriteCount() const { return m_nWriteCount; }
    DWORD GetLocateCount() const { return m_nLocateCount; }

protected:
    int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    int SubTest1(CTestBuffer& buffer, CTestLog& log);

    // The report with the outer, write and locate counters (0 for a loop the step is not in).
    int Fail(int nStep, DWORD nOuter = 0, DWORD nWrite = 0, DWORD nLocate = 0);

    CString m_strStep;  // the step text of the step in hand
    DWORD m_nOuterCount = 0;
    DWORD m_nWriteCount = 0;
    DWORD m_nLocateCount = 0;
};
