// Device Reporter: a one-shot report of the connected drive in the log: identity, firmware and
// hardware versions, checksums, usage counters and the text of its error-event log page. It first
// decides which member of the drive families is connected, since several fields sit elsewhere, or
// exist at all, only on some of them. No dialog: the menu command starts the worker at once.
#pragma once

#include "platform/afx/core/afx.h"

// The product families the report tells apart (0 unknown; 1 to 6 the first group, 7 to 10 the
// second).
enum ReporterFamily {
    kFamilyUnknown = 0,
    kFamilyVrk4000 = 1,
    kFamilyVrk7000 = 2,
    kFamilyVrk8000 = 3,
    kFamilyTq80 = 4,
    kFamilyTq160 = 5,
    kFamilyVrkM2 = 6,
    kFamilyHvrk220 = 7,
    kFamilyHvrk320 = 8,
    kFamilyHvrk600 = 9,
    kFamilyVrkP3 = 10,
};

// The worker; it takes no parameter and returns 0 in every case.
UINT DeviceReporterThread(LPVOID pParam);

// Holds nothing: Start only starts the worker. The menu command makes one per run.
class CDeviceReporter {
public:
    CDeviceReporter() = default;
    // Starts DeviceReporterThread at normal priority; returns 0.
    int Start();
};
