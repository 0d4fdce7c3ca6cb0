#include "tools/ev_dump_decrypt.h"

#include <algorithm>
#include <vector>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/settings/engineering_tools.h"
#include "tools/ev_encoding.h"
#include "tools/resource_engineering.h"
#include "tools/tape_steps.h"
#include "tools/tool_paths.h"

using dialogs::LogFormat;

namespace {

constexpr UINT kChunkBytes = 65536;
constexpr UINT kOutputFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary;

void WriteSome(CFile& file, const BYTE* data, UINT count) {
    if (count) file.Write(data, count);
}

// Copies the input into the two outputs; a read or write error throws the CFileException.
void SplitDump(CFile& input, CFile& first, CFile& second, BOOL bDecode) {
    CEvDumpSplitter splitter(bDecode != FALSE);
    std::vector<BYTE> chunk(kChunkBytes);
    ULONGLONG remaining = input.GetLength();
    while (remaining && !splitter.Done()) {
        const UINT n = input.Read(chunk.data(), static_cast<UINT>(std::min<ULONGLONG>(remaining, kChunkBytes)));
        if (n == 0) break;
        remaining -= n;
        const CEvDumpSplitter::Parts parts = splitter.Take(chunk.data(), n);
        WriteSome(first, chunk.data(), parts.first);
        WriteSome(second, chunk.data() + parts.first, parts.second);
    }
}

void RunEvDumpDecrypt(EvDumpDecryptParams& params) { EvDumpDecryptThread(&params, TRUE); }

}  // namespace

CString EvDecryptBaseName(const CString& outputPath) {
    const int dot = outputPath.ReverseFind('.');
    return dot > LastSeparatorOf(outputPath) ? outputPath.Left(dot) : outputPath;
}

CEvDumpSplitter::Parts CEvDumpSplitter::Take(BYTE* data, UINT count) {
    Parts parts;
    for (UINT i = 0; i < count && !Done(); ++i) {
        if (m_bDecode) data[i] = static_cast<BYTE>(data[i] - kEvEncryptionConstant);
        if (m_nZeros == 0) ++parts.first;
        else ++parts.second;
        if (data[i] == 0) ++m_nZeros;
    }
    return parts;
}

BOOL EvDumpDecryptThread(EvDumpDecryptParams* pParams, BOOL bDecode) {
    const CString base = EvDecryptBaseName(pParams->m_strOutputFile);
    LogLine("\nDecrypt EV Dump\n");
    LogFormat("Input file: %s\n", pParams->m_strDumpFile.GetString());

    CFile input, first, second;
    CFileException error;
    if (RefusedToolInput(pParams->m_strDumpFile, kAnyToolInputSize)) return FALSE;
    if (!input.Open(pParams->m_strDumpFile, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
        error.ReportError();
        return FALSE;
    }
    LogFormat("Output file #1: %s\n", (base + ".fls").GetString());
    LogFormat("Output file #2: %s\n", (base + ".ram").GetString());
    bool ok = first.Open(base + ".fls", kOutputFlags, &error) && second.Open(base + ".ram", kOutputFlags, &error);
    if (!ok) {
        error.ReportError();
    } else {
        // A read or write error ends the run as failed, every file closed.
        try {
            SplitDump(input, first, second, bDecode);
            input.Close();
            first.Close();
            second.Close();
        } catch (CFileException* e) {
            e->ReportError();
            e->Delete();
            ok = false;
        }
    }
    input.Abort();
    first.Abort();
    second.Abort();
    if (!ok) return FALSE;
    LogLine("Succesfully decrypted entire input file\n");
    return TRUE;
}

UINT EvDumpDecryptWorker(LPVOID pParam) { return CommandWorker<EvDumpDecryptParams, &RunEvDumpDecrypt>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEvDumpDecrypt, CCommandDialog)
ON_BN_CLICKED(IDC_EVX_BROWSE_INPUT, &CEvDumpDecrypt::OnBrowseInput)
ON_BN_CLICKED(IDC_EVX_BROWSE_OUTPUT, &CEvDumpDecrypt::OnBrowseOutput)
END_MESSAGE_MAP()

CEvDumpDecrypt::CEvDumpDecrypt(CWnd* pParent)
    : CCommandDialog(IDD_EV_DUMP_DECRYPT, IDC_EVX_EXECUTE, pParent),
      m_strDumpFile(g_Settings.m_pEvDumpDecryptSettings->GetDumpFile()),
      m_strOutputFile(g_Settings.m_pEvDumpDecryptSettings->GetOutputFile()) {}

BOOL CEvDumpDecrypt::OnInitDialog() {
    CCommandDialog::OnInitDialog();
    SetDlgItemText(IDC_EVX_INPUT, m_strDumpFile);
    SetDlgItemText(IDC_EVX_OUTPUT, m_strOutputFile);
    return TRUE;
}

void CEvDumpDecrypt::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_EVX_INPUT, m_strDumpFile);
    DDX_Text(pDX, IDC_EVX_OUTPUT, m_strOutputFile);
}

// Both Browse buttons use the Open form, the output one too.
void CEvDumpDecrypt::OnBrowseInput() {
    BrowseForToolFile(this, m_strDumpFile, IDC_EVX_INPUT, "All Files (*.*)|*.*||", nullptr,
                      OFN_HIDEREADONLY | OFN_NOLONGNAMES);
}

void CEvDumpDecrypt::OnBrowseOutput() {
    BrowseForToolFile(this, m_strOutputFile, IDC_EVX_OUTPUT, "All Files (*.*)|*.*||", nullptr,
                      OFN_HIDEREADONLY | OFN_NOLONGNAMES);
}

void CEvDumpDecrypt::StoreSettings() {
    g_Settings.m_pEvDumpDecryptSettings->SetDumpFile(m_strDumpFile);
    g_Settings.m_pEvDumpDecryptSettings->SetOutputFile(m_strOutputFile);
}

void CEvDumpDecrypt::Run() {
    auto* params = new EvDumpDecryptParams;
    params->m_strDumpFile = m_strDumpFile;
    params->m_strOutputFile = m_strOutputFile;
    dialogs::StartBlockWorker(EvDumpDecryptWorker, params);
}
