#include "zedaz/CommonZedaz/TestLogSense.h"

#include <cstdio>

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/CdbIssuer.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/SenseData.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/LogModuleChecks.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

using namespace logmodules;

namespace {

const char* const Source = "CommonZedaz\\TestLogSense";

constexpr WORD TapeAlertAllocation = 4 + 64 * 5;

WORD word(DWORD at) { return static_cast<WORD>(get_byte("R", at) << 8 | get_byte("R", at + 1)); }
DWORD received() { return CdbIssuer().BytesRead(); }

// The parameters of vendor page 0x3E: code, first byte, control, length.
struct VendorParameter {
    WORD code;
    DWORD at;
    BYTE control;
    BYTE length;
};
constexpr VendorParameter VendorParameters[] = {
    {0x0000, 4, 0x63, 4},   {0x0001, 12, 0x63, 4},  {0x0002, 20, 0x60, 4},  {0x0003, 28, 0x63, 4},
    {0x0004, 36, 0x63, 4},  {0x0005, 44, 0x63, 4},  {0x0006, 52, 0x61, 4},  {0x0007, 60, 0x61, 2},
    {0x0008, 66, 0x60, 2},  {0x0009, 72, 0x61, 16}, {0x000A, 92, 0x61, 16}, {0x000B, 112, 0x60, 4},
    {0x000C, 120, 0x63, 4},
};

}  // namespace

TestLogSense::TestLogSense(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 8;
}

bool TestLogSense::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    switch (index) {
        case 0: return RejectedCdbFields();
        case 1: return TemperaturePage();
        case 2: return VendorPage();
        case 3: return ParameterPointers();
        case 4: return PointerPastLastParameter();
        case 5: return ModuleTester->SkipIfNoTape(1) || SequentialAccessPage();
        case 6: return TapeAlertPage();
        case 7: return ErrorEventAndWellnessPages();
        default: return true;
    }
}

bool TestLogSense::RejectedCdbFields() {
    Tester& tester = *ModuleTester;
    static const BYTE steps[][9] = {
        {0x10, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0x01, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0x01, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0x20}, {0x01, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0x01, 0, 0, 0, 0, 0, 0, 0},
        {0, 0x02, 0, 0, 0xFF, 0xFF, 0x00, 0x20, 0},
    };
    for (const auto& step : steps)
        if (!RejectionStep(tester, Source, false, step, SenseInvalidCdb)) return false;
    return true;
}

bool TestLogSense::TemperaturePage() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    if (!commands.LogSenseGood(0, 0x0D, 0, 0, 0, 0, 0, 16, 0)) return tester.ReportFailure(Source, __LINE__, true);
    return CheckBytes(tester, Source,
                      {{0, 0x0D}, {1, 0x00}, {2, 0x00}, {3, 0x0C}, {4, 0x00}, {5, 0x00}, {6, 0x43}, {7, 0x02},
                       {10, 0x00}, {11, 0x01}, {12, 0x43}, {13, 0x02}},
                      16);
}

bool TestLogSense::VendorPage() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    if (!commands.LogSenseGood(0, 0x3E, 0, 0, 0, 0, 0, 224, 0)) return tester.ReportFailure(Source, __LINE__, true);
    constexpr WORD dump = 224;
    if (!CheckBytes(tester, Source, {{0, 0x3E}, {1, 0x00}, {2, 0x00}}, dump)) return false;
    for (const VendorParameter& p : VendorParameters) {
        if (!CheckBytes(tester, Source,
                        {{p.at, static_cast<BYTE>(p.code >> 8)}, {p.at + 1, static_cast<BYTE>(p.code)},
                         {p.at + 2, p.control}, {p.at + 3, p.length}},
                        dump))
            return false;
        if (p.code == 0x0000 && !CheckBytes(tester, Source, {{8, 0x00}, {9, 0x01}, {10, 0x00}, {11, 0x00}}, dump))
            return false;
        if (p.code == 0x0001 && !CheckBytes(tester, Source, {{17, 0x00}, {18, 0x00}, {19, 0x00}}, dump)) return false;
    }
    return true;
}

bool TestLogSense::CheckPageHeader(BYTE page, BYTE byte5) {
    Tester& tester = *ModuleTester;
    const DWORD count = received();
    if (!CheckBytes(tester, Source, {{0, page}, {1, 0x00}}, 20)) return false;
    const WORD length = word(2);
    if (count >= 5 && length == 0) {
        ModuleLog("Log Page 0x%.2X, Header with Page Length=0 Received!\r\n", page);
        ModuleLog("Total Bytes Received =%ld, Header Page Length=%d\r\n", count, 0);
        return tester.ReportFailure(Source, __LINE__, true);
    }
    if (static_cast<WORD>(count) != static_cast<WORD>(length + 4) && !(page == 0x0D && length == 6)) {
        ModuleLog("Log Page 0x%.2X, Header Page Length Error!\r\n", page);
        ModuleLog("Total Bytes Received =%ld, Header Page Length=%d (Expect %ld)\r\n", count, length, count - 4);
        return tester.ReportFailure(Source, __LINE__, true);
    }
    if (!CheckBytes(tester, Source, {{4, 0x00}}, 20)) return false;
    if (page == 7 && IsVrkP3 && byte5 == 2) {
        const BYTE b = get_byte("R", 5);
        if (b == 2 || b == 0x10) return true;
        ModuleLog("Orbel Byte 5, Expected Data: 2 or 0x10, Actual Data: 0x%x\r\n", b);
        return ByteCheckFailed(tester, Source, __LINE__, 20);
    }
    return CheckBytes(tester, Source, {{5, byte5}}, 20);
}

bool TestLogSense::PointerRead(BYTE page, BYTE pointer) {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    dmarst("R");
    if (!commands.LogSenseGood(0, page, 0, 0, 0, pointer, 0xFF, 0xFF, 0))
        return tester.ReportFailure(Source, __LINE__, true);
    if (received() > 0) return CheckPageHeader(page, pointer);
    if (page == 7) return true;
    ModuleLog("Expected a Minimum Data In Length=8, Actual=%ld\r\n", 0);
    return tester.ReportFailure(Source, __LINE__, true);
}

bool TestLogSense::ParameterPointers() {
    static const BYTE reads[][2] = {{0x02, 3}, {0x03, 6}, {0x07, 2}, {0x0D, 1}, {0x2E, 9}, {0x32, 1}, {0x33, 1}, {0x3E, 3}};
    for (const auto& r : reads) {
        // VRK-P3 drives keep no page 0x32.
        if (r[0] == 0x32 && IsVrkP3) continue;
        if (!PointerRead(r[0], r[1])) return false;
    }
    return true;
}

bool TestLogSense::PointerPastLastParameter() {
    Tester& tester = *ModuleTester;
    dmarst("R");
    const BYTE pointerHigh = IsVrkP3 ? 0xF0 : 0x01;
    const BYTE cdb[9] = {0, 0x07, 0, 0, pointerHigh, 0x00, 0xFF, 0xFF, 0};
    return RejectionStep(tester, Source, false, cdb, SenseInvalidCdb);
}

bool TestLogSense::SequentialAccessPage() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    if (!WriteAndReadFixed(tester, Source, true)) return false;
    if (!commands.RewindGood()) return tester.ReportFailure(Source, __LINE__, true);
    if (!commands.LogSenseGood(0, 0x4C, 0, 0, 0, 0, 0, 52, 0)) return tester.ReportFailure(Source, __LINE__, true);
    if (!CheckBytes(tester, Source, {{0, 0x0C}, {1, 0x00}, {2, 0x00}, {3, 0x30}}, 52)) return false;
    for (DWORD k = 0; k < 4; ++k) {
        const DWORD o = 6 + 12 * k;
        if (!CheckBytes(tester, Source, {{o - 2, 0x00}, {o - 1, static_cast<BYTE>(k)}, {o, 0x60}, {o + 1, 0x08}}, 52))
            return false;
    }
    return true;
}

const char* TestLogSense::TapeAlertText(int flag) {
    switch (flag) {
        case 1: return "***Tape Alert! Read Warning Flag = %d\r\n";
        case 2: return "***Tape Alert! Write Warning Flag = %d\r\n";
        case 3: return "***Tape Alert! Hard Error Flag = %d\r\n";
        case 4: return "***Tape Alert! Media Flag = %d\r\n";
        case 5: return "***Tape Alert! Read Failure Flag = %d\r\n";
        case 6: return "***Tape Alert! Write Failure Flag = %d\r\n";
        case 7: return "***Tape Alert! Media Life Flag = %d\r\n";
        case 9: return "***Tape Alert! Write Protect Flag = %d\r\n";
        case 10: return "***Tape Alert! No Removal Flag = %d\r\n";
        case 11: return "***Tape Alert! Cleaning Media Flag = %d\r\n";
        case 17: return "***Tape Alert! Read Only Format Flag = %d\r\n";
        case 19: return "***Tape Alert! Nearing Media Life Flag = %d\r\n";
        case 20: return "***Tape Alert! Clean Now Flag = %d\r\n";
        case 22: return "***Tape Alert! Expired Cleaning Media Flag = %d\r\n";
        case 31: return "***Tape Alert! Hardware B Flag = %d\r\n";
        case 32: return "***Tape Alert! Interface Flag = %d\r\n";
        case 34: return "***Tape Alert! Download Fail Flag = %d\r\n";
        case 36: return "***Tape Alert! Drive Temperature Flag = %d\r\n";
        case 38: return "***Tape Alert! Predictive Failure Flag = %d\r\n";
        case 51: return "***Tape Alert! Tape Directory Invalid at Unload Flag = %d\r\n";
        default: return nullptr;
    }
}

bool TestLogSense::TapeAlertPage() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    if (!tester.LoopUntilGoodStatus(false, 0)) return false;
    dmarst("R");
    // The whole page: its header and 64 flags of 5 bytes (an allocation of 0x140 would leave the
    // last flag's four bytes unread, and the check would judge whatever the buffer held there).
    if (!commands.LogSenseGood(0, 0x2E, 0, 0, 0, 0, TapeAlertAllocation >> 8, TapeAlertAllocation & 0xFF, 0))
        return tester.ReportFailure(Source, __LINE__, true);
    if (!CheckBytes(tester, Source, {{0, 0x2E}, {1, 0x00}, {2, 0x01}, {3, 0x40}}, 64)) return false;
    auto flagFailed = [&](int flag, LONG line) {
        ModuleLog("Tape Alert Page Validation Failed, Flag = %d\r\n", flag);
        return ByteCheckFailed(tester, Source, line, 0x140);
    };
    for (int f = 1; f <= 64; ++f) {
        const DWORD o = 6 + 5 * static_cast<DWORD>(f - 1);
        if (!ByteIs(o - 2, 0x00) || !ByteIs(o - 1, static_cast<BYTE>(f)) || !ByteIs(o, 0x40) || !ByteIs(o + 1, 0x01))
            return flagFailed(f, __LINE__);
        const BYTE value = get_byte("R", o + 2);
        if (value == 0) continue;
        if (const char* text = TapeAlertText(f)) {
            // Kept as the harness has it: these lines reach the process's standard output only.
            std::printf(text, value);
            std::fflush(stdout);
            continue;
        }
        if (!ByteIs(o + 2, 0x00)) return flagFailed(f, __LINE__);
    }
    return true;
}

bool TestLogSense::ErrorEventAndWellnessPages() {
    Tester& tester = *ModuleTester;
    ScsiCommands commands;
    auto fail = [&](LONG line) { return tester.ReportFailure(Source, line, true); };
    char line[200];

    xfermode("DMARW", 0x20000);
    dmarst("A");
    if (!commands.LogSenseGood(0, 0x47, 0, 0, 0, 0, 0xFF, 0xFF, 0)) return fail(__LINE__);
    if (get_byte("R", 0) != 7) {
        ModuleLog("LOG SENSE Header for Page 7, Expected PageCode = 7, Actual = %d!\r\n", get_byte("R", 0));
        return fail(__LINE__);
    }
    if (get_byte("R", 1) != 0) {
        ModuleLog("LOG SENSE Header for Page 7, Expected Reserved Byte =0, Actual = %d!\r\n", get_byte("R", 1));
        return fail(__LINE__);
    }
    DWORD length = word(2);
    if (received() != length + 4) {
        ModuleLog("LOG SENSE command for page 07h received %ld bytes of data.\r\n", received());
        ModuleLog("LOG SENSE header indicates %ld bytes of parameter data, should be %ld.\r\n", length, received());
        return fail(__LINE__);
    }
    PrintScreen("    parameter: ");
    LogStandard("\n\nLAST n ERROR EVENTS LOG page 07h data:\r\n");
    for (DWORD at = 4; at < length;) {
        const WORD code = word(at);
        PrintScreen("%x,", code);
        if (at % 4 != 0) {
            ModuleLog("LOG SENSE, Param=0x%X begins at an Odd Offset = %ld\r\n", code, at);
            return fail(__LINE__);
        }
        const BYTE control = get_byte("R", at + 2);
        if (control != 0x41) {
            ModuleLog("LogPage 7 Param 0x%X, Param Control Byte = 0x%X, Expected 0x41\r\n", code, control);
            return fail(__LINE__);
        }
        const DWORD n = get_byte("R", at + 3);
        for (DWORD i = 0; i < n; ++i) {
            FormatText(line, sizeof line, "%c", get_byte("R", at + 4 + i));
            LogStandard(line);
        }
        at += 4 + n;
    }
    PrintScreen("\r\n");

    xfermode("DMARW", 0x20000);
    dmarst("A");
    if (!commands.LogSenseGood(0, 0x73, 0, 0, 0, 0, 0xFF, 0xFF, 0)) return fail(__LINE__);
    if (get_byte("R", 0) != 0x33) {
        ModuleLog("LOG SENSE Header for Page 33h, Expected PageCode = 33h, Actual = 0x%.2X!\r\n", get_byte("R", 0));
        return fail(__LINE__);
    }
    if (get_byte("R", 1) != 0) {
        ModuleLog("LOG SENSE Header for Page 33h, Expected Reserved Byte =0, Actual = %d!\r\n", get_byte("R", 1));
        return fail(__LINE__);
    }
    length = word(2);
    if (received() != length + 4) {
        ModuleLog("LOG SENSE command for page 33h received %ld bytes of data.\r\n", received());
        ModuleLog("LOG SENSE header indicates %ld bytes of parameter data, should be %ld.\r\n", length, received());
        return fail(__LINE__);
    }
    LogStandard("\n\nDEVICE WELLNESS LOG page 33h data:");
    for (DWORD at = 4; at < length;) {
        const WORD code = word(at);
        if (at % 4 != 0) {
            ModuleLog("LOG SENSE, Param=0x%X begins at an Odd Offset = %ld\r\n", code, at);
            return fail(__LINE__);
        }
        const BYTE control = get_byte("R", at + 2);
        if (control != 0x41) {
            ModuleLog("LogPage 33 Param 0x%X, Param Control Byte = 0x%X, Expected 0x41\r\n", code, control);
            return fail(__LINE__);
        }
        ModuleLog("\n%x - ", code);
        const BYTE n = get_byte("R", at + 3);
        if (n != 12) {
            ModuleLog("LogPage 33 Param 0x%X, Param Length=%d, Expected=%d\r\n", code, n, 12);
            return fail(__LINE__);
        }
        const DWORD v = at + 4;
        for (DWORD i = 0; i < 12; ++i) ModuleLog("%02X", get_byte("R", v + i));
        ModuleLog("\r\n    TimeStamp=0x%.8lX, MediaID=0x%.8X,\r\n    SenseKey=0x%.X, ASC=0x%.2X, ASCQ=0x%.2X, "
                "Additional=0x%.2X\r\n",
                get_long("R", v), get_long("R", v + 4), get_byte("R", v + 8), get_byte("R", v + 9),
                get_byte("R", v + 10), get_byte("R", v + 11));
        at += 16;
    }
    LogStandard("\r\n");
    return true;
}
