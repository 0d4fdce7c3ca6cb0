/*
 * Writes variable records of growing size, each tagged with its size, and reads them back in the
 * same order to compare the tags. A pass is OpenPass, a loop over the sizes and ClosePass;
 * OpenPass ends in PrepareDrive, which sets the m_nMinBlockSize that the loop starts from.
 * SendExpectGood turns a bad status or a CTestIFException into a logged 0, which the callers hand
 * up to StartTests. SendIgnoreStatus serves the unit-ready polls, whose outcome does not matter.
 */
#include "canned/pft10.h"

#include "canned/canned_constants.h"
#include "platform/crt/rand.h"

CPFT10TestObj::CPFT10TestObj(int nMode)
    : CFunctionalTestObj(nMode, "10 Test - Write/Read Variable (different block sizes)") {}

// The log gets at most the first 130 characters, the result record the whole message. The 0 makes
// an exception look like any other failed send to the callers.
int CPFT10TestObj::ExceptionCaught(CTestIFException* e, CTestLog& log) {
    const CString message = ExceptionMessage(e);
    log.LogLine(message.Left(130));
    m_Result.m_strStepText = message;
    return 0;
}

// OpenPass drops the result, so neither a bad status nor a CTestIFException from a poll ends the
// pass.
int CPFT10TestObj::SendIgnoreStatus(CCdb& cdb, CTestBuffer& buffer, CTestLog& log) {
    try {
        buffer.ExecuteCdb(cdb);
        return 1;
    } catch (CTestIFException* e) {
        return ExceptionCaught(e, log);
    }
}

int CPFT10TestObj::SendExpectGood(CCdb& cdb, CTestBuffer& buffer, CTestLog& log) {
    try {
        // Both must hold: the call succeeds and the drive's status is 0, GOOD. Otherwise control
        // leaves the try block for the report below. An exception returns through ExceptionCaught
        // instead, so its message stays as the step text.
        if (buffer.ExecuteCdb(cdb) && cdb.m_nStatus == 0) return 1;
    } catch (CTestIFException* e) {
        return ExceptionCaught(e, log);
    }
    log.LogLine("Command failed = expected GOOD status:");
    LogCdbResult(cdb);
    m_Result.m_strStepText = "FAILED to send - " + cdb.m_strName + "!\n";
    return 0;
}

int CPFT10TestObj::StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    m_strProductId = buffer.GetInquiryProductId();
    int result = 1;
    if (nLevel <= 1) {
        result = SubTest1(buffer, log);
        if (!result) log.LogLine("Failed at test step 1");
    }
    // Level 2 runs the read pass alone and needs a tape from an earlier write pass with the same
    // minimum and step.
    if (nLevel <= 2 && result) {
        result = SubTest2(buffer, log);
        if (!result) log.LogLine("Failed at test step 2");
    }
    return result;
}

int CPFT10TestObj::PrepareDrive(CTestBuffer& buffer, CTestLog& log) {
    if (!IsProduct(kProductPelmar)) {
        CModeSense6Cdb sense(0x0F, 0);
        if (!SendExpectGood(sense, buffer, log)) return 0;
        // A drive that already has compression off gets no MODE SELECT of the page.
        if (sense.IsCompressionOn()) {
            CModeSelect6Cdb select(0x0F, 0);
            // Starting from the sensed page keeps the fields that the next two calls do not touch
            // as the drive reported them.
            select.CopyModeData(sense);
            select.BufferModeOn();
            select.CompressionOff();
            if (!SendExpectGood(select, buffer, log)) return 0;
        }
        if (HasRawErrorRates()) {
            log.LogAtLevel("Mode Sense/Select RawErrorRatesOn.", 3);
            CModeSelect6Cdb raw(0x3E, 0);
            // The rates stay on through the pass's loop; ClosePass turns them off once it has the
            // error page.
            raw.RawErrorRatesOn();
            if (!SendExpectGood(raw, buffer, log)) return 0;
        }
    }
    // Cleared in each pass, so the page that ClosePass reads covers that pass alone.
    CLogSelectCdb logSelect(1);
    if (!SendExpectGood(logSelect, buffer, log)) return 0;
    CReadBlockLimitsCdb limits;
    if (!SendExpectGood(limits, buffer, log)) return 0;
    const DWORD minimum = limits.GetMinBlockLength();
    // A reported minimum of 1 becomes 4, while 8 stays 8. Each pass asks the drive again, and the
    // two loops line up only if both get the same value.
    m_nMinBlockSize = minimum <= 4 ? 4 : minimum;
    return 1;
}

int CPFT10TestObj::OpenPass(bool bWrite, CTestBuffer& buffer, CTestLog& log) {
    CTestUnitReadyCdb tur;
    CRewindCdb rewind;
    // The polls before the rewind belong to the write pass only; the two after it are sent in both
    // passes.
    if (bWrite) {
        SendIgnoreStatus(tur, buffer, log);
        SendIgnoreStatus(tur, buffer, log);
    }
    log.LogLine("Rewinding.");
    if (!SendExpectGood(rewind, buffer, log)) return 0;
    SetProgress(bWrite ? 5 : 60);
    SendIgnoreStatus(tur, buffer, log);
    SendIgnoreStatus(tur, buffer, log);
    log.LogLine(bWrite ? "Start Write Pass." : "Start Read Pass.");
    // This has to come before the caller's loop, which takes its first size from the minimum set
    // here.
    return PrepareDrive(buffer, log);
}

void CPFT10TestObj::LogPassSizes(const char* title, CTestLog& log) {
    log.LogLine(title);
    log.LogLine(FormatText("Min block size tested = %d, max block size = %d", m_nMinBlockSize, m_nMaxBlockSize));
}

int CPFT10TestObj::ClosePass(int nPage, CTestBuffer& buffer, CTestLog& log) {
    const bool write = nPage == 0x02;
    SetProgress(write ? 50 : 90);
    log.LogAtLevel("Log errors.", 3);
    // A kProductPelmar drive gets only the rewind, as PrepareDrive gave it neither the compression
    // nor the raw rate commands.
    if (!IsProduct(kProductPelmar)) {
        CLogSenseCdb page(nPage, 0x40);
        if (!SendExpectGood(page, buffer, log)) return 0;
        log.LogLine(ErrorSummary(page, write));
        if (HasRawErrorRates()) {
            log.LogAtLevel("Mode Sense/Select RawErrorRatesOff.", 3);
            CModeSelect6Cdb raw(0x3E, 0);
            raw.RawErrorRatesOff();
            if (!SendExpectGood(raw, buffer, log)) return 0;
        }
    }
    log.LogLine("Rewinding");
    CRewindCdb rewind;
    // The pass succeeds only if this rewind does.
    return SendExpectGood(rewind, buffer, log);
}

int CPFT10TestObj::SubTest1(CTestBuffer& buffer, CTestLog& log) {
    if (!OpenPass(true, buffer, log)) return 0;
    BYTE* data = buffer.GetData(0x100000);
    CWrite6Cdb write(0);
    write.SetVariable(data, m_nMaxBlockSize, m_nMaxBlockSize);
    // The fixed seed makes each run write the same fill. The buffer is filled once, and the loop
    // then changes only the length and the tag.
    crt::srand(1);
    for (DWORD i = 0; i < m_nMaxBlockSize; ++i) data[i] = static_cast<BYTE>(crt::rand() % 256);

    SetProgress(10);
    LogPassSizes("Write pass", log);
    // With a minimum of 4 the sizes are 4, 260, 516 and so on up to 65,284, which makes 256
    // records; the next, 65,540, is past the bound.
    for (DWORD size = m_nMinBlockSize; size < m_nMaxBlockSize; size += m_nSizeStep) {
        write.SetVariable(data, size, size);
        log.LogTextAtLevel(FormatText("Write variable, block size = %d", size), 3);
        if (!SendExpectGood(write, buffer, log)) return 0;
    }
    return ClosePass(0x02, buffer, log);
}

int CPFT10TestObj::SubTest2(CTestBuffer& buffer, CTestLog& log) {
    if (!OpenPass(false, buffer, log)) return 0;
    BYTE* data = buffer.GetData(0x100000);
    CRead6Cdb read(0);
    read.SetVariable(data, m_nMaxBlockSize);
    LogPassSizes("Read pass", log);
    // Must step exactly as the write loop does, since each READ asks for the length of the record
    // it expects next.
    for (DWORD size = m_nMinBlockSize; size < m_nMaxBlockSize; size += m_nSizeStep) {
        read.SetVariable(data, size);
        log.LogTextAtLevel(FormatText("Read variable, block size = %d", size), 3);
        if (!SendExpectGood(read, buffer, log)) return 0;
        const DWORD tag = GetDataTag(read);
        // A READ can end with GOOD and still deliver the wrong record; the tag is what shows it.
        if (tag != size) {
            log.LogLine(" ");
            log.LogLine("Read pass failure - block size info read from tape");
            log.LogLine("does not match the block size being read");
            log.LogLine(FormatText("Reading block size = %d", size));
            log.LogLine(FormatText("Block size info recorded on tape = %d", tag));
            return 0;
        }
    }
    return ClosePass(0x03, buffer, log);
}
