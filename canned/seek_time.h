// "Seek Time Test": a data set of the chosen size written from the beginning of the tape, then,
// pass after pass, the tape moved to a start point (beginning of tape, middle of the data set, end
// of data) and a LOCATE from there to each of a number of equally spaced locations timed; at the
// end a comma-separated table of every time, the error counters, and a rewind. The test asks for
// its parameters itself at the start of every run, in the modal dialog "Seek Test Parameters".
#pragma once

#include <vector>

#include "canned/test_obj.h"
#include "platform/afx/ui/afxwin.h"

// Template and controls of the parameters dialog.
constexpr UINT IDD_SEEK_TEST_PARAMETERS = 197;
constexpr int IDC_SEEK_DATA_AMOUNT = 1232;  // KB
constexpr int IDC_SEEK_BLOCK_SIZE = 1233;
constexpr int IDC_SEEK_USE_LOCATE = 1234;
constexpr int IDC_SEEK_USE_SPACE = 1235;
constexpr int IDC_SEEK_PASSES = 1236;
constexpr int IDC_SEEK_LOCATIONS = 1237;
constexpr int IDC_SEEK_FROM_BOT = 1238;
constexpr int IDC_SEEK_FROM_EOD = 1239;
constexpr int IDC_SEEK_FROM_MIDPOINT = 1240;

class CSeekTestParameters : public CDialog {
public:
    explicit CSeekTestParameters(CWnd* pParent = nullptr);

    // OK takes the values only when they make a run: a block of 1 to 65536 bytes (the run's data
    // area holds one block), 1 to 50 passes (the times table holds 50), at least one seek location
    // and at least one block per location, with a block count that fits in 32 bits.
    void DoDataExchange(CDataExchange* pDX) override;

    UINT m_nBlockSize = 0;
    UINT m_nDataAmountKb = 0;
    int m_nPasses = 0;
    int m_nLocations = 0;
    int m_bFromBot = 0;
    int m_bFromEod = 0;
    int m_bFromMidpoint = 0;
    int m_bUseLocate = 0;
    int m_bUseSpace = 0;
};

class CSeekTimeTest : public CTestObj {
public:
    static constexpr int kMaxPasses = 50;
    static constexpr DWORD kMaxBlockSize = 0x10000;

    CSeekTimeTest();
    CSeekTimeTest(const CSeekTimeTest& other) = default;
    CTestObj* Clone() const override { return new CSeekTimeTest(*this); }

    // The separator and the Starting line, TEST UNIT READY twice, the parameters dialog, the
    // summary, the body and the verdict line. 1 passed, 0 failed.
    int Run(CTestContext& context) override;
    // The dialog, modal and without a parent, filled from the parameters; OK takes its values back
    // (the data amount as KB x 1024 bytes), Cancel keeps them.
    void EditParameters() override;

    // The nine lines of the parameter summary.
    CString FormatParameters() const;

    DWORD GetBlockSize() const { return m_nBlockSize; }
    ULONGLONG GetDataAmount() const { return m_nDataAmount; }
    int GetTestPasses() const { return m_nTestPasses; }
    int GetSeekLocations() const { return m_nSeekLocations; }

protected:
    // The writes, the timed seeks, the report, the log pages and the rewind. 1 or 0.
    int RunSeeks(int nLevel, CTestBuffer& buffer, CTestLog& log);
    // Sends one command; 1 when it completed and its status is the expected one (0xFF: any).
    // Otherwise the text says what failed, with the command's account.
    int SendCommand(CCdb& cdb, CTestBuffer& buffer, CString& text, int nExpectedStatus);

    // The times of one run, in seconds: [location][method x 3 + start][pass], method 0 Space and
    // 1 Locate, start 0 BOT, 1 midpoint, 2 end of data.
    double& TimeAt(std::vector<double>& times, int location, int row, int pass) const {
        return times[(static_cast<size_t>(location) * 6 + static_cast<size_t>(row)) * kMaxPasses +
                     static_cast<size_t>(pass)];
    }

    DWORD m_nBlockSize = 0x10000;
    ULONGLONG m_nDataAmount = 1073741824;  // 1 GiB
    int m_nTestPasses = 5;
    int m_nSeekLocations = 16;
    int m_bFromBot = 1;
    int m_bFromEod = 0;
    int m_bFromMidpoint = 1;
    int m_bUseSpace = 1;
    int m_bUseLocate = 1;
};
