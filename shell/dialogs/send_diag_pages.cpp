/*
 * Fills big-endian parameter lists for three diagnostic pages from dialog input and hands them to
 * the current device. The BuildPage functions touch only the buffer they are given, so they work
 * without a dialog or a device. Pages 0x30 and 0x98 copy their settings into members in the
 * constructor and let DoDataExchange move them to and from the edits. Page 0x99 works on two radio
 * groups instead, which ReadControls reads and Run turns into bits. Each Run builds its list on
 * the stack and ends in SendPage.
 */
#include "shell/dialogs/send_diag_pages.h"

#include <cstring>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/settings/shell_dialogs.h"

namespace {

// SEND DIAGNOSTIC with PF: the list is a page of the drive's vendor diagnostics.
constexpr int kPageFormat = 0x10;
constexpr WORD kDiagnosticTimeout = 1200;

// Stores the low 16 bits, high byte first: 0x0010 becomes 00 10.
void Put16(BYTE* p, DWORD v) {
    p[0] = static_cast<BYTE>(v >> 8);
    p[1] = static_cast<BYTE>(v);
}

void Put32(BYTE* p, DWORD v) {
    p[0] = static_cast<BYTE>(v >> 24);
    p[1] = static_cast<BYTE>(v >> 16);
    p[2] = static_cast<BYTE>(v >> 8);
    p[3] = static_cast<BYTE>(v);
}

// One bit per radio of a group, the first radio the highest bit.
BYTE GroupBit(int radio, int first, int last) {
    // The first radio gives 0x80, the third 0x80 >> 2 = 0x20 and the eighth 0x01. The radios of a
    // group therefore need consecutive ids in bit order, eight at most.
    return radio >= first && radio <= last ? static_cast<BYTE>(0x80 >> (radio - first)) : 0;
}

// Without a current device nothing is sent and nothing is logged here. The command's result is
// dropped.
void SendPage(BYTE* list, DWORD length) {
    if (g_pCurrentDevice) g_pCurrentDevice->SendDiagnostic(kPageFormat, length, list, 0, kDiagnosticTimeout);
}

}  // namespace

// Taking the array by reference keeps its size, so sizeof clears all 20 bytes and a buffer of
// another length does not compile.
void BuildPage30(BYTE (&list)[kPage30Length], DWORD testNumber, DWORD passes, DWORD parameter1, DWORD parameter2) {
    std::memset(list, 0, sizeof list);
    list[0] = 0x30;
    // The page length counts the bytes after the four-byte header: 20 - 4 = 16 = 0x0010. It must
    // change together with kPage30Length.
    Put16(list + 2, 0x0010);
    Put32(list + 4, testNumber);
    Put32(list + 8, passes);
    Put32(list + 12, parameter1);
    Put32(list + 16, parameter2);
}

void BuildPage98(BYTE (&list)[kPage98Length], DWORD index, BYTE byteWidth, DWORD value) {
    std::memset(list, 0, sizeof list);
    list[0] = 0x98;
    // 16 - 4 = 12 = 0x000C bytes follow the header.
    Put16(list + 2, 0x000C);
    Put32(list + 4, index);
    list[8] = byteWidth;
    // The value fills four bytes whatever the width in byte 8 says: width 1 and value 5 give 01 in
    // byte 8 and 00 00 00 05 in bytes 12 to 15. Bytes 9 to 11 stay zero.
    Put32(list + 12, value);
}

void BuildPage99(BYTE (&list)[kPage99Length], BYTE actionByte4, BYTE actionByte5) {
    std::memset(list, 0, sizeof list);
    list[0] = 0x99;
    // 22 - 4 = 18 = 0x0012. Only the first two of these 18 bytes can be non-zero here.
    Put16(list + 2, 0x0012);
    list[4] = actionByte4;
    list[5] = actionByte5;
}

BYTE Page99Byte4Bit(int radio) { return GroupBit(radio, IDC_PAGE99_BYTE4_FIRST, IDC_PAGE99_BYTE4_LAST); }
BYTE Page99Byte5Bit(int radio) { return GroupBit(radio, IDC_PAGE99_BYTE5_FIRST, IDC_PAGE99_BYTE5_LAST); }

// --- page 0x30 ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSendDiagPage30, CCommandDialog)

CSendDiagPage30::CSendDiagPage30(CWnd* pParent)
    : CCommandDialog(IDD_SENDDIAG_PAGE30, IDC_PAGE30_EXECUTE, pParent) {
    // The members must hold the remembered texts before the first data exchange copies them into
    // the edits.
    const CSendDiagPage30Settings& r = *g_Settings.m_pSendDiagPage30Settings;
    m_strTestNumber = r.GetTestNumber();
    m_strTestPasses = r.GetTestPasses();
    m_strParameter1 = r.GetParameter1();
    m_strParameter2 = r.GetParameter2();
}

void CSendDiagPage30::DoDataExchange(CDataExchange* pDX) {
    CCommandDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PAGE30_TEST_NUMBER, m_strTestNumber);
    // Four hexadecimal digits limit the test number to 0xFFFF, and two limit the passes to 0xFF;
    // the parameters may use all 32 bits. Each DDV call must directly follow the DDX call of its
    // field.
    DDV_MaxChars(pDX, m_strTestNumber, 4);
    DDX_Text(pDX, IDC_PAGE30_TEST_PASSES, m_strTestPasses);
    DDV_MaxChars(pDX, m_strTestPasses, 2);
    DDX_Text(pDX, IDC_PAGE30_PARAMETER1, m_strParameter1);
    DDV_MaxChars(pDX, m_strParameter1, 8);
    DDX_Text(pDX, IDC_PAGE30_PARAMETER2, m_strParameter2);
    DDV_MaxChars(pDX, m_strParameter2, 8);
}

void CSendDiagPage30::StoreSettings() {
    CSendDiagPage30Settings& r = *g_Settings.m_pSendDiagPage30Settings;
    r.SetTestNumber(m_strTestNumber);
    r.SetTestPasses(m_strTestPasses);
    r.SetParameter1(m_strParameter1);
    r.SetParameter2(m_strParameter2);
}

void CSendDiagPage30::Run() {
    BYTE list[kPage30Length];
    // The texts become numbers only here, so the settings keep them as typed. They are read as
    // hexadecimal: "10" passes means 16.
    BuildPage30(list, ParseHex(m_strTestNumber), ParseHex(m_strTestPasses), ParseHex(m_strParameter1),
                ParseHex(m_strParameter2));
    SendPage(list, kPage30Length);
}

// --- page 0x98 ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSendDiagPage98, CCommandDialog)

CSendDiagPage98::CSendDiagPage98(CWnd* pParent)
    : CCommandDialog(IDD_SENDDIAG_PAGE98, IDC_PAGE98_EXECUTE, pParent) {
    const CSendDiagPage98Settings& r = *g_Settings.m_pSendDiagPage98Settings;
    m_nParameterIndex = r.m_nParameterIndex;
    m_nParameterValue = r.m_nParameterValue;
    m_byByteWidth = r.m_byByteWidth;
}

void CSendDiagPage98::DoDataExchange(CDataExchange* pDX) {
    CCommandDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PAGE98_INDEX, m_nParameterIndex);
    DDX_Text(pDX, IDC_PAGE98_VALUE, m_nParameterValue);
    DDX_Text(pDX, IDC_PAGE98_BYTE_WIDTH, m_byByteWidth);
    DDV_MinMaxByte(pDX, m_byByteWidth, 1, 4);
}

void CSendDiagPage98::StoreSettings() {
    CSendDiagPage98Settings& r = *g_Settings.m_pSendDiagPage98Settings;
    r.m_nParameterIndex = m_nParameterIndex;
    r.m_nParameterValue = m_nParameterValue;
    r.m_byByteWidth = m_byByteWidth;
}

void CSendDiagPage98::Run() {
    BYTE list[kPage98Length];
    BuildPage98(list, m_nParameterIndex, m_byByteWidth, m_nParameterValue);
    SendPage(list, kPage98Length);
}

// --- page 0x99 ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSendDiagPage99, CCommandDialog)

CSendDiagPage99::CSendDiagPage99(CWnd* pParent)
    : CCommandDialog(IDD_SENDDIAG_PAGE99, IDC_PAGE99_EXECUTE, pParent) {}

void CSendDiagPage99::LoadSettings() {
    // Only the byte-4 choice is restored; the byte-5 group (reset, restarts, dumps) opens with no
    // action chosen, so a remembered restart is not sent again by a hasty Execute.
    SetRadio(IDC_PAGE99_BYTE4_FIRST, IDC_PAGE99_BYTE4_LAST, g_Settings.m_pSendDiagPage99Settings->m_nActionByte4);
}

void CSendDiagPage99::ReadControls() {
    m_nByte4Radio = GetRadio(IDC_PAGE99_BYTE4_FIRST, IDC_PAGE99_BYTE4_LAST);
    m_nByte5Radio = GetRadio(IDC_PAGE99_BYTE5_FIRST, IDC_PAGE99_BYTE5_LAST);
}

void CSendDiagPage99::StoreSettings() {
    // The settings hold control ids, not action bits, so renumbering the radios changes what a
    // stored choice means.
    CSendDiagPage99Settings& r = *g_Settings.m_pSendDiagPage99Settings;
    r.m_nActionByte4 = m_nByte4Radio;
    r.m_nActionByte5 = m_nByte5Radio;
}

void CSendDiagPage99::Run() {
    BYTE list[kPage99Length];
    // The two groups are independent, so one page can carry a bit in byte 4 and another in byte 5.
    BuildPage99(list, Page99Byte4Bit(m_nByte4Radio), Page99Byte5Bit(m_nByte5Radio));
    SendPage(list, kPage99Length);
}
