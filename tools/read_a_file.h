// Read A File: copies a file that Write A File stored on tape back into a file on the PC. The tape
// is rewound; the header block's first four bytes give the file's length (big-endian); exactly that
// many bytes follow in 64 KB blocks, the last one the remainder, and go to the output file.
#pragma once

#include "shell/command_dialog.h"

// The parameter block is a heap CString with the output file's name (owned by the worker).
UINT ReadAFileThread(LPVOID pParam);

class CReadAFile : public CCommandDialog {
public:
    explicit CReadAFile(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnBrowse();

    CString m_strFileName;

    DECLARE_MESSAGE_MAP()
};
