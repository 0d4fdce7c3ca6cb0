// The Read dialog and its worker: the drive's block length set with a MODE SENSE / MODE SELECT
// pair, then READ(6) a chosen number of times in fixed-block or variable mode, each block read
// optionally saved to a file and optionally compared with a data pattern (generated, or taken chunk
// by chunk from a file).
#pragma once

#include "shell/command_dialog.h"

// The worker's parameter block: the fields of the Read settings record, in the same order. Ticks
// are control numbers or 0.
struct CReadBlock {
    int m_nFixed = 0;
    int m_nSave = 0;
    CString m_strOutputFile;
    int m_nSili = 0;
    int m_nVerify = 0;
    int m_nPattern = 0;
    CString m_strPatternFile;
    UINT m_nLoopCount = 0;
    UINT m_nBlockLength = 0;
    UINT m_nTransferLength = 0;
    UINT m_nSeed = 0;
};

UINT ReadThread(LPVOID pParam);

// The bytes one READ moves: transfer length x block length in fixed mode, the transfer length in
// variable mode, 2 when that is 0. Computed in 64 bits, so a large product does not wrap.
ULONGLONG ReadTransferSize(const CReadBlock& b);

// The generated data patterns of the verification (radios 1061 to 1065): words big-endian, the
// last byte of an odd size the high byte of the next word, a 1-byte buffer 0. The random pattern
// draws from the run-time generator of the calling thread, seeded with `seed`.
void FillReadPattern(BYTE* buffer, size_t size, int patternRadio, UINT seed);

class CRead : public CCommandDialog {
public:
    explicit CRead(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadSettings() override;
    void Run() override;

    afx_msg void OnFixed();
    afx_msg void OnVerify();
    afx_msg void OnFixedPattern();
    afx_msg void OnRandom();
    afx_msg void OnFileContents();
    afx_msg void OnSave();
    afx_msg void OnBrowseOutput();
    afx_msg void OnBrowsePattern();

    void Enable(int nID, BOOL bEnable);
    void EnableRange(int nFirst, int nLast, BOOL bEnable);
    int PatternRadio();

    UINT m_nTransferLength = 0;
    UINT m_nBlockLength = 0;
    UINT m_nLoopCount = 0;
    UINT m_nSeed = 0;
    CString m_strOutputFile;
    CString m_strPatternFile;

    DECLARE_MESSAGE_MAP()
};
