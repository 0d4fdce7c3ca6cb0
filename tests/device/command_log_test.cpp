// The command log texts: time stamp, request and result blocks, the dumps, the automatic-sense
// block and the error lines, and when they are delivered.
#include <atomic>
#include <barrier>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <latch>
#include <mutex>
#include <regex>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/context.h"
#include "sim/asc.h"
#include "tests/device/device_fixture.h"

namespace devicetest {
namespace {

using pf::win32::storage::AdapterSpec;

class CommandLog : public DeviceFixture {
protected:
    // A drive that takes blocks of any length.
    void connectAnyBlockLength() {
        drive_ = makeDrive("VRK-M2", [](sim::Profile& p) {
            p.limits.granularity = 0;
            p.limits.minimum = 1;
        });
        attach(addAdapter(), drive_);
        dev_ = open(0);
    }
    // Writes one block of `data` and rewinds, so that a READ(6) of its size gets it back.
    void putBlock(const std::vector<BYTE>& data) {
        std::vector<BYTE> copy = data;
        ASSERT_EQ(0u, dev_->Write6(0, static_cast<DWORD>(copy.size()), copy.data(), static_cast<DWORD>(copy.size()), 1, 30));
        ASSERT_EQ(0u, dev_->Rewind(0, 1, 300));
        clearLog();
    }
    static std::string pad(std::string line, size_t to) {
        line.resize(std::max(line.size(), to), ' ');
        return line;
    }
    // A thread of the test's context that the clock does not wait for: the drive's time passes at
    // once, and one thread's texts are set while another's command runs.
    static std::thread startUnclocked(std::function<void()> fn) {
        return std::thread([ctx = pf::currentPtr(), fn = std::move(fn)] {
            pf::ThreadContextScope scope(ctx);
            fn();
        });
    }
};

TEST_F(CommandLog, TimestampIsMonthFirstWithATwoDigitYear) {
    // The virtual clock starts at 2026-01-05 09:00:00 UTC.
    EXPECT_EQ("01/05/26 09:00:00 - ", std::string(CScsiDevice::FormatTimestamp()));
    clock().advance(std::chrono::hours(24 * 340) + std::chrono::minutes(34) + std::chrono::seconds(5));
    EXPECT_EQ("12/11/26 09:34:05 - ", std::string(CScsiDevice::FormatTimestamp()));
}

// The tests' stamp remover takes off what the pattern of a stamp matches, leftmost first and
// without overlaps, and nothing else.
TEST(Stamps, ReplaceWhatTheStampPatternMatches) {
    const std::regex stamp(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d - )");
    const std::string s = "01/05/26 09:00:00 - ";
    const std::vector<std::string> texts = {
        "",
        s,
        "\n" + s + "CDB: 08 00\n",
        s + s + "two at once",
        "a" + s + "b" + s,
        "1" + s,                 // a digit before: the stamp starts one later
        "12/3" + s,              // a false start runs into a real one
        "01/05/26/09:00:00 - ",  // a slash where the blank goes
        "01/05/26 09:00:00 -",   // cut before the last blank
        s.substr(0, 19),         // one short at the text's end
        "0a/05/26 09:00:00 - ",  // a letter for a digit
        "01/05/26 09:00:00 -- ",
        "//01/05/26 09:00:00 - /",
        "x/y/z 01/05/26 09:00:00 - 12/31/99 23:59:59 - end",
        "01/05/26 09:00:0" + s,  // the first stamp is one digit short: the second is whole
    };
    for (const std::string& t : texts) EXPECT_EQ(std::regex_replace(t, stamp, "<TS>"), stamps(t)) << t;
}

TEST_F(CommandLog, DataInCommandDeliversRequestAndResultBlocks) {
    connectAnyBlockLength();
    std::vector<BYTE> data = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 0x7F};
    putBlock(data);
    std::vector<BYTE> in(17, 0);
    ASSERT_EQ(0u, dev_->Read6(0, 0, 17, in.data(), 17, 0, 30));
    auto texts = logged();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ("\nSTART: Target 0, LUN 0\n<TS>CDB: 08 00 00 00 11 00\n", stamps(texts[0]));
    EXPECT_EQ("DATA: 17(0x0011) {O.S. transferred 17(0x0011)}\t"
              "\n  0x0000: 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 \tABCDEFGHIJKLMNOP" +
                  pad("\n  0x0010: 7F ", 59) + "\t.\n<TS>STATUS: Good\n<TS>END:\n",
              stamps(texts[1]));
    EXPECT_EQ(texts[0].substr(1), std::string(dev_->GetRequestText()));
    EXPECT_EQ(texts[1], std::string(dev_->GetResultText()));
}

TEST_F(CommandLog, DumpLimitCutsTheDumpButNotTheDataLine) {
    connectDrive();
    std::vector<BYTE> data(300);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i);
    putBlock(data);
    const BYTE read300[6] = {0x08, 0x00, 0x00, 0x01, 0x2C, 0x00};
    std::vector<BYTE> in(300);
    ASSERT_EQ(0u, dev_->SendCdbIn(read300, 6, 300, in.data(), 0, 30, 0, 1));
    std::string result = stamps(std::string(dev_->GetResultText()));
    EXPECT_EQ(0u, result.rfind("DATA: 300(0x012C) {O.S. transferred 300(0x012C)}\t\n  0x0000: 00 01 02", 0));
    std::regex line(R"(\n  0x[0-9A-F]{4}: )");
    EXPECT_EQ(16, std::distance(std::sregex_iterator(result.begin(), result.end(), line), std::sregex_iterator()));
    EXPECT_NE(std::string::npos, result.find("\n  0x00F0: F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF \t................\n<TS>STATUS: Good"));
    // Bytes 0x20..0x7E print as themselves, 0x7F and above as dots.
    EXPECT_NE(std::string::npos, result.find("\n  0x0070: 70 71 72 73 74 75 76 77 78 79 7A 7B 7C 7D 7E 7F \tpqrstuvwxyz{|}~."));
}

TEST_F(CommandLog, ShortLastLinesArePaddedToThePrintableColumn) {
    connectAnyBlockLength();
    for (DWORD n : {1u, 17u, 33u, 257u}) {
        SCOPED_TRACE(n);
        std::vector<BYTE> data(n, 'x');
        putBlock(data);
        BYTE cdb[6] = {0x08, 0, static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n), 0};
        std::vector<BYTE> in(n);
        ASSERT_EQ(0u, dev_->SendCdbIn(cdb, 6, n, in.data(), 0, 30, 0, 0));
        std::string result = stamps(std::string(dev_->GetResultText()));
        std::regex line(R"(\n  0x[0-9A-F]{4}: )");
        EXPECT_EQ(static_cast<long>((n + 15) / 16),
                  std::distance(std::sregex_iterator(result.begin(), result.end(), line), std::sregex_iterator()));
        char last[32];
        std::snprintf(last, sizeof last, "\n  0x%04X: 78 ", (n - 1) / 16 * 16);
        EXPECT_NE(std::string::npos, result.find(pad(last, 59) + "\tx\n<TS>STATUS: Good\n"));
        ASSERT_EQ(0u, dev_->Rewind(0, 1, 300));
    }
}

TEST_F(CommandLog, CheckConditionShowsTheAutomaticSenseBlock) {
    connectDrive();
    {
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb));
        EXPECT_EQ(0x02052400u, dev_->TestUnitReady(0, 30));
    }
    auto texts = logged();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ("\nSTART: Target 0, LUN 0\n<TS>CDB: 00 00 00 00 00 00\n", stamps(texts[0]));
    std::string result = stamps(texts[1]);
    EXPECT_EQ(0u, result.rfind("AUTO-SENSE:\nERROR: 0x052400 (Illegal Request, Invalid CDB)\tASC: 0x24  ASCQ: 0x00\n"
                               "  DATA: 32(0x0020)\t\n    0x0000: 70 00 05 00 00 00 00 ",
                               0))
        << result;
    std::regex shape(R"(  DATA: 32\(0x0020\)\t\n    0x0000: (?:[0-9A-F]{2} ){16}\t[ -~]{16}\n    0x0010: (?:[0-9A-F]{2} ){16}\t[ -~]{16}\n<TS>END:\n$)");
    EXPECT_TRUE(std::regex_search(result, shape)) << result;
    EXPECT_NE(std::string::npos, result.find(" 24 00 "));
}

TEST_F(CommandLog, SenseCodeOutsideTheTableIsUnknown) {
    connectDrive();
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kHardwareError, sim::AscQ{0x99, 0x42}));
    EXPECT_EQ(0x02049942u, dev_->TestUnitReady(1, 30));
    EXPECT_NE(std::string::npos,
              std::string(dev_->GetResultText()).find("ERROR: 0x049942 (UNKNOWN CODE)\tASC: 0x99  ASCQ: 0x42\n"));
    EXPECT_STREQ("Hardware Error, Random Mech. Postion Error", GetSenseText(0x041501));
    EXPECT_STREQ("Illegal Request, Paramemeter Not Supported", GetSenseText(0x052601));
    EXPECT_STREQ("Blank Check, EOD Encountered", GetSenseText(0x080005));
    EXPECT_STREQ("UNKNOWN CODE", GetSenseText(0x020402));
}

TEST_F(CommandLog, BusyWithoutSenseShowsZeroSense) {
    connectDrive();
    auto f = drive_->faults().busy(1);
    EXPECT_EQ(RC_BUSY, dev_->TestUnitReady(1, 30));
    std::string zeros = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \t................";
    EXPECT_EQ("AUTO-SENSE:\nERROR: 0x000000 (No Sense, No Additional Info)\tASC: 0x00  ASCQ: 0x00\n"
              "  DATA: 32(0x0020)\t\n    0x0000: " + zeros + "\n    0x0010: " + zeros + "\n<TS>END:\n",
              stamps(std::string(dev_->GetResultText())));
}

TEST_F(CommandLog, OsErrorLineCarriesTheSystemText) {
    drive_ = makeDrive();
    AdapterSpec spec;
    spec.maxTransferLength = 0x20000;
    attach(addAdapter(spec), drive_);
    dev_ = open(0);
    std::vector<BYTE> buf(0x20001);
    g_bUserAbort = 1;  // no length check of our own: the stack refuses the request
    EXPECT_EQ(0xFF000057u, dev_->Read6(0, 0, 0x20001, buf.data(), 0x20001, 1, 30));
    EXPECT_EQ("ERROR (Microsoft O.S.): 87 (0x0057) (The parameter is incorrect. )\n<TS>END:\n",
              stamps(std::string(dev_->GetResultText())));
    EXPECT_EQ(std::string::npos, std::string(dev_->GetResultText()).find("AUTO-SENSE"));
}

TEST_F(CommandLog, OwnConditionsHaveTheirLines) {
    connectDrive();
    std::vector<BYTE> buf(0x10001);
    EXPECT_EQ(RC_BUFFER_OVERRUN, dev_->Read6(0, 0, 0x10001, buf.data(), 0x10001, 1, 30));
    EXPECT_EQ("ERROR: 0x123001 (Buffer Overrun Error. Buffer <= 0x00010000 bytes)\n<TS>END:\n",
              stamps(std::string(dev_->GetResultText())));
    g_bUserAbort = 1;
    EXPECT_EQ(RC_USER_ABORT, dev_->TestUnitReady(1, 30));
    EXPECT_EQ("ERROR: 0x123004 (User chose to abort execution/operations)\n<TS>END:\n",
              stamps(std::string(dev_->GetResultText())));
    g_bUserAbort = 0;

    struct Case {
        DWORD code;
        const char* line;
    } cases[] = {
        {RC_ATA_ABORTED, "ERROR: 0x123002 (The device aborted this ATA command)\n"},
        {RC_SEMAPHORE_UNAVAILABLE, "ERROR: 0x123003 (Semaphore was not available, driver failure)\n"},
        {0xFF000015, "ERROR: 0x000015 (The device is BUSY)\n"},
        {0xFF000005, "ERROR (Microsoft O.S.): 5 (0x0005) (Access is denied. )\n"},
    };
    for (const Case& c : cases) {
        std::string before(dev_->GetResultText());
        dev_->AppendErrorText(c.code);
        EXPECT_EQ(before + c.line, std::string(dev_->GetResultText()));
        dev_->AppendSenseText(c.code);  // a top byte of 0xFF: the error line alone
        EXPECT_EQ(before + c.line + c.line, std::string(dev_->GetResultText()));
    }
}

TEST_F(CommandLog, AtaTaskFileBlocks) {
    connectDrive("VRK-M2", 0, /*ata=*/true);
    const BYTE tf[8] = {0x00, 0x01, 0x02, 0x03, 0x04, 0xA0, 0xA1, 0x00};
    std::vector<BYTE> data(20, 'a');
    EXPECT_EQ(RC_ATA_ABORTED, dev_->AtaTaskFileOut(tf, 20, data.data(), 0, 30));
    auto texts = logged();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ("\nSTART: Target 0, LUN 0\n<TS>TASKFILE (Send): F:00 SC:01 SN:02 CL:03 CH:04 D:A0 C:A1\n"
              "DATA: 20(0x0014)\t\n  0x0000: 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 \taaaaaaaaaaaaaaaa" +
                  pad("\n  0x0010: 61 61 61 61 ", 59) + "\taaaa\n",
              stamps(texts[0]));
    EXPECT_EQ("TASKFILE  (Rec): E:04 SC:00 SN:00 CL:00 CH:00 D:00 S:41\n"
              "<TS>ERROR: 0x123002 (The device aborted this ATA command)\n<TS>END:\n",
              stamps(texts[1]));
    EXPECT_EQ(texts[0], std::string(dev_->GetAtaRequestText()));
}

TEST_F(CommandLog, AtaDataInIsShownInTheResultBlockCutAt512Bytes) {
    connectDrive("VRK-M2/MORVALE/SATA", 0, /*ata=*/true);
    const BYTE identifyPacket[8] = {0, 0, 0, 0, 0, 0xA0, 0xA1, 0};
    std::vector<BYTE> data(1024, 0);
    ASSERT_EQ(0u, dev_->AtaTaskFileIn(identifyPacket, 1024, data.data(), 0, 30));
    auto texts = logged();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ("\nSTART: Target 0, LUN 0\n<TS>TASKFILE (Send): F:00 SC:00 SN:00 CL:00 CH:00 D:A0 C:A1\n", stamps(texts[0]));
    std::string result = stamps(texts[1]);
    EXPECT_EQ(0u, result.rfind("TASKFILE  (Rec): E:00 SC:00 SN:00 CL:00 CH:00 D:00 S:40\n"
                               "DATA: 1024(0x0400)\t\n  0x0000: 80 81 ",
                               0))
        << result;
    std::regex line(R"(\n  0x[0-9A-F]{4}: )");
    EXPECT_EQ(32, std::distance(std::sregex_iterator(result.begin(), result.end(), line), std::sregex_iterator()));
    EXPECT_NE(std::string::npos, result.find("\n  0x01F0: "));
    EXPECT_EQ(result.size() - std::string("\n<TS>STATUS: Good\n<TS>END:\n").size(),
              result.find("\n<TS>STATUS: Good\n<TS>END:\n"));
}

TEST_F(CommandLog, AtaOnAUnitWithoutAnAtaSideIsAnOsError) {
    connectDrive();
    const BYTE tf[8] = {0, 0, 0, 0, 0, 0xA0, 0xEC, 0};
    EXPECT_EQ(RC_OS_ERROR | ERROR_INVALID_FUNCTION, dev_->AtaTaskFileNoData(tf, 1, 30));
    EXPECT_EQ("TASKFILE  (Rec): E:00 SC:00 SN:00 CL:00 CH:00 D:A0 S:EC\n"
              "<TS>ERROR (Microsoft O.S.): 1 (0x0001) (Incorrect function. )\n<TS>END:\n",
              stamps(std::string(dev_->GetResultText())));
}

TEST_F(CommandLog, QuietSuccessKeepsThePreviousTexts) {
    connectDrive();
    ASSERT_EQ(0u, dev_->Rewind(0, 0, 300));
    ASSERT_EQ(2u, logged().size());
    std::string request(dev_->GetRequestText()), result(dev_->GetResultText());
    EXPECT_EQ("START: Target 0, LUN 0\n<TS>CDB: 01 00 00 00 00 00\n", stamps(request));
    EXPECT_EQ("STATUS: Good\n<TS>END:\n", stamps(result));
    clearLog();
    ASSERT_EQ(0u, dev_->TestUnitReady(1, 30));
    ASSERT_EQ(0u, dev_->TestUnitReady(2, 30));  // any nonzero quiet counts
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ(request, std::string(dev_->GetRequestText()));
    EXPECT_EQ(result, std::string(dev_->GetResultText()));
}

TEST_F(CommandLog, QuietFailureBuildsTheTextsWithoutDeliveringThem) {
    connectDrive();
    EXPECT_NE(0u, dev_->Space(1, 1, 1, 30));  // no filemark on a blank tape
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ("START: Target 0, LUN 0\n<TS>CDB: 11 01 00 00 01 00\n", stamps(std::string(dev_->GetRequestText())));
    EXPECT_EQ(0u, std::string(dev_->GetResultText()).rfind("AUTO-SENSE:\n", 0));
}

TEST_F(CommandLog, AQuietFailuresTextsShowTheCommandAsItEndedWhenReadLater) {
    connectDrive();
    auto wp = drive_->faults().failCommand(sim::status::kCheckCondition,
                                           sim::Sense::fixed(sim::key::kDataProtect, sim::AscQ{0x27, 0x80}));
    std::vector<BYTE> data(20, 'a');
    EXPECT_EQ(0x02072780u, dev_->Write6(0, 20, data.data(), 20, 1, 30));
    const CCommandText kept = dev_->GetDeferredResultText();
    // The caller reuses its buffer, time passes and another command fails before anyone reads.
    std::fill(data.begin(), data.end(), 'b');
    clock().advance(std::chrono::hours(26) + std::chrono::seconds(7));
    EXPECT_TRUE(logged().empty());
    const std::string request = std::string(dev_->GetRequestText());
    EXPECT_EQ("START: Target 0, LUN 0\n01/05/26 09:00:00 - CDB: 0A 00 00 00 14 00\n"
              "DATA: 20(0x0014) {O.S. transferred 0(0x0000)}\t\n"
              "  0x0000: 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 61 \taaaaaaaaaaaaaaaa" +
                  pad("\n  0x0010: 61 61 61 61 ", 59) + "\taaaa\n",
              request);
    const std::string result = std::string(dev_->GetResultText());
    EXPECT_EQ(0u, result.rfind("AUTO-SENSE:\nERROR: 0x072780 (Data Protect, Hardware Write Protect)\tASC: 0x27  ASCQ: 0x80\n"
                               "  DATA: 32(0x0020)\t\n    0x0000: 70 00 07 ",
                               0))
        << result;
    EXPECT_EQ(result.size() - std::string("\n01/05/26 09:00:00 - END:\n").size(), result.rfind("\n01/05/26 09:00:00 - END:\n"));
    wp = sim::FaultScope();

    EXPECT_NE(0u, dev_->Space(1, 1, 1, 30));  // no filemark on a blank tape
    EXPECT_EQ("START: Target 0, LUN 0\n01/06/26 11:00:07 - CDB: 11 01 00 00 01 00\n", std::string(dev_->GetRequestText()));
    // What was taken of the first failure still reads as that failure.
    EXPECT_EQ(result, std::string(kept.GetText()));
    EXPECT_NE(result, std::string(dev_->GetResultText()));
    EXPECT_EQ(std::string(dev_->GetResultText()), std::string(dev_->GetResultText())) << "reading writes nothing away";
}

// Two threads whose commands fail on one device at once: one logs, one is quiet. Each text that
// is delivered or read is a whole block of the command of the thread that reads it.
TEST_F(CommandLog, TwoThreadsFailingOnOneDeviceEachSeeWholeTexts) {
    connectDrive();
    constexpr int kEach = 120;
    const std::string refusedRequest = "START: Target 0, LUN 0\n<TS>CDB: FF 00 00 00 00 00\n";
    const std::string spaceRequest = "START: Target 0, LUN 0\n<TS>CDB: 11 01 00 00 01 00\n";
    const std::string refusedSense = "AUTO-SENSE:\nERROR: 0x052000 ";
    const std::string spaceSense = "AUTO-SENSE:\nERROR: 0x08";
    auto wholeResult = [](const std::string& text, const std::string& sense) {
        const std::string t = stamps(text);
        return t.rfind(sense, 0) == 0 && t.size() > 9 && t.compare(t.size() - 9, 9, "<TS>END:\n") == 0;
    };
    std::atomic<int> wrongResults{0}, wrongTexts{0};
    auto reader = [&](const std::string& request, const std::string& sense) {
        if (stamps(std::string(dev_->GetRequestText())) != request) ++wrongTexts;
        if (!wholeResult(std::string(dev_->GetResultText()), sense)) ++wrongTexts;
        if (!wholeResult(std::string(dev_->GetDeferredResultText().GetText()), sense)) ++wrongTexts;
    };
    auto loud = startUnclocked([&] {
        for (int i = 0; i < kEach; ++i) {
            const BYTE cdb[6] = {0xFF, 0, 0, 0, 0, 0};  // no such opcode: ILLEGAL REQUEST, invalid command
            if (dev_->SendCdbNoData(cdb, 6, 0, 30, 0) != 0x02052000u) ++wrongResults;
            reader(refusedRequest, refusedSense);
        }
    });
    auto quiet = startUnclocked([&] {
        for (int i = 0; i < kEach; ++i) {
            if (dev_->Space(1, 1, 1, 30) == 0) ++wrongResults;  // no filemark on a blank tape
            reader(spaceRequest, spaceSense);
        }
    });
    clock().unregisterCurrentThread();
    loud.join();
    quiet.join();
    clock().registerCurrentThread();
    EXPECT_EQ(0, wrongResults.load());
    EXPECT_EQ(0, wrongTexts.load());
    // The logging thread's blocks, each whole and in its own order.
    const auto texts = logged();
    ASSERT_EQ(2u * kEach, texts.size());
    for (size_t i = 0; i < texts.size(); i += 2) {
        EXPECT_EQ("\n" + refusedRequest, stamps(texts[i])) << i;
        EXPECT_TRUE(wholeResult(texts[i + 1], refusedSense)) << i;
    }
}

// Two threads whose quiet commands fail on one device in turn, each failing with a sense of its
// own: each reads, and extends with the sense block and an error line, the texts of its own
// command, whatever the other did in between. The turns are handed on explicitly, so the other's
// command always lies between a thread's command and its reading.
TEST_F(CommandLog, TwoThreadsFailingInTurnEachExtendTheirOwnTexts) {
    connectDrive();
    struct Side {
        std::function<DWORD()> command;
        DWORD result;
        std::string request;
        DWORD ownError;       // the code whose error line the thread appends
        std::string errorLine;
        std::string firstResult;  // the result text read right after the command
    };
    Side sides[2] = {
        {[this] {
             const BYTE cdb[6] = {0xFF, 0, 0, 0, 0, 0};  // no such opcode: ILLEGAL REQUEST
             return dev_->SendCdbNoData(cdb, 6, 1, 30, 0);
         },
         0x02052000u, "START: Target 0, LUN 0\n<TS>CDB: FF 00 00 00 00 00\n", RC_ATA_ABORTED,
         "ERROR: 0x123002 (The device aborted this ATA command)\n", {}},
        {[this] { return dev_->Space(1, 1, 1, 30); },  // no filemark on a blank tape: BLANK CHECK
         0x02080005u, "START: Target 0, LUN 0\n<TS>CDB: 11 01 00 00 01 00\n", RC_SEMAPHORE_UNAVAILABLE,
         "ERROR: 0x123003 (Semaphore was not available, driver failure)\n", {}},
    };
    // The turns: each round, one side's command, the other's command, the first side's reading,
    // the other's reading; the second round begins with the other side.
    std::mutex m;
    std::condition_variable cv;
    int turn = 0;
    auto inTurn = [&](int mine, const std::function<void()>& step) {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return turn == mine; });
        g.unlock();
        step();
        g.lock();
        ++turn;
        cv.notify_all();
    };
    auto run = [&](int me) {
        Side& s = sides[me];
        for (int round = 0; round < 2; ++round) {
            const int first = round % 2;  // the side whose command comes first this round
            const int offset = me == first ? 0 : 1;
            inTurn(4 * round + offset, [&] {
                EXPECT_EQ(s.result, s.command()) << me;
                s.firstResult = stamps(std::string(dev_->GetResultText()));
            });
            inTurn(4 * round + 2 + offset, [&] {
                dev_->AppendSenseText(s.result);
                dev_->AppendErrorText(s.ownError);
                EXPECT_EQ(s.request, stamps(std::string(dev_->GetRequestText()))) << me << " round " << round;
                // Its own block again (the sense block of its own command's sense bytes), then its
                // own error line.
                ASSERT_GT(s.firstResult.size(), 9u);
                const std::string block = s.firstResult.substr(0, s.firstResult.size() - 9);
                EXPECT_EQ(s.firstResult + block + s.errorLine, stamps(std::string(dev_->GetResultText())))
                    << me << " round " << round;
                EXPECT_EQ(s.firstResult + block + s.errorLine,
                          stamps(std::string(dev_->GetDeferredResultText().GetText())))
                    << me << " round " << round;
            });
        }
    };
    clock().unregisterCurrentThread();
    std::thread a = startUnclocked([&] { run(0); });
    std::thread b = startUnclocked([&] { run(1); });
    a.join();
    b.join();
    clock().registerCurrentThread();
    EXPECT_EQ(8, turn);
    // The two commands' first result texts name their own failures.
    EXPECT_EQ(0u, sides[0].firstResult.rfind("AUTO-SENSE:\nERROR: 0x052000 (UNKNOWN CODE)", 0)) << sides[0].firstResult;
    EXPECT_EQ(0u, sides[1].firstResult.rfind("AUTO-SENSE:\nERROR: 0x080005 (Blank Check, EOD Encountered)", 0))
        << sides[1].firstResult;
    EXPECT_TRUE(logged().empty()) << "quiet calls deliver nothing";
}

// A thread reads its own texts, also after another thread logged later; a thread that has logged
// nothing on the device reads the device's last texts, and extends a copy of them as its own.
TEST_F(CommandLog, AThreadWithoutTextsOfItsOwnReadsAndExtendsTheDevicesLast) {
    connectDrive();
    const BYTE refused[6] = {0xFF, 0, 0, 0, 0, 0};
    const std::string ownRequest = "START: Target 0, LUN 0\n<TS>CDB: FF 00 00 00 00 00\n";
    const std::string otherRequest = "START: Target 0, LUN 0\n<TS>CDB: 11 01 00 00 01 00\n";
    const std::string busy = "ERROR: 0x000015 (The device is BUSY)\n";
    ASSERT_EQ(0x02052000u, dev_->SendCdbNoData(refused, 6, 1, 30, 0));
    const std::string ownResult = stamps(std::string(dev_->GetResultText()));

    auto onThread = [ctx = pf::currentPtr()](const std::function<void()>& fn) {
        std::thread([&fn, ctx] {
            pf::ThreadContextScope scope(ctx);
            fn();
        }).join();
    };
    std::string otherResult, readerRequest, readerResult, readerExtended, laterResult;
    clock().unregisterCurrentThread();
    onThread([&] {
        EXPECT_EQ(0x02080005u, dev_->Space(1, 1, 1, 30));
        otherResult = stamps(std::string(dev_->GetResultText()));
    });
    onThread([&] {
        readerRequest = stamps(std::string(dev_->GetRequestText()));
        readerResult = stamps(std::string(dev_->GetResultText()));
        dev_->AppendErrorText(0xFF000015);
        readerExtended = stamps(std::string(dev_->GetResultText()));
    });
    onThread([&] { laterResult = stamps(std::string(dev_->GetResultText())); });
    clock().registerCurrentThread();
    EXPECT_EQ(0u, otherResult.rfind("AUTO-SENSE:\nERROR: 0x080005 ", 0)) << otherResult;
    EXPECT_EQ(otherRequest, readerRequest);
    EXPECT_EQ(otherResult, readerResult);
    EXPECT_EQ(otherResult + busy, readerExtended);
    EXPECT_EQ(otherResult, laterResult) << "the extension was the extending thread's own";
    // The first thread's texts are its own still.
    EXPECT_EQ(ownRequest, stamps(std::string(dev_->GetRequestText())));
    EXPECT_EQ(ownResult, stamps(std::string(dev_->GetResultText())));
}

// Threads whose commands fail on one device at once, every command done before any thread reads:
// each reads, and extends with its own sense block and an error line, its own command's texts,
// however many threads there are: two, or a dozen. Half of them refuse an
// opcode, half space over a filemark that a blank tape lacks, each with a count of its own in
// its CDB; some log, some are quiet.
TEST_F(CommandLog, ThreadsFailingAtOnceEachReadAndExtendTheirOwnTexts) {
    connectDrive();
    constexpr int kRounds = 3;
    const std::string userAbort = "ERROR: 0x123004 (User chose to abort execution/operations)\n";
    for (const int threads : {2, 12}) {
        std::barrier<> met(threads);
        auto run = [&](int me) {
            const BYTE n = static_cast<BYTE>(me + 1);
            const bool refuses = me % 2 == 0;
            const int quiet = me % 3 == 0 ? 0 : 1;
            const std::vector<uint8_t> cdb = refuses ? std::vector<uint8_t>{0xFF, 0, 0, 0, n, 0}
                                                     : std::vector<uint8_t>{0x11, 0x01, 0, 0, n, 0};
            const std::string request = "START: Target 0, LUN 0\n<TS>CDB: " + bytesHex(cdb) + "\n";
            const DWORD expected = refuses ? 0x02052000u : 0x02080005u;
            const std::string sense = refuses ? "AUTO-SENSE:\nERROR: 0x052000 (UNKNOWN CODE)"
                                              : "AUTO-SENSE:\nERROR: 0x080005 (Blank Check, EOD Encountered)";
            for (int round = 0; round < kRounds; ++round) {
                // Traces are per thread: each message names its case.
                const std::string who = std::to_string(threads) + " threads, thread " + std::to_string(me) +
                                        ", round " + std::to_string(round);
                const DWORD got =
                    refuses ? dev_->SendCdbNoData(cdb.data(), 6, quiet, 30, 0) : dev_->Space(1, n, quiet, 30);
                met.arrive_and_wait();  // every thread's command is done
                EXPECT_EQ(expected, got) << who;
                EXPECT_EQ(request, stamps(std::string(dev_->GetRequestText()))) << who;
                const std::string first = stamps(std::string(dev_->GetResultText()));
                EXPECT_EQ(0u, first.rfind(sense, 0)) << who << ": " << first;
                EXPECT_EQ(first, stamps(std::string(dev_->GetDeferredResultText().GetText()))) << who;
                // No ASSERT here: a thread that left would leave the others at the barrier.
                const size_t end = first.rfind("<TS>END:\n");
                EXPECT_EQ(first.size() - 9, end) << who;
                const std::string block = end == std::string::npos ? std::string() : first.substr(0, end);
                dev_->AppendSenseText(expected);
                dev_->AppendErrorText(RC_USER_ABORT);
                // Its own block again, of the sense bytes its own command left, then the error line.
                EXPECT_EQ(first + block + userAbort, stamps(std::string(dev_->GetResultText()))) << who;
                met.arrive_and_wait();  // every thread has read before the next commands
            }
        };
        std::vector<std::thread> running;
        clock().unregisterCurrentThread();
        for (int i = 0; i < threads; ++i) running.push_back(startUnclocked([&run, i] { run(i); }));
        for (std::thread& t : running) t.join();
        clock().registerCurrentThread();
    }
}

// A thread's texts are kept until it ends, and no longer: the threads of a long session come and go
// by the thousands (a worker for every tool run) and leave none behind, also while another thread
// logs all along. The device's last texts stay readable after their thread ended, and a thread
// that outlives a device ends without touching it.
TEST_F(CommandLog, ThreadsThatEndedLeaveNoTextsBehind) {
    connectDrive();
    std::unique_ptr<CScsiDevice> other = open(0);  // deleted while a thread that logged on it runs
    ASSERT_TRUE(other);
    const BYTE refused[6] = {0xFF, 0, 0, 0, 0, 0};
    const std::string refusedRequest = "START: Target 0, LUN 0\n<TS>CDB: FF 00 00 00 00 00\n";
    const std::string spaceRequest = "START: Target 0, LUN 0\n<TS>CDB: 11 01 00 00 01 00\n";
    constexpr int kWaves = 500, kInWave = 4;
    std::atomic<bool> stop{false};
    std::latch steadyLogged(1);
    std::atomic<int> wrong{0};
    clock().unregisterCurrentThread();
    std::thread steady = startUnclocked([&] {
        for (bool first = true; first || !stop.load(); first = false) {
            if (dev_->Space(1, 1, 1, 30) != 0x02080005u) ++wrong;  // no filemark on a blank tape
            if (first) steadyLogged.count_down();
            if (stamps(std::string(dev_->GetRequestText())) != spaceRequest) ++wrong;
        }
    });
    steadyLogged.wait();
    for (int wave = 0; wave < kWaves; ++wave) {
        std::thread comers[kInWave];
        for (std::thread& t : comers)
            t = startUnclocked([&] {
                if (dev_->SendCdbNoData(refused, 6, 1, 30, 0) != 0x02052000u) ++wrong;
                if (stamps(std::string(dev_->GetRequestText())) != refusedRequest) ++wrong;
            });
        for (std::thread& t : comers) t.join();
    }
    EXPECT_EQ(1u, dev_->GetThreadTextsCount()) << "the texts of the thread that logs all along";
    stop = true;
    steady.join();
    EXPECT_EQ(0u, dev_->GetThreadTextsCount());
    EXPECT_EQ(0, wrong.load());

    // The last logged command's texts, read after its thread ended.
    startUnclocked([&] { EXPECT_EQ(0x02052000u, dev_->SendCdbNoData(refused, 6, 1, 30, 0)); }).join();
    EXPECT_EQ(0u, dev_->GetThreadTextsCount());
    const CommandTexts last = lastCommandTexts(*dev_);
    EXPECT_EQ(refusedRequest, stamps(std::string(last.request)));
    EXPECT_EQ(0u, stamps(std::string(last.result)).rfind("AUTO-SENSE:\nERROR: 0x052000 ", 0));

    // A device deleted while a thread that logged on it still runs.
    std::latch otherLogged(1), otherDeleted(1);
    std::thread outliving = startUnclocked([&] {
        EXPECT_EQ(0x02052000u, other->SendCdbNoData(refused, 6, 1, 30, 0));
        EXPECT_EQ(refusedRequest, stamps(std::string(other->GetRequestText())));
        otherLogged.count_down();
        otherDeleted.wait();
    });
    otherLogged.wait();
    EXPECT_EQ(1u, other->GetThreadTextsCount());
    other.reset();
    otherDeleted.count_down();
    outliving.join();
    clock().registerCurrentThread();
    EXPECT_EQ(0u, dev_->GetThreadTextsCount());
}

// The sense block a thread appends after a failed command of the serial channel dumps the regular
// sense area as the thread's commands left it; the channel's own sense bytes are in the channel
// command's result block.
TEST_F(CommandLog, SenseBlockAfterAFailedChannelCommandDumpsTheRegularArea) {
    enum Step { RegularFails, RegularSucceeds, ChannelFails, OtherThreadRegularFails };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // the last one a failed channel command
        BYTE key, asc;            // what the regular area holds then
    };
    const Case cases[] = {
        {"a regular failure, then a channel failure", {RegularFails, ChannelFails}, 0x03, 0x11},
        {"a channel failure alone", {ChannelFails}, 0x00, 0x00},
        {"a logged success in between", {RegularFails, RegularSucceeds, ChannelFails}, 0x03, 0x11},
        {"two channel failures", {RegularFails, ChannelFails, ChannelFails}, 0x03, 0x11},
        {"a channel failure before the regular one", {ChannelFails, RegularFails, ChannelFails}, 0x03, 0x11},
        {"another thread's regular failure, then this thread's first command",
         {OtherThreadRegularFails, ChannelFails},
         0x03,
         0x11},
    };
    static constexpr DWORD regularCode = 0x02031100u, channelCode = 0x02052400u;
    auto senseBlock = [](const char* error, const BYTE* sense) {
        static const char hex[] = "0123456789ABCDEF";
        std::string s = std::string("AUTO-SENSE:\n") + error + "\n  DATA: 32(0x0020)\t";
        for (int at = 0; at < 32; at += 16) {
            s += at == 0 ? "\n    0x0000: " : "\n    0x0010: ";
            std::string shown;
            for (int i = at; i < at + 16; ++i) {
                s += hex[sense[i] >> 4];
                s += hex[sense[i] & 15];
                s += ' ';
                shown += sense[i] >= 32 && sense[i] <= 126 ? static_cast<char>(sense[i]) : '.';
            }
            s += "\t" + shown;
        }
        return s + "\n";
    };
    const std::string channelError = "ERROR: 0x052400 (Illegal Request, Invalid CDB)\tASC: 0x24  ASCQ: 0x00";
    connectDrive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev_.reset();
        dev_ = open(0);
        ASSERT_TRUE(dev_);
        BYTE buf[16] = {};
        auto regularFails = [this] {
            auto f = drive_->faults().failCommand(
                sim::status::kCheckCondition,
                sim::Sense::fixed(sim::key::kMediumError, sim::asc::kUnrecoveredReadError), {.opcode = 0x00});
            EXPECT_EQ(regularCode, dev_->TestUnitReady(1, 30));
        };
        for (Step step : c.steps) {
            if (step == RegularFails) {
                regularFails();
            } else if (step == RegularSucceeds) {
                EXPECT_EQ(0u, dev_->TestUnitReady(0, 30));
            } else if (step == OtherThreadRegularFails) {
                clock().unregisterCurrentThread();
                std::thread([&regularFails, ctx = pf::currentPtr()] {
                    pf::ThreadContextScope scope(ctx);
                    regularFails();
                }).join();
                clock().registerCurrentThread();
            } else {
                auto f = drive_->faults().failCommand(
                    sim::status::kCheckCondition,
                    sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb), {.opcode = 0x3C});
                EXPECT_EQ(channelCode, dev_->ReadBuffer(3, 0x36, 0, 16, buf, 1, 30, 1));
            }
        }
        int n = 0;
        BYTE regular[32];
        std::memcpy(regular, dev_->GetSenseData(&n), sizeof regular);
        ASSERT_EQ(32, n);
        EXPECT_EQ(c.key, regular[2] & 0x0F);
        EXPECT_EQ(c.asc, regular[12]);
        // The channel command's own block shows the channel's bytes.
        const std::string own(dev_->GetResultText());
        const std::string ownStart = "AUTO-SENSE:\n" + channelError + "\n  DATA: 32(0x0020)\t\n    0x0000: 70 00 05 ";
        EXPECT_EQ(0u, own.rfind(ownStart, 0)) << own;
        dev_->AppendSenseText(channelCode);
        EXPECT_EQ(own + senseBlock(channelError.c_str(), regular), std::string(dev_->GetResultText()));
    }
}

TEST_F(CommandLog, LogAllToggleMakesQuietCallsLoudExceptOnTheChannel) {
    connectDrive();
    dev_->ToggleLogAll();
    EXPECT_EQ(1, dev_->GetLogAll());
    ASSERT_EQ(0u, dev_->TestUnitReady(1, 30));
    EXPECT_EQ(2u, logged().size());
    clearLog();
    BYTE buf[16];
    dev_->ReadBuffer(3, 0x36, 0, 16, buf, 1, 30, 1);  // the channel keeps its quiet argument
    EXPECT_TRUE(logged().empty());
    dev_->ToggleLogAll();
    EXPECT_EQ(0, dev_->GetLogAll());
    ASSERT_EQ(0u, dev_->TestUnitReady(1, 30));
    EXPECT_TRUE(logged().empty());
}

TEST_F(CommandLog, ForceLogRefreshesTheTextsOfAQuietSuccess) {
    connectDrive();
    const BYTE tur[6] = {0x00, 0, 0, 0, 0, 0};
    const BYTE rewind[6] = {0x01, 0, 0, 0, 0, 0};
    ASSERT_EQ(0u, dev_->SendCdbNoData(tur, 6, 1, 30, 0));
    ASSERT_EQ(0u, dev_->SendCdbNoData(rewind, 6, 1, 300, 1));
    EXPECT_TRUE(logged().empty());
    EXPECT_EQ("START: Target 0, LUN 0\n<TS>CDB: 01 00 00 00 00 00\n", stamps(std::string(dev_->GetRequestText())));
}

TEST_F(CommandLog, WriteShowsItsCdbCountAndNeverDumpsPastTheBuffer) {
    connectDrive();
    std::vector<BYTE> data(600, 'w');
    ASSERT_EQ(0u, dev_->Write6(0, 600, data.data(), 600, 0, 30));
    auto texts = logged();
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("DATA: 600(0x0258) {O.S. transferred 600(0x0258)}\t\n  0x0000: 77"));
    EXPECT_EQ(std::string::npos, texts[0].find("0x0100:")) << "fixed commands dump at most 256 bytes";
    EXPECT_EQ("STATUS: Good\n<TS>END:\n", stamps(texts[1]));
    clearLog();
    // In fixed mode the CDB counts blocks: the DATA line shows that count.
    std::vector<BYTE> eight(8, 'f');
    dev_->Write6(1, 100, eight.data(), 8, 0, 30);
    texts = logged();
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("DATA: 100(0x0064) {O.S. transferred "));
    EXPECT_NE(std::string::npos, texts[0].find(pad("\n  0x0000: 66 66 66 66 66 66 66 66 ", 59) + "\tffffffff\n"));
}

TEST_F(CommandLog, ARefusedRequestWithoutABufferShowsNoDump) {
    connectDrive();
    // A transfer the adapter cannot take, refused before it is sent: the tool had no buffer for it.
    EXPECT_EQ(RC_BUFFER_OVERRUN, dev_->Write6(1, 2, nullptr, 0x20000, 1, 30));
    const std::string request = stamps(std::string(dev_->GetRequestText()));
    EXPECT_NE(std::string::npos, request.find("CDB: 0A 01 00 00 02 00\nDATA: 2(0x0002) {O.S. transferred 0(0x0000)}"));
    EXPECT_EQ(std::string::npos, request.find("0x0000:"));
    EXPECT_EQ("ERROR: 0x123001 (Buffer Overrun Error. Buffer <= 0x00010000 bytes)\n<TS>END:\n",
              stamps(std::string(dev_->GetResultText())));
}

}  // namespace
}  // namespace devicetest
