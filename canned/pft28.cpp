/*
 * Fills a tape with variable records until the drive signals early warning, reads it back to its
 * end, and locates to random blocks below the end of data. StartTest chooses the phases by level
 * and test type, and a failed phase stops the run. The write and read phases share Opening and
 * Closing, and both must leave Opening with the same step number, because a record's identifier is
 * the number of its WRITE and is compared with that of its READ. The object's block length and
 * compression ratio set the record size, the pattern and the record limit.
 */
#include "canned/pft28.h"

#include <cmath>
#include <cstring>

#include "canned/canned_constants.h"
#include "device/device.h"
#include "platform/afx/core/afxmsgbox.h"
#include "platform/crt/rand.h"

namespace {

// What a phase takes as its limit before it knows the compression page.
constexpr DWORD kDefaultMaxRecords = 8454144;

// The drive answered CHECK CONDITION with exactly this sense byte 2.
bool EndedWith(const CCdb& cdb, BYTE byte2) { return cdb.m_nStatus == 2 && cdb.m_Sense.m_Bytes[2] == byte2; }

// The products that must refuse a long erase away from the beginning of the tape.
bool RefusesEraseAwayFromBot(const CString& product) {
    // The write phase sends its ERASE to these products alone and demands a refusal. A product
    // that accepts a long erase there would lose the tape from that point on, so it must not be
    // listed.
    return product == kProductVrk1 || product == kProductTq160 || product == kProductVrkM2 ||
           product == kProductTq4080 || product == kProductVrk1Plus || product == kProductTq80 ||
           product == kProductVrk80;
}

}  // namespace

CPFT28TestObj::CPFT28TestObj(int nMode, int nType)
    : CFrameTestObj(-1, "", " RecCount = 0x%X.", "Start Write Stop Writes and Read.", 1), m_nTestType(nType) {
    // The type picks the name here and the phases in StartTest. In mode 1 the name is the same for
    // every type.
    if (nMode == 0) {
        m_nLocateCount = 100;
        static const char* const kNames[] = {"PFT28 - Write, Read, Locate to EOM.", "Write, Read full tape.",
                                             "Write full tape.", "Read full tape."};
        if (nType >= 0 && nType <= 3) m_strName = kNames[nType];
    } else if (nMode == 1) {
        m_nLocateCount = 200;
        m_strName = "DVT28 - Write, Read, Locate to EOM.";
    }
}

DWORD CPFT28TestObj::GetMaxRecords() const {
    // The ratio is cut to a whole number and the division drops its remainder: 2.0 with
    // 65,536-byte blocks gives 2 x 102 x 65,534 = 13,368,936 records. The product is 32 bits wide;
    // with 512-byte blocks a ratio of 5 still fits and 6 wraps around.
    const DWORD perRatio = m_nBlockLength ? 6684672u / m_nBlockLength : 6684672u;
    return static_cast<DWORD>(std::trunc(m_dCompressionRatio)) * perRatio * 65534u;
}

void CPFT28TestObj::SetBuffer(double dCompressionRatio, BYTE* pData, UINT nLength, const CString&) {
    // Seeded at the object's first call only, so the fill of a later phase does not restart the
    // sequence.
    if (!m_bSeeded) {
        SeedPattern(1);
        m_bSeeded = 1;
    }
    // The comparisons below are exact, so the ratio must be one of the listed values: 2.0 is
    // found, 2.1 is not. An unlisted ratio shows the message box, and the caller then goes on with
    // the buffer as it was.
    const double r = dCompressionRatio;
    // Pattern A or B laid over the area, then random bytes at two strides (0 for none).
    auto fill = [&](bool patternA, UINT first, UINT second) {
        if (patternA) RepeatPattern(pData, nLength, kPattern15, sizeof kPattern15);
        else RepeatPattern(pData, nLength, kPattern12, sizeof kPattern12);
        // The pattern must be laid first, or it would cover the random bytes. Closer strides mean
        // more random bytes and a lower ratio: 2 and 5 for 1.0, 87 and 400 for 8.0.
        SprinkleRandom(pData, nLength, first);
        if (second) SprinkleRandom(pData, nLength, second);
    };
    if (r == 0.89) SprinkleRandom(pData, nLength, 1);
    else if (r == 1.0) fill(true, 2, 5);
    else if (r == 2.0) fill(true, 5, 46);
    else if (r == 3.0) fill(false, 9, 0);
    else if (r == 4.0) fill(false, 12, 80);
    else if (r == 5.0) fill(false, 18, 80);
    else if (r == 6.0) fill(false, 20, 210);
    else if (r == 8.0) fill(false, 87, 400);
    else if (r == 29.0) std::memset(pData, 0, nLength);
    else AfxMessageBox("PROGRAM ERROR:CPFT28TestObj::SetBuffer():Unhandled compression ratio", MB_OK);
}

// Success leaves stepText alone. A refused command and an exception both fill it, store it in
// m_Result through the member pointer and return 0. The phases also get 0 for the CHECK CONDITIONs
// they wait for, so a text in m_Result does not by itself mean that the test failed.
int CPFT28TestObj::SendStep(CCdb& cdb, CTestBuffer& buffer, CString& stepText) {
    try {
        if (buffer.ExecuteCdb(cdb)) return 1;
        stepText = "Action of this step: Send - " + cdb.m_strName + ".\n";
        stepText += "FAILED to send - " + cdb.m_strName + "!\n";
    } catch (CTestIFException* e) {
        const CString message = ExceptionMessage(e);
        stepText = "Action of this step: Send - " + cdb.m_strName + ".\n";
        stepText += "FAILED ASPI - " + cdb.m_strName + "!\n";
        stepText += message;
    }
    m_Result.*m_pFailureText = stepText;
    return 0;
}

void CPFT28TestObj::PrintResultRecord(int nPassed) {
    // The totals must be in the record before the base class prints it.
    if (nPassed)
        m_Result.m_strErrorMessage.Format(" Total bytes written = %I64u, total bytes read = %I64u", m_nBytesWritten,
                                          m_nBytesRead);
    CFrameTestObj::PrintResultRecord(nPassed);
}

int CPFT28TestObj::StartTest(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel(m_pszStartLine, 1);
    m_strProductId = buffer.GetInquiryProductId();
    int result = 1;
    // Type 0 runs all three phases, 1 writes and reads, 2 only writes, 3 only reads; the level
    // skips phases from the front. If nothing is left, as with type 2 at level 2, the result is 1.
    // A run that starts with reading or locating needs a tape written before.
    if (nLevel <= 1 && m_nTestType != 3) result = RunWriteSteps(nLevel, buffer, log);
    if (nLevel <= 2 && result && m_nTestType != 2) result = RunReadSteps(nLevel, buffer, log);
    if (nLevel <= 3 && result && m_nTestType == 0) return RunLocateSteps(nLevel, buffer, log);
    return result;
}

// Gives the transfer loop its start through s and maxRecords. s is 2 on success, or 1 on Pelmar,
// for both phases alike; a step counted for one phase alone would shift its numbers against the
// identifiers. On Pelmar maxRecords keeps the caller's default.
int CPFT28TestObj::Opening(bool bWrite, FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CCdb& transfer,
                           CString& step, int& s, DWORD& maxRecords) {
    auto fail = [&]() {
        ReportFailedStep(log, step, s, 0);
        return 0;
    };
    LogOpeningLine(log, bWrite ? "Start Write Tests." : "Start Read Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    if (bWrite) SetProgress(5);
    s = 0;
    if (!RewindStep(c, buffer, log, step)) return fail();
    if (!IsPelmar()) {
        log.LogAtLevel(bWrite ? "Mode Sense/Select Compression off." : "Mode Sense.", 3);
        s = 1;
        if (!SenseCompressionPage(c, buffer, step)) return fail();
        maxRecords = GetMaxRecords();
        // Off whatever the ratio; the second select below sets the state in which the data is
        // transferred.
        c.modeSelect.CompressionOff();
        c.modeSelect.BufferModeOn();
        log.LogAtLevel("Mode Select.", 3);
        if (!SendStep(c.modeSelect, buffer, step)) {
            AppendText(step, " Failed Compression off");
            return fail();
        }
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, true, step)) return fail();
    }
    ++s;
    if (!ClearLogStep(c, buffer, log, step)) return fail();

    // The page once more without block descriptor: compression as the pattern wants it. A
    // failure here is logged without a report and takes no step number.
    CModeSense6Cdb sense(0x0F, 0);
    CModeSelect6Cdb select(0x0F, 0);
    if (!SendStep(sense, buffer, step)) {
        AppendLogLine(step);
        return 0;
    }
    // Starting from what the drive just reported sends the fields not set here back unchanged.
    select.CopyModeData(sense);
    select.BufferModeOn();
    // Only exactly 1.0 turns compression off, so 0.89 runs with it on. Unlike the first select,
    // this one goes to Pelmar too.
    if (m_dCompressionRatio == 1.0) select.CompressionOff();
    else select.CompressionOn();
    if (!SendStep(select, buffer, step)) {
        AppendLogLine(step);
        return 0;
    }

    BYTE* data = buffer.GetData(0x100000);
    transfer.SetBuffer(data, m_nBlockLength);
    // One fill serves the whole write phase; from record to record just the identifier changes.
    SetBuffer(m_dCompressionRatio, data, m_nBlockLength, CString());
    return 1;
}

// s comes in by value, so the steps counted here do not reach the caller. On Pelmar the REWIND
// takes the number the log page has elsewhere.
int CPFT28TestObj::Closing(bool bWrite, FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CString& step, int s) {
    auto fail = [&]() {
        ReportFailedStep(log, step, s, 0);
        return 0;
    };
    CLogSenseCdb& page = bWrite ? c.writeLog : c.readLog;
    // The read phase names its page even where the product has none to read.
    if (!bWrite || !IsPelmar()) log.LogAtLevel(bWrite ? "Get Log Sense Write retries." : "Issue Log Sense Read Error.", 3);
    if (!IsPelmar()) {
        ++s;
        if (!LogPageStep(page, buffer,
                         bWrite ? " Failed - Issue Log Sense Write Error." : " Failed - Issue Log Sense Read Error.", step))
            return fail();
        ReportErrorPage(log, page, bWrite, true);
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, false, step)) return fail();
    }
    log.LogAtLevel("Rewind.", 3);
    ++s;
    if (!SendStep(c.rewind, buffer, step)) return fail();
    log.LogLine(bWrite ? "Completed Write Tests." : "Completed Read Tests.");
    return 1;
}

int CPFT28TestObj::RunWriteSteps(int, CTestBuffer& buffer, CTestLog& log) {
    CString step;
    FrameCdbs c(1);
    CWrite6Cdb write(0);
    CWriteFileMarksCdb marks(0, 1);
    CSpaceCdb space(0, -1);
    CEraseCdb erase(1, 0);
    int s = 0;
    DWORD maxRecords = kDefaultMaxRecords;
    if (!Opening(true, c, buffer, log, write, step, s, maxRecords)) return 0;
    BYTE* data = buffer.GetData(m_nBlockLength);
    const DWORD length = m_nBlockLength;
    auto verbose = [&](const CString& text) { log.LogAtLevel(text, 3); };
    auto fail = [&](DWORD count) {
        ReportFailedStep(log, step, s, static_cast<int>(count));
        return 0;
    };
    // Reaching the limit fails the phase: the end of the tape did not show within the records the
    // limit allows.
    auto atMaximum = [&](DWORD count) {
        step = FormatText("Wrote maximum number of records = 0x%X.", count);
        return fail(count);
    };

    log.LogLine("Start Write loop.");
    DWORD count = 0;
    for (;;) {
        // The write phase moves the bar from 5 towards 35, the read phase from 35 towards 60, and
        // the locates take it from 60 to 80.
        if (count % 1000 == 0) SetProgress(static_cast<int>(count * 30.0 / maxRecords + 5.0));
        verbose(FormatText("Write6 1 V 0x%X block.", length));
        ++s;
        write.SetVariable(data, length, static_cast<DWORD>(s));
        if (SendStep(write, buffer, step)) {
            ++count;
            if (g_bUserAbort) break;  // on to the filemark, the totals kept as they were
            if (count >= maxRecords) return atMaximum(count);
            continue;
        }
        // Early warning: the record is written and the loop ends.
        if (EndedWith(write, 0x40)) {
            // 0x40 is the end-of-medium bit with sense key 0, so the record is on the tape and
            // counts.
            ++count;
            // Widened before the multiplication: 100,000 records of 65,536 bytes make
            // 6,553,600,000 bytes, more than 32 bits hold.
            m_nBytesWritten = static_cast<ULONGLONG>(length) * count;
            AppendLogLine(FormatText("Number of 0x%X records written = 0x%X.", length, count));
            CString line;
            line.Format("Total bytes written = %I64u.", m_nBytesWritten);
            AppendLogLine(line);
            line.Format("Estimated Compression Ratio = %.2f.", m_dCompressionRatio);
            AppendLogLine(line);
            if (count >= maxRecords) return atMaximum(count);
            break;
        }
        // Any other ending of the WRITE is a failure, even 0x4D, the end-of-medium bit together
        // with the key VOLUME OVERFLOW.
        AppendText(step, FormatText(" FAILED - Issue Write6 1 V 0x%X block into EOM.", length));
        return fail(count);
    }

    verbose("Write 1 File Mark.");
    ++s;
    // Plain success is the failure here: beyond early warning the drive has to write the filemark
    // and still answer CHECK CONDITION with the end-of-medium bit.
    if (SendStep(marks, buffer, step)) {
        AppendText(step, " FAILED - Issue Write 1 File Mark into EOM.");
        return fail(0);
    }
    if (!EndedWith(marks, 0x40)) {
        step = " FAILED - Issue WriteFM into EOM.";
        return fail(0);
    }

    // Back over the filemark just written: the filemark bit alone.
    verbose("Space -1 Block into EOM.");
    ++s;
    // The space meets the filemark and stops in front of it, so good status would mean that no
    // filemark was there. A sense byte of 0xC0, with end of medium set as well, also fails.
    if (SendStep(space, buffer, step)) {
        AppendText(step, " FAILED - Issue Space -1 Block into EOM.");
        return fail(0);
    }
    if (!EndedWith(space, 0x80)) {
        step.Format(" FAILED - Issue Space -1 Block into EOM.\n SenseData[2] shoud have been EOM(~0x40) & FM(0x80), got 0x%X.",
                    static_cast<DWORD>(SenseByte2(space)));
        return fail(0);
    }

    if (RefusesEraseAwayFromBot(m_strProductId)) {
        verbose("Erase away from BOT, expect illegal request.");
        ++s;
        // The tape stands between the last record and the filemark. A refused ERASE leaves both as
        // they are for the read phase.
        if (SendStep(erase, buffer, step)) {
            AppendText(step, " Failed - Issue Erase away from BOT.");
            return fail(0);
        }
        // 0x05 is the key ILLEGAL REQUEST with no flag bit set.
        if (!EndedWith(erase, 0x05)) {
            step.Format(" Failed - Issue Erase away from BOT.\n SenseData[2] shoud have been 0x5, got 0x%X.",
                        static_cast<DWORD>(SenseByte2(erase)));
            return fail(0);
        }
    }

    return Closing(true, c, buffer, log, step, s);
}

// Counts one step per record from the same start as RunWriteSteps. A tape from an earlier run can
// be read too, as long as its block length and step numbering match.
int CPFT28TestObj::RunReadSteps(int, CTestBuffer& buffer, CTestLog& log) {
    CString step;
    FrameCdbs c(1);
    CRead6Cdb read(0);
    int s = 0;
    DWORD maxRecords = kDefaultMaxRecords;
    if (!Opening(false, c, buffer, log, read, step, s, maxRecords)) return 0;
    BYTE* data = buffer.GetData(m_nBlockLength);
    const DWORD length = m_nBlockLength;
    auto verbose = [&](const CString& text) { log.LogAtLevel(text, 3); };
    auto fail = [&](DWORD count) {
        ReportFailedStep(log, step, s, static_cast<int>(count));
        return 0;
    };
    auto atMaximum = [&](DWORD count) {
        step = FormatText("Read maximum number of records = 0x%X.", count);
        return fail(count);
    };

    log.LogLine("Start Read loop.");
    DWORD count = 0;
    for (;;) {
        if (count % 1000 == 0) SetProgress(static_cast<int>(count * 25.0 / maxRecords + 35.0));
        verbose(FormatText("Read6 1 V 0x%X block.", length));
        ++s;
        read.SetVariable(data, length);
        if (SendStep(read, buffer, step)) {
            // count does not include this record yet, so records 0, 101, 202 and so on are
            // checked. When Opening ended at step 2, record 0 must carry 3 and record 101 must
            // carry 104.
            if (count % 101 == 0) {
                verbose("Compare block ID with expected ID every 101 records.");
                // The k-th READ is sent under the number of the k-th WRITE, its identifier.
                if (GetDataTag(read) != static_cast<DWORD>(s)) {
                    step = " Failed comparing Read ID to Written ID.";
                    AppendText(step, FormatText(" Failed - Written ID = 0x%X, Read ID = 0x%X.", static_cast<DWORD>(s),
                                          GetDataTag(read)));
                    return fail(count);
                }
            }
            ++count;
            if (g_bUserAbort) break;  // on to the log page, the totals kept as they were
            if (count >= maxRecords) return atMaximum(count);
            continue;
        }
        // Only the filemark after the records, or the end of data (BLANK CHECK, whatever the ASC:
        // other targets than ours add no additional sense), ends the reading; any other failing
        // READ (a medium error mid-tape) is a failed step, not the end of the tape.
        const bool endOfData = read.m_nStatus == 2 && read.m_Sense.Parsed().key == SK_BLANK_CHECK;
        // A record of another length fails here as well, since its sense byte has the
        // incorrect-length bit, 0x20, and not the filemark bit.
        if (!EndedWith(read, 0x80) && !endOfData) return fail(count);
        // The very first READ met a filemark or blank tape: the phase fails with a log line and no
        // step report.
        if (count == 0) {
            AppendLogLine("Did not read any records!");
            return 0;
        }
        m_nBytesRead = static_cast<ULONGLONG>(length) * count;
        AppendLogLine(FormatText("Number of 0x%X records read = 0x%X.", length, count));
        CString line;
        line.Format("Total bytes read = %I64u.", m_nBytesRead);
        AppendLogLine(line);
        if (count >= maxRecords) return atMaximum(count);
        break;
    }

    return Closing(false, c, buffer, log, step, s);
}

// Uses fixed step numbers instead of a counter: 0 to 4 up to the end-of-data position, 5 for all
// random locates, which the count tells apart, then 6 and 7. It reads no records; READ POSITION
// shows whether a LOCATE arrived.
int CPFT28TestObj::RunLocateSteps(int, CTestBuffer& buffer, CTestLog& log) {
    CString step;
    FrameCdbs c(1);
    CSpaceCdb toEod(3, 0);
    CReadPositionCdb position;
    CLocateCdb locate(0, 0);
    auto verbose = [&](const CString& text) { log.LogAtLevel(text, 3); };
    auto fail = [&](int n, DWORD count = 0) {
        ReportFailedStep(log, step, n, static_cast<int>(count));
        return 0;
    };
    auto twiceAtThree = [&](const char* text) {
        log.LogAtLevel(text, 3);
        log.LogLine(text);
    };

    LogOpeningLine(log, "Start Locate Test", "Start Locate Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    if (!RewindStep(c, buffer, log, step)) return fail(0);
    verbose("Mode Sense.");
    if (!SendStep(c.modeSense, buffer, step)) return fail(1);
    if (!ClearLogStep(c, buffer, log, step)) return fail(2);
    twiceAtThree("Space to EOD.");
    if (!SendStep(toEod, buffer, step)) {
        AppendText(step, " Failed - Issue Space to EOD.");
        return fail(3);
    }
    verbose("Get EOD position.");
    if (!SendStep(position, buffer, step)) return fail(4);
    const DWORD eod = GetFirstBlockLocation(position);
    // With an end of data at block 1000, last is 999 and the targets run from 0 to 998, and no
    // higher than the largest value crt::rand gives. At 0 the subtraction wraps around and at 1
    // the remainder would divide by zero; the check on eod below keeps last unused in both cases.
    const DWORD last = eod - 1;

    twiceAtThree("Start Random Locates.");
    const DWORD locates = m_nLocateCount;
    for (DWORD i = 1; i <= locates; ++i) {
        // An end of data at block 0 or 1 leaves no range below it: every target is block 0.
        const DWORD target = eod <= 1 ? 0 : static_cast<DWORD>(crt::rand()) % last;
        SetProgress(static_cast<int>(i * 20.0 / locates + 60.0));
        verbose(FormatText("Locate to %d.", target));
        locate.SetBlock(0, target);
        if (!SendStep(locate, buffer, step)) {
            AppendText(step, FormatText("Failed Locate to %d.", target));
            return fail(5, i);
        }
        verbose("Read Position.");
        // The same CDB object is used again for each position, which is why the end of data was
        // copied out before the loop.
        if (!SendStep(position, buffer, step)) return fail(5, i);
        const DWORD at = GetFirstBlockLocation(position);
        verbose(FormatText("Locate to Position %u, should be %u.", target, at));
        // Good status on the LOCATE is not enough; the position the drive reports must equal the
        // target.
        if (at != target) {
            AppendText(step, FormatText("** FAILED on Locate to Position %u, should be %u.", target, at));
            return fail(5, i);
        }
    }
    verbose("Locate to block 0.");
    locate.SetBlock(0, 0);
    if (!SendStep(locate, buffer, step)) {
        AppendText(step, "Failed Locate to 0.");
        return fail(6);
    }
    log.LogLine("Rewinding.");
    if (!SendStep(c.rewind, buffer, step)) return fail(7);
    log.LogLine("Completed Locate Tests.");
    return 1;
}
