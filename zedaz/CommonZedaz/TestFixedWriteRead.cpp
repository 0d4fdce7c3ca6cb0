#include "zedaz/CommonZedaz/TestFixedWriteRead.h"

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/rand.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestFixedWriteRead";
const BYTE Partitions[6] = {0, 2, 8, 14, 20, 20};
const DWORD SweepSizes[] = {512, 1024, 2048, 4096, 16384, 32768, 65536, 131072, 262144, 524288};

void showProgress(const char* label, DWORD pass, DWORD blocks, DWORD count, const char* ending) {
    PrintScreen("    %s = %08ld: Blk_Num = %08ld: Curr_Blks = 0x%08lx%s", label, pass, blocks, count, ending);
}

void putBlockIds(DWORD count, DWORD size) { PutBlockIds(FixedWriteReadBlockIds, FixedWriteReadBlockIdsSize, count, size); }

}  // namespace

TestFixedWriteRead::TestFixedWriteRead(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 3;
}

bool TestFixedWriteRead::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    switch (index) {
        case 0:
            return subtest(FixedWriteReadBlockSize, FixedWriteReadMinBlockCount, FixedWriteReadMaxBlockCount,
                           FixedWriteReadTotalBlockCount, false);
        case 1:
            return subtest(FixedWriteReadBlockSize, FixedWriteReadMinBlockCount, FixedWriteReadMaxBlockCount,
                           FixedWriteReadTotalBlockCount, true);
        case 2: return sweep();
        default: return true;
    }
}

bool TestFixedWriteRead::subtest(DWORD blockSize, DWORD minimum, DWORD maximum, DWORD total, bool noCompare) {
    blockSize_ = blockSize;
    minimum_ = minimum;
    maximum_ = maximum;
    limit_ = total;
    if (!Body(noCompare)) return false;
    end_run_hook();
    return true;
}

bool TestFixedWriteRead::sweep() {
    minimum_ = 1;
    maximum_ = 16;
    limit_ = 100000;
    const DWORD adapter = GetMaxTransferLength();
    bool first = true;
    for (DWORD size : SweepSizes) {
        if (size > adapter) break;
        if (!first) LogStandard("\r\n");
        first = false;
        blockSize_ = size;
        if (IsHbaZedaz() && adapter / size < maximum_) maximum_ = adapter / size;
        if (!Body(false)) return false;
    }
    end_run_hook();
    return true;
}

DWORD TestFixedWriteRead::drawCount(DWORD blocks) const {
    const DWORD span = maximum_ - minimum_ + 1;
    DWORD n = minimum_ + static_cast<DWORD>(crt::rand()) % span;
    if (static_cast<uint64_t>(blocks) + n > limit_) n = limit_ - blocks;
    return n;
}

bool TestFixedWriteRead::Body(bool noCompare) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const ErrorInjection injection{FixedWriteReadHeadClog, FixedWriteReadInjectWrHoles, FixedWriteReadInjectRdHoles,
                                   FixedWriteReadForceErasureChance, FixedWriteReadForcePartialChance};
    if (!SetUpErrorInjection(injection, Source)) return false;
    FixedProgressInterval = TransportSas ? 10000 : 50000;

    ModuleLog("    Block size: %ld\r\n", blockSize_);
    LogStandard(FixedWriteReadCompression ? "    Compression ON\r\n" : "    Compression OFF\r\n");
    tester.LogDisconnectModeFor(1);
    if (FixedWriteReadOnlyRead && FixedWriteReadOnlyWrite) {
        tester.ReportError("Invalid OnlyRead and OnlyWrite values\r\n");
        return false;
    }
    LogStandard(FixedWriteReadOnlyRead    ? "    Read Only Test\r\n"
                : FixedWriteReadOnlyWrite ? "    Write Only Test\r\n"
                                          : "    Write/Read Test\r\n");
    const DWORD total = limit_;
    limit_ = LogTotalBlockCount(total);
    ModuleLog("    Min Block Count: %ld\r\n", minimum_);
    ModuleLog("    Max Block Count: %ld\r\n", maximum_);
    ModuleLog("    Seed: %ld\r\n", FixedWriteReadSeed);
    LogStandard(FixedWriteReadBlockIds && FixedWriteReadBlockIdsSize ? "    Block Ids (block number and size)\r\n"
                : FixedWriteReadBlockIds                             ? "    Block Ids (block number only)\r\n"
                                                                     : "    NO Block Ids\r\n");

    if (SkipForBlockSizeOverAdapter(blockSize_)) {
        limit_ = total;
        return true;
    }
    if (FixedWriteReadMaxBlockCount != IniFixedWriteReadMaxBlockCount && maximum_ == FixedWriteReadMaxBlockCount)
        LogHbaLimitation("FixedWriteReadMaxBlockCount", FixedWriteReadMaxBlockCount, IniFixedWriteReadMaxBlockCount);

    tester.LogDataPattern();
    if (!commands.SetBlockSizeAndCompression(blockSize_, FixedWriteReadCompression))
        return tester.ReportFailure(Source, __LINE__, true);
    const DWORD passes = FixedWriteReadPassCount == 0 ? 0xFFFFFFFF : FixedWriteReadPassCount;
    if (!commands.TestUnitReadyAny()) return tester.ReportFailure(Source, __LINE__, true);
    if (maximum_ < minimum_) {
        tester.ReportError("Invalid Min and Max Block Count");
        return false;
    }

    DWORD seed = FixedWriteReadSeed;
    const bool passed = ForEachTestPartition(Partitions, [&] {
        buffer_hook("A");
        end_run_hook();
        for (DWORD pass = 1; pass <= passes; ++pass) {
            if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, true);
            LONG written = static_cast<LONG>(limit_);
            if (!FixedWriteReadOnlyRead) {
                SeedModuleRandom(seed);
                ModuleLog("  Write Pass %d Seed: %ld\r\n", pass, static_cast<short>(seed));
                written = WritePass(pass, limit_, seed, noCompare);
                if (written < 0) {
                    tester.ReportError("Write Pass failed");
                    return false;
                }
                if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, true);
            }
            if (!FixedWriteReadOnlyWrite) {
                SeedModuleRandom(seed);
                ModuleLog("  Read Pass %d\r\n", pass);
                if (ReadPass(pass, static_cast<DWORD>(written), limit_, seed) < 0) {
                    tester.ReportError("Read Pass failed");
                    return false;
                }
            }
            seed = static_cast<DWORD>(crt::rand());
            PrintScreen("\r\n    End of pass %ld, new seed %d\r\n", pass, seed);
            if (pass == 0xFFFFFFFF) break;
        }
        PrintScreen("\r\n\r\n");
        end_pass_hook();
        PrintScreen("\r\n\r\n");
        xfermode("DMARW", 0x20000);
        return true;
    });
    limit_ = total;
    return passed;
}

LONG TestFixedWriteRead::WritePass(DWORD pass, DWORD limit, DWORD seed, bool noCompare) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    xfermode(noCompare ? "DMARW" : "DMAHC", 0x20000);
    tester.BeginWritePass(1);
    set_timeout(InitCmndTimeout);
    if (!tester.FillWriteBuffer(static_cast<WORD>(seed))) return -1;
    tester.ResetBufferOffset();

    DWORD blocks = 0;
    DWORD n = 0;
    bool endOfMedium = false;
    bool first = true;
    while (blocks < limit && !endOfMedium) {
        if (OperatorStopped()) return -1;
        n = drawCount(blocks);
        tester.ReserveBufferSpace(n * blockSize_);
        putBlockIds(n, blockSize_);
        if (first) showProgress("Wr Pass", pass, blocks, n, "\r");
        first = false;
        if (!commands.Write6FixedAny(n)) {
            tester.ReportFailure(Source, __LINE__, false);
            return -1;
        }
        if (get_f_status("TE") != 0) {
            const CheckConditionSense sense = FetchCheckConditionSense();
            if (sense == CheckConditionSense::FetchFailed) {
                tester.ReportFailure(Source, __LINE__, false);
                return -1;
            }
            if (sense == CheckConditionSense::Other) {
                CdbIssuer().ReportCommandError(true);
                RequestSenseCommand().PrintSense();
                tester.ReportFailure(Source, __LINE__, false);
                PrintScreen("\r\n");
                return -1;
            }
            // The command that met the end is not counted: the read pass stops before it.
            endOfMedium = true;
        } else {
            blocks += n;
            if (blocks % FixedProgressInterval == 0) showProgress("Wr Pass", pass, blocks, n, "\r");
        }
        if (noCompare && !endOfMedium) {
            if (!commands.ReadPositionGood() || !commands.InquiryGood(0, 0, 255) || !commands.ReadPositionGood()) {
                tester.ReportFailure(Source, __LINE__, false);
                return -1;
            }
        }
        tester.AdvanceBufferOffset(n * blockSize_);
    }
    showProgress("Wr Pass", pass, blocks, n, "\r\n\r\n");
    tester.EndPass();
    return static_cast<LONG>(blocks);
}

LONG TestFixedWriteRead::ReadPass(DWORD pass, DWORD count, DWORD limit, DWORD seed) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    tester.BeginWritePass(1);
    set_timeout(InitCmndTimeout);
    xfermode("DMAHC", 0x20000);
    if (!tester.FillWriteBuffer(static_cast<WORD>(seed))) return -1;
    tester.ResetBufferOffset();

    const DWORD savedLimit = limit_;
    limit_ = limit;
    DWORD blocks = 0;
    DWORD n = 0;
    while (blocks < count) {
        if (OperatorStopped()) {
            limit_ = savedLimit;
            return -1;
        }
        n = drawCount(blocks);
        tester.ReserveBufferSpace(n * blockSize_);
        putBlockIds(n, blockSize_);
        blocks += n;
        if (!commands.Read6FixedGood(n)) {
            PrintScreen("\r\n");
            showProgress("Rd Pass", pass, blocks, n, "\r\n");
            tester.ReportFailure(Source, __LINE__, false);
            limit_ = savedLimit;
            return -1;
        }
        if (blocks % FixedProgressInterval == 0) showProgress("Rd Pass", pass, blocks, n, "\r");
        tester.AdvanceBufferOffset(n * blockSize_);
    }
    limit_ = savedLimit;
    showProgress("Rd Pass", pass, blocks, n, "\r\n\r\n");
    tester.EndPass();
    return static_cast<LONG>(blocks);
}
