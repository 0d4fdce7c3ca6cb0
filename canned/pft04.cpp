/*
 * Writes a fixed pattern of records and filemarks from the beginning of the tape, then moves
 * through it with SPACE and READ and compares the READ POSITION result with block numbers worked
 * out from that pattern. StartTests stores the product id and hands over to SubTest1, which runs
 * the steps in one straight line. Small lambdas there share the command blocks, the step text and
 * the step counter, and a failed step is reported and ends the run with 0. The order is fixed,
 * since each move starts where the one before it left the tape.
 */
#include "canned/pft04.h"

#include <cstring>
#include <iterator>

#include "canned/canned_constants.h"
#include "platform/afx/core/afxmsgbox.h"

CPFT04TestObj::CPFT04TestObj(int nMode) : CFunctionalTestObj(nMode, "04 - Basic Positioning") {
    // In the byte 0 flags of READ POSITION data, 0x80 is the beginning-of-partition bit and 0x40
    // the end-of-partition bit.
    m_nBop = 0x80;
    m_nEop = 0x40;
    m_PositionCheck = PositionCheck::SkipByte0OnPelmar;
}

// Levels 0 and 1 run the same steps. Another level returns 0, the same value as a failed step,
// without touching the tape. The product id is stored first because SubTest1 branches on the
// product.
int CPFT04TestObj::StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel("Starting Basic Positioning Tests.", 1);
    m_strProductId = buffer.GetInquiryProductId();
    if (nLevel == 0 || nLevel == 1) return SubTest1(buffer, log);
    return 0;
}

namespace {

// The format must hold exactly one conversion for a 32-bit value, because variable arguments are
// not checked against it.
CString Hex(const char* format, DWORD value) {
    CString text;
    text.Format(format, value);
    return text;
}

}  // namespace

// Returns 1 only when the steps have run to the end, and 0 at the first failure, which leaves the
// tape where it stopped.
int CPFT04TestObj::SubTest1(CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    const bool pelmar = IsProduct(kProductPelmar);
    CString step;
    CTestUnitReadyCdb tur;
    CRewindCdb rewind;
    CModeSense6Cdb modeSense(0x0F, 0);
    CModeSelect6Cdb modeSelect(0x0F, 0);
    CReadBlockLimitsCdb limits;
    CReadPositionCdb position;
    CSpaceCdb space(0, 1);
    CRead6Cdb read(0);
    CSpaceCdb spaceToEod(3, 0);
    CLogSelectCdb logSelect(1);

    // The step counter: 0 at the first rewind, one up at each numbered step.
    int n = 0;
    auto send = [&](CCdb& cdb) { return SendStep(cdb, buffer, step); };
    // Captures n by reference, so the report carries the number of the current step. That is why n
    // goes up before a step's commands are sent. The 0 it returns can be passed straight on as the
    // test result.
    auto fail = [&](int p) {
        ReportFailedStep(step, n, p);
        return 0;
    };
    auto failWith = [&](const CString& text, int p) {
        AppendText(step, text);
        return fail(p);
    };
    auto detail = [&](const char* text) { log.LogAtLevel(text, 3); };
    auto rp = [&](DWORD p) { return CheckReadPosition(position, buffer, log, p, 0, n, step); };
    // Code 0 counts blocks and code 1 counts filemarks; a negative count moves toward the
    // beginning of the tape. Here p is both the position READ POSITION must give and the one in
    // the report.
    auto spaceAndCheck = [&](int code, LONG count, const char* failure, int p) {
        if (!SpaceStep(space, position, buffer, log, code, count, failure, static_cast<DWORD>(p), step)) return fail(p);
        return 1;
    };
    // The size has to equal the length of the record at the current block, or the drive reports an
    // incorrect length. The calls below use 0x3A98 at block 13, 0x2000 at block 4 and 0xFFFE at
    // block 7.
    auto readAndCheck = [&](DWORD size, int p) {
        if (!ReadStep(read, position, buffer, log, size, " Failed - Issue Read6 1 V 0x%X into FM", static_cast<DWORD>(p),
                      step))
            return fail(p);
        return 1;
    };
    // A command that must stop with CHECK CONDITION at a filemark.
    auto expectCheck = [&](CCdb& cdb, const CString& successText, const CString& statusLine, int p) {
        if (!ExpectCheckCondition(send(cdb), cdb, step, successText, statusLine)) return fail(p);
        return 1;
    };
    // SPACE 2 blocks into a filemark: a success replaces the step text.
    auto spaceTwoIntoFilemark = [&](int p) {
        space.SetCount(0, 2);
        if (send(space)) {
            step = " Failed - Issue Space 2 Block into FM";
            return fail(p);
        }
        // Status 2 is CHECK CONDITION. Another bad status, such as 8 for BUSY, does not show that
        // a filemark stopped the move, so it fails with the received value in the text.
        if (space.m_nStatus == 2) return 1;
        AppendText(step, "Issue Space 2 Block into FM,  Expected bad status = 2,");
        CString line;
        line.Format("  Received status = %d.", space.m_nStatus);
        return failWith(line, p);
    };

    log.LogAtLevel("Start PositioningTests.", 2);
    log.LogLine("Start PositioningTests.");
    // The results are ignored. A pending unit attention is reported by a CHECK CONDITION, which
    // may end one of these commands instead of the rewind, whose failure ends the test.
    send(tur);
    send(tur);
    SetProgress(5);
    detail("Rewind.");
    log.LogLine("Rewinding.");

    if (!send(rewind)) return fail(0);
    m_TapeState[0] = "BOP/";
    log.LogLine("Start Positioning Tests.");

    // A skipped step does not raise n, so step numbers depend on the product: the log select is
    // step 2 here, but step 1 on a Pelmar drive.
    if (!pelmar) {
        ++n;
        detail("Mode Sense/Select Compression off.");
        if (!send(modeSense)) return fail(0);
        // Starts from the mode data just sensed. The two settings are made after the copy so that
        // it cannot overwrite them.
        modeSelect.CopyModeData(modeSense);
        modeSelect.BufferModeOn();
        modeSelect.CompressionOff();
        if (!send(modeSelect)) return failWith(" Failed - Mode Select Compression off.", 0);
    }

    ++n;
    detail("Log Select to clear retries.");
    if (!send(logSelect)) return fail(0);

    if (!pelmar) {
        ++n;
        detail("Read Block Limits.");
        if (!send(limits)) return fail(0);
        if (!CheckReadBlockLimits(limits, n, step)) return fail(0);
        AppendLogLine(Hex("  MaxBlockLimits received = 0x%X.", limits.GetMaxBlockLength()));
    }

    // Records and filemarks from BOP on, the record of 0x8000 bytes carrying the 0xF5 fill.
    static const WriteStep kWrites[] = {
        {"Write 1 0x8000 byte record.", 0x8000, 0, 0, nullptr, 1, 0, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", 2, 1, 0},
        {"Write 1 0x4000 byte record.", 0x4000, 0, 0, nullptr, 3, 2, 35},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", 4, 3, 0},
        {"Write 1 0x2000 byte record.", 0x2000, 0, 0, nullptr, 5, 4, 0},
        {"Write Immediate 2 File Marks.", 0, 1, 2, " FAILED - Issue Write Immediate 2 FM", 7, 5, 0},
        {"Write 1 0xFFFE byte record.", 0xFFFE, 0, 0, nullptr, 8, 7, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", 9, 8, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", 10, 9, 0},
        {"Write 1 0x1000 byte record.", 0x1000, 0, 0, nullptr, 11, 10, 70},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", 12, 11, 0},
        {"Write Immediate 1 File Mark.", 0, 1, 1, " FAILED - Issue Write Immediate 1 FM", 13, 12, 0},
        {"Write 1 0x3A98 byte record.", 0x3A98, 0, 0, nullptr, 14, 13, 0},
        {"Write Immediate 2 File Marks.", 0, 1, 2, " FAILED - Issue Write Immediate 2 FM", 16, 14, 0},
    };
    // The fill starts at offset 4, leaving the first four bytes of the buffer alone, and ends at
    // offset 0x8000.
    std::memset(data + 4, 0xF5, 0x8000 - 4);
    // The first write is step n + 1, so n moves on by the 14 table rows only afterwards: steps 4
    // to 17, or 2 to 15 on a Pelmar drive.
    if (!RunWriteSteps(kWrites, static_cast<int>(std::size(kWrites)), n + 1, buffer, log)) return 0;
    n += static_cast<int>(std::size(kWrites));

    ++n;
    detail("Read Position.");
    // Filemarks take a block number too. Records now sit at blocks 0, 2, 4, 7, 10 and 13,
    // filemarks at 1, 3, 5, 6, 8, 9, 11, 12, 14 and 15, and the data ends at 16. The expected
    // positions below follow from this map.
    if (!rp(16)) return fail(16);
    SetProgress(85);
    ++n;
    detail("Backspace 3 Filemarks and Read Position.");
    // Going back from 16 crosses the filemarks at 15, 14 and 12 and stops on the near side of the
    // last one, at 12. The same count forward crosses them again and returns to 16.
    if (!spaceAndCheck(1, -3, " Failed - Backspace 3 Filemarks.", 12)) return 0;
    ++n;
    detail("Forward space 3 FM and Read Position.");
    if (!spaceAndCheck(1, 3, " Failed - Space 3 Filemarks.", 16)) return 0;
    ++n;
    detail("Back space 4 and Read Position.");
    if (!spaceAndCheck(1, -4, " Failed - Space -4 Filemarks.", 11)) return 0;

    ++n;
    detail("Read6 into FileMark, expect status 02.");
    read.SetVariable(data, 0x50);
    // Block 11 is a filemark, so the read returns no record but still moves past it, which is why
    // the next position is 12.
    if (!expectCheck(read, Hex(" Failed - Issue Read6 1 V 0x%X into FM", 0x50),
                     "Issue Read6 into FM,  Expected bad status = 2,", 11))
        return 0;
    ++n;
    detail("Read Position after Read6 into FileMark.");
    if (!rp(12)) return fail(12);

    ++n;
    detail("Space 1 block should get status 02.");
    space.SetCount(0, 1);
    if (!expectCheck(space, " Failed - Issue Space 1 Block into FM", "Issue Space 1 Block into FM,  Expected bad status = 2,",
                     13))
        return 0;
    ++n;
    detail("Read Position after Space 1 block into FM.");
    if (!rp(13)) return fail(13);

    ++n;
    detail("Read 0x3A98 and Read Position.");
    if (!readAndCheck(0x3A98, 14)) return 0;
    ++n;
    detail("Backspace 3 Filemarks and Read Position.");
    // From 14 this crosses the filemarks at 12, 11 and 9. The block before 9 is another filemark,
    // so the next step stops at 8 after crossing it, with no record passed.
    if (!spaceAndCheck(1, -3, " Failed - Space -3 Filemarks.", 9)) return 0;

    ++n;
    detail("Backspace 2 blocks should get status 02.");
    space.SetCount(0, -2);
    if (!expectCheck(space, " Failed - Issue Space -2 blocks", CString(), 8)) return 0;
    ++n;
    detail("Read Position after Back 2 blocks into FM.");
    if (!rp(8)) return fail(8);
    SetProgress(90);

    ++n;
    detail("Backspace 2 Filemarks and Read Position.");
    if (!spaceAndCheck(1, -2, " Failed - Space -2 Filemarks.", 5)) return 0;
    ++n;
    detail("Backspace 1 Block and Read Position.");
    if (!spaceAndCheck(0, -1, " Failed - Space -1 Block.", 4)) return 0;
    ++n;
    detail("Read and Read Position.");
    if (!readAndCheck(0x2000, 5)) return 0;

    ++n;
    detail("Space 2 blocks should get status 02.");
    // The first of two adjacent filemarks ends the command, so the tape goes from 5 to 6 and not
    // to 7. The second call starts at 6 and crosses the other one.
    if (!spaceTwoIntoFilemark(5)) return 0;
    ++n;
    detail("Read Position after Fwd 2 blocks into FM.");
    if (!rp(6)) return fail(6);
    ++n;
    detail("Space 2 blocks should get status 02.");
    if (!spaceTwoIntoFilemark(6)) return 0;
    ++n;
    detail("Read Position after Fwd 2 blocks into FM.");
    if (!rp(7)) return fail(7);

    ++n;
    detail("Read 0xFFFE and Read Position.");
    if (!readAndCheck(0xFFFE, 8)) return 0;
    ++n;
    detail("Forward space 2 FM and Read Position.");
    if (!spaceAndCheck(1, 2, " Failed - Space 2 Filemarks.", 10)) return 0;
    ++n;
    detail("Space to EOD and Read Position.");
    // Code 3 spaces to the end of the data and needs no count. It starts at 10 and must arrive at
    // 16, where the last filemark ended.
    if (!send(spaceToEod)) return failWith(" Failed - Space to EOD.", 16);
    if (!rp(16)) return fail(16);

    ++n;
    log.LogLine("Rewinding.");
    if (!send(rewind)) return fail(16);

    // This is reached only after a complete run and does not change the result. By then n is 40,
    // or 38 on a Pelmar drive.
    if (n >= MAX_STEPS) AfxMessageBox("Need to increase MAX_STEPS!!!!!!!!", MB_OK);
    log.LogLine("Completed Positioning Tests.");
    return 1;
}
