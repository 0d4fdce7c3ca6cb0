// The PFT and DVT suites: every numbered functional test of one form, then the compression test,
// run one after another with one verdict for the whole list. "PFT Test Suite" builds the tests in
// their PFT form (mode 0), "DVT Test Suite" in their DVT form (mode 1); the compression test is the
// same in both. A suite owns its tests; it hands each the run's context unchanged and stops at the
// first test that fails or at Stop Test (read before each test and after each that passed).
#pragma once

#include "canned/test_obj.h"

class CTestSuite : public CTestObj {
public:
    // The tests in run order.
    static constexpr int kTestCount = 17;

    CTestSuite(const CTestSuite& other);
    ~CTestSuite() override;

    // 1 when every test from the start index on passed, else 0 (no result record is printed and
    // the result field is left alone).
    int Run(CTestContext& context) override;

    int GetTestCount() const { return static_cast<int>(m_Tests.GetSize()); }
    const CTestObj* GetTest(int i) const { return m_Tests[i]; }

protected:
    // nMode 0 or 1; passedText follows the name in the closing line ("passed" or " passed ").
    CTestSuite(const char* name, int nMode, const char* passedText);

    CArray<CTestObj*, CTestObj*> m_Tests;
    const char* m_pszPassedText;
};

class CPFTTestSuite : public CTestSuite {
public:
    CPFTTestSuite();
    CPFTTestSuite(const CPFTTestSuite& other) = default;
    CTestObj* Clone() const override { return new CPFTTestSuite(*this); }
};

class CDVTTestSuite : public CTestSuite {
public:
    CDVTTestSuite();
    CDVTTestSuite(const CDVTTestSuite& other) = default;
    CTestObj* Clone() const override { return new CDVTTestSuite(*this); }
};
