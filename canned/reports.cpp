#include "canned/reports.h"

#include <cstring>

#include "canned/canned_constants.h"

namespace {

// After a send that must end with CHECK CONDITION and ILLEGAL REQUEST (sense byte 2 exactly 0x05,
// no flag bits): 1 when it did; otherwise the step text becomes the message of what was wrong
// (each formatted with the value).
int RefusedAsIllegal(int sent, const CCdb& cdb, CTestLog& log, const char* senseLine, CString& stepText,
                     const char* notCheckFormat, const char* notIllegalFormat, int nValue) {
    if (sent || cdb.m_nStatus != 2) {
        stepText = FormatText(notCheckFormat, nValue);
        return 0;
    }
    log.LogAtLevel(senseLine, 3);
    if (cdb.m_Sense.m_Bytes[2] != 0x05) {
        stepText = FormatText(notIllegalFormat, nValue);
        return 0;
    }
    return 1;
}

// Descriptor n's bytes of the REPORT DENSITY SUPPORT reply (the descriptors follow a 4-byte header).
BYTE DescriptorByte(const CReportDensitySupportCdb& cdb, int n, int offset) {
    return cdb.DataByte(4 + 52 * static_cast<DWORD>(n) + static_cast<DWORD>(offset));
}

const char* TrueOrFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

const char* const CReportsTest::kTestId1 = "Intermediate test ID with lots of characters!";
const char* const CReportsTest::kTestId2 = "This is a Reports Test ID!";

CReportsTest::CReportsTest() : CFrameTestObj(-1, "", nullptr, "Start Reports SCSI Commands Tests.", 1) {
    m_strName = "Reports SCSI Commands";
}

bool CReportsTest::IsSupportedDensity(int nCode) const {
    static const int kSetA[] = {0x00, 0x40, 0x45, 0x50, 0x51, 0x86, 0x87, 0x95, 0x96, 0x98, 0x99};
    static const int kSetB[] = {0x1A, 0x1B, 0x41, 0x48, 0x82, 0x83, 0x84, 0x85, 0x88, 0x89, 0x90, 0x91};
    auto in = [nCode](const auto& set) {
        for (int c : set)
            if (c == nCode) return true;
        return false;
    };
    if (IsProduct(kProductUltraVrk1)) return in(kSetB);
    if (IsProduct(kProductVrk1) || IsTq80Family() || IsProduct(kProductTq160) || IsProduct(kProductVrkM2) ||
        IsProduct(kProductVrk1Plus))
        return in(kSetA);
    return false;
}

DWORD CReportsTest::GetNativeCapacity(int nCode) {
    switch (nCode) {
        case 0x1A:
        case 0x82:
        case 0x83: return 20000;
        case 0x1B:
        case 0x84:
        case 0x85: return 35000;
        case 0x40:
        case 0x41:
        case 0x86:
        case 0x87:
        case 0x88:
        case 0x89: return 40000;
        case 0x45:
        case 0x95:
        case 0x96: return 50000;
        case 0x50:
        case 0x98:
        case 0x99: return 80000;
        case 0x48:
        case 0x90:
        case 0x91: return 110000;
        case 0x51: return 160000;
        default: return 0;
    }
}

bool CReportsTest::IsTq80Family() const {
    return IsProduct(kProductVrk1) || IsProduct(kProductTq4080) || IsProduct(kProductTq80) || IsProduct(kProductVrk80);
}

int CReportsTest::StartTest(int nLevel, CTestBuffer& buffer, CTestLog& log) {
    log.LogAtLevel(m_pszStartLine, 1);
    m_strProductId = buffer.GetInquiryProductId();
    int result = 1;
    if (nLevel <= 1) result = TestReportLuns(nLevel, buffer, log);
    if (nLevel <= 2 && result == 1) result = TestReportDensity(nLevel, buffer, log);
    if (nLevel <= 3 && result == 1) result = TestDeviceIdentifier(nLevel, buffer, log);
    return result;
}

void CReportsTest::Opening(CTestBuffer& buffer, CTestLog& log, const char* startLine, int nProgress) {
    LogOpeningLine(log, startLine);
    log.LogLine("TargetType =" + m_strProductId);
    CTestUnitReadyCdb tur;
    CString stepText;
    SendStep(tur, buffer, stepText);
    SendStep(tur, buffer, stepText);
    SetProgress(nProgress);
}

int CReportsTest::TestReportLuns(int, CTestBuffer& buffer, CTestLog& log) {
    CReportLunsCdb luns;
    CString stepText;
    int step = 0;
    auto fail = [&]() {
        ReportFailedStep(log, stepText, step);
        return 0;
    };
    Opening(buffer, log, "Start ReportLUNs Test.", 5);
    if (IsTq80Family()) {
        // Reported, and passed: these drives have no LUN list.
        stepText = "TQ80 does not support ReportLUNs!!";
        ReportFailedStep(log, stepText, 0);
        return 1;
    }
    log.LogAtLevel("Report Luns.", 3);
    if (!SendStep(luns, buffer, stepText)) return fail();
    step = 1;
    if (IsProduct(kProductTq160) || IsProduct(kProductVrkM2)) {
        log.LogAtLevel("Allocation = 0 should get Check Condition.", 3);
        luns.SetAllocationLength(0);
        if (!RefusedAsIllegal(SendStep(luns, buffer, stepText), luns, log, "Check for correct Sense Key.", stepText,
                              "Report LUNs, Allocation = 0x%X, should get Check Condition.",
                              "Report LUNs, Allocation = 0x%X, should get 'Illegal Request'.", 0))
            return fail();
        // Refused in any way will do.
        step = 2;
        log.LogAtLevel("Allocation = 15 should get Check Condition.", 3);
        luns.SetAllocationLength(15);
        if (SendStep(luns, buffer, stepText)) {
            stepText = FormatText("Report LUNs, Allocation = 0x%X, should get Check condition.", 15);
            return fail();
        }
        step = 3;
    }
    log.LogAtLevel("Allocation = 30.", 3);
    luns.SetAllocationLength(30);
    if (!SendStep(luns, buffer, stepText)) {
        AppendText(stepText, "Allocation =30, should pass!");
        return fail();
    }
    log.LogLine("Passed ReportLUNs Test.");
    return 1;
}

int CReportsTest::TestReportDensity(int, CTestBuffer& buffer, CTestLog& log) {
    CReportDensitySupportCdb density(0);
    CString stepText;
    int step = 0;
    auto fail = [&]() {
        ReportFailedStep(log, stepText, step);
        return 0;
    };
    Opening(buffer, log, "Start ReportDensity Test.", 35);
    if (IsProduct(kProductVrk1)) {
        // The text names REPORT LUNS although the density command is the one missing.
        stepText = "TQ80 does not support ReportLUNs!!";
        return fail();
    }
    for (int media = 0; media <= 1; ++media) {
        log.LogAtLevel("Media select/deselect.", 3);
        density.SetAt(1, static_cast<BYTE>(media));
        log.LogLine(media ? " Media selected." : "No Media selected.");
        log.LogAtLevel("ReportDensity check.", 3);
        ++step;
        if (!SendStep(density, buffer, stepText)) return fail();
        const int count = density.GetDescriptorCount();
        log.LogLine(FormatText("Number of pages = %d.", count));
        log.LogAtLevel("Report Density full.", 3);
        density.SetDescriptorCount(count);
        ++step;
        if (!SendStep(density, buffer, stepText)) return fail();

        for (int i = 0; i < count; ++i) {
            const int primary = DescriptorByte(density, i, 0);
            log.LogAtLevel("Check Primary Density Code.", 3);
            ++step;
            log.LogLine(FormatText("Page %d, Primary Density Code = 0x%X.", i, primary));
            log.LogAtLevel("Check Validity Primary Density Code.", 3);
            if (!IsSupportedDensity(primary)) {
                stepText = FormatText("FAILED - Page %d, Invalid Primary Density Code = 0x%X for ", i, primary) +
                           m_strProductId;
                return fail();
            }
            const int secondary = DescriptorByte(density, i, 1);
            log.LogAtLevel("Check Secondary Density Code.", 3);
            ++step;
            log.LogLine(FormatText("Page %d, Secondary Density Code = 0x%X.", i, secondary));
            log.LogAtLevel("Check Validity Secondary Density Code.", 3);
            if (!IsSupportedDensity(secondary)) {
                stepText = FormatText("FAILED - Page %d, Invalid Secondary Density Code = 0x%X for ", i, secondary) +
                           m_strProductId;
                return fail();
            }
            const BYTE flags = DescriptorByte(density, i, 2);
            log.LogLine(FormatText("Page %d, Write OK is %s.", i, TrueOrFalse(flags & 0x80)));
            log.LogLine(FormatText("Page %d, DUP is %s.", i, TrueOrFalse(flags & 0x40)));
            log.LogLine(FormatText("Page %d, DEFLT is %s.", i, TrueOrFalse(flags & 0x20)));
            const DWORD capacity = density.GetCapacity(i);
            log.LogLine(FormatText("Page %d, %d Bits/MM/Track.", i, density.GetBitsPerMm(i)));
            log.LogLine(FormatText("Page %d, Tape width = %.1f MM.", i, density.GetMediaWidth(i)));
            log.LogLine(FormatText("Page %d, Number of tracks = %d.", i, density.GetTracks(i)));
            log.LogLine(FormatText("Page %d, Largest tape capacity ~ %d MBs.", i, capacity));
            log.LogAtLevel("Check Density vs Largest tape capacity.", 3);
            const DWORD native = GetNativeCapacity(primary);
            if (native != capacity) {
                stepText = FormatText("FAILED - Page %d, Invalid Primary Density=%d vs Largest tape capacity = %d for ",
                                      i, native, capacity) +
                           m_strProductId;
                return fail();
            }
            log.LogLine(FormatText("Page %d, Assigning Organization is ", i) + density.GetAssigningOrganization(i));
            log.LogLine(FormatText("Page %d, Density Name is ", i) + density.GetDensityName(i));
            log.LogLine(FormatText("Page %d, Description is ", i) + density.GetDescription(i));
            log.LogLine("\n");
        }
    }
    log.LogLine("Completed Report Density Tests.");
    return 1;
}

int CReportsTest::TestDeviceIdentifier(int, CTestBuffer& buffer, CTestLog& log) {
    CReportDeviceIdCdb report;
    CSetDeviceIdCdb set(0);
    CString stepText;
    int step = 0;
    auto fail = [&]() {
        ReportFailedStep(log, stepText, step);
        return 0;
    };
    auto compare = [&](const char* expected) {
        const CString reported = report.GetIdentifierText();
        if (reported == expected) return 1;
        stepText = "SetDeviceID was '" + CString(expected) + "' , reported ID was '" + reported + "'";
        return 0;
    };
    Opening(buffer, log, "Start DeviceID Test.", 75);
    if (IsTq80Family()) {
        stepText = "TQ80 does not support DeviceID!!";
        ReportFailedStep(log, stepText, 0);
        return 1;
    }
    log.LogAtLevel("DeviceId check.", 3);
    step = 1;
    if (!SendStep(report, buffer, stepText)) return fail();
    const DWORD length = report.DataBE(0, 4);
    CString saved;
    // Without an identifier to read in full the steps from here are numbered one lower.
    int lower = 1;
    if (length != 0) {
        log.LogAtLevel("Get full DeviceId.", 3);
        report.SetAllocationLength(length + 4);
        step = 2;
        if (!SendStep(report, buffer, stepText)) return fail();
        saved = report.GetIdentifierText();
        lower = 0;
    }

    log.LogAtLevel("ReportDeviceID, ServiceAction = 0 should get Check Condition.", 3);
    step = 3 - lower;
    report.SetAt(1, 0x00);
    if (!RefusedAsIllegal(SendStep(report, buffer, stepText), report, log,
                          "Check for correct Sense KeyServiceAction = 0 should get 'Illegal Request'.", stepText,
                          "SetDeviceID, ServiceAction = %d, should get Check Condition.",
                          "SetDeviceID, ServiceAction = %d, should get 'Illegal Request'.", 0))
        return fail();
    log.LogAtLevel(" ReportDeviceID, ServiceAction = 06 should get Check Condition.", 3);
    step = 4 - lower;
    report.SetAt(1, 0x06);
    if (!RefusedAsIllegal(SendStep(report, buffer, stepText), report, log, "Check for correct Sense Key.", stepText,
                          "ReportDeviceID, ServiceAction = %d, should get Check Condition.",
                          "ReportDeviceID, ServiceAction = %d, should get 'Illegal Request'.", 6))
        return fail();
    report.SetAt(1, 0x05);

    log.LogAtLevel("Send TestID1.", 3);
    set.SetIdentifierText(kTestId1);
    step = 5 - lower;
    if (!SendStep(set, buffer, stepText)) return fail();
    log.LogAtLevel("Get TestID1.", 3);
    report.SetAllocationLength(static_cast<DWORD>(std::strlen(kTestId1)) + 4);
    step = 6 - lower;
    if (!SendStep(report, buffer, stepText)) return fail();
    log.LogAtLevel("Compare Set to Reported.", 3);
    step = 7 - lower;
    if (!compare(kTestId1)) return fail();

    log.LogAtLevel("SetDeviceID, ServiceAction = 0 should get Check Condition.", 3);
    step = 8 - lower;
    set.SetAt(1, 0x00);
    if (!RefusedAsIllegal(SendStep(set, buffer, stepText), set, log,
                          "Check for correct Sense Key, should get 'Illegal Request'.", stepText,
                          "SetDeviceID, ServiceAction = %d, should get Check Condition.",
                          "SetDeviceID, ServiceAction = %d, should get 'Illegal Request'.", 0))
        return fail();
    log.LogAtLevel("SetDeviceID, ServiceAction = 05 should get Check Condition.", 3);
    step = 9 - lower;
    set.SetAt(1, 0x05);
    if (!RefusedAsIllegal(SendStep(set, buffer, stepText), set, log,
                          "SetDeviceID, ServiceAction = 05, should get 'Illegal Request'.", stepText,
                          "SetDeviceID, ServiceAction = %d, should get Check Condition.",
                          "SetDeviceID, ServiceAction = %d, should get 'Illegal Request'.", 5))
        return fail();
    set.SetAt(1, 0x06);

    log.LogAtLevel("Send TestID2.", 3);
    set.SetIdentifierText(kTestId2);
    step = 10 - lower;
    if (!SendStep(set, buffer, stepText)) return fail();
    report.SetAllocationLength(static_cast<DWORD>(std::strlen(kTestId2)) + 4);
    step = 11 - lower;
    if (!SendStep(report, buffer, stepText)) return fail();
    step = 12 - lower;
    if (!compare(kTestId2)) return fail();

    if (!saved.IsEmpty()) {
        // An identifier the object cannot take (over 64 characters) leaves it with the last one.
        log.LogAtLevel("Restore OriginalID.", 3);
        set.SetIdentifierText(saved);
        step = 13 - lower;
        if (!SendStep(set, buffer, stepText)) return fail();
    }
    log.LogLine("Completed DeviceId tests.");
    return 1;
}
