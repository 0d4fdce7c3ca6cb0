#include "zedaz/CommonZedaz/TestImmediate.h"

#include "compliance/framework/zedaz_interface.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/CommonZedaz/ModuleSequences.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

namespace {

const char* const Source = "CommonZedaz\\TestImmediate";

// The indented detail lines of the standard log: four spaces (level 3) and six (level 2).
template <class... Args>
void logIndented(bool further, const char* format, const Args&... args) {
    char line[200];
    FormatText(line, sizeof line, format, args...);
    if (further)
        LogFile::WriteLevel2(line);
    else
        LogFile::WriteLevel3(line);
}

// The echo buffer holds 252 bytes.
constexpr DWORD EchoBytes = 252;

}  // namespace

TestImmediate::TestImmediate(Tester& tester) {
    ModuleTester = &tester;
    subtestCount_ = 4;
}

bool TestImmediate::RunSubtest(int index) {
    if (!PrepareSubtest()) return false;
    xfermode("DMARW", 0);
    switch (index) {
        case 0: return EchoBuffer();
        case 2: return InquiryByte56();
        case 3: return DeviceIdentification();
        default: return true;
    }
}

bool TestImmediate::EchoBuffer() {
    Tester& tester = *ModuleTester;
    if (!IsMorvaleDrive) {
        LogFile::WriteLevel3("***Skipping this test, since it's not a Morvale Target\r\n");
        return true;
    }
    ScsiCommands commands;
    dmarst("A");
    setfill_buf("W");
    filli(0, 0, EchoBytes);
    logIndented(false, "Send Write/Read Echo Buffer for Byte Count=1..%d\r\n", EchoBytes);
    logIndented(false, "Verify Received Byte Count and Data\r\n");
    logIndented(true, "Test Block Num: %d..%d, Byte Count: %d..%d\r\n", 0, 9, 4, 13);
    xfermode("DMAHC", EchoBytes);
    const DWORD step = tester.UseSasMultipleOf4() ? 4 : 1;
    DWORD block = 0;
    for (DWORD count = 4; count < EchoBytes; count += step, ++block) {
        dmarst("A");
        if (count % 10 == 0)
            logIndented(true, "Test Block Num: %d..%d, Byte Count: %d..%d\r\n", block, block + 9, count,
                    count + 9 < EchoBytes ? count + 9 : EchoBytes);
        if (!commands.WriteEchoBufferGood(static_cast<ui8>(count))) {
            ModuleLog("Write Buffer Failed, Block Num: %d, Byte Count:%d\r\n", block, count);
            return tester.ReportFailure(Source, __LINE__, true);
        }
        if (!commands.ReadBufferGood(count, 0x0A, 0, 0)) {
            ModuleLog("Read Buffer Failed, Block Num: %ld, Byte Count:%ld\r\n", block, count);
            return tester.ReportFailure(Source, __LINE__, true);
        }
        if (!commands.CheckBytesRead(count, block)) return false;
        // The tester compares READ(6) data only: the echo is compared with what was written here.
        if (compwr(0, count) != 0) {
            ScsiCommands::ShowDataCompareError(count);
            ModuleLog("Read Buffer Failed, Block Num: %ld, Byte Count:%ld\r\n", block, count);
            return tester.ReportFailure(Source, __LINE__, true);
        }
    }
    return true;
}

bool TestImmediate::InquiryByte56() {
    Tester& tester = *ModuleTester;
    if (!IsMorvaleDrive) {
        LogStandard("*****Skipping Non-Morvale Drive!\r\n\r\n");
        PrintScreen("*****Skipping Non-Morvale Drive!\r\n\r\n");
        return true;
    }
    if (tester.SkipFor220Or320Products(1)) return true;
    if (!IsVrkP3 && !IsHvrk600) {
        LogStandard("Unknown Drive! Must be 220, 320, 600, or P3\r\n\r\n");
        PrintScreen("Unknown Drive! Must be 220, 320, 600, or P3\r\n\r\n");
        return tester.ReportFailure(Source, __LINE__, true);
    }
    ScsiCommands commands;
    if (!commands.InquiryGood(0, 0, 64)) return false;
    const BYTE b = get_byte("R", 56);
    const bool parallel = !TransportFibre && !TransportSas;
    const BYTE expected = parallel ? (IsVrkP3 ? 0x0F : 0x0C) : 0x00;
    if (b == expected) return true;
    const char* format = IsVrkP3 ? (parallel ? "VRK-P3, Scsi, Inquiry: Byte 56=0x%.2X, Must Be 0x0F\r\n"
                                             : "VRK-P3, Fibre/Sas, Inquiry: Byte 56=0x%.2X, Must Be 0x00\r\n")
                                 : (parallel ? "HVRK-600, Scsi, Inquiry: Byte 56=0x%.2X, Must Be 0x0C\r\n"
                                             : "HVRK-600, Fibre/Sas, Inquiry: Byte 56=0x%.2X, Must Be 0x00\r\n");
    ModuleLog(format, b);
    return tester.ReportFailure(Source, __LINE__, true);
}

bool TestImmediate::DeviceIdentification() {
    Tester& tester = *ModuleTester;
    if (tester.SkipFor220Or320Products(1)) return true;
    ScsiCommands commands;
    if (!commands.InquiryGood(1, 0x83, 255)) return tester.ReportFailure(Source, __LINE__, true);
    auto fail = [&](LONG line, const char* text) {
        if (text) LogStandard(text);
        return tester.ReportFailure(Source, line, true);
    };
    const DriveIdentityRecord& id = DriveIdentity;
    if (id.extendedUniqueId.present)
        return fail(__LINE__, "Extended Unique Identifier returned for non-220/320 Product!\r\n");
    if (!id.logicalUnitNaa.present) return fail(__LINE__, "Logical Unit NAA page not returned!\r\n");
    if (!tester.ValidateDevIdNaaPage("Logical Unit", false, false)) return fail(__LINE__, nullptr);
    if (id.scsiPortNaa.present && TransportParallel)
        return fail(__LINE__, "SCSI Port NAA page should NEVER be returned!\r\n");
    if (id.fibrePortNaa.present) {
        if (!TransportFibre) return fail(__LINE__, "Fibre Port NAA page returned for non-Fibre Interface!\r\n");
        if (!tester.ValidateDevIdNaaPage("Fibre Port", true, false)) return fail(__LINE__, nullptr);
    } else if (TransportFibre) {
        return fail(__LINE__, "Fibre Port NAA page not returned Fibre Interface!\r\n");
    }
    if (id.sasPortNaa.present) {
        if (!TransportSas) return fail(__LINE__, "SAS Port NAA page returned for non-SAS Interface!\r\n");
        if (!tester.ValidateDevIdNaaPage("Sas Port", true, true)) return fail(__LINE__, nullptr);
    } else if (TransportSas) {
        return fail(__LINE__, "SAS Port NAA page not returned SAS Interface!\r\n");
    }
    if (!id.relativeTargetPort.present) {
        if (IsVrkP3) LogStandard("Relative Target Port page not returned for Orbel!\r\n");
        return true;
    }
    if (!tester.ValidateDevIdRelPortPage()) return fail(__LINE__, nullptr);
    return true;
}
