// Read Tape ("Read Entire Tape..."): rewinds and reads everything on the tape in 64 KB variable
// blocks, a chosen number of times, without looking at the data. On the TQ-160 format the drive's
// read statistics are zeroed before the first pass and dumped on its serial port after each one.
#pragma once

#include "shell/command_dialog.h"

// The worker's parameter block (owned by the worker).
struct ReadTapeParams {
    UINT m_nIterations = 0;
    int m_nFormat = 0;  // 1165 TQ-80/TQ80+, 1166 TQ-160, 0 none
};

UINT ReadTapeThread(LPVOID pParam);

class CReadTape : public CCommandDialog {
public:
    explicit CReadTape(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void StoreSettings() override;
    void Run() override;

    UINT m_nIterations = 0;
    ReadTapeParams m_Params;
};
