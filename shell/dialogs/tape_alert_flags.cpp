/*
 * Reads a mode page from the drive, plants a test flag number in it and writes it back. The chosen
 * action decides the number: a fixed one for all flags, the typed one to set a flag, or its
 * negative to clear one. The click handlers only switch the edits on and off; nothing reaches the
 * drive before Run. Run needs the values that ReadControls has put in the members.
 */
#include "shell/dialogs/tape_alert_flags.h"

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_controls.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/settings/shell_dialogs.h"

using dialogs::EnableControl;

namespace {

constexpr int kInformationalExceptionsPage = 0x1C;
constexpr DWORD kSenseLength = 256;
constexpr WORD kModeTimeout = 300;
// Offsets in the mode data (8-byte header, 8-byte block descriptor, then the page).
constexpr int kFlagsByte = 18;
// The page starts at 8 + 8 = 16, so byte 18 is its byte 2, where the TEST bit sits.
constexpr BYTE kTestBit = 0x04;
// Byte 8 of the page; the four-byte number fills bytes 24 to 27, the last of the 28 written back.
constexpr int kTestFlagNumber = 24;

// The OR keeps the other flag bits as the drive reported them. The number goes in high byte first:
// 0x7FFF becomes 00 00 7F FF.
void PutTestFlag(BYTE* modeData, DWORD v) {
    modeData[kFlagsByte] |= kTestBit;
    modeData[kTestFlagNumber] = static_cast<BYTE>(v >> 24);
    modeData[kTestFlagNumber + 1] = static_cast<BYTE>(v >> 16);
    modeData[kTestFlagNumber + 2] = static_cast<BYTE>(v >> 8);
    modeData[kTestFlagNumber + 3] = static_cast<BYTE>(v);
}

}  // namespace

IMPLEMENT_DYNAMIC(CTapeAlertFlags, CCommandDialog)

BEGIN_MESSAGE_MAP(CTapeAlertFlags, CCommandDialog)
ON_BN_CLICKED(IDC_TA_SET_ALL, &CTapeAlertFlags::OnSetAll)
ON_BN_CLICKED(IDC_TA_SET_ONE, &CTapeAlertFlags::OnSetOne)
ON_BN_CLICKED(IDC_TA_REMOVE_ONE, &CTapeAlertFlags::OnRemoveOne)
END_MESSAGE_MAP()

CTapeAlertFlags::CTapeAlertFlags(CWnd* pParent) : CCommandDialog(IDD_TAPE_ALERT_FLAGS, IDC_TA_EXECUTE, pParent) {}

void CTapeAlertFlags::LoadSettings() {
    const CTapeAlertFlagsSettings& r = *g_Settings.m_pTapeAlertFlagsSettings;
    dialogs::CheckOneOf(*this, {IDC_TA_SET_ALL, IDC_TA_SET_ONE, IDC_TA_REMOVE_ONE}, r.m_nAction);
    SetDlgItemInt(IDC_TA_SET_FLAG, static_cast<UINT>(r.m_nSetFlag), TRUE);
    SetDlgItemInt(IDC_TA_REMOVE_FLAG, static_cast<UINT>(r.m_nRemoveFlag), TRUE);
    // Called directly so that the edits match the remembered action before any click.
    EnableFlagEdits(r.m_nAction);
}

// Enables at most one edit with its label; setting all flags, or an unknown action, disables both.
void CTapeAlertFlags::EnableFlagEdits(int action) {
    EnableControl(*this, IDC_TA_SET_FLAG, action == IDC_TA_SET_ONE);
    EnableControl(*this, IDC_TA_SET_FLAG_LABEL, action == IDC_TA_SET_ONE);
    EnableControl(*this, IDC_TA_REMOVE_FLAG, action == IDC_TA_REMOVE_ONE);
    EnableControl(*this, IDC_TA_REMOVE_FLAG_LABEL, action == IDC_TA_REMOVE_ONE);
}

void CTapeAlertFlags::OnSetAll() { EnableFlagEdits(IDC_TA_SET_ALL); }
void CTapeAlertFlags::OnSetOne() { EnableFlagEdits(IDC_TA_SET_ONE); }
void CTapeAlertFlags::OnRemoveOne() { EnableFlagEdits(IDC_TA_REMOVE_ONE); }

void CTapeAlertFlags::ReadControls() {
    m_nAction = dialogs::CheckedOf(*this, {IDC_TA_SET_ALL, IDC_TA_SET_ONE, IDC_TA_REMOVE_ONE});
    // Both edits are read whatever the action, so the number not in use is remembered too. Text
    // that is not a number gives 0 without a message.
    m_nSetFlag = static_cast<int>(GetDlgItemInt(IDC_TA_SET_FLAG, nullptr, TRUE));
    m_nRemoveFlag = static_cast<int>(GetDlgItemInt(IDC_TA_REMOVE_FLAG, nullptr, TRUE));
}

void CTapeAlertFlags::StoreSettings() {
    CTapeAlertFlagsSettings& r = *g_Settings.m_pTapeAlertFlagsSettings;
    r.m_nAction = m_nAction;
    r.m_nSetFlag = m_nSetFlag;
    r.m_nRemoveFlag = m_nRemoveFlag;
}

void CTapeAlertFlags::Run() {
    LogLine("\nProcessing TA flags\n");
    if (!g_pCurrentDevice) return;
    // Zeroed first, so bytes that the sense command leaves untouched go back as zero.
    BYTE buffer[kSenseLength] = {};
    if (g_pCurrentDevice->ModeSense10(0, kInformationalExceptionsPage, 0, kSenseLength, buffer, 1, kModeTimeout) == 0) {
        // The first 28 bytes go back, whatever length the drive returned; the mode data length is
        // reserved in MODE SELECT.
        buffer[0] = 0;
        buffer[1] = 0;
        CString line;
        switch (m_nAction) {
            case IDC_TA_SET_ALL:
                LogLine("Setting all TA flags\n");
                PutTestFlag(buffer, static_cast<DWORD>(kAllFlags));
                break;
            case IDC_TA_SET_ONE:
                line.Format("Setting TA flag %d\n", m_nSetFlag);
                LogLine(line);
                PutTestFlag(buffer, static_cast<DWORD>(m_nSetFlag));
                break;
            case IDC_TA_REMOVE_ONE:
                // A negative test flag number clears the flag.
                line.Format("Resetting TA flag %d\n", m_nRemoveFlag);
                LogLine(line);
                // Unsigned subtraction gives the two's complement without signed overflow: flag 5
                // becomes 0xFFFFFFFB, stored as FF FF FF FB.
                PutTestFlag(buffer, 0u - static_cast<DWORD>(m_nRemoveFlag));
                break;
            default: break;  // written back unchanged
        }
        // Only this path returns early. A failed sense and a failed select both fall through to
        // the same error lines below.
        if (g_pCurrentDevice->ModeSelect10(1, kModeDataLength, buffer, 1, kModeTimeout) == 0) {
            LogLine("Successfully processed TA request\n");
            return;
        }
    }
    AppendLastCommandTexts();
    LogLine("Failed processing TA request\n");
}
