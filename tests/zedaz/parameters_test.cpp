// Initialize on ini files: the failures with their codes and texts, the parameters and their
// rules, the clamping to the adapter, kept keys, and the banner at the top of both logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "device/pass_through.h"
#include "platform/crt/crt_conio.h"
#include "platform/win32/windows.h"
#include "tests/zedaz/harness_fixture.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/IniFile.h"
#include "zedaz/LogFile.h"
#include "zedaz/TestRunner.h"

namespace vrktest {
namespace {

const std::string kSeparator = std::string(71, '*') + "\r\n";

class Parameters : public HarnessFixture {
protected:
    // The common section with time stamps off, so that the logs' bytes can be compared.
    static std::string common(const std::string& extra = "") {
        return "[CommonValidator Parameters]\r\nOutputTimestamp=F\r\n" + extra;
    }
    std::string banner(const char* version, const char* input, int tapeRequired, const std::string& logName) {
        std::string b = kSeparator + version + "\r\n";
        char cwd[100];
        DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
        if (n > 0 && n < sizeof cwd) b += std::string("   Current Directory: ") + cwd + "\r\n";
        b += std::string("          Input File: ") + input + "\r\n";
        b += "            Log File: " + logName + "\r\n";
        b += "       Tape Required: " + std::to_string(tapeRequired) + "\r\n";
        return b + "\r\n";
    }
};

TEST_F(Parameters, FailuresGiveTheirCodeAndTexts) {
    struct Case {
        const char* name;
        std::string ini;    // empty: no file
        int code;
        const char* screen;
        bool summary;  // the summary block's screen lines follow
    };
    const Case cases[] = {
        {"no file", "", 3, "Unable to open ini file\r\n\r\n", false},
        {"no section", "Key=1\r\n", 3, "Unable to open ini file\r\n\r\n", false},
        {"another tester type", common() + "[ScsiVal Parameters]\r\n", 35,
         "Program requires Ini file with HBAZedaz parameters!\r\n\r\n", true},
        {"a common section of another type", "[CommonSas Parameters]\r\n", 35,
         "Program requires Ini file with HBAZedaz parameters!\r\n\r\n", true},
        {"obsolete section first", "[ScsiVal Parameters]\r\n[Zedaz General]\r\n", 36,
         "Outdated Ini file \"Zedaz General\" section obsolete!\r\n\r\n", true},
        {"standard log cannot be made", common("OutputFilename=C:\\nofolder\\x.log\r\n"), 4,
         "Unable to open standard log file\r\n\r\n", true},
        {"CDB log without a name", common("LogCDBs=T\r\n"), 5, "Unable to open CDB log file\r\n\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screenLog().clear();
        CDBOutputFilename = "";  // as in the first run of the process
        int code;
        if (c.ini.empty()) {
            SetDefaults();
            code = Initialize("C:\\missing.ini", "v", false);
        } else {
            code = initializeWith(c.ini);
        }
        EXPECT_EQ(c.code, code);
        const std::string s = screen();
        EXPECT_NE(std::string::npos, s.find("\r\n" + std::string(c.screen))) << s;
        EXPECT_EQ(c.summary, s.find("          Total Test Count: 0\r\n") != std::string::npos) << s;
        EXPECT_EQ(c.summary, s.find("           Total Test Time: 00:00:00.000\r\n") != std::string::npos) << s;
        // Without the summary block the run ends with the key prompt.
        EXPECT_EQ(!c.summary, s.find("\n***** Press any key to continue *****") != std::string::npos) << s;
        EXPECT_FALSE(StandardLog.IsOpen());
        EXPECT_FALSE(CdbLog.IsOpen());
    }
    // Code 5 is reported in the standard log, which was open by then.
    const std::string log = standardLog();
    EXPECT_NE(std::string::npos, log.find("TEST SUMMARY\r\n\r\nZ-Edaz Simulated Environment Running on HBA\r\n")) << log;
}

TEST_F(Parameters, ALogFolderThatCannotBeMadeGives42) {
    writeFile("KXLogs", "a file where the folder should be");
    EXPECT_EQ(42, initializeWith(common()));
    const std::string s = screen();
    EXPECT_NE(std::string::npos, s.find("Problem creating directory 'C:\\KXLogs'\r\n")) << s;
    EXPECT_NE(std::string::npos, s.find("Program unable to create logfile directory!\r\n\r\n\r\n")) << s;
}

TEST_F(Parameters, TheLogFolderIsCreatedAndTheBannerWritten) {
    ASSERT_EQ(0, initializeWith(common()));
    EXPECT_NE(std::string::npos, screen().find("===>Directory 'C:\\KXLogs' was successfully created\r\n"));
    StandardLog.Close();
    EXPECT_EQ(banner("Harness Test Version 1", "C:\\run.ini", 1, "c:\\KXLogs\\HBAZedaz.log"), standardLog());
    const std::string s = screen();
    EXPECT_EQ(0u, s.find("Initialize():  Call Initialize HBA code...\r\n")) << s;
    EXPECT_NE(std::string::npos, s.find(std::string(60, '*') + "\r\nHarness Test Version 1\r\n")) << s;
    EXPECT_NE(std::string::npos, s.find("          Input File: C:\\run.ini\r\n            Log File: "
                                        "c:\\KXLogs\\HBAZedaz.log\r\n       Tape Required: 1\r\n"))
        << s;
}

TEST_F(Parameters, TheCdbLogBeginsWithACopyOfTheBanner) {
    ASSERT_EQ(0, initializeWith(common("LogCDBs=T\r\nCDBOutputFilename=C:\\KXLogs\\CDB.log\r\n")));
    BYTE channel = 0;
    EXPECT_TRUE(CdbLog.GetChannel(channel));
    EXPECT_EQ(67, channel);
    // Ordinary lines no longer reach it; CDB lines do, always stamped.
    LogStandardPlain("ordinary\r\n");
    StandardLog.Close();
    CdbLog.Close();
    const std::string b = banner("Harness Test Version 1", "C:\\run.ini", 1, "c:\\KXLogs\\HBAZedaz.log");
    const std::string header = std::string(74, '*') + " Status\r\n" + std::string(75, ' ') +
                               "Exp Act IID TID  LUN\r\n Initialization\r\n";
    EXPECT_EQ(b + header, readFile("KXLogs/CDB.log"));
    EXPECT_EQ(b + "ordinary\r\n", standardLog());
}

TEST_F(Parameters, TheCdbLegendWhenAsked) {
    writeFile("run.ini", common("LogCDBs=T\r\nCDBOutputFilename=C:\\cdb.txt\r\n"));
    SetDefaults();
    ASSERT_EQ(0, Initialize("C:\\run.ini", "v", true));
    CdbLog.Close();
    EXPECT_NE(std::string::npos,
              readFile("cdb.txt").find("\r\nCDBs  * in front of CDB bytes indicates the CDB was microprogrammed\r\n" +
                                       std::string(74, '*')));
}

TEST_F(Parameters, DefaultsAndTheSampleFile) {
    std::string sample = sourceRoot() + "/data/HVRK/Sample.ini";
    SetDefaults();
    ASSERT_EQ(0, Initialize(sample.c_str(), "v", false));
    EXPECT_EQ(1u, MasterTestLoops);
    EXPECT_EQ("c:\\KXLogs\\HBAZedaz.log", OutputFilename.str());
    EXPECT_EQ(0, LogCDBs);
    EXPECT_EQ(4, OutputVerboseMode);
    EXPECT_EQ(1, OutputTimestamp);
    EXPECT_EQ("halt", MiscErrorControl.str());
    EXPECT_EQ(50u, MiscMaxFailures);
    EXPECT_EQ(2000, MiscCmndFrequencyWaitingForReady);
    EXPECT_EQ(3, InitImmediateCmndTimeout);
    EXPECT_EQ(480, InitDumpCmndTimeout);
    EXPECT_EQ(240, InitCmndTimeout);
    EXPECT_EQ(600, InitRewindTimeout);
    EXPECT_EQ(1200, InitSpaceTimeout);
    EXPECT_EQ(240u, InitDriveReadyTimeout);
    EXPECT_EQ(1, AskUserToLoadTape);
    EXPECT_EQ(665u, Fillpr0);
    EXPECT_EQ("rand.bin", Loadbinbuf0.str());
    EXPECT_EQ("0123456789", Fillk0.str());
    EXPECT_EQ("Zedaz.img", CodeDownloadFileName.str());
    EXPECT_EQ(512u, DriveFixedBlockSize);
    EXPECT_EQ("KX ", ResultPrefix.str());
    // The modules' loop keys: the smoke set's modules are on, the others off.
    IniStringList keys;
    EXPECT_TRUE(TheIniFile.GetKeys("Zedaz Test Execution Parameters", keys));
    ASSERT_EQ(18u, keys.size());
    EXPECT_NE(keys.end(), std::find(keys.begin(), keys.end(), CString("MasterTestLoops")));
    DWORD loops = 0;
    for (const char* key : {"CodeDownloadTestLoops", "WriteDumpTestLoops", "TapeCmdsTestLoops",
                            "VariableWriteReadTestLoops", "ResidualTestLoops", "SiliTestTestLoops",
                            "TrackTurnTestLoops"}) {
        EXPECT_TRUE(TheIniFile.GetInt("Zedaz Test Execution Parameters", key, loops)) << key;
        EXPECT_EQ(0u, loops) << key;
    }
    for (const char* key : {"LocateReadTestLoops", "ImmediateTestLoops", "ComplianceResCdbTestLoops",
                            "ComplianceEraseTestLoops", "ComplianceMaintInTestLoops", "LogSelectTestLoops",
                            "LogSenseTestLoops", "OddTestTestLoops", "FixedWriteReadTestLoops", "ComTestTestLoops"}) {
        EXPECT_TRUE(TheIniFile.GetInt("Zedaz Test Execution Parameters", key, loops)) << key;
        EXPECT_EQ(1u, loops) << key;
    }
    // The modules' parameters at their defaults, but the smoke set's counts.
    EXPECT_EQ(16u, VariableWriteReadMinBlockSize);
    EXPECT_EQ(32768u, FixedWriteReadBlockSize);
    EXPECT_EQ(300u, FixedWriteReadTotalBlockCount);
    EXPECT_EQ(1u, ComTestPassCount);
    EXPECT_EQ("0.001", ComTestChanceWriteFM.str());
    EXPECT_EQ(1u, TrackTurnTestStartingTrack);
}

TEST_F(Parameters, RangesAndNarrowing) {
    struct Case {
        const char* line;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"OutputVerboseMode=9", [] { return OutputVerboseMode == 4; }},
        {"OutputVerboseMode=-1", [] { return OutputVerboseMode == -1; }},
        {"ZEdazDebugLevel=3", [] { return ZEdazDebugLevel == 3; }},
        {"ZEdazDebugLevel=1", [] { return ZEdazDebugLevel == 0; }},
        {"ZEdazDebugLevel=7", [] { return ZEdazDebugLevel == 0; }},
        {"TargetType=10", [] { return TargetType == 10; }},
        {"InitCmndTimeout=0x10005", [] { return InitCmndTimeout == 5; }},
        {"DriveLUN=258", [] { return DriveLUN == 2; }},
        {"MiscMaxFailures=junk", [] { return MiscMaxFailures == 0; }},
        {"OutputTimestamp=TRUE", [] { return OutputTimestamp == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(0, initializeWith(common(std::string(c.line) + "\r\n")));
        EXPECT_TRUE(c.holds());
        StandardLog.Close();
    }
    // A TargetType above 10 leaves the value as it was.
    TargetType = 3;
    writeFile("run.ini", common("TargetType=11\r\n"));
    ASSERT_EQ(0, Initialize("C:\\run.ini", "v", false));
    EXPECT_EQ(3u, TargetType);
}

TEST_F(Parameters, AVerboseModeOfMinusOneLetsNothingIntoTheStandardLog) {
    ASSERT_EQ(0, initializeWith(common("OutputVerboseMode=-1\r\n")));
    LogStandard("a line\r\n");
    LogFile::WriteLevel0("detail\r\n");
    StandardLog.Close();
    EXPECT_EQ("", standardLog());
}

TEST_F(Parameters, SectionsReadForTheirEffect) {
    ASSERT_EQ(0, initializeWith(common("SasNoDataCompare=T\r\n") + "[Zedaz CodeDownload Subtests]\r\nCodeDownloadTitle=x\r\n"));
    EXPECT_EQ(0, AskUserToLoadTape);
    EXPECT_FALSE(IsDumpOnly());
    EXPECT_NE(std::string::npos, screen().find("Found SasNoDataCompare, value = 1\r\n"));
    StandardLog.Close();
    ASSERT_EQ(0, initializeWith(common() + "[Zedaz WriteDump Subtests]\r\nWriteDumpSubtest1=T\r\n"));
    EXPECT_EQ(0, AskUserToLoadTape);
    EXPECT_TRUE(IsDumpOnly());
}

TEST_F(Parameters, CodeImagePaths) {
    struct Case {
        const char* path;
        bool image;
    } cases[] = {{"x.img", true}, {"C:\\FW\\NEW.IMG", true}, {".img", false}, {"x.img.ini", false}, {"ximg", false}};
    for (const auto& c : cases) EXPECT_EQ(c.image, IsCodeImagePath(c.path)) << c.path;
    SetTesterType(ScsiVal);
    EXPECT_FALSE(IsCodeImagePath("x.img"));
    SetTesterType(HBAZedaz);

    // A code image skips the ini file.
    SetDefaults();
    ASSERT_EQ(0, Initialize("C:\\FW\\NEW.IMG", "v", false));
    EXPECT_TRUE(IsCodeImageMode());
    EXPECT_EQ("C:\\FW\\NEW.IMG", CodeDownloadFileName.str());
    EXPECT_EQ(0, AskUserToLoadTape);
    EXPECT_EQ("c:\\KXLogs\\HBAZedaz.log", OutputFilename.str());
}

TEST_F(Parameters, MaximaAreLoweredToTheAdapterAndTheFileValuesKept) {
    const std::string fixed = "[Zedaz FixedWriteRead Test Parameters]\r\n";
    const std::string var = "[Zedaz VarWriteRead Test Parameters]\r\n";
    const std::string com = "[Zedaz ComTest Test Parameters]\r\n";
    struct Case {
        DWORD adapter;
        std::string ini;
        std::function<void()> check;
    };
    const Case cases[] = {
        {65536, fixed + "FixedWriteReadBlockSize=32768\r\n",
         [] {
             EXPECT_EQ(2u, FixedWriteReadMaxBlockCount);
             EXPECT_EQ(256u, IniFixedWriteReadMaxBlockCount);
         }},
        // A block larger than the adapter: left alone.
        {16384, fixed + "FixedWriteReadBlockSize=32768\r\n", [] { EXPECT_EQ(256u, FixedWriteReadMaxBlockCount); }},
        // Nothing to divide by: left alone.
        {65536, fixed + "FixedWriteReadBlockSize=0\r\n", [] { EXPECT_EQ(256u, FixedWriteReadMaxBlockCount); }},
        {65536, com + "ComTestMaxBlockSize=131072\r\n",
         [] {
             EXPECT_EQ(65536u, ComTestMaxBlockSize);
             EXPECT_EQ(1u, ComTestFixedWriteMaxBlksPerCmd);
             EXPECT_EQ(131072u, IniComTestMaxBlockSize);
             EXPECT_EQ(128u, IniComTestFixedWriteMaxBlksPerCmd);
         }},
        {65536, com + "ComTestMaxBlockSize=0\r\nComTestMinBlockSize=0\r\n",
         [] { EXPECT_EQ(128u, ComTestFixedWriteMaxBlksPerCmd); }},
        // Below the command mix's minimum (4096): no change there; the others only lower a larger maximum.
        {2048, "",
         [] {
             EXPECT_EQ(131072u, ComTestMaxBlockSize);
             EXPECT_EQ(256u, VariableWriteReadMaxBlockSize);
             EXPECT_EQ(2048u, SiliTestMaxBlockSize);
             EXPECT_EQ(32768u, IniSiliTestMaxBlockSize);
         }},
        {65536, var + "VariableWriteReadMaxBlockSize=131072\r\n",
         [] {
             EXPECT_EQ(65536u, VariableWriteReadMaxBlockSize);
             EXPECT_EQ(131072u, IniVariableWriteReadMaxBlockSize);
         }},
        // The adapter below the minimum: left alone.
        {100, var + "VariableWriteReadMaxBlockSize=131072\r\nVariableWriteReadMinBlockSize=200\r\n",
         [] { EXPECT_EQ(131072u, VariableWriteReadMaxBlockSize); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini + " with " + std::to_string(c.adapter));
        g_nMaxTransferLength = c.adapter;
        ASSERT_EQ(0, initializeWith(common() + c.ini));
        c.check();
        StandardLog.Close();
    }
}

TEST_F(Parameters, KeptKeysSurviveTheNextRun) {
    const std::string fixed = "[Zedaz FixedWriteRead Test Parameters]\r\n";
    ASSERT_EQ(0, initializeWith(common("CDBOutputFilename=C:\\kept.log\r\n") + fixed +
                                "FixedWriteReadHeadClog=T\r\nFixedWriteReadForcePartialChance=9\r\n"
                                "FixedWriteReadCompression=T\r\n"));
    StandardLog.Close();
    ASSERT_EQ(0, initializeWith(common() + fixed));
    EXPECT_EQ(1, FixedWriteReadHeadClog);
    EXPECT_EQ(9u, FixedWriteReadForcePartialChance);
    EXPECT_EQ("C:\\kept.log", CDBOutputFilename.str());
    EXPECT_EQ(0, FixedWriteReadCompression);  // not kept
}

TEST_F(Parameters, ValidationByTesterType) {
    struct Case {
        DWORD type;
        const char* section;
        int code;
    } cases[] = {
        {ScsiVal, "CommonFibre", 29}, {ScsiVal, "CommonScsi", 0},     {ScsiZedaz, "ScsiVal", 30},
        {FibreVal, "CommonScsi", 31}, {FibreZedaz, "FibreVal", 32},   {SasVal, "SasZedaz", 33},
        {SasZedaz, "SasVal", 34},     {SasZedaz, "SasZedaz", 0},      {HBAZedaz, "FibreZedaz", 35},
        {HBAZedaz, "CommonValidator", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        writeFile("v.ini", std::string("[") + c.section + " Parameters]\r\n");
        ASSERT_TRUE(TheIniFile.Load(tmp().file("v.ini").c_str()));
        SetTesterType(c.type);
        EXPECT_EQ(c.code, ValidateIniSections());
    }
    SetTesterType(HBAZedaz);
}

TEST_F(Parameters, SmallHelpers) {
    struct KeySource : crt::KeySource {
        bool keyPending() override { return true; }
        int readKey() override { return 'k'; }
    };
    crt::setKeySource(std::make_shared<KeySource>());
    MiscPowerOffOnPrompt = 0;
    EXPECT_EQ(0, PromptPowerCycle());
    EXPECT_EQ("", screen());
    MiscPowerOffOnPrompt = 1;
    EXPECT_EQ('k', PromptPowerCycle());
    EXPECT_EQ("Please power off and on the tape drive.  Press any key to continue\r\n", screen());
    crt::setKeySource(nullptr);

    g_nMaxTransferLength = 0x40000;
    EXPECT_EQ(0x40000u, GetMaxTransferLength());
    EXPECT_EQ(8u, GetMaxTransferBlocks(0x8000));
    EXPECT_EQ(0u, GetMaxTransferBlocks(0));

    ASSERT_EQ(0, initializeWith(common("OutputVerboseMode=0\r\n")));
    ApplyVerboseMode();
    LONG level = -5;
    EXPECT_TRUE(StandardLog.GetLevel(level));
    EXPECT_EQ(2, level);
    screenLog().clear();
    PrintTargetFound(5);
    EXPECT_EQ("Target device found at ID: 0x5\r\n\r\n", screen());
    SetFallbackLogNames();
    EXPECT_EQ("ScsiVal.log", OutputFilename.str());
    EXPECT_EQ("CDB.log", CDBOutputFilename.str());
}

}  // namespace
}  // namespace vrktest
