/*
 * Sends one MODE SENSE(10) for a page picked by radio button, after logging what was chosen. One
 * table ties each page radio to its page code, log line and proposed length, and both the click
 * handler and Run look it up through PageOf. The allocation length reaches its member through
 * DoDataExchange, while ReadControls fetches the two radio groups, so both must have happened
 * before StoreSettings or Run uses the members.
 */
#include "shell/dialogs/mode_sense.h"

#include <vector>

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_helpers.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/settings/shell_dialogs.h"

namespace {

constexpr WORD kModeSenseTimeout = 300;

const char* const kPageControlLines[] = {
    "Page control: Report current values\n",
    "Page control: Report changeable values\n",
    "Page control: Report default values values\n",
    "Page control: Report saved values values\n",
};

// One page radio: its control number, the page code for the command, the log line and the length
// that OnPageCode puts in the edit field.
struct PageChoice {
    int radio;
    BYTE code;
    const char* line;
    UINT presetLength;
};
// The no-page row must stay first, because PageOf returns it for a number it does not find, 0
// included.
const PageChoice kPages[] = {
    {IDC_MODE_NO_PAGE, 0x00, "Page code: No requested pages\n", 16},
    {IDC_MODE_ERROR_RECOVERY, 0x01, "Page code: Error recovery page page\n", 28},
    {IDC_MODE_DISCONNECT, 0x02, "Page code: Disconnect/Reconnect  page\n", 32},
    {IDC_MODE_CONTROL, 0x0A, "Page code: Control mode page\n", 28},
    {IDC_MODE_COMPRESSION, 0x0F, "Page code: Data compression page\n", 32},
    {IDC_MODE_CONFIGURATION, 0x10, "Page code: Device configuration page\n", 32},
    {IDC_MODE_PARTITION, 0x11, "Page code: Medium partition page\n", 24},
    {IDC_MODE_TAPE_ALERT, 0x1C, "Page code: Tape alert page\n", 28},
    {IDC_MODE_EEPROM, 0x3E, "Page code: EEPROM page\n", 65535},
    {IDC_MODE_ALL_PAGES, 0x3F, "Page code: All pages\n", 108},
};

// The page of a radio; with none chosen, "No Requested Page".
const PageChoice& PageOf(int radio) {
    for (const PageChoice& p : kPages)
        if (p.radio == radio) return p;
    return kPages[0];
}

}  // namespace

BEGIN_MESSAGE_MAP(CModeSense, CCommandDialog)
ON_CONTROL_RANGE(BN_CLICKED, IDC_MODE_NO_PAGE, IDC_MODE_ALL_PAGES, &CModeSense::OnPageCode)
END_MESSAGE_MAP()

CModeSense::CModeSense(CWnd* pParent) : CCommandDialog(IDD_MODE_SENSE, IDC_MODE_EXECUTE, pParent) {}

void CModeSense::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_MODE_ALLOCATION_LENGTH, m_nAllocationLength);
    // The upper bound is the largest value the 16-bit allocation length of MODE SENSE(10) can
    // carry.
    DDV_MinMaxUInt(pDX, m_nAllocationLength, 0, 65535);
}

// Overwrites whatever length was typed; choosing the control mode page, for example, puts 28 in
// the field.
void CModeSense::OnPageCode(UINT nID) { SetNumber(IDC_MODE_ALLOCATION_LENGTH, PageOf(static_cast<int>(nID)).presetLength); }

void CModeSense::LoadSettings() {
    const CModeSenseSettings& s = *g_Settings.m_pModeSenseSettings;
    SetRadio(IDC_MODE_CURRENT, IDC_MODE_SAVED, s.m_nPageControl);
    SetRadio(IDC_MODE_NO_PAGE, IDC_MODE_ALL_PAGES, s.m_nPageCode);
    // Set after the radios, so the stored length is what shows, even where it differs from the
    // preset of the page.
    SetNumber(IDC_MODE_ALLOCATION_LENGTH, s.m_nAllocationLength);
}

void CModeSense::ReadControls() {
    m_nPageControlRadio = GetRadio(IDC_MODE_CURRENT, IDC_MODE_SAVED);
    m_nPageCodeRadio = GetRadio(IDC_MODE_NO_PAGE, IDC_MODE_ALL_PAGES);
}

void CModeSense::StoreSettings() {
    CModeSenseSettings& s = *g_Settings.m_pModeSenseSettings;
    s.m_nAllocationLength = m_nAllocationLength;
    // Control numbers are stored here, since LoadSettings gives them back to SetRadio.
    s.m_nPageCode = m_nPageCodeRadio;
    s.m_nPageControl = m_nPageControlRadio;
}

void CModeSense::Run() {
    // Turns the radio number into 0 to 3, which also indexes kPageControlLines. No choice counts
    // as 0, the current values.
    const int pageControl = m_nPageControlRadio ? m_nPageControlRadio - IDC_MODE_CURRENT : 0;
    const PageChoice& page = PageOf(m_nPageCodeRadio);
    LogTitle("Mode Sense");
    LogLine(kPageControlLines[pageControl]);
    LogLine(page.line);
    std::vector<BYTE> buffer(m_nAllocationLength);
    dialogs::LogFormat("Allocation length: 0x%04X", m_nAllocationLength);
    g_pCurrentDevice->ModeSense10(0, page.code, pageControl, m_nAllocationLength, buffer.data(), 0, kModeSenseTimeout);
}
