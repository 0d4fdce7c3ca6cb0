// Write Filemarks: one WRITE FILEMARKS(6) with a chosen count and immediate bit, sent from a worker
// with full logging (the device logs request and result itself).
#pragma once

#include "shell/command_dialog.h"

struct WriteFilemarksParams {
    UINT m_nCount = 0;
    int m_nImmediate = 0;  // 1293 when ticked
};

UINT WriteFilemarksThread(LPVOID pParam);

class CWriteFilemarks : public CCommandDialog {
public:
    explicit CWriteFilemarks(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void StoreSettings() override;
    void Run() override;

    UINT m_nCount = 0;
    WriteFilemarksParams m_Params;
};
