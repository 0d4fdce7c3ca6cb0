#include "tools/cam_test.h"

#include <vector>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/engineering_tools.h"
#include "tools/resource_engineering.h"
#include "tools/tape_steps.h"
#include "tools/tool_paths.h"

using dialogs::LogFormat;

namespace {

// One file: rewind, write it in blocks, rewind, read the blocks back and compare. False when the
// run ends here (a failed command, a file error, a difference).
bool RunCamFile(const CString& name, DWORD blockSize, std::vector<BYTE>& writeBuffer, std::vector<BYTE>& written,
                std::vector<BYTE>& readBuffer) {
    CFile file;
    if (RefusedToolInput(name, kMaxToolInputBytes) || !OpenToolInputFile(file, name)) return false;
    bool ok = true;
    try {
        if (g_pCurrentDevice->Rewind(0, 1, kToolRewindTimeout) != 0) {
            ok = false;
        } else {
            // Every block is the whole buffer: a short last chunk keeps the tail of the chunk before
            // it (zeros for a file shorter than one block), and the verify expects exactly that.
            written.clear();
            const ULONGLONG length = file.GetLength();
            written.reserve(static_cast<size_t>((length + blockSize - 1) / blockSize * blockSize));
            for (;;) {
                const UINT n = ReadToolFile(file, writeBuffer.data(), blockSize);
                if (n == 0 || g_bUserAbort) break;
                written.insert(written.end(), writeBuffer.begin(), writeBuffer.end());
                if (g_pCurrentDevice->Write6(0, blockSize, writeBuffer.data(), blockSize, 1, kToolCommandTimeout) != 0) {
                    ok = false;
                    break;
                }
            }
        }
    } catch (CFileException* e) {
        e->ReportError();
        e->Delete();
        ok = false;
    }
    CloseToolFile(file);
    if (!ok) return false;

    if (g_pCurrentDevice->Rewind(0, 1, kToolRewindTimeout) != 0) return false;
    size_t p = 0;
    while (p < written.size() && !g_bUserAbort) {
        if (g_pCurrentDevice->Read6(0, 0, blockSize, readBuffer.data(), blockSize, 1, kToolCommandTimeout) != 0)
            return false;
        for (DWORD i = 0; i < blockSize && p < written.size(); ++i, ++p) {
            if (readBuffer[i] == written[p]) continue;
            LogLine("Data write/read verification failure\n");
            LogFormat("Value written = 0x%02X, value read back = 0x%02X\n", written[p], readBuffer[i]);
            LogFormat("Byte %d within the binary file caused this error\n", static_cast<int>(p + 1));
            return false;
        }
    }
    return true;
}

void RunCamTestSteps(const CamTestParams& p, CToolProgress& progress) {
    const DWORD blockSize = p.m_nBlockSize;
    if (blockSize % 2 != 0) {
        AfxMessageBox("Odd values for block size(s) is/are illegal\nERROR", MB_OK);
        return;
    }
    if (!CheckTapeReady()) return;
    LogLine("\n5163 CAM Test\n");
    LogLine("Data compression: ON\n");
    LogLine("Fixed transfers: DISABLED\n");
    LogFormat("Logical block size: %d(0x%06X) bytes\n", blockSize, blockSize);
    if (SetCompressionPage(CompressionAction::Set) != 0) {
        AppendLastCommandTexts();
        return;
    }

    // The folder stays the process's current folder after the run.
    const CString folder = FolderOfPath(p.m_strPath);
    if (!EnterToolFolder(folder)) return;
    const std::vector<CString> files = RegularFilesOfCurrentFolder();
    progress.Set(0);

    std::vector<BYTE> writeBuffer(blockSize, 0), readBuffer(blockSize, 0), written;
    for (size_t k = 1; k <= files.size(); ++k) {
        if (g_bUserAbort) return;
        LogFormat("PROCESSING: %s\n", (folder + "\\" + files[k - 1]).GetString());
        if (!RunCamFile(files[k - 1], blockSize, writeBuffer, written, readBuffer)) return;
        progress.Set(CToolProgress::Percent(k, files.size()));
    }
}

void RunCamTest(CamTestParams& p) {
    CToolProgress progress;
    RunCamTestSteps(p, progress);
    progress.Set(0);  // no closing summary line
}

}  // namespace

UINT CamTestThread(LPVOID pParam) { return CommandWorker<CamTestParams, &RunCamTest>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCamTest, CCommandDialog)
ON_BN_CLICKED(IDC_CAM_BROWSE, &CCamTest::OnBrowse)
END_MESSAGE_MAP()

CCamTest::CCamTest(CWnd* pParent)
    : CCommandDialog(IDD_CAM_TEST, IDC_CAM_EXECUTE, pParent),
      m_nBlockSize(g_Settings.m_pCamTestSettings->m_nBlockSize),
      m_strPath(g_Settings.m_pCamTestSettings->GetFolder()) {}

void CCamTest::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_CAM_BLOCK_SIZE, m_nBlockSize);
    DDV_MinMaxUInt(pDX, m_nBlockSize, 1024, g_nMaxTransferLength);
    DDX_Text(pDX, IDC_CAM_PATH, m_strPath);
}

void CCamTest::OnBrowse() { BrowseForToolFile(this, m_strPath, IDC_CAM_PATH, "Binary Files (*.bin)|*.bin||"); }

void CCamTest::StoreSettings() {
    g_Settings.m_pCamTestSettings->m_nBlockSize = m_nBlockSize;
    g_Settings.m_pCamTestSettings->SetFolder(m_strPath);
}

void CCamTest::Run() {
    auto* params = new CamTestParams;
    params->m_nBlockSize = m_nBlockSize;
    params->m_strPath = m_strPath;
    dialogs::StartBlockWorker(CamTestThread, params);
}
