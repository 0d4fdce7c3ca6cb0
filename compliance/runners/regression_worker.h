// The regression run workers: one thread per run, handed a heap run record that the worker owns and
// frees. The worker builds the suite's test objects with its factory and drives each through the
// runners' contract (ResetTester, PrintHeader, the validation and exclusion files, dump_state,
// RunSubTests), writing banners and a verdict to the log; it stops at the first failing object and,
// with the loop flag, repeats the list until one fails.
#pragma once

#include "compliance/runners/run_records.h"
#include "platform/afx/core/afxthread.h"

// The value-line suite's worker (a heap CTqRunRecord); returns 0.
UINT TqRegressionThread(LPVOID pParam);
// The VRK-P3 suite's worker (a heap CHvrkRunRecord); returns 0.
UINT HvrkRegressionThread(LPVOID pParam);

namespace runners {

// The notice shown before the sub-tests of the first object after the intervention tests.
extern const char* const kInterventionNotice;
// Lines of 48 characters, each ending in a line feed.
extern const char* const kStarLine;
extern const char* const kSucceededLine;
extern const char* const kFailedLine;
extern const char* const kExceptionLine;
extern const char* const kRunSucceeded;  // "All execution completed SUCCESSFULLY!\n"
extern const char* const kRunFailed;     // "Execution FAILED.\n"

// Logs the three lines of a boxed banner.
void LogBanner(const char* middle);

// Starts a worker at normal priority with the default stack. When the thread cannot start, the
// refusal is logged and the record freed here; FALSE then.
template <class Record>
BOOL StartRegressionWorker(AFX_THREADPROC pfn, Record* pRecord);
BOOL StartWorkerOrLog(AFX_THREADPROC pfn, LPVOID pRecord);

}  // namespace runners

template <class Record>
BOOL runners::StartRegressionWorker(AFX_THREADPROC pfn, Record* pRecord) {
    if (StartWorkerOrLog(pfn, pRecord)) return TRUE;
    delete pRecord;
    return FALSE;
}
