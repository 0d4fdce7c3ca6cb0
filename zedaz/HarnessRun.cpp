// Until the tester and the command layer are built into the harness, a run has nothing to test
// with: it ends as a halt on error, and there is no time-out table to fill.
#include "zedaz/HarnessRun.h"

#include "zedaz/TestRunner.h"

int RunHarnessTests() { return ExitHaltOnError; }

void PrepareCommandLayer() {}
