// The frame of the numbered functional tests 18 to 38: what each of them repeats around its own
// steps. A test is a CFunctionalTestObj whose failed step goes into the record's error message
// (so the printed record shows it), whose failed-step report carries the class's loop line, and
// whose body starts and ends the same way: the drive rewound, data compression and raw error rate
// reporting set on the compression page, the error counters cleared; at the end the error counter
// pages read and reported and raw error rate reporting switched off again.
//
//   class CPFT24TestObj : public CFrameTestObj {
//   public:
//       explicit CPFT24TestObj(int nMode);
//       CTestObj* Clone() const override { return new CPFT24TestObj(*this); }
//   protected:
//       int RunSteps(int nLevel, CTestBuffer& buffer, CTestLog& log) override;
//   };
//
// A body builds its command objects once (FrameCdbs and its own), sends each step with SendStep,
// adds the step's failure message to the step text (AppendText, AppendBeforeBreak, or replacing it)
// and at the first failure calls ReportFailedStep and returns 0.
#pragma once

#include "canned/test_obj.h"

class CFrameTestObj : public CFunctionalTestObj {
public:
    CFrameTestObj(const CFrameTestObj& other) = default;

protected:
    // Mode 0 names the test "PFT<title>", 1 "DVT<title>". loopLine: the report's line of loop
    // values (a format of up to four %d or %X), or null for none. startLine: logged at verbosity 1
    // or more by the start routine, or null. skippedVerdict: what a level above 1 returns.
    CFrameTestObj(int nMode, const char* title, const char* loopLine, const char* startLine, int skippedVerdict);

    // The command objects every body uses, built once and destroyed when the body returns.
    struct FrameCdbs {
        // With the descriptor flag the compression page is read with its block descriptor and the
        // select list holds one (8 bytes), else neither does.
        explicit FrameCdbs(int bWithDescriptor);
        CTestUnitReadyCdb tur;
        CRewindCdb rewind;
        CModeSense6Cdb modeSense;
        CModeSelect6Cdb modeSelect;
        CLogSelectCdb logSelect;
        CLogSenseCdb writeLog;
        CLogSenseCdb readLog;
    };

    int StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) override { return StartTest(nLevel, buffer, log); }
    // The start line, the product identification, then the level gate: above 1 the class's
    // skipped verdict, else RunSteps. The tests with phases (22, 28) gate them themselves.
    virtual int StartTest(int nLevel, CTestBuffer& buffer, CTestLog& log);
    // The body: 1 when every step passed, 0 at the first failing step.
    virtual int RunSteps(int nLevel, CTestBuffer& buffer, CTestLog& log);

    // The failed-step report: separator, "*** FAILED Step n***", the loop line with the values
    // (when the class has one) and the step text, logged and kept as the record's error message.
    void ReportFailedStep(CTestLog& log, const CString& stepText, int nStep, int a = 0, int b = 0, int c = 0,
                          int d = 0);

    // The step text's failure messages: AppendText (a newline, then the message) or the message
    // and then a newline.
    static void AppendBeforeBreak(CString& stepText, const CString& text) { stepText += text + "\n"; }
    // Sense byte 2 of the last failed send: the FM, EOM and ILI bits with the sense key.
    static BYTE SenseByte2(const CCdb& cdb) { return cdb.m_Sense.m_Bytes[2]; }

    // The data pattern: the run's generator (per thread) seeded, and bytes [from, end) of the data
    // area filled with rand() % modulus.
    static void SeedPattern(unsigned int nSeed);
    static void FillPattern(BYTE* pData, DWORD nFrom, DWORD nEnd, int nModulus = 256);

    // The compression patterns of the tests that aim at a compression ratio: P15 or P12 laid down
    // from offset 0 in whole copies only (the bytes after the last whole copy keep what they held),
    // and a random byte (rand() % 255) at every stride-th offset from 0.
    static const BYTE kPattern15[15];
    static const BYTE kPattern12[12];
    static void RepeatPattern(BYTE* pData, UINT nLength, const BYTE* pPattern, UINT nPatternLength);
    static void SprinkleRandom(BYTE* pData, UINT nLength, UINT nStride);

    // The send of the reports and compression tests: the frame's, except that a command the drive
    // answered with a status other than GOOD ends with "FAILED Status: Sense Key for <name>!" and
    // the command's account (DumpCdbResult) in place of the "FAILED to send" line, and the record
    // keeps its sense text and CDB. The record's failure text (and, with bFixedText, its fixed text
    // field) takes the "FAILED to send" form.
    int SendStatusStep(CCdb& cdb, CTestBuffer& buffer, CString& stepText, bool bFixedText);

    bool IsPelmar() const;

    // --- the common opening ---
    // The opening line: at verbosity 2 or more `verboseLine` (or the line itself) first.
    void LogOpeningLine(CTestLog& log, const char* line, const char* verboseLine = nullptr);
    // TEST UNIT READY twice; the results do not count.
    void SendTwoTestUnitReady(FrameCdbs& c, CTestBuffer& buffer, CString& stepText);
    // Verbose "Rewind." (unless left out), always "Rewinding.", then REWIND.
    int RewindStep(FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CString& stepText, bool bVerboseLine = true);
    // MODE SENSE of the compression page, its reply copied into the select list from byte 2.
    int SenseCompressionPage(FrameCdbs& c, CTestBuffer& buffer, CString& stepText);
    // The copied list with compression on or off (and buffered mode when asked) sent; a failure
    // appends `failure`.
    int SelectCompression(FrameCdbs& c, CTestBuffer& buffer, CString& stepText, bool bOn, bool bBuffered,
                          const char* failure);
    // Verbose "Log Select to clear retries.", then the LOG SELECT that resets the counters.
    int ClearLogStep(FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CString& stepText);

    // --- the common closing ---
    // LOG SENSE of an error counter page; a failure appends `failure`.
    int LogPageStep(CLogSenseCdb& page, CTestBuffer& buffer, const char* failure, CString& stepText);
    // The report of a write (or read) error counter page read: the raw error rate, stored in the
    // record, for the raw-rate products, else the counter report (its corrected count stored in the
    // same field when `storeCounts`).
    void ReportErrorPage(CTestLog& log, CLogSenseCdb& page, bool bWrite, bool bStoreCounts = false);
    // Unless the product is "Pelmar 7TQ52-311": both pages, their reports and raw error rates off.
    int CommonClosing(FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CString& stepText);

    const char* m_pszLoopLine;
    const char* m_pszStartLine;
    int m_nSkippedVerdict;
};
