// TQ Load/Unload: cycles the cartridge a chosen number of times. Each iteration waits until the
// drive has calibrated to the cartridge (TEST UNIT READY answers GOOD), optionally writes a track's
// worth of filemarks and rewinds, and unloads. Around the cycles two drive parameters are set over
// the serial console (whether the drive calibrates, and that it stops on calibration errors) and
// then set back.
#pragma once

#include "shell/command_dialog.h"

// The worker's parameter block (owned by the worker); choices are control numbers, 0 for none.
struct LoadUnloadTestParams {
    UINT m_nIterations = 0;
    int m_nOption = 0;  // 1400, 1401 or 1402
    int m_nFormat = 0;  // 1564 TQ-80/TQ-80+, 1570 TQ-160
};

UINT LoadUnloadTestThread(LPVOID pParam);

// The ordinal suffix of the "Unloading cartridge for the ..." line: "st", "nd" and "rd" for 1 to 3
// only, "th" for every other number.
const char* UnloadOrdinalSuffix(UINT i);

class CLoadUnloadTest : public CCommandDialog {
public:
    explicit CLoadUnloadTest(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void StoreSettings() override;
    void Run() override;

    UINT m_nIterations = 0;
    LoadUnloadTestParams m_Params;
};
