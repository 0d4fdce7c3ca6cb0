// PFT26 / DVT26 "Write Stop Writes and Read.": start-stop recording. Variable records written in
// unbuffered mode with pauses of random length between groups, so that the drive stops and starts
// again, the groups bracketed by filemarks, buffered mode for the closing filemarks; then the
// records read back from the beginning of the tape with pauses, partly with short SILI reads.
// Every outer pass appends a new set at the end of data and reads the first pass's set again.
#pragma once

#include "canned/frame.h"

class CPFT26TestObj : public CFrameTestObj {
public:
    // Mode 0 PFT26 (4 passes of 20), 1 DVT26 (8 of 40).
    explicit CPFT26TestObj(int nMode);
    CPFT26TestObj(const CPFT26TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT26TestObj(*this); }

protected:
    int RunSteps(int nLevel, CTestBuffer& buffer, CTestLog& log) override;

    DWORD m_nOuterPasses = 0;
    // Loops A, C, E and G move twice this many records, B, D, F and H this many.
    DWORD m_nRecordCount = 0;
};
