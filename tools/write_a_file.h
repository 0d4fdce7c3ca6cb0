// Write A File: copies one PC file to the beginning of a tape, after switching compression on and
// rewinding: a 64 KB header block whose first four bytes hold the file length (big-endian), then the
// file's bytes in 64 KB blocks, the last one the remainder. Read A File reads this layout back.
#pragma once

#include "shell/command_dialog.h"

// The parameter block is a heap CString with the file name (owned by the worker).
UINT WriteAFileThread(LPVOID pParam);

class CWriteAFile : public CCommandDialog {
public:
    explicit CWriteAFile(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnBrowse();

    CString m_strFileName;

    DECLARE_MESSAGE_MAP()
};
