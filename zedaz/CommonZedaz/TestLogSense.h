// The log sense module ("LogSense", eight subtests): LOG SENSE CDBs the drive must refuse, the
// layout of the temperature, vendor, sequential-access, TapeAlert, error-event and wellness pages,
// and reads that start at a parameter pointer.
#pragma once

#include "zedaz/CommonZedaz/TestModule.h"

class TestLogSense : public TestModule {
public:
    explicit TestLogSense(Tester& tester);
    ~TestLogSense() override = default;

    bool RunSubtest(int index) override;
    CString GetName() override { return "LogSense"; }
    bool Setup() override { return true; }

    bool RejectedCdbFields();
    bool TemperaturePage();
    bool VendorPage();
    bool ParameterPointers();
    bool PointerPastLastParameter();
    bool SequentialAccessPage();
    bool TapeAlertPage();
    bool ErrorEventAndWellnessPages();

    // The header of the last LOG SENSE answer of `page`, byte 5 the expected pointer.
    bool CheckPageHeader(BYTE page, BYTE byte5);
    // LOG SENSE of the page from the parameter pointer, then its header check.
    bool PointerRead(BYTE page, BYTE pointer);
    // The text of a TapeAlert flag the drive may report, nullptr for the others.
    static const char* TapeAlertText(int flag);
};
