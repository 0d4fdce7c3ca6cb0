#include "tools/canned_testing.h"

#include <memory>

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
#include "canned/reports.h"
#include "canned/seek_time.h"
#include "canned/suites.h"
#include "device/device.h"
#include "shell/main_window.h"
#include "tools/append_tests.h"

namespace {

// A DVT name: the PFT name with its first three letters replaced.
CString DvtName(const char* pftName) { return "DVT" + CString(pftName).Mid(3); }

const char* const kSeparator = "                    ----------------";

template <class T, int Mode>
CTestObj* Build() {
    return new T(Mode);
}

// The tests built without an argument (the suites, and the seek time test with its defaults: it
// asks for its parameters itself when it runs).
template <class T>
CTestObj* BuildPlain() {
    return new T;
}

// Test 28 in its whole form (type 0).
template <int Mode>
CTestObj* BuildPft28() {
    return new CPFT28TestObj(Mode, 0);
}

// The names that run something: a test object made by the row's builder, or an append routine.
// The list's separators and its empty last row run nothing.
const CannedTestRow kCannedTests[] = {
    {"PFT Test Suite", &BuildPlain<CPFTTestSuite>, nullptr},
    {"DVT Test Suite", &BuildPlain<CDVTTestSuite>, nullptr},
    {"Reports Test (Vistrum)", &BuildPlain<CReportsTest>, nullptr},
    {"Seek Test (Vistrum)", &BuildPlain<CSeekTimeTest>, nullptr},
    {"Compression Test (Vistrum)", &BuildPlain<CSysPerfTest>, nullptr},
    {"PFT02 - Basic SCSI Commands", &Build<CPFT02TestObj, 0>, nullptr},
    {"PFT04 - Basic Positioning", &Build<CPFT04TestObj, 0>, nullptr},
    {"DVT02 - Basic SCSI Commands", &Build<CPFT02TestObj, 1>, nullptr},
    {"DVT04 - Basic Positioning", &Build<CPFT04TestObj, 1>, nullptr},
    // PFT06 to PFT16: the list names are shorter than the tests' own, which Run logs.
    {"PFT06 - More Positioning", &Build<CPFT06TestObj, 0>, nullptr},
    {"PFT08 - Writing var size records to 65534", &Build<CPFT08TestObj, 0>, nullptr},
    {"PFT10 - Wr/Rd Variable (diff block sizes)", &Build<CPFT10TestObj, 0>, nullptr},
    {"PFT12 - Wr/Rd Inc. Records, Fixed Mode", &Build<CPFT12TestObj, 0>, nullptr},
    {"PFT14 - Wr Rndm size Records & Locate", &Build<CPFT14TestObj, 0>, nullptr},
    {"PFT16 - Wr/Rd/Append Records", &Build<CPFT16TestObj, 0>, nullptr},
    {"DVT06 - More Positioning", &Build<CPFT06TestObj, 1>, nullptr},
    {"DVT08 - Writing var size records to 65534", &Build<CPFT08TestObj, 1>, nullptr},
    {"DVT10 - Wr/Rd Variable (diff block sizes)", &Build<CPFT10TestObj, 1>, nullptr},
    {"DVT12 - Wr/Rd Inc. Records, Fixed Mode", &Build<CPFT12TestObj, 1>, nullptr},
    {"DVT14 - Wr Rndm size Records & Locate", &Build<CPFT14TestObj, 1>, nullptr},
    {"DVT16 - Wr/Rd/Append Records", &Build<CPFT16TestObj, 1>, nullptr},
    // Functional tests 18 to 38.
    {"PFT18 - Wr/Rd/Locate, Fixed Mode", &Build<CPFT18TestObj, 0>, nullptr},
    {"PFT20 - Emulate backup applications", &Build<CPFT20TestObj, 0>, nullptr},
    {"PFT22 - Wr/Rd Number inc, Length dec", &Build<CPFT22TestObj, 0>, nullptr},
    {"PFT24 - Write Read Space", &Build<CPFT24TestObj, 0>, nullptr},
    {"PFT26 - Write Stop Writes and Read", &Build<CPFT26TestObj, 0>, nullptr},
    {"PFT28 - Write, Read, Locate to EOM", &BuildPft28<0>, nullptr},
    {"PFT32 - Appends", &Build<CPFT32TestObj, 0>, nullptr},
    {"PFT38 - Write Read All Repeat Test", &Build<CPFT38TestObj, 0>, nullptr},
    {"DVT18 - Wr/Rd/Locate, Fixed Mode", &Build<CPFT18TestObj, 1>, nullptr},
    {"DVT20 - Emulate backup applications", &Build<CPFT20TestObj, 1>, nullptr},
    {"DVT22 - Wr/Rd Number inc, Length dec", &Build<CPFT22TestObj, 1>, nullptr},
    {"DVT24 - Write Read Space", &Build<CPFT24TestObj, 1>, nullptr},
    {"DVT26 - Write Stop Writes and Read", &Build<CPFT26TestObj, 1>, nullptr},
    {"DVT28 - Write, Read, Locate to EOM", &BuildPft28<1>, nullptr},
    {"DVT32 - Appends", &Build<CPFT32TestObj, 1>, nullptr},
    {"DVT38 - Write Read All Repeat Test", &Build<CPFT38TestObj, 1>, nullptr},
    // The append tests: routines of the tape tools, 1 for a failed test.
    {"Write Append", nullptr, &WriteAppendTest},
    {"Constant Interchange Append", nullptr, &ConstantInterchangeAppendTest},
};

constexpr WORD kReadyTimeout = 30;
constexpr WORD kRewindTimeout = 1200;

// TEST UNIT READY until the drive answers GOOD, or until Stop Test. Nothing paces the polls: each
// command's own time on the bus is the pause.
void WaitForDrive() {
    bool told = false;
    while (!g_bUserAbort && g_pCurrentDevice->TestUnitReady(1, kReadyTimeout) != 0) {
        if (!told) LogLine("Please insert a tape, or wait for it to calibrate\n");
        told = true;
    }
}

// One chosen name: false ends the run as failed.
bool RunChosen(const CString& name, CTestContext& context) {
    WaitForDrive();
    LogLine("Rewind to BOT...please wait...\n");
    if (g_pCurrentDevice->Rewind(0, 1, kRewindTimeout) != 0) {
        AppendLastCommandTexts();
        return false;
    }
    const CannedTestRow* row = FindCannedTest(name);
    if (!row) return true;
    if (row->routine) return row->routine() != 1;

    std::unique_ptr<CTestObj> test(row->build());
    context.m_nLevel = 0;
    if (test->Run(context) != 0) return true;
    LogLine(" ---------------- Processing Failed Test --------------------\n");
    LogLine(" - The following is a dump of the last command...\n");
    AppendLastCommandTexts();
    return false;
}

}  // namespace

const CString g_CannedTestNames[kCannedTestNameCount] = {
    "PFT Test Suite",
    "PFT02 - Basic SCSI Commands",
    "PFT04 - Basic Positioning",
    "PFT06 - More Positioning",
    "PFT08 - Writing var size records to 65534",
    "PFT10 - Wr/Rd Variable (diff block sizes)",
    "PFT12 - Wr/Rd Inc. Records, Fixed Mode",
    "PFT14 - Wr Rndm size Records & Locate",
    "PFT16 - Wr/Rd/Append Records",
    "PFT18 - Wr/Rd/Locate, Fixed Mode",
    "PFT20 - Emulate backup applications",
    "PFT22 - Wr/Rd Number inc, Length dec",
    "PFT24 - Write Read Space",
    "PFT26 - Write Stop Writes and Read",
    "PFT28 - Write, Read, Locate to EOM",
    "PFT32 - Appends",
    "PFT38 - Write Read All Repeat Test",
    kSeparator,
    "DVT Test Suite",
    DvtName("PFT02 - Basic SCSI Commands"),
    DvtName("PFT04 - Basic Positioning"),
    DvtName("PFT06 - More Positioning"),
    DvtName("PFT08 - Writing var size records to 65534"),
    DvtName("PFT10 - Wr/Rd Variable (diff block sizes)"),
    DvtName("PFT12 - Wr/Rd Inc. Records, Fixed Mode"),
    DvtName("PFT14 - Wr Rndm size Records & Locate"),
    DvtName("PFT16 - Wr/Rd/Append Records"),
    DvtName("PFT18 - Wr/Rd/Locate, Fixed Mode"),
    DvtName("PFT20 - Emulate backup applications"),
    DvtName("PFT22 - Wr/Rd Number inc, Length dec"),
    DvtName("PFT24 - Write Read Space"),
    DvtName("PFT26 - Write Stop Writes and Read"),
    DvtName("PFT28 - Write, Read, Locate to EOM"),
    DvtName("PFT32 - Appends"),
    DvtName("PFT38 - Write Read All Repeat Test"),
    kSeparator,
    "Reports Test (Vistrum)",
    "Seek Test (Vistrum)",
    "Compression Test (Vistrum)",
    kSeparator,
    "Write Append",
    "Constant Interchange Append",
    "",
};

const CannedTestRow* FindCannedTest(const CString& name) {
    for (const CannedTestRow& row : kCannedTests)
        if (name == row.name) return &row;
    return nullptr;
}

UINT CannedTestingThread(LPVOID pParam) {
    NotifyWorkerStart();
    std::unique_ptr<CStringArray> names(static_cast<CStringArray*>(pParam));
    auto buffer = std::make_unique<CTestBuffer>();
    auto log = std::make_unique<CTestLog>();
    auto context = std::make_unique<CTestContext>();
    context->m_pLog = log.get();
    context->m_pBuffer = buffer.get();

    LogLine("\nCanned Testing\n");
    bool passed = true;
    for (INT_PTR i = 0; i < names->GetSize() && passed; ++i) {
        if (g_bUserAbort) break;
        passed = RunChosen(names->GetAt(i), *context);
    }
    LogLine(passed ? "All execution completed SUCCESSFULLY!\n" : "Execution FAILED.\n");

    names.reset();
    buffer.reset();
    log.reset();
    context.reset();
    NotifyWorkerEnd();
    return 0;
}

// --- the dialog -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCannedTesting, CCommandDialog)
ON_BN_CLICKED(IDC_CANNED_ADD, &CCannedTesting::OnAdd)
ON_BN_CLICKED(IDC_CANNED_REMOVE, &CCannedTesting::OnRemove)
END_MESSAGE_MAP()

CCannedTesting::CCannedTesting(CWnd* pParent) : CCommandDialog(IDD_CANNED_TESTING, IDC_CANNED_EXECUTE, pParent) {}

void CCannedTesting::DoDataExchange(CDataExchange* pDX) {
    CCommandDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CANNED_CHOSEN, m_ChosenList);
    DDX_Control(pDX, IDC_CANNED_AVAILABLE, m_AvailableList);
}

BOOL CCannedTesting::OnInitDialog() {
    CCommandDialog::OnInitDialog();
    m_ChosenList.ResetContent();
    m_AvailableList.ResetContent();
    for (const CString& name : g_CannedTestNames) {
        if (name.IsEmpty()) break;
        m_AvailableList.AddString(name);
    }
    return TRUE;
}

void CCannedTesting::OnAdd() {
    const int count = m_AvailableList.GetSelCount();
    if (count <= 0) return;
    std::vector<int> selected(static_cast<size_t>(count));
    const int n = m_AvailableList.GetSelItems(count, selected.data());
    for (int i = 0; i < n; ++i) {
        CString name;
        m_AvailableList.GetText(selected[static_cast<size_t>(i)], name);
        m_ChosenList.AddString(name);
    }
}

void CCannedTesting::OnRemove() {
    const int at = m_ChosenList.GetCurSel();
    if (at != LB_ERR) m_ChosenList.DeleteString(static_cast<UINT>(at));
}

void CCannedTesting::Run() {
    auto* names = new CStringArray;
    for (int i = 0; i < m_ChosenList.GetCount(); ++i) {
        CString name;
        m_ChosenList.GetText(i, name);
        names->Add(name);
    }
    StartWorker(CannedTestingThread, names);
}
