// The heap records a suite's preparation step (or the main frame's drive test) hands to a regression
// worker, which owns and frees them.
#pragma once

#include "platform/afx/core/afxstr.h"
#include "platform/win32/windows.h"

// What one regression run is to do. Both strings are empty after construction; nothing else is set.
struct CRegressionRunRecord {
    int nSelection;     // test list row: 0 all tests, 1 no intervention, 2 and above one command
    int nSubTestIndex;  // 0 every sub-test, n sub-test n alone
    int nPersonality;   // value line 0 Morvale, 1 Brix, 2 VQ, 3 KRT, 4 KRTX; VRK-P3 0 Morvale, 1 VQ
    BYTE bLoop;         // 1 repeats the whole list until a test fails
    BYTE bVerbose;      // the simulated tester's verbose switch
    int nFamily;        // 0 value line, 1 VRK-P3 (read by no part of the run)
    int nInterface;     // value line 0 SCSI, 1 SATA; VRK-P3 0 SCSI, 2 SAS, 3 FC
    CString strValidationFolder;
    CString strSummary;
};

// The value-line suite's record (VRK-M2).
struct CTqRunRecord : CRegressionRunRecord {};
// The VRK-P3 suite's record: the same fields in the same order.
struct CHvrkRunRecord : CRegressionRunRecord {};
