/*
 * Writes single fixed-mode blocks of growing length, each tagged with a record number, and reads
 * them back with the numbers checked. Both sub-tests do this in two halves through RunHalf: the
 * write puts down one half with compression on and one with it off, and the read takes them in
 * that order with no rewind between. One CModeSelect6Cdb passes from OpenSubTest through both
 * halves, carrying the compression setting and the block length, so it must hold the right page
 * before RunHalf starts. Failed steps go through Fail, and the 0 travels back to StartTests.
 */
#include "canned/pft12.h"

#include "canned/canned_constants.h"
#include "platform/crt/rand.h"

// The mode chooses how often each half repeats its run of records, 1 or 10 times.
CPFT12TestObj::CPFT12TestObj(int nMode) : CFunctionalTestObj(nMode, "12 - Write/Read Incrementing Records, Fixed Mode.") {
    if (nMode == 0) m_nPassCount = 1;
    else if (nMode == 1) m_nPassCount = 10;
}

int CPFT12TestObj::Fail(int nStep) {
    ReportFailedStepShort(m_strStep, nStep);
    return 0;
}

int CPFT12TestObj::LogHalfErrors(CLogSenseCdb& page, const char* title, bool bLastHalf, CTestBuffer& buffer,
                                 CTestLog& log, int nStep) {
    // The low six bits of CDB byte 2 are the page code and the upper two the page control, so 0x42
    // gives 0x02, the write counters.
    const bool write = (page.GetCdb()[2] & 0x3F) == 0x02;  // the page code
    log.LogAtLevel(write ? "Log errors." : "Issue Log Sense Read Error.", 3);
    if (!Send(page, buffer, write ? " FAILED - Issue Log Sense Write Errors" : " Failed - Issue Log Sense Read Error."))
        return Fail(nStep);
    log.LogLine(title);
    log.LogLine(ErrorSummary(page, write));
    // Raw rates go off only after the last half; the call for the first half leaves them as they
    // are for the second.
    if (bLastHalf && HasRawErrorRates() && !RawErrorRatesStep(buffer, log, false, m_strStep)) return Fail(nStep);
    return 1;
}

int CPFT12TestObj::CloseSubTest(const char* passLine, CTestBuffer& buffer, CTestLog& log, int nStep) {
    log.LogAtLevel("Rewind.", 3);
    log.LogLine("Rewinding.");
    CRewindCdb rewind;
    if (!Send(rewind, buffer)) return Fail(nStep);
    log.LogLine(passLine);
    return 1;
}

// A pass prints two records, one for each compression setting, and leaves the second text in
// m_Result. A failure prints one, with the step text already there.
void CPFT12TestObj::PrintResultRecord(int nPassed) {
    if (!nPassed) {
        PrintTestResult(m_Result);
        return;
    }
    m_Result.m_strStepText = "Passed with compression on";
    PrintTestResult(m_Result);
    m_Result.m_strStepText = "Passed with compression off";
    PrintTestResult(m_Result);
}

int CPFT12TestObj::StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    m_strProductId = buffer.GetInquiryProductId();
    // The 1 counts as a pass although neither sub-test runs. No step beyond this point sees the
    // product, so the sub-tests send the compression and log commands without asking.
    if (IsProduct(kProductPelmar)) {
        log.LogLine("PFT12 does not support DDS$ drive.");
        return 1;
    }
    int result = 1;
    if (nLevel <= 1) result = SubTest1(buffer, log);
    // The read expects the tape as the write sub-test leaves it, with the same pass count and
    // record bound, so level 2 alone relies on an earlier write.
    if (nLevel <= 2 && result) result = SubTest2(buffer, log);
    return result;
}

// Uses steps 0 to 3, which is why both callers go on counting from 3.
int CPFT12TestObj::OpenSubTest(bool bWrite, CModeSense6Cdb& sense, CModeSelect6Cdb& select, CTestBuffer& buffer,
                               CTestLog& log) {
    log.LogAtLevel(bWrite ? "Start Write Tests." : "Start Read Tests.", 2);
    CTestUnitReadyCdb tur;
    Send(tur, buffer);
    Send(tur, buffer);
    SetProgress(bWrite ? 5 : 50);
    log.LogAtLevel("Rewind.", 3);
    log.LogLine("Rewinding.");
    CRewindCdb rewind;
    if (!Send(rewind, buffer)) return Fail(0);
    log.LogLine(bWrite ? "Start Write Test." : "Start Read Test.");

    // The select is the caller's own and comes back with compression on; RunHalf then reuses it
    // for each block length.
    if (!CompressionStep(sense, select, buffer, log, true, m_strStep)) return Fail(1);
    log.LogAtLevel("Log Select to clear retries.", 3);
    CLogSelectCdb logSelect(1);
    if (!Send(logSelect, buffer)) return Fail(2);
    log.LogAtLevel("Issue Read Block Limit.", 3);
    CReadBlockLimitsCdb limits;
    if (!Send(limits, buffer)) return Fail(3);
    return 1;
}

// Works from where the tape stands through m_nPassCount runs of the records 1 to m_nRecordBound -
// 1. Each run takes one step number, left in nStep for the caller: entered with 3, ten passes use
// 4 to 13.
int CPFT12TestObj::RunHalf(bool bWrite, bool bLogSelect, bool bSecondHalf, CModeSelect6Cdb& select,
                           CTestBuffer& buffer, CTestLog& log, int& nStep) {
    BYTE* data = buffer.GetData(0x100000);
    CWrite6Cdb write(1);
    CRead6Cdb read(0);
    for (DWORD pass = 0; pass < m_nPassCount; ++pass) {
        ++nStep;
        // Each run starts over at record 1 and length 4. The two move together as length = 2 * id
        // + 2, so record 100 has 202 bytes.
        m_nBlockLength = 4;
        for (DWORD id = 1; id < m_nRecordBound; ++id, m_nBlockLength += 2) {
            if (bLogSelect) log.LogAtLevel("Set fixed block length.", 3);
            // Sent before each record, whatever bLogSelect says, because a fixed-mode READ or
            // WRITE counts blocks in its CDB and the drive takes their length from the mode data.
            select.SetFixedBlockLength(m_nBlockLength);
            if (!Send(select, buffer, FormatText(" Failed Compression on, fixed block 0x%X.", m_nBlockLength)))
                return Fail(nStep);
            if (bWrite) {
                log.LogAtLevel("Write fixed.", 3);
                write.SetFixed(data, 1, m_nBlockLength, id);
                // The continue still runs the loop's increments, so a good write moves on to the
                // next number and length; the lines below it handle only a failure.
                if (Send(write, buffer, FormatText(" Failed Write6, fixed block 0x%X.", m_nBlockLength))) continue;
                Fail(nStep);
                // In the second half a failed write gets a second report under the same number,
                // with the command's sense text.
                if (bSecondHalf) ReportFailedStepShort(write.GetSenseTextLine(), nStep);
                return 0;
            }
            log.LogAtLevel("Read fixed.", 3);
            read.SetFixed(data, 1, m_nBlockLength);
            if (!Send(read, buffer, FormatText(" Failed Read6, fixed block 0x%X.", m_nBlockLength))) return Fail(nStep);
            log.LogAtLevel("Check ID.", 3);
            const DWORD tag = GetDataTag(read);
            if (tag != id) {
                m_strStep = FormatText(" Failed - ID should be = 0x%X, Read ID = 0x%X.", id, tag);
                return Fail(nStep);
            }
        }
    }
    return 1;
}

int CPFT12TestObj::SubTest1(CTestBuffer& buffer, CTestLog& log) {
    CModeSense6Cdb sense(0x0F, 1);
    CModeSelect6Cdb select(0x0F, 8);
    if (!OpenSubTest(true, sense, select, buffer, log)) return 0;
    int n = 3;

    BYTE* data = buffer.GetData(0x100000);
    crt::srand(1);
    // The fill starts at 4, so the first four bytes of the buffer are left alone.
    for (DWORD i = 4; i <= 65534; ++i) data[i] = static_cast<BYTE>(crt::rand() % 256);

    if (!RunHalf(true, true, false, select, buffer, log, n)) return 0;

    CLogSenseCdb writeErrors(0x02, 0x40);
    if (!LogHalfErrors(writeErrors, "Compression On.", false, buffer, log, ++n)) return 0;

    ++n;
    log.LogAtLevel("Mode Sense/Select Compression off.", 3);
    if (!Send(sense, buffer)) return Fail(n);
    // The buffered mode stays as the drive reports it.
    select.CopyModeData(sense);
    // From here the block length selects of the second half carry compression off.
    select.CompressionOff();
    if (!Send(select, buffer, " Failed - Mode Select Compression off")) return Fail(n);

    ++n;
    log.LogAtLevel("Log Select to clear retries.", 3);
    // Clearing between the halves makes the second error page count only the uncompressed records.
    CLogSelectCdb logSelect(1);
    if (!Send(logSelect, buffer)) return Fail(n);
    SetProgress(25);

    if (!RunHalf(true, true, true, select, buffer, log, n)) return 0;

    if (!LogHalfErrors(writeErrors, "Compression Off.", true, buffer, log, ++n)) return 0;
    // With one pass the first half is step 4, its page 5, the compression change 6, the clearing
    // 7, the second half 8, its page 9 and this rewind 10.
    return CloseSubTest("Write Pass.", buffer, log, ++n);
}

int CPFT12TestObj::SubTest2(CTestBuffer& buffer, CTestLog& log) {
    CModeSense6Cdb sense(0x0F, 1);
    CModeSelect6Cdb select(0x0F, 8);
    if (!OpenSubTest(false, sense, select, buffer, log)) return 0;
    int n = 3;

    // Compression stays as the opening set it: the fixed-length selects carry it.
    if (!RunHalf(false, true, false, select, buffer, log, n)) return 0;
    CLogSenseCdb readErrors(0x03, 0x40);
    // The page shares the number of the last read run, since n is not raised: with one pass both
    // are step 4.
    if (!LogHalfErrors(readErrors, "Compressed Data.", false, buffer, log, n)) return 0;

    ++n;
    log.LogAtLevel("Log Select to clear retries.", 3);
    CLogSelectCdb logSelect(1);
    if (!Send(logSelect, buffer)) return Fail(n);
    SetProgress(75);

    // Reads on from where the first half stopped. The expected numbers and lengths start over, as
    // they did in the second half of the write.
    if (!RunHalf(false, false, true, select, buffer, log, n)) return 0;
    if (!LogHalfErrors(readErrors, "Uncompressed data.", true, buffer, log, n)) return 0;
    return CloseSubTest("Read Pass.", buffer, log, ++n);
}
