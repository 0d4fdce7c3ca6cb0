// Six dialogs that send one data-in command each on the user-interface thread with full logging:
// the device logs the CDB, the returned data and the status. They decode nothing; some write a
// title and parameter lines first.
#pragma once

#include "shell/command_dialog.h"

// INQUIRY: standard data, a CmdDt operation code or an EVPD page, 255 bytes, 300 s.
class CInquiry : public CCommandDialog {
public:
    explicit CInquiry(CWnd* pParent = nullptr);

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnDefaultData();
    afx_msg void OnCmdDtBit();
    afx_msg void OnEvpdBit();
    void EnableFields(BOOL bCmdDt, BOOL bEvpd);

    int m_nMode = 0;
    DWORD m_nCmdDtCode = 0;
    DWORD m_nEvpdPage = 0;

    DECLARE_MESSAGE_MAP()
};

// READ BUFFER with mode, buffer id, offset and allocation length, 30 s.
class CReadBuffer : public CCommandDialog {
public:
    explicit CReadBuffer(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void StoreSettings() override;
    void Run() override;

    BYTE m_byMode = 0;
    BYTE m_byBufferId = 0;
    UINT m_nBufferOffset = 0;
    UINT m_nAllocationLength = 0;
};

// READ POSITION, short (20 bytes) or long (32 bytes) form, 300 s.
class CReadPosition : public CCommandDialog {
public:
    explicit CReadPosition(CWnd* pParent = nullptr);

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    int m_nLongFormat = 0;
};

// REPORT DENSITY SUPPORT, with or without the MEDIA bit, 300 s.
class CReportDensitySupport : public CCommandDialog {
public:
    explicit CReportDensitySupport(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    // Ticking the box proposes the length of the medium's report, clearing it the drive's.
    afx_msg void OnMedia();

    UINT m_nAllocationLength = 0;
    int m_nMedia = 0;

    DECLARE_MESSAGE_MAP()
};

// REPORT DEVICE IDENTIFIER (MAINTENANCE IN, service action 5), 300 s.
class CReportDeviceIdentifier : public CCommandDialog {
public:
    explicit CReportDeviceIdentifier(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void StoreSettings() override;
    void Run() override;

    UINT m_nAllocationLength = 0;
};

// REPORT LUNS, 300 s.
class CReportLuns : public CCommandDialog {
public:
    explicit CReportLuns(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void StoreSettings() override;
    void Run() override;

    UINT m_nAllocationLength = 0;
};
