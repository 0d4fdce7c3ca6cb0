/*
 * Sweeps a growing transfer size over the files of a folder on a worker thread, and holds the
 * dialog that starts it. OnExecute checks the maximum, copies the fields into a WrPatternParams
 * and starts WrPatternThread, which leads to RunWrPattern. That function builds the file list once
 * with ScanPatternFolder and then, per iteration, rewinds and runs a PatternPass twice, first
 * writing, then reading. The passes keep no record of what was sent: they match because both start
 * at size 2 and walk the same list. A failed step leaves through FailRun to RunFailureScope, so
 * the closing log lines still run.
 */
#include "tools/write_read_pattern.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/ui/afxdlgs.h"
#include "platform/win32/windows.h"
#include "shell/aligned_buffer.h"
#include "shell/dialogs/dialog_helpers.h"
#include "tools/resource_write.h"
#include "tools/tape_steps.h"

using dialogs::LogFormat;

namespace {

const char* const kDescription =
    "Opens all files within the user pointed directory and \r\nsub-directories. Writes all file data and then "
    "rewinds to \r\nsubsequently verify the data on read. If fixed mode is chosen the \r\nblock size is varied "
    "from, [(2 to 0.5(MAX) Kb) * 2 blocks] = total \r\ntransfer and then dropping to 1 block/transfer to achieve "
    "(MAX) Kb \r\n, for each write/read command recursively. If variable \r\nmode is chosen the transfer size is "
    "varied from, 2 to (MAX)Kb, for \r\neach write/read command recursively. You must specify the \r\nmaximum "
    "(MAX) transfer size achievable for the HBA that the \r\ntarget is connected. All HBA\x92s support 64Kb, but "
    "some SATA \r\nHBA\x92s support up to 128KB, and Adaptec up to 256Kb.";

// One pass over the file list. The size s grows by 2 after every good command and carries over from
// one file to the next; in fixed mode a command carries b blocks of s bytes, b dropping from 2 to 1
// once s passes half the maximum. The read pass walks the list with the same rules, so each READ
// meets the block the matching WRITE wrote.
class PatternPass {
public:
    enum Kind { Write, Read };

    // Both references must outlive the pass. The size belongs to RunWrPattern, which reports it
    // after a failure has left the pass, when this object is gone.
    PatternPass(const WrPatternParams& p, UINT& size) : m_p(p), m_nSize(size) {}

    // io: the data of the commands; fileData: the file's bytes to compare with (read pass). Both
    // hold the maximum, so no command needs a buffer of its own.
    void Run(Kind kind, const CStringArray& files, BYTE* io, BYTE* fileData) {
        // Both passes restart the sweep here; a size left over from writing would ask the tape for
        // blocks of another length than it holds.
        m_nSize = 2;
        m_nBlocks = 2;
        for (INT_PTR i = 0; i < files.GetSize(); ++i) {
            CFile file;
            if (!OpenToolInputFile(file, files[i])) FailRun();
            if (file.GetLength() < m_nSize) continue;
            if (!RunFile(kind, file, io, fileData)) return;
        }
    }

private:
    // False when the pass ends (early warning while writing, the end of data while reading).
    bool RunFile(Kind kind, CFile& file, BYTE* io, BYTE* fileData) {
        // Returns true when the file runs short or the maximum is passed, so that Run goes on to
        // the next file. Variable mode, a file of 10 bytes met at s = 2: 2 bytes go out, then 4,
        // then 6 are wanted with 4 left, so the next file starts at 6.
        const bool fixed = m_p.m_bFixed != 0;
        const UINT maximum = m_p.m_nMaximum;
        for (;;) {
            UINT n = m_nSize;
            if (fixed) {
                if (ULONGLONG(m_nBlocks) * m_nSize > maximum) return true;
                LeaveIfAborted();
                // With a maximum of 65536 the limit is 32766: s = 32766 still goes out as 2
                // blocks, 65532 bytes; s = 32768 goes as 1 block, and the sweep runs on to one
                // block of 65536. Nothing raises b again before the next pass.
                if (m_nSize > maximum / 2 - 2) m_nBlocks = 1;  // unsigned, as the sweep was defined
                n = m_nBlocks * m_nSize;
                if (SetCompressionPage(CompressionAction::Keep, m_nSize) != 0) {
                    AppendLastCommandTexts();
                    FailRun();
                }
            } else {
                if (m_nSize > maximum) return true;
                LeaveIfAborted();
            }
            // The read pass needs the file's bytes even when nothing is compared: running short in
            // the file is what moves it on to the next one, at the same point as in the write
            // pass.
            BYTE* const source = kind == Write ? io : fileData;
            if (ReadToolFile(file, source, n) < n) return true;  // the file's tail is never sent
            // The command's length counts blocks in fixed mode and bytes in variable mode, while n
            // is in bytes for both. For s = 4 and b = 2 the command says 2 and carries 8 bytes.
            const DWORD cdbLength = fixed ? m_nBlocks : m_nSize;
            if (kind == Write) {
                const DWORD rc = g_pCurrentDevice->Write6(fixed ? 1 : 0, cdbLength, io, n, 1, kToolCommandTimeout);
                if (rc == RC_EARLY_WARNING) return false;
                if (rc != 0) Fail();
            } else {
                const DWORD rc = g_pCurrentDevice->Read6(fixed ? 1 : 0, 0, cdbLength, io, n, 1, kToolCommandTimeout);
                if (IsEndOfData(rc)) return false;
                if (rc != 0) Fail();
                if (m_p.m_bVerify) Compare(fileData, io, n);
            }
            // Reached after a good command only, so when a pass ends size - 2 is the last size
            // that worked, and on a failure size is the one that did not.
            m_nSize += 2;
        }
    }

    [[noreturn]] static void Fail() {
        AppendLastCommandTexts();
        FailRun();
    }

    // The loop needs no bound, since memcmp has already found a difference. The index logged
    // counts from the start of this command's data, not of the file.
    static void Compare(const BYTE* expected, const BYTE* got, UINT n) {
        if (std::memcmp(expected, got, n) == 0) return;
        UINT at = 0;
        while (expected[at] == got[at]) ++at;
        LogFormat("Data miscompare at index = %d (0x%08X)", at, at);
        FailRun();
    }

    const WrPatternParams& m_p;
    UINT& m_nSize;
    WORD m_nBlocks = 2;
};

void RunWrPattern(WrPatternParams& p) {
    const bool fixed = p.m_bFixed != 0;
    LogLine("\nWrite/Read Pattern\n");
    LogLine(fixed ? "Fixed transfers enabled\n" : "Variable transfers enabled\n");
    LogFormat("Total test iterations = %d\n", p.m_nIterations);

    UINT size = 2;
    UINT completed = 0;
    CStringArray files;
    const bool failed = RunFailureScope([&] {
        if (!CheckTapeReady()) FailRun();
        LogFormat("Maximum transfer size %d (0x%08X)\n", p.m_nMaximum, p.m_nMaximum);
        if (SetCompressionPage(CompressionAction::Set, std::nullopt, "Writing with Compression enabled\n") != 0) {
            AppendLastCommandTexts();
            FailRun();
        }
        ScanPatternFolder(p.m_strFolder, files);
        // A stop during the scan leaves the list incomplete, so the run is left before that list
        // is used.
        LeaveIfAborted();
        PatternPass pass(p, size);
        for (UINT i = 0; i < p.m_nIterations; ++i) {
            LogFormat("Starting loop iteration %d\n", i);
            RewindStep();
            LogLine("Writing...Please wait!\n");
            {
                CAlignedBuffer write(p.m_nMaximum);
                pass.Run(PatternPass::Write, files, write.GetData(), nullptr);
            }
            LogFormat(fixed ? "Stopped writing on block size: (0x%08X)\n" : "Stopped writing on transfer size: (0x%08X)\n",
                      size - 2);
            RewindStep();
            LogLine(p.m_bVerify ? "Reading & Verifing...Please wait!\n" : "Reading...Please wait!\n");
            {
                CAlignedBuffer read(p.m_nMaximum), fileData(p.m_nMaximum);
                pass.Run(PatternPass::Read, files, read.GetData(), fileData.GetData());
            }
            LogFormat(fixed ? "Stopped reading on block size: (0x%08X)\n" : "Stopped reading on transfer size: (0x%08X)\n",
                      size - 2);
            LogFormat("Completed loop iteration %d\n", i);
            completed = i + 1;
        }
    });
    if (failed) LogFormat(fixed ? "Error'd on block size: (0x%08X) " : "Error'd on transfer size = (0x%08X)\n", size);
    LogFormat("\nProcessed %d iterations\n", completed);
    LogLine(failed ? "Writing and reading a pattern was unsuccessful\n" : "Writing and reading a pattern was successful\n");
}

// A directory search also returns the folder itself and its parent; following those would recurse
// without end.
bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

UINT WrPatternThread(LPVOID pParam) { return CommandWorker<WrPatternParams, &RunWrPattern>(pParam); }

void ScanPatternFolder(const CString& folder, CStringArray& list) {
    LogFormat("Building file list in directory %s\n", folder);
    // Looked at once per folder: after a stop the levels above still finish listing their own
    // files, but no further folder is searched.
    if (g_bUserAbort) return;
    WIN32_FIND_DATAA entry;
    HANDLE h = FindFirstFileA(folder + "\\*", &entry);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const CString path = folder + "\\" + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!IsDotEntry(entry.cFileName)) ScanPatternFolder(path, list);
        } else {
            list.Add(path);
        }
    } while (FindNextFileA(h, &entry));
    FindClose(h);
}

// ---- the dialog -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(WrPattern, CCommandDialog)

BEGIN_MESSAGE_MAP(WrPattern, CCommandDialog)
ON_BN_CLICKED(IDC_WRP_FIXED, &WrPattern::OnFixed)
ON_BN_CLICKED(IDC_WRP_VARIABLE, &WrPattern::OnVariable)
ON_BN_CLICKED(IDC_WRP_FOLDER_BROWSE, &WrPattern::OnBrowse)
END_MESSAGE_MAP()

WrPattern::WrPattern(CWnd* pParent)
    : CCommandDialog(IDD_WRITE_READ_PATTERN, IDC_WRP_EXECUTE, pParent), m_nMaximum(g_nMaxTransferLength) {}

void WrPattern::LoadSettings() {
    OnFixed();
    SetDlgItemText(IDC_WRP_FOLDER, m_strFolder);
    SetNumber(IDC_WRP_MAXIMUM, m_nMaximum);
    SetNumber(IDC_WRP_ITERATIONS, m_nIterations);
    SetDlgItemText(IDC_WRP_DESCRIPTION, kDescription);
}

void WrPattern::OnFixed() {
    CheckDlgButton(IDC_WRP_FIXED, BST_CHECKED);
    CheckDlgButton(IDC_WRP_VARIABLE, BST_UNCHECKED);
}

void WrPattern::OnVariable() {
    CheckDlgButton(IDC_WRP_VARIABLE, BST_CHECKED);
    CheckDlgButton(IDC_WRP_FIXED, BST_UNCHECKED);
}

void WrPattern::OnBrowse() {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    if (path.IsEmpty()) return;
    // The folder of the file picked. A host path from the file dialog uses '/'.
    const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    // The separator is dropped because ScanPatternFolder adds its own: C:\data\a.bin gives
    // C:\data, and C:\a.bin gives C:, which is searched as C:\*.
    m_strFolder = path.Left(cut < 0 ? 0 : cut);
    SetDlgItemText(IDC_WRP_FOLDER, m_strFolder);
}

void WrPattern::OnExecute() {
    // GetDlgItemInt also returns 0 for an empty or unreadable field, so the branch below catches
    // those too.
    m_nMaximum = GetDlgItemInt(IDC_WRP_MAXIMUM, nullptr, FALSE);
    if (m_nMaximum == 0) {
        // A maximum of 0 sends no command at all and would still end "successful": the range prompt
        // of the other number fields keeps the dialog open on the field.
        CDataExchange dx(this, TRUE);
        dx.PrepareEditCtrl(IDC_WRP_MAXIMUM);
        try {
            DDV_MinMaxUInt(&dx, m_nMaximum, 1, g_nMaxTransferLength);
        } catch (CUserException* e) {
            e->Delete();
        }
        return;
    }
    if (m_nMaximum > g_nMaxTransferLength) {
        CString text;
        text.Format("The specified (MAX) transfer size is > than HBA can handle.\n The HBA can only handle %d (0x%08X) bytes",
                    g_nMaxTransferLength, g_nMaxTransferLength);
        AfxMessageBox(text);
        return;
    }
    // The worker gets its own heap block, as it goes on after the dialog is left.
    auto* params = new WrPatternParams;
    params->m_nMaximum = m_nMaximum;
    params->m_nIterations = GetDlgItemInt(IDC_WRP_ITERATIONS, nullptr, FALSE);
    params->m_strFolder = m_strFolder;  // only Browse changes the folder
    params->m_bFixed = IsDlgButtonChecked(IDC_WRP_FIXED) ? 1 : 0;
    params->m_bVerify = IsDlgButtonChecked(IDC_WRP_VERIFY) ? 1 : 0;
    dialogs::StartBlockWorker(WrPatternThread, params);
    OnOK();
}
