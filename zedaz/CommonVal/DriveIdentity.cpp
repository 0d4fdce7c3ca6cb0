// Drive identification and the set-up before testing: the INQUIRY object and the record it fills,
// the model table, the identification-page checks, the drive information block and the tester's
// SetEepromDefaults.
#include "zedaz/CommonVal/DriveIdentity.h"

#include <algorithm>
#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "platform/win32/timing.h"
#include "zedaz/CommonVal/HarnessCommands.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/ScsiCommands.h"

DriveIdentityRecord DriveIdentity;
BYTE LastInquiryPage;
ui32 LastInquiryLength;
ui8 InquiryAnswer[InquiryAreaSize];

BYTE IsMorvaleDrive;
BYTE IsHvrk600;
BYTE IsVrkP3;
BYTE IsHvrk320;
BYTE IsUltraVrk1;
BYTE TransportFibre;
BYTE TransportSas;
BYTE TransportParallel;
BYTE CommandQueuing;
BYTE LogoutAfterLos;
BYTE Spc3Compliant;

namespace {

ScsiCommands Commands;

constexpr ui32 DesignatorSize = 12;      // header and 8 identifier bytes
constexpr ui32 VendorDesignatorSize = 44;
constexpr ui32 RelativePortSize = 8;

// Copies the page's bytes that arrived into its area, the rest cleared.
ui32 keepPage(ui8* area, const ui8* answer) {
    std::memset(area, 0, InquiryAreaSize);
    const ui32 n = std::min<ui32>(LastInquiryLength, InquiryAreaSize);
    std::memcpy(area, answer, n);
    return n;
}

void keepDesignator(Designator& d, const ui8* answer, ui8 b0, ui8 b1, ui8 lengthA, ui8 lengthB, ui32 size) {
    const ui32 at = FindDesignator(answer, b0, b1, lengthA, lengthB, size);
    if (at == 0) return;
    d.present = 1;
    const ui32 arrived = LastInquiryLength > at ? LastInquiryLength - at : 0;
    std::memcpy(d.bytes, answer + at, std::min({size, arrived, InquiryAreaSize - at}));
}

// A fixed-width field of the standard data as text.
const char* fieldText(char* buffer, ui32 first, ui32 length) {
    std::memcpy(buffer, DriveIdentity.standard + first, length);
    buffer[length] = '\0';
    return buffer;
}

void infoLine(const char* line) {
    LogStandardPlain(line);
    PrintScreen("%s", line);
}

void plainLine(const char* format, const char* a = "", const char* b = "") {
    char line[200];
    FormatText(line, sizeof line, format, a, b);
    LogStandardPlain(line);
}

void printDesignator(const char* label, const Designator& d) {
    if (!d.present) return;
    char line[100];
    int n = FormatText(line, sizeof line, "%s", label);
    size_t used = n < 0 ? 0 : static_cast<size_t>(n);
    for (int i = 4; i < 12 && used + 3 < sizeof line; ++i) {
        FormatText(line + used, sizeof line - used, "%02X", d.bytes[i]);
        used += 2;
    }
    FormatText(line + used, sizeof line - used, "%s", "\r\n");
    infoLine(line);
}

}  // namespace

// ---- INQUIRY ---------------------------------------------------------------------------------------

i16 InquiryCommand::IssueInquiry(ui8 evpd, ui8 page, ui8 length) {
    setfill_buf("R");
    dmarst("R");
    std::memset(InquiryAnswer, 0, sizeof InquiryAnswer);
    const ui8 c[16] = {0x12, evpd, page, 0, length, 0};
    PrepareCdb(c);
    const i16 r = cdb6(0x12, evpd, page, 0, length, 0);
    LogCdb(false);
    ReportCommandTimeout(r, 0xFF);
    if (r == 0) {
        LastInquiryLength = std::min<ui32>(BytesRead(), InquiryAreaSize);
        for (ui32 i = 0; i < LastInquiryLength; ++i) InquiryAnswer[i] = get_byte("R", i);
        StoreInquiryData((evpd & 0x01) ? page : 0, InquiryAnswer);
    }
    return r;
}

bool InquiryCommand::InquiryOk(ui8 evpd, ui8 page, ui8 length) {
    const i16 r = IssueInquiry(evpd, page, length);
    return (static_cast<ui16>(r) & 0xFFFC) == 0 && ActualStatus() == 0;
}

void StoreInquiryData(BYTE page, const ui8* answer) {
    LastInquiryPage = page;
    DriveIdentityRecord& d = DriveIdentity;
    switch (page) {
        case 0x00:
            d.standardLength = keepPage(d.standard, answer);
            if (LastInquiryLength > 31) DetermineMorvaleProductType();
            break;
        case 0x80: d.serialLength = keepPage(d.serialPage, answer); break;
        case 0x83:
            std::memcpy(d.deviceIdHeader, answer, sizeof d.deviceIdHeader);
            d.vendorId = d.logicalUnitNaa = d.scsiPortNaa = d.fibrePortNaa = d.sasPortNaa = d.extendedUniqueId =
                d.relativeTargetPort = Designator{};
            if (!IsMorvaleDrive) break;
            keepDesignator(d.vendorId, answer, 0x02, 0x01, 36, 40, VendorDesignatorSize);
            keepDesignator(d.logicalUnitNaa, answer, 0x01, 0x03, 8, 8, DesignatorSize);
            keepDesignator(d.scsiPortNaa, answer, 0x11, 0x93, 8, 8, DesignatorSize);
            keepDesignator(d.fibrePortNaa, answer, 0x01, 0x93, 8, 8, DesignatorSize);
            keepDesignator(d.sasPortNaa, answer, 0x61, 0x93, 8, 8, DesignatorSize);
            keepDesignator(d.extendedUniqueId, answer, 0x01, 0x02, 8, 8, DesignatorSize);
            keepDesignator(d.relativeTargetPort, answer, 0x61, 0x94, 4, 4, RelativePortSize);
            break;
        case 0xC0: d.makerLength = keepPage(d.makerPage, answer); break;
        default: break;
    }
}

ui32 FindDesignator(const ui8* a, ui8 b0, ui8 b1, ui8 lengthA, ui8 lengthB, ui32 tail) {
    // Offset 4 is always tried; later offsets only while the designator lies within the bytes read.
    for (ui32 i = 4; i + 3 < InquiryAreaSize; ++i) {
        if (i != 4 && i + tail > LastInquiryLength) break;
        if (a[i] == b0 && a[i + 1] == b1 && a[i + 2] == 0 && (a[i + 3] == lengthA || a[i + 3] == lengthB)) return i;
    }
    return 0;
}

void DetermineMorvaleProductType() {
    IsMorvaleDrive = IsHvrk600 = IsVrkP3 = IsHvrk320 = IsUltraVrk1 = 0;
    if (std::memcmp(DriveIdentity.standard + 8, "MORVALE ", 8) != 0) return;
    IsMorvaleDrive = 1;
    const ui8* product = DriveIdentity.standard + 16;
    const struct {
        const char* name;
        BYTE* flag;
    } models[] = {
        {"HVRK600         ", &IsHvrk600},
        {"VRK-P3          ", &IsVrkP3},
        {"HVRK320         ", &IsHvrk320},
        {"UltraVRK1       ", &IsUltraVrk1},
    };
    for (const auto& m : models)
        if (std::memcmp(product, m.name, 16) == 0) {
            *m.flag = 1;
            return;
        }
    PrintScreen("DetermineMorvaleProductType: Unknown Product Type!\r\n");
}

bool CheckInquiryByte0(DWORD lun, DWORD second) {
    const ui8 expected = (lun != 0 || second != 0) ? 0x7F : 0x01;
    return InquiryAnswer[0] == expected;
}

bool SupportsCommandQueuing() {
    return !(DriveIdentity.standard[6] & 0x80) && (DriveIdentity.standard[7] & 0x02);
}

void GetProductId(char* buffer17) {
    std::memcpy(buffer17, DriveIdentity.standard + 16, 16);
    buffer17[16] = '\0';
}

const char* SerialNumberText() {
    static char text[InquiryAreaSize];
    const ui32 arrived = DriveIdentity.serialLength > 4 ? DriveIdentity.serialLength - 4 : 0;
    const ui32 n = std::min<ui32>(DriveIdentity.serialPage[3], arrived);
    std::memcpy(text, DriveIdentity.serialPage + 4, n);
    text[n] = '\0';
    return text;
}

// ---- identification-page checks -----------------------------------------------------------------------

bool Tester::ValidateDevIdVendorIdPage() {
    const ui8* d = DriveIdentity.vendorId.bytes;
    char line[200];
    if (d[2] != 0) {
        FormatText(line, sizeof line, "ValidateDevIdVendorIdPage: Reserved Byte Non-zero, Act=0x%.2X!\r\n", d[2]);
        LogStandardPlain(line);
        return false;
    }
    char vendor[9] = {};
    std::memcpy(vendor, d + 4, 8);
    if (std::strcmp(vendor, "MORVALE ") != 0) {
        plainLine("ValidateDevIdVendorIdPage: Vendor ID=%s, Should be MORVALE!\r\n", vendor);
        return false;
    }
    char product[17] = {};
    std::memcpy(product, d + 12, 16);
    const char* expected = IsHvrk600 ? "HVRK600         " : "VRK-P3          ";
    if (std::strcmp(product, expected) != 0) {
        plainLine("ValidateDevIdVendorIdPage: ProductId=%s, Expected=%s!\r\n", product, expected);
        return false;
    }
    return true;
}

bool Tester::ValidateDevIdNaaPage(const char* label, bool port, bool sas) {
    const Designator& des = !port ? DriveIdentity.logicalUnitNaa
                            : sas ? DriveIdentity.sasPortNaa
                                  : DriveIdentity.fibrePortNaa;
    const ui8* d = des.bytes;
    char line[200];
    if (d[2] != 0) {
        FormatText(line, sizeof line, "%s NAA Page:  Reserved Byte Non-zero, Act=0x%.2X!\r\n", label, d[2]);
        LogStandardPlain(line);
        return false;
    }
    if ((d[4] >> 4) != 5) {
        FormatText(line, sizeof line, "%s NAA Page:  NAA Field, Exp=0x5, Act=0x%X!\r\n", label, d[4] >> 4);
        LogStandardPlain(line);
        return false;
    }
    const DWORD company = static_cast<DWORD>(d[4] & 0x0F) << 20 | static_cast<DWORD>(d[5]) << 12 |
                          static_cast<DWORD>(d[6]) << 4 | static_cast<DWORD>(d[7] >> 4);
    if (company != MakerCompanyId) {
        FormatText(line, sizeof line, "%s NAA Page:  Company Name, Exp=0x%.8lX, Act=0x%.8lX!\r\n", label,
                   MakerCompanyId, company);
        LogStandardPlain(line);
        return false;
    }
    return true;
}

bool Tester::ValidateDevIdRelPortPage() {
    const ui8* d = DriveIdentity.relativeTargetPort.bytes;
    char line[200];
    if (d[2] != 0) {
        FormatText(line, sizeof line, "ValidateDevIdRelPortPage: Reserved Byte Non-zero, Act=0x%.2X!\r\n", d[2]);
        LogStandardPlain(line);
        return false;
    }
    const WORD obsolete = static_cast<WORD>(d[4] << 8 | d[5]);
    if (obsolete != 0) {
        FormatText(line, sizeof line, "ValidateDevIdRelPortPage: Obsolete ByteByte Non-zero, Act=0x%.2X!\r\n",
                   obsolete);
        LogStandardPlain(line);
        return false;
    }
    const WORD number = static_cast<WORD>(d[6] << 8 | d[7]);
    if (number != 1) {
        FormatText(line, sizeof line, "ValidateDevIdRelPortPage: RelativeTargetPortID should be 1, Act=0x%.2X!\r\n",
                   number);
        LogStandardPlain(line);
        return false;
    }
    return true;
}

// ---- the drive information block -------------------------------------------------------------------------

void Tester::PrintDriveInformation() {
    const ui8* s = DriveIdentity.standard;
    char field[17];
    char line[200];
    FormatText(line, sizeof line, "           Vendor ID: %s\r\n", fieldText(field, 8, 8));
    infoLine(line);
    FormatText(line, sizeof line, "          Product ID: %s\r\n", fieldText(field, 16, 16));
    infoLine(line);
    FormatText(line, sizeof line, "         Personality: %d-%d\r\n", s[41], s[42]);
    infoLine(line);

    char firmware[40];
    if ((s[36] & 0x0F) == 1) {
        if (s[38] != 0)
            FormatText(firmware, sizeof firmware, "T%d-%d", s[37], s[38]);
        else
            FormatText(firmware, sizeof firmware, "V%d", s[37]);
    } else {
        FormatText(firmware, sizeof firmware, "X%d-%d", s[37], s[38]);
    }
    FormatText(line, sizeof line, "Controller Revisions: HW: %d, FW: %s, EEROM: %d-%d\r\n", s[44], firmware, s[39],
               s[40]);
    infoLine(line);

    if (IsMorvaleDrive) {
        char date[25] = {};
        std::memcpy(date, DriveIdentity.makerPage + 20, 24);
        FormatText(line, sizeof line, "          Build Date: %s\r\n", date);
        infoLine(line);
    }
    FormatText(line, sizeof line, "       Serial Number: %s\r\n", SerialNumberText());
    infoLine(line);

    printDesignator(" Logical Unit NAA ID: ", DriveIdentity.logicalUnitNaa);
    printDesignator("    SCSI Port NAA ID: ", DriveIdentity.scsiPortNaa);
    printDesignator("   Fibre Port NAA ID: ", DriveIdentity.fibrePortNaa);
    printDesignator("     SAS Port NAA ID: ", DriveIdentity.sasPortNaa);
    printDesignator("  Extended Unique Id: ", DriveIdentity.extendedUniqueId);
    if (DriveIdentity.relativeTargetPort.present) {
        const ui8* d = DriveIdentity.relativeTargetPort.bytes;
        const DWORD id = static_cast<DWORD>(d[4]) << 24 | static_cast<DWORD>(d[5]) << 16 |
                         static_cast<DWORD>(d[6]) << 8 | d[7];
        FormatText(line, sizeof line, "Relative Tgt Port ID: 0x%.8X\r\n", id);
        infoLine(line);
    }

    CommandQueuing = SupportsCommandQueuing() ? 1 : 0;
    infoLine(CommandQueuing ? "     Command Queuing: Yes\r\n" : "     Command Queuing: No\r\n");
    if (IsScsi() || TransportParallel)
        infoLine(SupportsInformationUnits ? "   Info Unit Support: Yes\r\n" : "   Info Unit Support: No\r\n");
}

void Tester::LogLogoutAfterLos() {
    if (!IsFibre()) return;
    const BYTE level = DriveIdentity.standard[37];
    LogoutAfterLos = level >= 20 && level <= 29 ? 1 : 0;
    char line[100];
    FormatText(line, sizeof line, LogoutAfterLos ? "%s Yes\r\n" : "%s No\r\n", "    Logout after LOS:");
    LogStandard(line);
}

// ---- the set-up ---------------------------------------------------------------------------------------------

bool Tester::SetEepromDefaults() {
    const bool target4Or8 = TargetType == 4 || TargetType == 8;
    if (IsScsi() && target4Or8) Sleep(5000);

    if (!Commands.InquiryGood(0, 0x00, 64)) return failAt(__LINE__);
    if (!Commands.InquiryGood(0x01, 0x80, 20)) return failAt(__LINE__);
    if (!target4Or8 && !Commands.InquiryGood(0x01, 0x83, 255)) return failAt(__LINE__);
    if (IsMorvaleDrive && !Commands.InquiryGood(0x01, 0xC0, 44)) return failAt(__LINE__);
    PrintDriveInformation();
    if (!LoopUntilGoodStatus(false, 1)) return failAt(__LINE__);

    // Each test parameter of the drive goes back to its default (the second value of its answer).
    auto restoreDefault = [](const char* name) {
        const LONG fallback = Commands.GetSerialOverScsi(1, name);
        if (fallback == -1) return false;
        const LONG current = Commands.GetSerialOverScsi(0, name);
        if (current == -1) return false;
        return current == fallback || Commands.SetSerialOverScsi(name, fallback);
    };
    if (IsVrkP3) {
        PrintScreen("==> Setting EEPROM Defaults\r\n");
        char answer[ScsiCommands::TeletypeAnswerSize];
        if (!Commands.SerialOverScsi("headclog disable", answer)) return failAt(__LINE__);
        for (const char* name :
             {"InjectWrHoles", "InjectRdHoles", "EnvExtension", "DisRqsPktData", "ForceErasureChance",
              "ForcePartialChance"})
            if (!restoreDefault(name)) return failAt(__LINE__);
    }
    if (TargetType == 0 && !restoreDefault("LastTrack")) return failAt(__LINE__);

    // The transport is learned anew on every run: another drive may be on the adapter now.
    TransportFibre = TransportSas = TransportParallel = 0;
    if (!Commands.ModeSense6Any(0x08, 0x18, 0, 12, 0)) return failAt(__LINE__);
    if (get_f_status("TE") != 0) {
        TransportParallel = 1;
    } else {
        ModeSenseCommand sense;
        if (!sense.CheckProtocolIdentifier(12)) return failAt(__LINE__);
        sense.PrintTransport();
    }

    if (IsMorvaleDrive) {
        if (!Commands.ReportLunsGood()) return failAt(__LINE__);
        ReportLunsCommand().PrintLuns();
    }
    if (!target4Or8) {
        if (!Commands.ReadBlockLimitsGood()) return failAt(__LINE__);
        ReadBlockLimitsCommand().PrintLimits();
    }
    MaintenanceOutCommand().PrepareTimestamp();
    if (!Commands.MaintenanceOutAny(0x0F, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0)) return failAt(__LINE__);

    char line[100];
    if (IsHbaZedaz()) {
        FormatText(line, sizeof line, "   HBA Max Xfer Size: %d\r\n", GetMaxTransferLength());
        infoLine(line);
    }
    infoLine(TransportSas ? "Use Sas Protocol Ini: True\r\n" : "Use Sas Protocol Ini: False\r\n");
    if (!IsHvrk320 && !IsUltraVrk1) {
        // A drive that does not report its capabilities is not SPC-3 compliant; the set-up goes on.
        if (Commands.PersistentReserveInGood(0x02, 0, 0, 0, 0, 0, 0, 0xFF, 0))
            PersistentReserveInCommand().ParseCapabilities();
        else
            Spc3Compliant = 0;
        infoLine(Spc3Compliant ? "     SPC-3 Compliant: True\r\n" : "     SPC-3 Compliant: False\r\n");
    }
    if (TransportSas) {
        FormatText(line, sizeof line, "   Skip Test for SAS: %d\r\n", SasSkipThisTest);
        infoLine(line);
        FormatText(line, sizeof line, "SAS Var Wr Blk Mult4: %d\r\n", SasVarWriteBlockSizeOnlyMultiple4);
        infoLine(line);
        FormatText(line, sizeof line, " SAS No Data Compare: %d\r\n", SasNoDataCompare);
        infoLine(line);
    }
    LogLogoutAfterLos();
    LogFile::WriteSeparatorLine();
    PrintScreen("************************************************************\r\n");

    if (!Commands.InquiryGood(0, 0x00, 64)) return failAt(__LINE__);
    if (!Commands.TestUnitReadyAny()) return failAt(__LINE__);
    if (!WaitReady()) return false;

    if (MediumPresent) {
        if (IsMorvaleDrive && !Commands.SetBlockSizeAndBurst(DriveFixedBlockSize, 128)) return failAt(__LINE__);
        if (!target4Or8) {
            if (!Commands.RewindGood()) return failAt(__LINE__);
            if (IsMorvaleDrive && !Commands.SetBlockSizeAndBurst(DriveFixedBlockSize, 128)) return failAt(__LINE__);
        }
    }
    CdbIssuer().SetExpectedStatus(ExpectGood);
    return true;
}
