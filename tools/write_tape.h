// Write Tape ("Write Entire Tape..."): fills a cartridge with one 64 KB block, random or the first
// 64 KB of a file, repeated until the drive reports the end of the tape, iteration after iteration,
// with compression off and the drive's write statistics zeroed once and dumped after every pass.
// Nothing is read back.
#pragma once

#include "shell/command_dialog.h"

struct WriteTapeParams {
    int m_nIterations = 0;
    CString m_strInputFile;
    int m_nFormat = 0;      // 1158 TQ-80/TQ80+, 1159 TQ-160, 0 none
    int m_nDataSource = 0;  // 1389 random, 1390 from the file, 0 none
};

UINT WriteTapeThread(LPVOID pParam);

class CWriteTape : public CCommandDialog {
public:
    explicit CWriteTape(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnRandom();
    afx_msg void OnFromFile();
    afx_msg void OnBrowse();
    void EnableFile(BOOL bEnable);

    int m_nIterations = 0;
    CString m_strInputFile;
    WriteTapeParams m_Params;

    DECLARE_MESSAGE_MAP()
};
