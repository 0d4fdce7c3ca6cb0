// PFT16 / DVT16 "Write/Read/Append Records.": groups of records that grow from one group to the
// next, each framed by filemarks written with buffered mode off, appended one behind the other; after
// each group the test spaces back over the filemarks, reads the whole group and compares every
// record's identifier and contents with what was written. The whole sequence runs once with
// compression on and once with it off.
#pragma once

#include "canned/test_obj.h"

class CPFT16TestObj : public CFunctionalTestObj {
public:
    // Mode 0 PFT16 (32 groups, 13 x n records in group n), 1 DVT16 (100 groups, 25 x n).
    explicit CPFT16TestObj(int nMode);
    CPFT16TestObj(const CPFT16TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT16TestObj(*this); }

    DWORD GetOuterCount() const { return m_nOuterCount; }
    DWORD GetInnerFactor() const { return m_nInnerFactor; }

protected:
    int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    int SubTest1(CTestBuffer& buffer, CTestLog& log);

    // The report with the compression pass, the group and the record within the group's loop.
    int Fail(int nStep, DWORD nPass = 0, DWORD nGroup = 0, DWORD nRecord = 0);

    CString m_strStep;  // the step text of the step in hand
    DWORD m_nOuterCount = 0;
    DWORD m_nInnerFactor = 0;
};
