#include "canned/pft14.h"

#include "canned/canned_constants.h"
#include "platform/crt/rand.h"

namespace {

constexpr DWORD kFirstRecord = 65534;  // the first record of every batch, and the SILI read's length

}  // namespace

CPFT14TestObj::CPFT14TestObj(int nMode) : CFunctionalTestObj(nMode, "14 - Write Random size Records and Locates.") {
    if (nMode == 0) {
        m_nOuterCount = 20;
        m_nWriteCount = 800;
        m_nLocateCount = 5;
    } else if (nMode == 1) {
        m_nOuterCount = 40;
        m_nWriteCount = 1000;
        m_nLocateCount = 10;
    }
}

int CPFT14TestObj::Fail(int nStep, DWORD nOuter, DWORD nWrite, DWORD nLocate) {
    ReportFailedStepCounters(m_strStep, nStep,
                             FormatText(" OuterLoop = %d, WriteLoop = %d, LocateLoop = %d.", nOuter, nWrite, nLocate));
    return 0;
}

int CPFT14TestObj::StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel("Starting WriteLocate Tests.", 1);
    m_strProductId = buffer.GetInquiryProductId();
    return nLevel <= 1 ? SubTest1(buffer, log) : 1;
}

int CPFT14TestObj::SubTest1(CTestBuffer& buffer, CTestLog& log) {
    const bool pelmar = IsProduct(kProductPelmar);
    BYTE* data = buffer.GetData(0x100000);
    CTestUnitReadyCdb tur;
    CRewindCdb rewind;
    CModeSense6Cdb sense(0x0F, 1);
    CModeSelect6Cdb select(0x0F, 8);
    CWrite6Cdb write(0);
    CReadPositionCdb position;
    CLocateCdb locate(0, 0);
    CSpaceCdb toEod(3, 0);
    BYTE tagArea[4] = {};
    CRead6Cdb readTag(0);
    auto send = [&](CCdb& cdb) { return SendStep(cdb, buffer, m_strStep); };
    auto detail = [&](const char* text) { log.LogAtLevel(text, 3); };

    log.LogAtLevel("Start WriteLocate Tests.", 2);
    log.LogLine("Start WriteLocate Tests.");
    send(tur);
    send(tur);
    SetProgress(5);
    detail("Rewind.");
    log.LogLine("Rewinding.");
    if (!send(rewind)) return Fail(0);
    log.LogLine("Start WriteLocate Tests.");

    int n = 0;
    if (!pelmar) {
        n = 1;
        if (!CompressionStep(sense, select, buffer, log, true, m_strStep)) return Fail(n);
    }
    ++n;
    detail("Log Select to clear retries.");
    CLogSelectCdb logSelect(1);
    if (!send(logSelect)) return Fail(n);

    // One generator sequence for the whole test: lengths, data bytes and targets in turn.
    crt::srand(1);
    DWORD block = 0;
    for (DWORD outer = 0; outer < m_nOuterCount; ++outer) {
        log.LogTextAtLevel(FormatText("Outer Loop = %d.", outer), 3);
        SetProgress(static_cast<int>(outer * 90.0 / m_nOuterCount + 5.0));
        if (!pelmar) {
            ++n;
            detail("Mode Sense/Select Toggle Compression.");
            if (!send(sense)) return Fail(n, outer);
            select.CopyModeData(sense);
            if (sense.IsCompressionOn()) select.CompressionOff();
            else select.CompressionOn();
            if (!SendStep(select, buffer, m_strStep, " Failed Compression toggle")) return Fail(n, outer);
        }

        for (DWORD w = 0; w < m_nWriteCount; ++w) {
            const DWORD length = w == 0 ? kFirstRecord : (static_cast<DWORD>(crt::rand()) % 32767 + 2) * 2;
            crt::randBytes(data + 4, length - 4);  // a draw mod 256 per byte, in one pass
            write.SetVariable(data, length, block);
            ++n;
            detail("Write 'Random' Length 'Random' data.");
            if (!SendStep(write, buffer, m_strStep, FormatText(" Failed Write6, variable block 0x%X.", length)))
                return Fail(n, outer, w);
            ++block;
        }

        ++n;
        detail("Read Position.");
        if (!send(position)) return Fail(n, outer);
        const DWORD eod = GetFirstBlockLocation(position);
        // No target can be drawn below an end of data at 0 (only a faulty reply gives it).
        if (eod == 0) {
            AppendText(m_strStep, " Failed - Read Position gives end of data at block 0.");
            return Fail(n, outer);
        }

        for (DWORD l = 0; l < m_nLocateCount; ++l) {
            const DWORD target = static_cast<DWORD>(crt::rand()) % eod;
            ++n;
            detail("Locate to random location.");
            locate.SetBlock(0, target);
            if (!send(locate)) return Fail(n, outer, 0, l);
            ++n;
            detail("Read Position.");
            if (!send(position)) return Fail(n, outer, 0, l);
            detail("Compare read position to locate position.");
            const DWORD at = GetFirstBlockLocation(position);
            if (at != target) {
                m_strStep = FormatText(" Failed - Located to 0x%X, ReadPosition is 0x%X.", target, at);
                return Fail(n, outer, 0, l);
            }
            ++n;
            detail("Read SILI 4 bytes.");
            readTag.SetVariable(tagArea, sizeof tagArea);
            // The record is longer than the four bytes: GOOD, or CHECK CONDITION with ILI.
            if (!send(readTag)) {
                if (readTag.m_nStatus != 2) return Fail(n, outer, 0, l);
                if (!readTag.m_Sense.Parsed().ili) {
                    AppendText(m_strStep, " Failed - Check condition but ILI not set.");
                    return Fail(n, outer, 0, l);
                }
            }
            detail("Compare Write Block ID to Locate ID.");
            const DWORD id = GetDataTag(readTag);
            if (id != target) {
                m_strStep = " Failed comparing Locate position to Written ID.";
                AppendText(m_strStep, FormatText(" Failed - Locate = 0x%X, Write Block ID = 0x%X.", target, id));
                return Fail(n, outer, 0, l);
            }
        }

        ++n;
        detail("Space to EOD.");
        if (!SendStep(toEod, buffer, m_strStep, " Failed - Space to EOD.")) return Fail(n, outer);
    }

    ++n;
    detail("Rewind.");
    log.LogLine("Rewinding.");
    if (!send(rewind)) return Fail(n);

    ++n;
    detail("Read SILI 655334 bytes.");
    CRead6Cdb readSili(2);
    readSili.SetVariable(data, kFirstRecord);
    if (!SendStep(readSili, buffer, m_strStep, " Failed - Issue Read SILI.")) return Fail(n);

    if (!pelmar) {
        ++n;
        detail("Get write errors.");
        CLogSenseCdb writeErrors(0x02, 0x40);
        if (!SendStep(writeErrors, buffer, m_strStep, " Failed - Issue Log Sense Write Error.")) return Fail(n);
        ++n;
        detail("Get read errors.");
        CLogSenseCdb readErrors(0x03, 0x40);
        if (!SendStep(readErrors, buffer, m_strStep, " Failed - Issue Log Sense Read Error.")) return Fail(n);
        log.LogLine(ErrorSummary(writeErrors, true));
        log.LogLine(ErrorSummary(readErrors, false));
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, false, m_strStep)) return Fail(n);
    }

    ++n;
    detail("Rewind.");
    log.LogLine("Rewinding.");
    if (!send(rewind)) return Fail(n);
    log.LogLine("WriteLocate Tests.");
    return 1;
}
