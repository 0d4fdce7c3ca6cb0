// Write Append and Constant Interchange Append, chosen in Canned Testing from its menu command as a
// user runs them: the passes of Write Append and the failures it reports by pass; the phases of
// Constant Interchange Append where they fail or are stopped, on tapes that end its read phases
// otherwise than at the end of data. Its whole run on a blank tape is in session_test.cpp (it
// writes and reads 6 GiB) and a second run on the same tape in long_test.cpp.
#include <gtest/gtest.h>

#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/canned_testing.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

const char* const kCannedStart = "\n<TS>Canned Testing\n<TS>Rewind to BOT...please wait...\n";

class AppendTests : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        start();
    }
    // What the drive received after the canned run's own preparation (its ready check and rewind).
    std::vector<devicetest::Received> routineSent() {
        auto got = sent();
        size_t at = 0;
        while (at < got.size() && got[at].cdb[0] != 0x01) ++at;
        return {got.begin() + static_cast<long>(std::min(at + 1, got.size())), got.end()};
    }
};

TEST_F(AppendTests, WriteAppendReadsTheFirstBlockAndWritesItBackAfterItFiftyTimes) {
    putOnTape({4096, 4096, 4096});
    run(ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedTesting("Write Append"));
    const auto got = routineSent();
    ASSERT_EQ(got.size(), 1u + 50u * 3u);
    EXPECT_EQ(bytesHex(got[0].cdb), "0A 00 01 00 00 00");
    EXPECT_EQ(got[0].dataOut, Bytes(65536, 0));
    for (size_t pass = 0; pass < 50; ++pass) {
        const auto& rewind = got[1 + 3 * pass];
        const auto& read = got[2 + 3 * pass];
        const auto& write = got[3 + 3 * pass];
        EXPECT_EQ(bytesHex(rewind.cdb), "01 00 00 00 00 00") << pass;
        EXPECT_EQ(rewind.timeout, 1200u);
        EXPECT_EQ(bytesHex(read.cdb), "08 00 01 00 00 00") << pass;
        EXPECT_EQ(read.length, 65536u);
        EXPECT_EQ(read.timeout, 300u);
        EXPECT_EQ(bytesHex(write.cdb), "0A 00 01 00 00 00") << pass;
        EXPECT_EQ(write.timeout, 300u);
    }
    // The tape holds the first block and the one appended after it; nothing is logged of the test.
    EXPECT_EQ(tapeBlocks(), (std::vector<Bytes>{Bytes(65536, 0), Bytes(65536, 0)}));
    EXPECT_EQ(newLog(), std::string(kCannedStart) + "<TS>All execution completed SUCCESSFULLY!\n");
}

TEST_F(AppendTests, WriteAppendTellsThePassOfItsFailure) {
    struct {
        uint8_t opcode;
        uint32_t nth;  // of the routine's commands of that opcode (the canned run's rewind is REWIND 1)
        int pass;
        bool texts;  // a refused rewind appends its texts
    } cases[] = {
        {0x0A, 1, 0, false},  // the first block
        {0x0A, 2, 0, false},  // the second write, the case a drive that cannot append shows
        {0x0A, 5, 3, false},
        {0x08, 1, 0, false},
        {0x01, 6, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode * 100 + c.nth);
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                              {.opcode = c.opcode, .nth = c.nth});
        run(ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedTesting("Write Append"));
        EXPECT_EQ(f.fired(), 1u);
        EXPECT_EQ(newLog(), kCannedStart + (c.texts ? deviceTexts() : std::string()) +
                                "<TS>Test was unsuccessful\n<TS>Test failed on iteration " + std::to_string(c.pass) +
                                "\n<TS>Execution FAILED.\n");
    }
}

TEST_F(AppendTests, WriteAppendStoppedBetweenPassesEndsWithoutAWord) {
    // Stop Test while pass 1's write is on its way: it completes, and pass 2 does not start.
    runAndStop(ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedTesting("Write Append"), 0x0A, 3);
    EXPECT_EQ(sentOf(0x0A).size(), 3u);
    EXPECT_EQ(sentOf(0x08).size(), 2u);
    EXPECT_EQ(newLog(), std::string(kCannedStart) +
                            "<TS>All execution completed SUCCESSFULLY!\n"
                            "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");

    // Stopped within a pass, the pass's next command reports the stop as its result, which the
    // test counts as a failed command of that pass.
    runAndStop(ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedTesting("Write Append"), 0x08, 3);
    EXPECT_EQ(sentOf(0x0A).size(), 4u);
    EXPECT_EQ(newLog(), std::string(kCannedStart) +
                            "<TS>Test was unsuccessful\n<TS>Test failed on iteration 2\n<TS>Execution FAILED.\n"
                            "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");
}

// Blocks as Constant Interchange Append writes them, of one session.
Bytes sessionBlock(BYTE session) {
    Bytes b(65536, 0x5A);
    b[0] = session;
    const char name[] = "IterchangeAppendTest";
    std::copy(name, name + 20, b.begin() + 1);
    return b;
}

TEST_F(AppendTests, InterchangeAfterSession255WithAReadErrorWritesSession0WithoutSpacingBack) {
    // Three blocks of session 255; the third cannot be read. The write phase is cut short at its
    // second block, so that one block of the new session reaches the tape.
    onWorker([] {
        Bytes b = sessionBlock(255);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(g_pCurrentDevice->Write6(0, 65536, b.data(), 65536, 1, 300), 0u);
        ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 1200), 0u);
    });
    auto m = drive_->faults().mediumError(2);
    auto w = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                          {.opcode = 0x0A, .nth = 2});
    run(ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedTesting("Constant Interchange Append"));
    const auto got = routineSent();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(bytesHex(got[0].cdb), "12 00 00 00 3A 00");
    EXPECT_EQ(bytesHex(got[1].cdb), "00 00 00 00 00 00");
    EXPECT_EQ(got[1].timeout, 30u);
    // The compression page with DCE set, the mode data length cleared.
    ASSERT_EQ(sentOf(0x15).size(), 1u);
    EXPECT_EQ(bytesHex(sentOf(0x15)[0].cdb), "15 10 00 00 1C 00");
    EXPECT_EQ(sentOf(0x15)[0].dataOut[0], 0);
    EXPECT_EQ(sentOf(0x15)[0].dataOut[14] & 0x80, 0x80);
    EXPECT_TRUE(sentOf(0x11).empty());  // no space-back after a failed read phase
    EXPECT_EQ(sentOf(0x0A).size(), 2u);

    // The block written carries session 0 (255 + 1 in a byte), the name, and the generator's bytes.
    const Bytes last = tapeBlocks().back();
    EXPECT_EQ(last[0], 0);
    EXPECT_EQ(std::string(last.begin() + 1, last.begin() + 21), "IterchangeAppendTest");
    EXPECT_EQ(Bytes(last.begin() + 21, last.begin() + 25), Bytes(4, 0));
    for (size_t i = 26; i < last.size(); i += 2) ASSERT_LE(last[i], 127) << i;

    const std::string log = newLog();
    const std::string expected[] = {
        "<TS>Starting the 1st Read Phase of the test\n<TS>Session number: 255\n",
        "<TS>1st Read Phase of the test Successful\n<TS>Number of MB read initially: 0.1\n"
        "<TS>1st Read Phase Transfer Rate: 0.1 MB/sec\n<TS>Starting to Write 6 GB on the tape \n"
        "<TS>Finished Writing 6 GB on the tape \n<TS>Write Phase Transfer Rate: 0.1 MB/sec\n"
        "<TS>Starting to Rewind to the beginning the tape \n<TS>Finished Rewinding to the beginning the tape \n"
        "<TS>Starting the 2nd Read Phase of the test\n",
        "<TS>Finished the 2nd Read Phase of the test\n<TS>Number of MB read at the end of the test: 0.1\n"
        "<TS>2nd Read Phase Transfer Rate: 0.1 MB/sec\n<TS>Test was unsuccessful\n<TS>Execution FAILED.\n"};
    size_t at = 0;
    for (const std::string& part : expected) {
        const size_t found = log.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n in \n" << log;
        at = found + part.size();
    }
    // Each read phase ended with a read error, whose texts come before the phase's closing lines.
    EXPECT_NE(log.find("Session number: 255\n" + deviceTexts() + "<TS>1st Read Phase"), std::string::npos) << log;
    EXPECT_NE(log.find("2nd Read Phase of the test\n" + deviceTexts() + "<TS>Finished the 2nd"), std::string::npos)
        << log;
    EXPECT_NE(deviceTexts().find("ERROR: 0x031100"), std::string::npos) << deviceTexts();
}

TEST_F(AppendTests, InterchangeWithoutATapeShowsTheBoxAndFailsEveryPhase) {
    // The cartridge is taken out once the canned run has rewound it.
    drive_->setAnswer([this](const sim::ScsiRequest& r, sim::ScsiResult&) {
        if (r.cdb[0] == 0x12) drive_->removeCartridge();
        return false;
    });
    run(ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedTesting("Constant Interchange Append"));
    drive_->setAnswer({});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Please insert tape....then proceed");
    EXPECT_TRUE(boxes()[0].fromWorker);
    EXPECT_EQ(sentOf(0x0A).size(), 1u);
    const std::string log = newLog();
    for (const char* line : {"<TS>Session number: 0\n", "<TS>1st Read Phase of the test Successful\n",
                             "<TS>Number of MB read initially: 0.0\n", "<TS>Finished Writing 6 GB on the tape \n",
                             "<TS>Finished Rewinding to the beginning the tape \n",
                             "<TS>Number of MB read at the end of the test: 0.0\n", "<TS>Test was unsuccessful\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    EXPECT_EQ(log.find("Transfer Rate"), std::string::npos) << log;
    EXPECT_EQ(log.find("space back"), std::string::npos) << log;
}

TEST_F(AppendTests, InterchangeStoppedWhileWritingSkipsTheRestOfItsPhases) {
    runAndStop(ID_TESTING_CANNED, IDD_CANNED_TESTING, cannedTesting("Constant Interchange Append"), 0x0A, 3);
    EXPECT_EQ(sentOf(0x0A).size(), 3u);
    EXPECT_EQ(sentOf(0x01).size(), 1u);  // the canned run's own: no rewind phase
    const std::string log = newLog();
    EXPECT_TRUE(log.ends_with("<TS>Starting to Write 6 GB on the tape \n<TS>Finished Writing 6 GB on the tape \n"
                              "<TS>Write Phase Transfer Rate: 0.1 MB/sec\n<TS>Test was unsuccessful\n"
                              "<TS>Execution FAILED.\n<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n"))
        << log;
    EXPECT_EQ(log.find("2nd Read"), std::string::npos);
}

}  // namespace
}  // namespace toolstest
