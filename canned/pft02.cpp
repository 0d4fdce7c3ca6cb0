/*
 * Checks a drive's basic SCSI commands in two sequences. SubTest1 switches compression on and off
 * through the 6-byte and 10-byte mode commands and verifies the page read back. SubTest3 writes a
 * known layout of records and filemarks, then moves over it and compares READ POSITION with the
 * block number worked out beforehand. Every step depends on the tape position and drive settings
 * left by the one before, so steps cannot be moved or dropped alone. Local lambdas wrap sending
 * and reporting, and the first failure ends the sequence with 0.
 */
#include "canned/pft02.h"

#include <cstring>
#include <iterator>
#include <type_traits>

#include "canned/canned_constants.h"

CPFT02TestObj::CPFT02TestObj(int nMode) : CFunctionalTestObj(nMode, "02 - Basic SCSI Commands") {
    // The first byte of READ POSITION data has its top bit set at the beginning of the partition,
    // which is what SubTest3 expects after a rewind or a locate to 0.
    m_nBop = 0x80;
    m_nEop = 0x40;
}

int CPFT02TestObj::StartTests(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel("Starting Basic SCSI Commands Tests.", 1);
    m_strProductId = buffer.GetInquiryProductId();
    if (IsProduct(kProductPelmar)) {
        log.LogLine("DDS4 does not support several commands in PFT02.");
        // Counts as passed, although no command of the two sequences is sent.
        return 1;
    }
    int result = 1;
    // Level 0 or 1 runs SubTest1 and, if that passes, SubTest3; level 2 runs SubTest3 alone. A
    // higher level runs neither and returns the initial 1.
    if (nLevel == 0 || nLevel == 1) result = SubTest1(buffer, log);
    if ((result && (nLevel == 0 || nLevel == 1)) || nLevel == 2) result = SubTest3(buffer, log);
    return result;
}

namespace {

CString Hex(const char* format, DWORD value) {
    CString text;
    text.Format(format, value);
    return text;
}

// For 0x5554 the token is "0x5554Block/", the form m_TapeState holds for a record.
CString BlockToken(DWORD size) { return Hex("0x%XBlock/", size); }

}  // namespace

int CPFT02TestObj::SubTest1(CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    CTestUnitReadyCdb tur;
    // Commands come in matching pairs: those ending in n carry no block descriptor, those ending
    // in p carry one of 8 bytes. A sense reply may be copied only into the select of its own pair,
    // or the page would land at the wrong offset.
    CModeSense6Cdb ms6n(0x0F, 0);
    CModeSelect6Cdb msel6n(0x0F, 0);
    CModeSense6Cdb ms6p(0x0F, 1);
    CModeSelect6Cdb msel6p(0x0F, 8);
    CModeSense10Cdb ms10n(0x0F, 0);
    CModeSelect10Cdb msel10n(0x0F, 0);
    CModeSense10Cdb ms10p(0x0F, 1);
    CModeSelect10Cdb msel10p(0x0F, 8);
    CWrite6Cdb write(0);
    CRewindCdb rewind;
    CRead6Cdb read(0);
    CReadBlockLimitsCdb limits;

    auto send = [&](CCdb& cdb) { return SendStep(cdb, buffer, step); };
    // Returns 0 so that a caller can report and leave in one statement. The text reported is
    // whatever the last send or check left in step.
    auto fail = [&](int s, int p) {
        ReportFailedStep(step, s, p);
        return 0;
    };
    auto failWith = [&](const CString& text, int s) {
        AppendText(step, text);
        return fail(s, 1);
    };
    auto detail = [&](const CString& text) { log.LogAtLevel(text, 3); };
    // Step s: the page read without descriptor and written back with compression on (size is "6"
    // or "10").
    auto compressionOn = [&](auto& sense, auto& select, int s, const CString& size) {
        detail("Mode Sense" + size + ".");
        if (!send(sense)) return fail(s, 1);
        // The select list is built from the reply just read, so the copy has to come before the
        // two setters that alter it.
        select.CopyModeData(sense);
        // Since select has a deduced type, the call is discarded at compile time for the 10-byte
        // command, which therefore needs no BufferModeOn.
        if constexpr (std::is_same_v<std::decay_t<decltype(select)>, CModeSelect6Cdb>) select.BufferModeOn();
        select.CompressionOn();
        if (!send(select)) return failWith(" Failed - Mode Select" + size + " Compression on.", s);
        return 1;
    };
    // Step s: a 4-byte record written, rewound and read back, so the drive's last read is a
    // decompression.
    auto writeRewindRead = [&](int s) {
        detail("Do a write/rewind/read to force last read for Mode Sense Decompression.");
        // Compression must already be on, so that the record read back was written compressed.
        // Steps 1 and 6 see to that ahead of steps 3 and 7.
        if (!WriteRecordStep(write, buffer, 4, 0, s, step)) return fail(s, 1);
        if (!send(rewind)) return fail(s, 1);
        read.SetVariable(data, 4);
        if (!send(read)) return fail(s, 1);
        return 1;
    };
    // Step s: the page read again into a buffer filled with 0xFF and checked (compression on).
    // Step s + 1: with block descriptor, compression switched off, read back and checked.
    auto checkAndSwitchOff = [&](auto& senseN, auto& senseP, auto& selectP, int s, const CString& size,
                                 const char* senseLine) {
        detail("Fill mode Buffer with 0xFF.");
        // The buffer still holds the reply from compressionOn; overwriting it keeps old bytes from
        // passing the check as a new answer.
        std::memset(senseN.m_pData, 0xFF, senseN.m_nDataLength);
        if (!send(senseN)) return fail(s, 1);
        if (!CheckModeSense(senseN, 0x0F, 1, 1, step)) return fail(s, 1);

        const CString senseFailure = " Failed - Issue Mode Sense" + size + ", Enable Block, CompressionOff.";
        detail(senseLine);
        // From here failures count under the next number: the 6-byte run covers steps 4 and 5, the
        // 10-byte run steps 8 and 9.
        if (!send(senseP)) return failWith(senseFailure, s + 1);
        detail("Mode Select" + size + ".");
        selectP.CopyModeData(senseP);
        selectP.CompressionOff();
        if (!send(selectP)) return failWith(" Failed - Issue Mode Select" + size + ", Enable Block, CompressionOff.", s + 1);
        detail("Mode Sense" + size + ".");
        // Reads the page once more after the select, so the check sees what the drive now reports
        // and not the list that was sent.
        if (!send(senseP)) return failWith(senseFailure, s + 1);
        detail("CheckModeSense" + size + " Page F for valid data.");
        if (!CheckModeSense(senseP, 0x0F, 0, 0, step)) return fail(s + 1, 1);
        return 1;
    };

    log.LogAtLevel("Start ModeSense6 F Test.", 2);
    log.LogLine("Start ModeSense6 F Test.");
    // Sent twice with the results ignored, so that a pending unit attention is not charged to the
    // rewind.
    send(tur);
    send(tur);
    SetProgress(5);

    detail("Rewind.");
    log.LogLine("Rewinding.");
    if (!send(rewind)) return fail(0, 1);
    m_TapeState[0] = "BOP/";

    if (!compressionOn(ms6n, msel6n, 1, "6")) return 0;

    detail("Read Block Limit.");
    if (!send(limits)) return fail(2, 1);
    CString line;
    // The minimum is logged for information and not compared with anything; SubTest3 checks the
    // other limits.
    line.Format("Min Block Size = %ld.", limits.GetMinBlockLength());
    AppendLogLine(line);

    if (!writeRewindRead(3)) return 0;
    if (!checkAndSwitchOff(ms6n, ms6p, msel6p, 4, "6", "Mode Sense6, Block descriptor on and Compression off."))
        return 0;

    log.LogLine("Start ModeSense10 F Test.");
    SetProgress(15);

    // Needed again because step 5 left compression off.
    if (!compressionOn(ms10n, msel10n, 6, "10")) return 0;
    if (!writeRewindRead(7)) return 0;
    if (!checkAndSwitchOff(ms10n, ms10p, msel10p, 8, "10", "Mode Sense, Block descriptor on and Compression off."))
        return 0;

    log.LogLine("Passed ModeSenseF and Block Descriptor.");
    return 1;
}

// Records and filemarks each take one block number, and the checks rest on that count. The second
// number given to fail or failWith is the position expected at that point, so a report shows where
// the tape should have been. Positions 0 to 5 are laid down first, 6 to 21 by the write table, and
// the remaining steps only move and read.
int CPFT02TestObj::SubTest3(CTestBuffer& buffer, CTestLog& log) {
    BYTE* data = buffer.GetData(0x100000);
    CString step;
    CTestUnitReadyCdb tur;
    CRewindCdb rewind;
    CReadPositionCdb position;
    CWrite6Cdb fixedWrite(1);
    CWrite6Cdb write(0);
    CWriteFileMarksCdb filemarks(0, 1);
    CModeSense6Cdb ms6p(0x0F, 1);
    CModeSelect6Cdb msel6p(0x0F, 8);
    CModeSense6Cdb ms6n(0x0F, 0);
    CModeSelect6Cdb msel6n(0x0F, 0);
    CSpaceCdb space(0, 1);
    CLocateCdb locate(0, 5);
    CRead6Cdb read(0);
    CSpaceCdb spaceToEod(3, 0);
    CLogSelectCdb logSelect(1);
    CReadBlockLimitsCdb limits;

    auto send = [&](CCdb& cdb) { return SendStep(cdb, buffer, step); };
    auto fail = [&](int s, int p) {
        ReportFailedStep(step, s, p);
        return 0;
    };
    auto failWith = [&](const CString& text, int s, int p) {
        AppendText(step, text);
        return fail(s, p);
    };
    auto detail = [&](const char* text) { log.LogAtLevel(text, 3); };
    auto rp = [&](DWORD p, int byte0) { return CheckReadPosition(position, buffer, log, p, byte0, 0, step); };
    // A command that must end with CHECK CONDITION.
    auto expectCheck = [&](CCdb& cdb, const CString& successText, const CString& statusLine) {
        // The send result is handed on instead of being tested here, because for these commands a
        // successful send is the failure.
        return ExpectCheckCondition(send(cdb), cdb, step, successText, statusLine);
    };
    auto writeRecord = [&](int s, DWORD size, int p, int entry) {
        if (!WriteRecordStep(write, buffer, size, static_cast<DWORD>(s), entry, step)) return fail(s, p);
        return 1;
    };
    auto writeFilemarks = [&](int s, int byte1, DWORD count, const char* failure, int p, int entry) {
        if (!WriteFilemarksStep(filemarks, buffer, byte1, count, failure, entry, step)) return fail(s, p);
        return 1;
    };
    auto spaceAndCheck = [&](int s, int code, LONG count, const char* failure, int p) {
        if (!SpaceStep(space, position, buffer, log, code, count, failure, static_cast<DWORD>(p), step))
            return fail(s, p);
        return 1;
    };
    auto readAndCheck = [&](int s, DWORD size, int p) {
        if (!ReadStep(read, position, buffer, log, size, " Failed - Issue Read6 1 V Size = 0x%X into FM",
                      static_cast<DWORD>(p), step))
            return fail(s, p);
        return 1;
    };

    log.LogAtLevel("Start Read Position Test.", 2);
    log.LogLine("Start Read Position Test.");
    send(tur);
    send(tur);
    SetProgress(5);
    detail("Rewind.");
    log.LogLine("Rewinding.");

    detail("Read Position.");
    if (!send(rewind)) return fail(0, 0);
    m_TapeState[0] = "BOP/";
    log.LogLine("Start Read Position Test.");
    detail("Check Read Position.");
    // Block 0 alone is not enough: the first byte must also show the beginning of the partition.
    // Away from the start the expected byte is 0.
    if (!rp(0, m_nBop)) return fail(0, 0);

    detail("Mode Sense/Select Compression on.");
    if (!send(ms6n)) return fail(1, 0);
    msel6n.CopyModeData(ms6n);
    msel6n.CompressionOn();
    if (!send(msel6n)) return failWith(" Failed - Mode Select Compression on.", 1, 0);

    detail("Write 1 0x50 byte record and Read Position.");
    std::memset(data + 4, 0xF5, 0x8000 - 4);
    if (!writeRecord(2, 0x50, 1, 0)) return 0;
    // One record moves the tape from 0 to 1, and the filemark after it moves it to 2.
    if (!rp(1, 0)) return fail(2, 1);

    detail("Write 1 File Mark and Read Position.");
    if (!writeFilemarks(3, 0, 1, " FAILED - Issue Write 1 File Mark", 2, 1)) return 0;
    if (!rp(2, 0)) return fail(3, 2);

    detail("Issue Mode Sense, Select to set fixed block length.");
    if (!send(ms6p)) return fail(4, 2);
    msel6p.CopyModeData(ms6p);
    detail("CheckModeSense.");
    if (!CheckModeSense6(ms6p, 0x0F, 0, 1, step)) return fail(4, 2);

    detail("Issue Mode Select.");
    constexpr DWORD kFixedLength = 0x5554;
    // The length sits in the block descriptor, which is why this select uses the pair with a
    // descriptor.
    msel6p.SetFixedBlockLength(kFixedLength);
    if (!send(msel6p)) return fail(5, 2);
    // Offset 9 is the 4-byte mode header plus 5 bytes into the descriptor, where the 3-byte block
    // length starts. The value is taken from the select list, not from a new sense.
    if (const DWORD set = msel6p.DataBE(9, 3); set != kFixedLength) {
        AppendText(step, " FAILED - Issue Mode Select Block Descriptor,");
        CString line;
        line.Format("  Expected Block Length = 0x%X,  Received 0x%X.", kFixedLength, set);
        return failWith(line, 5, 2);
    }

    detail("Write 3 Fixed Records and Read Position.");
    // In fixed mode the count is in blocks, so 3 means three records of 0x5554 bytes, 65532 bytes
    // in all.
    fixedWrite.SetFixed(data, 3, kFixedLength, 0);
    std::memset(data, 0xFF, kFixedLength);
    if (!send(fixedWrite)) return failWith(" Failed Write6 3 Fixed Records.", 6, 2);
    // The index is the block number: the first record is entry 0, its filemark entry 1, and these
    // three records entries 2 to 4.
    for (int i = 2; i <= 4; ++i) m_TapeState[i] = BlockToken(kFixedLength);

    detail("Read Position.");
    if (!rp(5, 0)) return fail(7, 5);

    detail("Forward space one block, expect status = 02.");
    // Nothing has been written after block 4, so spacing forward meets blank tape. The command
    // must fail and leave the position at 5, which the next step confirms.
    space.SetCount(0, 1);
    if (!expectCheck(space, " Failed - Issue Space one Block into Blank Tape.",
                     "Issue Space one Block into Blank Tape,  Expected bad status = 2,"))
        return fail(8, 5);

    detail("Should read last position.");
    if (!rp(5, 0)) return fail(9, 5);
    SetProgress(60);

    detail("Write 1 File Mark and Read Position.");
    if (!writeFilemarks(10, 0, 1, " FAILED - Issue Write 1 File Mark", 6, 5)) return 0;
    if (!rp(6, 0)) return fail(10, 6);

    detail("Backspace 1 Filemark and Read Position.");
    // Spacing back over a filemark stops on its near side. The mark just written is block 5, so
    // the position returns from 6 to 5.
    if (!spaceAndCheck(11, 1, -1, " Failed - Issue Space -1 FM", 5)) return 0;

    detail("Backspace 7 should status 02.");
    // From 5 the drive passes back over blocks 4, 3 and 2 and meets the filemark at 1. It stops
    // there with an error, on the side nearer the start, hence position 1 and not a negative
    // count.
    space.SetCount(0, -7);
    if (!expectCheck(space, " Failed - Issue Space -7 Blocks into FileMark",
                     "Issue Space -7 Blocks into Blank Tape,  Expected bad status = 2,"))
        return fail(12, 5);

    detail("Should read position 1.");
    if (!rp(1, 0)) return fail(13, 1);

    detail("Locate 5 and Read Position 5.");
    // Block 5 is the second filemark, so the read that follows meets it at once.
    locate.SetBlock(0, 5);
    if (!send(locate)) return failWith(" Failed - Issue Locate 5", 14, 5);
    if (!rp(5, 0)) return fail(14, 5);

    detail("Read into Filemark, should get status 02.");
    // A read that meets a filemark returns an error but still moves past it, so the position
    // afterwards is 6.
    read.SetVariable(data, 0x8000);
    if (!expectCheck(read, Hex(" Failed - Issue Read6 1 V Size = 0x%X into FM", 0x8000),
                     "Issue Read6 1 V into FM,  Expected bad status = 2,"))
        return fail(15, 5);

    detail("Read Position.");
    if (!rp(6, 0)) return fail(16, 6);

    detail("Rewind and Read Position BOP.");
    if (!send(rewind)) return fail(17, 0);
    if (!rp(0, m_nBop)) return failWith("  Failed - Read Position BOP after a rewind.", 17, 0);

    detail("Space to EOD and Read Position.");
    // Code 3 spaces to the end of the data, which at this point lies after block 5.
    if (!send(spaceToEod)) return failWith(" FAILED - Issue Space to EOD.", 18, 6);
    if (!rp(6, 0)) return failWith("  Failed - Read Position after a Space to EOD.", 18, 6);

    detail("Locate 0 and Read Position BOP.");
    locate.SetBlock(0, 0);
    if (!send(locate)) return failWith(" Failed - Issue Locate 0.", 19, 0);
    if (!rp(0, m_nBop)) return failWith("  Failed - Read Position BOP after a Locate to 0.", 19, 0);

    detail("Space two Filemarks and Read Position.");
    // The marks are blocks 1 and 5, so passing both from block 0 ends at 6. The tape must be there
    // for the write table to continue the layout.
    if (!spaceAndCheck(20, 1, 2, " FAILED - Issue Space 2 FileMarks.", 6)) return 0;
    detail("Mode Sense/Select Compression Off.");
    if (!send(ms6n)) return fail(20, 6);
    msel6n.CopyModeData(ms6n);
    // The records of the write table and the later reads therefore run without compression.
    msel6n.CompressionOff();
    if (!send(msel6n)) return fail(20, 6);
    detail("Log Select.");
    if (!send(logSelect)) return fail(20, 6);

    detail("Read Block Limit Data verification.");
    if (!send(limits)) return fail(21, 6);
    const bool ultra = IsProduct(kProductUltraVrk1);
    const bool vrk = IsProduct(kProductVrk1) || IsProduct(kProductTq160) || IsProduct(kProductVrkM2) ||
                     IsProduct(kProductTq4080) || IsProduct(kProductVrk1Plus) || IsProduct(kProductTq80) ||
                     IsProduct(kProductVrk80);
    // A product on neither list skips both comparisons; for it the command need only succeed.
    if (vrk || ultra) {
        // Granularity is an exponent of two: 1 allows even lengths only, which agrees with the
        // even maximum 0xFFFFFE below.
        const int granularity = vrk ? 1 : 0;
        if (limits.GetGranularity() != granularity) {
            AppendText(step, " FAILED - Read Block Limits - Granularity");
            CString text;
            text.Format("  Expected Granularity-[0] = %d, Received-[0] = %d.", granularity, limits.GetGranularity());
            return failWith(text, 21, 6);
        }
        const DWORD maximum = vrk ? 0xFFFFFE : 0xFFFFFC;
        if (limits.GetMaxBlockLength() != maximum) {
            AppendText(step, " FAILED - Read Block Limits - Max Block Limit");
            CString text;
            text.Format("  Expected MaxBlockLimits = 0x%X, Received 0x%X.", maximum, limits.GetMaxBlockLength());
            return failWith(text, 21, 6);
        }
    }

    // Steps 22 to 35: records and filemarks from position 6 on.
    static const WriteStep kWrites[] = {
        {"Write 1 0x8000 byte record.", 0x8000, 0, 0, nullptr, 7, 6, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", 8, 7, 0},
        {"Write6 Variable 0x4000.", 0x4000, 0, 0, nullptr, 9, 8, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 File Mark", 10, 9, 0},
        {"Write6 Variable 0x2000.", 0x2000, 0, 0, nullptr, 11, 10, 0},
        {"Write Immediate 2 File Marks.", 0, 1, 2, " FAILED - Issue Write 2 FM", 13, 11, 0},
        {"Write6 Variable 0xFFFE.", 0xFFFE, 0, 0, nullptr, 14, 13, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 FM", 15, 14, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 FM", 16, 15, 0},
        {"Write6 Variable 0x1000.", 0x1000, 0, 0, nullptr, 17, 16, 0},
        {"Write 1 File Mark.", 0, 0, 1, " FAILED - Issue Write 1 FM", 18, 17, 0},
        {"Write Immediate 1 File Mark.", 0, 1, 1, " FAILED - Issue Write Immediate 1 FM", 19, 18, 0},
        {"Write6 Variable 0x3A98.", 0x3A98, 0, 0, nullptr, 20, 19, 0},
        {"Write Immediate 2 File Marks.", 0, 1, 2, " FAILED - Issue Write Immediate 2 FM", 22, 20, 0},
    };
    // The 14 rows take steps 22 to 35, and each row states the position before and after it. The
    // result is records at 6, 8, 10, 13, 16 and 19 and filemarks at 7, 9, 11, 12, 14, 15, 17, 18,
    // 20 and 21. The later positions all derive from this layout, so a changed row means
    // recalculating them.
    if (!RunWriteSteps(kWrites, static_cast<int>(std::size(kWrites)), 22, buffer, log)) return 0;

    detail("Read Position.");
    if (!rp(22, 0)) return fail(36, 22);
    SetProgress(80);

    detail("Backspace 3 Filemarks and Read Position.");
    // Going back from 22 the drive crosses the marks at 21, 20 and 18 and stops before the last,
    // at 18. Forward again it crosses the same three and returns to 22.
    if (!spaceAndCheck(37, 1, -3, " Failed - Issue Space -3 FM.", 18)) return 0;
    detail("Forward space 3 and Read Position.");
    if (!spaceAndCheck(38, 1, 3, " Failed - Issue Space 3 FM.", 22)) return 0;

    detail("Forward space 3 into blank tape, expect status = 02.");
    // Position 22 is the end of the data, so there is no mark left to find and the position must
    // not change.
    space.SetCount(1, 3);
    if (!expectCheck(space, " Failed - Issue Space 3 FM into Blank Tape.",
                     "Issue Space 3 FM into Blank Tape,  Expected bad status = 2,"))
        return fail(39, 22);
    detail("Read Position.");
    if (!rp(22, 0)) return fail(39, 22);

    detail("Locate 0x13 and Read Position.");
    // 0x13 is block 19, the 0x3A98-byte record, so the read that follows must ask for that length
    // and end at 20.
    locate.SetBlock(0, 0x13);
    if (!send(locate)) return failWith(" Failed - Issue Locate 13", 40, 19);
    if (!rp(19, 0)) return fail(40, 19);

    detail("Read 0x3A98 and Read Position.");
    if (!readAndCheck(41, 0x3A98, 20)) return 0;
    detail("Backspace 3 Filemarks and Read Position.");
    // From 20 the marks passed are 18, 17 and 15. The next two moves cross the mark at 14 and the
    // record at 13, which leaves the tape in front of the 0xFFFE-byte record.
    if (!spaceAndCheck(42, 1, -3, " Failed - Issue Space -3 FM.", 15)) return 0;
    detail("Backspace 1 Filemarks and Read Position.");
    if (!spaceAndCheck(43, 1, -1, " Failed - Issue Space -1 FM.", 14)) return 0;
    detail("Backspace 1 block and Read Position.");
    if (!spaceAndCheck(44, 0, -1, " Failed - Issue Space -1 Block.", 13)) return 0;
    detail("Read 0xFFFE and Read Position.");
    if (!readAndCheck(45, 0xFFFE, 14)) return 0;

    detail("Forward space 2 block, expect status = 02.");
    // Block 14 is a filemark, so the drive stops at once with an error instead of counting two
    // blocks. It ends after the mark, at 15.
    space.SetCount(0, 2);
    if (!expectCheck(space, " Failed - Issue Space 2 Blocks into FM.", CString())) return fail(46, 14);
    detail("Read Position.");
    if (!rp(15, 0)) return fail(47, 15);

    detail("Locate 0 and Read Position BOP.");
    locate.SetBlock(0, 0);
    if (!send(locate)) return failWith(" Failed - Issue Locate 0.", 48, 0);
    // Ends the sequence with the tape back at its beginning.
    if (!rp(0, m_nBop)) return failWith("  Failed - Read Position BOP after a Locate to 0.", 48, 0);

    log.LogLine("Completed Read Positions.");
    return 1;
}
