#include "zedaz/CommonZedaz/TestComplianceErase.h"

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestComplianceErase";
constexpr BYTE EraseOpcode = 0x19;

}  // namespace

TestComplianceErase::TestComplianceErase(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 5;
}

bool TestComplianceErase::Setup() {
    const DWORD n = static_cast<DWORD>(SubtestCount());
    return !ModuleTester->SkipIfNoTape(n) && !ModuleTester->SkipFor220Or320Products(n);
}

bool TestComplianceErase::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    switch (index) {
        case 0: return longErase(0, "Failed Non Immediate Long Mode Erase Test.\r\n");
        case 1: return longErase(1, "Failed Immediate Long Mode Erase Test.\r\n");
        case 2: return shortErase(1, "Failed Immediate Short Mode Erase Test.\r\n");
        case 3: return shortErase(0, "Failed Non-Immediate Short Mode Erase Test.\r\n");
        case 4: ModuleTester->SkipForHostAdapter(); return true;
        default: return true;
    }
}

bool TestComplianceErase::EraseSequence(BYTE immediate, BYTE longErase) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    auto fail = [&](LONG line) { return tester.ReportFailure(Source, line, true); };
    if (!commands.RewindGood()) return fail(__LINE__);
    if (!commands.SetBlockSize(512)) return fail(__LINE__);
    // Buffered mode: bits 4-6 of the header's byte 2.
    if (!commands.ModifyModePageField(0, 0, 2, 4, 3, 0)) return fail(__LINE__);
    if (!commands.ModifyModePageField(0, 0, 2, 4, 3, 1)) return fail(__LINE__);
    if (!commands.RewindGood()) return fail(__LINE__);
    dmarst("W");
    setfill_buf("W");
    filli(0, 0, 512);
    if (!commands.Write6FixedGood(1)) return fail(__LINE__);
    if (!commands.RewindGood()) return fail(__LINE__);
    if (!commands.EraseGood(immediate, longErase)) return fail(__LINE__);
    for (int round = 0; round < 2; ++round) {
        if (!commands.RewindGood()) return fail(__LINE__);
        if (longErase) {
            if (!commands.Read6FixedCheck(1)) return fail(__LINE__);
            if (!commands.RequestSense(1, SenseEodDetected, 1)) return fail(__LINE__);
        } else if (!commands.Read6FixedGood(1)) {
            return fail(__LINE__);
        }
    }
    return true;
}

bool TestComplianceErase::longErase(BYTE immediate, const char* failure) {
    ScsiCommands commands;
    if (!commands.SetSerialOverScsi("LastTrack", 1)) return false;
    ScsiCommands::SetCommandTimeout(EraseOpcode, EraseTimeout);
    const bool passed = EraseSequence(immediate, 1);
    if (!passed) LogStandard(failure);
    const LONG lastTrack = commands.GetSerialOverScsi(1, "LastTrack");
    if (lastTrack == -1) return false;
    if (!commands.SetSerialOverScsi("LastTrack", lastTrack)) return false;
    ScsiCommands::InitCommandTimeout(EraseOpcode);
    return passed;
}

bool TestComplianceErase::shortErase(BYTE immediate, const char* failure) {
    xfermode("DMARW", 0);
    ScsiCommands::SetCommandTimeout(EraseOpcode, EraseTimeout);
    const bool passed = EraseSequence(immediate, 0);
    if (!passed) LogStandard(failure);
    ScsiCommands::InitCommandTimeout(EraseOpcode);
    return passed;
}
