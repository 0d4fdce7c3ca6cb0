// PFT12 / DVT12 "Write/Read Incrementing Records, Fixed Mode.": records in fixed-block mode whose
// block length grows by two bytes from one record to the next (4 to 64000), the block length set by
// MODE SELECT before each, each stamped with a running identifier; written once with compression
// on and once with it off, then read back in the same rhythm with every identifier checked.
#pragma once

#include "canned/test_obj.h"

class CPFT12TestObj : public CFunctionalTestObj {
public:
    // Mode 0 PFT12 (one pass per half), 1 DVT12 (ten).
    explicit CPFT12TestObj(int nMode);
    CPFT12TestObj(const CPFT12TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT12TestObj(*this); }

    DWORD GetPassCount() const { return m_nPassCount; }
    DWORD GetRecordBound() const { return m_nRecordBound; }

protected:
    int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    // A passed run prints the record twice: for the compressed half and for the other.
    void PrintResultRecord(int nPassed) override;

    int SubTest1(CTestBuffer& buffer, CTestLog& log);
    int SubTest2(CTestBuffer& buffer, CTestLog& log);

    // Both sub-tests' opening: rewind (step 0), compression on (1), counters cleared (2) and the
    // block limits read (3).
    int OpenSubTest(bool bWrite, CModeSense6Cdb& sense, CModeSelect6Cdb& select, CTestBuffer& buffer, CTestLog& log);
    // One half: pass count passes of the identifiers 1 to 31999, each record preceded by the
    // fixed-length MODE SELECT (its log line only when bLogSelect); bWrite writes, else reads and
    // checks. A failed WRITE of the second write half reports its sense text line too.
    int RunHalf(bool bWrite, bool bLogSelect, bool bSecondHalf, CModeSelect6Cdb& select, CTestBuffer& buffer,
                CTestLog& log, int& nStep);

    // The error page after a half (2 written, 3 read) and the half's title; after the last half
    // the raw error rates go off.
    int LogHalfErrors(CLogSenseCdb& page, const char* title, bool bLastHalf, CTestBuffer& buffer, CTestLog& log,
                      int nStep);
    // The closing rewind and the sub-test's last line.
    int CloseSubTest(const char* passLine, CTestBuffer& buffer, CTestLog& log, int nStep);

    int Send(CCdb& cdb, CTestBuffer& buffer, const CString& failure = CString()) {
        return SendStep(cdb, buffer, m_strStep, failure);
    }
    int Fail(int nStep);

    CString m_strStep;  // the step text of the step in hand
    DWORD m_nBlockLength = 4;
    DWORD m_nRecordBound = 32000;
    DWORD m_nPassCount = 0;
};
