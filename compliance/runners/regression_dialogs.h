// The two regression suite dialogs: CTqRegression (template 220) for the value-line suite on the
// VRK-M2 drive and CHvrkRegression (221) for the VRK-P3 suite. The user picks a test row, a sub-test
// index, a personality, looping, verbosity and the folder of the validation files; Execute checks
// the drive and the adapter, shows the execution summary for confirmation, stores the choices and
// starts the suite's worker. The dialogs open with the choices of the last started run.
#pragma once

#include <vector>

#include "compliance/runners/run_records.h"
#include "platform/afx/ui/afxwin.h"

class CRegressionSettings;

// Templates and controls.
constexpr UINT IDD_TQ_REGRESSION = 220;
constexpr UINT IDD_HVRK_REGRESSION = 221;

namespace runners {

// The control numbers of one dialog.
struct SuiteControls {
    int execute, testList, testLabel, indexBox, indexLabel, personList, personLabel, optionsGroup, loopBox,
        verboseBox, documentation, infoGroup, note, folderGroup, folderBox, browse;
};
extern const SuiteControls kTqControls;
extern const SuiteControls kHvrkControls;

// The rows of the test lists (42 and 40) and of the personality lists.
std::vector<const char*> TqTestRows();
std::vector<const char*> HvrkTestRows();
extern const char* const kTqPersonalities[5];
extern const char* const kHvrkPersonalities[2];

// What the drive and the adapter say about a run: the family and interface codes and the interface
// name, or the refusal text (shown in a box) when the suite cannot run on them.
struct DriveCheck {
    int family = 0;
    int interfaceCode = 0;
    CString interfaceName;
    CString refusal;
};
// Value line: INQUIRY page 0xFF (family byte 22, interface byte 24 bit 0) and the adapter limit.
DriveCheck CheckValueLineDrive();
// VRK-P3: INQUIRY page 0xC1 (byte 4), MODE SENSE page 0x18 (byte 6) and the adapter limit.
DriveCheck CheckP3Drive();

// "This PC's HBA interface does not support at\nleast <kb>KB max. transfer size ..."
CString TransferRefusal(int kilobytes);

// The documentation page: the server is the platform setting "kestrelix.docserver" (an http or
// https address, default "http://zentoro"); the page is "<server>/Zentoro/Documentation.aspx".
constexpr const char* kDocServerSetting = "kestrelix.docserver";
std::string DocumentationAddress();
// Opens it with the shell's "open" verb; an address that is not a plain web address is not opened
// and a box says so; a failing opener reports in a box too. TRUE when opened.
BOOL OpenDocumentation();

// What the two dialogs share; a suite is its controls, rows, settings record and the hooks below.
class CRegressionSuiteDialog : public CDialog {
public:
    struct Suite {
        UINT templateId;
        const SuiteControls* controls;
        std::vector<const char*> (*testRows)();
        const char* const* personalities;
        int personalityCount;
        CRegressionSettings* (*settings)();
        DriveCheck (*check)();
        const char* personalityRefusal;
        // Builds the summary from the filled record and starts the worker with it (the record is
        // the worker's afterwards, or freed when the start failed).
        CString (*summary)(const CString& test, const CString& iface, const CString& person,
                           const CRegressionRunRecord* record);
        CRegressionRunRecord* (*newRecord)();
        void (*start)(CRegressionRunRecord* record);
    };

    CRegressionSuiteDialog(const Suite& suite, CWnd* pParent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // The choices of a started run into the settings record.
    void StoreSettings(const CRegressionRunRecord* record);
    const CString& GetFolder() const { return m_strFolder; }

protected:
    void Execute();
    void Browse();

    const Suite& m_suite;
    CListBox m_TestList;
    CListBox m_PersonalityList;
    CString m_strFolder;
};

}  // namespace runners

class CTqRegression : public runners::CRegressionSuiteDialog {
public:
    explicit CTqRegression(CWnd* pParent = nullptr);
    void StoreSettings(const CTqRunRecord* record) { CRegressionSuiteDialog::StoreSettings(record); }

protected:
    afx_msg void OnExecute() { Execute(); }
    afx_msg void OnDocumentation() { runners::OpenDocumentation(); }
    afx_msg void OnBrowse() { Browse(); }
    DECLARE_MESSAGE_MAP()
};

class CHvrkRegression : public runners::CRegressionSuiteDialog {
public:
    explicit CHvrkRegression(CWnd* pParent = nullptr);
    void StoreSettings(const CHvrkRunRecord* record) { CRegressionSuiteDialog::StoreSettings(record); }

protected:
    afx_msg void OnExecute() { Execute(); }
    afx_msg void OnHelp() { runners::OpenDocumentation(); }
    afx_msg void OnBrowse() { Browse(); }
    DECLARE_MESSAGE_MAP()
};
