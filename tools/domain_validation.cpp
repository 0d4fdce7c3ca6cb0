#include "tools/domain_validation.h"

#include <vector>

#include "shell/dialogs/dialog_helpers.h"
#include "tools/resource_engineering.h"

using dialogs::LogFormat;

namespace {

constexpr WORD kDomainTimeout = 30;

const char* const kPatternNames[kDomainPatternCount] = {"incrementing", "0000/FFFF", "5555/AAAA", "bit shift 0",
                                                        "bit shift 1"};

WORD PatternWord(int pattern, DWORD k, DWORD walkingBit) {
    const bool odd = (k & 1) != 0;
    switch (pattern) {
        case 0: return static_cast<WORD>(k);
        case 1: return odd ? 0xFFFF : 0x0000;
        case 2: return odd ? 0xAAAA : 0x5555;
        case 3: return odd ? static_cast<WORD>(~walkingBit) : 0x0000;
        default: return odd ? static_cast<WORD>(walkingBit) : 0xFFFF;
    }
}

void SendAndCompare(int pattern, std::vector<BYTE>& out, std::vector<BYTE>& in) {
    const char* name = kPatternNames[pattern];
    LogFormat(" Action : Create %s pattern\n", name);
    std::fill(in.begin(), in.end(), 0);
    FillDomainPattern(pattern, out.data());

    LogFormat(" Action : Send/receive %s pattern\n", name);
    if (g_pCurrentDevice->WriteBuffer(0x02, 0x00, 0, kDomainBufferBytes, out.data(), 1, kDomainTimeout, 0) != 0 ||
        g_pCurrentDevice->ReadBuffer(0x02, 0x00, 0, kDomainBufferBytes, in.data(), 1, kDomainTimeout, 0) != 0) {
        AppendLastCommandTexts();
        AfxThrowUserException();
    }

    LogFormat(" Action : Compare %s pattern\n", name);
    for (DWORD i = 0; i < kDomainBufferBytes; ++i) {
        if (out[i] == in[i]) continue;
        LogFormat(" Buffer address: 0x%06X; Wrote value: 0x%02X, Read back: 0x%02X", i, out[i], in[i]);
        AfxThrowUserException();
    }
}

void RunDomainValidation(int& count) {
    LogLine("\nSCSI Bus Domain Validation\n");
    std::vector<BYTE> out(kDomainBufferBytes), in(kDomainBufferBytes);
    bool failed = false;
    // Stop Test is not polled: the next buffer command then fails with the user-abort result.
    try {
        for (DWORD i = 0; i < static_cast<DWORD>(count); ++i) {
            LogFormat("Starting validation iteration %d\n", i);
            for (int pattern = 0; pattern < kDomainPatternCount; ++pattern) SendAndCompare(pattern, out, in);
        }
    } catch (CUserException* e) {
        e->Delete();
        failed = true;
    }
    LogLine(failed ? "Domain validation FAILED.\n" : "Domain validation completed SUCCESSFULLY!\n");
}

}  // namespace

const char* DomainPatternName(int pattern) { return kPatternNames[pattern]; }

void FillDomainPattern(int pattern, BYTE* buffer) {
    // The walking bit starts at 1, moves one place after every word and starts again once it has
    // left the 16 bits, so the odd words carry bits 1, 3, ..., 15 in turn.
    DWORD w = 1;
    for (DWORD k = 0; k < kDomainBufferBytes / 2; ++k) {
        if (w & 0xFFFF0000u) w = 1;
        const WORD word = PatternWord(pattern, k, w);
        buffer[2 * k] = static_cast<BYTE>(word >> 8);
        buffer[2 * k + 1] = static_cast<BYTE>(word);
        w <<= 1;
    }
}

UINT DomainValidationThread(LPVOID pParam) { return CommandWorker<int, &RunDomainValidation>(pParam); }

// ---- the dialog -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDomainValidation, CCommandDialog)

CDomainValidation::CDomainValidation(CWnd* pParent) : CCommandDialog(IDD_DOMAIN_VALIDATION, IDC_DV_EXECUTE, pParent) {}

BOOL CDomainValidation::OnInitDialog() {
    CCommandDialog::OnInitDialog();
    SetDlgItemInt(IDC_DV_ITERATIONS, 1, FALSE);  // nothing is remembered
    return TRUE;
}

void CDomainValidation::ReadControls() {
    m_nIterations = static_cast<int>(GetDlgItemInt(IDC_DV_ITERATIONS, nullptr, TRUE));
}

void CDomainValidation::Run() { dialogs::StartBlockWorker(DomainValidationThread, new int(m_nIterations)); }
