// The summary of a run and the exit-message table.
#include "platform/crt/crt_conio.h"
#include "platform/win32/windows.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/TestRunner.h"

const char* const ExitMessages[ExitMessageCount] = {
    "No Error\r\n",
    "Must specify an ini file name\r\n\r\n",
    "Too many arguments (Dump or Ini File or Code Image Only!)\r\n\r\n",
    "Unable to open ini file\r\n",
    "Unable to open standard log file\r\n",
    "Unable to open CDB log file\r\n",
    "Error loading TESTLIB.DLL\r\n",
    "Error loading MONARCHFL_DLL.DLL\r\n",
    "No Z-Edaz tester found\r\n",
    "No Z-Edaz 6160 testers found\r\n",
    "No Z-Edaz 60X0 testers found\r\n",
    "No Z-Edaz IFC-4 testers found\r\n",
    "No Z-Edaz IFC-4.5 testers found\r\n",
    "No Z-Edaz IFC-5 testers found\r\n",
    "No Z-Edaz Monarch SAS 3 testers found\r\n",
    "Unable to open Z-Edaz tester\r\n",
    "Unable to open Z-Edaz 6160 tester\r\n",
    "Unable to open Z-Edaz 60x0 tester\r\n",
    "Unable to open Z-Edaz IFC-4 tester\r\n",
    "Unable to open Z-Edaz IFC4.5 tester\r\n",
    "Unable to open Z-Edaz IFC-5 tester\r\n",
    "Unable to open Z-Edaz Monarch SAS 3 tester\r\n",
    "Z-Edaz Monarch SAS 3 tester is unavailable\r\n",
    "No devices found on the bus\r\n",
    "Specified device not found\r\n",
    "Halt on error\r\n",
    "Not enough Z-Edaz testers found\r\n",
    "Could not set control handler\r\n",
    "Testing Terminated by User!\r\n",
    "Program requires Ini file with ScsiVal parameters!\r\n",
    "Program requires Ini file with ScsiZedaz parameters!\r\n",
    "Program requires Ini file with FibreVal parameters!\r\n",
    "Program requires Ini file with FibreZedaz parameters!\r\n",
    "Program requires Ini file with SasVal parameters!\r\n",
    "Program requires Ini file with SasZedaz parameters!\r\n",
    "Program requires Ini file with HBAZedaz parameters!\r\n",
    "Outdated Ini file \"Zedaz General\" section obsolete!\r\n",
    "Too few arguments (Specify Dump or Ini File or Code Image!)\r\n\r\n",
    "Too few arguments (Specify /dump)\r\n\r\n",
    "Drive does not support Information Units \"/t i\" option invalid\r\n\r\n",
    "Drive does not support Dual Transition Mode \"/t d\" option invalid\r\n\r\n",
    "Program aborted by operator!\r\n\r\n",
    "Program unable to create logfile directory!\r\n\r\n",
    "Skipping SAS Test at 1.5 Gig:  Monarch Problems!!!\r\n",
};

namespace {

void summaryLine(const char* format, DWORD value, bool toScreen) {
    char line[100];
    FormatText(line, sizeof line, format, value);
    LogStandardPlain(line);
    if (toScreen) PrintScreen("%s", line);
}

}  // namespace

void PrintExitMessage(int code) {
    if (code <= 0 || code >= ExitMessageCount) return;
    PrintScreen("%s\r\n", ExitMessages[code]);
}

void PrintLoopCount() {
    if (MasterTestLoops == 1) return;
    char line[100];
    if (MasterTestLoops == 0)
        FormatText(line, sizeof line, "Completed Test Loop Count=%ld (Run to Error or CNTL-C)\r\n", LoopCount);
    else
        FormatText(line, sizeof line, "Completed Test Loop Count=%ld of %ld\r\n", LoopCount, MasterTestLoops);
    LogStandard(line);
    PrintScreen("%s", line);
}

int PrintTestSummary(int code, bool full, const char* reason) {
    if (StopRequested) code = ExitOperatorAbort;
    PrintScreen("\r\n");
    PrintExitMessage(code);
    if (reason) PrintScreen("%s", reason);
    if (full) {
        if (code == ExitSasAtSlowSpeed) return 0;
        LogStandardPlain("\r\n");
        LogFile::WriteSeparatorLine();
        LogStandardPlain("TEST SUMMARY\r\n\r\n");
        if (IsHbaZedaz()) LogStandardPlain("Z-Edaz Simulated Environment Running on HBA\r\n\r\n");
        char line[100];
        if (MasterTestLoops == 0)
            FormatText(line, sizeof line, "Total Completed Test Loops: %ld (Loop Forever Selected)\r\n", LoopCount);
        else
            FormatText(line, sizeof line, "Total Completed Test Loops: %ld of %ld\r\n", LoopCount, MasterTestLoops);
        LogStandardPlain(line);
        summaryLine("          Total Test Count: %ld\r\n", TestCount, true);
        summaryLine("         Total Test Errors: %ld\r\n", TestErrorCount, true);
        if (SkippedCount() != 0) {
            summaryLine("\r\n       Total Tests Skipped: %ld\r\n", SkippedCount(), true);
            const struct {
                const char* text;
                DWORD count;
            } skips[] = {
                {"             Tape Required: %ld\r\n", SkipTapeRequired},
                {"    Tape Commands Required: %ld\r\n", SkipTapeCommandsRequired},
                {"             Firmware Bugs: %ld\r\n", SkipFirmwareBugs},
                {"         Topology Specific: %ld\r\n", SkipTopologySpecific},
                {"      Require Hard Address: %ld\r\n", SkipRequireHardAddress},
                {"  FirmWare Not Implemented: %ld\r\n", SkipFirmwareNotImplemented},
                {"          220 or 320 Drive: %ld\r\n", SkipOlderDrive},
            };
            for (const auto& s : skips)
                if (s.count != 0) summaryLine(s.text, s.count, true);
            LogStandardPlain("\r\n");
        }
        FormatElapsedTime();
        LogFile::WriteSeparatorLine();
        CdbLog.Close();
        StandardLog.Close();
        if (code == ExitHaltOnError) {
            // Show the user the log that holds the details of the failure.
            HINSTANCE r = ShellExecuteA(nullptr, "open", OutputFilename, nullptr, nullptr, SW_SHOWNORMAL);
            const LONG result = static_cast<LONG>(reinterpret_cast<intptr_t>(r));
            if (result <= 32)
                PrintScreen("ShellExecute Error %ld, Attempting to Open %s Log File\r\n", result,
                            OutputFilename.GetString());
        }
    }
    if (!full || PromptAtEnd || PressAnyKeyToContinue) {
        PrintScreen("\n***** Press any key to continue *****");
        _getch();
        PrintScreen("\n");
    }
    return code;
}
