#include "canned/pft32.h"

namespace {

constexpr DWORD kFirstLength = 65536;
constexpr DWORD kPassStep = 788;
constexpr DWORD kAppendStep = 522;
constexpr DWORD kAppendRecords = 5;

}  // namespace

CPFT32TestObj::CPFT32TestObj(int nMode)
    : CFrameTestObj(nMode, "32 - Appends", nullptr, nullptr, 1), m_nPasses(64), m_nOuterPasses(1) {
    if (nMode == 0 || nMode == 1) m_nRecordCount = nMode == 0 ? 23 : 200;
}

int CPFT32TestObj::RunSteps(int, CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    FrameCdbs c(1);
    CWrite6Cdb write(1);
    CRead6Cdb read(1);
    CReadPositionCdb position;
    CLocateCdb locate(0, 0);

    int s = 0;  // the step counter
    auto fail = [&]() {
        ReportFailedStep(log, step, s);
        return 0;
    };
    auto verbose = [&](const CString& text) { log.LogAtLevel(text, 3); };

    LogOpeningLine(log, "Start Append Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    SetProgress(5);
    if (!RewindStep(c, buffer, log, step, false)) return fail();
    log.LogLine("Start Test.");
    verbose("Mode Sense/Select Compression off.");
    s = 1;
    if (!SenseCompressionPage(c, buffer, step)) return fail();
    if (!IsPelmar()) {
        if (!SelectCompression(c, buffer, step, false, true, " Failed - Mode Select Compression off.")) return fail();
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, true, step)) return fail();
    }
    s = 2;
    if (!ClearLogStep(c, buffer, log, step)) return fail();

    write.SetFixed(data, 1, kFirstLength, 0);
    SeedPattern(1);
    FillPattern(data, 4, CTestBuffer::kSize);

    // One append: the block length set (as step s + 1), the position noted, `records` records
    // appended, located back to and read with their identifiers checked.
    auto append = [&](DWORD length, DWORD records, const char* startLine) {
        verbose(FormatText("Set Mode Select fixed block length to 0x%X.", length));
        c.modeSelect.SetFixedBlockLength(length);
        if (!SendStep(c.modeSelect, buffer, step)) {
            AppendText(step, FormatText(" Failed Mode Select fixed block 0x%X.", length));
            ++s;  // the report names the select's step
            return fail();
        }
        verbose("Get beginning of file position.");
        s += 2;
        if (!SendStep(position, buffer, step)) return fail();
        const DWORD start = GetFirstBlockLocation(position);

        log.LogLine(startLine);
        verbose(FormatText("Write fixed block length(0x%X) x 0x%X records.", length, records));
        ++s;
        DWORD expected = static_cast<DWORD>(s);
        for (DWORD j = 0; j < records; ++j) {
            verbose(FormatText("Write6 fixed block length 0x%X.", length));
            write.SetFixed(data, 1, length, static_cast<DWORD>(s));
            if (!SendStep(write, buffer, step)) {
                AppendText(step, FormatText(" Failed Write6, fixed block 0x%X.", length));
                return fail();
            }
            ++s;
        }
        verbose("Locate to beginning of file position.");
        ++s;
        locate.SetBlock(0, start);
        if (!SendStep(locate, buffer, step)) return fail();
        // The first READ is reported under the LOCATE's number.
        for (DWORD j = 0; j < records; ++j) {
            verbose(FormatText("Read6 fixed block length 0x%X.", length));
            read.SetFixed(data, 1, length);
            if (!SendStep(read, buffer, step)) {
                AppendText(step, FormatText(" Failed - Issue Read6 1 V 0x%X", length));
                return fail();
            }
            verbose("Check ID");
            if (GetDataTag(read) != expected) {
                step = FormatText(" Failed - ID should be = 0x%X, Read ID = 0x%X.", expected, GetDataTag(read));
                return fail();
            }
            ++s;
            ++expected;
        }
        return 1;
    };

    const DWORD total = m_nOuterPasses * m_nPasses;
    for (DWORD outer = 0; outer < m_nOuterPasses; ++outer) {
        DWORD a = kFirstLength;
        for (DWORD p = 0; p < m_nPasses; ++p) {
            SetProgress(static_cast<int>((outer * m_nPasses + p) * 90.0 / total + 5.0));
            log.LogLine(FormatText("Start Pass = %d.", p));
            if (!append(a, m_nRecordCount, "Start write loop.")) return 0;
            if (!append(a - kAppendStep, kAppendRecords, "Start write loop append.")) return 0;
            a -= kPassStep;
        }
    }

    verbose("Log errors.");
    ++s;
    if (!CommonClosing(c, buffer, log, step)) return fail();
    verbose("Rewind.");
    ++s;
    if (!SendStep(c.rewind, buffer, step)) return fail();
    log.LogLine("Completed Append Tests.");
    return 1;
}
