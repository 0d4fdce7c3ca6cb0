// EV Dump Decrypt: turns an EV dump file back into plain data and splits it into its two
// sections, the flash copy into "<base>.fls" and the SRAM copy into "<base>.ram". No drive is
// involved.
#pragma once

#include "shell/command_dialog.h"

struct EvDumpDecryptParams {
    CString m_strDumpFile;
    CString m_strOutputFile;
};

// The output path up to, not including, the last '.' of its file name (the whole path when the
// name has none): a dot in a folder name is not cut at, so the outputs stay in the chosen folder.
CString EvDecryptBaseName(const CString& outputPath);

// Splits the bytes of a dump file as they are read: the decoded bytes up to and including the first
// zero byte go to output 1, those after it up to and including the second zero byte to output 2,
// and the rest is not used.
class CEvDumpSplitter {
public:
    explicit CEvDumpSplitter(bool decode) : m_bDecode(decode) {}

    struct Parts {
        UINT first = 0;   // this many bytes from the start go to output 1,
        UINT second = 0;  // then this many to output 2
    };
    // Decodes the chunk in place (when decoding) and says where its bytes go.
    Parts Take(BYTE* data, UINT count);
    // The second zero byte was met: nothing more is needed.
    bool Done() const { return m_nZeros >= 2; }

private:
    bool m_bDecode;
    int m_nZeros = 0;
};

// The worker: the start notice, the split with decoding, the block freed, the end notice.
UINT EvDumpDecryptWorker(LPVOID pParam);
// Does the work; true when all three files could be opened and the copy ran to its end.
BOOL EvDumpDecryptThread(EvDumpDecryptParams* pParams, BOOL bDecode);

class CEvDumpDecrypt : public CCommandDialog {
public:
    explicit CEvDumpDecrypt(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnBrowseInput();
    afx_msg void OnBrowseOutput();

    CString m_strDumpFile;
    CString m_strOutputFile;

    DECLARE_MESSAGE_MAP()
};
