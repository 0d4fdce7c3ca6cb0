// The connection dialog: scans the storage stack, lists what it found, and on Connect makes the
// chosen device the current device, logs the "New Connection" block, shows the device caption,
// waits while the drive reports busy and probes its serial console.
#pragma once

#include "device/device.h"
#include "platform/afx/ui/afxcmn.h"

class CConnection : public CDialog {
    DECLARE_DYNAMIC(CConnection)
public:
    // Rows the list can hold; a scan that finds more lists the first ones in scan order.
    static constexpr int kMaxRows = 16;
    // The busy wait at connect polls every 500 ms and gives up after this many polls (one minute).
    static constexpr int kBusyWaitPolls = 120;
    static constexpr DWORD kBusyPollMs = 500;

    explicit CConnection(CWnd* pParent = nullptr);
    ~CConnection() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnConnect();

    CListCtrl* GetDeviceList() const { return m_pDeviceList; }
    // The record shown in a row, or null.
    CDeviceRecord* GetRowRecord(int nRow) const;

private:
    void ConnectTo(CDeviceRecord* pRecord);
    void LogNewConnection();
    void WaitWhileBusy();

    CListCtrl* m_pDeviceList;
    CDeviceRecord* m_pRows[kMaxRows] = {};
    int m_nRows = 0;
    LVITEM* m_pItem;
    LVCOLUMN* m_pColumns[8] = {};
    CDeviceScanner* m_pScanner;

    DECLARE_MESSAGE_MAP()
};
