// PFT02 / DVT02 "Basic SCSI Commands": MODE SENSE and MODE SELECT of the data-compression page in
// both CDB sizes, with and without block descriptor, then READ POSITION after every kind of move
// (variable and fixed writes, filemarks, spaces that must and must not stop, locates, rewinds).
#pragma once

#include "canned/test_obj.h"

class CPFT02TestObj : public CFunctionalTestObj {
public:
    // Mode 0 PFT02, 1 DVT02 (the same steps).
    explicit CPFT02TestObj(int nMode);
    CPFT02TestObj(const CPFT02TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT02TestObj(*this); }

protected:
    int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) override;

    // The mode-sense page 0x0F test.
    int SubTest1(CTestBuffer& buffer, CTestLog& log);
    // The read-position test.
    int SubTest3(CTestBuffer& buffer, CTestLog& log);

    // Parameters the steps do not read.
    int m_nParam0 = 0;
    int m_nParam1 = 1;
    int m_nParam2 = 2;
};
