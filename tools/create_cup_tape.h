// Create CUP Tape: writes a firmware image to the tape in the drive so that the tape becomes a
// code-update (CUP) tape: rewound, the image in 8 KB blocks, rewound, marked as a CUP tape through
// the vendor diagnostic page 0x99 (option "Auto CUP tape [TQ160]"), and ejected.
#pragma once

#include "shell/command_dialog.h"

// The worker's parameter block: the image and the checked option button (0 when none is).
struct CreateCupTapeParams {
    CString m_strImagePath;
    int m_nOption = 0;
};

// The worker; the parameter block is a heap CreateCupTapeParams (owned by the worker).
UINT CreateCupTapeThread(LPVOID pParam);

class CCreateCupTape : public CCommandDialog {
public:
    explicit CCreateCupTape(CWnd* pParent = nullptr);
    // The path is written by code only: nothing to exchange.
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnBrowse();

    CString m_strImagePath;
    int m_nOption = 0;

    DECLARE_MESSAGE_MAP()
};
