// The Space dialog (template 162): SPACE(6) by blocks, filemarks or sequential filemarks with a
// signed 24-bit count, or to the end of data, run by a worker thread. The code and count are
// remembered in CSpaceSettings.
#pragma once

#include "shell/command_dialog.h"

// The heap block handed to SpaceThread, which owns and frees it.
struct SpaceParams {
    int count = 0;      // signed
    int codeRadio = 0;  // 1300 blocks, 1301 filemarks, 1302 sequential filemarks, 1303 end of data
};

// The worker: title, the code and count lines, SPACE, and the command's texts again when it failed.
UINT SpaceThread(LPVOID pParam);

class CSpace : public CCommandDialog {
    DECLARE_DYNAMIC(CSpace)
public:
    // The range of the CDB's 24-bit two's-complement count.
    static constexpr int kMinCount = -8388608;
    static constexpr int kMaxCount = 8388607;

    explicit CSpace(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnCountedCode();
    afx_msg void OnEndOfData();

    int m_nCount = 0;  // edit 1304
    int m_nCodeRadio = 0;

    DECLARE_MESSAGE_MAP()
};
