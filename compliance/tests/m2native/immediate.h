// The immediate-bit sub-tests of the SATA layer (REWIND, LOCATE, LOAD UNLOAD): a command with IMMED
// must come back within the 1,250 ms watch, the next TEST UNIT READY must find the operation in
// progress (CHECK CONDITION, 00/00/16) until it ends, and the same command without IMMED must
// outlast the watch. The durations come from the platform clock.
#pragma once

#include "compliance/tests/native_a/sub_test_frame.h"

namespace m2 {

constexpr SubTestLines kImmediateLines = VRK_SUB_TEST_LINES("immediate bit");

// TEST UNIT READY under CHECK CONDITION expected (the time-out given), NO SENSE 00/16, then the
// poll until the operation is no longer reported.
void ExpectOperationInProgress(Steps& s, ui16 timeout);

// The second line of the busy check after the immediate command: what the drive is said to be busy
// with. The native SATA layer's locate names the unload; the KRT SATA layer names the locate.
inline constexpr const char* kBusyUnloading = " - The drive is busy unloading, issue a test cmd";
inline constexpr const char* kBusyLocating = " - The drive is busy locating, issue a test cmd";

void RewindImmediateBody(Steps& s);
void LocateImmediateBody(Steps& s, const char* busyLine = kBusyUnloading);
void LoadImmediateBody(Steps& s);

}  // namespace m2
