#include "tools/read_a_file.h"

#include <vector>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/read_tools.h"
#include "tools/resource_read.h"
#include "tools/tape_steps.h"
#include "tools/tool_paths.h"

namespace {

const char* const kUnsuccessful = "Reading from the file was unsuccessful\n";

// READ(6) of one variable block of `length` bytes; SILI clear, so a block of another length on
// tape fails as an incorrect length. A failure logs its lines.
bool ReadBlock(std::vector<BYTE>& buffer, DWORD length) {
    if (g_pCurrentDevice->Read6(0, 0, length, buffer.data(), length, 1, kToolCommandTimeout) == 0) return true;
    LogLine("This operation FAILED\n");
    AppendLastCommandTexts();
    LogLine(kUnsuccessful);
    return false;
}

// The header, then the file's bytes into the output file; the lines of a failed command are
// logged here, a failed write to the file throws its CFileException.
void CopyFromTape(CFile& output, std::vector<BYTE>& buffer) {
    // The compression page as the drive has it (MODE SENSE, then MODE SELECT of the same bytes).
    const bool refused = SetCompressionPage(CompressionAction::Keep) != 0;
    if (refused) AppendLastCommandTexts();
    LogLine("Rewinding...Please wait...\n");
    if (g_pCurrentDevice->Rewind(0, 1, kToolRewindTimeout) != 0) {
        AppendLastCommandTexts();
        LogLine(kUnsuccessful);
        return;
    }
    if (refused) {
        LogLine(kUnsuccessful);
        return;
    }
    if (!ReadBlock(buffer, kToolBlockBytes)) return;
    const DWORD total = static_cast<DWORD>(buffer[0]) << 24 | static_cast<DWORD>(buffer[1]) << 16 |
                        static_cast<DWORD>(buffer[2]) << 8 | buffer[3];
    DWORD copied = 0;
    DWORD size = kToolBlockBytes;
    for (;;) {
        if (g_bUserAbort) break;  // the file keeps what was copied
        // The remainder: the last read, of 0 bytes when the length is 0 or a multiple of 64 KB.
        const bool last = total - copied < size;
        if (last) size = total - copied;
        if (!ReadBlock(buffer, size)) return;
        output.Write(buffer.data(), size);
        copied += size;
        if (last) break;
    }
    LogLine("This operation SUCCEEDED\n");
}

void RunReadAFile(CString& path) {
    LogLine("\nRead A File\n");
    std::vector<BYTE> buffer(kToolBlockBytes, 0);

    // Created anew before any command, so a file that cannot be written stops the run at once.
    CFile output;
    CFileException error;
    if (!output.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary | CFile::shareDenyWrite, &error)) {
        error.ReportError();
        LogLine(kUnsuccessful);
        return;
    }
    try {
        CopyFromTape(output, buffer);
        output.Close();
    } catch (CFileException* e) {
        // The bytes did not reach the file: the run is not a copy.
        e->ReportError();
        e->Delete();
        LogLine(kUnsuccessful);
    }
    CloseToolFile(output);
}

}  // namespace

UINT ReadAFileThread(LPVOID pParam) { return CommandWorker<CString, &RunReadAFile>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CReadAFile, CCommandDialog)
ON_BN_CLICKED(IDC_RAF_BROWSE, &CReadAFile::OnBrowse)
END_MESSAGE_MAP()

CReadAFile::CReadAFile(CWnd* pParent)
    : CCommandDialog(IDD_READ_A_FILE, IDC_RAF_EXECUTE, pParent),
      m_strFileName(g_Settings.m_pReadAFileSettings->GetFileName()) {}

void CReadAFile::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_RAF_FILE, m_strFileName); }

void CReadAFile::OnBrowse() { BrowseForToolFile(this, m_strFileName, IDC_RAF_FILE, "All Files (*.*)|*.*||"); }

void CReadAFile::StoreSettings() { g_Settings.m_pReadAFileSettings->SetFileName(m_strFileName); }

void CReadAFile::Run() { dialogs::StartBlockWorker(ReadAFileThread, new CString(m_strFileName)); }
