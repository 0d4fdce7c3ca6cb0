// Write: a counted series of WRITE(6) commands with a chosen data pattern (incrementing word or
// byte, all zeros, all ones, seeded random data, or a file's contents written in passes), in
// fixed-block or variable mode, compression and block length set by MODE SELECT first. It does not
// check for a tape, rewind or read.
#pragma once

#include "shell/command_dialog.h"
#include "shell/settings/write_tools.h"

// The worker's parameter block is a heap CWriteSettings (owned by the worker).
UINT WriteThread(LPVOID pParam);

// The bytes one WRITE(6) moves: transfer length x block length in fixed mode, the transfer length in
// variable mode, 2 when that is 0. In 64 bits, so a large product does not wrap to a small buffer.
ULONGLONG WriteTransferSize(const CWriteSettings& s);

class CWrite : public CCommandDialog {
public:
    explicit CWrite(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnFixed();
    afx_msg void OnFixedPattern();
    afx_msg void OnRandom();
    afx_msg void OnFileContents();
    afx_msg void OnBrowse();
    void Enable(int nID, BOOL bEnable);

    UINT m_nBlockLength = 0;
    int m_bFixed = 0;
    UINT m_nTransferLength = 0;
    UINT m_nLoopCount = 0;
    int m_nSeed = 0;
    CString m_strFileName{"C:\\input.bin"};
    CWriteSettings m_Params;

    DECLARE_MESSAGE_MAP()
};
