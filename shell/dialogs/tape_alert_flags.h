// The Tape Alert Flags dialog (template 234): makes the drive raise all its supported TapeAlert
// flags, raise one flag or clear one flag through the test function of the Informational Exceptions
// Control mode page (0x1C): MODE SENSE(10) of the page, its TEST bit set and the test flag number
// put in, MODE SELECT(10) back. Both commands run quiet on the user-interface thread; the choice and
// both flag numbers are remembered in CTapeAlertFlagsSettings.
#pragma once

#include "shell/command_dialog.h"

class CTapeAlertFlags : public CCommandDialog {
    DECLARE_DYNAMIC(CTapeAlertFlags)
public:
    // The mode data written back: header, block descriptor and the 12-byte page.
    static constexpr DWORD kModeDataLength = 28;
    // The test flag number that raises every supported flag.
    static constexpr int kAllFlags = 0x7FFF;

    explicit CTapeAlertFlags(CWnd* pParent = nullptr);

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnSetAll();
    afx_msg void OnSetOne();
    afx_msg void OnRemoveOne();
    void EnableFlagEdits(int action);

    int m_nAction = 0, m_nSetFlag = 0, m_nRemoveFlag = 0;

    DECLARE_MESSAGE_MAP()
};
