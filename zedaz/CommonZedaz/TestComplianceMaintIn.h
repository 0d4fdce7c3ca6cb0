// The maintenance-in module ("ComplianceMaintIn", four subtests): every MAINTENANCE IN service
// action the drive does not support must be refused with Invalid Opcode, and REPORT SUPPORTED TASK
// MANAGEMENT FUNCTIONS must report the task-management functions of the drive and interface.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestComplianceMaintIn : public TestModule {
public:
    explicit TestComplianceMaintIn(Tester& tester);
    ~TestComplianceMaintIn() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "ComplianceMaintIn"; }
    bool Setup() override;

    bool UnsupportedServiceActions();
    bool TaskManagementFunctions();
    // Byte 0 of the task-management answer the drive must give (0xDE, 0xDA or 0x5A).
    static BYTE ExpectedTaskManagementBits();
};
