#include "canned/pft38.h"

namespace {

constexpr DWORD kRecordLength = 0x8000;

}  // namespace

CPFT38TestObj::CPFT38TestObj(int nMode)
    : CFrameTestObj(nMode, "38 - WriteReadAllRepeatTest.", " Loop = %d, WriteLoop = %d, ReadLoop = %d.",
                    "Starting WriteReadAllTest Tests.", 1) {
    if (nMode == 0 || nMode == 1) {
        m_nBigLoopPasses = nMode == 0 ? 32 : 100;
        m_nRecordCount = nMode == 0 ? 1000 : 2000;
    }
}

int CPFT38TestObj::RunSteps(int, CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    FrameCdbs c(1);
    CWrite6Cdb write(0);
    CRead6Cdb read(0);

    int s = 0;  // the step counter
    auto fail = [&](int b = 0, int w = 0, int r = 0) {
        ReportFailedStep(log, step, s, b, w, r);
        return 0;
    };
    auto verbose = [&](const CString& text) { log.LogAtLevel(text, 3); };
    const CString writeFailure = FormatText(" Failed Issue Write6, variable block BlockLength = 0x%X.", kRecordLength);
    const CString readFailure = FormatText(" Failed - Issue Read6, variable block BlockLength = 0x%X.", kRecordLength);
    auto writeRecord = [&]() {
        verbose("Write 1 0x8000 byte record.");
        ++s;
        write.SetVariable(data, kRecordLength, static_cast<DWORD>(s));
        if (SendStep(write, buffer, step)) return 1;
        AppendText(step, writeFailure);
        return 0;
    };

    LogOpeningLine(log, "Start WriteReadAll Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    SetProgress(5);
    if (!RewindStep(c, buffer, log, step)) return fail();
    log.LogLine("Start Test.");
    s = 1;
    if (!ClearLogStep(c, buffer, log, step)) return fail();
    if (!IsPelmar()) {
        s = 2;
        if (!CompressionStep(c.modeSense, c.modeSelect, buffer, log, false, step)) return fail();
    }
    ++s;
    if (!ClearLogStep(c, buffer, log, step)) return fail();

    write.SetVariable(data, kRecordLength, 0);
    SeedPattern(1);
    FillPattern(data, 4, CTestBuffer::kSize - 1);

    const DWORD records = m_nRecordCount;
    log.LogLine("Start Write Loop.");
    for (DWORD i = 0; i < records; ++i) {
        SetProgress(static_cast<int>((i + 1) * 25.0 / records + 5.0));
        if (!writeRecord()) return fail(0, static_cast<int>(i));
    }
    s = 0;
    if (!RewindStep(c, buffer, log, step)) return fail();

    log.LogLine("Start Big Loop.");
    for (DWORD b = 0; b < m_nBigLoopPasses; ++b) {
        const int pass = static_cast<int>(b);
        verbose(FormatText("Big loop = %d.", b));
        SetProgress(static_cast<int>((b + 1) * 65.0 / m_nBigLoopPasses + 30.0));
        verbose("Read all written Loop");
        const DWORD written = records * (b + 1);
        for (DWORD j = 0; j < written; ++j) {
            verbose(FormatText("Read6 1 V 0x%X with pseudo random data.", kRecordLength));
            ++s;
            read.SetVariable(data, kRecordLength);
            if (!SendStep(read, buffer, step)) {
                AppendText(step, readFailure);
                return fail(pass, 0, static_cast<int>(j));
            }
        }
        // The new group goes to the end of data, where the reads stopped.
        verbose("Write another Loop");
        for (DWORD j = 0; j < records; ++j)
            if (!writeRecord()) return fail(pass, static_cast<int>(j));
        verbose("Rewind.");
        ++s;
        if (!SendStep(c.rewind, buffer, step)) return fail(pass, static_cast<int>(records));
    }

    verbose("Log errors.");
    ++s;
    if (!CommonClosing(c, buffer, log, step)) return fail();
    ++s;
    if (!RewindStep(c, buffer, log, step)) return fail();
    log.LogLine("Test.");
    return 1;
}
