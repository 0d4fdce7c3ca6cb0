// The serial-over-SCSI console of both layouts, the teletype with its access code, and the
// effects of console commands, each checked through the command it changes.
#include "sim/vendor.h"
#include "tests/sim/vendor_fixture.h"

namespace simtest {
namespace {

using namespace sim;

// Sends text commands to a simulated tape drive and checks both the answer and what later SCSI
// commands then do. A test creates a drive from a named profile, since the buffers and error
// reporting differ between profiles. The console takes its command through WRITE BUFFER 0x11, and
// the answer comes back through READ BUFFER 0x36 or 0x37 depending on the layout; the teletype
// uses buffer 0xA8 in both directions. Faults, parameters and counters set by a command stay in
// the drive, so the order of the steps within a test matters.
class Console : public VendorTest {};

// The answer of a length, exchanged through each layout's buffers.
TEST_F(Console, AnswersOfEveryLengthThroughBothLayouts) {
    for (const char* profile : {"VRK TQ160", "VRK-M2", "HVRK320", "VRK-M2/KRT/SATA"}) {
        makeDrive(profile);
        // Measured in 8192-byte reads, these are less than one, exactly one, one plus 192 bytes,
        // and two plus 3616 bytes, so both an even end and a partial last read occur.
        for (size_t n : {size_t(100), size_t(8192), size_t(8192 + 192), size_t(20000)}) {
            SCOPED_TRACE(std::string(profile) + " length " + std::to_string(n));
            EXPECT_EQ(pattern(n), console("xfertest " + hex(n)));
        }
    }
}

TEST_F(Console, AnswerBufferLayoutReadsAtOffsets) {
    makeDrive("VRK TQ160");
    // The length is given in hex: 4E20 is 20000. Three zeros pad the 13 characters to 16 bytes.
    const std::vector<uint8_t> cmd = {'x', 'f', 'e', 'r', 't', 'e', 's', 't', ' ', '4', 'E', '2', '0', 0, 0, 0};
    ASSERT_TRUE(IsGood(writeBuffer(0x02, 0x11, 0, cmd)));
    EXPECT_EQ(20000, capacity(0x36));
    std::vector<uint8_t> b;
    // The third read of 8192 starts at 16384 and finds 3616 bytes left. On this layout a short
    // read still ends with GOOD status, so the caller has to go by the length already told by the
    // capacity.
    ASSERT_TRUE(IsGood(readBuffer(0x02, 0x36, 16384, 8192, b)));
    EXPECT_EQ(20000u - 16384u, b.size());
    EXPECT_EQ(pattern(20000).substr(16384), std::string(b.begin(), b.end()));
    // Nothing is streamed on this layout: 0x37 reports the end at once.
    ScsiResult r = readBuffer(0x02, 0x37, 0, 8192, b);
    EXPECT_TRUE(IsCheck(r, key::kNoSense, asc::kEndOfData));
    // The information field holds the bytes asked for but not delivered, here all 8192.
    EXPECT_EQ(8192, sense(r).information);
    // An offset beyond the 20000-byte answer is an error in the CDB, not an empty read.
    EXPECT_TRUE(IsCheck(readBuffer(0x02, 0x36, 20004, 8192, b), key::kIllegalRequest, asc::kInvalidFieldInCdb));
}

TEST_F(Console, StreamedLayoutEndsWithTheResidue) {
    makeDrive("VRK-M2");
    const std::string text = "xfertest " + hex(8192 + 192);
    std::vector<uint8_t> cmd(text.begin(), text.end());
    cmd.resize(16, 0);
    ASSERT_TRUE(IsGood(writeBuffer(0x02, 0x11, 0, cmd)));
    EXPECT_EQ(0, capacity(0x36)) << "the length is not told";
    std::vector<uint8_t> b;
    ScsiResult r = readBuffer(0x02, 0x36, 0, 8192, b);
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb));
    // Byte 2 of the READ BUFFER CDB is the buffer ID, so the field pointer blames the choice of
    // buffer.
    EXPECT_EQ(2, sense(r).sksField) << "0x36 refuses data mode on this layout";

    // The offset stays 0 in each read of the stream: the drive keeps the position, and a read
    // takes the next bytes of the answer. Repeating a read therefore does not return the same
    // data.
    ASSERT_TRUE(IsGood(readBuffer(0x02, 0x37, 0, 8192, b)));
    EXPECT_EQ(8192u, b.size());
    r = readBuffer(0x02, 0x37, 0, 8192, b);
    EXPECT_TRUE(IsCheck(r, key::kNoSense, asc::kEndOfData));
    // 8192 asked less 192 delivered leaves 8000. The last bytes arrive together with the CHECK
    // CONDITION, so a reader that drops the data on that status loses the tail of the answer.
    EXPECT_EQ(8000, sense(r).information);
    EXPECT_EQ(192u, b.size());
    EXPECT_EQ(pattern(8192 + 192).substr(8192), std::string(b.begin(), b.end()));
    // Past the end every read reports the end again (the console has nothing more).
    r = readBuffer(0x02, 0x37, 0, 0xFFFF, b);
    EXPECT_TRUE(IsCheck(r, key::kNoSense, asc::kEndOfData));
    EXPECT_EQ(0xFFFF, sense(r).information);
    EXPECT_TRUE(b.empty());
}

TEST_F(Console, ProbeAndUnknownCommandsAnswerText) {
    makeDrive("VRK-M2");
    EXPECT_NE(std::string::npos, console("kestrelix\n").find("VRK-M2"));
    EXPECT_NE(std::string::npos, console("Kestrelix").find("Kestrelix connected"));
    EXPECT_NE(std::string::npos, console("frobnicate").find("Unknown command \"frobnicate\""));
    EXPECT_EQ("", console("")) << "an empty line has an empty answer";
    // The payload's padding and a second line: each line is one command.
    EXPECT_NE(std::string::npos, console("param eepersovr 1  ").find("EePersOvr = 1"));
}

TEST_F(Console, ADriveWithoutTheConsoleRefusesTheProbe) {
    makeDrive("Pelmar 7TQ52-311");
    const std::vector<uint8_t> cmd = {'k', 'e', 's', 't', 'r', 'e', 'l', 'i', 'x', 0, 0, 0};
    ScsiResult r = writeBuffer(0x02, 0x11, 0, cmd);
    EXPECT_TRUE(IsCheck(r, key::kIllegalRequest, asc::kInvalidFieldInCdb));
    EXPECT_EQ(2, sense(r).sksField);
}

TEST_F(Console, CommandBufferFields) {
    makeDrive("VRK-M2");
    std::vector<uint8_t> cmd(8, 0);
    EXPECT_TRUE(IsCheck(writeBuffer(0x02, 0x11, 4, cmd), key::kIllegalRequest, asc::kInvalidFieldInCdb));
    // 8196 is four bytes more than the 8192 the buffer reports as its capacity below.
    EXPECT_TRUE(IsCheck(writeBuffer(0x02, 0x11, 0, std::vector<uint8_t>(8196, 0)), key::kIllegalRequest,
                        asc::kInvalidFieldInCdb));
    EXPECT_EQ(8192, capacity(0x11));
}

TEST_F(Console, WriteFaultFailsEveryFlushUntilCleared) {
    makeDrive("VRK-M2");
    console("wrtfault 10000 10000 10000 10000");
    for (int round = 0; round < 2; ++round) {
        // The write itself is GOOD because the data is only buffered; the fault shows when the
        // rewind flushes it. The second round proves that reporting the error does not clear the
        // fault.
        ASSERT_TRUE(IsGood(writeVariable(65536)));
        ScsiResult r = rewind();
        ASSERT_TRUE(IsCheck(r, key::kMediumError, asc::kWriteError)) << "round " << round;
        // In fixed-format sense, response code 0x71 marks an error from an earlier operation and
        // 0x70 one from the current command.
        EXPECT_EQ(0x71, r.sense[0]) << "a deferred error";
    }
    console("wrtfault 0 0 0 0");
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    EXPECT_TRUE(IsGood(rewind()));
    std::vector<uint8_t> b;
    EXPECT_TRUE(IsGood(readVariable(b, 65536)));
}

// The KRT drive tells the command whose flush failed as a current error; a flush of its own (the
// write delay running out) it still defers to the next command.
TEST_F(Console, AKrtDriveReportsTheFailedFlushOfACommandAsACurrentError) {
    makeDrive("VRK-M2/KRT/SCSI");
    console("wrtfault 10000 10000 10000 10000");
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    ScsiResult r = rewind();
    ASSERT_TRUE(IsCheck(r, key::kMediumError, asc::kWriteError));
    EXPECT_EQ(0x70, r.sense[0]) << "a current error";
    ASSERT_TRUE(IsGood(writeVariable(65536)));
    // The profile counts the write delay in units of 100 ms, so a value of 50 would wait 5 s, plus
    // one second to be past it. TEST UNIT READY has nothing to flush, so the error it gets comes
    // from the drive's own flush.
    clock().sleepFor(std::chrono::milliseconds(100) * profileByName("VRK-M2/KRT/SCSI").defaultWriteDelay + std::chrono::seconds(1));
    r = tur();
    ASSERT_TRUE(IsCheck(r, key::kMediumError, asc::kWriteError));
    EXPECT_EQ(0x71, r.sense[0]) << "the write delay's flush is deferred";
    console("wrtfault 0 0 0 0");
}

TEST_F(Console, IgnoreCalsMakesALoadReadyWithoutCalibrating) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        makeDrive("VRK TQ160", options(false));
        // The parameter has to be set before the cartridge goes in, as it changes what the load
        // does.
        console(ignore ? "param ignorecals 1\n" : "param ignorecals 0\n");
        drive().insertCartridge(drive().newCartridge());
        // This waits out the load time but not a calibration, which is what tells the two cases
        // apart.
        clock().sleepFor(drive().profile().timing.load + std::chrono::seconds(1));
        ScsiResult r = tur();
        // A pending unit attention is reported once ahead of the readiness state, so a second try
        // is needed to see that state.
        if (r.status == status::kCheckCondition && sense(r).senseKey == key::kUnitAttention) r = tur();
        if (ignore) EXPECT_TRUE(IsGood(r));
        else EXPECT_TRUE(IsCheck(r, key::kNotReady, asc::kBecomingReady));
    }
}

TEST_F(Console, ManufacturingSerialNumbersReachTheInquiryPages) {
    makeDrive("VRK-M2");
    console("mfg VtrSerialNum Morvale567");
    console("mfg OemSerialNum OEM1234567");
    std::vector<uint8_t> ff, sn;
    ASSERT_TRUE(IsGood(inquiryPage(0xFF, 46, ff)));
    // Ten characters follow the page's first four bytes. The two serial numbers differ, so a
    // mix-up between the pages would show.
    EXPECT_EQ("Morvale567", std::string(ff.begin() + 4, ff.begin() + 14));
    ASSERT_TRUE(IsGood(inquiryPage(0x80, 14, sn)));
    EXPECT_EQ("OEM1234567", std::string(sn.begin() + 4, sn.begin() + 14));
}

TEST_F(Console, ARepairCodeFailsTheSelfTestUntilRemoved) {
    makeDrive("VRK-M2/KRT/SCSI");
    console("sys 218 4 E0400036");
    ScsiResult r = selfTest();
    EXPECT_TRUE(IsCheck(r, key::kMediumError, asc::kWormEraseRefused));
    EXPECT_TRUE(IsCheck(selfTest(), key::kMediumError, asc::kWormEraseRefused)) << "it stays";
    EXPECT_TRUE(IsGood(specialAction(0x08, 0)));  // remove the repair code
    EXPECT_TRUE(IsGood(selfTest()));
    // The sense depends on the code stored: this one gives a hardware error where the first gave a
    // medium error.
    console("sys 218 4 E0999999");
    EXPECT_TRUE(IsCheck(selfTest(), key::kHardwareError, asc::kDiagnosticFailure));
}

TEST_F(Console, StatisticsCountFromZstats) {
    makeDrive("VRK TQ160");
    ASSERT_TRUE(IsGood(writeVariable(1000)));
    // Zeroing after the first write leaves its 1000 bytes out, so the count below is 3000 and not
    // 4000.
    console("zstats\n");
    ASSERT_TRUE(IsGood(writeVariable(3000)));
    EXPECT_NE(std::string::npos, console("wstats\n").find("Host bytes written ..... 3000\r\n"));
    EXPECT_NE(std::string::npos, console("rstats\n").find("Host bytes read ........ 0\r\n"));
}

// ---- teletype ---------------------------------------------------------------------------------------

class Teletype : public VendorTest {
protected:
    // One exchange: the text from byte 60 of the answer, or "<failed>".
    std::string tty(const std::string& text) {
        // The command travels in a fixed 80 bytes padded with zeros; the text must not be longer,
        // as the copy has no bound of its own.
        std::vector<uint8_t> cmd(80, 0);
        std::copy(text.begin(), text.end(), cmd.begin());
        if (!IsGood(writeBuffer(0x02, 0xA8, 0, cmd))) return "<failed>";
        // The answer's length has to be asked for with control byte 0x40; without that bit the
        // descriptor reads as zeros.
        const int64_t n = capacity(0xA8, 0x40);
        if (n < 0 || n > 500) return "<failed>";
        std::vector<uint8_t> b;
        if (!IsGood(readBuffer(0x02, 0xA8, 0, static_cast<uint32_t>(n), b))) return "<failed>";
        // An answer of just the 60-byte head gives an empty string, which stays distinct from a
        // failed exchange.
        return b.size() > 60 ? std::string(b.begin() + 60, b.end()) : std::string();
    }
};

TEST_F(Teletype, ParametersNeedTheAccessCodeOnTheLineBefore) {
    makeDrive("VRK-P3");
    EXPECT_EQ("Access denied\r\n", tty("set InjectWrHoles 1\r\n"));
    EXPECT_EQ("Access granted\r\n", tty("ko ko gandrel\n"));
    EXPECT_EQ("InjectWrHoles = 0 0 (current, default)\r\n", tty("p \"InjectWrHoles\"\n"));
    EXPECT_EQ("Access denied\r\n", tty("p \"InjectWrHoles\"\n")) << "the code unlocks one command";
    tty("ko ko gandrel\n");
    EXPECT_EQ("InjectWrHoles = 1\r\n", tty("set InjectWrHoles 1\r\n"));
    tty("ko ko gandrel\n");
    // The set changed the current value from 0 to 1 and left the default at 0.
    EXPECT_EQ("InjectWrHoles = 1 0 (current, default)\r\n", tty("p \"InjectWrHoles\"\n"));
    EXPECT_EQ("Head clog injection disabled\r\n", tty("headclog disable")) << "needs no code";
    tty("ko ko gandrel\n");
    EXPECT_EQ("Append error injection: hole 10 20\r\n", tty("appenderr Hole 10 20"));
}

TEST_F(Teletype, TheAccessCodeIsADriveSetting) {
    auto settings = pf::Settings::fromText("[sim]\nteletype.access-code = alpha beta gamma\nteletype.set-verb = put\n");
    makeDrive("VRK-P3", options(true, settings));
    tty("ko ko gandrel\n");
    // With another code configured, the usual one no longer unlocks anything, and the refusal here
    // is what shows it.
    EXPECT_EQ("Access denied\r\n", tty("put LastTrack 3\r\n"));
    EXPECT_EQ("Access granted\r\n", tty("alpha beta gamma\n"));
    EXPECT_EQ("LastTrack = 3\r\n", tty("put LastTrack 3\r\n"));
}

TEST_F(Teletype, DescriptorIsToldOnlyWithTheVendorControlBit) {
    makeDrive("VRK-P3");
    // The exchange is done by hand because tty() cuts off the head, which is the part checked
    // here.
    std::vector<uint8_t> cmd(80, 0);
    const std::string t = "help";
    std::copy(t.begin(), t.end(), cmd.begin());
    ASSERT_TRUE(IsGood(writeBuffer(0x02, 0xA8, 0, cmd)));
    const int64_t n = capacity(0xA8, 0x40);
    EXPECT_GT(n, 60);
    EXPECT_LE(n, 500);
    EXPECT_EQ(0, capacity(0xA8)) << "an unannounced buffer's descriptor is all zeros";
    std::vector<uint8_t> b;
    ASSERT_TRUE(IsGood(readBuffer(0x02, 0xA8, 0, static_cast<uint32_t>(n), b)));
    EXPECT_EQ(">help\r\n", std::string(b.begin(), b.begin() + 7)) << "the head echoes the command";
    // ... but not the access code.
    std::fill(cmd.begin(), cmd.end(), 0);
    const std::string code = "ko ko gandrel\n";
    std::copy(code.begin(), code.end(), cmd.begin());
    ASSERT_TRUE(IsGood(writeBuffer(0x02, 0xA8, 0, cmd)));
    // Reading just the first 60 bytes covers the head, where the command would be echoed.
    ASSERT_TRUE(IsGood(readBuffer(0x02, 0xA8, 0, 60, b)));
    EXPECT_EQ(std::string::npos, std::string(b.begin(), b.end()).find("gandrel"));
}

}  // namespace
}  // namespace simtest
