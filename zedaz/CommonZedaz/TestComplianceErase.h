// The erase module ("ComplianceErase", five subtests): a tape of one 512-byte block erased with
// each combination of the IMMED and LONG bits and read back twice: a long erase leaves the end of
// data at BOT, a short one leaves the block readable.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestComplianceErase : public TestModule {
public:
    explicit TestComplianceErase(Tester& tester);
    ~TestComplianceErase() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "ComplianceErase"; }
    bool Setup() override;

    bool EraseSequence(BYTE immediate, BYTE longErase);
    // The ERASE time-out while an erase subtest runs.
    static constexpr WORD EraseTimeout = 1200;

private:
    bool longErase(BYTE immediate, const char* failure);
    bool shortErase(BYTE immediate, const char* failure);
};
