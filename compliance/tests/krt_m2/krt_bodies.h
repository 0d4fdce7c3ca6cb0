// The sub-test bodies that only the KRT drive has, as functions of the test's context, so that the
// layers of other personalities that run them (the VQ SCSI layer) call them with their own values.
#pragma once

#include "compliance/tests/m2native/m2_layer.h"

namespace krt {

// The servo test's mid-tape load (1): the KRT drive does not answer while a cartridge calibrates,
// so the sub-test only logs why it is not run, sends nothing and passes.
constexpr SubTestLines kMidTapeLoadLines{"Validating of mid-tape load test", " - Passed validation of mid-tape load test",
                                         " - Failed validation of mid-tape load test"};
void MidTapeLoadNoteBody(Steps& s);
i16 MidTapeLoadNote(const SubTestContext& c, ui16 number);

// PREVENT ALLOW MEDIUM REMOVAL's prevent bit (6): for the KRT drive a prevent stops only the front
// panel's eject, so the host's unload goes through while removal is prevented; the operator checks
// that the front panel's eject fails (a Yes/No box, No fails the sub-test).
void PreventBitBody(Steps& s);
constexpr SubTestLines kPreventBitLines = VRK_SUB_TEST_LINES("prevent bit");
inline constexpr char kFrontPanelPrompt[] =
    "Attempts to UNLOAD a tape using the front panel should\nFAIL, please verify this action for init. #%d...\n\n"
    "click YES if UNLOADs fail, otherwise click NO";

// The cleaning check bit of the device configuration page (misc 36): with CLNCHK clear a flush's
// forced write error reports only the medium error; with it set, the next tape motion command and
// the first after a reload ask for cleaning (1/00/17) until a cleaning cartridge ran. The drive's
// forced write fault is armed through its console; a failure after that disarms it again before
// the failure line, so that the drive does not fail every later write.
constexpr SubTestLines kCleanBitLines{"Validating clean bit on mode page test",
                                      " - Passed validation clean bit on mode page test",
                                      " - Failed validation clean bit on mode page test"};
i16 CleanBitOnModePage(const SubTestContext& c, ui16 number);

}  // namespace krt
