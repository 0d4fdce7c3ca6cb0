// PFT06 / DVT06 "More Positioning": a short tape image built by hand (three 80-byte records, two
// filemarks, two records, two filemarks), then spaces over and into it in both directions, reads
// whose record identifiers are checked, reads into filemarks and spaces into the beginning of the
// partition with the exact filemark and end-of-medium bits, an overwrite that truncates the image,
// and the drive's error counters.
#pragma once

#include "canned/test_obj.h"

class CPFT06TestObj : public CFunctionalTestObj {
public:
    // Mode 0 PFT06, 1 DVT06 (the same steps).
    explicit CPFT06TestObj(int nMode);
    CPFT06TestObj(const CPFT06TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT06TestObj(*this); }

protected:
    int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    int SubTest1(CTestBuffer& buffer, CTestLog& log);

    // Parameters the steps do not read.
    int m_nParam0 = 0;
    int m_nParam1 = 1;
};
