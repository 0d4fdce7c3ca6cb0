// The faults the locate, identification, tape-command, compliance, log and odd-transfer modules
// exist to catch, each injected at a virtual drive in a whole HarnessMain run: the run halts with
// exit code 25 and the module's own line in the standard log.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/crt/crt_conio.h"
#include "tests/zedaz/chain_modules_fixture.h"
#include "tests/zedaz/harness_fixture.h"

namespace vrktest {
namespace {

// Each test connects a drive, plants one fault in it, runs a single module and checks how the run
// ended. The drive has to be connected first, because the faults and answers are set on drive_.
class ChainFaults : public ChainModuleFixture {
protected:
    // The drive's own answer, then `change` applied to the request's data or result.
    using Change = std::function<void(const sim::ScsiRequest&, sim::ScsiResult&)>;
    void afterModel(std::function<bool(const uint8_t* cdb)> which, Change change) {
        // The answer is stored in the drive itself, so it holds a plain pointer; an owning one
        // would keep the drive alive through its own member.
        devicetest::RecordingDrive* d = drive_.get();
        drive_->setAnswer([d, which, change](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            // False leaves the command to the drive's normal handling; true means that `res`
            // already holds the answer.
            if (!which(r.cdb)) return false;
            // The qualified name calls the base class directly. A virtual call would come back to
            // the recording drive and into this answer again.
            res = d->sim::Drive::execute(r);
            change(r, res);
            return true;
        });
    }
    // HarnessMain on a suite of one module at a drive the test prepared with connect().
    int run(const Module& m, const std::string& common = "") {
        tmp().write("suite.ini", suite({m}, common));
        return runHarnessWith({"C:\\suite.ini"});
    }
    // The run is evaluated as the argument `code`, so it is over before the log is read here. The
    // exit code alone would not show which check failed, hence the search for the module's line.
    void expectHalt(int code, const std::string& line) {
        EXPECT_EQ(25, code);
        const std::string log = standardLog();
        EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
        EXPECT_NE(std::string::npos, log.find("FAIL--")) << log;
    }
    void connectDrive(const std::string& profile, const std::function<void(sim::Profile&)>& tweak = {}) {
        connect(profile, [&](sim::Profile& p) {
            p.medium.capacityBytes = uint64_t(256) << 20;
            p.medium.earlyWarningMargin = uint64_t(16) << 20;
            // Runs last, so a test can override the 256 MiB capacity and 16 MiB margin set above,
            // as the tape-command test does with 3 GiB.
            if (tweak) tweak(p);
        });
    }
};

TEST_F(ChainFaults, AReservedBitTheDriveIgnoresFailsTheReservedFieldModule) {
    // The drive accepts an INQUIRY with reserved bits set instead of rejecting it. The module's
    // report names byte 1 and bit value 0x02 as the first one that got through.
    connectDrive("HVRK600", [](sim::Profile& p) { p.reservedBitsIgnored.set(0x12); });
    expectHalt(run({"ComplianceResCdb", 39, {2}}), "VerifyCdbResFields Failed: Expected Check Condition\r\n");
    EXPECT_NE(std::string::npos, standardLog().find("SCSI_OP_CODE = 0x12\r\nReserved Byte : Bit Set = 0x01 : 0x02\r\n"));
}

TEST_F(ChainFaults, AWrongTaskManagementByteFailsTheMaintenanceInModule) {
    connectDrive("HVRK600");
    // The model has already filled the data when the change runs, so overwriting byte 0 is enough.
    // 0xDA is the expected 0x5A with the top bit added.
    afterModel([](const uint8_t* c) { return c[0] == 0xA3 && c[1] == 0x0D; },
               [](const sim::ScsiRequest& r, sim::ScsiResult&) { r.data[0] = 0xDA; });
    expectHalt(run({"ComplianceMaintIn", 4, {2}}), "Report Support Task Management Byte0=0xDA, Exp 0x5A!\r\n");
}

TEST_F(ChainFaults, AnUnsupportedServiceActionAnsweredWithAnotherSenseFailsTheScan) {
    connectDrive("VRK-P3");
    // Invalid CDB instead of Invalid Opcode, in the sense that comes with the status.
    afterModel([](const uint8_t* c) { return c[0] == 0xA3 && c[1] == 0x1F; },
               [](const sim::ScsiRequest&, sim::ScsiResult& res) { res.sense[12] = 0x24; });
    expectHalt(run({"ComplianceMaintIn", 4, {1}}), "Expected SenseKey: 0x5 ASC: 0x20 and ASCQ: 0x00");
}

TEST_F(ChainFaults, ARejectionAnsweredGoodFailsTheLogSelectModule) {
    connectDrive("HVRK600");
    // Returning true without touching the result reports GOOD. The match is limited to LOG SELECT
    // with byte 4 set to 1, the request that the module expects to be refused.
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult&) { return r.cdb[0] == 0x4C && r.cdb[4] == 0x01; });
    // Only the fixed start of the message is compared, as a line number follows it.
    expectHalt(run({"LogSelect", 4, {1}}), "Failure at Line ");
    EXPECT_NE(std::string::npos, standardLog().find("in CommonZedaz\\TestLogSelect\r\n"));
    EXPECT_NE(std::string::npos, standardLog().find("  Log Select   : 4C 00 00 00 01 00 00 00 00 00"));
}

TEST_F(ChainFaults, ACorruptedTemperatureControlByteFailsItsByteCheck) {
    connectDrive("HVRK600");
    // The mask 0x01 turns the 0x43 at offset 6 into 0x42. The returned object is kept in a
    // variable so that the fault lasts for the whole run.
    auto corrupt = drive_->faults().corruptData(6, 0x01, {.opcode = 0x4D});
    expectHalt(run({"LogSense", 8, {2}}), "Byte 0x06, Expected Data: 0x43, Actual Data: 0x42\r\n");
}

TEST_F(ChainFaults, AnUnlistedTapeAlertFlagFailsAListedOneIsOnlyShown) {
    // Each flag is a 5-byte parameter after the 4-byte page header, with its value in the last
    // byte. Flag n is therefore at 4 + 5(n - 1) + 4, which is 43 for flag 8 and 103 for flag 20.
    const uint32_t flag8 = 6 + 5 * 7 + 2;    // value byte of flag 8 (not listed)
    const uint32_t flag20 = 6 + 5 * 19 + 2;  // value byte of flag 20, Clean Now
    connectDrive("HVRK600");
    // The low six bits of byte 2 are the page code; the mask drops the page control bits above
    // them.
    afterModel([](const uint8_t* c) { return c[0] == 0x4D && (c[2] & 0x3F) == 0x2E; },
               [&](const sim::ScsiRequest& r, sim::ScsiResult&) { r.data[flag20] = 1; });
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, run({"LogSense", 8, {7}})) << standardLog();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("***Tape Alert! Clean Now Flag = 1\r\n")) << out;
    // A listed flag is shown on standard output alone, and the run still ends with 0.
    EXPECT_EQ(std::string::npos, standardLog().find("Clean Now"));

    // Runs the fixture's cycle by hand so that the second half gets a new drive and log; the first
    // answer and its log text would otherwise carry over. Google Test calls the final TearDown
    // itself.
    TearDown();
    SetUp();
    connectDrive("HVRK600");
    afterModel([](const uint8_t* c) { return c[0] == 0x4D && (c[2] & 0x3F) == 0x2E; },
               [&](const sim::ScsiRequest& r, sim::ScsiResult&) { r.data[flag8] = 1; });
    expectHalt(run({"LogSense", 8, {7}}), "Tape Alert Page Validation Failed, Flag = 8\r\n");
}

TEST_F(ChainFaults, TheIdentificationModuleCatchesItsThreeFaults) {
    // Echo data that differs from what was written.
    connectDrive("HVRK600");
    // Picks READ BUFFER in echo mode with a length of 100, so other buffer reads stay correct.
    afterModel([](const uint8_t* c) { return c[0] == 0x3C && c[1] == 0x0A && c[8] == 100; },
               [](const sim::ScsiRequest& r, sim::ScsiResult&) { r.data[50] ^= 0xFF; });
    expectHalt(run({"Immediate", 4, {1}}), "Data compare error (BytesRead=100)\r\n");

    // INQUIRY byte 56 of another drive.
    TearDown();
    SetUp();
    connectDrive("HVRK600");
    // Only the standard INQUIRY of 64 bytes is changed; vital product data pages and other lengths
    // are left alone.
    afterModel([](const uint8_t* c) { return c[0] == 0x12 && c[1] == 0 && c[4] == 64; },
               [](const sim::ScsiRequest& r, sim::ScsiResult&) { r.data[56] = 0x0F; });
    expectHalt(run({"Immediate", 4, {3}}), "HVRK-600, Scsi, Inquiry: Byte 56=0x0F, Must Be 0x0C\r\n");

    // An extended unique identifier on an HVRK600: the page gains an EUI-64 designator.
    TearDown();
    SetUp();
    connectDrive("HVRK600");
    afterModel([](const uint8_t* c) { return c[0] == 0x12 && (c[1] & 1) && c[2] == 0x83; },
               [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
                   const uint8_t eui[12] = {0x01, 0x02, 0x00, 0x08, 0x00, 0x0B, 0xC5, 0xA7, 1, 2, 3, 4};
                   // The page length in bytes 2 and 3 does not count the 4-byte header, so the
                   // first free byte is at 4 + length.
                   const uint32_t length = static_cast<uint32_t>(r.data[2] << 8 | r.data[3]);
                   // A request with too little room for the 12 added bytes keeps the unchanged
                   // page, which avoids writing past its buffer.
                   if (4 + length + sizeof eui > r.transferLength) return;
                   std::memcpy(r.data + 4 + length, eui, sizeof eui);
                   r.data[2] = static_cast<uint8_t>((length + sizeof eui) >> 8);
                   r.data[3] = static_cast<uint8_t>(length + sizeof eui);
                   // The transfer count has to grow together with the page length, or the added
                   // bytes would not count as returned.
                   res.transferred = 4 + length + sizeof eui;
               });
    expectHalt(run({"Immediate", 4, {4}}), "Extended Unique Identifier returned for non-220/320 Product!\r\n");
}

TEST_F(ChainFaults, AWrongResidueFailsTheOddTransferModule) {
    connectDrive("VRK-P3");
    // The first incorrect-length read (20 blocks of the minimum, 4 bytes, of which 15 are there)
    // reports one block more than it left.
    bool done = false;
    afterModel([](const uint8_t* c) { return c[0] == 0x08 && (c[1] & 1); },
               [&done](const sim::ScsiRequest&, sim::ScsiResult& res) {
                   // Successful fixed reads pass through, and after the first changed residue so
                   // do the later ones.
                   if (done || res.status != sim::status::kCheckCondition) return;
                   // Byte 6 is the low byte of the sense's information field, which holds the
                   // residue: the true 5 becomes 6.
                   res.sense[6] = static_cast<uint8_t>(res.sense[6] + 1);
                   done = true;
               });
    expectHalt(run({"OddTest", 5, {1},
                    "[Zedaz OddTest Test Parameters]\r\nOddTestPassCount=1\r\n"}),
               "ValidateSense(): Residual mismatch, Expected: 0x5, Actual: 0x6\r\n");
    EXPECT_NE(std::string::npos, standardLog().find(
                                     "ValidateSense Expect: Key=0 ASC=0 ASCQ=0 Residual=5 XferSize=64 ILI=1\r\n"));
}

TEST_F(ChainFaults, ACorruptedReadFailsTheTapeCommandModule) {
    connectDrive("VRK-P3", [](sim::Profile& p) { p.medium.capacityBytes = uint64_t(3) << 30; });
    // Lets 499 READs through and then flips a single bit, so the module has to compare the data
    // throughout and not just at the start.
    auto corrupt = drive_->faults().corruptData(100, 0x01, {.opcode = 0x08, .nth = 500});
    expectHalt(run({"TapeCmds", 2, {1}}), "Data compare error (BytesRead=503)\r\n");
}

TEST_F(ChainFaults, AMediumErrorAfterALocateFailsTheLocatePass) {
    connectDrive("HVRK600");
    drive_->withCore([&](sim::DriveCore& core) {
        std::vector<uint8_t> data(4096, 0x33);
        // Puts 200 blocks of 4096 bytes straight onto the cartridge, so the locate module has data
        // to read without any WRITE being sent.
        for (int i = 0; i < 200; ++i) core.cartridge->partition(0).appendBlock(data.data(), 4096, 4096, *core.store);
        return 0;
    });
    // The first two READs succeed and the third ends with a medium error, so the failure comes
    // after locates that worked.
    auto error = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kMediumError, sim::AscQ{0x11, 0x00}),
                                              {.opcode = 0x08, .nth = 3});
    expectHalt(run({"LocateRead", 1, {1},
                    "[Zedaz LocateRead Test Parameters]\r\nLocateReadNumberOfLocates=50\r\n"
                    "LocateReadPercentageOfLocatesThatRead=1\r\n"}),
               "LocatePass(): Bad status returned from Read command\r\n");
    EXPECT_NE(std::string::npos, standardLog().find("    Expected Good Status on Previous Command!\r\n"));
    EXPECT_NE(std::string::npos, standardLog().find("LocatePass failed\r\n"));
}

TEST_F(ChainFaults, ALongEraseThatLeavesTheDataFailsTheEraseModule) {
    connectDrive("HVRK600");
    // ERASE with LONG set answers GOOD and erases nothing.
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult&) { return r.cdb[0] == 0x19 && (r.cdb[1] & 1); });
    expectHalt(run({"ComplianceErase", 5, {1}}), "Failed Non Immediate Long Mode Erase Test.\r\n");
    // The read after the rewind found the block instead of the end of data.
    EXPECT_NE(std::string::npos, standardLog().find("  Read         : 08 01 00 00 01 00"));
}

TEST_F(ChainFaults, QuitOnTheConsoleEndsTheLocatePassSuccessfully) {
    connectDrive("HVRK600");
    struct Keys : crt::KeySource {
        int locates = 0;
        // A key is always waiting, so readKey() is called each time the module looks for one.
        bool keyPending() override { return true; }
        // The count goes up before the comparison: calls 1 to 3 give 'x', which does not stop the
        // pass, and call 4 gives 'q'.
        int readKey() override { return ++locates < 4 ? 'x' : 'q'; }
    };
    crt::setKeySource(std::make_shared<Keys>());
    // A locate count of 0 means forever, so the pass ends only through the 'q'.
    const int code = run({"LocateRead", 1, {1}, "[Zedaz LocateRead Test Parameters]\r\nLocateReadNumberOfLocates=0\r\n"});
    // The key source is global to the console layer, so it is removed before the checks.
    crt::setKeySource(nullptr);
    EXPECT_EQ(0, code) << standardLog();
    EXPECT_NE(std::string::npos, standardLog().find("    Number of Locates: forever\r\n"));
    EXPECT_NE(std::string::npos, standardLog().find("Exiting program through keyboard input\r\n"));
    EXPECT_NE(std::string::npos, standardLog().find("  SUBTEST 1: PASS-- KX LocateRead 1\r\n"));
    // The 'q' is read before a fourth LOCATE (opcode 2B) goes out.
    EXPECT_EQ(3u, countOpcode("2B"));
}

}  // namespace
}  // namespace vrktest
