// Domain Validation: checks the data path between the host adapter and the drive by writing known
// patterns into the drive's data buffer, reading them back and comparing every byte, for the
// number of iterations chosen.
#pragma once

#include "shell/command_dialog.h"

// The five patterns in the order they run, each 8192 bytes of 16-bit words, high byte first.
inline constexpr int kDomainPatternCount = 5;
inline constexpr DWORD kDomainBufferBytes = 8192;
const char* DomainPatternName(int pattern);
void FillDomainPattern(int pattern, BYTE* buffer);

// The worker; the parameter block is a heap int with the iteration count, which is compared as
// an unsigned number (a negative count runs "for ever").
UINT DomainValidationThread(LPVOID pParam);

class CDomainValidation : public CCommandDialog {
    DECLARE_DYNAMIC(CDomainValidation)
public:
    explicit CDomainValidation(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

protected:
    void ReadControls() override;
    void Run() override;

    int m_nIterations = 0;
};
