#include "compliance/runners/regression_dialogs.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "compliance/runners/execution_info.h"
#include "compliance/runners/regression_worker.h"
#include "device/device.h"
#include "platform/afx/ui/afxdlgs.h"
#include "platform/base/context.h"
#include "platform/win32/shell.h"
#include "shell/SettingsStore.h"
#include "shell/main_window.h"
#include "shell/settings/suites.h"
#include "shell/web_tool.h"

namespace runners {

const SuiteControls kTqControls{1698, 1684, 1699, 1548, 1700, 1600, 1701, 1703,
                                1705, 1706, 1712, 1713, 1714, 1729, 1549, 1550};
const SuiteControls kHvrkControls{1715, 1716, 1717, 1719, 1718, 1721, 1720, 1722,
                                  1723, 1724, 1726, 1725, 1727, 1728, 1548, 1549};

namespace {

const char* const kTestRows[42] = {
    "all tests (intervention)", "most tests (no intervention)", "erase CDB", "Glacet", "VRKLockreel",
    "inquiry CDB", "internal CDB", "load CDB", "locate CDB", "log select CDB", "log sense CDB",
    "medium removal CDB", "misc. tests", "mode select CDB", "mode sense CDB", "persis reserve in CDB",
    "persis reserve out CDB", "read CDB", "read attribute CDB", "read block CDB", "read buffer CDB",
    "read position CDB", "receive diag CDB", "release CDB", "report density CDB", "report device ID CDB",
    "report LUNS CDB", "reserve CDB", "rewind CDB", "send diag CDB", "sense CDB", "servo tests",
    "set device ID CDB", "space CDB", "system level tests", "TUR CDB", "Vendor Specific 0xCC CDB",
    "Vendor Specific 0xCD CDB", "write CDB", "write attribute CDB", "write buffer CDB", "write filemark CDB",
};

const char* const kCannotExecute = "\n\nThis operation cannot be executed";

}  // namespace

std::vector<const char*> TqTestRows() { return {std::begin(kTestRows), std::end(kTestRows)}; }
std::vector<const char*> HvrkTestRows() {
    std::vector<const char*> rows = TqTestRows();
    rows.erase(rows.begin() + 36, rows.begin() + 38);  // no vendor-specific rows
    return rows;
}

const char* const kTqPersonalities[5] = {"Morvale", "Brix", "VQ", "KRT (Emblona)", "KRT (Corvane)"};
const char* const kHvrkPersonalities[2] = {"Morvale", "VQ"};

CString TransferRefusal(int kilobytes) {
    CString text;
    text.Format(
        "This PC's HBA interface does not support at\nleast %dKB max. transfer size for these\ntests. Increase the "
        "transfer size with the\n SetTransferSize.exe utility.%s",
        kilobytes, kCannotExecute);
    return text;
}

DriveCheck CheckValueLineDrive() {
    DriveCheck c;
    BYTE page[255];
    std::memset(page, 0, sizeof page);
    if (g_pCurrentDevice->Inquiry(1, 0, 0xFF, 255, page, 1, 300) != 0) {
        c.refusal = CString("The device does not appear to support inquiry VPD\n0xFF, which is neccessary to determine "
                            "the interface.") + kCannotExecute;
        return c;
    }
    const BYTE family = page[22] & 0xF0;
    if (family == 0x00 || family == 0x20) {
        c.refusal = CString("This product is not supported bythis release of the test suite.") + kCannotExecute;
        return c;
    }
    if (family != 0x10) {
        c.refusal = CString("Unable to determine the product\nfamily from inquiry VPD 0xFF.") + kCannotExecute;
        return c;
    }
    c.family = 0;
    if (page[24] & 0x01) {
        c.interfaceCode = 1;
        c.interfaceName = "SATA";
        if (g_nMaxTransferLength < 0x20000) c.refusal = TransferRefusal(128);
    } else {
        c.interfaceCode = 0;
        c.interfaceName = "SCSI";
        if (g_nMaxTransferLength < 0x40000) c.refusal = TransferRefusal(256);
    }
    return c;
}

DriveCheck CheckP3Drive() {
    DriveCheck c;
    BYTE page[255];
    std::memset(page, 0, sizeof page);
    if (g_pCurrentDevice->Inquiry(1, 0, 0xC1, 255, page, 1, 300) != 0) {
        c.refusal = CString("The device does not appear to support inquiry VPD\n0xC1, which is neccessary to determine "
                            "the product.") + kCannotExecute;
        return c;
    }
    const BYTE family = page[4] & 0xF0;
    if (family == 0xA0 || family == 0xB0 || family == 0xC0) {
        c.refusal = CString("This product is not supported by\nthis release of the test suite.") + kCannotExecute;
        return c;
    }
    if (family != 0xD0) {
        c.refusal = CString("Unable to determine the product\nfamily from inquiry VPD 0xC1.") + kCannotExecute;
        return c;
    }
    c.family = 1;
    std::memset(page, 0, sizeof page);
    if (g_pCurrentDevice->ModeSense6(1, 0x18, 0, 255, page, 1, 300) != 0) {
        c.refusal = CString("The device does not appear to support mode page\n0x18, which is neccessary to determine "
                            "the interface.") + kCannotExecute;
        return c;
    }
    switch (page[6] & 0x0F) {
        case 0: c.interfaceCode = 3; c.interfaceName = "FC"; break;
        case 1: c.interfaceCode = 0; c.interfaceName = "SCSI"; break;
        case 6: c.interfaceCode = 2; c.interfaceName = "SAS"; break;
        default:
            c.refusal = CString("Unable to determine the interface\ntype from mode page ox18.") + kCannotExecute;
            return c;
    }
    if (g_nMaxTransferLength < 0x40000) c.refusal = TransferRefusal(256);
    return c;
}

std::string DocumentationAddress() {
    std::string server = pf::settings().getString(kDocServerSetting, "http://zentoro");
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + "/Zentoro/Documentation.aspx";
}

BOOL OpenDocumentation() {
    const std::string url = DocumentationAddress();
    if (!IsWebAddress(url)) {
        CString text;
        text.Format("The documentation address \"%s\" is not a web address.\nSet %s to the http or https address of "
                    "the documentation server.",
                    url.c_str(), kDocServerSetting);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    HWND owner = FindWindowA(nullptr, "Microsoft Internet Explorer");
    HINSTANCE r = ShellExecuteA(owner, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(r) > 32) return TRUE;
    CString text;
    text.Format("The documentation page %s could not be opened (error %d).", url.c_str(),
                static_cast<int>(reinterpret_cast<INT_PTR>(r)));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

CRegressionSuiteDialog::CRegressionSuiteDialog(const Suite& suite, CWnd* pParent)
    : CDialog(suite.templateId, pParent), m_suite(suite) {}

void CRegressionSuiteDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, m_suite.controls->testList, m_TestList);
    DDX_Control(pDX, m_suite.controls->personList, m_PersonalityList);
}

BOOL CRegressionSuiteDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CRegressionSettings* s = m_suite.settings();
    for (const char* row : m_suite.testRows()) m_TestList.AddString(row);
    m_TestList.SetCurSel(s->m_nSelection);
    SetDlgItemInt(m_suite.controls->indexBox, static_cast<UINT>(s->m_nSubTestIndex), TRUE);
    for (int i = 0; i < m_suite.personalityCount; ++i) m_PersonalityList.AddString(m_suite.personalities[i]);
    m_PersonalityList.SetCurSel(s->m_nPersonality);
    CheckDlgButton(m_suite.controls->loopBox, s->m_nLoop ? 1 : 0);
    CheckDlgButton(m_suite.controls->verboseBox, s->m_nVerbose ? 1 : 0);
    m_strFolder = s->GetValidationFolder();
    SetDlgItemText(m_suite.controls->folderBox, m_strFolder);
    return TRUE;
}

void CRegressionSuiteDialog::StoreSettings(const CRegressionRunRecord* record) {
    CRegressionSettings* s = m_suite.settings();
    s->SetValidationFolder(record->strValidationFolder);
    s->m_nVerbose = record->bVerbose;
    s->m_nLoop = record->bLoop;
    s->m_nPersonality = record->nPersonality;
    s->m_nSubTestIndex = record->nSubTestIndex;
    s->m_nSelection = record->nSelection;
}

void CRegressionSuiteDialog::Execute() {
    CRegressionRunRecord* record = m_suite.newRecord();
    if (!UpdateData(TRUE)) {
        delete record;
        return;
    }
    bool started = false;
    try {
        const DriveCheck check = m_suite.check();
        if (!check.refusal.IsEmpty()) {
            AfxMessageBox(check.refusal, MB_OK);
        } else {
            record->nFamily = check.family;
            record->nInterface = check.interfaceCode;
            const int row = m_TestList.GetCurSel();
            CString rowText;
            if (row != LB_ERR) {
                m_TestList.GetText(row, rowText);
                record->nSelection = row;
                CString indexText;
                GetDlgItemText(m_suite.controls->indexBox, indexText);
                record->nSubTestIndex = std::atoi((LPCTSTR)indexText);

                CString person;
                const int personRow = m_PersonalityList.GetCurSel();
                if (personRow != LB_ERR) m_PersonalityList.GetText(personRow, person);
                int number = -1;
                for (int i = 0; i < m_suite.personalityCount; ++i)
                    if (person == m_suite.personalities[i]) number = i;
                if (number < 0) {
                    AfxMessageBox(m_suite.personalityRefusal, MB_OK);
                } else {
                    record->nPersonality = number;
                    record->bVerbose = IsDlgButtonChecked(m_suite.controls->verboseBox) ? 1 : 0;
                    record->bLoop = IsDlgButtonChecked(m_suite.controls->loopBox) ? 1 : 0;
                    record->strValidationFolder = m_strFolder;
                    record->strSummary = m_suite.summary(rowText, check.interfaceName, person, record);
                    LogLine(record->strSummary);
                    if (AfxMessageBox(record->strSummary, MB_OKCANCEL) != IDCANCEL) {
                        StoreSettings(record);
                        CRegressionRunRecord* handed = record;
                        record = nullptr;
                        started = true;
                        m_suite.start(handed);
                    }
                }
            }
        }
    } catch (CException* e) {
        e->Delete();
        started = false;
    } catch (std::bad_alloc&) {
        started = false;
    }
    if (!started) {
        LogLine("User operation Aborted\n");
        delete record;
    }
    OnOK();
}

void CRegressionSuiteDialog::Browse() {
    CFileDialog dlg(TRUE, nullptr, m_strFolder, OFN_HIDEREADONLY | OFN_NOLONGNAMES, "All Files (*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    if (path.IsEmpty()) return;
    // The folder of the chosen file; this platform's paths may use either separator.
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == '\\' || path[i] == '/') cut = i;
    m_strFolder = cut < 0 ? CString() : path.Left(cut);
    SetDlgItemText(m_suite.controls->folderBox, m_strFolder);
}

namespace {

template <class Record>
CRegressionRunRecord* NewRecord() {
    return new Record;
}

template <class Record, UINT (*Worker)(LPVOID)>
void Start(CRegressionRunRecord* record) {
    StartRegressionWorker(Worker, static_cast<Record*>(record));
}

CString TqSummary(const CString& t, const CString& i, const CString& p, const CRegressionRunRecord* r) {
    return BuildTqExecutionInfo(t, i, p, static_cast<const CTqRunRecord*>(r));
}
CString HvrkSummary(const CString& t, const CString& i, const CString& p, const CRegressionRunRecord* r) {
    return BuildHvrkExecutionInfo(t, i, p, static_cast<const CHvrkRunRecord*>(r));
}

const CRegressionSuiteDialog::Suite kTqSuite{
    IDD_TQ_REGRESSION,
    &kTqControls,
    &TqTestRows,
    kTqPersonalities,
    5,
    [] { return static_cast<CRegressionSettings*>(g_Settings.m_pTqRegressionSettings); },
    &CheckValueLineDrive,
    "This personality is not supported bythis release of the test suite.\n\nThis operation cannot be executed",
    &TqSummary,
    &NewRecord<CTqRunRecord>,
    &Start<CTqRunRecord, &TqRegressionThread>,
};

const CRegressionSuiteDialog::Suite kHvrkSuite{
    IDD_HVRK_REGRESSION,
    &kHvrkControls,
    &HvrkTestRows,
    kHvrkPersonalities,
    2,
    [] { return static_cast<CRegressionSettings*>(g_Settings.m_pHvrkRegressionSettings); },
    &CheckP3Drive,
    "This personality is not supported by\nthis release of the test suite.\n\nThis operation cannot be executed",
    &HvrkSummary,
    &NewRecord<CHvrkRunRecord>,
    &Start<CHvrkRunRecord, &HvrkRegressionThread>,
};

}  // namespace
}  // namespace runners

BEGIN_MESSAGE_MAP(CTqRegression, CDialog)
ON_BN_CLICKED(1698, &CTqRegression::OnExecute)
ON_BN_CLICKED(1712, &CTqRegression::OnDocumentation)
ON_BN_CLICKED(1550, &CTqRegression::OnBrowse)
END_MESSAGE_MAP()

CTqRegression::CTqRegression(CWnd* pParent) : CRegressionSuiteDialog(runners::kTqSuite, pParent) {}

BEGIN_MESSAGE_MAP(CHvrkRegression, CDialog)
ON_BN_CLICKED(1715, &CHvrkRegression::OnExecute)
ON_BN_CLICKED(1726, &CHvrkRegression::OnHelp)
ON_BN_CLICKED(1549, &CHvrkRegression::OnBrowse)
END_MESSAGE_MAP()

CHvrkRegression::CHvrkRegression(CWnd* pParent) : CRegressionSuiteDialog(runners::kHvrkSuite, pParent) {}
