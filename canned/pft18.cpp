#include "canned/pft18.h"

CPFT18TestObj::CPFT18TestObj(int nMode)
    : CFrameTestObj(nMode, "18 - Write/Read/Locate, Fixed Mode.",
                    " Pass = %d, WriteLoop = %d, ReadLoop = %d, Locate = %d.", "Start WriteReadLocate Test.", 0),
      m_nBlockLength{0x2000, 0x10000},
      m_nBlocksPerCommand{8, 1} {
    if (nMode == 0 || nMode == 1) {
        m_nWriteBound[0] = 20;
        m_nWriteBound[1] = 10;
    }
}

int CPFT18TestObj::RunSteps(int, CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    FrameCdbs c(1);
    CWrite6Cdb write(1);
    CRead6Cdb readFixed(1);
    CLocateCdb locate(0, 0);
    CRead6Cdb readSili(2);

    // The opening's reports and the closing's give 0 for every loop value.
    auto fail = [&](int n, int p = 0, int w = 0, int r = 0, int l = 0) {
        ReportFailedStep(log, step, n, p, w, r, l);
        return 0;
    };
    auto failWith = [&](const CString& text, int n, int p = 0, int w = 0, int r = 0, int l = 0) {
        AppendText(step, text);
        return fail(n, p, w, r, l);
    };

    LogOpeningLine(log, "Start WriteReadLocate Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    SetProgress(5);
    if (!RewindStep(c, buffer, log, step)) return fail(0);
    if (!SenseCompressionPage(c, buffer, step)) return fail(1);
    if (!IsPelmar()) {
        if (!SelectCompression(c, buffer, step, true, true, " Failed - Mode Select Compression on.")) return fail(1);
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, true, step)) return fail(1);
    }
    if (!ClearLogStep(c, buffer, log, step)) return fail(2);

    SeedPattern(1);
    for (int p = 0; p < 2; ++p) {
        const int s = p == 0 ? 3 : 11;
        const DWORD bound = m_nWriteBound[p];
        const DWORD length = m_nBlockLength[p];
        const DWORD n = m_nBlocksPerCommand[p];
        log.LogAtLevel(FormatText("Start Pass = %d.", static_cast<DWORD>(p)), 3);
        log.LogAtLevel(FormatText("Set Mode Select fixed block length to 0x%X.", length), 3);
        FillPattern(data, 4, CTestBuffer::kSize);

        c.modeSelect.SetFixedBlockLength(length);
        if (!SendStep(c.modeSelect, buffer, step))
            return failWith(FormatText(" Failed Compression on, fixed block 0x%X.", length), s, p);

        log.LogLine("Start write loop.");
        log.LogAtLevel(FormatText("Write fixed block length(0x%X) x 0x%X records.", length, n), 3);
        for (DWORD k = 1; k < bound; ++k) {
            write.SetFixed(data, n, length, k);
            if (!SendStep(write, buffer, step))
                return failWith(FormatText(" Failed Write6, fixed block 0x%X.", length), s + 1, p, static_cast<int>(k));
        }
        SetProgress(30 + 25 * p);
        if (!SendStep(c.rewind, buffer, step)) return fail(s + 2, p);

        log.LogLine("Start read loop.");
        for (DWORD r = 1; r < bound; ++r) {
            CString line;
            line.Format("Read fixed block length(0x%X) x 0x%X records, # = 0x%X.", length, n, r);
            log.LogAtLevel(line, 3);
            readFixed.SetFixed(data, n, length);
            if (!SendStep(readFixed, buffer, step))
                return failWith(FormatText(" Failed Read6, fixed block 0x%X.", length), s + 3, p, 0, static_cast<int>(r));
            if (r % 9 == 0) {
                log.LogAtLevel("Compare checksums.", 3);
                DWORD expected = 0;
                for (DWORD i = 0; i < n; ++i) expected += r + i;
                const LONG difference = readFixed.CompareChecksum(n, length, expected);
                if (difference != 0) {
                    step = FormatText(" Failed Multiple Read - Checksum should be = 0x%X, Read = 0x%X.", expected,
                                expected + static_cast<DWORD>(difference));
                    return fail(s + 3, p, 0, static_cast<int>(r));
                }
            }
        }

        log.LogAtLevel("Rewind.", 3);
        if (!SendStep(c.rewind, buffer, step)) return fail(s + 4, p);

        log.LogAtLevel("Set Mode Select to variable block size.", 3);
        c.modeSelect.SetFixedBlockLength(0);
        if (!SendStep(c.modeSelect, buffer, step)) return failWith(" Failed Mode Select, variable mode.", s + 5, p);

        log.LogLine("Start locate loop.");
        SetProgress(40 + 35 * p);
        const DWORD blocks = (bound - 1) * n;
        // Block j of the pass carries the identifier of its command plus its place in it.
        auto identifier = [n](DWORD j) { return j / n + j % n + 1; };
        // LOCATE to the block, a short SILI read, and its identifier checked.
        auto locateAndCheck = [&](DWORD block, DWORD size) {
            const int at = static_cast<int>(block);
            log.LogAtLevel(FormatText("Locate to 0x%X.", block), 3);
            locate.SetBlock(0, block);
            if (!SendStep(locate, buffer, step))
                return failWith(FormatText(" Failed Locate to 0x%X, Pass=%d.", block, static_cast<DWORD>(p)), s + 6, p, 0, 0,
                                at);
            log.LogAtLevel(FormatText("Read SILI %d bytes.", size), 3);
            readSili.SetVariable(data, size);
            if (!SendStep(readSili, buffer, step)) {
                CString text;
                text.Format(" Failed Read6, SILI Size = %d, after Locate = %d.", size, block);
                return failWith(text, s + 6, p, 0, 0, at);
            }
            log.LogAtLevel("Check ID.", 3);
            if (GetDataTag(readSili) != identifier(block)) {
                step = FormatText(" Failed - ID should be = 0x%X, Read ID = 0x%X.", identifier(block), GetDataTag(readSili));
                return fail(s + 6, p, 0, 0, at);
            }
            return 1;
        };
        for (DWORD j = 0; j < blocks; ++j) {
            if (!locateAndCheck(j, 200)) return 0;
            if (!locateAndCheck(blocks - 1 - j, 4)) return 0;
        }
        SetProgress(50 + 45 * p);

        log.LogAtLevel("Rewind.", 3);
        if (!SendStep(c.rewind, buffer, step)) return fail(s + 7, p);
    }

    log.LogAtLevel("Log errors.", 3);
    if (!CommonClosing(c, buffer, log, step)) return fail(19);
    log.LogLine("WriteReadLocate.");
    return 1;
}
