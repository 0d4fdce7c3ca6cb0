// The Custom CDB dialog (template 155, "CDB"): a 6-, 10-, 12- or 16-byte CDB typed in hexadecimal,
// sent exactly as typed (no LUN inserted) with no data, a data-in phase of a typed allocation length
// or a data-out phase of a typed transfer length (up to 64 typed bytes, then zeros), and one of three
// time-outs. The command runs on the user-interface thread with full logging; every field is
// remembered in CCustomCdbSettings.
#pragma once

#include "shell/command_dialog.h"

class CCustomCdb : public CCommandDialog {
    DECLARE_DYNAMIC(CCustomCdb)
public:
    explicit CCustomCdb(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;

    // The time-out of a time-out radio (30, 300 or 1,200 seconds), 0 for no radio.
    static WORD TimeoutOf(int radio);
    // The CDB length of a CDB-length radio (6, 10, 12 or 16), 0 for no radio.
    static int CdbLengthOf(int radio);

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    afx_msg void OnCdbLength(UINT nID);
    afx_msg void OnNoData();
    afx_msg void OnDataIn();
    afx_msg void OnDataOut();
    afx_msg void OnChangeTransferLength();

    // CDB edits 1670 to 1670 + length - 1 enabled, the others disabled.
    void EnableCdbEdits(int length);
    // Data edits 1191 to 1191 + count - 1 enabled, the others disabled.
    void EnableDataEdits(int count);

    UINT m_nAllocationLength = 0;  // edit 1255
    UINT m_nTransferLength = 0;    // edit 1257

    // What Execute read from the controls.
    CString m_strCdb[16];
    BYTE m_cdb[16] = {};
    int m_nCdbLength = 0;  // bytes
    CString m_strData[64];
    BYTE m_data[64] = {};
    int m_nCdbRadio = 0, m_nPhaseRadio = 0, m_nTimeoutRadio = 0;

    DECLARE_MESSAGE_MAP()
};
