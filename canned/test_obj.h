// The canned tests' object base and the step machinery of the PFT/DVT family.
//
// CTestObj is what the Canned Testing worker and the suites know of a test: construction, Run with
// the run's context (1 passed, 0 failed) and the virtual destructor. CFunctionalTestObj adds what
// every PFT/DVT test shares: the result record, the product identification, the tape-state list,
// the step-send routine, the failed-step reports, the checkers and Run. A test class gives its name
// and parameters in its constructor and its gates and steps in StartTests:
//
//   class CPFT04TestObj : public CFunctionalTestObj {
//   public:
//       explicit CPFT04TestObj(int nMode);
//       CTestObj* Clone() const override { return new CPFT04TestObj(*this); }
//   protected:
//       int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
//   };
//
// A step sends its command object with SendStep (or a checker); at the first failure the step group
// calls ReportFailedStep and returns 0.
#pragma once

#include "canned/cdb.h"
#include "canned/test_support.h"

constexpr int MAX_STEPS = 130;

// "  v/" and the canned tests' version text.
CString GetVersionText();
// Posts the percentage to the main window's progress bar (no test's progress field changes).
void PostProgress(int n);

// A printf-formatted text (the tests' step texts and log lines).
template <class... Args>
CString FormatText(const char* format, const Args&... args) {
    CString text;
    text.Format(format, args...);
    return text;
}

class CTestObj {
public:
    CTestObj() = default;
    CTestObj(const CTestObj& other);
    CTestObj& operator=(const CTestObj&) = delete;
    virtual ~CTestObj() = default;

    // A new object of the same class, copy-constructed from this one.
    virtual CTestObj* Clone() const;
    // 1 passed, 0 failed; the base does nothing.
    virtual int Run(CTestContext& context);
    // Lets the user change the test's parameters; the base does nothing.
    virtual void EditParameters() {}

    CString GetName() const { return m_strName; }
    void SetName(const CString& text) { m_strName = text; }
    int GetProgress() const { return m_nProgress; }
    int GetResult() const { return m_nResult; }
    int GetStartIndex() const { return m_nStartIndex; }
    // Stores the percentage and posts it to the main window's progress bar.
    void SetProgress(int n);

protected:
    CString m_strName;
    CString m_strText;
    int m_nProgress = 0;
    int m_nValue = 3;
    int m_nResult = 0;
    int m_nValue2 = 0;
    int m_nStartIndex = 0;  // where a suite starts among its tests
};

// The PFT/DVT family.
class CFunctionalTestObj : public CTestObj {
public:
    // Mode 0 names the test "PFT<title>", 1 "DVT<title>" (title from the number on, as in
    // "02 - Basic SCSI Commands"); any other mode leaves the name empty.
    CFunctionalTestObj(int nMode, const char* title);
    // Copies the base, the parameters, the product identification and the tape-state list; the
    // result record starts empty.
    CFunctionalTestObj(const CFunctionalTestObj& other);

    // Logs the start, runs StartTests, fills and prints the result record, and logs the verdict.
    int Run(CTestContext& context) override { return RunFamily(context, false, true); }

    const CTestResult& GetResultRecord() const { return m_Result; }
    const CString& GetProductId() const { return m_strProductId; }
    const CString& GetTapeState(int i) const { return m_TapeState[i]; }

    // The message of an exception that reached a send routine (at most 255 characters); the
    // exception is deleted. The seek time test, outside the family, sends with it too.
    static CString ExceptionMessage(CTestIFException* e);

protected:
    // The test's gates and step groups: 1 passed, 0 failed.
    virtual int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) = 0;

    // The body of Run, with the two differences the classes with a Run of their own have: the
    // separator line before "Starting " (PFT10), and whether the result field keeps the outcome.
    int RunFamily(CTestContext& context, bool bSeparatorFirst, bool bStoreResult);
    // Run's printout of the filled result record: once.
    virtual void PrintResultRecord(int nPassed);

    // Sends the command object: the step text says what the step does and, on failure, that it
    // failed (it is also put into the result record). 1 for GOOD status.
    // Virtual: a class may send in a form of its own (test 28 writes the step text only on failure).
    virtual int SendStep(CCdb& cdb, CTestBuffer& buffer, CString& stepText);
    // The same for a step with a failure text of its own, which joins the step text on a line of
    // its own when the command fails (an empty one adds nothing).
    int SendStep(CCdb& cdb, CTestBuffer& buffer, CString& stepText, const CString& failure);

    // The failed-step report with the tape state: the step line and the message, then tape-state
    // entries 0 to the step and the first positionCount entries.
    void ReportFailedStep(const CString& message, int nStep, int nPositionCount);
    // The short form: the step line and the message only.
    void ReportFailedStepShort(const CString& message, int nStep);
    // The form with loop counters: the step line, the counter line (it carries its own leading
    // blank, as " OuterLoop = 1, WriteLoop = 2, LocateLoop = 0."), then the message.
    void ReportFailedStepCounters(const CString& message, int nStep, const CString& counterLine);

    // How the class's copy of CheckReadPosition reports.
    enum class PositionCheck {
        // Byte 0 always compared; the result record is left alone.
        Plain,
        // Byte 0 not compared on the "Pelmar 7TQ52-311" (whose position is compared as given);
        // every failure copies the step text into the result record.
        SkipByte0OnPelmar,
    };
    // READ POSITION sent and judged: byte 0 against the expected value (a BOP or EOP expectation
    // means position 0), then the first block location against the expected position.
    int CheckReadPosition(CReadPositionCdb& cdb, CTestBuffer& buffer, CTestLog& log, DWORD nPosition,
                          int nExpectedByte0, int nStep, CString& stepText);
    // The MODE SENSE reply of page 0x0F (already read) against what the product should answer.
    int CheckModeSense6(CModeSense6Cdb& cdb, int nPageCode, int bDescriptorsDisabled, int bCompressionExpected,
                        CString& stepText);
    int CheckModeSense10(CModeSense10Cdb& cdb, int nPageCode, int bDescriptorsDisabled, int bCompressionExpected,
                         CString& stepText);
    // The READ BLOCK LIMITS reply (already read): granularity and maximum of the product.
    int CheckReadBlockLimits(CReadBlockLimitsCdb& cdb, int nStep, CString& stepText);
    // Either size's check, for steps written once for both.
    int CheckModeSense(CModeSense6Cdb& cdb, int nPageCode, int bDescriptorsDisabled, int bCompressionExpected,
                       CString& stepText) {
        return CheckModeSense6(cdb, nPageCode, bDescriptorsDisabled, bCompressionExpected, stepText);
    }
    int CheckModeSense(CModeSense10Cdb& cdb, int nPageCode, int bDescriptorsDisabled, int bCompressionExpected,
                       CString& stepText) {
        return CheckModeSense10(cdb, nPageCode, bDescriptorsDisabled, bCompressionExpected, stepText);
    }

    // The steps the positioning tests share. Each sends its commands and returns 1; at a failure it
    // appends the step's failure text and returns 0, and the class reports the failed step.
    // A variable record of `size` bytes from the data area with its tag; tape-state entry `entry`
    // names the record.
    int WriteRecordStep(CWrite6Cdb& write, CTestBuffer& buffer, DWORD nSize, DWORD nTag, int nEntry,
                        CString& stepText);
    // `count` filemarks; each entry from `entry` on gets "FM/".
    int WriteFilemarksStep(CWriteFileMarksCdb& marks, CTestBuffer& buffer, int nByte1, DWORD nCount,
                           const char* failure, int nEntry, CString& stepText);
    // A SPACE, then READ POSITION at `position`.
    int SpaceStep(CSpaceCdb& space, CReadPositionCdb& position, CTestBuffer& buffer, CTestLog& log, int nCode,
                  LONG nCount, const char* failure, DWORD nPosition, CString& stepText);
    // A variable READ of `size` bytes into the data area, then READ POSITION at `position`; the read's
    // failure text is `failureFormat` with the size.
    int ReadStep(CRead6Cdb& read, CReadPositionCdb& position, CTestBuffer& buffer, CTestLog& log, DWORD nSize,
                 const char* failureFormat, DWORD nPosition, CString& stepText);

    // One step of a run of writes: a record (recordSize not 0) or filemarks.
    struct WriteStep {
        const char* log;     // at verbosity 3
        DWORD recordSize;
        int filemarkByte1;   // WRITE FILEMARKS byte 1 (1: immediate)
        DWORD filemarks;
        const char* failure;  // of the filemarks (a record's names its size)
        int positionCount;    // of the failed-step report
        int entry;            // the tape-state entry
        int progress;         // posted after the step when not 0
    };
    // The rows as steps firstStep, firstStep + 1 ...; a record's tag is its step number. 1, or 0
    // after the failed step's report.
    int RunWriteSteps(const WriteStep* rows, int nRows, int nFirstStep, CTestBuffer& buffer, CTestLog& log);

    // Tests' own lines of the step text: a newline and the text.
    static void AppendText(CString& stepText, const CString& text);
    // The expected-failure judgement of a step that must end with CHECK CONDITION: 1 when it did;
    // when it succeeded `successText` is appended, when it failed otherwise the status lines.
    static int ExpectCheckCondition(int sent, const CCdb& cdb, CString& stepText, const CString& successText,
                                    const CString& statusLine1);

    bool IsProduct(const CString& product) const { return m_strProductId == product; }

    // The steps the data tests share (PFT06 to PFT16).
    // "VRK TQ160" and "VRK-M2" log raw error rates, which vendor page 0x3E switches on and off.
    bool HasRawErrorRates() const;
    // Raw error rates on or off (its V3 line first); at a failure the step text ends with
    // " Failed - Mode Select RawErrorRatesOn." (or Off) and 0 is returned.
    int RawErrorRatesStep(CTestBuffer& buffer, CTestLog& log, bool bOn, CString& stepText);
    // MODE SENSE of page 0x0F, a MODE SELECT made from its reply with buffered mode 1 and
    // compression on or off, then raw error rates on where the product has them. 1 when all went
    // GOOD; else 0 with the step text of the failure (a failed MODE SENSE adds no text of its own).
    int CompressionStep(CModeSense6Cdb& sense, CModeSelect6Cdb& select, CTestBuffer& buffer, CTestLog& log, bool bOn,
                        CString& stepText);
    // The summary of an error counter page (page 2 write, 3 read) as the product reports it: the
    // raw rates, or the rewrite/reread counters.
    CString ErrorSummary(CLogSenseCdb& page, bool bWrite) const;

    CTestResult m_Result;
    // The record's field that takes the failed step's text (SendStep and the reports): the step
    // text, or the error message that PrintTestResult prints.
    CString CTestResult::*m_pFailureText = &CTestResult::m_strStepText;
    int m_nBop = 0x80;  // READ POSITION byte 0 at the beginning of the partition
    int m_nEop = 0x40;  // and at its end
    PositionCheck m_PositionCheck = PositionCheck::Plain;
    CString m_strProductId;
    CString m_TapeState[MAX_STEPS];
};
