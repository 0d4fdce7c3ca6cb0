// The Mode Sense dialog: one MODE SENSE(10) of a page chosen from the tape drive's pages, on the
// user-interface thread with full logging.
#pragma once

#include "shell/command_dialog.h"

class CModeSense : public CCommandDialog {
public:
    explicit CModeSense(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    // A page radio proposes the allocation length of its page.
    afx_msg void OnPageCode(UINT nID);

    UINT m_nAllocationLength = 0;
    int m_nPageControlRadio = 0;
    int m_nPageCodeRadio = 0;

    DECLARE_MESSAGE_MAP()
};
