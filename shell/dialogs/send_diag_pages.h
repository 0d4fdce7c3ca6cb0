// The Send Diagnostics page dialogs: vendor diagnostic pages 0x30 (run one internal diagnostic
// test, template 134), 0x98 (set one system parameter, template 135) and 0x99 (request a special
// action, template 130), each sent once with SEND DIAGNOSTIC (PF set) on the user-interface thread,
// with full logging and a 1,200-second time-out. The result is only logged.
#pragma once

#include "shell/command_dialog.h"

// The parameter lists, big-endian.
constexpr DWORD kPage30Length = 20;
constexpr DWORD kPage98Length = 16;
constexpr DWORD kPage99Length = 22;
void BuildPage30(BYTE (&list)[kPage30Length], DWORD testNumber, DWORD passes, DWORD parameter1, DWORD parameter2);
void BuildPage98(BYTE (&list)[kPage98Length], DWORD index, BYTE byteWidth, DWORD value);
void BuildPage99(BYTE (&list)[kPage99Length], BYTE actionByte4, BYTE actionByte5);

// The action bit of a radio of the page 0x99 dialog (0 for a number outside its group).
BYTE Page99Byte4Bit(int radio);
BYTE Page99Byte5Bit(int radio);

class CSendDiagPage30 : public CCommandDialog {
    DECLARE_DYNAMIC(CSendDiagPage30)
public:
    explicit CSendDiagPage30(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void StoreSettings() override;
    void Run() override;

    // Hexadecimal texts, as typed.
    CString m_strTestNumber, m_strTestPasses, m_strParameter1, m_strParameter2;
};

class CSendDiagPage98 : public CCommandDialog {
    DECLARE_DYNAMIC(CSendDiagPage98)
public:
    explicit CSendDiagPage98(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void StoreSettings() override;
    void Run() override;

    UINT m_nParameterIndex = 0;  // edit 1015
    UINT m_nParameterValue = 0;  // edit 1017
    BYTE m_byByteWidth = 0;      // edit 1016, 1 to 4
};

class CSendDiagPage99 : public CCommandDialog {
    DECLARE_DYNAMIC(CSendDiagPage99)
public:
    explicit CSendDiagPage99(CWnd* pParent = nullptr);

protected:
    void LoadSettings() override;
    void ReadControls() override;
    void StoreSettings() override;
    void Run() override;

    int m_nByte4Radio = 0, m_nByte5Radio = 0;
};
