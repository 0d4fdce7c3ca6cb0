/*
 * Writes a ladder of block sizes and walks it again from BOT, reading or verifying. Both subtests
 * end in pass, which recomputes each size with nextSize instead of learning it from the tape; its
 * sequence therefore has to match the one WriteVariableBlocks wrote, or a command would meet a
 * block of another length and not end GOOD.
 */
#include "zedaz/CommonZedaz/TestTapeCmds.h"

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestTapeCmds";

// An indented detail line of the standard log.
template <class... Args>
void logIndented(const char* format, const Args&... args) {
    char line[200];
    FormatText(line, sizeof line, format, args...);
    LogFile::WriteLevel3(line);
}

void showProgress(const char* prefix, DWORD block, DWORD size, const char* ending) {
    PrintScreen("%s", prefix);
    PrintScreen("Blk_Num = %08ld: ", block);
    PrintScreen("Blk_Siz = 0x%08lx%s", size, ending);
}

}  // namespace

TestTapeCmds::TestTapeCmds(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 2;
}

// Passes the subtest count along so that a missing tape is accounted for both subtests at once.
bool TestTapeCmds::Setup() { return !ModuleTester->SkipIfNoTape(static_cast<DWORD>(SubtestCount())); }

bool TestTapeCmds::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    switch (index) {
        case 0: return ReadAndValidate();
        case 1: return Verify();
        default: return true;
    }
}

// Without the SAS rule the sizes run 4, 5, 6 and so on, 65,788 blocks in all; with it they run 4,
// 8, 12, which makes 16,447.
DWORD TestTapeCmds::nextSize(DWORD size) {
    return ModuleTester->UseSasMultipleOf4() ? Tester::RoundUpToMultipleOf4(size + 4) : size + 1;
}

bool TestTapeCmds::ReadAndValidate() {
    if (!ModuleTester->WriteVariableBlocks(FirstSize, SizeLimit, TapeCmdsWriteReadBlockIds)) return false;
    logIndented("Rewind, Read & Validate Variables Blocks, Size=%ld..%ld\r\n", FirstSize, SizeLimit);
    return pass(false);
}

bool TestTapeCmds::Verify() {
    if (VariableBlocksWritten) {
        logIndented("Wrote Variables Blocks Previously, Size=%ld..%ld\r\n", FirstSize, SizeLimit);
    } else if (!ModuleTester->WriteVariableBlocks(FirstSize, SizeLimit, TapeCmdsWriteReadBlockIds)) {
        return false;
    }
    logIndented("Rewind & Verify Variables Blocks, Size=%ld..%ld\r\n", FirstSize, SizeLimit);
    return pass(true);
}

bool TestTapeCmds::pass(bool verify) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const char* prefix = verify ? "    Vr Pass: " : "    Rd Pass: ";
    if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, true);
    setfill_buf("R");
    if (!verify) xfermode("DMAHC", SizeLimit);
    DWORD block = 0;
    DWORD size = FirstSize;
    for (; size < SizeLimit; ++block) {
        dmarst("A");
        if (!verify) {
            // The read is compared with the write buffer, so the number and size of the coming
            // block must be in place first. The stamp depends on the same setting that was given
            // to WriteVariableBlocks.
            if (TapeCmdsWriteReadBlockIds && !tester.WriteBlockStamp(block, size))
                return tester.ReportFailure(Source, __LINE__, true);
        }
        if (block % ProgressInterval == 0) showProgress(prefix, block, size, "\r");
        const bool ok = verify ? commands.Verify6VariableGood(size) : commands.Read6VariableGood(size, 0);
        if (!ok) {
            PrintScreen("\r\n");
            ModuleLog(verify ? "Verify Failed, BlkNum: %ld, ByteCnt:%ld\r\n" : "Read Failed, BlkNum: %ld, ByteCnt:%ld\r\n",
                    block, size);
            return tester.ReportFailure(Source, __LINE__, true);
        }
        if (!verify && !commands.CheckBytesRead(size, block)) return false;
        size = nextSize(size);
    }
    // Here block is the number of blocks handled and size is the first size not used.
    showProgress(prefix, block, size, "\r\n");
    return true;
}
