// LOG SENSE: LogsenseVrk2Morvale (generation 2) and LogsenseVrk3Morvale (generation 3).
//
// The classes' frame: helpers, the list of supported log pages, banner, names and exclusion key.
// Their sub-tests (22 in both generations), the run tables and RunSubTests come with the LOG SENSE
// tests, as the classes of native_a have them (SHAPE.md); until then the classes are abstract.
#pragma once

#include <memory>

#include "compliance/tests/native_a/native_test.h"

class LogsenseVrk2Morvale : public NativeTest {
public:
    LogsenseVrk2Morvale() : LogsenseVrk2Morvale(0) {}
    explicit LogsenseVrk2Morvale(ui8 lunBits);

    CString PrintHeader() override { return NativeHeader("logsenseVrk2.exe", 2); }
    const char* GetValidationFileName() override { return "logsenseVrk2Morvale.val"; }

    // The log pages the sub-tests that walk the supported pages go through, in order. A derived
    // personality may install a list of its own (the old one is freed); the walks read the first
    // kWalkedLogPages entries of whatever list is held, however long it is.
    std::unique_ptr<ui8[]> supportedLogPages;
    static constexpr int kWalkedLogPages = 8;
};

class LogsenseVrk3Morvale : public LogsenseVrk2Morvale {
public:
    LogsenseVrk3Morvale() : LogsenseVrk2Morvale(0) {}
    explicit LogsenseVrk3Morvale(ui8 lunBits) : LogsenseVrk2Morvale(lunBits) {}

    ExclusionInfo GetExclusionFile() override { return Gen3Exclusion("Logsense"); }
    CString PrintHeader() override { return NativeHeader("logsenseVrk3.exe", 3); }
    const char* GetValidationFileName() override { return "logsenseVrk3Morvale.val"; }
};
