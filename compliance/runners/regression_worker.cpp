#include "compliance/runners/regression_worker.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "compliance/framework/compliance_test.h"
#include "compliance/framework/test_args.h"
#include "compliance/framework/zedaz_interface.h"
#include "compliance/runners/test_factories.h"
#include "shell/main_window.h"

namespace runners {

const char* const kInterventionNotice =
    "This is the end of the human intervention part of this test\nPlease insert the media and go home";
const char* const kStarLine = "************************************************\n";
const char* const kSucceededLine = "*           THIS TEST HAS SUCCEEDED            *\n";
const char* const kFailedLine = "*            THIS TEST HAS FAILED              *\n";
const char* const kExceptionLine = "*  Unhandled Simulated ZEDAZ Exception Thrown  *\n";
const char* const kRunSucceeded = "All execution completed SUCCESSFULLY!\n";
const char* const kRunFailed = "Execution FAILED.\n";

void LogBanner(const char* middle) {
    LogLine(kStarLine);
    LogLine(middle);
    LogLine(kStarLine);
}

BOOL StartWorkerOrLog(AFX_THREADPROC pfn, LPVOID pRecord) {
    if (AfxBeginThread(pfn, pRecord, THREAD_PRIORITY_NORMAL, 0, 0, nullptr)) return TRUE;
    LogLine("The test run could not be started: no worker thread could be created.\n");
    return FALSE;
}

namespace {

// Deletes every object of the list (empty entries passed over) and empties it.
void DeleteAll(CObArray& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list.GetAt(i);
    list.RemoveAll();
}

// The decimal number of a text as the C library reads it (white space, a sign, digits; 0 without).
int ReadIndex(const CString& text) { return std::atoi((LPCTSTR)text); }

template <class Record, int (*Factory)(const Record*, CObArray&), INT_PTR kInterventionPosition>
UINT RegressionThread(LPVOID pParam) {
    NotifyWorkerStart();
    std::unique_ptr<Record> record(static_cast<Record*>(pParam));

    sim_init();
    g_bSimVerbose = record->bVerbose != 0;

    CString index, folder;
    index.Format("-index=%d", record->nSubTestIndex);
    folder.Format("-val=%s", (LPCTSTR)record->strValidationFolder);
    std::string texts[3] = {"Kestrelix", (LPCTSTR)index, (LPCTSTR)folder};
    char* argv[4] = {texts[0].data(), texts[1].data(), texts[2].data(), nullptr};
    g_pTestArgs = new testArgs(3, argv, 0);

    LogLine("\nSCSI Testing\n");

    bool failed = false;
    CObArray list;
    // The factory sits inside the guard too: an object whose construction runs out of memory
    // must not take the program down with it.
    try {
        if (Factory(record.get(), list) != 0) {
            failed = true;
        } else {
            bool again = true;
            while (again && !failed) {
                for (INT_PTR pos = 0; pos < list.GetSize() && !failed; ++pos) {
                    auto* test = static_cast<ComplianceTest*>(list.GetAt(pos));
                    if (!test) continue;
                    if (test->ResetTester("HDW", "SMART", "DMARW", 0xFFFF, 1, static_cast<ui32>(record->nInterface)) != 0)
                        continue;
                    test->PrintHeader();
                    const CString valFolder = g_pTestArgs->GetArgValue("-val=");
                    test->ReadValidationFile(valFolder + "\\" + test->GetValidationFileName());
                    test->ReadExclusionFile(valFolder + "\\" + test->GetExclusionFile().fileName);
                    test->dump_state();
                    if (record->nSelection == 0 && pos == kInterventionPosition) AfxMessageBox(kInterventionNotice, MB_OK);
                    const int chosen = record->nSelection == 0 || record->nSelection == 1
                                           ? 0
                                           : ReadIndex(g_pTestArgs->GetArgValue("-index="));
                    ui16 subTest = static_cast<ui16>(chosen);
                    if (test->RunSubTests(&subTest) == 1) {
                        dump_tester();
                        LogLine(record->strSummary);
                        failed = true;
                    } else {
                        LogBanner(kSucceededLine);
                    }
                }
                again = record->bLoop != 0;
            }
            DeleteAll(list);
            if (failed) LogBanner(kFailedLine);
        }
    } catch (CException* e) {
        e->Delete();
        LogBanner(kExceptionLine);
        DeleteAll(list);
        failed = true;
    } catch (std::bad_alloc&) {
        LogBanner(kExceptionLine);
        DeleteAll(list);
        failed = true;
    }
    LogLine(failed ? kRunFailed : kRunSucceeded);

    delete g_pTestArgs;
    g_pTestArgs = nullptr;
    record.reset();
    NotifyWorkerEnd();
    return 0;
}

}  // namespace
}  // namespace runners

UINT TqRegressionThread(LPVOID pParam) {
    return runners::RegressionThread<CTqRunRecord, &BuildTqTestList, 8>(pParam);
}

UINT HvrkRegressionThread(LPVOID pParam) {
    return runners::RegressionThread<CHvrkRunRecord, &BuildHvrkTestList, 7>(pParam);
}
