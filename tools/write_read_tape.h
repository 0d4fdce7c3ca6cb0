// Write/Read Tape: a soak test of a whole cartridge. Per iteration the tape is rewound, written with
// 64 KB blocks of random data (to the early-warning end of the tape or for a number of blocks),
// rewound and read back to the end of the recorded data, with the drive's statistics zeroed and
// dumped through its serial console around the two passes. Nothing read is compared.
#pragma once

#include "shell/command_dialog.h"

// The worker's parameter block (owned by the worker). Choices are control numbers, 0 for none.
struct WriteReadTapeParams {
    int m_nIterations = 0;
    UINT m_nBlocks = 0;
    int m_nFormat = 0;       // 1135 TQ-80/TQ-80+, 1136 TQ-160
    int m_nBlockChoice = 0;  // 1280 whole tape, 1281 number of blocks
    int m_nCompression = 0;  // 1585 when ticked
};

UINT WriteReadTapeThread(LPVOID pParam);

class CWriteReadTape : public CCommandDialog {
public:
    explicit CWriteReadTape(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnEntireTape();
    afx_msg void OnNumberOfBlocks();

    int m_nIterations = 0;
    UINT m_nBlocks = 0;
    WriteReadTapeParams m_Params;

    DECLARE_MESSAGE_MAP()
};
