// EV Dump: copies the drive's event-log data into a file on the PC in the encoded form of
// ev_encoding.h. The drive is forced into its boot monitor; the short-form (flash) copy is read,
// the drive copies the long form to its SRAM, that is read too, and the drive needs a power cycle
// afterwards.
#pragma once

#include "shell/command_dialog.h"

// Encodes one piece and writes it with one file write (a write error throws the CFileException).
// -1 when the piece held the section's end mark, else 0.
int EncryptEvPiece(CFile& file, const BYTE* data, UINT count);

// The worker; the parameter block is a heap CString with the dump file's path (owned by the worker).
UINT EvDumpThread(LPVOID pParam);

class CEvDump : public CCommandDialog {
public:
    explicit CEvDump(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnBrowse();

    CString m_strDumpFile;

    DECLARE_MESSAGE_MAP()
};
