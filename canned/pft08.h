// PFT08 / DVT08 "Writing variable size records to 65534": from the beginning of the tape, one
// variable record of every even size from 4 to 65532 bytes, each tagged with its size, and a
// filemark; then every record read back with its tag checked; then locates to random blocks of that
// image with the position checked, and a second read-back from block 0. Compression is on at the
// start and flipped once half way through the writes.
#pragma once

#include "canned/test_obj.h"

class CPFT08TestObj : public CFunctionalTestObj {
public:
    // Mode 0 PFT08 (64 locates), 1 DVT08 (256 locates).
    explicit CPFT08TestObj(int nMode);
    CPFT08TestObj(const CPFT08TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT08TestObj(*this); }

    DWORD GetLocateCount() const { return m_nLocateCount; }

protected:
    int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    // Write, read and locate.
    int SubTest1(CTestBuffer& buffer, CTestLog& log);
    int SubTest2(CTestBuffer& buffer, CTestLog& log);
    int SubTest3(CTestBuffer& buffer, CTestLog& log);

    // The sub-tests' common opening, up to the rewind (step 0) and the pass title; 0 when the
    // rewind failed (reported).
    int OpenSubTest(const char* title, const char* finalTitle, const char* passTitle, int nProgress,
                    CTestBuffer& buffer, CTestLog& log);
    // Compression on and the counters cleared, from step 1; the step counter ends at the LOG
    // SELECT's number. 0 after the failed step's report.
    int PrepareDrive(CModeSense6Cdb& sense, CModeSelect6Cdb& select, CTestBuffer& buffer, CTestLog& log, int& nStep);
    // Every record read back from where the tape is, its tag checked; with bStepEach every READ
    // and every check takes a step number of its own, else the loop has one.
    int ReadRecords(CTestBuffer& buffer, CTestLog& log, bool bStepEach, int& nStep);
    // The error counter page after a pass (2 write, 3 read), and raw rates off where the product
    // has them.
    int LogErrorsStep(int nPage, CTestBuffer& buffer, CTestLog& log, int nStep);

    int Send(CCdb& cdb, CTestBuffer& buffer, const CString& failure = CString()) {
        return SendStep(cdb, buffer, m_strStep, failure);
    }
    // The short report of the failed step; returns 0.
    int Fail(int nStep);

    CString m_strStep;  // the step text of the step in hand
    DWORD m_nLocateCount = 0;
    DWORD m_nMaxRecordSize = 0xFFFE;
    DWORD m_nRecordSize = 0;
};
