// PFT10 / DVT10 "Write/Read Variable (different block sizes)": one variable record of each size from
// the drive's minimum block length (at least 4) to just under 64 KB in steps of 256, each tagged with
// its size, then all read back with their tags checked. It sends through two routines of its own
// that log less than the family's step routine, and a failed command ends its sub-test at once.
#pragma once

#include "canned/test_obj.h"

class CPFT10TestObj : public CFunctionalTestObj {
public:
    // Mode 0 PFT10, 1 DVT10 (the same steps).
    explicit CPFT10TestObj(int nMode);
    CPFT10TestObj(const CPFT10TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT10TestObj(*this); }

    // The family's Run behind the separator line; the result field is left alone.
    int Run(CTestContext& context) override { return RunFamily(context, true, false); }

    DWORD GetMinBlockSize() const { return m_nMinBlockSize; }

protected:
    int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    // Write and read.
    int SubTest1(CTestBuffer& buffer, CTestLog& log);
    int SubTest2(CTestBuffer& buffer, CTestLog& log);

    // Sends and returns 1 whatever the drive answered (0 only for an exception).
    int SendIgnoreStatus(CCdb& cdb, CTestBuffer& buffer, CTestLog& log);
    // 1 for GOOD; else the command's account in the log, "FAILED to send - <name>!" as the result
    // record's step text, and 0.
    int SendExpectGood(CCdb& cdb, CTestBuffer& buffer, CTestLog& log);
    // Compression off (when on), raw error rates on where the product has them, the counters
    // cleared and the minimum block size read.
    int PrepareDrive(CTestBuffer& buffer, CTestLog& log);
    // A pass's opening: the rewind, the pass title and the drive prepared.
    int OpenPass(bool bWrite, CTestBuffer& buffer, CTestLog& log);
    // The pass's title lines before its loop.
    void LogPassSizes(const char* title, CTestLog& log);
    // A pass's end: the error counter page (2 written, 3 read), raw rates off where the product has
    // them, and the rewind.
    int ClosePass(int nPage, CTestBuffer& buffer, CTestLog& log);
    int ExceptionCaught(CTestIFException* e, CTestLog& log);

    DWORD m_nMaxBlockSize = 0x10000;
    DWORD m_nMinBlockSize = 4;
    DWORD m_nSizeStep = 0x100;
};
