// The checking passes of the command mix: the variable-block and fixed-block read passes against
// the map files, and the spacing pass, which predicts the status and sense of every space and
// locate from the marker list of "ctmap.dat".
#include <cstdio>

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/crt_stdio.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/CommonZedaz/TestComTest.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestComTest";

// A map file read forwards: the seed line, then one record per call; at the end of the file the
// last record stays.
class MapReader {
public:
    // Opening can fail, so callers test open() before seed() or next(), which hand file_ to fgets
    // without a check. The object owns the FILE; copying is deleted so that two readers never
    // close the same one.
    explicit MapReader(const char* name) : file_(crt::fopen(name, "r")) {}
    ~MapReader() { close(); }
    MapReader(const MapReader&) = delete;
    MapReader& operator=(const MapReader&) = delete;

    bool open() const { return file_ != nullptr; }
    // Clearing the pointer makes a second call harmless: the passes close the map explicitly, and
    // the destructor then finds nothing left to close. On their early returns the destructor does
    // the closing.
    void close() {
        if (file_) crt::fclose(file_);
        file_ = nullptr;
    }
    // Has to come before the first next(), because it consumes one line whatever that line holds;
    // called later it would swallow a record. An empty file or a line without a hex number gives
    // 0.
    DWORD seed() {
        char line[100];
        unsigned long v = 0;
        if (crt::fgets(line, sizeof line, file_)) std::sscanf(line, "%lx", &v);
        return static_cast<DWORD>(v);
    }
    // False at the end of the file (the record keeps its values).
    bool next(DWORD& key, LONG& count) {
        char line[100];
        while (crt::fgets(line, sizeof line, file_)) {
            unsigned long k = 0, c = 0;
            // Lines that do not hold two hex numbers are skipped, not treated as the end. Key and
            // count are written together after a full match, so a half-parsed line cannot disturb
            // the caller's record.
            if (std::sscanf(line, "%lx %lx", &k, &c) != 2) continue;
            key = static_cast<DWORD>(k);
            // Signed, because the fixed-block pass counts a record down past zero and uses the
            // negative rest.
            count = static_cast<LONG>(c);
            return true;
        }
        return false;
    }

private:
    FILE* file_;
};

// A granule of 0 is taken as 1, so that the modulo and the division in the read passes stay
// defined and any length counts as aligned.
DWORD granuleSize() { return DriveBlockLimits.granuleSize ? DriveBlockLimits.granuleSize : 1; }

}  // namespace

// Stores the outcome predicted for the next space or locate. SpacingPass() must call this before
// sending, since it picks the good or the check variant from the stored status and later compares
// the sense with the stored key, ASC and ASCQ. Status 2 is CHECK CONDITION.
void TestComTest::SetSpaceExpectation(BYTE status, BYTE key, BYTE asc, BYTE ascq) {
    expect_.status = status;
    expect_.key = key;
    expect_.asc = asc;
    expect_.ascq = ascq;
    FormatText(expect_.expectation, sizeof expect_.expectation, "Test Expected: Status=%d SenseKey=%d ASC=%d ASCQ=%d",
               status, key, asc, ascq);
    const char* failure = nullptr;
    if (key == 0 && asc == 0 && ascq == 0) failure = "SpacingPass(): GOOD Status Expected\r\n";
    else if (key == 0 && asc == 0 && ascq == 1) failure = "SpacingPass(): Filemark should have been hit\r\n";
    else if (key == 0 && asc == 0 && ascq == 4) failure = "SpacingPass(): BOD should have been hit\r\n";
    else if (key == 8 && asc == 0 && ascq == 5) failure = "SpacingPass(): EOD should have been hit\r\n";
    // A combination outside the four above leaves the failure text of the previous call in place,
    // so a new kind of expectation needs its own text here.
    if (failure) FormatText(expect_.failure, sizeof expect_.failure, "%s", failure);
}

// Walks "ctmap.dat" and the tape in step, one command per map line; the count of a line is not
// used, so a line stands for one block or one filemark. A mark passes when the drive's sense and
// the map key agree. The pass ends at end of data, or early when a random command reports end of
// medium.
bool TestComTest::VarReadPass() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    ModuleLogAndShow("      Variable Block Read Pass\r\n");
    const double verify = ChanceOf(ComTestChanceVerify);
    const double sili = ChanceOf(ComTestChanceSILI);
    const double randomVar = ChanceOf(ComTestChanceRandomVar);
    const double checkPos = ChanceOf(ComTestChanceCheckPosDuringVar);
    set_fixed(0);
    MapReader map("ctmap.dat");
    if (!map.open()) {
        tester.ReportError("VarReadPass(): Unable to open map file for reading\r\n");
        return false;
    }
    const DWORD seed = map.seed();
    xfermode("DMAHC", 0x20000);
    event("\r\n");
    // The buffer is filled from the seed stored in the map file, cut to its low 16 bits, and this
    // must happen before the first Verify.
    if (!tester.FillWriteBuffer(static_cast<WORD>(seed))) return false;
    tester.BeginReadPass();
    dmarst("A");
    DWORD blocks = 0;
    double megabytes = 0;
    DWORD key = 0;
    LONG count = 0;
    bool end = false;
    // The loop relies on DMAHC mode at its top. The random command and the position check below
    // run in DMARW mode, so each of them switches back and restarts the DMA afterwards.
    while (!end) {
        if (!KeyboardCheck()) return false;
        dmarst("A");
        // The result is ignored on purpose of the loop's form: after the last line the key simply
        // stays, and the loop is left through the sense data, not through the end of the file.
        map.next(key, count);
        const bool data = key < DataKeyLimit;
        // For data the key is the block length in bytes, so a key of 0x40000 adds 0.25 MB.
        if (data) megabytes += key / 1048576.0;
        // Chance() stands first so that a random number is drawn for marks too. A mark key is kept
        // away from Verify because it does not fit the 24-bit length: 0xEEEEEEEE would be cut to
        // 0xEEEEEE.
        if (Chance(verify) && data) {
            eventf("VarRd: Verify Blk_Num=0x%lx Blk_Siz=0x%lx Total MB=%g\r\n", blocks, key, megabytes);
            if (!commands.Verify6Any(0, byteOf(key, 16), byteOf(key, 8), byteOf(key, 0), 0))
                return tester.ReportFailure(Source, __LINE__, true);
        } else {
            DWORD length = key;
            int siliBit = 0;
            if (Chance(sili)) {
                // With SILI set the drive does not report a block shorter than the request, so the
                // length need not match the map. The draw runs from the minimum to twice the
                // minimum plus the maximum, rounded down to a multiple of 4: 4 and 100 give 4 to
                // 108.
                length = (ComTestMinBlockSize + WideRandom() % (ComTestMinBlockSize + ComTestMaxBlockSize + 1)) & ~DWORD(3);
                if (length < DriveBlockLimits.minimum) length = DriveBlockLimits.minimum;
                siliBit = 1;
            } else if (!data) {
                // The filemark and end-of-data keys are read as short blocks: the drive reports the
                // mark. They become 8 before the granule adjustment, which would otherwise turn them
                // into a length no read can carry.
                length = 8;
            }
            // Counts the length up to the next multiple of the granule: 10 with a granule of 4
            // becomes 12. If the count touches either drive limit on the way, it restarts from
            // half the maximum. A length that is already aligned is not checked against the limits
            // here.
            while (length % granuleSize() != 0) {
                ++length;
                if (length <= DriveBlockLimits.minimum || length >= DriveBlockLimits.maximum)
                    length = DriveBlockLimits.maximum / 2;
            }
            eventf("VarRd: Sili=%d Blk_Num=0x%lx Blk_Siz=0x%lx Total MB=%g\r\n", siliBit, blocks, length, megabytes);
            // SILI is bit 1 of the second CDB byte, hence twice the flag; bit 0, the fixed bit,
            // stays clear, so the three length bytes mean bytes and not blocks.
            if (!commands.Read6Any(static_cast<ui8>(2 * siliBit), byteOf(length, 16), byteOf(length, 8),
                                   byteOf(length, 0), 0))
                return tester.ReportFailure(Source, __LINE__, true);
        }
        if (get_f_status("TE") == 0) {
            ++blocks;
        } else {
            CdbIssuer issuer;
            // Remembered before Request Sense goes out, since that is a command of its own and the
            // error reports below concern the read or verify.
            issuer.RememberCommand();
            RequestSenseCommand sense;
            if (!commands.RequestSense(0, 0, 0)) {
                tester.ReportFailure(Source, __LINE__, false);
                eventAndError("VarReadPass(): Request Sense Failed\r\n");
                return false;
            }
            if (sense.CheckSense(SENSE_FILEMARK_DETECTED, 0)) {
                // A filemark takes up a logical position like a block, so it is counted; end of
                // data is not. RdPos() below compares this count with the drive's position.
                ++blocks;
                if (key != FilemarkKey) {
                    issuer.ReportCommandError(true);
                    sense.PrintSense();
                    eventAndError("VarReadPass(): Unexpected Filemark encountered\r\n");
                    return false;
                }
                event("Filemark encountered\r\n");
            } else if (sense.CheckSense(SENSE_END_OF_DATA, 0)) {
                if (key != EndOfDataKey) {
                    issuer.ReportCommandError(true);
                    sense.PrintSense();
                    eventAndError("VarReadPass(): Unexpected EOD encountered\r\n");
                    return false;
                }
                end = true;
                event("EOD encountered\r\n");
            } else {
                issuer.ReportCommandError(true);
                sense.PrintSense();
                eventAndError("VarReadPass(): Unexpected Ending Status\r\n");
                return false;
            }
        }
        // The command may report end of medium, which ends the pass without an end-of-data record
        // having been seen.
        if (Chance(randomVar)) {
            xfermode("DMARW", 0x20000);
            const int r = GenerateRandomCmd();
            if (r == 2) return false;
            if (r == 1) end = true;
            xfermode("DMAHC", 0x20000);
            dmarst("A");
        }
        if (Chance(checkPos)) {
            xfermode("DMARW", 0x20000);
            if (!RdPos(blocks)) return false;
            xfermode("DMAHC", 0x20000);
            dmarst("A");
        }
    }
    map.close();
    ModuleLogAndShow("      End Variable Block Read Pass: Read/Verified 0x%lx blocks\r\n", blocks);
    return true;
}

// Reads "ctmap2.dat" records as runs of equal blocks with requests of random size that ignore
// where a run ends. The variable count holds what is left of the current run after the request;
// below zero, its negation is the residue the drive must report. Example: a run of 10 read 4 at a
// time leaves 6, 2, then -2, so the third command must end with residue 2.
bool TestComTest::FixedReadPass() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    ModuleLogAndShow("      Fixed Block Read Pass\r\n");
    const double verify = ChanceOf(ComTestChanceVerify);
    const double checkPos = ChanceOf(ComTestChanceCheckPosDuringFixed);
    const double randomFixed = ChanceOf(ComTestChanceRandomFixed);
    MapReader map("ctmap2.dat");
    if (!map.open()) {
        tester.ReportError("FixedReadPass(): Unable to open map file for reading\r\n");
        return false;
    }
    set_fixed(1);
    const DWORD seed = map.seed();
    // This mode stays for the whole pass, so unlike in VarReadPass() the random commands and
    // position checks need no switching.
    xfermode("DMARW", 0x20000);
    if (!tester.FillWriteBuffer(static_cast<WORD>(seed))) return false;
    tester.BeginReadPass();
    dmarst("A");
    double megabytes = 0, kilobytes = 0;
    bool end = false, afterFilemark = false;
    DWORD blocks = 0;

    DWORD key = 0;
    LONG count = 0;
    // The first record is loaded ahead of the loop because the drive needs a matching block length
    // before the first fixed read; later lengths are set when a read runs into them.
    map.next(key, count);
    if (key < DriveBlockLimits.minimum)
        key += DriveBlockLimits.minimum;
    else if (key > DriveBlockLimits.maximum)
        key = DriveBlockLimits.maximum;
    // Rounds up to a whole granule: 10 with a granule of 4 gives 13 / 4 = 3, times 4 = 12.
    key = (key + granuleSize() - 1) / granuleSize() * granuleSize();
    if (!ChangeBlockSize(key)) return false;

    const DWORD perCommand = ComTestFixedWriteMaxBlksPerCmd ? ComTestFixedWriteMaxBlksPerCmd : 1;
    while (!end) {
        dmarst("A");
        if (!KeyboardCheck()) return false;
        // Between 1 and the configured maximum; a configured 0 was raised to 1 above so the modulo
        // is defined.
        const DWORD d = WideRandom() % perCommand + 1;
        // Right after a filemark this is charged to the used-up filemark record, whose count is 0,
        // and gives -d. That is the right expectation if the very first block already stops the
        // read; otherwise the next record replaces it below.
        count -= static_cast<LONG>(d);
        if (afterFilemark) {
            // After a filemark the next block length is not known: the drive's current one.
            if (!commands.ModeSense6Good(0, 0, 0, 28, 0)) {
                tester.ReportFailure(Source, __LINE__, false);
                tester.ReportError("FixedReadPass(): Mode Sense failed\r\n");
                return false;
            }
            // Until the next record is loaded, key still holds the filemark key, which would spoil
            // the byte totals.
            key = ModeSenseCommand().GetBlockLength();
        }
        // Multiplied as double because blocks times length can exceed 32 bits.
        const double bytes = static_cast<double>(d) * key;
        megabytes += bytes / 1048576;
        // The full request is counted in advance; if the command stops early, the residue is taken
        // back below.
        blocks += d;
        kilobytes += bytes / 1024;
        bool sent;
        if (Chance(verify)) {
            eventf("FixedRead: Verifying 0x%lx Blocks, Total Blocks 0x%lx Total MB %g\r\n", d, blocks, megabytes);
            sent = commands.Verify6Any(1, byteOf(d, 16), byteOf(d, 8), byteOf(d, 0), 0);
        } else {
            eventf("FixedRead: Reading 0x%lx Blocks, Total Blocks 0x%lx Total MB %g\r\n", d, blocks, megabytes);
            sent = commands.Read6Any(1, byteOf(d, 16), byteOf(d, 8), byteOf(d, 0), 0);
        }
        if (!sent) return tester.ReportFailure(Source, __LINE__, true);
        const bool good = get_f_status("TE") == 0;
        // The read after the filemark succeeded, so its blocks belong to the next record, which is
        // loaded now and charged with them.
        if (afterFilemark && good) {
            map.next(key, count);
            count -= static_cast<LONG>(d);
            afterFilemark = false;
        }
        if (!good) {
            CdbIssuer issuer;
            issuer.RememberCommand();
            RequestSenseCommand sense;
            if (!commands.RequestSense(0, 0, 0)) {
                issuer.ReportCommandError(true);
                eventAndError("FixedReadPass(): Request Sense Failed\r\n");
                return false;
            }
            // For a fixed-block command the information field holds the requested blocks that were
            // not transferred.
            const LONG residue = static_cast<LONG>(sense.GetInformation());
            // A residue smaller than the request means that data was read after the filemark
            // before the stop, so the next record has begun and must be loaded first. With residue
            // equal to d nothing was read: another mark or a new block length follows at once, and
            // the -d in count already fits.
            if (afterFilemark && residue != static_cast<LONG>(d)) {
                map.next(key, count);
                count -= static_cast<LONG>(d);
            }
            const LONG k = count;
            afterFilemark = false;
            // The run is used up, so a stop is expected here and the residue decides whether it
            // came at the right block.
            if (k <= 0) {
                kilobytes -= static_cast<double>(residue) * key / 1024;
                megabytes -= static_cast<double>(residue) * key / 1048576;
                // Drops the unread blocks and adds one for the object that stopped the read, since
                // the drive is positioned behind it. In the example above 12 - 2 + 1 = 11: ten
                // blocks of the run and the first of the next.
                blocks = blocks - static_cast<DWORD>(residue) + 1;
                eventf("FixedReadPass(): Overshoot Residue 0x%lx, Actual Position 0x%lx\r\n", residue, blocks);
                if (residue + k != 0) {
                    issuer.ReportCommandError(true);
                    sense.PrintSense();
                    char line[200];
                    FormatText(line, sizeof line, "FixedReadPass(): Error with residue Actual: 0x%lx Expected: 0x%lx\r\n",
                               residue, -k);
                    eventAndError(line);
                    return false;
                }
                // The object that stopped the read is the first one of the next record, so that
                // record starts with one already consumed.
                map.next(key, count);
                count -= 1;
                // An incorrect length marks the start of a run with another block length; the
                // drive is switched to it before the next request.
                if (sense.GetIncorrectLength() && sense.GetAsc() == 0) {
                    if (!ChangeBlockSize(key)) return false;
                } else if (sense.GetFilemark() && sense.GetSenseKey() == SK_NO_SENSE) {
                    if (key != FilemarkKey) {
                        event("Unexpected Filemark Encountered\r\n");
                        issuer.ReportCommandError(true);
                        sense.PrintSense();
                        tester.ReportError("FixedReadPass(): Unexpected Filemark encountered\r\n");
                        return false;
                    }
                    event("Filemark Encountered\r\n");
                    afterFilemark = true;
                } else if (sense.GetSenseKey() == SK_BLANK_CHECK) {
                    event("EOD Encountered\r\n");
                    end = true;
                    count -= 1;
                } else {
                    event("Expected Error status\r\n");
                    issuer.ReportCommandError(true);
                    sense.PrintSense();
                    tester.ReportError("FixedReadPass(): Expected Ending Status\r\n");
                    return false;
                }
            } else {
                // The run should still have blocks, so a stop is accepted in one case: the drive
                // reports blank check and the next record is the end of data. The map then counts
                // more blocks than reached the tape.
                eventf("FixedReadPass(): Exp Res. 0x%lx\r\n", static_cast<DWORD>(-k));
                map.next(key, count);
                if (sense.GetSenseKey() == SK_BLANK_CHECK && key == EndOfDataKey) {
                    event("EOD detected (Volume Overflow on last write pass)\r\n");
                    end = true;
                    count -= 1;
                } else {
                    issuer.ReportCommandError(true);
                    sense.PrintSense();
                    eventAndError("FixedReadPass(): Unexpected Ending Command\r\n");
                    return false;
                }
            }
        }
        if (Chance(randomFixed)) {
            const int r = GenerateRandomCmd();
            if (r == 2) return false;
            if (r == 1) end = true;
        }
        // Skipped at the end, where blocks need not equal the position: one branch has counted the
        // end of data as an object, the other has kept the unread part of the request.
        if (Chance(checkPos) && !end && !RdPos(blocks)) return false;
    }
    map.close();
    ModuleLogAndShow("      End Fixed Block Read Pass: Read 0x%lx blocks, %lf MBs\r\n", blocks, kilobytes / 1024);
    return true;
}

// Turns the map into a list ordered by position: a head marker, one marker per filemark and the
// end of data. Example: two blocks, a filemark and one block give 4 objects and the markers 0, 2
// and 4 with ordinals -1, 1 and 2. SpacingPass() uses objects as the end-of-data position, which
// holds while each line has a count of 1.
bool TestComTest::buildMarkers(std::list<Marker>& markers, DWORD& objects, DWORD& filemarks) {
    MapReader map("ctmap.dat");
    if (!map.open()) {
        ModuleTester->ReportError("SpacingPass(): Unable to open map file for reading\r\n");
        return false;
    }
    map.seed();
    markers.clear();
    // The head lets the search for the previous marker succeed from any position.
    markers.push_back({0, 0, -1});
    DWORD position = 0;
    filemarks = 0;
    objects = 0;
    DWORD key = 0;
    LONG count = 0;
    for (;;) {
        // Without an end-of-data line the predictions would have no upper bound, so such a map
        // fails the pass.
        if (!map.next(key, count)) {
            ModuleTester->ReportError("SpacingPass(): No EOD marker in ctmap.dat\r\n");
            return false;
        }
        if (key == EndOfDataKey) break;
        ++objects;
        if (key == FilemarkKey) {
            // The position stored is the one in front of the filemark; ordinals start at 1.
            markers.push_back({position, FilemarkKey, static_cast<LONG>(++filemarks)});
            eventf("Fm Enc Num 0x%lx pos 0x%lx\r\n", filemarks, position);
        }
        position += static_cast<DWORD>(count);
    }
    // The ordinal one past the last filemark lets the filemark arithmetic treat the end of data
    // like a further mark.
    markers.push_back({position, EndOfDataKey, static_cast<LONG>(filemarks + 1)});
    eventf("EOD Enc pos 0x%lx\r\n", position);
    return true;
}

// Runs count random locates and spaces. For each, the markers give the expected status, sense and
// end position, the command is sent, the sense is compared, and now and then the position is
// checked or some blocks are read. A wrong prediction of the position would falsify the ones after
// it, since the tape is not rewound between commands.
bool TestComTest::SpacingPass(DWORD count) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    ModuleLogAndShow("      Space Pass\r\n");
    std::list<Marker> markers;
    DWORD objects = 0, n = 0;
    if (!buildMarkers(markers, objects, n)) return false;
    // A map of fewer than two objects leaves the ranges at one: a locate to 0, no spacing.
    auto atLeastOne = [](DWORD v) { return v ? v : 1; };
    tester.BeginReadPass();

    auto failText = [&] {
        LogStandard(expect_.expectation);
        LogStandard("\r\n");
        LogStandard(expect_.failure);
    };
    // The position in front of the next command; g is the one predicted after it and becomes c at
    // the end of the round.
    DWORD c = 0;
    for (DWORD d = 0; d < count; ++d) {
        if (!KeyboardCheck()) return false;
        // Every branch below sets it; one that did not would keep the position.
        DWORD g = c;  // NOLINT(clang-analyzer-deadcode.DeadStores)
        bool sent = true;
        // The head is skipped. The end-of-data marker stands at the highest position, so for
        // positions up to objects a marker is found. A position exactly on a filemark gives that
        // filemark, as it still lies ahead.
        auto firstAtOrBeyond = [&](DWORD at) {
            auto m = std::next(markers.begin());
            while (m != markers.end() && m->position < at) ++m;
            return m;
        };
        // Sends the variant that fits the prediction: one expects good status, the other a check
        // condition. Only the chosen function is called, which is why the space to end of data can
        // pass an empty second one.
        auto issue = [&](bool check, const std::function<bool()>& good, const std::function<bool()>& checked) {
            if (check) {
                if (!checked()) {
                    failText();
                    return false;
                }
                return true;
            }
            if (!good()) {
                LogStandard(expect_.failure);
                return false;
            }
            return true;
        };
        if (Chance(0.1)) {
            // Reaches about a tenth past the end: 100 objects give 0 to 109. Block 100 is the end
            // of data itself and still a good locate; 101 to 109 must fail and leave the tape at
            // 100.
            const DWORD block = WideRandom() % atLeastOne(objects * 11 / 10);
            eventf("Sp Pass(0x%lx/0x%lx): Locate Block# 0x%lx CurrPos 0x%lx Immed=0x%x\r\n", d, count, block, c, 0);
            const bool beyond = block > objects;
            if (beyond)
                SetSpaceExpectation(2, 8, 0x00, 0x05);
            else
                SetSpaceExpectation(0, 0, 0, 0);
            auto locate = [&](bool check) {
                const ui8 b3 = byteOf(block, 24), b4 = byteOf(block, 16), b5 = byteOf(block, 8), b6 = byteOf(block, 0);
                return check ? commands.Locate10Check(0, 0, b3, b4, b5, b6, 0, 0, 0)
                             : commands.Locate10Good(0, 0, b3, b4, b5, b6, 0, 0, 0);
            };
            sent = issue(beyond, [&] { return locate(false); }, [&] { return locate(true); });
            g = beyond ? objects : block;
        } else {
            auto m = firstAtOrBeyond(c);
            if (Chance(0.03)) {
                SetSpaceExpectation(0, 0, 0, 0);
                // The count has no meaning for a space to end of data, so any value must lead to
                // the same position.
                const DWORD r = WideRandom() & 0xFFFFFF;
                eventf("Sp Pass(0x%lx/0x%lx): Sp EOD Count 0x%lx CurrPos 0x%lx\r\n", d, count, r, c);
                sent = issue(false, [&] { return commands.Space6Good(3, byteOf(r, 16), byteOf(r, 8), byteOf(r, 0), 0); },
                             {});
                g = objects;
            } else if (Chance(0.1)) {
                // The signed filemark count is scaled to the tape so that hits and overruns both
                // occur: 9 filemarks give -3 to 2, and 2 give -2 to 1. Without filemarks it is -3
                // to 2, where any count but 0 must run into an end of the tape.
                LONG o;
                if (n >= 3)
                    o = static_cast<LONG>(WideRandom() % (2 * n / 3)) - static_cast<LONG>(n / 3);
                else if (n >= 1)
                    o = static_cast<LONG>(WideRandom() % (2 * n)) - static_cast<LONG>(n);
                else
                    o = static_cast<LONG>(WideRandom() % 6) - 3;
                DWORD t = c;
                if (o == 0) {
                    SetSpaceExpectation(0, 0, 0, 0);
                } else if (o < 0) {
                    // The marker ahead has ordinal k, so k - 1 filemarks lie behind. With k = 4 a
                    // count of -3 gives 0 and is possible, while -4 gives -1 and runs into the
                    // beginning.
                    if (m->ordinal + o - 1 < 0) {
                        SetSpaceExpectation(2, 0, 0x00, 0x04);
                        t = 0;
                    } else {
                        for (LONG s = 0; s < -o; ++s) --m;
                        SetSpaceExpectation(0, 0, 0, 0);
                        // Spacing backwards stops on the beginning side of the filemark, which is
                        // the position the marker stores.
                        t = m->position;
                    }
                    eventf("Sp Pass(0x%lx/0x%lx): Sp FM Count -0x%lx CurrPos 0x%lx\r\n", d, count, -o, c);
                } else {
                    // The o-th filemark ahead has ordinal k + o - 1. With 5 filemarks and k = 4, a
                    // count of 2 reaches number 5, while 3 would need number 6 and ends at the end
                    // of data.
                    if (static_cast<LONG>(n) < m->ordinal + o - 1) {
                        SetSpaceExpectation(2, 8, 0x00, 0x05);
                        t = objects;
                    } else {
                        // One step fewer than the count, because m is already the first filemark
                        // ahead; the tape then stops behind the mark, hence the + 1 below.
                        for (LONG s = 0; s < o - 1; ++s) ++m;
                        SetSpaceExpectation(0, 0, 0, 0);
                        t = m->position + 1;
                    }
                    eventf("Sp Pass(0x%lx/0x%lx): Sp FM Count +0x%lx CurrPos 0x%lx\r\n", d, count, o, c);
                }
                // Moved after the events above have logged the old position; g takes it over once
                // the command is sent.
                if (o != 0) c = t;
                // The CDB holds the count as a 24-bit two's complement number: -2 becomes
                // 0xFFFFFE.
                const DWORD v = static_cast<DWORD>(o) & 0xFFFFFF;
                sent = issue(
                    expect_.status == 2, [&] { return commands.Space6Good(1, byteOf(v, 16), byteOf(v, 8), byteOf(v, 0), 0); },
                    [&] { return commands.Space6Check(1, byteOf(v, 16), byteOf(v, 8), byteOf(v, 0), 0); });
                g = c;
            } else {
                // The signed block count covers about a third of the tape each way: 90 objects
                // give -30 to 29.
                const LONG v = static_cast<LONG>(WideRandom() % atLeastOne(2 * objects / 3)) - static_cast<LONG>(objects / 3);
                LONG target = static_cast<LONG>(c) + v;
                if (v < 0) {
                    eventf("Sp Pass(0x%lx/0x%lx): Sp Blk Count -0x%lx CurrPos 0x%lx\r\n", d, count, -v, c);
                    const auto p = std::prev(m);
                    // Strictly behind the nearest marker no mark is crossed. With a filemark at 2
                    // and the tape at 5, a count of -2 ends at 3 and is good.
                    if (static_cast<LONG>(p->position) < target) {
                        SetSpaceExpectation(0, 0, 0, 0);
                    } else if (p->key == FilemarkKey) {
                        SetSpaceExpectation(2, 0, 0x00, 0x01);
                        // In the same example -3 would end at 2, across the filemark: the drive
                        // reports the mark and stops in front of it.
                        target = static_cast<LONG>(p->position);
                    } else {
                        // The marker is the head here. Arriving exactly at 0 is a good space; a
                        // target below 0 is stopped at the beginning and reported.
                        if (target != 0)
                            SetSpaceExpectation(2, 0, 0x00, 0x04);
                        else
                            SetSpaceExpectation(0, 0, 0, 0);
                        target = 0;
                    }
                } else {
                    eventf("Sp Pass(0x%lx/0x%lx): Sp Blk Count +0x%lx CurrPos 0x%lx\r\n", d, count, v, c);
                    // Stopping right in front of a marker is still good: from 0 with a filemark at
                    // 2, a count of 2 succeeds, while 3 crosses the mark and ends behind it, at 3.
                    if (static_cast<LONG>(m->position) >= target || v == 0) {
                        SetSpaceExpectation(0, 0, 0, 0);
                    } else if (m->key == FilemarkKey) {
                        SetSpaceExpectation(2, 0, 0x00, 0x01);
                        target = static_cast<LONG>(m->position) + 1;
                    } else {
                        SetSpaceExpectation(2, 8, 0x00, 0x05);
                        target = static_cast<LONG>(objects);
                    }
                }
                g = static_cast<DWORD>(target);
                const DWORD u = static_cast<DWORD>(v) & 0xFFFFFF;
                sent = issue(
                    expect_.status == 2, [&] { return commands.Space6Good(0, byteOf(u, 16), byteOf(u, 8), byteOf(u, 0), 0); },
                    [&] { return commands.Space6Check(0, byteOf(u, 16), byteOf(u, 8), byteOf(u, 0), 0); });
            }
        }
        if (!sent) return tester.ReportFailure(Source, __LINE__, true);

        if (expect_.status == 2) {
            CdbIssuer issuer;
            issuer.RememberCommand();
            RequestSenseCommand sense;
            if (!commands.RequestSense(0, 0, 0)) {
                failText();
                event("SpacingPass(): Request Sense Failed\r\n");
                return tester.ReportFailure(Source, __LINE__, true);
            }
            if (!sense.CheckSense(expect_.key, expect_.asc, expect_.ascq, 0)) {
                issuer.ReportCommandError(true);
                sense.PrintSense();
                failText();
                event("SpacingPass(): Actual sense data doesn't match expected\r\n");
                return tester.ReportFailure(Source, __LINE__, true);
            }
            if (expect_.key == 0 && expect_.ascq == 0x01)
                event("Filemark hit\r\n");
            else if (expect_.key == 8 && expect_.ascq == 0x05)
                event("EOD hit\r\n");
            else
                event("BOD hit\r\n");
        }
        // Only a failure matters here; an end-of-medium result does not stop the pass.
        if (Chance(0.1) && GenerateRandomCmd() == 2) return false;
        if (Chance(0.2)) {
            xfermode("DMARW", 0x20000);
            // Compares the predicted position with the drive's own, so a drive that returns the
            // right sense but stops elsewhere is caught.
            if (!RdPos(g)) return false;
        }
        if (Chance(0.09)) {
            DWORD i = g;
            DWORD number = 1;
            do {
                // From 128 to 131199 bytes; with SILI set the size need not match the block.
                const DWORD size = (WideRandom() & 0x1FFFF) + 128;
                eventf("Sp Pass(0x%lx/0x%lx): Reading SILI=1 Block# 0x%lx Size# 0x%lx CurrPos 0x%lx\r\n", d, count, number,
                       size, i);
                dmarst("A");
                if (!commands.Read6Any(2, byteOf(size, 16), byteOf(size, 8), byteOf(size, 0), 0))
                    return tester.ReportFailure(Source, __LINE__, true);
                // A block or a filemark moves the tape on by one object; the end-of-data case
                // below takes this back.
                g = i + 1;
                if (get_f_status("TE") != 0) {
                    CdbIssuer issuer;
                    issuer.RememberCommand();
                    RequestSenseCommand sense;
                    if (!commands.RequestSense(0, 0, 0)) return tester.ReportFailure(Source, __LINE__, true);
                    const auto m = firstAtOrBeyond(i);
                    // A read may end with a check condition only at a marker, so an error at any
                    // other position fails the pass. At a marker the kind of mark must match the
                    // sense as well.
                    if (m == markers.end() || i != m->position) {
                        issuer.ReportCommandError(true);
                        sense.PrintSense();
                        tester.ReportFailure(Source, __LINE__, false);
                        eventAndError("SpacingPass(): Unexpected error\r\n");
                        return false;
                    }
                    if (sense.CheckSense(SENSE_END_OF_DATA, 0) && m->key == EndOfDataKey) {
                        event("EOD encountered\r\n");
                        g = i;
                    } else if (sense.CheckSense(SENSE_FILEMARK_DETECTED, 0) && m->key == FilemarkKey) {
                        event("Filemark encountered\r\n");
                    } else {
                        issuer.ReportCommandError(true);
                        sense.PrintSense();
                        tester.ReportFailure(Source, __LINE__, false);
                        eventAndError("SpacingPass(): Unknown (expected) error\r\n");
                        return false;
                    }
                }
                i = g;
                ++number;
            } while (Chance(0.09));
        }
        // The next prediction starts here, including the blocks just read.
        c = g;
    }
    markers.clear();
    ModuleLogAndShow("      End Space Pass: Performed 0x%lx Space/Locate commands\r\n", count);
    return true;
}
