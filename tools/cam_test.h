// 5163 CAM Test: pushes a folder of binary test-vector files (what Convert CAM Files makes) through
// the drive with compression on: per file a rewind, the file in variable blocks of the chosen
// size, a rewind, and a read-back compared byte for byte with what was written.
#pragma once

#include "shell/command_dialog.h"

struct CamTestParams {
    UINT m_nBlockSize = 0;
    CString m_strPath;  // a file of the folder (what Browse returns)
};

// The worker; owns and frees its CamTestParams.
UINT CamTestThread(LPVOID pParam);

class CCamTest : public CCommandDialog {
public:
    explicit CCamTest(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnBrowse();

    UINT m_nBlockSize = 0;
    CString m_strPath;

    DECLARE_MESSAGE_MAP()
};
