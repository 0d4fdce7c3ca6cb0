/*
 * Copies one file to tape from a worker thread. RunWriteAFile checks that the file opens and that
 * its length fits the header, switches compression on, rewinds, then writes header and data from
 * one 64 KB buffer. The steps before the copy record a failure in one flag, which makes copy
 * return at once, so the closing lines come from a single place. The dialog keeps the file name in
 * g_Settings and passes the worker a heap copy.
 */
#include "tools/write_a_file.h"

#include <vector>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/write_tools.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"
#include "tools/tool_paths.h"

namespace {

// The header holds the length in 32 bits, so a longer file cannot be described.
constexpr ULONGLONG kLargestFile = 0xFFFFFFFFull;

void RunWriteAFile(CString& path) {
    LogLine("\nWrite A File\n");
    std::vector<BYTE> buffer(kToolBlockBytes, 0);

    CFile file;
    bool failed = false;
    ULONGLONG length = 0;
    if (!OpenToolInputFile(file, path)) {
        failed = true;
    } else {
        length = file.GetLength();
        // The largest length that passes is 0xFFFFFFFE; exactly 4 GB is even and gets the second
        // box. An empty file passes and puts only the header block on tape.
        if (length % 2 != 0) {
            AfxMessageBox("Don't know how to write odd file sizes", MB_OK);
            failed = true;
        } else if (length > kLargestFile) {
            AfxMessageBox("Don't know how to write files of 4GB or more", MB_OK);
            failed = true;
        }
    }
    if (!failed) {
        if (SetCompressionPage(CompressionAction::Set) != 0) {
            AppendLastCommandTexts();
            failed = true;
        }
        LogLine("Rewinding...Please wait...\n");
        if (g_pCurrentDevice->Rewind(0, 1, kToolRewindTimeout) != 0) {
            AppendLastCommandTexts();
            failed = true;
        }
    }
    CToolProgress progress;
    progress.Set(0);

    // The header, then the data blocks; each WRITE(6) names the bytes it carries and hands over the
    // whole buffer (the drive takes what the command names).
    auto copy = [&] {
        if (failed) return false;
        file.SeekToBegin();
        const DWORD n32 = static_cast<DWORD>(length);
        // A length of 150000 (0x000249F0) is stored as 00 02 49 F0. The rest of the block is still
        // zero from the buffer's construction, as no read has used it yet.
        buffer[0] = static_cast<BYTE>(n32 >> 24);
        buffer[1] = static_cast<BYTE>(n32 >> 16);
        buffer[2] = static_cast<BYTE>(n32 >> 8);
        buffer[3] = static_cast<BYTE>(n32);
        if (g_pCurrentDevice->Write6(0, kToolBlockBytes, buffer.data(), kToolBlockBytes, 1, kToolCommandTimeout) != 0)
            return false;
        DWORD done = 0;
        for (;;) {
            // A read comes back short only at the file's end or on Stop Test, so 150000 bytes go
            // out as 65536, 65536 and 18928.
            const UINT n = ReadToolFile(file, buffer.data(), kToolBlockBytes);
            if (n == 0 || g_bUserAbort) break;
            done += n;
            if (g_pCurrentDevice->Write6(0, n, buffer.data(), kToolBlockBytes, 1, kToolCommandTimeout) != 0)
                return false;
            // Floating point keeps done * 100 from wrapping in 32 bits, which would begin at
            // 42949673 bytes. length is not 0 here, because an empty file leaves the loop at its
            // first read.
            progress.Update(static_cast<ULONGLONG>(done * 100.0 / static_cast<double>(length)));
        }
        return true;
    };
    bool copied = false;
    try {
        copied = copy();
    } catch (CFileException* e) {
        e->ReportError();
        e->Delete();
    }
    CloseToolFile(file);
    if (copied) {
        LogLine("Writing the file was successful\n");
    } else {
        LogLine("Writing the file was unsuccessful\n");
        AppendLastCommandTexts();
    }
}

}  // namespace

UINT WriteAFileThread(LPVOID pParam) { return CommandWorker<CString, &RunWriteAFile>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWriteAFile, CCommandDialog)
ON_BN_CLICKED(IDC_WAF_BROWSE, &CWriteAFile::OnBrowse)
END_MESSAGE_MAP()

CWriteAFile::CWriteAFile(CWnd* pParent)
    : CCommandDialog(IDD_WRITE_A_FILE, IDC_WAF_EXECUTE, pParent),
      m_strFileName(g_Settings.m_pWriteAFileSettings->GetFileName()) {}

void CWriteAFile::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_WAF_FILE, m_strFileName); }

void CWriteAFile::OnBrowse() { BrowseForToolFile(this, m_strFileName, IDC_WAF_FILE, "All Files (*.*)|*.*||"); }

void CWriteAFile::StoreSettings() { g_Settings.m_pWriteAFileSettings->SetFileName(m_strFileName); }

void CWriteAFile::Run() { dialogs::StartBlockWorker(WriteAFileThread, new CString(m_strFileName)); }
