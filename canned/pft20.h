// PFT20 / DVT20 "Emulate backup applications.": with compression off, in variable mode, backup
// sets appended at the end of data (two header records, a filemark, data records of one
// pseudo-random size, filemarks, two trailer records and two filemarks), each then spaced over
// backwards and forwards with the statuses that spacing into a filemark and reading a record of
// the wrong length must give, and its data records read back with their identifiers checked.
#pragma once

#include "canned/frame.h"

class CPFT20TestObj : public CFrameTestObj {
public:
    // Mode 0 PFT20 (25 sets, factor 25), 1 DVT20 (100, 100).
    explicit CPFT20TestObj(int nMode);
    CPFT20TestObj(const CPFT20TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT20TestObj(*this); }

protected:
    int RunSteps(int nLevel, CTestBuffer& buffer, CTestLog& log) override;

    DWORD m_nBackupSets = 0;
    // A set has this factor times its record size data records.
    DWORD m_nRecordFactor = 0;
};
