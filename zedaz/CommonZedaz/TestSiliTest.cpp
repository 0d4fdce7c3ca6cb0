/*
 * Alternates write and read passes whose block lengths are drawn from the module's random
 * generator, on each partition that ForEachTestPartition visits. Subtest1 owns the seed: it
 * reseeds the generator before each pass, logs the value and hands it to the pass, which also
 * fills the write buffer from it. The number of blocks written bounds the read passes that follow.
 * Each read draws its length without regard to the block it meets, so most checks rest on the
 * status of the READ alone.
 */
#include "zedaz/CommonZedaz/TestSiliTest.h"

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

const char* const Source = "CommonZedaz\\TestSiliTest";
const BYTE Partitions[6] = {0, 5, 11, 17, 20, 20};

}  // namespace

TestSiliTest::TestSiliTest(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 1;
}

bool TestSiliTest::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    bool passed = true;
    if (index == 0) passed = Subtest1();
    end_run_hook();
    return passed;
}

bool TestSiliTest::Subtest1() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    SiliProgressInterval = 50000;
    LogPassCount(SiliTestPassCount);
    const DWORD limit = LogTotalBlockCount(SiliTestTotalBlockCount);
    ModuleLog("    Min Block Size: %ld\r\n", SiliTestMinBlockSize);
    ModuleLog("    Max Block Size: %ld\r\n", SiliTestMaxBlockSize);
    ModuleLog("    Write Passes: %ld\r\n", SiliTestWritePasses);
    ModuleLog("    Seed: %ld\r\n", static_cast<short>(SiliTestSeed));

    if (SkipForAdapterLimits(SiliTestMinBlockSize, SiliTestMaxBlockSize, IniSiliTestMaxBlockSize, "SiliTestMaxBlockSize"))
        return true;
    tester.LogDataPattern();
    // Besides making lengths byte counts, block size 0 matters to the SILI bit: in variable-block
    // mode an overlength block is still reported despite SILI when the mode block length is
    // nonzero. With it at zero, reads both shorter and longer than the block can end GOOD.
    if (!commands.SetBlockSizeAndCompression(0, 0)) return tester.ReportFailure(Source, __LINE__, true);
    if (!commands.TestUnitReadyAny()) return tester.ReportFailure(Source, __LINE__, true);

    const DWORD passes = SiliTestPassCount == 0 ? 0xFFFFFFFF : SiliTestPassCount;
    // Lives outside the partition routine, so a later partition carries on with the seed the
    // previous one left instead of repeating the first sequence.
    DWORD seed = SiliTestSeed;
    SeedModuleRandom(seed);
    return ForEachTestPartition(Partitions, [&] {
        buffer_hook("A");
        end_run_hook();
        // Used as it stands when no write pass is configured: the reads then count on the full
        // limit of blocks being on the tape.
        LONG written = static_cast<LONG>(limit);
        for (DWORD pass = 1; pass <= passes; ++pass) {
            if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, true);
            if (pass <= SiliTestWritePasses) {
                ModuleLogAndShow("  Write Pass %d Seed: %ld\r\n", pass, static_cast<short>(seed));
                written = WritePass(pass, limit, seed);
                if (written < 0) {
                    tester.ReportError("Write Pass failed");
                    return false;
                }
                if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, true);
                // Drawn from the generator as the write pass left it, then used to restart it. The
                // seeds thus form a chain: the first write uses the configured one, its read the
                // next, and the following pass the one after that.
                seed = static_cast<DWORD>(crt::rand());
                SeedModuleRandom(seed);
            }
            // The read lengths come from a sequence of their own, independent of the written ones.
            ModuleLogAndShow("  Read Pass %d Seed: %ld\r\n", pass, static_cast<short>(seed));
            if (ReadPass(pass, static_cast<DWORD>(written), seed) < 0) {
                tester.ReportError("Read Pass failed");
                return false;
            }
            seed = static_cast<DWORD>(crt::rand());
            SeedModuleRandom(seed);
            if (pass == 0xFFFFFFFF) break;
        }
        PrintScreen("\r\n\r\n");
        end_pass_hook();
        PrintScreen("\r\n\r\n");
        xfermode("DMARW", 0x20000);
        return true;
    });
}

LONG TestSiliTest::WritePass(DWORD pass, DWORD limit, DWORD seed) {
    Tester& tester = *ModuleTester;
    xfermode("DMARW", 0x20000);
    if (!tester.FillWriteBuffer(static_cast<WORD>(seed))) return -1;
    dmarst("A");
    tester.ResetBufferOffset();
    const bool sas = tester.UseSasMultipleOf4();
    ShowPassProgress("Wr Pass", pass, 0, 0, "\r");
    // The SAS flag shapes the written sizes only; ReadPass draws its lengths with false in its
    // place.
    return VariableWritePass(tester, Source, pass, limit, SiliProgressInterval,
                             [sas] { return DrawBlockSize(SiliTestMinBlockSize, SiliTestMaxBlockSize, sas); });
}

LONG TestSiliTest::ReadPass(DWORD pass, DWORD count, DWORD seed) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    set_timeout(InitCmndTimeout);
    xfermode("DMARW", 0x20000);
    if (!tester.FillWriteBuffer(static_cast<WORD>(seed))) return -1;
    dmarst("A");
    tester.ResetBufferOffset();
    ShowPassProgress("Rd Pass", pass, 0, 0, "\r");
    DWORD blocks = 0;
    DWORD size = 0;
    for (; blocks < count; ++blocks) {
        if (OperatorStopped()) return 0;
        size = DrawBlockSize(SiliTestMinBlockSize, SiliTestMaxBlockSize, false);
        tester.ReserveBufferSpace(size);
        // The 1 sets SILI, which suppresses the incorrect-length report, so any status other than
        // GOOD is an error here, including the end of data.
        if (!commands.Read6VariableAny(size, 1)) {
            tester.ReportFailure(Source, __LINE__, false);
            return -1;
        }
        if (get_f_status("TE") != 0) {
            CdbIssuer issuer;
            // Remembered before REQUEST SENSE is issued, so that the report names the failed read.
            issuer.RememberCommand();
            issuer.ReportCommandError(true);
            if (commands.RequestSense(0, 0, 0)) RequestSenseCommand().PrintSenseExpectedGood();
            ModuleLog("Read error on block %08ld\r\n", blocks);
            tester.ReportFailure(Source, __LINE__, false);
            ShowPassProgress("Rd Pass", pass, blocks, size, "\r\n");
            return -1;
        }
        if (blocks % SiliProgressInterval == 0) ShowPassProgress("Rd Pass", pass, blocks, size, "\r");
        tester.AdvanceBufferOffset(size);
    }
    ShowPassProgress("Rd Pass", pass, blocks, size, "\r\n");
    tester.EndPass();
    return static_cast<LONG>(blocks);
}
