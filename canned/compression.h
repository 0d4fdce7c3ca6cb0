// "Compression Test": for five record sizes and nine target compression ratios, 1000 records built
// to compress by about that ratio are written with data compression on and read back, and after
// each phase the data compression log page tells what ratio the drive achieved. The expected ratio
// and its limits come from the product group; a ratio out of its limits is reported, never failed.
// The last test of both suites. A canned test on the functional frame with a send of its own.
#pragma once

#include "canned/frame.h"

class CSysPerfTest : public CFrameTestObj {
public:
    static constexpr int kRecordSizeCount = 5;
    static constexpr int kRatioCount = 9;
    static constexpr int kRecords = 1000;

    CSysPerfTest();
    CSysPerfTest(const CSysPerfTest& other) = default;
    CTestObj* Clone() const override { return new CSysPerfTest(*this); }

    // Fills the first `length` bytes of the buffer with data for the compression ratio, by the
    // product's group (the first fill of the object's life seeds the generator with 1). A ratio
    // without a recipe shows the program-error box and changes nothing.
    void SetBuffer(double dRatio, BYTE* pData, UINT nLength, const CString& product);

    DWORD GetRecordSize(int s) const { return m_nRecordSizes[s]; }
    double GetRatio(int r) const { return m_dRatios[r]; }

protected:
    int StartTest(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    int Setup(int nLevel, CTestBuffer& buffer, CTestLog& log);
    int TestPass(int nLevel, CTestBuffer& buffer, CTestLog& log);

    using CFrameTestObj::SendStep;
    int SendStep(CCdb& cdb, CTestBuffer& buffer, CString& stepText) override {
        return SendStatusStep(cdb, buffer, stepText, false);
    }

    // The write (or read) ratio of a LOG SENSE reply of page 0x32 against what the product should
    // achieve with record size s and ratio R: logged, and an out-of-limits ratio reported.
    void CheckRatio(CTestLog& log, const CLogSenseCdb& page, bool bWrite, int s, double dRatio);

    bool IsGroupA() const;
    bool IsGroupB() const;

    int m_nStep = 0;
    CString m_strStepText;
    CString m_strMessage;
    DWORD m_nPrefillEnd = 0xFFFE;  // the random prefill covers bytes 4 to 65533
    int m_nEomSenseByte = 0x40;    // sense byte 2 of an unexpected end of medium
    int m_bSeeded = 0;
    int m_nRecordSizeCount = kRecordSizeCount;
    DWORD m_nRecordSizes[kRecordSizeCount] = {0x10000, 0x8000, 0x4000, 0x2000, 0x1000};
    int m_nRatioCount = kRatioCount;
    double m_dRatios[kRatioCount] = {0.9, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 29.0};
};
