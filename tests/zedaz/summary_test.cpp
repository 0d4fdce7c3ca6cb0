// The summary: counters to text, the codes it turns into others, opening the log after a halt,
// the loop-count line, the total time, and the stop request.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "device/pass_through.h"
#include "tests/zedaz/harness_fixture.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/LogFile.h"
#include "zedaz/TestRunner.h"

namespace vrktest {
namespace {

const std::string kSeparator = std::string(71, '*') + "\r\n";

class Summary : public HarnessFixture {
protected:
    void SetUp() override {
        HarnessFixture::SetUp();
        ASSERT_EQ(0, initializeWith("[CommonValidator Parameters]\r\nOutputTimestamp=F\r\n"));
        screenLog().clear();
        banner_ = logNow();
    }
    std::string logNow() {
        StandardLog.Close();  // the summary closes it as well; reading needs it closed
        return standardLog();
    }
    // What the summary added to the standard log.
    std::string summaryLog() { return standardLog().substr(banner_.size()); }
    int summarize(int code, bool full = true) {
        // Reopen for appending as Initialize left it open.
        StandardLog.Open("C:\\KXLogs\\HBAZedaz.log", true, 0);
        return PrintTestSummary(code, full);
    }
    static std::string block(const std::string& loops, const std::string& counts) {
        return "\r\n" + kSeparator + "TEST SUMMARY\r\n\r\nZ-Edaz Simulated Environment Running on HBA\r\n\r\n" +
               "Total Completed Test Loops: " + loops + "\r\n" + counts +
               "           Total Test Time: 00:00:00.000\r\n" + kSeparator;
    }
    std::string banner_;
};

TEST_F(Summary, CountersAndOneSkipPerReason) {
    TestCount = 12;
    TestErrorCount = 1;
    LoopCount = 1;
    SkipTapeRequired = SkipTapeCommandsRequired = SkipFirmwareBugs = SkipTopologySpecific = 1;
    SkipRequireHardAddress = SkipFirmwareNotImplemented = SkipOlderDrive = 1;
    EXPECT_EQ(6u, SkippedCount());
    EXPECT_EQ(0, summarize(0));
    const std::string counts =
        "          Total Test Count: 12\r\n"
        "         Total Test Errors: 1\r\n"
        "\r\n       Total Tests Skipped: 6\r\n"
        "             Tape Required: 1\r\n"
        "    Tape Commands Required: 1\r\n"
        "             Firmware Bugs: 1\r\n"
        "         Topology Specific: 1\r\n"
        "      Require Hard Address: 1\r\n"
        "  FirmWare Not Implemented: 1\r\n"
        "          220 or 320 Drive: 1\r\n"
        "\r\n";
    EXPECT_EQ(block("1 of 1", counts), summaryLog());
    // The screen: no exit message for 0, the counts, the skipped block and the time.
    std::string screenCounts = counts.substr(0, counts.size() - 2);
    EXPECT_EQ("\r\n" + screenCounts + "           Total Test Time: 00:00:00.000\r\n", screen());
    EXPECT_FALSE(StandardLog.IsOpen());
}

TEST_F(Summary, SkipsOnlyForMissingFirmwareShowNoBlock) {
    SkipFirmwareNotImplemented = 3;
    TestCount = 3;
    EXPECT_EQ(0u, SkippedCount());
    summarize(0);
    EXPECT_EQ(block("0 of 1", "          Total Test Count: 3\r\n         Total Test Errors: 0\r\n"), summaryLog());
}

TEST_F(Summary, AStopTurnsAnyCodeInto41) {
    for (int code : {0, 25, 3}) {
        SCOPED_TRACE(code);
        screenLog().clear();
        RequestStop();
        EXPECT_EQ(41, summarize(code));
        EXPECT_EQ(0u, screen().find("\r\nProgram aborted by operator!\r\n\r\n\r\n")) << screen();
    }
}

TEST_F(Summary, ConsoleControlEventsRequestAStopSilently) {
    EXPECT_FALSE(ConsoleControlHandler(0));  // the next handler runs too
    EXPECT_EQ("", screen());
    EXPECT_FALSE(OperatorStopped());  // it looks only at Stop Test
    EXPECT_EQ(41, summarize(0));
}

TEST_F(Summary, OperatorStoppedWritesItsLinesOnEveryCall) {
    EXPECT_FALSE(OperatorStopped());
    EXPECT_EQ("", screen());
    g_bUserAbort = 1;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(OperatorStopped());
    EXPECT_EQ(3, screenLog().count("\r\nOperator Stopped Test\r\n"));
    EXPECT_TRUE(IsStopRequested());
    StandardLog.Open("C:\\KXLogs\\HBAZedaz.log", true, 0);
    OperatorStopped();
    StandardLog.Close();
    EXPECT_EQ("Operator Stopped Test\r\n", summaryLog());
}

TEST_F(Summary, Code43IsASuccessWithoutBlock) {
    EXPECT_EQ(0, summarize(43));
    EXPECT_EQ("\r\nSkipping SAS Test at 1.5 Gig:  Monarch Problems!!!\r\n\r\n", screen());
    EXPECT_EQ("", summaryLog());
}

TEST_F(Summary, AHaltOpensTheStandardLog) {
    const std::string recorded = tmp().file("opened.txt");
    const std::string opener = writeFile("opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + recorded + "'\n");
    ASSERT_EQ(0, ::chmod(opener.c_str(), 0755));
    configure("desktop.opener = " + opener + "\n");
    EXPECT_EQ(25, summarize(25));
    EXPECT_EQ(tmp().file("KXLogs/HBAZedaz.log"), readFile("opened.txt"));
    EXPECT_EQ(std::string::npos, screen().find("ShellExecute Error"));
    EXPECT_NE(std::string::npos, screen().find("\r\nHalt on error\r\n\r\n"));

    configure("desktop.opener = false\n");
    screenLog().clear();
    EXPECT_EQ(25, summarize(25));
    EXPECT_NE(std::string::npos,
              screen().find("ShellExecute Error 31, Attempting to Open c:\\KXLogs\\HBAZedaz.log Log File\r\n"))
        << screen();
}

TEST_F(Summary, LoopForeverAndTheLoopCountLine) {
    MasterTestLoops = 0;
    LoopCount = 4;
    PrintLoopCount();
    EXPECT_EQ("Completed Test Loop Count=4 (Run to Error or CNTL-C)\r\n", screen());
    summarize(25);
    EXPECT_NE(std::string::npos, summaryLog().find("Total Completed Test Loops: 4 (Loop Forever Selected)\r\n"));

    screenLog().clear();
    MasterTestLoops = 2;
    LoopCount = 1;
    PrintLoopCount();
    MasterTestLoops = 1;
    PrintLoopCount();
    EXPECT_EQ("Completed Test Loop Count=1 of 2\r\n", screen());
}

TEST_F(Summary, TheTotalTimeWrapsAfterADay) {
    clock().advance(std::chrono::hours(25));
    summarize(0);
    EXPECT_NE(std::string::npos, screen().find("           Total Test Time: 01:00:00.000\r\n")) << screen();
}

TEST_F(Summary, WithoutTheFullFlagOnlyTheMessageAndThePrompt) {
    EXPECT_EQ(3, summarize(3, false));
    EXPECT_EQ("\r\nUnable to open ini file\r\n\r\n\n***** Press any key to continue *****\n", screen());
    PromptAtEnd = 1;
    screenLog().clear();
    summarize(0);
    EXPECT_NE(std::string::npos, screen().find("\n***** Press any key to continue *****\n"));
}

TEST_F(Summary, EveryCodeHasItsText) {
    EXPECT_STREQ("No Error\r\n", ExitMessages[0]);
    EXPECT_STREQ("Program requires Ini file with HBAZedaz parameters!\r\n", ExitMessages[35]);
    EXPECT_STREQ("Skipping SAS Test at 1.5 Gig:  Monarch Problems!!!\r\n", ExitMessages[43]);
    for (const char* text : ExitMessages) EXPECT_NE(nullptr, text);
}

}  // namespace
}  // namespace vrktest
