#include "zedaz/CommonZedaz/ModuleSequences.h"

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/rand.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/TestModule.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

DWORD VariableProgressInterval = 50000;
DWORD FixedProgressInterval = 50000;
DWORD ResidualProgressInterval = 50000;
DWORD SiliProgressInterval = 50000;

void SeedModuleRandom(DWORD seed) {
    crt::srand(static_cast<unsigned>(static_cast<int>(static_cast<short>(seed & 0xFFFF))));
}

DWORD DrawBlockSize(DWORD minimum, DWORD maximum, bool sasRounding) {
    const DWORD span = maximum - minimum + 1;
    DWORD size = 0;
    do {
        const DWORD r = static_cast<DWORD>(crt::rand());
        size = minimum + (span ? r % span : r);
        if (sasRounding) size = Tester::RoundUpToMultipleOf4(size);
    } while (size == 0);
    return size;
}

bool SetUpErrorInjection(const ErrorInjection& keys, const char* source) {
    if (!IsVrkP3) return true;
    Tester& tester = *TestModule::ModuleTester;
    ScsiCommands commands;
    char answer[ScsiCommands::TeletypeAnswerSize];
    if (!commands.SerialOverScsi(keys.headClog ? "headclog enable" : "headclog disable", answer))
        return tester.ReportFailure(source, __LINE__, true);
    LogStandard(keys.headClog ? "    HeadClog Enable\r\n" : "    HeadClog Disable\r\n");
    if (!commands.SetSerialOverScsi("InjectWrHoles", keys.injectWrHoles ? 1 : 0))
        return tester.ReportFailure(source, __LINE__, true);
    LogStandard(keys.injectWrHoles ? "    InjectWrHoles=1\r\n" : "    InjectWrHoles=0\r\n");
    if (!commands.SetSerialOverScsi("InjectRdHoles", keys.injectRdHoles ? 1 : 0))
        return tester.ReportFailure(source, __LINE__, true);
    LogStandard(keys.injectRdHoles ? "    InjectRdHoles=1\r\n" : "    InjectRdHoles=0\r\n");
    char line[100];
    if (!commands.SetSerialOverScsi("ForceErasureChance", static_cast<LONG>(keys.forceErasureChance)))
        return tester.ReportFailure(source, __LINE__, true);
    FormatText(line, sizeof line, "    ForceErasureChance=%ld\r\n", keys.forceErasureChance);
    LogStandard(line);
    if (!commands.SetSerialOverScsi("ForcePartialChance", static_cast<LONG>(keys.forcePartialChance)))
        return tester.ReportFailure(source, __LINE__, true);
    FormatText(line, sizeof line, "    ForcePartialChance=%ld\r\n", keys.forcePartialChance);
    LogStandard(line);
    return true;
}

bool ForEachTestPartition(const BYTE* list6, const std::function<bool()>& body) {
    Tester& tester = *TestModule::ModuleTester;
    const BYTE additional = tester.GetNumberOfAdditionalPartitions();
    if (additional == 255) return false;
    const BYTE partitions = tester.CountTestPartitions(additional, list6);
    if (partitions == 255) return false;
    for (int i = 0; i < partitions; ++i) {
        if (!tester.LocateToPartition(additional, list6, i)) return false;
        if (!body()) return false;
    }
    return true;
}

CheckConditionSense FetchCheckConditionSense() {
    CdbIssuer().RememberCommand();
    if (!ScsiCommands().RequestSense(0, 0, 0)) return CheckConditionSense::FetchFailed;
    return RequestSenseCommand().GetEndOfMedium() ? CheckConditionSense::EndOfMedium : CheckConditionSense::Other;
}

LONG VariableWritePass(Tester& tester, const char* source, DWORD pass, DWORD limit, DWORD interval,
                       const std::function<DWORD()>& nextSize) {
    ScsiCommands commands;
    DWORD blocks = 0;
    DWORD size = 0;
    bool endOfMedium = false;
    while (blocks < limit && !endOfMedium) {
        if (OperatorStopped()) return 0;
        size = nextSize();
        tester.ReserveBufferSpace(size);
        if (!commands.Write6VariableAny(size)) {
            tester.ReportFailure(source, __LINE__, false);
            return -1;
        }
        if (get_f_status("TE") != 0) {
            const CheckConditionSense sense = FetchCheckConditionSense();
            if (sense == CheckConditionSense::FetchFailed) {
                tester.ReportFailure(source, __LINE__, false);
                return -1;
            }
            if (sense == CheckConditionSense::Other) {
                RequestSenseCommand().PrintSenseExpectedGood();
                LogStandard("Write command failed\r\n");
                tester.ReportFailure(source, __LINE__, false);
                ShowPassProgress("Wr Pass", pass, blocks, size, "\r\n");
                return -1;
            }
            // A byte residue: the pass ends without the block that met the end.
            endOfMedium = true;
        } else {
            if (blocks % interval == 0) ShowPassProgress("Wr Pass", pass, blocks, size, "\r");
            ++blocks;
        }
        tester.AdvanceBufferOffset(size);
    }
    ShowPassProgress("Wr Pass", pass, blocks, size, "\r\n");
    tester.EndPass();
    return static_cast<LONG>(blocks);
}

void PutBlockIds(BYTE blockIds, BYTE withSize, DWORD number, DWORD size) {
    if (!blockIds) return;
    put_long("W", 0, number);
    if (withSize) put_long("W", 4, size);
}

void ShowPassProgress(const char* label, DWORD pass, DWORD blocks, DWORD size, const char* ending) {
    PrintScreen("    %s = %08ld: ", label, pass);
    PrintScreen("Blk_Num = %08ld: ", blocks);
    PrintScreen("Blk_Siz = 0x%08lx%s", size, ending);
}

void LogPassCount(DWORD count) {
    if (count == 0)
        LogStandard("    Pass Count: (0=forever)\r\n");
    else
        ModuleLog("    Pass Count: %ld\r\n", count);
}

DWORD LogTotalBlockCount(DWORD total) {
    if (total != 0) {
        ModuleLog("    Total Block Count: %ld\r\n", total);
        return total;
    }
    LogStandard("    Total Block Count: (0=EOM)\r\n");
    return 0xFFFFFFFF;
}

namespace {

// The skip of a size beyond the adapter's maximum transfer: the error report and the screen.
bool skipOverAdapter(const char* format, DWORD value, DWORD adapter) {
    char line[200];
    FormatText(line, sizeof line, format, value, adapter);
    TestModule::ModuleTester->ReportError(line);
    PrintScreen("Skipping the test!\r\n");
    PrintScreen("**** %s\r\n", line);
    return true;
}

}  // namespace

bool SkipForAdapterLimits(DWORD minimum, DWORD maximum, DWORD maximumFromIni, const char* maximumKey) {
    const DWORD adapter = GetMaxTransferLength();
    if (adapter < minimum)
        return skipOverAdapter("Ini File Min Block Size (0x%.8X) > HBA Max Xfer Size (0x%.8X)\r\n", minimum, adapter);
    if (maximum > adapter)
        return skipOverAdapter("Ini File Max Block Size (0x%.8X) > HBA Max Xfer Size (0x%.8X)\r\n", maximum, adapter);
    if (maximum != maximumFromIni) LogHbaLimitation(maximumKey, maximum, maximumFromIni);
    return false;
}

bool SkipForBlockSizeOverAdapter(DWORD size) {
    const DWORD adapter = GetMaxTransferLength();
    return size > adapter && skipOverAdapter("Ini File Block Size (0x%.8X) > HBA Max Xfer Size (0x%.8X)\r\n", size, adapter);
}

void LogHbaLimitation(const char* key, DWORD value, DWORD fromIni) {
    ModuleLogAndShow("  *** HBA Limitation: %s = %ld, was %ld\r\n", key, value, fromIni);
}
