/*
 * Supplies the shared steps from which numbered tests build their bodies: opening, mode page
 * changes, data patterns, failure reports and closing. StartTest stores the product and hands over
 * to the virtual RunSteps. The helpers send through SendStep, so a derived class that overrides it
 * changes how they report a failure. They pass the outcome back as 1 or 0 and leave the
 * explanation in the caller's step text, which the caller then gives to ReportFailedStep.
 */
#include "canned/frame.h"

#include <algorithm>
#include <cstring>

#include "canned/canned_constants.h"
#include "platform/crt/rand.h"

CFrameTestObj::CFrameTestObj(int nMode, const char* title, const char* loopLine, const char* startLine,
                             int skippedVerdict)
    : CFunctionalTestObj(nMode, title), m_pszLoopLine(loopLine), m_pszStartLine(startLine),
      m_nSkippedVerdict(skippedVerdict) {
    // A failed step shows in the printed record's "Error msg:" line.
    m_pFailureText = &CTestResult::m_strErrorMessage;
}

// Both mode commands must agree on the descriptor, because the sense reply is copied into the
// select list: 8 bytes of descriptor on both sides, or none.
CFrameTestObj::FrameCdbs::FrameCdbs(int bWithDescriptor)
    : modeSense(0x0F, bWithDescriptor),
      modeSelect(0x0F, bWithDescriptor ? 8 : 0),
      logSelect(1),
      writeLog(0x02, 0x40),
      readLog(0x03, 0x40) {}

int CFrameTestObj::StartTest(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    if (m_pszStartLine) log.LogAtLevel(m_pszStartLine, 1);
    m_strProductId = buffer.GetInquiryProductId();
    // The gate comes after the start line and the product identification, so a skipped level still
    // logs the one and stores the other.
    if (nLevel > 1) return m_nSkippedVerdict;
    return RunSteps(nLevel, buffer, log);
}

// A class that overrides nothing passes.
int CFrameTestObj::RunSteps(int, CTestBuffer&, CTestLog&) { return 1; }

void CFrameTestObj::ReportFailedStep(CTestLog&, const CString& stepText, int nStep, int a, int b, int c, int d) {
    if (!m_pszLoopLine) {
        ReportFailedStepShort(stepText, nStep);
        return;
    }
    CString loopLine;
    // Values beyond those the loop line has formats for are ignored, so a class with one %X can
    // leave b, c and d at 0.
    loopLine.Format(m_pszLoopLine, a, b, c, d);
    ReportFailedStepCounters(stepText, nStep, loopLine);
}

void CFrameTestObj::SeedPattern(unsigned int nSeed) { crt::srand(nSeed); }

void CFrameTestObj::FillPattern(BYTE* pData, DWORD nFrom, DWORD nEnd, int nModulus) {
    // The end is exclusive, and nothing is written when nFrom is not below nEnd. A modulus of 256
    // gives every byte value; 0 would divide by zero.
    for (DWORD i = nFrom; i < nEnd; ++i) pData[i] = static_cast<BYTE>(crt::rand() % nModulus);
}

const BYTE CFrameTestObj::kPattern15[15] = {0x00, 0x00, 0xFD, 0x5A, 0xA5, 0x5A, 0x00, 0xA5,
                                            0x00, 0x5A, 0x00, 0xFD, 0x00, 0x00, 0x5A};
const BYTE CFrameTestObj::kPattern12[12] = {0x00, 0xFD, 0x00, 0xA5, 0xFD, 0x00, 0xA5, 0x00, 0xFD, 0x00, 0xFD, 0x5A};

void CFrameTestObj::RepeatPattern(BYTE* pData, UINT nLength, const BYTE* pPattern, UINT nPatternLength) {
    // The length test comes first because the subtraction is unsigned: 10 - 12 would wrap to a
    // huge bound. With 32 bytes and a 15-byte pattern, copies go to 0 and 15, and bytes 30 and 31
    // are kept. The pattern length must not be 0, or the loop would not advance.
    for (UINT at = 0; nLength >= nPatternLength && at <= nLength - nPatternLength; at += nPatternLength)
        std::memcpy(pData + at, pPattern, nPatternLength);
}

void CFrameTestObj::SprinkleRandom(BYTE* pData, UINT nLength, UINT nStride) {
    // The modulus of 255 yields 0 to 254, so 0xFF is never placed. The stride must be above 0;
    // length 10 with stride 4 touches offsets 0, 4 and 8.
    for (UINT at = 0; at < nLength; at += nStride) pData[at] = static_cast<BYTE>(crt::rand() % 255);
}

namespace {

// The CDB bytes as the accounts print them (" %2x" each).
CString CdbBytes(const CCdb& cdb) {
    CString text;
    for (int i = 0; i < cdb.GetCdbLength(); ++i) text.AppendFormat(" %2x", cdb.GetAt(i));
    return text;
}

}  // namespace

int CFrameTestObj::SendStatusStep(CCdb& cdb, CTestBuffer& buffer, CString& stepText, bool bFixedText) {
    const CString head = "Action of this step: Send - " + cdb.m_strName + ".\nExpected: GOOD Status\n";
    // Set before sending, so on success the text holds just the heading and a check that fails
    // later can append its own message.
    stepText = head;
    try {
        if (buffer.ExecuteCdb(cdb)) return 1;
        stepText += "FAILED to send - " + cdb.m_strName + "!\n";
    } catch (CTestIFException* e) {
        const CString message = ExceptionMessage(e);
        stepText += "FAILED ASPI - " + cdb.m_strName + "!\n";
        stepText += message;
        // An exception ends the step here: the fixed text, sense and CDB fields of the record are
        // not touched.
        m_Result.*m_pFailureText = stepText;
        return 0;
    }
    // Stored before the status branch rewrites stepText, so the record keeps the send line while
    // the caller gets the sense account.
    m_Result.*m_pFailureText = stepText;
    if (bFixedText) {
        // One byte is held back for the terminator, so a longer text is cut instead of running
        // past the field.
        const int n = std::min(stepText.GetLength(), static_cast<int>(sizeof m_Result.m_szText) - 1);
        std::memcpy(m_Result.m_szText, stepText.GetString(), static_cast<size_t>(n));
        m_Result.m_szText[n] = 0;
    }
    if (cdb.m_nStatus != 0) {
        // The drive answered: what it said is worth more than the send line.
        stepText = head + "FAILED Status: Sense Key for " + cdb.m_strName + "!\n" + DumpCdbResult(cdb);
        m_Result.m_strSense = cdb.GetSenseText();
        m_Result.m_strCdb = CdbBytes(cdb);
    }
    return 0;
}

bool CFrameTestObj::IsPelmar() const { return IsProduct(kProductPelmar); }

void CFrameTestObj::LogOpeningLine(CTestLog& log, const char* line, const char* verboseLine) {
    log.LogAtLevel(verboseLine ? verboseLine : line, 2);
    log.LogLine(line);
}

void CFrameTestObj::SendTwoTestUnitReady(FrameCdbs& c, CTestBuffer& buffer, CString& stepText) {
    SendStep(c.tur, buffer, stepText);
    SendStep(c.tur, buffer, stepText);
}

int CFrameTestObj::RewindStep(FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CString& stepText,
                              bool bVerboseLine) {
    if (bVerboseLine) log.LogAtLevel("Rewind.", 3);
    log.LogLine("Rewinding.");
    return SendStep(c.rewind, buffer, stepText);
}

int CFrameTestObj::SenseCompressionPage(FrameCdbs& c, CTestBuffer& buffer, CString& stepText) {
    if (!SendStep(c.modeSense, buffer, stepText)) return 0;
    // Must run before SelectCompression, which changes the compression setting in this copy and so
    // returns the page's other fields as the drive reported them.
    c.modeSelect.CopyModeData(c.modeSense);
    return 1;
}

int CFrameTestObj::SelectCompression(FrameCdbs& c, CTestBuffer& buffer, CString& stepText, bool bOn,
                                     bool bBuffered, const char* failure) {
    if (bOn) c.modeSelect.CompressionOn();
    else c.modeSelect.CompressionOff();
    if (bBuffered) c.modeSelect.BufferModeOn();
    if (SendStep(c.modeSelect, buffer, stepText)) return 1;
    AppendText(stepText, failure);
    return 0;
}

int CFrameTestObj::ClearLogStep(FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CString& stepText) {
    log.LogAtLevel("Log Select to clear retries.", 3);
    return SendStep(c.logSelect, buffer, stepText);
}

int CFrameTestObj::LogPageStep(CLogSenseCdb& page, CTestBuffer& buffer, const char* failure, CString& stepText) {
    if (SendStep(page, buffer, stepText)) return 1;
    AppendText(stepText, failure);
    return 0;
}

void CFrameTestObj::ReportErrorPage(CTestLog& log, CLogSenseCdb& page, bool bWrite, bool bStoreCounts) {
    log.LogLine(ErrorSummary(page, bWrite));
    // The raw rates are kept; the counter reports' corrected counts where the test asks for them.
    if (HasRawErrorRates() || bStoreCounts)
        (bWrite ? m_Result.m_dRawWriteErrorRate : m_Result.m_dRawReadErrorRate) =
            bWrite ? page.m_dWriteFigure : page.m_dReadFigure;
}

int CFrameTestObj::CommonClosing(FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CString& stepText) {
    if (IsPelmar()) return 1;
    // Both pages are fetched before either is reported, so a failure on the second leaves no
    // report of the first.
    if (!LogPageStep(c.writeLog, buffer, " FAILED - Issue Log Sense Write Errors", stepText)) return 0;
    if (!LogPageStep(c.readLog, buffer, " FAILED - Issue Log Sense Read Errors", stepText)) return 0;
    ReportErrorPage(log, c.writeLog, true);
    ReportErrorPage(log, c.readLog, false);
    return HasRawErrorRates() ? RawErrorRatesStep(buffer, log, false, stepText) : 1;
}
