// Firmware: loads new drive firmware from an image file into the connected drive. The value-line
// (TQ) road downloads the image itself with WRITE BUFFER in 8,192-byte pieces, optionally with the
// drive's personality override switched on around it, and waits for the drive to come back from
// the reset the download causes; the second-generation (HVRK) road hands the image to the tester
// validation harness, which downloads it with its code-download module on this worker. Both end by
// reading the drive's identity again for the device record and the caption.
#pragma once

#include "shell/command_dialog.h"
#include "shell/settings/update_tools.h"

// The MODE SELECT(6) parameter list that carries the drive console command "eepersovr 1\n" (on,
// before a download) or "eepersovr 0\n" (off, after it): the mode header as the MODE SENSE(6) with
// DBD returned it (its data length cleared), then the vendor text page 0x30 or 0x3E of 12 bytes.
struct PersonalityOverridePage {
    static constexpr DWORD kLength = 18;
    PersonalityOverridePage(const BYTE* modeHeader, BYTE pageCode, bool on);
    BYTE m_Bytes[kLength] = {};
};

// The page the drive takes its text records on, from its standard INQUIRY data (bytes 36 family,
// 37 firmware major version, 41 personality, 42 sub-personality): 0x30 or 0x3E.
BYTE PersonalityOverridePageCode(const BYTE* inquiry);

// Whether a path names an HVRK code image: longer than four characters, ending in ".img" in any case.
bool IsHvrkImagePath(const CString& path);

// The worker; the parameter block is a heap CFirmwareUpdateSettings (owned by the worker). Its exit
// code is 1 when the run failed, 0 when it succeeded.
UINT FirmwareUpdateThread(LPVOID pParam);

class CFirmwareUpdate : public CCommandDialog {
public:
    explicit CFirmwareUpdate(CWnd* pParent = nullptr);
    // The path is written by code only: nothing to exchange.
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnBrowse();
    afx_msg void OnSelectTq();
    afx_msg void OnSelectHvrk();

    CString m_strImagePath;
    CFirmwareUpdateSettings m_Block;  // what Execute hands to the worker

    DECLARE_MESSAGE_MAP()
};
