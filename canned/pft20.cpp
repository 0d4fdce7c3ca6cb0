#include "canned/pft20.h"

#include <algorithm>
#include <cstring>

#include "platform/crt/rand.h"

namespace {

constexpr DWORD kLabelLength = 0x50;

}  // namespace

CPFT20TestObj::CPFT20TestObj(int nMode)
    : CFrameTestObj(nMode, "20 - Emulate backup applications.", nullptr, "Start Emulate backup Tests.", 1) {
    if (nMode == 0 || nMode == 1) {
        m_nBackupSets = nMode == 0 ? 25 : 100;
        m_nRecordFactor = nMode == 0 ? 25 : 100;
    }
}

int CPFT20TestObj::RunSteps(int, CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    FrameCdbs c(0);
    CWrite6Cdb write(0);
    CWriteFileMarksCdb marks(0, 1);
    CSpaceCdb space(0, 0);
    CSpaceCdb toEod(3, 0);
    CRead6Cdb read(0);

    int n = 0;  // the step counter
    auto fail = [&]() {
        ReportFailedStep(log, step, n);
        return 0;
    };
    auto failWith = [&](const CString& text) {
        AppendText(step, text);
        return fail();
    };
    auto verbose = [&](const CString& text) { log.LogAtLevel(text, 3); };
    // A header or trailer record: the identifier and 76 copies of the fill byte.
    auto label = [&](BYTE fill, const char* failure) {
        ++n;
        std::memset(data + 4, fill, kLabelLength - 4);
        write.SetVariable(data, kLabelLength, static_cast<DWORD>(n));
        if (!SendStep(write, buffer, step)) return failWith(FormatText(failure, kLabelLength));
        return 1;
    };
    auto filemark = [&](int advance, DWORD count) {
        n += advance;
        marks.SetCount(0, count);
        if (!SendStep(marks, buffer, step)) return failWith(" FAILED - Issue Write 1 File Mark.");
        return 1;
    };
    auto spaceBy = [&](int code, LONG count, const char* failure) {
        ++n;
        space.SetCount(code, count);
        if (SendStep(space, buffer, step)) return 1;
        AppendBeforeBreak(step, failure);
        return fail();
    };
    // A command that must end with CHECK CONDITION: GOOD appends (or replaces with) goodText,
    // another status replaces the step text with the status lines.
    auto expectCheck = [&](CCdb& cdb, const CString& goodText, bool goodReplaces, const char* statusLine) {
        if (SendStep(cdb, buffer, step)) {
            if (goodReplaces) step = goodText;
            else AppendText(step, goodText);
            return fail();
        }
        if (cdb.m_nStatus == 2) return 1;
        step.Format("%s\n  Received status = %d.", statusLine, static_cast<int>(cdb.m_nStatus));
        return fail();
    };
    // Sense byte 2 of the command that ended with CHECK CONDITION, compared whole.
    auto expectSense = [&](const CCdb& cdb, BYTE expected, const char* what) {
        ++n;
        if (SenseByte2(cdb) == expected) return 1;
        step.Format("  Expected %s(0x%X),\n  Received status = 0x%X.", what, static_cast<DWORD>(expected),
                    static_cast<DWORD>(SenseByte2(cdb)));
        return fail();
    };
    auto readWrongLength = [&](DWORD size, const char* statusLine) {
        ++n;
        read.SetVariable(data, size);
        return expectCheck(read, FormatText(" Failed - Issue Read6 1 V (Incorrect size) 0x%X", size), false, statusLine);
    };

    LogOpeningLine(log, "Start Emulation Tests.");
    SendTwoTestUnitReady(c, buffer, step);
    SetProgress(5);
    if (!RewindStep(c, buffer, log, step)) return fail();
    log.LogLine("Start Test.");
    if (!IsPelmar()) {
        n = 1;
        if (!CompressionStep(c.modeSense, c.modeSelect, buffer, log, false, step)) return fail();
    }
    log.LogAtLevel("Log Select to clear retries.", 3);
    ++n;
    if (!SendStep(c.logSelect, buffer, step)) return fail();

    SeedPattern(2);
    for (DWORD o = 1; o <= m_nBackupSets; ++o) {
        SetProgress(static_cast<int>(o * 90.0 / m_nBackupSets + 5.0));
        verbose(FormatText("Outer loop = %d.", o));

        verbose("Write 1 0x50 byte record.");
        if (!label(0x01, " FAILED - Issue Write6 1 V 0x%X")) return 0;
        verbose("Write 1 0x50 byte record.");
        if (!label(0x02, " FAILED - Issue Write6 1 V 0x%X")) return 0;
        verbose("Write 1 File Mark.");
        if (!filemark(1, 1)) return 0;

        verbose("Following loop generates 'random' number of 'random' size writes.");
        const DWORD size = 2 * static_cast<DWORD>(std::max(2, crt::rand() % 127));
        const DWORD records = m_nRecordFactor * size;
        const DWORD base = static_cast<DWORD>(n);
        for (DWORD i = 1; i <= records; ++i) {
            verbose(FormatText("Inner loop = %d.", i));
            verbose(FormatText("Issue Write6 1 V 0x%X with pseudo random data.", size));
            ++n;
            FillPattern(data, 4, size);
            write.SetVariable(data, size, static_cast<DWORD>(n));
            if (!SendStep(write, buffer, step)) return failWith(FormatText(" FAILED - Issue Write6 1 V 0x%X", size));
        }
        verbose("Write 1 File Mark.");
        if (!filemark(1, 1)) return 0;
        verbose("Write 0 File Mark.");
        if (!filemark(1, 0)) return 0;
        verbose("Write 1 File Mark.");
        if (!filemark(2, 1)) return 0;
        verbose("Write 1 0x50 byte record(0xC0).");
        if (!label(0xC0, " FAILED - Issue Write6 1 V 0x%X.")) return 0;
        verbose("Write 1 0x50 byte record(0x04).");
        if (!label(0x04, " FAILED - Issue Write6 1 V 0x%X.")) return 0;
        verbose("Write 1 File Mark.");
        if (!filemark(2, 1)) return 0;
        verbose("Write 1 File Mark.");
        if (!filemark(2, 1)) return 0;

        verbose("Space -2 File Mark.");
        if (!spaceBy(1, -2, " FAILED - Issue Space -2 File Mark.")) return 0;
        // Back over the trailers into the filemark before them.
        verbose("Space -3 Blocks into FM.");
        ++n;
        space.SetCount(0, -3);
        if (!expectCheck(space, " FAILED - Issue Space -3 Blocks into FM", true,
                         "Issue Space -3 into FM,  Expected bad status = 2,"))
            return 0;
        verbose("FM Check senseData[2] == 0x80.");
        if (!expectSense(space, 0x80, "FM")) return 0;
        verbose("Space 1 File Mark.");
        if (!spaceBy(1, 1, " FAILED - Issue Space 1 File Mark.")) return 0;

        verbose("Read6 with correct size.");
        ++n;
        read.SetVariable(data, kLabelLength);
        if (!SendStep(read, buffer, step)) return failWith(FormatText(" Failed - Issue Read6 1 V 0x%X.", kLabelLength));
        verbose(FormatText("Read6 1 V (Incorrect size) 0x%X, expect status 02.", 0x4A));
        if (!readWrongLength(0x4A, "Issue Read6 with incorrect size,  Expected bad status = 2,")) return 0;
        verbose("ILI Check senseData[2] == 0x20.");
        if (!expectSense(read, 0x20, "ILI")) return 0;

        verbose("Space -3 File Mark.");
        if (!spaceBy(1, -3, " FAILED - Issue Space -3 File Mark.")) return 0;
        verbose("Space 1 File Mark.");
        if (!spaceBy(1, 1, " FAILED - Issue Space 1 File Mark.")) return 0;

        verbose("Following loop generates 'random' number of reads.");
        for (DWORD i = 1; i <= records; ++i) {
            verbose(FormatText("Inner loop = %d.", i));
            verbose(FormatText("Issue Read6 1 V 0x%X with pseudo random data", size));
            ++n;
            read.SetVariable(data, size);
            if (!SendStep(read, buffer, step)) return failWith(FormatText(" FAILED - Issue Read6 1 V 0x%X", size));
            verbose("Verifying ID");
            ++n;
            if (GetDataTag(read) != base + i) {
                step.Format(" Failed - ID should be = 0x%X, Read ID = 0x%X.", base + i, GetDataTag(read));
                return fail();
            }
        }

        // Into the filemark after the data.
        verbose(FormatText("Read6 1 V (into FM) 0x%X, expect status 02.", 0x2000));
        ++n;
        read.SetVariable(data, 0x2000);
        if (!expectCheck(read, FormatText(" Failed - Issue Read6 1 V (Incorrect size) 0x%X", 0x2000), false,
                         "Issue Read6 into FM,  Expected bad status = 2,"))
            return 0;
        verbose("FM Check senseData[2] == 0x80.");
        if (!expectSense(read, 0x80, "FM")) return 0;
        verbose("Space 1 File Mark.");
        if (!spaceBy(1, 1, " FAILED - Issue Space 1 File Mark.")) return 0;
        verbose(FormatText("Read6 1 V (Incorrect size) 0x%X, expect status 02.", 0x2000));
        if (!readWrongLength(0x2000, "Issue Read6 with incorrect size,  Expected bad status = 2,")) return 0;
        verbose("ILI Check senseData[2] == 0x20.");
        if (!expectSense(read, 0x20, "ILI")) return 0;

        // To the end of data for the next set; the step keeps its number.
        if (!SendStep(toEod, buffer, step)) return failWith(" Failed - Space to EOD.");
    }

    verbose("Log errors.");
    ++n;
    if (!CommonClosing(c, buffer, log, step)) return fail();
    verbose("Rewind.");
    ++n;
    if (!SendStep(c.rewind, buffer, step)) return fail();
    log.LogLine("Completed Emulation Tests.");
    return 1;
}
