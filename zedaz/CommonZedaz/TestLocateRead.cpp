#include "zedaz/CommonZedaz/TestLocateRead.h"

#include <cstdio>

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/crt_conio.h"
#include "platform/crt/rand.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestLocateRead";

template <class... Args>
void logLine(const char* format, const Args&... args) {
    char line[200];
    FormatText(line, sizeof line, format, args...);
    LogStandard(line);
}

// LocateReadUnloadTape asks for an unload before and after the locates. The notice is the
// harness's own screen text, word for word; a test pins it.
const char* const kUnloadNotice = "\r\n    Unloading the tape as specified in the .ini file\r\n";

}  // namespace

TestLocateRead::TestLocateRead(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 1;
}

const char* TestLocateRead::DensityName(BYTE code) {
    switch (code) {
        case 0x1A: return "VRK-20";
        case 0x1B: return "VRK-35";
        case 0x40: return "VRK-40";
        case 0x41: return "VRK-40 II";
        case 0x48: return "VRK-80";
        case 0x49: return "VRK-80 II";
        case 0x4A: return "TQ-160";
        case 0x50: return "TQ-160 II";
        default: return "Unknown";
    }
}

bool TestLocateRead::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    if (index != 0) return true;
    return Subtest1();
}

bool TestLocateRead::Subtest1() {
    Tester& tester = *ModuleTester;
    if (tester.SkipForSasPerIni(1)) return true;
    ScsiCommands commands;
    if (!commands.TestUnitReadyAny()) return tester.ReportFailure(Source, __LINE__, true);
    if (!commands.RequestSense(0, 0, 0)) return tester.ReportFailure(Source, __LINE__, true);
    RequestSenseCommand sense;
    const bool noMedium = sense.CheckSense(SENSE_MEDIUM_NOT_PRESENT, 0);
    if (noMedium) {
        if (!tester.WaitForMedia(0) || !tester.LoopUntilGoodStatus(false, 0)) return false;
    } else if (LocateReadUnloadTape) {
        PrintScreen(kUnloadNotice);
        if (!commands.IssueCdb16Good(0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0))
            return tester.ReportFailure(Source, __LINE__, true);
        if (!tester.WaitForMedia(0) || !tester.LoopUntilGoodStatus(false, 0)) return false;
    }

    const LONG seed = static_cast<short>(LocateReadSeed & 0xFFFF);
    logLine("    Test seed: %ld\r\n", seed);
    DWORD count = LocateReadNumberOfLocates;
    if (count == 0) {
        logLine("    Number of Locates: forever\r\n");
        count = 0xFFFFFFFF;
    } else {
        logLine("    Number of Locates: %ld\r\n", count);
    }
    logLine("    I/O timeout: %ld\r\n", ScsiCommands::GetCommandTimeout(0x2B));
    logLine("    Number of locates before a rewind: %ld\r\n", LocateReadLocatesPerRewind);
    logLine("    Percentage of Locates that actually read: %s\r\n", LocateReadPercentageOfLocatesThatRead.GetString());
    SeedModuleRandom(LocateReadSeed);

    if (!commands.TestUnitReadyAny()) return tester.ReportFailure(Source, __LINE__, true);
    if (!commands.ModeSense6Good(0, 0, 0, 12, 0)) return tester.ReportFailure(Source, __LINE__, true);
    const BYTE density = get_byte("R", 4);
    logLine("    Density Code: 0x%x - %s\r\n", density, DensityName(density));

    if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, true);
    if (!LocatePass(count)) {
        tester.ReportError("LocatePass failed\r\n");
        return false;
    }
    if (LocateReadUnloadTape) {
        PrintScreen(kUnloadNotice);
        if (!commands.IssueCdb16Good(0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0))
            return tester.ReportFailure(Source, __LINE__, true);
    }
    PrintScreen("\r\n\r\n");
    end_pass_hook();
    PrintScreen("\r\n\r\n");
    return true;
}

bool TestLocateRead::LocatePass(DWORD count) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    // A failing step: the failure report, then its own text, to the standard log.
    auto fail = [&](LONG line, const char* text) {
        tester.ReportFailure(Source, line, false);
        if (text) logLine("%s\r\n", text);
        return false;
    };

    if (!commands.SetBlockSize(0)) return fail(__LINE__, "LocatePass(): Mode Select failed");
    PrintScreen("    Spacing to EOD...");
    if (!commands.Space6Good(0x03, 0, 0, 0, 0)) {
        PrintScreen("Failed\r\n");
        return fail(__LINE__, "LocatePass(): Space to EOD failed");
    }
    PrintScreen("Complete\r\n");
    if (!commands.ReadPositionLongGood()) return fail(__LINE__, "LocatePass(): ReadPosition failed");
    const DWORD endOfData = DrivePosition.logicalObject;
    PrintScreen("    EOD Object = 0x%lx\r\n", endOfData);

    double share = 0.0;
    std::sscanf(LocateReadPercentageOfLocatesThatRead.GetString(), "%lf", &share);

    DWORD locates = 0;
    DWORD sinceRewind = 0;
    LONG total = 0;
    int longest = 0;
    int shortest = 1000;
    for (;;) {
        if (_kbhit()) {
            const int key = _getch();
            if (key == 'q' || key == 'Q') {
                PrintScreen("\nExiting program through keyboard input\n");
                LogStandard("Exiting program through keyboard input\r\n");
                return true;
            }
        }
        const DWORD object = rand_range(0, endOfData);
        PrintScreen("    Locate Cnt = %08ld, Object_Num = %08ld\r\n", locates, object);

        set_timer(0);
        start_timer("U");
        if (!commands.Locate10Good(0, 0, static_cast<ui8>(object >> 24), static_cast<ui8>(object >> 16),
                                   static_cast<ui8>(object >> 8), static_cast<ui8>(object), 0, 0, 0))
            return fail(__LINE__, nullptr);
        stop_timer();
        const int seconds = static_cast<WORD>(read_timer());
        total += seconds;
        if (seconds > longest) longest = seconds;
        if (seconds < shortest) shortest = seconds;
        ++locates;
        PrintScreen("      this time: %d, max time: %d, min time: %d, average time: %ld\r\n", seconds, longest, shortest,
                    total / static_cast<LONG>(locates));

        if (crt::rand() / 32767.0 < share) {
            const int blocks = static_cast<int>(rand_range(0, 100));
            PrintScreen("    Read %d blocks\r\n", blocks);
            for (int b = 0; b < blocks; ++b) {
                dmarst("A");
                if (!commands.Read6VariableAny(32768, 1)) {
                    tester.ReportFailure(Source, __LINE__, true);
                    return false;
                }
                if (get_f_status("TE") == 0) continue;
                CdbIssuer().RememberCommand();
                if (!commands.RequestSense(0, 0, 0)) return fail(__LINE__, nullptr);
                RequestSenseCommand sense;
                if (sense.GetFilemark() || sense.GetEndOfMedium() || sense.GetSenseKey() == SK_BLANK_CHECK) break;
                PrintScreen("   Bad status returned from Read command\r\n");
                CdbIssuer().ReportCommandError(true);
                sense.PrintSenseExpectedGood();
                return fail(__LINE__, "LocatePass(): Bad status returned from Read command");
            }
        }

        ++sinceRewind;
        if (LocateReadLocatesPerRewind != 0 && sinceRewind == LocateReadLocatesPerRewind) {
            sinceRewind = 0;
            PrintScreen("    ********** Rewinding **********\r\n");
            if (!commands.RewindGood()) return fail(__LINE__, nullptr);
        }
        if (locates == count) return true;
    }
}
