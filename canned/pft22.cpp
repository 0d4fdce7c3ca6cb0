#include "canned/pft22.h"

CPFT22TestObj::CPFT22TestObj(int nMode)
    : CFrameTestObj(nMode, "22 - Write/Read Number incrementing, Length decrementing.",
                    " OuterLoop = %d, BlockLoop = %d.", "Start WriteReadAppend Tests.", 1),
      m_nBlockCountLimit(256) {
    if (nMode == 0 || nMode == 1) m_nOuterCount = nMode == 0 ? 4 : 40;
}

int CPFT22TestObj::StartTest(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel(m_pszStartLine, 1);
    m_strProductId = buffer.GetInquiryProductId();
    if (nLevel <= 1 && !RunWriteSteps(nLevel, buffer, log)) return 0;
    if (nLevel <= 2) return RunReadSteps(nLevel, buffer, log);
    return 1;
}

int CPFT22TestObj::Opening(FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, const char* passLine, CString& step) {
    if (!RewindStep(c, buffer, log, step)) {
        ReportFailedStep(log, step, 0);
        return 0;
    }
    log.LogLine(passLine);
    log.LogAtLevel("Mode Sense/Select Compression on.", 3);
    if (!SenseCompressionPage(c, buffer, step)) {
        ReportFailedStep(log, step, 1);
        return 0;
    }
    if (!IsPelmar()) {
        // The device-specific byte stays as the drive reported it.
        if (!SelectCompression(c, buffer, step, true, false, " Failed - Mode Select Compression on.") ||
            (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, true, step))) {
            ReportFailedStep(log, step, 1);
            return 0;
        }
    }
    if (!ClearLogStep(c, buffer, log, step)) {
        ReportFailedStep(log, step, 2);
        return 0;
    }
    return 1;
}

int CPFT22TestObj::RunWriteSteps(int, CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    FrameCdbs c(1);
    CWriteFileMarksCdb marks(0, 1);
    CWrite6Cdb write(1);
    const int outer = static_cast<int>(m_nOuterCount);
    const int limit = static_cast<int>(m_nBlockCountLimit);

    LogOpeningLine(log, "Start Write Test.", "Start Write Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    SetProgress(5);
    if (!Opening(c, buffer, log, "Start Write Pass.", step)) return 0;

    SeedPattern(2);
    write.SetFixed(data, 1, 4, 0);
    SeedPattern(1);
    FillPattern(data, 4, CTestBuffer::kSize - 1);
    log.LogLine("Start Write Loop.");

    int n = 2;  // the step number
    for (int o = 0; o < outer; ++o) {
        SetProgress(static_cast<int>((o + 1) * 45.0 / outer + 5.0));
        for (int count = 1; count < limit; ++count) {
            const DWORD q = static_cast<DWORD>(limit - count);
            const DWORD length = 4 * q;
            log.LogAtLevel(FormatText("NumberBlocks loop = %d.", static_cast<DWORD>(count)), 3);
            log.LogAtLevel(FormatText("Mode Select,set FixedBlockLength = 0x%X.", length), 3);
            ++n;
            c.modeSelect.SetFixedBlockLength(length);
            if (!SendStep(c.modeSelect, buffer, step)) {
                AppendText(step, FormatText(" Failed Compression on, fixed block 0x%X.", q));
                ReportFailedStep(log, step, n, 0, 0);
                return 0;
            }
            log.LogAtLevel(FormatText("NumberBlocks loop = %d.", static_cast<DWORD>(count)), 3);
            ++n;
            write.SetFixed(data, static_cast<DWORD>(count), length, static_cast<DWORD>(n));
            if (!SendStep(write, buffer, step)) {
                AppendText(step, FormatText(" Failed Issue Write6, fixed block number = 0x%X, size = 0x%X.",
                                      static_cast<DWORD>(count), q));
                ReportFailedStep(log, step, n, o, count);
                return 0;
            }
            log.LogAtLevel("Write 1 File Mark.", 3);
            ++n;
            if (!SendStep(marks, buffer, step)) {
                AppendText(step, " FAILED - Issue Write 1 File Mark");
                ReportFailedStep(log, step, n, o, count);
                return 0;
            }
        }
    }

    if (!IsPelmar()) {
        log.LogAtLevel("Log write errors.", 3);
        ++n;
        if (!LogPageStep(c.writeLog, buffer, " Failed - Issue Log Sense Write Error.", step)) {
            ReportFailedStep(log, step, n, outer, limit);
            return 0;
        }
        ReportErrorPage(log, c.writeLog, true);
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, false, step)) {
            ReportFailedStep(log, step, n, 0, 0);
            return 0;
        }
    }
    ++n;
    if (!RewindStep(c, buffer, log, step)) {
        ReportFailedStep(log, step, n, outer, limit);
        return 0;
    }
    log.LogLine("Write Test.");
    return 1;
}

int CPFT22TestObj::RunReadSteps(int, CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    FrameCdbs c(1);
    CSpaceCdb space(1, 1);
    CRead6Cdb read(1);
    const int outer = static_cast<int>(m_nOuterCount);
    const int limit = static_cast<int>(m_nBlockCountLimit);

    LogOpeningLine(log, "Start Read Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    if (!Opening(c, buffer, log, "Start Read Pass.", step)) return 0;
    log.LogLine("Start Read Loop.");

    int n = 2;
    for (int o = 0; o < outer; ++o) {
        SetProgress(static_cast<int>((o + 1) * 50.0 / outer + 45.0));
        for (int count = 1; count < limit; ++count) {
            const DWORD q = static_cast<DWORD>(limit - count);
            const DWORD length = 4 * q;
            log.LogAtLevel(FormatText("NumberBlocks loop = %d.", static_cast<DWORD>(count)), 3);
            log.LogAtLevel(FormatText("Mode Select,set FixedBlockLength = 0x%X.", length), 3);
            ++n;
            c.modeSelect.SetFixedBlockLength(length);
            if (!SendStep(c.modeSelect, buffer, step)) {
                AppendText(step, FormatText(" Failed Compression on, fixed block 0x%X.", q));
                ReportFailedStep(log, step, n, 0, 0);
                return 0;
            }
            log.LogAtLevel(FormatText("NumberBlocks loop = %d.", static_cast<DWORD>(count)), 3);
            ++n;
            read.SetFixed(data, 1, length);
            if (!SendStep(read, buffer, step)) {
                AppendText(step, FormatText(" Failed Issue Read6, fixed block = 0x%X.", q));
                ReportFailedStep(log, step, n, o, count);
                return 0;
            }
            // The group's first block carries the number its write was sent under, which is
            // this step's.
            log.LogAtLevel("Check ID.", 3);
            if (GetDataTag(read) != static_cast<DWORD>(n)) {
                step = FormatText(" Failed - ID should be = 0x%X, Read ID = 0x%X.", static_cast<DWORD>(n), GetDataTag(read));
                ReportFailedStep(log, step, n, o, count);
                return 0;
            }
            log.LogAtLevel("Space 1 File Mark.", 3);
            ++n;
            if (!SendStep(space, buffer, step)) {
                AppendText(step, " FAILED - Issue Space 1 File Mark");
                ReportFailedStep(log, step, n, o, count);
                return 0;
            }
        }
    }

    if (!IsPelmar()) {
        log.LogAtLevel("Log read errors.", 3);
        ++n;
        if (!LogPageStep(c.readLog, buffer, " Failed - Issue Log Sense Read Error.", step)) {
            ReportFailedStep(log, step, n, outer, limit);
            return 0;
        }
        ReportErrorPage(log, c.readLog, false);
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, false, step)) {
            ReportFailedStep(log, step, n, 0, 0);
            return 0;
        }
    }
    ++n;
    if (!RewindStep(c, buffer, log, step)) {
        ReportFailedStep(log, step, n, outer, limit);
        return 0;
    }
    log.LogLine("Read Test.");
    return 1;
}
