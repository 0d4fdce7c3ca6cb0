#include "zedaz/CommonZedaz/TestVariableWriteRead.h"

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/rand.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestVariableWriteRead";
const BYTE Partitions[6] = {0, 3, 9, 15, 20, 20};

bool compressionToggle(DWORD size) { return VariableWriteReadCompression && (size & 0x2B0) == 0x2B0; }

void putBlockIds(DWORD number, DWORD size) {
    PutBlockIds(VariableWriteReadBlockIds, VariableWriteReadBlockIdsSize, number, size);
}

}  // namespace

TestVariableWriteRead::TestVariableWriteRead(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 1;
}

bool TestVariableWriteRead::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    bool passed = true;
    if (index == 0) passed = Subtest1();
    end_run_hook();
    return passed;
}

bool TestVariableWriteRead::Subtest1() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    const ErrorInjection injection{VariableWriteReadHeadClog, VariableWriteReadInjectWrHoles,
                                   VariableWriteReadInjectRdHoles, VariableWriteReadForceErasureChance,
                                   VariableWriteReadForcePartialChance};
    if (!SetUpErrorInjection(injection, Source)) return false;
    VariableProgressInterval = 50000;

    LogStandard(VariableWriteReadCompression ? "    Compression ON\r\n" : "    Compression OFF\r\n");
    tester.LogDisconnectModeFor(0);
    if (VariableWriteReadOnlyRead && VariableWriteReadOnlyWrite) {
        LogStandard("Invalid OnlyRead and OnlyWrite values\r\n");
        return false;
    }
    LogStandard(VariableWriteReadOnlyRead    ? "    Read Only Test\r\n"
                : VariableWriteReadOnlyWrite ? "    Write Only Test\r\n"
                                             : "    Write/Read Test\r\n");
    LogStandard(VariableWriteReadCompare ? "    Compare\r\n" : "    No compare\r\n");
    LogStandard(VariableWriteReadBlockIds && VariableWriteReadBlockIdsSize ? "    Block Ids (block number and size)\r\n"
                : VariableWriteReadBlockIds                                ? "    Block Ids (block number only)\r\n"
                                                                           : "    NO Block Ids\r\n");
    const DWORD limit = LogTotalBlockCount(VariableWriteReadTotalBlockCount);
    ModuleLog("    Min Block Size: %ld\r\n", VariableWriteReadMinBlockSize);
    ModuleLog("    Max Block Size: %ld\r\n", VariableWriteReadMaxBlockSize);
    ModuleLog("    Seed: %ld\r\n", VariableWriteReadSeed);
    LogStandard(VariableWriteReadVerify ? "    Verify instead of Read\r\n" : "    Read (not Verify)\r\n");

    if (SkipForAdapterLimits(VariableWriteReadMinBlockSize, VariableWriteReadMaxBlockSize,
                             IniVariableWriteReadMaxBlockSize, "VariableWriteReadMaxBlockSize"))
        return true;

    tester.LogDataPattern();
    if (!commands.SetBlockSizeAndCompression(0, VariableWriteReadCompression))
        return tester.ReportFailure(Source, __LINE__, true);
    const DWORD passes = VariableWriteReadPassCount == 0 ? 0xFFFFFFFF : VariableWriteReadPassCount;
    if (!commands.TestUnitReadyAny()) return tester.ReportFailure(Source, __LINE__, true);
    if (VariableWriteReadMinBlockSize > VariableWriteReadMaxBlockSize) {
        tester.ReportError("Invalid Min and Max Block Size");
        return false;
    }

    DWORD seed = VariableWriteReadSeed;
    return ForEachTestPartition(Partitions, [&] {
        set_fixed(0);
        buffer_hook("A");
        end_run_hook();
        for (DWORD pass = 1; pass <= passes; ++pass) {
            if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, true);
            LONG written = static_cast<LONG>(limit);
            if (!VariableWriteReadOnlyRead) {
                SeedModuleRandom(seed);
                ModuleLog("  Write Pass %d Seed: %ld\r\n", pass, static_cast<short>(seed));
                written = WritePass(pass, limit, seed);
                if (written < 0) {
                    tester.ReportError("Write Pass failed");
                    return false;
                }
                if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, true);
            }
            if (!VariableWriteReadOnlyWrite) {
                SeedModuleRandom(seed);
                ModuleLog("  Read Pass %d\r\n", pass);
                if (ReadPass(pass, static_cast<DWORD>(written), seed) < 0) {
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
}

LONG TestVariableWriteRead::WritePass(DWORD pass, DWORD limit, DWORD seed) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    xfermode("DMARW", 0x20000);
    BYTE modeParameters[28] = {};
    if (VariableWriteReadCompression) {
        if (!commands.ModeSense6Good(0, 0x0F, 0, 28, 0)) {
            tester.ReportFailure(Source, __LINE__, false);
            return -1;
        }
        for (ui32 i = 0; i < 28; ++i) modeParameters[i] = get_byte("R", i);
        modeParameters[0] = modeParameters[1] = 0;
    }
    if (!tester.FillWriteBuffer(static_cast<WORD>(seed))) return -1;
    // Both passes start at the buffer's start: the read pass's compare meets every block at the
    // offset it was written from.
    tester.ResetBufferOffset();
    BYTE pattern[28];
    for (ui32 i = 0; i < 28; ++i) pattern[i] = get_byte("W", i);

    tester.BeginWritePass(0);
    ShowPassProgress("Wr Pass", pass, 0, 0, "\r");
    const bool sas = tester.UseSasMultipleOf4();
    DWORD blocks = 0;
    DWORD size = 0;
    bool endOfMedium = false;
    while (blocks < limit && !endOfMedium) {
        if (OperatorStopped()) return -1;
        size = DrawBlockSize(VariableWriteReadMinBlockSize, VariableWriteReadMaxBlockSize, sas);
        if (compressionToggle(size)) {
            // Data compression switched for this block, to write across a compression change.
            modeParameters[14] ^= 0x80;
            dmarst("W");
            for (ui32 i = 0; i < 28; ++i) put_byte("W", i, modeParameters[i]);
            const bool selected = commands.ModeSelect6Good(0x10, 0, 0, 28, 0);
            for (ui32 i = 0; i < 28; ++i) put_byte("W", i, pattern[i]);
            dmarst("W");
            if (!selected) {
                tester.ReportFailure(Source, __LINE__, false);
                ShowPassProgress("Wr Pass", pass, blocks, size, "\r\n\r\n");
                return -1;
            }
        }
        tester.ReserveBufferSpace(size);
        putBlockIds(blocks, size);
        if (!commands.Write6VariableAny(size)) {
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
                LogStandard("Write command failed\r\n");
                tester.ReportFailure(Source, __LINE__, false);
                ShowPassProgress("Wr Pass", pass, blocks, size, "\r\n\r\n");
                return -1;
            }
            // In variable mode the information field is a byte residue, not a block count: the
            // pass simply ends, without the block that met the end.
            endOfMedium = true;
        } else {
            if (blocks % VariableProgressInterval == 0) ShowPassProgress("Wr Pass", pass, blocks, size, "\r");
            ++blocks;
        }
        tester.AdvanceBufferOffset(size);
    }
    ShowPassProgress("Wr Pass", pass, blocks, size, "\r\n");
    tester.EndPass();
    return static_cast<LONG>(blocks);
}

LONG TestVariableWriteRead::ReadPass(DWORD pass, DWORD count, DWORD seed) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    set_timeout(InitCmndTimeout);
    xfermode(VariableWriteReadCompare ? "DMAHC" : "DMARW", 0x20000);
    if (!tester.FillWriteBuffer(static_cast<WORD>(seed))) return -1;
    tester.ResetBufferOffset();
    tester.BeginWritePass(0);
    const char* label = VariableWriteReadVerify ? "Vr Pass" : "Rd Pass";
    ShowPassProgress(label, pass, 0, 0, "\r");
    const bool sas = tester.UseSasMultipleOf4();
    DWORD blocks = 0;
    DWORD size = 0;
    while (blocks < count) {
        if (OperatorStopped()) return -1;
        size = DrawBlockSize(VariableWriteReadMinBlockSize, VariableWriteReadMaxBlockSize, sas);
        tester.ReserveBufferSpace(size);
        putBlockIds(blocks, size);
        // The write pass sent this block from the start of the buffer.
        if (compressionToggle(size)) dmarst("R");
        const bool sent = VariableWriteReadVerify ? commands.Verify6VariableAny(size) : commands.Read6VariableAny(size, 0);
        if (!sent) {
            PrintScreen("\r\n");
            ShowPassProgress(label, pass, blocks, size, "\r\n");
            tester.ReportFailure(Source, __LINE__, false);
            return -1;
        }
        if (get_f_status("TE") != 0) {
            CdbIssuer issuer;
            issuer.RememberCommand();
            issuer.ReportCommandError(true);
            if (commands.RequestSense(0, 0, 0)) {
                RequestSenseCommand().PrintSenseExpectedGood();
                ModuleLog("Read error on block %08ld\r\n", blocks);
            }
            tester.ReportFailure(Source, __LINE__, false);
            ShowPassProgress(label, pass, blocks, size, "\r\n");
            return -1;
        }
        if (blocks % VariableProgressInterval == 0) ShowPassProgress(label, pass, blocks, size, "\r");
        ++blocks;
        tester.AdvanceBufferOffset(size);
    }
    ShowPassProgress(label, pass, blocks, size, "\r\n");
    tester.EndPass();
    return static_cast<LONG>(blocks);
}
