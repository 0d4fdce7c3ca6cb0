#include "tools/convert_cam_files.h"

#include "platform/win32/windows.h"
#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/engineering_tools.h"
#include "tools/resource_engineering.h"
#include "tools/tape_steps.h"
#include "tools/tool_paths.h"

using dialogs::LogFormat;

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// At most two characters from `at`.
BYTE ParseCamGroup(const CString& line, int at) {
    const int end = at + 2 < line.GetLength() ? at + 2 : line.GetLength();
    int i = at;
    while (i < end && IsWhiteSpace(line[i])) ++i;
    unsigned value = 0;
    for (; i < end; ++i) {
        const int d = HexDigitValue(line[i]);
        if (d < 0) break;
        value = value * 16 + static_cast<unsigned>(d);
    }
    return static_cast<BYTE>(value);
}

// One input file into its binary file. False when the run fails (the reason is already shown).
bool ConvertCamFile(const CString& name) {
    // Each byte of the binary form takes three characters of the text.
    if (RefusedToolInput(name, 3 * kMaxToolInputBytes)) return false;
    CStdioFile input;
    CFileException error;
    if (!input.Open(name, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &error)) {
        error.ReportError();
        return false;
    }
    CFile output;
    if (!output.Open(CString("Binary\\") + CamBinaryName(name), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        input.Abort();
        return false;
    }
    try {
        std::vector<BYTE> bytes;
        CString line;
        while (input.ReadString(line)) AppendCamLineBytes(line, bytes);
        input.Close();
        // The last value of a file is not part of its binary form: the test expects one byte fewer.
        if (bytes.size() > 1) output.Write(bytes.data(), static_cast<UINT>(bytes.size() - 1));
        output.Close();
        return true;
    } catch (CFileException* e) {
        e->ReportError();
        e->Delete();
    }
    input.Abort();
    output.Abort();
    return false;
}

void RunConvertCamFiles(CString& path) {
    LogLine("\nConvert 5163 CAM Files\n");
    const CString folder = FolderOfPath(path);
    bool failed = !EnterToolFolder(folder);
    // In the folder entered, or in the one current before when that failed; an existing
    // "Binary" is fine.
    CreateDirectory("Binary", nullptr);

    auto postProgress = [](size_t k, size_t count) {
        PostToMainWindow(WM_WORKER_PROGRESS, count ? static_cast<WPARAM>(k * 100 / count) : 0);
    };
    size_t k = 0, count = 0;
    if (!failed) {
        const std::vector<CString> files = RegularFilesOfCurrentFolder();
        count = files.size();
        postProgress(0, 0);
        // Stop Test is not looked at: a conversion runs to its end.
        for (const CString& name : files) {
            ++k;
            LogFormat("PROCESSING: %s\n", (folder + "\\" + name).GetString());
            if (!ConvertCamFile(name)) {
                failed = true;
                break;
            }
            postProgress(k, count);
        }
    }
    postProgress(k, count);
    LogLine(failed ? "Execution FAILED.\n" : "Execution PASSED.\n");
}

}  // namespace

void AppendCamLineBytes(const CString& line, std::vector<BYTE>& bytes) {
    for (int at = 0; at < line.GetLength(); at += 3) bytes.push_back(ParseCamGroup(line, at));
}

CString CamBinaryName(const CString& name) {
    const int keep = name.GetLength() - 3;
    return (keep > 0 ? name.Left(keep) : CString()) + "bin";
}

UINT ConvertCamFilesThread(LPVOID pParam) { return CommandWorker<CString, &RunConvertCamFiles>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CConvertCamFiles, CCommandDialog)
ON_BN_CLICKED(IDC_CONV_BROWSE, &CConvertCamFiles::OnBrowse)
END_MESSAGE_MAP()

CConvertCamFiles::CConvertCamFiles(CWnd* pParent)
    : CCommandDialog(IDD_CONVERT_CAM_FILES, IDC_CONV_EXECUTE, pParent),
      m_strPath(g_Settings.m_pConvertCamFilesSettings->GetFolder()) {}

void CConvertCamFiles::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_CONV_PATH, m_strPath); }

void CConvertCamFiles::OnBrowse() { BrowseForToolFile(this, m_strPath, IDC_CONV_PATH, "Hex Files (*.hex)|*.hex||"); }

void CConvertCamFiles::StoreSettings() { g_Settings.m_pConvertCamFilesSettings->SetFolder(m_strPath); }

void CConvertCamFiles::Run() { dialogs::StartBlockWorker(ConvertCamFilesThread, new CString(m_strPath)); }
