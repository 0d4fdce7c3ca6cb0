/*
 * Writes groups of fixed blocks, each closed by a filemark, and then checks that the tape gives
 * them back, in two phases that share one group loop. StartTest picks the phases by level; each
 * phase makes its own CDBs, goes through Opening and hands RunGroups a transfer lambda and the CDB
 * that ends a group. RunGroups numbers its steps identically in both phases, and a group is
 * written under its step number as identifier, so the read phase can check it against its own
 * counter. A step added to the loop for one phase alone would break that check.
 */
#include "canned/pft22.h"

CPFT22TestObj::CPFT22TestObj(int nMode)
    : CFrameTestObj(nMode, "22 - Write/Read Number incrementing, Length decrementing.",
                    " OuterLoop = %d, BlockLoop = %d.", "Start WriteReadAppend Tests.", 1),
      m_nBlockCountLimit(256) {
    // Another mode leaves the outer count at 0: RunGroups then moves no data and goes straight to
    // its closing.
    if (nMode == 0 || nMode == 1) m_nOuterCount = nMode == 0 ? 4 : 40;
}

int CPFT22TestObj::StartTest(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel(m_pszStartLine, 1);
    m_strProductId = buffer.GetInquiryProductId();
    // Level 2 starts with the read phase, so the tape must already hold the groups of an earlier
    // write phase. From level 3 on no phase runs and the result is 1.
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

namespace {

// What the write and the read phase's group loops and closings differ in.
struct PhaseTexts {
    double progressSpan;  // the share of the bar the phase's passes fill, from progressBase on
    double progressBase;
    const char* groupEndLine;
    const char* groupEndFailure;
    const char* pageLine;
    const char* pageFailure;
    const char* lastLine;
};

constexpr PhaseTexts kWritePhase{45.0, 5.0, "Write 1 File Mark.", " FAILED - Issue Write 1 File Mark",
                                 "Log write errors.", " Failed - Issue Log Sense Write Error.", "Write Test."};
constexpr PhaseTexts kReadPhase{50.0, 45.0, "Space 1 File Mark.", " FAILED - Issue Space 1 File Mark",
                                "Log read errors.", " Failed - Issue Log Sense Read Error.", "Read Test."};

}  // namespace

// Each group takes three step numbers: select, transfer, group end. With n starting at 2, the last
// number Opening used, the k-th group transfers under step 3k + 1, that is 4, 7, 10 and so on, and
// the numbers run on across the outer passes.
template <class Transfer>
int CPFT22TestObj::RunGroups(bool bWrite, FrameCdbs& c, CTestBuffer& buffer, CTestLog& log, CString& step,
                             CCdb& groupEnd, Transfer transfer) {
    const PhaseTexts& t = bWrite ? kWritePhase : kReadPhase;
    const int outer = static_cast<int>(m_nOuterCount);
    const int limit = static_cast<int>(m_nBlockCountLimit);

    int n = 2;  // the step number
    for (int o = 0; o < outer; ++o) {
        // With 4 outer passes the write phase sets 16, 27, 38 and 50, the read phase 57, 70, 82
        // and 95.
        SetProgress(static_cast<int>((o + 1) * t.progressSpan / outer + t.progressBase));
        for (int count = 1; count < limit; ++count) {
            // Count times length peaks at 128 blocks of 512 bytes, 65,536 bytes in all, well below
            // the 0x100000 bytes both phases ask of the buffer.
            const DWORD q = static_cast<DWORD>(limit - count);
            const DWORD length = 4 * q;
            const CString loopLine = FormatText("NumberBlocks loop = %d.", static_cast<DWORD>(count));
            log.LogAtLevel(loopLine, 3);
            log.LogAtLevel(FormatText("Mode Select,set FixedBlockLength = 0x%X.", length), 3);
            ++n;
            // Only the block length changes here; the rest of c.modeSelect stays as Opening left
            // it, so both must use the same FrameCdbs. The read phase needs the select as well,
            // since a fixed-mode READ counts in blocks of the selected length.
            c.modeSelect.SetFixedBlockLength(length);
            if (!SendStep(c.modeSelect, buffer, step)) {
                AppendText(step, FormatText(" Failed Compression on, fixed block 0x%X.", q));
                ReportFailedStep(log, step, n, 0, 0);
                return 0;
            }
            log.LogAtLevel(loopLine, 3);
            ++n;
            if (!transfer(static_cast<DWORD>(count), length, q, static_cast<DWORD>(n))) {
                ReportFailedStep(log, step, n, o, count);
                return 0;
            }
            log.LogAtLevel(t.groupEndLine, 3);
            ++n;
            // In the read phase this passes the other count - 1 blocks as well as the filemark,
            // and leaves the tape at the next group's first block.
            if (!SendStep(groupEnd, buffer, step)) {
                AppendText(step, t.groupEndFailure);
                ReportFailedStep(log, step, n, o, count);
                return 0;
            }
        }
    }

    if (!IsPelmar()) {
        CLogSenseCdb& page = bWrite ? c.writeLog : c.readLog;
        log.LogAtLevel(t.pageLine, 3);
        ++n;
        if (!LogPageStep(page, buffer, t.pageFailure, step)) {
            // The loops are over, so the report carries their end values.
            ReportFailedStep(log, step, n, outer, limit);
            return 0;
        }
        ReportErrorPage(log, page, bWrite);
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
    log.LogLine(t.lastLine);
    return 1;
}

int CPFT22TestObj::RunWriteSteps(int, CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    FrameCdbs c(1);
    CWriteFileMarksCdb marks(0, 1);
    CWrite6Cdb write(1);

    LogOpeningLine(log, "Start Write Test.", "Start Write Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    SetProgress(5);
    if (!Opening(c, buffer, log, "Start Write Pass.", step)) return 0;

    SeedPattern(2);
    write.SetFixed(data, 1, 4, 0);
    SeedPattern(1);
    // Laid once for the whole phase: the groups differ in count, length and the identifier given
    // to SetFixed.
    FillPattern(data, 4, CTestBuffer::kSize - 1);
    log.LogLine("Start Write Loop.");

    return RunGroups(true, c, buffer, log, step, marks, [&](DWORD count, DWORD length, DWORD q, DWORD n) {
        write.SetFixed(data, count, length, n);
        if (SendStep(write, buffer, step)) return 1;
        AppendText(step, FormatText(" Failed Issue Write6, fixed block number = 0x%X, size = 0x%X.", count, q));
        return 0;
    });
}

int CPFT22TestObj::RunReadSteps(int, CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    FrameCdbs c(1);
    CSpaceCdb space(1, 1);
    CRead6Cdb read(1);

    LogOpeningLine(log, "Start Read Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    if (!Opening(c, buffer, log, "Start Read Pass.", step)) return 0;
    log.LogLine("Start Read Loop.");

    return RunGroups(false, c, buffer, log, step, space, [&](DWORD, DWORD length, DWORD q, DWORD n) {
        // One block is read whatever the group's count, so the count parameter goes unused.
        read.SetFixed(data, 1, length);
        if (!SendStep(read, buffer, step)) {
            AppendText(step, FormatText(" Failed Issue Read6, fixed block = 0x%X.", q));
            return 0;
        }
        // The group's first block carries the number its write was sent under, which is
        // this step's.
        log.LogAtLevel("Check ID.", 3);
        if (GetDataTag(read) != n) {
            step = FormatText(" Failed - ID should be = 0x%X, Read ID = 0x%X.", n, GetDataTag(read));
            return 0;
        }
        return 1;
    });
}
