// The serial-over-SCSI console: refusals, the command payload, the exchanges of both buffer layouts,
// and failed requests.
#include <cstring>

#include "sim/asc.h"
#include "tests/device/device_fixture.h"

namespace devicetest {
namespace {

// A drive side whose console answer never ends: every read of buffer 0x37 is full.
struct EndlessConsole {
    int reads = 0;
    bool operator()(const sim::ScsiRequest& r, sim::ScsiResult& res) {
        const uint8_t* c = r.cdb;
        if (c[0] == 0x3B && c[2] == 0x11) {
            res.transferred = r.transferLength;
            return true;
        }
        if (c[0] != 0x3C || (c[2] != 0x36 && c[2] != 0x37)) return false;
        ++reads;
        if (c[2] == 0x36) {  // the descriptor: length 0, streamed
            std::memset(r.data, 0, std::min<uint32_t>(4, r.transferLength));
            res.transferred = std::min<uint32_t>(4, r.transferLength);
            return true;
        }
        std::memset(r.data, 'z', r.transferLength);
        res.transferred = r.transferLength;
        return true;
    }
};

// The virtual drive's console answers "xfertest N" (N hexadecimal) with N bytes of 'a' to 'z'.
std::string text(size_t n, char first = 'a') {
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 26);
    return s;
}

// The exchanges run against the drive profiles of both layouts: the TQ drives keep the answer in
// buffer 0x36, the VRK-M2 drives stream it from 0x37.
class SosConsole : public DeviceFixture {
protected:
    SosConsole() { keepDataOut_ = true; }  // the tests look at the data sent
    std::vector<Received> consoleRequests() {
        std::vector<Received> out;
        for (const Received& r : drive_->received())
            if (r.cdb[0] == 0x3B || r.cdb[0] == 0x3C) out.push_back(r);
        return out;
    }
};

TEST_F(SosConsole, RefusalsSendNothing) {
    connectDrive();
    CByteArray answer;
    EXPECT_FALSE(dev_->SendSosCommand("zstats\n", 0, &answer, 0, 0));
    EXPECT_TRUE(logged().empty()) << "not available: nothing logged";
    for (const char* ev : {"ev", "EV", "eV"}) {
        clearLog();
        EXPECT_FALSE(dev_->SendSosCommand(ev, 0, &answer, 1, 0));
        EXPECT_EQ((std::vector<std::string>{"\nSerial port via SCSI\n",
                                            "NOTICE: This SOS command is not allowed. Rather perform this task\n",
                                            "        by choosing the EV PROCESSING option under the TOOLS menu.\n"}),
                  logged());
    }
    clearLog();
    EXPECT_FALSE(dev_->SendSosCommand("", 0, &answer, 1, 0));
    EXPECT_EQ((std::vector<std::string>{"\nSerial port via SCSI\n", "No command was supplied\n"}), logged());
    clearLog();
    EXPECT_FALSE(dev_->SendSosCommand("ev", 1, &answer, 1, 0));
    EXPECT_TRUE(logged().empty()) << "quiet refusals log nothing";
    EXPECT_EQ(0u, drive_->count());
}

TEST_F(SosConsole, PayloadIsTheTrimmedTextAndZerosToTheNextMultipleOfFour) {
    connectDrive();
    struct Case {
        const char* text;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"abc", {'a', 'b', 'c', 0}},
        {"abcd", {'a', 'b', 'c', 'd', 0, 0, 0, 0}},
        {"  zst", {'z', 's', 't', 0}},
        {" ev", {'e', 'v', 0, 0}},  // a leading blank: not the refused command
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        drive_->clear();
        CByteArray answer;
        EXPECT_TRUE(dev_->SendSosCommand(c.text, 1, &answer, 1, 0));
        auto got = consoleRequests();
        ASSERT_GE(got.size(), 1u);
        EXPECT_EQ(bytesHex(c.payload), bytesHex(got[0].dataOut));
        std::vector<uint8_t> cdb = {0x3B, 0x02, 0x11, 0, 0, 0, 0, 0, uint8_t(c.payload.size()), 0};
        EXPECT_EQ(bytesHex(cdb), bytesHex(got[0].cdb));
        for (const Received& r : got) EXPECT_EQ(30u, r.timeout);
    }
}

TEST_F(SosConsole, ShortAnswerIsReadWithOneChunk) {
    connectDrive("VRK TQ160");
    const std::string expected = text(100);
    CByteArray answer;
    ASSERT_TRUE(dev_->SendSosCommand("xfertest 64\n", 0, &answer, 1, 0));
    auto got = consoleRequests();
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ("3C 03 36 00 00 00 00 20 00 00", bytesHex(got[1].cdb));
    EXPECT_EQ("3C 02 36 00 00 00 00 20 00 00", bytesHex(got[2].cdb));
    ASSERT_EQ(101, answer.GetSize());
    EXPECT_EQ(0, answer[100]);
    EXPECT_EQ(expected, std::string(reinterpret_cast<const char*>(answer.GetData())));
    EXPECT_EQ((std::vector<std::string>{"\nSerial port via SCSI\n", "Sending: \"xfertest 64\n\" to the target\n",
                                        "Finding amount of data to be returned by target\n",
                                        "Retrieving all data from target...Please wait...\n", expected,
                                        "Done with SOS data retrieval, i.e. successful\n"}),
              logged());
}

TEST_F(SosConsole, LongAnswerIsReadInChunksOf8192) {
    connectDrive("VRK TQ160");
    const std::string expected = text(20000);
    CByteArray answer;
    ASSERT_TRUE(dev_->SendSosCommand("xfertest 4E20\n", 1, &answer, 1, 0));
    auto got = consoleRequests();
    ASSERT_EQ(5u, got.size());
    EXPECT_EQ("3C 02 36 00 00 00 00 20 00 00", bytesHex(got[2].cdb));
    EXPECT_EQ("3C 02 36 00 20 00 00 20 00 00", bytesHex(got[3].cdb));
    EXPECT_EQ("3C 02 36 00 40 00 00 20 00 00", bytesHex(got[4].cdb));
    ASSERT_EQ(24576, answer.GetSize());
    EXPECT_EQ(0, answer[24575]);
    EXPECT_EQ(0, std::memcmp(answer.GetData(), expected.data(), 20000));
    EXPECT_TRUE(logged().empty());
}

TEST_F(SosConsole, AnswerOfAWholeNumberOfChunksKeepsItsLastByte) {
    connectDrive("VRK TQ160");
    for (size_t n : {size_t(8192), size_t(16384)}) {
        SCOPED_TRACE(n);
        const std::string expected = text(n);
        CByteArray answer;
        ASSERT_TRUE(dev_->SendSosCommand(n == 8192 ? "xfertest 2000" : "xfertest 4000", 1, &answer, 1, 0));
        ASSERT_EQ(static_cast<INT_PTR>(n + 1), answer.GetSize());
        EXPECT_EQ(static_cast<BYTE>(expected.back()), answer[static_cast<INT_PTR>(n - 1)]);
        EXPECT_EQ(0, answer[static_cast<INT_PTR>(n)]);
    }
}

TEST_F(SosConsole, StreamedAnswerEndsWithTheResidue) {
    connectDrive("VRK-M2");
    const std::string expected = text(8192 + 192);
    CByteArray answer;
    ASSERT_TRUE(dev_->SendSosCommand("xfertest 20C0", 0, &answer, 1, 0));
    auto got = consoleRequests();
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ("3C 02 37 00 00 00 00 20 00 00", bytesHex(got[2].cdb));
    EXPECT_EQ("3C 02 37 00 00 00 00 20 00 00", bytesHex(got[3].cdb));
    ASSERT_EQ(8192 + 192 + 1, answer.GetSize());
    EXPECT_EQ(0, std::memcmp(answer.GetData(), expected.data(), expected.size()));
    EXPECT_EQ(0, answer[8192 + 192]);
    auto lines = logged();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Done with data SOS retrieval, i.e. successful\n", lines.back());
    EXPECT_EQ(expected, lines[lines.size() - 2]);
    // The channel path keeps the regular sense area and the counters untouched.
    int n = 0;
    EXPECT_EQ(0, dev_->GetSenseData(&n)[13]);
    EXPECT_EQ(" Idle", std::string(dev_->TakeThroughputText(1000)));
}

TEST_F(SosConsole, EndlessStreamStopsAtSixteenMebibytes) {
    connectDrive();
    auto s = std::make_shared<EndlessConsole>();
    drive_->setAnswer([s](const sim::ScsiRequest& r, sim::ScsiResult& res) { return (*s)(r, res); });
    CByteArray answer;
    EXPECT_FALSE(dev_->SendSosCommand("sys", 0, &answer, 1, 0));
    EXPECT_EQ(1 + 2048, s->reads);
    EXPECT_EQ(16 * 1024 * 1024, answer.GetSize());
    EXPECT_EQ("SOS data retrieval stopped: no end of data after 16777216 bytes\n", logged().back());
}

TEST_F(SosConsole, FailedRequestShowsItsOwnSense) {
    connectDrive();
    // An earlier, unrelated failure on the regular path.
    {
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kMediumError, sim::AscQ{0x11, 0x00}));
        EXPECT_EQ(0x02031100u, dev_->TestUnitReady(1, 30));
    }
    clearLog();
    // The console refuses the command (a drive without one refuses buffer 0x11 so).
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                          {.opcode = 0x3B});
    CByteArray answer;
    EXPECT_FALSE(dev_->SendSosCommand("kestrelix", 0, &answer, 1, 0));
    auto lines = logged();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("Sending: \"kestrelix\" to the target\n", lines[1]);
    EXPECT_EQ("START: Target 0, LUN 0\n<TS>CDB: 3B 02 11 00 00 00 00 00 0C 00\n"
              "DATA: 12(0x000C) {O.S. transferred 0(0x0000)}\t\n"
              "  0x0000: 6B 65 73 74 72 65 6C 69 78 00 00 00             \tkestrelix...\n",
              stamps(lines[2]));
    EXPECT_EQ(0u, lines[3].rfind("AUTO-SENSE:\nERROR: 0x052400 (Illegal Request, Invalid CDB)", 0));
    EXPECT_NE(std::string::npos, lines[3].find("    0x0000: 70 00 05 00 ")) << lines[3];
    EXPECT_EQ(std::string::npos, lines[3].find("70 00 03 ")) << "no sense bytes of the earlier request";
    int n = 0;
    EXPECT_EQ(0x03, dev_->GetSenseData(&n)[2] & 0x0F) << "the regular area is the regular path's";
}

// The probe of the connection, on a drive of each layout and on a drive without the console.
void probe(CScsiDevice& dev) {
    CByteArray answer;
    EXPECT_TRUE(dev.SendSosCommand("kestrelix", 1, &answer, 1, 0));
    ASSERT_GT(answer.GetSize(), 0);
    EXPECT_EQ(0, answer[answer.GetSize() - 1]);
    EXPECT_NE(nullptr, std::strstr(reinterpret_cast<const char*>(answer.GetData()), "Kestrelix connected"));
}

TEST_F(SosConsole, ConsoleOfTheDriveModel) {
    connectDrive("VRK-M2");
    probe(*dev_);
}

TEST_F(SosConsole, ConsoleOfTheTqDriveModel) {
    connectDrive("VRK TQ160");
    probe(*dev_);
}

TEST_F(SosConsole, ADriveWithoutTheConsoleRefusesTheProbe) {
    connectDrive("Pelmar 7TQ52-311");
    CByteArray answer;
    EXPECT_FALSE(dev_->SendSosCommand("kestrelix", 1, &answer, 1, 0));
    EXPECT_EQ(0x02052400u, dev_->GetLastResult());
}

}  // namespace
}  // namespace devicetest
