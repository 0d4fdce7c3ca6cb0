// The two places where a harness run reaches its tester and its command layer.
#pragma once

// The last step of HarnessMain, after the separator line: makes the host-adapter tester and the
// dump writer for the run, makes the tester the current tester and runs TestRunner::RunTests on it.
// Returns the run's result (0, or 25 for a halt on error) for PrintTestSummary.
int RunHarnessTests();

// Initialize, once the ini file is read: fills the command layer's per-opcode time-out table and
// sets its alternate time-out (3 s on FibreVal and SasVal, off on the other tester types).
void PrepareCommandLayer();
