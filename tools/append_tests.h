// The two canned tape tests that Canned Testing runs as routines rather than test objects. Both
// start on a drive that is ready and rewound, send quiet commands to the current device, log
// through the log buffer and return 1 for a failed test, 0 otherwise.
//
// Write Append: fifty times over, reads the first block of the tape and appends a block after it.
// Constant Interchange Append: reads a tape written by earlier runs of this test and counts its
// sessions, steps back 1 GiB from the end of data, appends 6 GiB as the next session and reads the
// whole tape again, reporting the amounts and rates of each phase. Its blocks carry the session
// number in byte 0, so runs after runs build one tape of rising sessions.
#pragma once

// 0 when every pass succeeded or Stop Test ended it (silently); 1 after a failed command.
int WriteAppendTest();
// 0 when the test was successful; 1 when it failed or was stopped.
int ConstantInterchangeAppendTest();
