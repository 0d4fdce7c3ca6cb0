// Whole harness runs from HarnessMain at virtual drives: a suite that enables nothing, the shipped
// sample suite, master loops, Stop Test during the set-up, and the module chain's order.
#include <gtest/gtest.h>

#include <unistd.h>

#include "compliance/framework/zedaz_interface.h"
#include "tests/zedaz/harness_drive_fixture.h"
#include "tests/zedaz/harness_fixture.h"
#include "zedaz/CommonVal/Tester.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/LogFile.h"
#include "zedaz/TestRunner.h"

namespace vrktest {
namespace {

// Adds a current folder of its own to the drive fixture. A test calls run, or connect and
// runHarnessWith when it needs to change the drive in between, and then reads the exit code, the
// logs, the screen and the drive's record of CDBs.
class HarnessRun : public HarnessDriveFixture {
protected:
    // The command mix writes its map files to the current folder: the test's own.
    void SetUp() override {
        HarnessDriveFixture::SetUp();
        char buf[4096];
        cwd_ = ::getcwd(buf, sizeof buf) ? buf : "";
        // Relative file names now land in the temporary folder, where readFile finds them, and
        // leave nothing in the folder the tests were started from.
        ASSERT_EQ(0, ::chdir(tmp().path().c_str()));
    }
    void TearDown() override {
        // The process leaves the temporary folder before the base fixture that owns it is torn
        // down.
        if (!cwd_.empty() && ::chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot restore the current folder";
        HarnessDriveFixture::TearDown();
    }
    std::string cwd_;

    int run(const std::string& profile, const std::string& ini) {
        // The drive has to be current before HarnessMain starts. The result is the harness's exit
        // code: 0 for a run without error, 41 after an operator stop and 25 after a failed module
        // in the tests below.
        connect(profile);
        tmp().write("suite.ini", ini);
        return runHarnessWith({"C:\\suite.ini"});
    }
    // The number of screen lines that contain the piece.
    int shown(const std::string& piece) { return screenLog().count(piece); }
};

const std::string NothingEnabled = "[Zedaz Test Execution Parameters]\r\nMasterTestLoops=1\r\n";

TEST_F(HarnessRun, ASuiteThatEnablesNothingSetsTheDriveUpRewindsAndEndsWithNoError) {
    for (const char* profile : {"HVRK600", "VRK-P3"}) {
        SCOPED_TRACE(profile);
        // The framework has already called SetUp once, so each pass takes that state down and
        // builds a new one; the framework's own TearDown then ends the last pass. Without this the
        // second profile would meet the first one's drive and logs.
        TearDown();
        SetUp();
        EXPECT_EQ(0, run(profile, NothingEnabled));
        const std::string log = standardLog();
        EXPECT_NE(std::string::npos, log.find("          Product ID: " + std::string(profile))) << log;
        EXPECT_NE(std::string::npos, log.find("Total Completed Test Loops: 1 of 1\r\n")) << log;
        EXPECT_NE(std::string::npos, log.find("         Total Test Errors: 0\r\n")) << log;
        EXPECT_EQ(1, shown("Rewind at end of Testing...."));
        // Opcode 01 is REWIND. As the last CDB it shows that no command follows the end of the
        // testing.
        EXPECT_EQ("01 00 00 00 00 00", cdbs().back());
        // HarnessMain has to leave no open log and no current tester behind, because both are
        // globals that the next run in this process would meet.
        EXPECT_FALSE(StandardLog.IsOpen());
        EXPECT_EQ(nullptr, CurrentTester);
    }
}

TEST_F(HarnessRun, TheSampleSuiteIdentifiesAnHvrk600LogsItsBlockAndRewinds) {
    connect("HVRK600");
    EXPECT_EQ(0, runHarnessWith({sourceRoot() + "/data/HVRK/Sample.ini"}));
    const std::string log = standardLog();
    for (const char* piece : {"           Vendor ID: MORVALE \r\n", "          Product ID: HVRK600         \r\n",
                              "       Serial Number: S000000503      \r\n", "     Transport Layer: Parallel SCSI\r\n",
                              "Drive Supported LUNs: 0\r\n", "     SPC-3 Compliant: True\r\n", "TEST SUMMARY\r\n",
                              "Total Completed Test Loops: 1 of 1\r\n"})
        EXPECT_NE(std::string::npos, log.find(piece)) << piece << "\n" << log;
    EXPECT_EQ("01 00 00 00 00 00", cdbs().back());
    // The drive's own position confirms that the rewind took effect and was not merely sent.
    EXPECT_EQ(0u, drive_->position().object);
}

TEST_F(HarnessRun, TheSampleSuitesSmokeSetPassesOnAnHvrk600) {
    connect("HVRK600");
    EXPECT_EQ(0, runHarnessWith({sourceRoot() + "/data/HVRK/Sample.ini"}));
    const std::string log = standardLog();
    for (const char* piece : {"  SUBTEST 1: PASS-- KX Fixed block write and read\r\n",
                              "  SUBTEST 1: PASS-- KX Random command mix\r\n",
                              "*****Skipping- Not a Orbel drive!\r\n\r\n",
                              "  SUBTEST 2: PASS-- KX Random command mix with error injection (VRK-P3)\r\n",
                              // 3 of the data modules, 62 of the locate to odd-transfer modules
                              // and the 3 tester-card notices of the erase and maintenance-in ones.
                              "          Total Test Count: 68\r\n", "         Total Test Errors: 0\r\n"})
        EXPECT_NE(std::string::npos, log.find(piece)) << piece << "\n" << log;
    // Nothing else ran: the other modules' loop counts are 0.
    EXPECT_EQ(std::string::npos, log.find("Variable Block Write/Read Test"));
    EXPECT_EQ(std::string::npos, log.find("Track Turn Test"));
    // The command mix writes this map to the current folder, which SetUp made the temporary one.
    EXPECT_FALSE(readFile("ctmap2.dat").empty());
}

TEST_F(HarnessRun, EachMasterLoopEndsWithARewindAndItsCount) {
    EXPECT_EQ(0, run("HVRK600", "[Zedaz Test Execution Parameters]\r\nMasterTestLoops=2\r\n"));
    // The rewind belongs to the loop and not to the run, so two loops show it twice.
    EXPECT_EQ(2, shown("Rewind at end of Testing...."));
    EXPECT_EQ(1, shown("Completed Test Loop Count=1 of 2"));
    EXPECT_EQ(1, shown("Completed Test Loop Count=2 of 2"));
    EXPECT_NE(std::string::npos, standardLog().find("Total Completed Test Loops: 2 of 2\r\n"));
}

TEST_F(HarnessRun, StopTestDuringTheSetUpEndsTheRunAsAnOperatorAbort) {
    connect("HVRK600");
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult&) {
        if (r.cdb[0] == 0xA0) g_bUserAbort = 1;  // pressed while REPORT LUNS runs
        // False leaves the request to the drive, so REPORT LUNS is answered normally and only the
        // abort flag has changed.
        return false;
    });
    tmp().write("suite.ini", NothingEnabled);
    EXPECT_EQ(41, runHarnessWith({"C:\\suite.ini"}));
    EXPECT_EQ(1, shown("Program aborted by operator!"));
    EXPECT_NE(std::string::npos, standardLog().find("Operator Stopped Test\r\n"));
    EXPECT_NE(std::string::npos, standardLog().find("Error during Initialization\r\n"));
    // Nothing after the REPORT LUNS that saw the stop.
    EXPECT_EQ("A0", cdbs().back().substr(0, 2));
}

TEST_F(HarnessRun, StopTestBeforeACommandThatIgnoresItEndsTheRunThroughTheTestersException) {
    connect("HVRK600");
    // Pressed while the teletype's command goes out: its answer's reads do not ask for a stop, the
    // simulated tester refuses them.
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult&) {
        // WRITE BUFFER (3B) with buffer ID A8 in byte 2 carries a teletype command line.
        if (r.cdb[0] == 0x3B && r.cdb[2] == 0xA8) g_bUserAbort = 1;
        return false;
    });
    tmp().write("suite.ini", NothingEnabled);
    EXPECT_EQ(41, runHarnessWith({"C:\\suite.ini"}));
    EXPECT_EQ(1, shown("Program aborted by operator!"));
    EXPECT_TRUE(screenLog().contains("abort all testing immediately"));
    EXPECT_FALSE(StandardLog.IsOpen());
    // Even when the run is left through the exception, the summary is written and the log is
    // closed.
    EXPECT_NE(std::string::npos, standardLog().find("TEST SUMMARY\r\n"));
    // The write is still the last CDB: the reads that would fetch its answer never reached the
    // drive.
    EXPECT_EQ("3B", cdbs().back().substr(0, 2));
}

// ---- the module chain ------------------------------------------------------------------------------

std::vector<std::string> Events;
// The step whose Run returns false; -1 matches no step. It is a global, like Events, because the
// chain creates the modules itself and a test has no other way to reach them.
int FailingStep = -1;

// Stands in for a chain module and records when it is made, run and dropped. The step number is a
// template argument, so each step gets a type of its own and MakeChainModule can build it from the
// Tester alone.
template <int Step>
class FakeModule {
public:
    explicit FakeModule(Tester&) { Events.push_back("make " + std::to_string(Step)); }
    ~FakeModule() { Events.push_back("drop " + std::to_string(Step)); }
    bool Run() {
        // The step before the log modules leaves hardware compare on; the chain turns it off.
        if (Step == 7) xfermode("DMAHC", 64);
        // The suffix shows the compare mode at the moment of the run: step 7 gives "run 7
        // compare", and step 8 gives plain "run 8" only if the chain has switched the mode off in
        // between.
        Events.push_back("run " + std::to_string(Step) + (sim_state().compare_mode ? " compare" : ""));
        return Step != FailingStep;
    }
};

// Puts fake modules into chain steps for one test and takes them out again.
class FakeChain {
public:
    FakeChain() {
        // All factories are saved before any is replaced. The steps not named below keep their
        // real modules, which record no events.
        for (int i = 0; i < ModuleChainLength; ++i) saved_[i] = ModuleChain[i].factory;
        ModuleChain[1].factory = &MakeChainModule<FakeModule<1>>;
        ModuleChain[7].factory = &MakeChainModule<FakeModule<7>>;
        ModuleChain[8].factory = &MakeChainModule<FakeModule<8>>;
        ModuleChain[16].factory = &MakeChainModule<FakeModule<16>>;
        Events.clear();
        FailingStep = -1;
    }
    ~FakeChain() {
        // ModuleChain is global, so the fakes would stay in place for later tests; the destructor
        // also runs when an assertion leaves the test early.
        for (int i = 0; i < ModuleChainLength; ++i) ModuleChain[i].factory = saved_[i];
    }

private:
    ModuleFactory saved_[ModuleChainLength];
};

TEST_F(HarnessRun, TheChainRunsItsModulesInOrder) {
    FakeChain chain;
    EXPECT_EQ(0, run("HVRK600", NothingEnabled));
    // Modules are made just before they run but stay alive until the chain ends, and are then
    // dropped in reverse order.
    EXPECT_EQ((std::vector<std::string>{"make 1", "run 1", "make 7", "run 7 compare", "make 8", "run 8", "make 16",
                                        "run 16", "drop 16", "drop 8", "drop 7", "drop 1"}),
              Events);
    // The fakes replace only the factories, so the names still tell which real modules hold steps
    // 1 and 16.
    EXPECT_EQ(std::string("TestLocateRead"), ModuleChain[1].name);
    EXPECT_EQ(std::string("TestTrackTurn"), ModuleChain[16].name);
}

TEST_F(HarnessRun, AModuleThatFailsEndsTheChainWithAHalt) {
    FakeChain chain;
    FailingStep = 8;
    EXPECT_EQ(25, run("HVRK600", "[Zedaz Test Execution Parameters]\r\nMasterTestLoops=3\r\n"));
    // Step 8 is dropped although it failed, and step 16 is never made. The halt comes in the first
    // of three loops, so the summary counts 0 of 3 and the rewind at the loop's end is left out.
    EXPECT_EQ((std::vector<std::string>{"make 1", "run 1", "make 7", "run 7 compare", "make 8", "run 8", "drop 8",
                                        "drop 7", "drop 1"}),
              Events);
    EXPECT_EQ(0, shown("Rewind at end of Testing...."));
    EXPECT_NE(std::string::npos, standardLog().find("Total Completed Test Loops: 0 of 3\r\n"));
    EXPECT_EQ(1, shown("Halt on error"));
}

}  // namespace
}  // namespace vrktest
