// PFT28 / DVT28 "Write, Read, Locate to EOM.": the tape filled with 65534-byte records until the
// drive reports early warning, a filemark, a backward space and an erase checked in that region;
// everything read back with the identifiers checked every 101 records; then random locates below
// the end of data, each checked with READ POSITION. The records carry a data pattern chosen for a
// target compression ratio. Types 1 to 3 are the full-tape variants (write and read, write only,
// read only).
#pragma once

#include "canned/frame.h"

class CPFT28TestObj : public CFrameTestObj {
public:
    // Mode 0 PFT28 (100 locates), 1 DVT28 (200); type 0 the whole test.
    CPFT28TestObj(int nMode, int nType);
    CPFT28TestObj(const CPFT28TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT28TestObj(*this); }

    // Fills `length` bytes of the data area with the pattern of the compression ratio (the first
    // call seeds the generator with 1). The text is not used.
    void SetBuffer(double dCompressionRatio, BYTE* pData, UINT nLength, const CString& text);
    // The most records a phase takes before it gives up looking for the end of medium.
    DWORD GetMaxRecords() const;

    ULONGLONG GetBytesWritten() const { return m_nBytesWritten; }
    ULONGLONG GetBytesRead() const { return m_nBytesRead; }

protected:
    int StartTest(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    int RunWriteSteps(int nLevel, CTestBuffer& buffer, CTestLog& log);
    int RunReadSteps(int nLevel, CTestBuffer& buffer, CTestLog& log);
    int RunLocateSteps(int nLevel, CTestBuffer& buffer, CTestLog& log);
    // The step text only when the send fails, without the expected-status line.
    using CFrameTestObj::SendStep;
    int SendStep(CCdb& cdb, CTestBuffer& buffer, CString& stepText) override;
    // A passing run prints its byte totals in the record's error-message line.
    void PrintResultRecord(int nPassed) override;

    // The opening of the write and read phases, up to the data area filled; s is the step counter.
    // 0 after the failure's report.
    int Opening(bool bWrite, FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CCdb& transfer, CString& step,
                int& s, DWORD& maxRecords);
    // The closing of the write and read phases: the phase's error counter page read and reported
    // (its corrected count kept), then REWIND and the phase's last line; s is the step counter.
    int Closing(bool bWrite, FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CString& step, int s);

    ULONGLONG m_nBytesWritten = 0;
    ULONGLONG m_nBytesRead = 0;
    int m_nTestType;
    int m_bSeeded = 0;
    double m_dCompressionRatio = 1.0;
    DWORD m_nLocateCount = 0;
    DWORD m_nBlockLength = 0xFFFE;
};
