/*
 * Writes file after file of variable records and, after each one, moves the tape back and forth
 * over it by filemarks and by blocks, reading it once in between. RunSteps does the whole run with
 * one step counter, which also numbers the records, and with lambdas that send a step, report a
 * failure and return 0. Each move starts where the one before left the tape, so the order within a
 * file is fixed, and the last move must end at the end of data, where the next file begins. The
 * reads are judged by status alone; no data is compared.
 */
#include "canned/pft24.h"

CPFT24TestObj::CPFT24TestObj(int nMode)
    : CFrameTestObj(nMode, "24 - Write Read Space.", " OuterLoop = %d, WriteLoop = %d, ReadLoop = %d, SpaceLoop = %d.",
                    "Starting WriteReadSpace Tests.", 1) {
    if (nMode == 0 || nMode == 1) {
        m_nOuterCount = 63;
        m_nRecordsPerFile = nMode == 0 ? 200 : 1000;
    }
}

int CPFT24TestObj::RunSteps(int, CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    FrameCdbs c(0);
    CWrite6Cdb write(0);
    CWriteFileMarksCdb marks(0, 1);
    CSpaceCdb spaceFilemarks(1, 0);
    CSpaceCdb spaceBlocks(0, 0);
    CRead6Cdb read(0);

    int n = 0;  // the step counter
    int o = 0;  // the file
    // The caller passes just the index of the loop that was running and the others stay 0; n and o
    // are taken as they are at the call.
    auto fail = [&](int w = 0, int r = 0, int space = 0) {
        ReportFailedStep(log, step, n, o, w, r, space);
        return 0;
    };
    auto failWith = [&](const CString& text, int w = 0, int r = 0, int space = 0) {
        AppendText(step, text);
        return fail(w, r, space);
    };
    auto verbose = [&](const CString& text) { log.LogAtLevel(text, 3); };
    auto filemark = [&]() {
        verbose("Write 1 File Mark.");
        ++n;
        if (!SendStep(marks, buffer, step)) return failWith(" FAILED - Issue Write 1 File Mark.");
        return 1;
    };
    auto spaceFm = [&](LONG count, const char* logged, const char* failure) {
        verbose(logged);
        ++n;
        spaceFilemarks.SetCount(1, count);
        if (SendStep(spaceFilemarks, buffer, step)) return 1;
        AppendBeforeBreak(step, failure);
        return fail();
    };

    LogOpeningLine(log, "Start WriteReadSpace Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    SetProgress(5);
    if (!RewindStep(c, buffer, log, step)) return fail();
    log.LogLine("Start Test.");
    if (!IsPelmar()) {
        verbose("Mode Sense.");
        n = 1;
        if (!SenseCompressionPage(c, buffer, step)) return fail();
        verbose("Mode Select.");
        if (!SelectCompression(c, buffer, step, true, true, " Failed Compression on")) return fail();
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, true, step)) return fail();
    }
    verbose("Log Select to clear retries.");
    ++n;
    if (!SendStep(c.logSelect, buffer, step)) return fail();

    SeedPattern(2);
    FillPattern(data, 4, CTestBuffer::kSize);
    const DWORD records = m_nRecordsPerFile;
    // A file takes 2 x records + 11 steps, 411 for 200 records and one fewer on Pelmar, and the
    // numbering runs on from file to file.
    for (o = 1; o < static_cast<int>(m_nOuterCount); ++o) {
        SetProgress(static_cast<int>(o * 90.0 / m_nOuterCount + 5.0));
        verbose(FormatText("Outer loop = %d.", static_cast<DWORD>(o)));
        // File 1 has 256 bytes a record, file 2 has 61 x 1012 = 61,732, and the size then falls by
        // 1012 a file down to 1012 in file 62.
        const DWORD size = o == 1 ? 256 : (m_nOuterCount - static_cast<DWORD>(o)) * 1012;

        if (!IsPelmar()) {
            verbose("Mode Sense/Select Toggle Compression.");
            ++n;
            // The state the drive reports decides the toggle, not a variable kept here, so the
            // sense must come first in every file.
            if (!SenseCompressionPage(c, buffer, step)) return fail();
            if (!SelectCompression(c, buffer, step, !c.modeSense.IsCompressionOn(), false, " Failed Compression toggle"))
                return fail();
        }
        if (!filemark() || !filemark()) return 0;
        // The tape now stands between the two new filemarks, and the first record overwrites the
        // second. One leading filemark stays in front of the records.
        if (!spaceFm(-1, "Space -1 File Mark.", " FAILED - Issue Space -1 File Mark.")) return 0;
        for (DWORD w = 1; w <= records; ++w) {
            verbose(FormatText("Write6 1 V 0x%X block.", size));
            ++n;
            write.SetVariable(data, size, static_cast<DWORD>(n));
            if (!SendStep(write, buffer, step))
                return failWith(FormatText(" FAILED - Issue Write6 1 V 0x%X block.", size), static_cast<int>(w));
        }
        if (!filemark()) return 0;
        // Back over the closing and the leading filemark, then forward over the leading one, to
        // the first record. A single filemark back would stop behind the last record.
        if (!spaceFm(-2, "Space -2 File Mark.", " FAILED - Issue Space -2 File Mark.")) return 0;
        if (!spaceFm(1, "Space 1 File Mark.", " FAILED - Issue Space 1 File Mark.")) return 0;
        for (DWORD r = 1; r <= records; ++r) {
            verbose(FormatText("Read6 1 V 0x%X block.", size));
            ++n;
            read.SetVariable(data, size);
            if (!SendStep(read, buffer, step))
                return failWith(FormatText(" FAILED - Issue Read6 1 V 0x%X block.", size), 0, static_cast<int>(r));
        }
        // The reads ended in front of the closing filemark, so here one filemark back is already
        // the leading one.
        if (!spaceFm(-1, "Space -1 File Mark.", " FAILED - Issue Space -1 File Mark.")) return 0;
        if (!spaceFm(1, "Space 1 File Mark.", " FAILED - Issue Space 1 File Mark.")) return 0;
        // The text holds no conversion: the count is not in it.
        verbose("Space &d Blocks");
        ++n;
        spaceBlocks.SetCount(0, static_cast<LONG>(records));
        // The count must not exceed the file's records: one block more would meet the closing
        // filemark and end in CHECK CONDITION.
        if (!SendStep(spaceBlocks, buffer, step))
            return failWith(" FAILED - Issue Space &d Blocks", 0, 0, static_cast<int>(records));
        if (!spaceFm(1, "Space 1 File Mark.", " FAILED - Issue Space 1 File Mark.")) return 0;
    }

    o = 0;
    verbose("Log errors.");
    ++n;
    if (!CommonClosing(c, buffer, log, step)) return fail();
    verbose("Rewind.");
    ++n;
    if (!SendStep(c.rewind, buffer, step)) return fail();
    log.LogLine("Completed WriteReadSpace Tests.");
    return 1;
}
