// The Canned Testing tool: the user picks an ordered list of canned tests by name and one worker
// runs them one after another on the connected drive, preparing the drive before each (ready, then
// rewound) and stopping the run at the first failure. The name table is the one place where a
// test's name becomes what runs: a PFT/DVT test object, a suite, or one of the append routines.
#pragma once

#include "canned/test_obj.h"
#include "shell/command_dialog.h"

// Template and controls of the Canned Testing dialog.
constexpr UINT IDD_CANNED_TESTING = 191;
constexpr int IDC_CANNED_CHOSEN = 1478;     // the tests that will run, in order
constexpr int IDC_CANNED_AVAILABLE = 1479;  // every name the tool offers
constexpr int IDC_CANNED_EXECUTE = 1480;
constexpr int IDC_CANNED_ADD = 1481;
constexpr int IDC_CANNED_REMOVE = 1482;
constexpr int IDC_CANNED_AVAILABLE_LABEL = 1636;
constexpr int IDC_CANNED_CHOSEN_LABEL = 1637;

// The 42 names the dialog offers, in order (three of them separators), and the empty name that
// ends the table.
constexpr int kCannedTestNameCount = 43;
extern const CString g_CannedTestNames[kCannedTestNameCount];

// What a chosen name runs: a test object built by `build`, or an append routine (1 for a failed
// test). A name matches only when the whole text is equal, case included.
struct CannedTestRow {
    const char* name;
    CTestObj* (*build)();
    int (*routine)();
};
// The row of a name, or null (the separators, and names whose test is not there).
const CannedTestRow* FindCannedTest(const CString& name);

// The worker: owns the heap CStringArray of chosen names. Returns 0.
UINT CannedTestingThread(LPVOID pParam);

class CCannedTesting : public CCommandDialog {
public:
    explicit CCannedTesting(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

protected:
    // The chosen names into a run list handed to the worker.
    void Run() override;

    afx_msg void OnAdd();
    afx_msg void OnRemove();

    CListBox m_ChosenList;
    CListBox m_AvailableList;

    DECLARE_MESSAGE_MAP()
};
