/*
 * Writes and reads variable records in bursts broken by random pauses. RunSteps builds a pass from
 * lambdas, each of which sends its steps, reports its own failure and returns 0, so the caller
 * only has to stop. The write half of a pass starts at the end of data and the read half at the
 * beginning of the tape; the space to the end of data that closes a pass keeps the next one from
 * overwriting records. One step counter runs through the whole test and tags the written records,
 * while the reads check status and not tags.
 */
#include "canned/pft26.h"

#include "platform/crt/rand.h"
#include "platform/win32/timing.h"

CPFT26TestObj::CPFT26TestObj(int nMode)
    : CFrameTestObj(nMode, "26 - Write Stop Writes and Read.", " OuterLoop = %d, WriteLoop = %d, ReadLoop = %d, Pass = %d.",
                    "Starting Write Stop Writes and Read.", 1) {
    if (nMode == 0 || nMode == 1) {
        m_nOuterPasses = nMode == 0 ? 4 : 8;
        m_nRecordCount = nMode == 0 ? 20 : 40;
    }
}

int CPFT26TestObj::RunSteps(int, CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    FrameCdbs c(1);
    CWrite6Cdb write(0);
    CWriteFileMarksCdb marks(0, 1);
    CSpaceCdb space(1, 0);
    CSpaceCdb toEod(3, 0);
    CRead6Cdb read(0);
    CRead6Cdb readSili(2);

    int s = 0;  // the step counter
    auto fail = [&](int o = 0, int w = 0, int r = 0, int p = 0) {
        ReportFailedStep(log, step, s, o, w, r, p);
        return 0;
    };
    auto verbose = [&](const CString& text) { log.LogAtLevel(text, 3); };
    // The pause after every tenth record of a loop: up to 255 units of `unit` ms.
    auto pause = [](DWORD i, DWORD unit) {
        // A unit of 50 gives 0 to 12.75 seconds, a unit of 100 up to 25.5 seconds. A loop of 40
        // records pauses four times, the last time after its final record.
        if (i % 10 == 0) Sleep(static_cast<DWORD>(crt::rand() % 256) * unit);
    };

    LogOpeningLine(log, "Start WriteStopRead Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    SetProgress(5);
    if (!RewindStep(c, buffer, log, step)) return fail();
    log.LogLine("Start Test.");
    verbose("Mode Sense.");
    s = 1;
    if (!SenseCompressionPage(c, buffer, step)) return fail();
    // Variable mode, unbuffered.
    c.modeSelect.SetFixedBlockLength(0);
    // On Pelmar these settings are not sent here; the first select it gets is the buffered one
    // inside the pass loop.
    c.modeSelect.BufferModeOff();
    if (!IsPelmar()) {
        c.modeSelect.CompressionOff();
        verbose("Mode Select.");
        if (!SendStep(c.modeSelect, buffer, step)) {
            AppendText(step, " Failed Compression off");
            return fail();
        }
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, true, step)) return fail();
    }
    s = 2;
    if (!ClearLogStep(c, buffer, log, step)) return fail();

    SeedPattern(2);
    const DWORD records = m_nRecordCount;
    for (DWORD pass = 1; pass <= m_nOuterPasses; ++pass) {
        const int o = static_cast<int>(pass);
        verbose(FormatText("Outer loop = %d.", pass));
        // p goes into the failure reports and controls nothing. A counting loop raises it before
        // it sends, so the first record of the second write loop is reported with 2.
        int p = 1;

        // A loop of writes: each record refilled and tagged with its step; `counts` raises the
        // pass count at every record.
        auto writeLoop = [&](DWORD count, DWORD size, bool counts) {
            for (DWORD i = 1; i <= count; ++i) {
                verbose(FormatText("Write6 1 V 0x%X block.", size));
                if (counts) ++p;
                // The reads use the same buffer, so from the second pass on the fill also replaces
                // what they left there.
                FillPattern(data, 4, size);
                ++s;
                write.SetVariable(data, size, static_cast<DWORD>(s));
                if (!SendStep(write, buffer, step)) {
                    AppendText(step, FormatText(" FAILED - Issue Write6 1 V 0x%X block.", size));
                    return fail(o, static_cast<int>(i), 0, p);
                }
                pause(i, 50);
            }
            return 1;
        };
        // A loop of reads (with SILI set in `cdb` or not); unit 0: no pauses.
        auto readLoop = [&](CRead6Cdb& cdb, DWORD count, DWORD size, const char* logged, const char* format, DWORD unit,
                            bool counts) {
            for (DWORD i = 1; i <= count; ++i) {
                // Both texts are format strings that take the size as their one argument.
                verbose(FormatText(logged, size));
                if (counts) ++p;
                ++s;
                cdb.SetVariable(data, size);
                if (!SendStep(cdb, buffer, step)) {
                    AppendText(step, FormatText(format, size));
                    return fail(o, 0, static_cast<int>(i), p);
                }
                if (unit) pause(i, unit);
            }
            return 1;
        };
        auto filemarks = [&]() {
            for (int k = 0; k < 2; ++k) {
                verbose("Write 1 File Mark.");
                ++s;
                if (!SendStep(marks, buffer, step)) {
                    AppendText(step, " FAILED - Issue Write 1 File Mark.");
                    return fail(o);
                }
            }
            return 1;
        };
        auto spaceBy = [&](CSpaceCdb& cdb, int code, LONG count, const char* logged, const char* failure) {
            verbose(logged);
            ++s;
            cdb.SetCount(code, count);
            if (SendStep(cdb, buffer, step)) return 1;
            AppendBeforeBreak(step, failure);
            return fail(o);
        };

        if (!writeLoop(2 * records, 0x4002, false)) return 0;
        Sleep(3000);
        if (!writeLoop(records, 0x8002, true)) return 0;
        if (!filemarks()) return 0;
        // The tape now stands between the two filemarks, so the next record overwrites the second
        // and a single filemark divides the two halves of the set. The read half relies on this
        // when it spaces forward by one.
        if (!spaceBy(space, 1, -1, "Space -1 File Mark.", " FAILED - Issue Space -1 File Mark.")) return 0;
        if (!writeLoop(2 * records, 0x4000, true)) return 0;
        if (!writeLoop(records, 0x8000, true)) return 0;

        verbose("Mode Select.");
        // Nothing in the loop turns buffering off again, so later passes write their records
        // buffered as well.
        c.modeSelect.BufferModeOn();
        if (!SendStep(c.modeSelect, buffer, step)) {
            AppendText(step, " Failed BufferedModeOn");
            return fail();
        }
        if (!filemarks()) return 0;
        if (!spaceBy(space, 1, -2, "Space -2 File Mark.", " FAILED - Issue Space -2 File Mark.")) return 0;
        verbose("Rewind.");
        ++s;
        if (!SendStep(c.rewind, buffer, step)) return fail();

        p = 1;
        const char* const readLine = "Read6 1 V 0x%X block.";
        const char* const siliLine = "Read6 1 SILI 0x%X block.";
        const char* const readFailure = " FAILED - Issue Read6 1 V 0x%X block.";
        const char* const siliFailure = " FAILED - Issue Read6 1 SILI 0x%X block.";
        // The reads must follow the writes in order, count and length: without SILI, a record of
        // another length ends the READ in CHECK CONDITION.
        if (!readLoop(read, 2 * records, 0x4002, readLine, readFailure, 100, false)) return 0;
        // 0x61A8 is 25,000 bytes, less than the 32,770 written. With SILI set and a block length
        // of 0 the short transfer is no error, and the tape still moves past the whole record, so
        // one READ uses up one record.
        if (!readLoop(readSili, records, 0x61A8, siliLine, siliFailure, 100, true)) return 0;
        if (!spaceBy(space, 1, 1, "Space 1 File Mark.", " FAILED - Issue Space 1 File Mark.")) return 0;
        p = 1;
        if (!readLoop(read, 2 * records, 0x4000, readLine, readFailure, 0, false)) return 0;
        if (!readLoop(readSili, records, 0x61A8, siliLine, siliFailure, 0, true)) return 0;
        // The reads end inside the first pass's set. Writing from there would cut off the rest of
        // the tape, including the sets of later passes.
        if (!spaceBy(toEod, 3, 0, "Space to EOD.", " FAILED - Issue Space to EOD.")) return 0;
        // With 4 passes the bar goes to 27, 50, 72 and 95.
        SetProgress(static_cast<int>(pass * 90.0 / m_nOuterPasses + 5.0));
    }

    verbose("Log errors.");
    ++s;
    if (!CommonClosing(c, buffer, log, step)) return fail();
    verbose("Rewind.");
    ++s;
    if (!SendStep(c.rewind, buffer, step)) return fail();
    log.LogLine("Completed WriteStopRead Tests.");
    return 1;
}
