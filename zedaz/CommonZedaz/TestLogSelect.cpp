#include "zedaz/CommonZedaz/TestLogSelect.h"

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/LogModuleChecks.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

using namespace logmodules;

namespace {

const char* const Source = "CommonZedaz\\TestLogSelect";

// The parameter-list length bytes of a LOG SELECT CDB.
struct ListStep {
    BYTE first[5];   // page, page length, parameter, control, parameter length
    BYTE second[5];  // the same for bytes 12-23 (length 24), or all zero
    BYTE listLength;
    int sense;
};

void putPageBlock(DWORD at, const BYTE (&b)[5]) {
    const BYTE block[12] = {b[0], 0x00, 0x00, b[1], 0x00, b[2], b[3], b[4], 0x00, 0x00, 0x00, 0x08};
    for (DWORD i = 0; i < 12; ++i) put_byte("W", at + i, block[i]);
}

}  // namespace

TestLogSelect::TestLogSelect(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 4;
}

bool TestLogSelect::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    switch (index) {
        case 0: return RejectedCdbFields();
        case 1: return RejectedParameterLists();
        case 2: return ModuleTester->SkipIfNoTape(1) || PcrReset();
        case 3: return ModuleTester->SkipIfNoTape(1) || UnloadResets();
        default: return true;
    }
}

bool TestLogSelect::RejectedCdbFields() {
    Tester& tester = *ModuleTester;
    static const BYTE steps[][9] = {
        {0x10, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0x20, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0x01, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0x01, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0x01, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0x01, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0x20}, {0x02, 0, 0, 0, 0, 0, 0, 4, 0},
    };
    for (const auto& step : steps)
        if (!RejectionStep(tester, Source, true, step, SenseInvalidCdb)) return false;
    dmarst("W");
    static const BYTE list[12] = {0x02, 0x00, 0x00, 0x08, 0x00, 0x05, 0x60, 0x08, 0x00, 0x00, 0x00, 0x08};
    for (DWORD i = 0; i < sizeof list; ++i) put_byte("W", i, list[i]);
    static const BYTE last[9] = {0, 0xC0, 0, 0, 0, 0, 0, 11, 0};
    return RejectionStep(tester, Source, true, last, SenseInvalidCdb);
}

bool TestLogSelect::RejectedParameterLists() {
    Tester& tester = *ModuleTester;
    static const ListStep steps[] = {
        {{3, 8, 0x02, 0x60, 4}, {2, 8, 0x02, 0x60, 4}, 24, SenseParameterListError},
        {{1, 8, 0x05, 0x60, 8}, {}, 12, SenseParameterListError},
        {{2, 8, 0x05, 0x20, 8}, {}, 12, SenseParameterListError},
        {{2, 8, 0x05, 0x40, 8}, {}, 12, SenseParameterListError},
        {{2, 8, 0x05, 0x61, 8}, {}, 12, SenseParameterListError},
        {{2, 100, 0x05, 0x60, 8}, {}, 12, SenseInvalidCdb},
        {{2, 8, 0x07, 0x60, 8}, {}, 12, SenseParameterListError},
        {{2, 20, 0x02, 0x60, 4}, {2, 8, 0x00, 0x60, 4}, 24, SenseParameterListError},
        {{3, 8, 0x02, 0x60, 4}, {3, 8, 0x02, 0x60, 4}, 24, SenseParameterListError},
        {{2, 20, 0x02, 0x60, 4}, {2, 8, 0x02, 0x60, 4}, 24, SenseParameterListError},
    };
    for (const ListStep& s : steps) {
        dmarst("W");
        putPageBlock(0, s.first);
        if (s.listLength == 24) putPageBlock(12, s.second);
        const BYTE cdb[9] = {0, 0xC0, 0, 0, 0, 0, 0, s.listLength, 0};
        if (!RejectionStep(tester, Source, true, cdb, s.sense)) return false;
    }
    return true;
}

bool TestLogSelect::CheckCounters(bool nonZero) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    dmarst("R");
    if (!commands.LogSenseGood(0, 0x42, 0, 0, 0, 0, 0, 204, 0)) return tester.ReportFailure(Source, __LINE__, true);
    if (nonZero && !ByteIs(0, 0x02)) {
        LogStandard("Pages Should Have Values, Byte 0!");
        return ByteCheckFailed(tester, Source, __LINE__, 204);
    }
    DWORD total = 0;
    bool seen = false;
    for (DWORD at = 4; at < 56;) {
        const WORD code = static_cast<WORD>(get_byte("R", at) << 8 | get_byte("R", at + 1));
        const DWORD length = get_byte("R", at + 3);
        DWORD sum = 0;
        for (DWORD i = 0; i < length; ++i) sum += get_byte("R", at + 4 + i);
        if (code == 0x0005) {
            total = sum;
            seen = true;
        }
        at += 4 + length;
    }
    if (nonZero ? (seen && total == 0) : total != 0) {
        CdbIssuer().ReportCommandError(false);
        tester.ReportError(nonZero ? "Expected Total bytes processed to be non-zero after writing and/or reading 20 MB"
                                   : "Expected Total bytes processed to be zeroed");
        return false;
    }
    return true;
}

bool TestLogSelect::PcrReset() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    if (!WriteAndReadFixed(tester, Source, true)) return false;
    if (!CheckCounters(true)) return false;
    dmarst("R");
    if (!commands.LogSenseGood(0, 0x4D, 0, 0, 0, 0, 0, 12, 0)) return tester.ReportFailure(Source, __LINE__, true);
    BYTE before[16];
    for (DWORD i = 0; i < 16; ++i) before[i] = get_byte("R", i);
    if (!commands.LogSelectGood(0x02, 0x40, 0, 0, 0, 0, 0, 0, 0)) return tester.ReportFailure(Source, __LINE__, true);
    if (!CheckCounters(false)) return false;
    dmarst("R");
    if (!commands.LogSenseGood(0, 0x4D, 0, 0, 0, 0, 0, 12, 0)) return tester.ReportFailure(Source, __LINE__, true);
    for (DWORD i = 0; i < 16; ++i) {
        if (i == 9) continue;  // the temperature itself
        if (get_byte("R", i) != before[i]) {
            tester.ReportError("Expected Temperature Page to be unchanged after Log Select PCR=1");
            return false;
        }
    }
    return true;
}

bool TestLogSelect::UnloadResets() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    if (!WriteAndReadFixed(tester, Source, false)) return false;
    if (!CheckCounters(true)) return false;
    if (!commands.IssueCdb6Good(0x1B, 0, 0, 0, 0x08, 0)) return tester.ReportFailure(Source, __LINE__, true);
    if (!commands.IssueCdb6Good(0x1B, 0, 0, 0, 0x01, 0)) return tester.ReportFailure(Source, __LINE__, true);
    if (!tester.LoopUntilGoodStatus(false, 0)) return false;
    return CheckCounters(false);
}
