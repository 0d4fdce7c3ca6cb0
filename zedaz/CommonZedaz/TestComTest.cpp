#include "zedaz/CommonZedaz/TestComTest.h"

#include <cstdlib>

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/crt_conio.h"
#include "platform/crt/crt_stdio.h"
#include "platform/crt/crt_time.h"
#include "platform/crt/rand.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestComTest";
const BYTE Partitions[6] = {0, 1, 7, 13, 19, 20};

// One line of a map file (the MSVC printf forms: "%lx" of a 32-bit value).
template <class... Args>
void mapLine(FILE* file, const char* format, const Args&... args) {
    char line[64];
    FormatText(line, sizeof line, format, args...);
    crt::fputs(line, file);
}

// Closes a write pass's map file on every early return; the pass's own close clears the pointer.
struct MapCloser {
    FILE*& file;
    ~MapCloser() {
        if (file) crt::fclose(file);
    }
};

// Closes a map that a write pass wrote: false when the disk did not take all of it (a full disk).
// The passes that follow would check the tape against a map cut short.
bool closeMap(FILE*& file) {
    const bool written = crt::ferror(file) == 0;
    const bool closed = crt::fclose(file) == 0;
    file = nullptr;
    return written && closed;
}

// A block length raised to the next multiple of the drive's granule; one outside the drive's
// limits becomes half its maximum.
DWORD toGranule(DWORD length) {
    const DWORD granule = DriveBlockLimits.granuleSize ? DriveBlockLimits.granuleSize : 1;
    DWORD n = (length + granule - 1) / granule * granule;
    if (n < DriveBlockLimits.minimum || n > DriveBlockLimits.maximum) n = DriveBlockLimits.maximum / 2;
    return n;
}

}  // namespace

// ---- the event ring and the map ring ------------------------------------------------------------

void EventRing::Start() {
    started_ = crt::time(nullptr);
    entries_.clear();
    entries_.push_back({0, "First RB Entry\n"});
}

void EventRing::Add(const char* text) {
    if (entries_.size() >= Capacity) entries_.pop_front();
    const LONG seconds = static_cast<LONG>(crt::time(nullptr) - started_);
    entries_.push_back({seconds, CString(text ? text : "").Left(static_cast<int>(TextLimit))});
}

void EventRing::Dump() const {
    LogStandard("\r\n\r\n");
    CString when = crt::ctime(&started_);
    when.TrimRight("\n");
    ModuleLog("**RingBuffer Started on %s **\r\n", when.GetString());
    LogStandard("**Entry Times are elapsed since ringbuffer initialization**\r\n");
    LogStandard("****************Contents of Buffer Storage*****************\r\n\r\n");
    for (const Entry& e : entries_) {
        char stamp[40];
        FormatText(stamp, sizeof stamp, "%d:%02d:%02d ", e.seconds / 3600, e.seconds / 60 % 60, e.seconds % 60);
        LogStandard((CString(stamp) + e.text).GetString());
    }
}

void PositionMapRing::Clear() { read_ = write_ = size_ = 0; }

void PositionMapRing::Push(const MapRecord& record) {
    if (record.count == 0) return;
    if (size_ != 0) write_ = (write_ + 1) % Size;
    keys_[write_] = record.key;
    counts_[write_] = record.count;
    ++size_;
}

void PositionMapRing::PopToFile(FILE* file) {
    if (size_ == 0) return;
    WriteMapRecord(file, {keys_[read_], counts_[read_]});
    --size_;
    read_ = (read_ + 1) % Size;
}

const MapRecord& PositionMapRing::Back(int n) const {
    static MapRecord record;
    const int at = ((write_ - n) % Size + Size) % Size;
    record = {keys_[at], counts_[at]};
    return record;
}

void WriteMapRecord(FILE* file, const MapRecord& record) {
    if (record.key == FilemarkKey) {
        for (DWORD i = 0; i < record.count; ++i) mapLine(file, "%lx 1\n", FilemarkKey);
        return;
    }
    mapLine(file, "%lx %lx\n", record.key, record.count);
}

// ---- the module -----------------------------------------------------------------------------------

TestComTest::TestComTest(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 2;
}

bool TestComTest::Chance(double c) {
    const int r = crt::rand();
    return c >= 1.0 || static_cast<double>(r) / 32767.0 < c;
}

DWORD TestComTest::WideRandom() {
    const DWORD r1 = static_cast<DWORD>(crt::rand());
    const DWORD r2 = static_cast<DWORD>(crt::rand());
    return r1 * 32768 + r2;
}

double TestComTest::ChanceOf(const CString& text) { return std::strtod(text.GetString(), nullptr); }

void TestComTest::eventAndError(const char* text) {
    events_.Add(text);
    ModuleTester->ReportError(text);
}

bool TestComTest::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    bool passed = true;
    if (index == 0) passed = RunSubtest1();
    if (index == 1) passed = Subtest2();
    end_run_hook();
    if (!passed) events_.Dump();
    return passed;
}

bool TestComTest::setDensity(DWORD density) {
    ScsiCommands commands;
    const ui8 length = ModeSelectCommand().PrepareVendorSetting(VendorSetting::ForceDensity, density);
    return commands.ModeSelect6Good(0x10, 0, 0, length, 0);
}

bool TestComTest::cleanUp() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    bool ok = true;
    if (ComTestForceDensity) {
        ModuleLogAndShow("    Forcing Density back to 0=automatic\r\n");
        if (!setDensity(0)) {
            tester.ReportError("WriteParametersToLog: Mode Select failed");
            ok = false;
        }
    }
    event("Allowing Medium Removal...\r\n");
    if (!commands.PreventAllowGood(0, 0, 0, 0, 0)) {
        tester.ReportError("RunSubtest1(): Allow Medium Removal failed\r\n");
        ok = false;
    }
    event("Unreserving Unit...\r\n");
    if (!commands.Release6Good(0, 0, 0, 0, 0)) {
        tester.ReportError("RunSubtest1(): Unreserve Unit failed\r\n");
        ok = false;
    }
    return ok;
}

bool TestComTest::RunSubtest1() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    events_.Start();
    end_run_hook();
    set_sili(1);
    reset_hook();
    set_status_mask(0xFF);
    if (!commands.TestUnitReadyGood()) return tester.ReportFailure(Source, __LINE__, true);

    DWORD seed = ComTestSeed & 0xFFFF;
    if (seed == 0) {
        crt::srand(static_cast<unsigned>(crt::time(nullptr)));
        seed = static_cast<DWORD>(crt::rand());
    }
    ModuleLog("    Initial Random Seed: %ld\r\n", seed);
    ModuleLog("    Pass Count: %ld\r\n", ComTestPassCount == 0 ? -1 : static_cast<LONG>(ComTestPassCount));
    const DWORD limit = LogTotalBlockCount(ComTestTotalBlockCount);
    if (!WriteParametersToLog()) return false;
    if (SkipForAdapterLimits(ComTestMinBlockSize, ComTestMaxBlockSize, IniComTestMaxBlockSize, "ComTestMaxBlockSize"))
        return true;
    if (ComTestFixedWriteMaxBlksPerCmd != IniComTestFixedWriteMaxBlksPerCmd)
        LogHbaLimitation("ComTestFixedWriteMaxBlksPerCmd", ComTestFixedWriteMaxBlksPerCmd, IniComTestFixedWriteMaxBlksPerCmd);
    eventf("\tMin:0x%lx Max:0x%lx Granul:0x%lx\r\n", DriveBlockLimits.minimum, DriveBlockLimits.maximum,
           DriveBlockLimits.granularity);

    const DWORD passes = ComTestPassCount == 0 ? 0xFFFFFFFF : ComTestPassCount;
    return ForEachTestPartition(Partitions, [&] {
        for (DWORD pass = 1; pass <= passes; ++pass) {
            SeedModuleRandom(seed);
            ModuleLogAndShow("    Current Pass: %ld Current Random Seed: %ld\r\n", pass, seed);
            if (!TestPass(limit)) {
                cleanUp();
                return false;
            }
            seed = static_cast<DWORD>(crt::rand());
            if (pass == 0xFFFFFFFF) break;
        }
        return cleanUp();
    });
}

bool TestComTest::Subtest2() {
    if (!IsVrkP3) {
        ModuleLogAndShow("*****Skipping- Not a Orbel drive!\r\n\r\n");
        return true;
    }
    const ErrorInjection on{ComTestHeadClog, ComTestInjectWrHoles, ComTestInjectRdHoles, ComTestForceErasureChance,
                            ComTestForcePartialChance};
    if (!SetUpErrorInjection(on, Source)) return false;
    const bool passed = RunSubtest1();
    // The injection goes off whatever the result: later modules must not write into holes.
    const bool off = SetUpErrorInjection(ErrorInjection{0, 0, 0, 0, 0}, Source);
    return passed && off;
}

bool TestComTest::WriteParametersToLog() {
    Tester& tester = *ModuleTester;
    tester.LogDataPattern();
    ModuleLog("    Min Block Size: %ld\r\n", ComTestMinBlockSize);
    ModuleLog("    Max Block Size: %ld\r\n", ComTestMaxBlockSize);
    tester.LogDisconnectMode();
    LogStandard(ComTestVarBlockWriting ? "    Variable Writing=T\r\n" : "    Variable Writing=F\r\n");
    LogStandard(ComTestVarBlockReading ? "    Variable Reading=T\r\n" : "    Variable Reading=F\r\n");
    LogStandard(ComTestFixedBlockWriting ? "    Fixed Writing=T\r\n" : "    Fixed Writing=F\r\n");
    LogStandard(ComTestFixedBlockReading ? "    Fixed Reading=T\r\n" : "    Fixed Reading=F\r\n");
    ModuleLog("    Chance of WriteFM instead of Write: %lf\r\n", ChanceOf(ComTestChanceWriteFM));
    ModuleLog("    Maximum number of FMs written per command: 0x%lx\r\n", ComTestMaxFMsPerCmd);
    ModuleLog("    Chance of executing other command (Var): %lf\r\n", ChanceOf(ComTestChanceRandomVar));
    ModuleLog("    Chance of executing other command (Fixed): %lf\r\n", ChanceOf(ComTestChanceRandomFixed));
    ModuleLog("    Chance of checking position (Var): %lf\r\n", ChanceOf(ComTestChanceCheckPosDuringVar));
    ModuleLog("    Chance of checking position (Fixed): %lf\r\n", ChanceOf(ComTestChanceCheckPosDuringFixed));
    ModuleLog("    Chance of Verify instead of a Read: %lf\r\n", ChanceOf(ComTestChanceVerify));
    ModuleLog("    Chance of SILI bit being set during Read: %lf\r\n", ChanceOf(ComTestChanceSILI));
    ModuleLog("    Chance of the immediate bit being set: %lf\r\n", ChanceOf(ComTestChanceImmed));
    ModuleLog("    Max blocks to write before changing blk size: 0x%lx\r\n", ComTestFixedWriteMaxSameSize);
    ModuleLog("    Max blocks per command (Fixed): 0x%lx\r\n", ComTestFixedWriteMaxBlksPerCmd);
    ModuleLog("    Chance of repositioning (Var): %lf\r\n", ChanceOf(ComTestChanceReposition));
    ModuleLog("    Max blocks to back up during reposition: 0x%lx\r\n", ComTestMaxNumBlksToBackUp);
    LogStandard(ComTestSpacing ? "    Spacing=T\r\n" : "    Spacing=F\r\n");
    ModuleLog("    Number of space commands in the Spacing pass: 0x%lx\r\n", ComTestSpaceCount);
    if (ComTestForceDensity) {
        ModuleLog("    Forcing Density to be: %ld\r\n\r\n", ComTestDensity);
        if (!setDensity(ComTestDensity)) {
            tester.ReportError("WriteParametersToLog: Mode Select failed");
            return false;
        }
    } else {
        LogStandard("    Not forcing Density\r\n\r\n");
    }
    return true;
}

bool TestComTest::TestPass(DWORD limit) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    xfermode("DMARW", 0x20000);
    auto rewind = [&](const char* failure) {
        event("Rewinding...\r\n");
        if (commands.RewindGood()) return true;
        tester.ReportFailure(Source, __LINE__, false);
        tester.ReportError(failure);
        return false;
    };
    if (!rewind("TestPass(): Rewind failed\r\n")) return false;
    if (ComTestVarBlockWriting) {
        if (!ChangeBlockSize(0) || !VarWritePass(limit)) return false;
        if (!rewind("TestPass(): Rewind failed after Var Write Pass\r\n")) return false;
    }
    if (ComTestSpacing) {
        event("Entering Space Pass\r\n");
        if (!SpacingPass(ComTestSpaceCount)) return false;
        if (!rewind("TestPass(): Rewind failed after Spacing Pass\r\n")) return false;
    }
    if (ComTestVarBlockReading) {
        if (!ChangeBlockSize(0) || !VarReadPass()) return false;
        if (!rewind("TestPass(): Rewind failed after Var Read Pass\r\n")) return false;
    }
    if (ComTestFixedBlockWriting) {
        if (!FixedWritePass(limit)) return false;
        if (!rewind("TestPass(): Rewind failed after Fixed Write Pass\r\n")) return false;
        if (!MergeMap()) return false;
    }
    if (ComTestFixedBlockReading) {
        if (!FixedReadPass()) return false;
        if (!rewind("TestPass(): Rewind failed after Fixed Read Pass\r\n")) return false;
    }
    return true;
}

void TestComTest::NextRecord(MapRecord& record, bool fixed) {
    if (Chance(ChanceOf(ComTestChanceWriteFM))) {
        record.key = FilemarkKey;
        record.count = WideRandom() % (ComTestMaxFMsPerCmd + 1);
        return;
    }
    record.count = fixed ? WideRandom() % (ComTestFixedWriteMaxBlksPerCmd ? ComTestFixedWriteMaxBlksPerCmd : 1) + 1 : 1;
    const DWORD span = ComTestMaxBlockSize - ComTestMinBlockSize + 1;
    DWORD size = (ComTestMinBlockSize + WideRandom() % (span ? span : 1)) & ~DWORD(3);
    if (size < DriveBlockLimits.minimum) size = DriveBlockLimits.minimum;
    if (ModuleTester->UseSasMultipleOf4()) size = Tester::RoundUpToMultipleOf4(size);
    record.key = size;
}

bool TestComTest::ChangeBlockSize(DWORD length) {
    eventf("Changing Block Size to 0x%lx\r\n", length);
    ScsiCommands commands;
    if (commands.SetBlockSize(length)) return true;
    return ModuleTester->ReportFailure(Source, __LINE__, true);
}

bool TestComTest::RdPos(DWORD expected) {
    ScsiCommands commands;
    event("RdPos: ");
    if (!commands.ReadPositionGood()) return ModuleTester->ReportFailure(Source, __LINE__, true);
    const PositionRecord& p = DrivePosition;
    eventf("Byte0: 0x%x, Phys: 0x%x,Cache: 0x%x,Log: 0x%x,Bytes:0x%x\r\n", p.flags, p.lastBlock, p.blocksInBuffer,
           p.firstBlock, p.bytesInBuffer);
    if (p.firstBlock == expected) return true;
    char line[200];
    FormatText(line, sizeof line, "Logical position wrong, Expected: 0x%lx, Received: 0x%lx\r\n", expected, p.firstBlock);
    ModuleTester->ReportError(line);
    return false;
}

int TestComTest::GenerateRandomCmd() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    switch (WideRandom() % 5) {
        case 0: {
            const LONG start = static_cast<LONG>(crt::time(nullptr));
            eventf("Allowing Medium Removal (Time: %ld)\r\n", start);
            if (!commands.PreventAllowAny(0, 0, 0, 0, 0)) {
                tester.ReportFailure(Source, __LINE__, true);
                return 2;
            }
            const LONG end = static_cast<LONG>(crt::time(nullptr));
            eventf("End Time %ld Elapsed Time %ld seconds\r\n", end, end - start);
            if (end - start >= 15) {
                event("Elapsed Time Too Large- Possible Flush Error\r\n");
                return 2;
            }
            if (get_f_status("TE") == 0) return 0;
            const CheckConditionSense sense = FetchCheckConditionSense();
            if (sense == CheckConditionSense::FetchFailed) {
                eventAndError("GenerateRandomCmd(): Request Sense failed\r\n");
                return 2;
            }
            if (sense == CheckConditionSense::EndOfMedium) {
                event("EOM reported on Allow Medium Removal command\r\n");
                return 1;
            }
            CdbIssuer().ReportCommandError(true);
            RequestSenseCommand().PrintSense();
            eventAndError("GenerateRandomCmd(): Error executing Allow Medium Removal\r\n");
            return 2;
        }
        case 1:
            event("Preventing Medium Removal\r\n");
            if (commands.PreventAllowGood(0, 0, 0, 1, 0)) return 0;
            tester.ReportError("GenerateRandomCmd(): Prevent/Allow Failed\r\n");
            return 2;
        case 2:
            event("Unreserving Unit\r\n");
            if (commands.Release6Good(0, 0, 0, 0, 0)) return 0;
            tester.ReportError("GenerateRandomCmd(): Release Unit Failed\r\n");
            return 2;
        case 3:
            event("Reserving Unit\r\n");
            if (commands.Reserve6Good(0, 0, 0, 0, 0)) return 0;
            tester.ReportError("GenerateRandomCmd(): Reserve Unit Failed\r\n");
            return 2;
        default:
            event("Read Block Limits: ");
            if (!commands.ReadBlockLimitsGood()) {
                tester.ReportError("GenerateRandomCmd(): Read Block Limits Failed\r\n");
                return 2;
            }
            eventf("Min:0x%lx Max:0x%lx Granul:0x%lx\r\n", DriveBlockLimits.minimum, DriveBlockLimits.maximum,
                   DriveBlockLimits.granularity);
            return 0;
    }
}

namespace {

const char* tapeAlertName(int flag) {
    switch (flag) {
        case 1: return "Read Warning\r\n";
        case 2: return "Write Warning\r\n";
        case 3: return "Hard Error\r\n";
        case 4: return "Media\r\n";
        case 5: return "Read Failure\r\n";
        case 6: return "Write Failure\r\n";
        case 7: return "Media Life\r\n";
        case 8: return "Not Data Grade\r\n";
        case 9: return "Write Protect\r\n";
        case 10: return "No Removal\r\n";
        case 11: return "Cleaning Media\r\n";
        case 12: return "Unsupported Format\r\n";
        case 13: return "Snapped Tape\r\n";
        case 20: return "Clean Now\r\n";
        case 21: return "Clean Periodic\r\n";
        case 22: return "Expired Clean Tape\r\n";
        case 30: return "Hardware A\r\n";
        case 31: return "Hardware B\r\n";
        case 32: return "Interface\r\n";
        case 33: return "Eject Media\r\n";
        case 34: return "Download Fail\r\n";
        case 40: return "Loader Hardware A\r\n";
        case 41: return "Loader Stray Tape\r\n";
        case 42: return "Loader Hardware B\r\n";
        case 43: return "Loader Door\r\n";
        default: return "Undefined Flag!\r\n";
    }
}

}  // namespace

bool TestComTest::CheckTA() {
    ScsiCommands commands;
    event("Getting Tape Alert Flags...\r\n");
    xfermode("DMARW", 0x20000);
    dmarst("R");
    if (!commands.LogSenseGood(0x00, 0x2E, 0, 0, 0, 0, 0xFF, 0xFF, 0)) {
        eventAndError("CheckTA(): Error getting Tape Alert flags\r\n");
        return false;
    }
    int highest = 0;
    for (int n = 1; n <= 64; ++n) {
        const ui8 value = get_byte("R", 8 + 5 * static_cast<ui32>(n - 1));
        if (value == 0) continue;
        highest = n;
        eventf("   %d : %d\t%s", n, value, tapeAlertName(n));
    }
    if (highest == 0) {
        event("Currently No Tape Alert Flags are Set\r\n");
        return true;
    }
    return highest == 1 || highest == 2 || highest == 10 || highest == 21 || highest == 32;
}

bool TestComTest::KeyboardCheck() {
    if (!_kbhit()) return true;
    auto exitSaved = [&] {
        PrintScreen("\nExiting program through keyboard input (ringbuffer saved)\n");
        ModuleTester->ReportError("Exiting program through keyboard input (ringbuffer saved)\r\n");
        return false;
    };
    const int key = _getch();
    if (key == 3 || key == 'x') return exitSaved();
    if (key == 'q') {
        PrintScreen("\nExiting program through keyboard input\n");
        ModuleTester->ReportError("Exiting program through keyboard input\r\n");
        return false;
    }
    if (key != 'p') return true;
    PrintScreen("\n***** Program Execution paused. Hit a key to continue\n");
    const int next = _getch();
    if (next == 3 || next == 'q' || next == 'x') return exitSaved();
    if (next == 't') {
        CheckTA();
        return true;
    }
    PrintScreen("***** Program Execution resumed\n\n");
    return true;
}

bool TestComTest::VarWritePass(DWORD limit) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    ModuleLogAndShow("      Variable Block Write Pass\r\n");
    const double randomVar = ChanceOf(ComTestChanceRandomVar);
    const double checkPos = ChanceOf(ComTestChanceCheckPosDuringVar);
    const double reposition = ChanceOf(ComTestChanceReposition);
    const double immed = ChanceOf(ComTestChanceImmed);
    set_fixed(0);
    FILE* map = crt::fopen("ctmap.dat", "w");
    if (!map) {
        tester.ReportError("VarWritePass(): Unable to open map file for writing\r\n");
        return false;
    }
    const MapCloser closer{map};

    const DWORD fillSeed = WideRandom();
    set_timeout(InitCmndTimeout);
    xfermode("DMARW", 0x20000);
    if (!tester.FillWriteBuffer(static_cast<WORD>(fillSeed))) return false;
    tester.BeginReadPass();
    mapLine(map, "%lx\n", fillSeed);
    ring_.Clear();
    DWORD blocks = 0;
    double kilobytes = 0;
    bool end = false;
    while (!end) {
        if (!KeyboardCheck()) return false;
        dmarst("W");
        MapRecord record;
        NextRecord(record, false);
        ring_.Push(record);
        if (record.key != FilemarkKey) {
            ++blocks;
            eventf("VarWr: Blk_Num=0x%lx, Blk_Size=0x%lx, Total MB=%g\r\n", blocks, record.key, kilobytes / 1024);
            if (!commands.Write6Any(0, byteOf(record.key, 16), byteOf(record.key, 8), byteOf(record.key, 0), 0))
                return tester.ReportFailure(Source, __LINE__, true);
            kilobytes += record.key / 1024.0;
        } else {
            const bool immediate = Chance(immed);
            eventf("VarWr: Writing 0x%2lx Filemarks Imm=%d\r\n", record.count, immediate ? 1 : 0);
            if (!commands.WriteFilemarksAny(immediate ? 1 : 0, byteOf(record.count, 16), byteOf(record.count, 8),
                                            byteOf(record.count, 0), 0))
                return tester.ReportFailure(Source, __LINE__, true);
            blocks += record.count;
        }
        const ui32 status = get_f_status("TE");
        if (status == 2) {
            const CheckConditionSense sense = FetchCheckConditionSense();
            if (sense == CheckConditionSense::FetchFailed) {
                tester.ReportFailure(Source, __LINE__, false);
                eventAndError("VarWritePass(): Request Sense Failed\r\n");
                return false;
            }
            if (sense == CheckConditionSense::Other) {
                CdbIssuer().ReportCommandError(true);
                RequestSenseCommand().PrintSense();
                eventAndError("VarWritePass(): Unexpected Check Condition\r\n");
                return false;
            }
            event("End of Media reached\r\n");
            end = true;
        } else if (status != 0) {
            char line[100];
            FormatText(line, sizeof line, "VarWritePass(): Command Ended with Status %d\r\n", status);
            eventAndError(line);
            return false;
        }
        if (Chance(randomVar)) {
            const int r = GenerateRandomCmd();
            if (r == 2) return false;
            if (r == 1) end = true;
        }
        if (Chance(checkPos) || end) {
            if (!RdPos(blocks)) return false;
        }
        if (Chance(reposition) && !Reposition(ring_)) {
            eventAndError("VarWritePass(): Error repositioning\r\n");
            return false;
        }
        if (ring_.Count() > 98) ring_.PopToFile(map);
        if (blocks > limit) break;
    }
    while (ring_.Count() > 0) ring_.PopToFile(map);
    mapLine(map, "%lx %lx\n", EndOfDataKey, DWORD(1));
    if (!closeMap(map)) {
        tester.ReportError("VarWritePass(): Unable to write map file\r\n");
        return false;
    }
    ModuleLogAndShow("      End Variable Block Write Pass: Wrote 0x%lx blocks, %g MBs\r\n", blocks, kilobytes / 1024);
    return true;
}

bool TestComTest::Reposition(const PositionMapRing& ring) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    tester.ResetBufferOffset();
    xfermode("DMAHC", 0x20000);
    DWORD back = WideRandom() % (ComTestMaxNumBlksToBackUp + 1);
    // Never past the records the ring still holds, nor back over a filemark.
    DWORD held = 0;
    for (int n = 0; n < ring.Count(); ++n) {
        const MapRecord& r = ring.Back(n);
        if (r.key == FilemarkKey) break;
        held += r.count;
    }
    if (back > held) back = held;
    eventf("\r\nSpacing BACKWARD 0x%lx blocks\r\n", back);
    const DWORD minus = (0u - back) & 0xFFFFFF;
    if (!commands.Space6Good(0, byteOf(minus, 16), byteOf(minus, 8), byteOf(minus, 0), 0))
        return tester.ReportFailure(Source, __LINE__, true);
    const DWORD reads = WideRandom() % (back + 1);
    const DWORD span = ComTestMaxBlockSize - ComTestMinBlockSize + 1;
    for (DWORD i = 0; i < reads; ++i) {
        if (OperatorStopped() || !KeyboardCheck()) return false;
        dmarst("A");
        DWORD length = ComTestMinBlockSize + WideRandom() % (span ? span : 1);
        const DWORD granule = DriveBlockLimits.granuleSize ? DriveBlockLimits.granuleSize : 1;
        length = (length + granule - 1) / granule * granule;
        eventf("Var Blk Rd SILI=1 Blk_Sz=0x%lx Read 0x%lx Blocks\r\n", length, i + 1);
        if (!commands.Read6Good(0x02, byteOf(length, 16), byteOf(length, 8), byteOf(length, 0), 0))
            return tester.ReportFailure(Source, __LINE__, false);
    }
    const DWORD forward = back - reads;
    eventf("\r\nSpacing FORWARD 0x%lx blocks\r\n", forward);
    if (!commands.Space6Good(0, byteOf(forward, 16), byteOf(forward, 8), byteOf(forward, 0), 0))
        return tester.ReportFailure(Source, __LINE__, true);
    xfermode("DMARW", 0x20000);
    return true;
}

bool TestComTest::FixedWritePass(DWORD limit) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    ModuleLogAndShow("      Fixed Block Write Pass\r\n");
    const double immed = ChanceOf(ComTestChanceImmed);
    const double randomFixed = ChanceOf(ComTestChanceRandomFixed);
    const double checkPos = ChanceOf(ComTestChanceCheckPosDuringFixed);
    FILE* map = crt::fopen("ctmap.dat", "w");
    if (!map) {
        tester.ReportError("FixedWritePass(): Unable to open map file for writing\r\n");
        return false;
    }
    const MapCloser closer{map};
    set_fixed(1);
    event("\r\n");
    const DWORD fillSeed = WideRandom();
    set_timeout(InitCmndTimeout);
    xfermode("DMARW", 0x20000);
    if (!tester.FillWriteBuffer(static_cast<WORD>(fillSeed))) return false;
    tester.BeginReadPass();
    dmarst("A");
    mapLine(map, "%lx\n", fillSeed);
    ring_.Clear();
    DWORD blocks = 0;
    DWORD sameSize = 0;
    double kilobytes = 0;

    MapRecord record;
    do NextRecord(record, true);
    while (record.key == FilemarkKey);
    DWORD length = record.key;
    if (!ChangeBlockSize(length)) return false;

    bool end = false;
    while (!end) {
        dmarst("A");
        if (!KeyboardCheck()) return false;
        DWORD used = length;
        if (record.key != FilemarkKey) {
            if (ComTestFixedWriteMaxSameSize == 0 || sameSize < ComTestFixedWriteMaxSameSize) {
                record.key = length;
            } else {
                sameSize = 0;
                if (!ChangeBlockSize(record.key)) return false;
            }
            used = record.key;
            const DWORD size = toGranule(record.key);
            eventf("FixedWr: #Blocks=0x%lx Size=0x%lx bytes, Total Blocks=0x%lx, TotalMB=%g\r\n", record.count, size,
                   blocks, kilobytes / 1024);
            if (!commands.Write6Any(1, byteOf(record.count, 16), byteOf(record.count, 8), byteOf(record.count, 0), 0))
                return tester.ReportFailure(Source, __LINE__, true);
            blocks += record.count;
            sameSize += record.count;
            kilobytes += static_cast<double>(record.count) * size / 1024.0;
        } else {
            const bool immediate = Chance(immed);
            eventf("FixedWr: Writing 0x%2lx Filemarks Imm=%d\r\n", record.count, immediate ? 1 : 0);
            if (!commands.WriteFilemarksAny(immediate ? 1 : 0, byteOf(record.count, 16), byteOf(record.count, 8),
                                            byteOf(record.count, 0), 0))
                return tester.ReportFailure(Source, __LINE__, true);
            blocks += record.count;
        }
        if (get_f_status("TE") != 0) {
            const CheckConditionSense fetched = FetchCheckConditionSense();
            if (fetched == CheckConditionSense::FetchFailed) {
                tester.ReportError("FixedWritePass(): Request Sense Failed\r\n");
                return false;
            }
            RequestSenseCommand sense;
            if (fetched == CheckConditionSense::EndOfMedium) {
                event("End of Media Reached\r\n");
                end = true;
            } else if (sense.GetSenseKey() == SK_VOLUME_OVERFLOW) {
                event("Volume Overflow has occurred\r\n");
                end = true;
                const DWORD notWritten = sense.GetInformation();
                record.count -= notWritten;
                blocks -= notWritten;
                eventf("Subtracting 0x%lx blocks from final command 0x%lx blocks actually written\r\n", notWritten,
                       record.count);
            } else {
                CdbIssuer().ReportCommandError(true);
                sense.PrintSense();
                eventAndError("FixedWritePass(): Unexpected Ending Command Status\r\n");
                return false;
            }
        }
        ring_.Push(record);
        NextRecord(record, true);
        if (Chance(randomFixed)) {
            const int r = GenerateRandomCmd();
            if (r == 2) return false;
            if (r == 1) end = true;
        }
        if (Chance(checkPos) && !end && !RdPos(blocks)) return false;
        if (ring_.Count() > 99) ring_.PopToFile(map);
        if (blocks > limit) break;
        length = used;
    }
    while (ring_.Count() > 0) ring_.PopToFile(map);
    mapLine(map, "%lx 1\n", EndOfDataKey);
    if (!closeMap(map)) {
        tester.ReportError("FixedWritePass(): Unable to write map file\r\n");
        return false;
    }
    ModuleLogAndShow("      End Fixed Block Write Pass: Wrote 0x%lx blocks, %lf MBs\r\n", blocks, kilobytes / 1024);
    return true;
}

bool TestComTest::MergeMap() {
    FILE* in = crt::fopen("ctmap.dat", "r");
    if (!in) return ModuleTester->ReportFailure(Source, __LINE__, true);
    FILE* out = crt::fopen("ctmap2.dat", "w");
    if (!out) {
        crt::fclose(in);
        return ModuleTester->ReportFailure(Source, __LINE__, true);
    }
    char line[100];
    if (crt::fgets(line, sizeof line, in)) crt::fputs(line, out);
    MapRecord run;
    bool open = false;
    auto flush = [&] {
        if (open) mapLine(out, "%lx %lx\n", run.key, run.count);
        open = false;
    };
    while (crt::fgets(line, sizeof line, in)) {
        unsigned long key = 0, count = 0;
        if (std::sscanf(line, "%lx %lx", &key, &count) != 2) continue;
        if (key == FilemarkKey || key == EndOfDataKey) {
            flush();
            mapLine(out, "%lx 1\n", static_cast<DWORD>(key));
            if (key == EndOfDataKey) break;
            continue;
        }
        if (open && run.key == key) {
            run.count += static_cast<DWORD>(count);
            continue;
        }
        flush();
        run = {static_cast<DWORD>(key), static_cast<DWORD>(count)};
        open = true;
    }
    flush();
    crt::fclose(in);
    if (!closeMap(out)) return ModuleTester->ReportFailure(Source, __LINE__, true);
    return true;
}
