/*
 * Builds the fixed list of functional tests behind both suites and runs it as a single test. The
 * mode given to the constructor goes into the numbered tests, and the two derived suites differ
 * only in name, mode and closing text. Run walks the list from the start index, lending the
 * suite's name to the test in progress, and ends at the first failure or user abort.
 */
#include "canned/suites.h"

#include "canned/canned_constants.h"
#include "canned/compression.h"
#include "canned/pft02.h"
#include "canned/pft04.h"
#include "canned/pft06.h"
#include "canned/pft08.h"
#include "canned/pft10.h"
#include "canned/pft12.h"
#include "canned/pft14.h"
#include "canned/pft16.h"
#include "canned/pft18.h"
#include "canned/pft20.h"
#include "canned/pft22.h"
#include "canned/pft24.h"
#include "canned/pft26.h"
#include "canned/pft28.h"
#include "canned/pft32.h"
#include "canned/pft38.h"
#include "device/device.h"

// Only the pointer to passedText is kept, so the text must outlive the suite and its copies;
// string literals do. The order of the Add calls is the run order and sets the step numbers in the
// failure line.
CTestSuite::CTestSuite(const char* name, int nMode, const char* passedText) : m_pszPassedText(passedText) {
    m_strName = name;
    m_Tests.Add(new CPFT02TestObj(nMode));
    m_Tests.Add(new CPFT04TestObj(nMode));
    m_Tests.Add(new CPFT06TestObj(nMode));
    m_Tests.Add(new CPFT08TestObj(nMode));
    m_Tests.Add(new CPFT10TestObj(nMode));
    m_Tests.Add(new CPFT12TestObj(nMode));
    m_Tests.Add(new CPFT14TestObj(nMode));
    m_Tests.Add(new CPFT16TestObj(nMode));
    m_Tests.Add(new CPFT18TestObj(nMode));
    m_Tests.Add(new CPFT20TestObj(nMode));
    m_Tests.Add(new CPFT22TestObj(nMode));
    m_Tests.Add(new CPFT24TestObj(nMode));
    m_Tests.Add(new CPFT26TestObj(nMode));
    m_Tests.Add(new CPFT28TestObj(nMode, 0));  // the whole test, under its own title
    m_Tests.Add(new CPFT32TestObj(nMode));
    m_Tests.Add(new CPFT38TestObj(nMode));
    m_Tests.Add(new CSysPerfTest);
}

// A fresh base (progress and start index 0) under the source's name, and a deep copy of its list.
// NOLINTNEXTLINE(bugprone-copy-constructor-init)
CTestSuite::CTestSuite(const CTestSuite& o) : CTestObj(), m_pszPassedText(o.m_pszPassedText) {
    m_strName = o.m_strName;
    // Cloned because the destructor deletes the tests: shared pointers would be deleted twice.
    for (INT_PTR i = 0; i < o.m_Tests.GetSize(); ++i) m_Tests.Add(o.m_Tests[i]->Clone());
}

CTestSuite::~CTestSuite() {
    for (INT_PTR i = 0; i < m_Tests.GetSize(); ++i) delete m_Tests[i];
}

int CTestSuite::Run(CTestContext& context) {
    if (!context.m_pLog || !context.m_pBuffer) return 0;
    AppendLogLine(kCannedSeparator);
    AppendLogLine("Starting " + m_strName + GetVersionText());
    AppendLogLine(kCannedSeparator);

    const CString kept = m_strName;
    const int n = GetTestCount();
    int failedAt = -1;
    for (int i = m_nStartIndex; i < n; ++i) {
        // Set before the test starts: of 17 tests the first shows 10 and the ninth 55.
        SetProgress(static_cast<int>((i + 1) * 95.0 / n + 5));
        // While a test runs, the suite's name carries the test's name as well; it is put back
        // before the verdict is logged.
        m_strName = kept + "::" + m_Tests[i]->GetName();
        // An abort counts as a failure at the current step, even when the test has not started or
        // has just passed.
        if (g_bUserAbort || m_Tests[i]->Run(context) == 0 || g_bUserAbort) {
            failedAt = i;
            break;
        }
    }
    m_strName = kept;
    PostProgress(100);

    AppendLogLine(kCannedSeparator);
    // The step is the zero-based place in the list, not the test's own number: a failing
    // CPFT10TestObj is reported as step 4.
    if (failedAt >= 0) AppendLogLine(FormatText("%s failed at Step %d", m_strName, failedAt));
    else AppendLogLine(m_strName + m_pszPassedText);
    AppendLogLine(kCannedSeparator);
    return failedAt < 0 ? 1 : 0;
}

CPFTTestSuite::CPFTTestSuite() : CTestSuite("PFT Test Suite", 0, "passed") {}

CDVTTestSuite::CDVTTestSuite() : CTestSuite("DVT Test Suite", 1, " passed ") {}
