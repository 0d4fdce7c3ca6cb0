// "Reports SCSI Commands": REPORT LUNS (with the allocation lengths a drive must refuse), REPORT
// DENSITY SUPPORT (every descriptor's codes against the product's valid set and its capacity
// against the code's native capacity) and the device identifier (saved, refused for wrong service
// actions, set to two test identifiers and read back, then restored). The product identification
// decides which sub-test runs and which densities are valid. A canned test on the functional frame
// (its Run, result record and failed-step report) with a send of its own.
#pragma once

#include "canned/frame.h"

class CReportsTest : public CFrameTestObj {
public:
    CReportsTest();
    CReportsTest(const CReportsTest& other) = default;
    CTestObj* Clone() const override { return new CReportsTest(*this); }

    // Whether a primary or secondary density code is one the product may report.
    bool IsSupportedDensity(int nCode) const;
    // The native capacity in megabytes of a primary density code (0 for a code without one).
    static DWORD GetNativeCapacity(int nCode);

    // The two identifiers the test sets.
    static const char* const kTestId1;
    static const char* const kTestId2;

protected:
    int StartTest(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
    int TestReportLuns(int nLevel, CTestBuffer& buffer, CTestLog& log);
    int TestReportDensity(int nLevel, CTestBuffer& buffer, CTestLog& log);
    int TestDeviceIdentifier(int nLevel, CTestBuffer& buffer, CTestLog& log);

    using CFrameTestObj::SendStep;
    int SendStep(CCdb& cdb, CTestBuffer& buffer, CString& stepText) override {
        return SendStatusStep(cdb, buffer, stepText, true);
    }

    // Every sub-test's opening: its start line, the product, TEST UNIT READY twice, the progress.
    void Opening(CTestBuffer& buffer, CTestLog& log, const char* startLine, int nProgress);
    // The products that answer neither REPORT LUNS nor the device identifier.
    bool IsTq80Family() const;
};
