#include "compliance/runners/zedaz_suite.h"

#include <memory>
#include <new>
#include <vector>

#include "compliance/framework/zedaz_interface.h"
#include "compliance/runners/regression_dialogs.h"
#include "compliance/runners/regression_worker.h"
#include "device/device.h"
#include "platform/base/context.h"
#include "platform/crt/crt_direct.h"
#include "platform/crt/crt_stdio.h"
#include "platform/win32/files.h"
#include "shell/main_window.h"
#include "zedaz/HarnessMain.h"

namespace runners {

const char* const kNoScriptsRow = "HVRK\\*.ini files missing";

CString ScriptSourceFolder() {
    return pf::settings().getString(kScriptSourceSetting, "\\\\zentoro\\Validation\\HVRK").c_str();
}

namespace {

CString CurrentFolder() {
    char buffer[513] = {};
    if (!_getcwd(buffer, 512)) return CString();
    return buffer;
}

// The plain names of the files (not folders) that match a pattern; false when the search found none.
bool FindScripts(const CString& pattern, std::vector<CString>& names) {
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return false;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
    } while (FindNextFileA(h, &data));
    FindClose(h);
    return true;
}

// A name that stays in its folder: no separators, no drive, not "." or "..".
bool IsPlainName(const CString& name) {
    if (name.IsEmpty() || name == "." || name == "..") return false;
    return name.FindOneOf("\\/:") < 0;
}

bool SameContents(const CString& a, const CString& b) {
    FILE* fa = crt::fopen(a, "rb");
    FILE* fb = crt::fopen(b, "rb");
    bool same = fa && fb;
    while (same) {
        const int ca = std::fgetc(fa), cb = std::fgetc(fb);
        if (ca != cb) same = false;
        if (ca == EOF || cb == EOF) break;
    }
    if (fa) crt::fclose(fa);
    if (fb) crt::fclose(fb);
    return same;
}

}  // namespace
}  // namespace runners

UINT HvrkZedazSuiteThread(LPVOID pParam) {
    using namespace runners;
    NotifyWorkerStart();
    std::unique_ptr<CHvrkZedazRunRecord> record(static_cast<CHvrkZedazRunRecord*>(pParam));
    if (record->scripts.GetSize() == 0) {
        LogLine(CString("\nNothing to execute: ") + kNoScriptsRow + "\n");
    }
    for (INT_PTR i = 0; i < record->scripts.GetSize(); ++i) {
        sim_init();
        const CString path = record->scripts.GetAt(i);
        const char* argv[3] = {"Kestrelix", (LPCTSTR)path, nullptr};
        g_bSimVerbose = record->verbose != 0;
        bool failed = false;
        try {
            dump_state();
            if (HarnessMain(2, argv, 0) != 0) {
                dump_state();
                failed = true;
                LogBanner(kFailedLine);
            } else {
                LogBanner(kSucceededLine);
            }
        } catch (CException* e) {
            e->Delete();
            LogBanner(kExceptionLine);
            failed = true;
        } catch (std::bad_alloc&) {
            LogBanner(kExceptionLine);
            failed = true;
        }
        if (failed) {
            LogLine(kRunFailed);
            break;
        }
        LogLine(kRunSucceeded);
    }
    record.reset();
    NotifyWorkerEnd();
    return 0;
}

BEGIN_MESSAGE_MAP(CHvrkZedazTestSuite, CDialog)
ON_BN_CLICKED(IDC_ZEDAZ_EXECUTE, &CHvrkZedazTestSuite::OnExecute)
ON_BN_CLICKED(IDC_ZEDAZ_RETRIEVE, &CHvrkZedazTestSuite::OnRetrieveIniFiles)
END_MESSAGE_MAP()

CHvrkZedazTestSuite::CHvrkZedazTestSuite(CWnd* pParent) : CDialog(IDD_HVRK_ZEDAZ_SUITE, pParent) {}

void CHvrkZedazTestSuite::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ZEDAZ_VERBOSE, m_nVerbose);
    DDX_Control(pDX, IDC_ZEDAZ_SCRIPTS, m_ScriptList);
}

BOOL CHvrkZedazTestSuite::OnInitDialog() {
    CDialog::OnInitDialog();
    FillScriptList();
    return TRUE;
}

void CHvrkZedazTestSuite::FillScriptList() {
    m_strScriptPattern = runners::CurrentFolder() + "\\HVRK\\*.ini";
    m_ScriptList.ResetContent();
    std::vector<CString> names;
    if (!runners::FindScripts(m_strScriptPattern, names) || names.empty()) {
        m_ScriptList.AddString(runners::kNoScriptsRow);
        return;
    }
    for (const CString& name : names) m_ScriptList.AddString(name);
}

void CHvrkZedazTestSuite::OnRetrieveIniFiles() {
    using namespace runners;
    const CString local = CurrentFolder() + "\\HVRK\\";
    const CString source = ScriptSourceFolder() + "\\";
    std::vector<CString> found, names;
    if (!FindScripts(source + "*.ini", found)) return;
    for (const CString& name : found)
        if (IsPlainName(name)) names.push_back(name);
    if (names.empty()) return;

    // The scripts here that the copy would replace with other contents: asked once, by name.
    CString differing;
    for (const CString& name : names) {
        const CString target = local + name;
        if (_access(target, 0) == 0 && !SameContents(source + name, target)) differing += "\n  " + name;
    }
    if (!differing.IsEmpty()) {
        const CString question = "These local scripts differ from the ones in " + source + " and will be replaced:" +
                                 differing + "\n\nReplace them?";
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    for (const CString& name : names) {
        if (!CopyFileA(source + name, local + name, FALSE)) {
            CString line;
            line.Format("Retrieve INI Files: %s could not be copied into %s (error %lu)\n", (LPCTSTR)name,
                        (LPCTSTR)local, GetLastError());
            LogLine(line);
        }
    }
    FillScriptList();
}

void CHvrkZedazTestSuite::OnExecute() {
    auto* record = new CHvrkZedazRunRecord;
    UpdateData(TRUE);
    const int cut = m_strScriptPattern.ReverseFind('\\');
    const CString folder = m_strScriptPattern.Left(cut + 1);
    const int count = m_ScriptList.GetSelCount();
    if (count > 0) {
        std::vector<int> rows(static_cast<size_t>(count));
        const int n = m_ScriptList.GetSelItems(count, rows.data());
        for (int i = 0; i < n; ++i) {
            CString text;
            m_ScriptList.GetText(rows[static_cast<size_t>(i)], text);
            if (text == runners::kNoScriptsRow) break;
            record->scripts.Add(folder + text);
        }
    }
    record->verbose = m_nVerbose;
    if (g_nMaxTransferLength >= 0x40000) {
        if (!runners::StartWorkerOrLog(HvrkZedazSuiteThread, record)) delete record;
    } else {
        AfxMessageBox(runners::TransferRefusal(256), MB_OK);
        delete record;
    }
    OnOK();
}
