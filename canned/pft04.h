// PFT04 / DVT04 "Basic Positioning": from the beginning of the tape, variable records of five sizes
// with single and double filemarks (plain and immediate), then spaces over and into that pattern
// (several of which must stop at a filemark) and reads, each checked with READ POSITION, a space to
// end of data and a rewind.
#pragma once

#include "canned/test_obj.h"

class CPFT04TestObj : public CFunctionalTestObj {
public:
    // Mode 0 PFT04, 1 DVT04 (the same steps).
    explicit CPFT04TestObj(int nMode);
    CPFT04TestObj(const CPFT04TestObj& other) = default;
    CTestObj* Clone() const override { return new CPFT04TestObj(*this); }

protected:
    int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    int SubTest1(CTestBuffer& buffer, CTestLog& log);

    // Parameters the steps do not read.
    int m_nParam0 = 0;
    int m_nParam1 = 1;
};
