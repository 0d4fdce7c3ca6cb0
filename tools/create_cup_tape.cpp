#include "tools/create_cup_tape.h"

#include <vector>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/update_tools.h"
#include "tools/resource_update.h"
#include "tools/tape_steps.h"
#include "tools/tool_paths.h"

using dialogs::LogFormat;

namespace {

constexpr UINT kCupBlockBytes = 8192;
constexpr DWORD kStepPause = 500;
constexpr WORD kDiagnosticTimeout = 1200;
constexpr int kPageFormat = 0x10;  // SEND DIAGNOSTIC PF
constexpr BYTE kMarkCupTape = 0x40;  // page 0x99 byte 5

const char* const kUnsuccessful = "Tape creation process was unsuccessful\n";
const char* const kFileError = "File I/O error\n";

// A step that failed: the line when given, the command's texts when asked, the unsuccessful line.
[[noreturn]] void FailCup(bool texts = true, const char* line = nullptr) {
    if (line) LogLine(line);
    if (texts) AppendLastCommandTexts();
    LogLine(kUnsuccessful);
    FailRun();
}

void RewindStep() {
    LogLine("Rewind to BOT...please wait...\n");
    Sleep(kStepPause);
    if (g_pCurrentDevice->Rewind(0, 1, kToolRewindTimeout) != 0) FailCup();
}

// The image as 8 KB variable blocks. A last chunk shorter than a block goes as a whole block whose
// tail still holds the previous chunk's bytes: the drive takes the image's own length from it.
void WriteImage(CFile& file) {
    LogLine("Writing data to tape...please wait...\n");
    Sleep(kStepPause);
    CToolProgress progress;
    progress.Set(0);
    std::vector<BYTE> block(kCupBlockBytes, 0);
    const ULONGLONG length = file.GetLength();
    int written = 0;
    for (;;) {
        if (ReadToolFile(file, block.data(), kCupBlockBytes) == 0) break;
        if (g_pCurrentDevice->Write6(0, kCupBlockBytes, block.data(), kCupBlockBytes, 1, kToolCommandTimeout) != 0) {
            LogFormat("Completed command count: %d\n", written);
            AppendLastCommandTexts();
            CloseToolFile(file);
            Sleep(kStepPause);
            FailCup(false);
        }
        ++written;
        // In 64 bits: the product of a 32-bit count wraps for images above about 42 MB.
        progress.Set(CToolProgress::Percent(static_cast<ULONGLONG>(written) * kCupBlockBytes, length));
    }
    Sleep(kStepPause);
    LogFormat("Completed command count: %d\n", written);
}

void CreateCupTape(const CreateCupTapeParams& p, CFile& file) {
    CFileException error;
    if (RefusedToolInput(p.m_strImagePath, kAnyToolInputSize, kFileError)) FailCup(false);
    if (!file.Open(p.m_strImagePath, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite, &error)) {
        LogLine(kFileError);
        error.ReportError();
        FailCup(false);
    }
    if (!CheckTapeReady()) FailCup(false);
    RewindStep();
    // Without the console the compression page is set here; with it, the drive's setting stays.
    if (!g_bSosAvailable && SetCompressionPage(CompressionAction::Clear) != 0)
        FailCup(true, "Completed command count: 0\n");
    WriteImage(file);
    RewindStep();
    if (p.m_nOption == 1587) {
        LogLine("Marking this a CUP tape...please wait...\n");
        Sleep(kStepPause);
        BYTE page[22] = {0x99, 0x00, 0x00, 0x12, 0x00, kMarkCupTape};
        if (g_pCurrentDevice->SendDiagnostic(kPageFormat, sizeof page, page, 1, kDiagnosticTimeout) != 0) FailCup();
    }
    LogLine("Ejecting the tape...please wait...\n");
    Sleep(kStepPause);
    if (g_pCurrentDevice->LoadUnload(0, 0, 0, 0, 1, kToolCommandTimeout) != 0) FailCup();
    LogLine("Tape creation process was successful\n");
    AfxMessageBox("Please write protect this tape\n", MB_OK);
}

void RunCreateCupTape(CreateCupTapeParams& p) {
    LogLine("\nCreating CUP Tape...\n");
    CFile file;
    try {
        CreateCupTape(p, file);
    } catch (CUserException* e) {
        e->Delete();
    } catch (CFileException* e) {
        // A read error of the image.
        LogLine(kFileError);
        e->ReportError();
        e->Delete();
        LogLine(kUnsuccessful);
    }
    CloseToolFile(file);
}

}  // namespace

UINT CreateCupTapeThread(LPVOID pParam) { return CommandWorker<CreateCupTapeParams, &RunCreateCupTape>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCreateCupTape, CCommandDialog)
ON_BN_CLICKED(IDC_CUP_BROWSE, &CCreateCupTape::OnBrowse)
END_MESSAGE_MAP()

CCreateCupTape::CCreateCupTape(CWnd* pParent)
    : CCommandDialog(IDD_CREATE_CUP_TAPE, IDC_CUP_EXECUTE, pParent),
      m_strImagePath(g_Settings.m_pCreateCupTapeSettings->GetImagePath()) {}

void CCreateCupTape::DoDataExchange(CDataExchange*) {}

void CCreateCupTape::LoadSettings() {
    SetDlgItemText(IDC_CUP_PATH, m_strImagePath);
    SetRadio(IDC_CUP_AUTO, IDC_CUP_TQ80, g_Settings.m_pCreateCupTapeSettings->m_nCupOption);
}

void CCreateCupTape::OnBrowse() {
    BrowseForToolFile(this, m_strImagePath, IDC_CUP_PATH, "Image Files (*.image)|*.image|All Files (*.*)|*.*||",
                      "image");
}

void CCreateCupTape::ReadControls() { m_nOption = GetRadio(IDC_CUP_AUTO, IDC_CUP_TQ80); }

void CCreateCupTape::StoreSettings() {
    g_Settings.m_pCreateCupTapeSettings->SetImagePath(m_strImagePath);
    g_Settings.m_pCreateCupTapeSettings->m_nCupOption = m_nOption;
}

void CCreateCupTape::Run() {
    dialogs::StartBlockWorker(CreateCupTapeThread, new CreateCupTapeParams{m_strImagePath, m_nOption});
}
