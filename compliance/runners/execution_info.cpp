#include "compliance/runners/execution_info.h"

#include <cstring>

#include "compliance/framework/compliance_test.h"
#include "compliance/runners/test_factories.h"
#include "device/device.h"
#include "shell/main_window.h"

namespace runners {

const char* OsVersionLine(int code) {
    static const char* const kLines[] = {
        "Microsoft Windows Unknown\n", "Microsoft Windows 95\n",       "Microsoft Windows 98\n",
        "Microsoft Windows Me\n",      "Microsoft Windows 3.51\n",     "Microsoft Windows NT 4.0\n",
        "Microsoft Windows 2000\n",    "Microsoft Windows XP\n",       "Microsoft Windows Server 2003\n",
    };
    return code >= 0 && code <= 8 ? kLines[code] : "";
}

CString IdentityText(const BYTE* bytes, int count) {
    CString text;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (!IsPrintableChar(static_cast<char>(bytes[i]))) continue;
        text += static_cast<char>(bytes[i]);
        any = true;
    }
    if (!any) return "Corrupt Inquiry Data";
    text.Trim();
    return text;
}

namespace {

// The firmware revision bytes as characters; a byte that is not printable (the zeros of a failed
// INQUIRY) shows as '?', so that the summary never carries control characters or a NUL.
char FirmwareChar(BYTE b) { return IsPrintableChar(static_cast<char>(b)) ? static_cast<char>(b) : '?'; }

template <class Record, int (*Factory)(const Record*, CObArray&)>
CString BuildInfo(const CString& testText, const CString& interfaceName, const CString& personalityName,
                  const Record* pRecord) {
    BYTE inquiry[255];
    std::memset(inquiry, 0, sizeof inquiry);
    g_pCurrentDevice->Inquiry(0, 0, 0, 255, inquiry, 1, 300);

    CString text = GetVersionCaption();
    text += "\n";
    text += OsVersionLine(g_nOsVersion);
    text += "\nTest Exclusion : ";

    CObArray list;
    Factory(pRecord, list);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        auto* test = static_cast<ComplianceTest*>(list.GetAt(i));
        const ExclusionInfo info = test->GetExclusionFile();
        test->ReadExclusionFile(pRecord->strValidationFolder + "\\" + info.fileName);
        for (int k = 0; k < ComplianceTest::kSkipEntries; ++k) {
            if (test->skipTable[k] == 0) continue;
            CString entry;
            entry.Format("%s(%d), ", (LPCTSTR)info.testKey, k);
            text += entry;
        }
    }
    for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list.GetAt(i);
    list.RemoveAll();

    CString options;
    options.Format(
        "\n\nExecution Info\n  Test : %s\n  Index : %d\n  Interface : %s\n  Verbosity : %s  Looping : %s  Directory : %s\n",
        (LPCTSTR)testText, pRecord->nSubTestIndex, (LPCTSTR)interfaceName,
        pRecord->bVerbose == 1 ? "True\n" : "False\n", pRecord->bLoop == 1 ? "True\n" : "False\n",
        (LPCTSTR)pRecord->strValidationFolder);
    text += options;

    const CString serial = g_pCurrentDevice->GetDeviceRecord() ? g_pCurrentDevice->GetDeviceRecord()->GetSerialNumber()
                                                               : CString();
    text += "\nDevice Info\n";
    text += "  Product ID : " + IdentityText(inquiry + 16, 16) + "\n";
    text += "  Vendor ID : " + IdentityText(inquiry + 8, 8) + "\n";
    text += "  Serial # : " +
            (serial.IsEmpty() ? CString("Corrupt Inquiry Data")
                              : IdentityText(reinterpret_cast<const BYTE*>((LPCTSTR)serial), serial.GetLength())) +
            "\n";
    text += "  Personality : " + personalityName + "\n";
    text += "  Firmware ver : ";
    text += FirmwareChar(inquiry[32]);
    text += FirmwareChar(inquiry[33]);
    text += ".";
    text += FirmwareChar(inquiry[34]);
    text += FirmwareChar(inquiry[35]);
    text += "\n";

    text += "\nWarnings\n";
    text += "  Morvale's class level driver, MrvlX32.sys (v/3.5.0.0 or later)\n";
    text += "  must be installed and enabled. Additionally within the \"iVRK Tab\"\n";
    text += "  of the properties page you must check the box to enable\n";
    text += "  \"Increase performance by disabling support for Microsoft Backup Utility\"\n";
    return text;
}

}  // namespace
}  // namespace runners

CString BuildTqExecutionInfo(const CString& testText, const CString& interfaceName, const CString& personalityName,
                             const CTqRunRecord* pRecord) {
    return runners::BuildInfo<CTqRunRecord, &BuildTqTestList>(testText, interfaceName, personalityName, pRecord);
}

CString BuildHvrkExecutionInfo(const CString& testText, const CString& interfaceName,
                               const CString& personalityName, const CHvrkRunRecord* pRecord) {
    return runners::BuildInfo<CHvrkRunRecord, &BuildHvrkTestList>(testText, interfaceName, personalityName, pRecord);
}
