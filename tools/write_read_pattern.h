// Write/Read Pattern: a transfer-size sweep with real data. Every file of a folder tree is written
// to tape in commands whose size grows by 2 bytes from one command to the next, from 2 bytes up to a
// maximum transfer size; then the tape is rewound and read back with the same sizes and, on request,
// compared with the source files. In fixed-block mode the block length is set by MODE SELECT before
// every command (two blocks per command, then one); in variable mode each command is one block.
// The dialog keeps no settings record.
#pragma once

#include "shell/command_dialog.h"

struct WrPatternParams {
    UINT m_nMaximum = 0;
    UINT m_nIterations = 0;
    CString m_strFolder;
    int m_bFixed = 0;   // 1 fixed-block mode
    int m_bVerify = 0;  // 1 compare with the files
};

UINT WrPatternThread(LPVOID pParam);

// Appends the path of every file of the folder and its subfolders to the list, depth first (a
// subfolder's files stand where it was met); a folder that cannot be searched adds nothing.
void ScanPatternFolder(const CString& folder, CStringArray& list);

class WrPattern : public CCommandDialog {
    DECLARE_DYNCREATE(WrPattern)
public:
    explicit WrPattern(CWnd* pParent = nullptr);
    void OnExecute() override;

protected:
    void LoadSettings() override;

    afx_msg void OnFixed();
    afx_msg void OnVariable();
    afx_msg void OnBrowse();

    UINT m_nMaximum;
    UINT m_nIterations = 1;
    CString m_strFolder{"C:\\"};

    DECLARE_MESSAGE_MAP()
};
