/*
 * Writes a tape image of 32,765 variable records whose sizes rise by two bytes, reads it back with
 * each tag checked, then tests positioning with locates to random blocks of it. StartTests chains
 * the three sub-tests, and the last two need the image the first leaves on the tape, so starting
 * at a higher level relies on an image already there. Each sub-test rewinds first and counts its
 * steps in a number that goes to Fail along with the text in m_strStep. The locate sub-test also
 * shares the random generator with the write sub-test's fill.
 */
#include "canned/pft08.h"

#include "canned/canned_constants.h"
#include "platform/crt/rand.h"

namespace {

// The compression flip comes once, after the write of record 16,383 (32,768 bytes): half of the
// 32,765 records.
constexpr DWORD kRecordsBeforeFlip = 16383;

}  // namespace

// The mode sets only the number of random locates. With a mode other than 0 or 1 the count keeps
// its 0, and the locate loop then makes no pass.
CPFT08TestObj::CPFT08TestObj(int nMode) : CFunctionalTestObj(nMode, "08 - Writing variable size records to 65534") {
    if (nMode == 0) m_nLocateCount = 64;
    else if (nMode == 1) m_nLocateCount = 256;
}

// The report takes whatever m_strStep holds, so a check that fails after a good command has to set
// or extend that text first, as the tag and position checks do.
int CPFT08TestObj::Fail(int nStep) {
    ReportFailedStepShort(m_strStep, nStep);
    return 0;
}


int CPFT08TestObj::StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel("Starting write variable size records to 65534.", 1);
    m_strProductId = buffer.GetInquiryProductId();
    int result = 1;
    // Level 1 or lower runs all three, 2 starts at the read and 3 runs the locates alone; a higher
    // level runs none and returns 1. A failure ends the chain.
    if (nLevel <= 1) result = SubTest1(buffer, log);
    if (nLevel <= 2 && result) result = SubTest2(buffer, log);
    if (nLevel <= 3 && result) result = SubTest3(buffer, log);
    return result;
}

int CPFT08TestObj::OpenSubTest(const char* title, const char* finalTitle, const char* passTitle, int nProgress,
                               CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel(title, 2);
    log.LogLine(finalTitle);
    CTestUnitReadyCdb tur;
    // Both results are dropped, so a drive that answers with a unit attention, as after a tape
    // load, does not fail the sub-test here. The rewind is the first command that counts.
    Send(tur, buffer);
    Send(tur, buffer);
    // 0 leaves the progress where it stands.
    if (nProgress) SetProgress(nProgress);
    log.LogAtLevel("Rewind.", 3);
    log.LogLine("Rewinding.");
    CRewindCdb rewind;
    if (!Send(rewind, buffer)) return Fail(0);
    log.LogLine(passTitle);
    return 1;
}

int CPFT08TestObj::PrepareDrive(CModeSense6Cdb& sense, CModeSelect6Cdb& select, CTestBuffer& buffer, CTestLog& log,
                                int& nStep) {
    // Callers pass nStep as 0. Compression is then step 1 and the LOG SELECT step 2; for
    // kProductPelmar the first is skipped and the LOG SELECT becomes step 1, so the later numbers
    // of the sub-test are one lower there.
    if (!IsProduct(kProductPelmar)) {
        nStep = 1;
        if (!CompressionStep(sense, select, buffer, log, true, m_strStep)) return Fail(nStep);
    }
    ++nStep;
    log.LogAtLevel("Log Select to clear retries.", 3);
    CLogSelectCdb logSelect(1);
    if (!Send(logSelect, buffer)) return Fail(nStep);
    return 1;
}

int CPFT08TestObj::ReadRecords(CTestBuffer& buffer, CTestLog& log, bool bStepEach, int& nStep) {
    BYTE* data = buffer.GetData(0x100000);
    CRead6Cdb read(0);
    read.SetVariable(data, m_nMaxRecordSize);
    // Bounds and step must match the write loop in SubTest1, since the nth READ meets the nth
    // record. That record is 2n + 2 bytes long: the first has 4 bytes and the 32,765th has 65,532.
    for (DWORD size = 4; size < m_nMaxRecordSize; size += 2) {
        m_nRecordSize = size;
        // With bStepEach the loop uses two numbers for each record, 65,530 in all; without it
        // nStep keeps the caller's value.
        if (bStepEach) ++nStep;
        read.SetVariable(data, size);
        log.LogAtLevel("Read.", 3);
        if (!Send(read, buffer, FormatText(" Failed Read6, variable size = 0x%X.", size))) return Fail(nStep);
        if (bStepEach) ++nStep;
        log.LogAtLevel("Check ID.", 3);
        const DWORD tag = GetDataTag(read);
        if (tag != size) {
            m_strStep = FormatText(" Failed - ID should be = 0x%X, Read ID = 0x%X.", size, tag);
            return Fail(nStep);
        }
    }
    return 1;
}

int CPFT08TestObj::LogErrorsStep(int nPage, CTestBuffer& buffer, CTestLog& log, int nStep) {
    // The page number picks the failure text and how the counters are summarized; a page other
    // than 0x02 is treated as the read page.
    const bool write = nPage == 0x02;
    CLogSenseCdb page(nPage, 0x40);
    if (!Send(page, buffer, write ? " Failed - Issue Log Sense Write Error." : " Failed - Issue Log Sense Read Error."))
        return Fail(nStep);
    log.LogLine(ErrorSummary(page, write));
    if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, false, m_strStep)) return Fail(nStep);
    return 1;
}

int CPFT08TestObj::SubTest1(CTestBuffer& buffer, CTestLog& log) {
    if (!OpenSubTest("Start Write Test.", "Start Write Test", "Start Write Pass.", 5, buffer, log)) return 0;
    int n = 0;
    CModeSense6Cdb sense(0x0F, 0);
    CModeSelect6Cdb select(0x0F, 0);
    if (!PrepareDrive(sense, select, buffer, log, n)) return 0;

    ++n;
    log.LogAtLevel("Issue Read Block Limit.", 3);
    CReadBlockLimitsCdb limits;
    if (!Send(limits, buffer)) return Fail(n);
    // The drive's minimum is logged and goes no further: the write loop starts at 4 whatever it
    // is.
    m_nRecordSize = limits.GetMinBlockLength();
    log.LogLine(FormatText("Min Block Size = %ld.", m_nRecordSize));

    BYTE* data = buffer.GetData(0x100000);
    CWrite6Cdb write(0);
    write.SetVariable(data, m_nMaxRecordSize, m_nMaxRecordSize);
    // The fixed seed gives the same data on each run. SubTest3 draws its locate targets from the
    // state these 65,534 draws leave behind, so an extra draw here would move those targets.
    crt::srand(1);
    SetProgress(15);
    for (DWORD i = 0; i < m_nMaxRecordSize; ++i) data[i] = static_cast<BYTE>(crt::rand() % 256);

    ++n;
    m_nRecordSize = 4;
    DWORD sinceFlip = 0;
    for (DWORD size = 4; size < m_nMaxRecordSize; size += 2) {
        m_nRecordSize = size;
        write.SetVariable(data, size, size);
        log.LogTextAtLevel(FormatText("Write6 variable size = 0x%X.", size), 3);
        if (!Send(write, buffer, FormatText(" Failed Write6, variable size = 0x%X.", size))) return Fail(n);
        // The count reaches 16,383 at size 4 + 2 * 16,382 = 32,768 and starts again at 0. Only
        // 16,382 records remain after that, one short of a second flip.
        if (++sinceFlip < kRecordsBeforeFlip) continue;
        sinceFlip = 0;
        log.LogAtLevel("Flip compression half way through.", 3);
        if (!Send(sense, buffer) || !Send(sense, buffer)) return Fail(n);
        // The select starts from the page just sensed, and the direction of the flip comes from
        // the drive's report, so it does not depend on what PrepareDrive set.
        select.CopyModeData(sense);
        if (sense.IsCompressionOn()) select.CompressionOff();
        else select.CompressionOn();
        if (!Send(select, buffer, " Failed Compression toggle")) return Fail(n);
    }

    SetProgress(20);
    ++n;
    log.LogAtLevel("Write FileMark.", 3);
    // The filemark closes the image as block 32,765, behind the records in blocks 0 to 32,764.
    CWriteFileMarksCdb filemark(0, 1);
    if (!Send(filemark, buffer)) return Fail(n);

    ++n;
    log.LogAtLevel("Get Write errors.", 3);
    // The step number has already gone up, so skipping the page does not change the rewind's
    // number.
    if (!IsProduct(kProductPelmar) && !LogErrorsStep(0x02, buffer, log, n)) return 0;

    ++n;
    log.LogLine("Rewinding.");
    CRewindCdb rewind;
    if (!Send(rewind, buffer)) return Fail(n);
    log.LogLine("Passed Write Test.");
    return 1;
}

int CPFT08TestObj::SubTest2(CTestBuffer& buffer, CTestLog& log) {
    if (!OpenSubTest("Start Read Test", "Start Read Test", "Start Read Pass.", 0, buffer, log)) return 0;
    int n = 0;
    CModeSense6Cdb sense(0x0F, 0);
    CModeSelect6Cdb select(0x0F, 0);
    if (!PrepareDrive(sense, select, buffer, log, n)) return 0;

    SetProgress(25);
    ++n;
    if (!ReadRecords(buffer, log, false, n)) return 0;

    ++n;
    log.LogAtLevel("Space FileMark.", 3);
    // Code 1 spaces over filemarks, here one. After the last read the tape stands right before it.
    CSpaceCdb space(1, 1);
    if (!Send(space, buffer)) return Fail(n);

    ++n;
    log.LogAtLevel("Issue Log Sense Read Error.", 3);
    if (!IsProduct(kProductPelmar) && !LogErrorsStep(0x03, buffer, log, n)) return 0;

    ++n;
    log.LogAtLevel("Rewind.", 3);
    log.LogLine("Rewinding.");
    CRewindCdb rewind;
    if (!Send(rewind, buffer)) return Fail(n);
    SetProgress(40);
    log.LogLine("Passed Read Test.");
    return 1;
}

int CPFT08TestObj::SubTest3(CTestBuffer& buffer, CTestLog& log) {
    if (!OpenSubTest("Start Locate Test", "Start Locate Test", "Start Locate Pass.", 0, buffer, log)) return 0;

    log.LogAtLevel("Log Select to clear retries.", 3);
    CLogSelectCdb logSelect(1);
    if (!Send(logSelect, buffer)) return Fail(1);

    log.LogAtLevel("Tests Space to EOD.", 3);
    // Code 3 spaces to the end of data, where the count has no meaning.
    CSpaceCdb toEod(3, 0);
    if (!Send(toEod, buffer, " Failed - Issue Space to EOD.")) return Fail(2);

    log.LogLine("Spaced to EOD.");
    SetProgress(45);
    CReadPositionCdb position;
    if (!Send(position, buffer)) return Fail(3);

    // The targets continue the generator's sequence from where the write sub-test's fill left it.
    log.LogAtLevel("Random locates.", 3);
    int n = 3;
    CLocateCdb locate(0, 0);
    // 65,534 / 2 = 32,767, so targets run from 0 to 32,766. The last two are the filemark and the
    // end of data, which a locate can still reach.
    const DWORD span = m_nMaxRecordSize / 2;
    for (DWORD i = 1; i <= m_nLocateCount; ++i) {
        const DWORD target = static_cast<DWORD>(crt::rand()) % span;
        // Climbs from 45 to 99: with 64 locates the 32nd gives 32 * 54 / 64 + 45 = 72.
        SetProgress(static_cast<int>(i * 54.0 / m_nLocateCount + 45.0));
        // Each locate takes two numbers, the second shared by READ POSITION and the comparison.
        // They start at 4 and end at 131 with 64 locates, at 515 with 256.
        ++n;
        log.LogAtLevel("Locate.", 3);
        locate.SetBlock(0, target);
        if (!Send(locate, buffer, FormatText("Failed Locate to %d.", target))) return Fail(n);
        ++n;
        log.LogAtLevel("Read Position.", 3);
        if (!Send(position, buffer)) return Fail(n);
        log.LogAtLevel("Check Position.", 3);
        const DWORD at = GetFirstBlockLocation(position);
        if (at != target) {
            AppendText(m_strStep, FormatText("** FAILED on Locate to Position %u, should be %u.", target, at));
            return Fail(n);
        }
    }

    log.LogAtLevel("Tests Locate to block 0.", 3);
    log.LogLine("Locate to block 0.");
    ++n;
    // The second read-back gets to block 0 by a LOCATE and not by a rewind, so matching tags also
    // show that the locate arrived there.
    locate.SetBlock(0, 0);
    if (!Send(locate, buffer, "Failed Locate to 0.")) return Fail(n);
    if (!ReadRecords(buffer, log, true, n)) return 0;

    ++n;
    log.LogAtLevel("Rewind.", 3);
    log.LogLine("Rewinding.");
    CRewindCdb rewind;
    if (!Send(rewind, buffer)) return Fail(n);
    log.LogLine("Passed Locate Test.");
    return 1;
}
