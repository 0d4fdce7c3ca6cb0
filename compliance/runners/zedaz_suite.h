// The tester-script suite: the harness ini files in "HVRK" under the current folder, listed in a
// dialog (template 218), refreshed from a network folder on request, and run one after another by
// one worker through HarnessMain, each framed by a boxed banner in the log; the first failing
// script ends the run.
#pragma once

#include "platform/afx/core/afxcoll.h"
#include "platform/afx/ui/afxwin.h"

constexpr UINT IDD_HVRK_ZEDAZ_SUITE = 218;
constexpr int IDC_ZEDAZ_EXECUTE = 1677;
constexpr int IDC_ZEDAZ_LABEL = 1679;
constexpr int IDC_ZEDAZ_SCRIPTS = 1684;
constexpr int IDC_ZEDAZ_OPTIONS = 1696;
constexpr int IDC_ZEDAZ_VERBOSE = 1585;
constexpr int IDC_ZEDAZ_RETRIEVE = 1549;

// The heap record Execute hands to the worker: the chosen scripts' full paths in list order and
// the verbose flag.
struct CHvrkZedazRunRecord {
    CStringArray scripts;
    int verbose = 0;
};

// The worker: owns the record; returns 0.
UINT HvrkZedazSuiteThread(LPVOID pParam);

namespace runners {
// The row shown when the local folder holds no script.
extern const char* const kNoScriptsRow;
// The network folder "Retrieve INI Files" copies from: the platform setting
// "kestrelix.hvrkscripts" (a Windows path).
constexpr const char* kScriptSourceSetting = "kestrelix.hvrkscripts";
CString ScriptSourceFolder();
}  // namespace runners

class CHvrkZedazTestSuite : public CDialog {
public:
    explicit CHvrkZedazTestSuite(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void FillScriptList();

protected:
    afx_msg void OnExecute();
    afx_msg void OnRetrieveIniFiles();

    CString m_strScriptPattern;
    int m_nVerbose = 0;
    CListBox m_ScriptList;

    DECLARE_MESSAGE_MAP()
};
