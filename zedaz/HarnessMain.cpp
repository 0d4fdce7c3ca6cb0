#include "zedaz/HarnessMain.h"

#include "compliance/framework/zedaz_device.h"
#include "compliance/framework/zedaz_interface.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/HarnessRun.h"
#include "zedaz/LogFile.h"
#include "zedaz/TestRunner.h"

HarnessOptions::HarnessOptions()
    : CommandLineParser(true),
      dump({"dump"}, "Diagnostic Dump"),
      inifile({"inifile"}, "Name of input \"*.ini\" file OR Code Image \"*.img\"", "value", true, "") {
    AddOption(KindNamed, dump);
    AddOption(KindPositional, inifile);
}

int HarnessMain(int argc, const char* const* argv, int) {
    SetDefaults();

    HarnessOptions options;
    options.Parse(argc, argv, true);
    if (!options.CheckParseResult()) return ExitCommandLine;

    const bool haveInput = !options.inifile.Value().IsEmpty();
    if (options.dump.IsPresent() && haveInput) {
        options.ShowText(options.GetUsageText(CString()));
        PrintExitMessage(ExitTooManyArguments);
        return ExitTooManyArguments;
    }
    if (options.dump.IsPresent()) DumpOnly = 1;
    if (!options.dump.IsPresent() && !haveInput) {
        options.ShowText(options.GetUsageText(CString()));
        PrintExitMessage(ExitTooFewArguments);
        return ExitTooFewArguments;
    }

    SetTesterType(HBAZedaz);
    set_sense_arming(0);

    int result = 0;
    try {
        const int code = Initialize(options.inifile.Value(), options.GetVersionText(), false);
        if (code != 0) return code;
        LogFile::WriteSeparatorLine();
        result = RunHarnessTests();
    } catch (CUserException* e) {
        // The simulated tester ends a run this way (Stop Test before a command that does not ask
        // OperatorStopped, or a call it does not offer): the run ends as a halt, or as the
        // operator's stop, with its summary and the logs closed.
        e->Delete();
        if (zedaz::device::userAbort()) RequestStop();
        result = ExitHaltOnError;
    }
    return PrintTestSummary(result, true);
}
