/*
 * Moves the tape by a signed count of blocks or marks, or to the end of data, on a worker thread.
 * The dialog gathers the count through DoDataExchange and the code through ReadControls, and Run
 * copies both into a heap block for the worker. RunSpace then maps the radio id to a command code,
 * logs the request and sends it.
 */
#include "shell/dialogs/space.h"

#include "shell/SettingsStore.h"
#include "shell/dialogs/dialog_controls.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/settings/shell_dialogs.h"

namespace {

constexpr WORD kSpaceTimeout = 1200;

void RunSpace(SpaceParams& p) {
    LogLine("\nSpace\n");
    // -1 marks that no radio matched; the title is then the only line logged.
    int code = -1;
    switch (p.codeRadio) {
        case IDC_SPACE_BLOCKS: code = 0; LogLine("Spacing data blocks\n"); break;
        case IDC_SPACE_FILEMARKS: code = 1; LogLine("Spacing filemarks\n"); break;
        case IDC_SPACE_SEQUENTIAL_FILEMARKS: code = 2; LogLine("Spacing sequential filemarks\n"); break;
        case IDC_SPACE_EOD:
            code = 3;
            LogLine("Spacing to EOD\n");
            LogLine("Ignoring the count field\n");
            break;
        default: break;
    }
    // Without a chosen code there is nothing to send.
    if (code < 0 || !g_pCurrentDevice) return;
    if (code < 3) {
        CString line;
        // Six is only the minimum width: 5 prints as 5(0x000005), but -1 as -1(0xFFFFFFFF).
        line.Format("Suppling count field: %d(0x%06X)\n", p.count, p.count);
        LogLine(line);
    }
    // The count is passed for code 3 as well, although the log calls it ignored.
    if (g_pCurrentDevice->Space(code, p.count, 0, kSpaceTimeout) != 0) AppendLastCommandTexts();
}

}  // namespace

UINT SpaceThread(LPVOID pParam) { return CommandWorker<SpaceParams, &RunSpace>(pParam); }

IMPLEMENT_DYNAMIC(CSpace, CCommandDialog)

BEGIN_MESSAGE_MAP(CSpace, CCommandDialog)
ON_BN_CLICKED(IDC_SPACE_BLOCKS, &CSpace::OnCountedCode)
ON_BN_CLICKED(IDC_SPACE_FILEMARKS, &CSpace::OnCountedCode)
ON_BN_CLICKED(IDC_SPACE_SEQUENTIAL_FILEMARKS, &CSpace::OnCountedCode)
ON_BN_CLICKED(IDC_SPACE_EOD, &CSpace::OnEndOfData)
END_MESSAGE_MAP()

CSpace::CSpace(CWnd* pParent) : CCommandDialog(IDD_SPACE, IDC_SPACE_EXECUTE, pParent) {}

void CSpace::DoDataExchange(CDataExchange* pDX) {
    CCommandDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SPACE_COUNT, m_nCount);
    // A count outside the range makes the data exchange fail, so it never reaches the 24-bit field
    // cut short.
    DDV_MinMaxInt(pDX, m_nCount, kMinCount, kMaxCount);
}

void CSpace::LoadSettings() {
    // The count edit opens enabled whatever code is remembered.
    const CSpaceSettings& r = *g_Settings.m_pSpaceSettings;
    SetRadio(IDC_SPACE_BLOCKS, IDC_SPACE_EOD, r.m_nSpaceCode);
    // The cast keeps the bits and TRUE has them shown as signed, so -5 appears as -5 and not as
    // 4294967291.
    SetDlgItemInt(IDC_SPACE_COUNT, static_cast<UINT>(r.m_nCount), TRUE);
}

void CSpace::OnCountedCode() { dialogs::EnableControls(*this, IDC_SPACE_COUNT, IDC_SPACE_COUNT_LABEL, TRUE); }

void CSpace::OnEndOfData() {
    dialogs::EnableControls(*this, IDC_SPACE_COUNT, IDC_SPACE_COUNT_LABEL, FALSE);
    // The edit needs a valid number even while disabled, since DoDataExchange still reads it. The
    // earlier count is lost; choosing a counted code again only enables the edit.
    SetDlgItemInt(IDC_SPACE_COUNT, 0, TRUE);
}

void CSpace::ReadControls() { m_nCodeRadio = GetRadio(IDC_SPACE_BLOCKS, IDC_SPACE_EOD); }

void CSpace::StoreSettings() {
    CSpaceSettings& r = *g_Settings.m_pSpaceSettings;
    r.m_nCount = m_nCount;
    r.m_nSpaceCode = m_nCodeRadio;
}

void CSpace::Run() {
    // The worker gets its own copy, so it does not depend on the dialog's members. Fill the block
    // before StartWorker, as it belongs to the thread from then on.
    auto* p = new SpaceParams;
    p->count = m_nCount;
    p->codeRadio = m_nCodeRadio;
    StartWorker(SpaceThread, p);
}
