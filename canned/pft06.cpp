/*
 * Writes a short image of equal, tagged records and filemarks, then moves over it with spaces,
 * rewinds and reads, including moves that must stop at a filemark or at the beginning of the tape.
 * SubTest1 sends no READ POSITION of its own; the tag in each record read back and the sense data
 * of stopped commands show where the tape is. Its lambdas take a step number and a position for
 * the failure report and return 0 on failure, so steps are chained with || and the first bad one
 * ends the run. The chains depend on the tape position left by the step before.
 */
#include "canned/pft06.h"

#include <cstring>
#include <iterator>

#include "canned/canned_constants.h"

namespace {

// Writes and good reads share this size, so a read that meets a record gets exactly its length.
constexpr DWORD kRecord = 0x50;
constexpr DWORD kLongRead = 0x5A;  // ten bytes more than the record: incorrect length

}  // namespace

CPFT06TestObj::CPFT06TestObj(int nMode) : CFunctionalTestObj(nMode, "06 - More Positioning") {
    m_nBop = 0x80;
    m_nEop = 0x40;
}

// Levels up to 1 run the steps; a higher one returns 0 with no command sent by SubTest1. The
// product id is stored first because SubTest1 branches on the product.
int CPFT06TestObj::StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    m_strProductId = buffer.GetInquiryProductId();
    if (nLevel > 1) return 0;
    return SubTest1(buffer, log);
}

// Step numbers are written out at each call instead of counted, so a step that is skipped or added
// does not shift the others. The result is 1 after a complete run and 0 at the first failure.
int CPFT06TestObj::SubTest1(CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    const bool pelmar = IsProduct(kProductPelmar);
    CString step;
    CTestUnitReadyCdb tur;
    CRewindCdb rewind;
    CModeSense6Cdb modeSense(0x0F, 0);
    CModeSelect6Cdb modeSelect(0x0F, 0);
    CLogSelectCdb logSelect(1);
    CWrite6Cdb write(0);
    CSpaceCdb space(0, 1);
    CRead6Cdb read(0);
    CLogSenseCdb writeErrors(0x02, 0x40);
    CLogSenseCdb readErrors(0x03, 0x40);

    auto send = [&](CCdb& cdb) { return SendStep(cdb, buffer, step); };
    auto detail = [&](const char* text) { log.LogAtLevel(text, 3); };
    // Here p is only reported, not compared with the drive. It is 1 at the beginning of the tape
    // after a rewind and 2 behind the first record.
    auto fail = [&](int n, int p) {
        ReportFailedStep(step, n, p);
        return 0;
    };
    // A step that must end GOOD; its failure text (if any) joins the step text.
    auto good = [&](CCdb& cdb, const CString& failure, int n, int p) {
        return SendStep(cdb, buffer, step, failure) ? 1 : fail(n, p);
    };
    // A step that must end with CHECK CONDITION.
    auto check = [&](CCdb& cdb, const CString& successText, const CString& statusLine, int n, int p) {
        if (ExpectCheckCondition(send(cdb), cdb, step, successText, statusLine)) return 1;
        return fail(n, p);
    };
    auto rewindStep = [&](int n, int p) {
        detail("Rewind.");
        return good(rewind, CString(), n, p);
    };
    auto readyStep = [&](int n, int p) {
        detail("Test Unit Ready.");
        return good(tur, CString(), n, p);
    };
    auto spaceStep = [&](const char* line, int code, LONG count, const char* failure, int n, int p) {
        detail(line);
        space.SetCount(code, count);
        return good(space, failure, n, p);
    };
    auto spaceIntoStep = [&](const char* line, int code, LONG count, const CString& successText,
                             const CString& statusLine, int n, int p) {
        detail(line);
        space.SetCount(code, count);
        return check(space, successText, statusLine, n, p);
    };
    auto readStep = [&](int n, int p) {
        detail("Read6 with correct size.");
        read.SetVariable(data, kRecord);
        return good(read, FormatText(" Failed - Issue Read6 1 V 0x%X", kRecord), n, p);
    };
    // The identifier of the data just read; a mismatch replaces the step text.
    auto idStep = [&](DWORD id, int n, int p) {
        // Looks at the data of the shared read command, so it has to come before the next read.
        // The tag is the number of the step that wrote the record.
        detail("Check ID.");
        const DWORD tag = GetDataTag(read);
        if (tag == id) return 1;
        step = FormatText(" Failed - ID should be = 0x%X, Read ID = 0x%X.", id, tag);
        return fail(n, p);
    };
    // Uses two step numbers, n for the read and n + 1 for the tag, so the next call must start at
    // n + 2: 53, 55, 57. A failed read skips the tag check.
    auto readAndCheck = [&](DWORD id, int n, int p) { return readStep(n, p) && idStep(id, n + 1, p); };
    auto readIntoFilemark = [&](int n, int p) {
        detail("Read6 into FileMark, expect status 02.");
        read.SetVariable(data, kRecord);
        return check(read, FormatText(" Failed - Issue Read6 1 V 0x%X into FM", kRecord),
                     "Issue Read6 into FM,  Expected bad status = 2,", n, p);
    };
    // Sense byte 2 of the command before is compared whole: FM or EOM alone.
    auto senseByteStep = [&](const char* line, const CCdb& cdb, BYTE expected, const char* expectedLine,
                             const char* receivedFormat, int n, int p) {
        detail(line);
        // Must run before the same command block is sent again, as that brings new sense data. In
        // this byte 0x80 is the filemark bit, 0x40 the end-of-medium bit, 0x20 incorrect length,
        // and the low four bits are the sense key. Because the whole byte is compared, 0x48, end
        // of medium with a blank check key, fails where 0x40 is expected.
        const BYTE received = cdb.m_Sense.m_Bytes[2];
        if (received == expected) return 1;
        AppendText(step, expectedLine);
        AppendText(step, FormatText(receivedFormat, received));
        return fail(n, p);
    };

    log.LogAtLevel("Start More Postioning Tests.", 2);
    log.LogLine("Start More Postioning Tests.");
    send(tur);
    send(tur);
    SetProgress(5);
    detail("Rewind.");
    log.LogLine("Rewinding.");
    if (!good(rewind, CString(), 0, 0)) return 0;
    m_TapeState[0] = "BOP/";
    log.LogLine("Start Test.");

    // The running position count of steps 2 to 14 starts behind step 1.
    const int base = pelmar ? 0 : 1;
    // Step 1 is left out on a Pelmar drive but its number stays reserved, so the log select is
    // step 2 on every product. Only the reported positions up to step 14 shift, through base.
    if (!pelmar && !CompressionStep(modeSense, modeSelect, buffer, log, false, step)) return fail(1, 1);

    detail("Log Select to clear retries.");
    if (!good(logSelect, CString(), 2, base)) return 0;

    // Steps 3 to 11: the image, each record tagged with its step number and filled with 0xF5.
    const WriteStep writes[] = {
        {"Write 1 0x50 byte record.", kRecord, 0, 0, nullptr, base + 1, 0, 0},
        {"Write 1 0x50 byte record.", kRecord, 0, 0, nullptr, base + 2, 1, 0},
        {"Write 1 0x50 byte record.", kRecord, 0, 0, nullptr, base + 3, 2, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", base + 4, 3, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", base + 5, 4, 0},
        {"Write 1 0x50 byte record.", kRecord, 0, 0, nullptr, base + 6, 5, 0},
        {"Write 1 0x50 byte record.", kRecord, 0, 0, nullptr, base + 7, 6, 25},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", base + 8, 7, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", base + 9, 8, 0},
    };
    // Offset 4 leaves room for the tag at the front of the record.
    std::memset(data + 4, 0xF5, kRecord - 4);
    // Starting at step 3 gives the records the tags 3, 4, 5, 8 and 9, as filemarks use up 6, 7, 10
    // and 11. Counted from 0, records are at blocks 0, 1, 2, 5 and 6, filemarks at 3, 4, 7 and 8,
    // and the data ends at 9. Changing the order changes the tags expected below.
    if (!RunWriteSteps(writes, static_cast<int>(std::size(writes)), 3, buffer, log)) return 0;

    // Steps 13 and 14 (12 is not used): back over the blocks, stopped by each closing filemark.
    for (int n : {13, 14})
        if (!spaceIntoStep("Backspace 0x32 blocks into FM should get status 02.", 0, -50,
                           " FAILED - Issue Space 0xFFFFCE", "Issue Space 0xFFFFCE into FM,  Expected bad status = 2,", n,
                           base + 9 - (n - 12)))
            return 0;

    // The two backward spaces asked for -50 blocks, 0xFFFFCE in the 24-bit count field, but each
    // crossed a single filemark, from 9 to 8 and then to 7. The rewinds bring the tape back to
    // block 0 for the reads.
    if (!rewindStep(15, 1) || !rewindStep(16, 1) || !readyStep(17, 1) || !readyStep(18, 1)) return 0;
    if (!readAndCheck(3, 19, 2)) return 0;
    if (!readStep(21, 3)) return 0;
    SetProgress(50);
    if (!idStep(4, 22, 3) || !rewindStep(23, 1)) return 0;

    detail("Read6 with incorrect size, expect status 02.");
    // Asking for 0x5A bytes of a 0x50 byte record ends with CHECK CONDITION, yet the tape still
    // passes the record. The next space therefore starts at block 1, not 0.
    read.SetVariable(data, kLongRead);
    if (!check(read, FormatText(" Failed - Issue Read6 1 V (Incorrect size) 0x%X", kLongRead),
               "Issue Read6 with incorrect size,  Expected bad status = 2,", 24, 2))
        return 0;
    // Block numbers through this chain: 1 to 2 over a record, to 4 behind the first filemark, to 5
    // over the second one, and back to 4. Going back two filemarks then finds only the one at 3
    // and runs into the beginning of the tape, which sets the end-of-medium bit. The last space
    // moves on to 1.
    if (!spaceStep("Forward space 1 Block.", 0, 1, " Failed - Issue Space 1 Block.", 25, 3) ||
        !spaceStep("Forward space 1 FM.", 1, 1, " Failed - Issue Space 1 FM.", 26, 5) ||
        !spaceIntoStep("Space 1 block into FM should get status 02.", 0, 1, " Failed - Issue Space 1 Block into FM",
                       "Issue Space 1 Block into FM,  Expected bad status = 2,", 27, 6) ||
        !spaceStep("Back space 1 FM.", 1, -1, " Failed - Issue Space -1 FM.", 28, 5) ||
        !spaceIntoStep("Back Space 2 FM into BOP should get status 02.", 1, -2, " Failed - Issue Space -2 FM into BOP",
                       "Issue Space -2 FM into BOP,  Expected bad status = 2,", 29, 1) ||
        !senseByteStep("EOM Check.", space, 0x40, "  Expected EOM(0x40),", "  Received status = %d.", 30, 1) ||
        !spaceStep("Forward space 1 Block.", 0, 1, " Failed - Issue Space 1 Block", 31, 2))
        return 0;
    SetProgress(75);
    // From 1 the filemark space stops at 4, in front of the second filemark, so the read meets
    // that filemark at once and ends at 5. The sense check follows directly, while the read
    // command still holds that result.
    if (!spaceStep("Forward space 1 FM.", 1, 1, " Failed - Issue Space 1 FM", 32, 5) || !readIntoFilemark(33, 6) ||
        !senseByteStep("FM Check.", read, 0x80, "  Expected FM(0x80) in SenseData[2]", "  Received = %d.", 34, 6) ||
        !spaceStep("Forward space 1 Block.", 0, 1, " Failed - Issue Space 1 Block.", 35, 7) ||
        !spaceStep("Forward space 1 FM.", 1, 1, " Failed - Issue Space 1 FM.", 36, 7))
        return 0;

    // Step 37 is not used.
    if (!rewindStep(38, 1) || !rewindStep(39, 1) || !readyStep(40, 1) || !readyStep(41, 1) || !readAndCheck(3, 42, 2) ||
        !readStep(44, 3))
        return 0;
    SetProgress(85);
    // Steps 60 to 62 go back from 4 to 3, then to 1 and to 0. At 0 there is nothing left to cross,
    // so step 63 must fail and leave the tape there; reading tag 3 next proves it. Step 73 starts
    // at 4 again, crosses the filemark at 3 and is stopped by the beginning of the tape.
    if (!idStep(4, 45, 3) || !rewindStep(46, 1) || !readyStep(47, 1) || !readyStep(48, 1) || !readAndCheck(3, 49, 2) ||
        !rewindStep(51, 1) || !readyStep(52, 1) || !readAndCheck(3, 53, 2) || !readAndCheck(4, 55, 3) ||
        !readAndCheck(5, 57, 4) || !readIntoFilemark(59, 5) ||
        !spaceStep("Back space 1 FM.", 1, -1, " Failed - Issue Space -1 FM.", 60, 5) ||
        !spaceStep("Back space 2 Blocks.", 0, -2, " Failed - Issue Space -2 Blocks.", 61, 2) ||
        !spaceStep("Back space 1 Block.", 0, -1, " Failed - Issue Space -1 Block.", 62, 1) ||
        !spaceIntoStep("Back Space 1 FM into BOT should get status 02.", 1, -1,
                       " Failed - Issue Space -1 Block into BOT.", "Issue Space -1 FM into BOT,  Expected bad status = 2,",
                       63, 1) ||
        !readAndCheck(3, 64, 2) || !readAndCheck(4, 66, 3) || !readAndCheck(5, 68, 4) || !readIntoFilemark(70, 5) ||
        !readyStep(71, 5) || !readyStep(72, 5) ||
        !spaceIntoStep("Back Space 2 FM into BOT should get status 02.", 1, -2, " Failed - Issue Space -2 FM into BOT",
                       "Issue Space -2 FM into BOT,  Expected bad status = 2,", 73, 1) ||
        !senseByteStep("EOM Check.", space, 0x40, "  Expected EOM(0x40),", "  Received = %d.", 74, 1) ||
        !spaceStep("Forward space 1 Block.", 0, 1, " Failed - Issue Space 1 Block", 75, 2))
        return 0;

    // Step 76 writes over the second record: the image now ends behind records 3 and 0x4C.
    detail("Write 1 0x50 byte record.");
    // The reads use the same buffer, so it still holds the record with tag 5 from step 68. Passing
    // 76 gives the new record its own tag, which tells it apart from the old tag 4 at this block.
    write.SetVariable(data, kRecord, 76);
    if (!good(write, FormatText(" FAILED - Issue Write6 1 V 0x%X, (Overwriting)", kRecord), 76, 3)) return 0;
    // Writing at block 1 ended the data behind the new record, so no filemark is left before it.
    // The space therefore runs from 2 straight to the beginning of the tape. The reads then expect
    // tag 3, untouched, and tag 76.
    if (!spaceIntoStep("Back Space 2 FM into BOP should get status 02.", 1, -2, " Failed - Issue Space -2 FM into BOP",
                       "  Expected bad status = 2,", 77, 1) ||
        !senseByteStep("EOM Check.", space, 0x40, "  Expected EOM(0x40),", "  Received = %d.", 78, 1) ||
        !readAndCheck(3, 79, 2) || !readAndCheck(76, 81, 3))
        return 0;

    detail("Log errors.");
    if (!pelmar) {
        // Both log pages and the raw error rates report as step 83, so the step text has to tell
        // them apart. The summaries are built from the data these two commands return and so come
        // after them.
        if (!good(writeErrors, " FAILED - Issue Log Sense Write Errors", 83, 3) ||
            !good(readErrors, " FAILED - Issue Log Sense Read Errors", 83, 3))
            return 0;
        log.LogLine(ErrorSummary(writeErrors, true));
        log.LogLine(ErrorSummary(readErrors, false));
        // Runs only for drives that have raw error rates, and a failure here fails the whole test
        // even though the positioning steps have passed.
        if (HasRawErrorRates() && !RawErrorRatesStep(buffer, log, false, step)) return fail(83, 3);
    }

    if (!rewindStep(84, 1)) return 0;
    log.LogLine("Completed More Positioning Tests.");
    return 1;
}
