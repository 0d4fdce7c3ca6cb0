// Read Any Tape from its menu command: the map of a tape as runs of equal-sized blocks and of
// filemarks, the transfer size learnt from incorrect-length reads (shorter and longer blocks), a
// blank tape, the reads that end the walk as failures, a drive without a tape, and Stop Test.
#include <gtest/gtest.h>

#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/read_any_tape.h"

namespace toolstest {
namespace {

std::string dataRun(int n, int size, int start) {
    char line[160];
    std::snprintf(line, sizeof line, "<TS>Data blocks: 0x%08X (%d); size: 0x%08X (%d); Start address 0x%08X (%d)\n",
                  n, n, size, size, start, start);
    return line;
}

std::string filemarkRun(int n, int start) {
    char line[120];
    std::snprintf(line, sizeof line, "<TS>Filemarks: 0x%08X (%d); Start address 0x%08X (%d)\n", n, n, start, start);
    return line;
}

std::string summary(int filemarks, int blocks) {
    return "<TS>----------------- Summary-----------------\n<TS>Total number of filemarks encountered: " +
           std::to_string(filemarks) + "\n<TS>Total number of data blocks encountered: " + std::to_string(blocks) +
           "\n<TS>All execution completed SUCCESSFULLY!\n";
}

const char* const kTitle = "\n<TS>Read Any Tape\n";

class ReadAnyTapeTool : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        start();
    }
    void readAnyTape() { run(ID_TOOLS_READ_ANY_TAPE, 0, {}); }
    // The transfer lengths of the READ(6)s sent.
    std::vector<uint32_t> readLengths() {
        std::vector<uint32_t> v;
        for (const auto& r : sentOf(0x08)) {
            EXPECT_EQ(r.cdb[1], 0x00);  // variable, SILI clear
            const uint32_t n = uint32_t(r.cdb[2]) << 16 | uint32_t(r.cdb[3]) << 8 | r.cdb[4];
            EXPECT_EQ(r.length, n);
            v.push_back(n);
        }
        return v;
    }
};

TEST_F(ReadAnyTapeTool, MapsRunsOfBlocksAndFilemarksAndLearnsEachSize) {
    // 10 x 64 KB, a filemark, 3 x 512, 2 x 4,096: the size falls to 512 (a short read) and comes
    // back to 4,096 (a read of a longer block).
    std::vector<uint32_t> tape(10, 65536);
    tape.insert(tape.end(), {kFilemark, 512, 512, 512, 4096, 4096});
    putOnTape(tape);
    readAnyTape();
    EXPECT_EQ(newLog(), kTitle + dataRun(10, 65536, 0) + filemarkRun(1, 10) + dataRun(3, 512, 11) +
                            dataRun(2, 4096, 14) + summary(1, 15));
    std::vector<uint32_t> lengths(11, 65536);
    lengths.insert(lengths.end(), {65536, 512, 512, 512, 4096, 4096});
    EXPECT_EQ(readLengths(), lengths);
    EXPECT_EQ(sent()[0].cdb[0], 0x00);
    EXPECT_EQ(sent()[1].cdb[0], 0x01);
    EXPECT_EQ(sent()[1].timeout, 1200u);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ReadAnyTapeTool, ABlankTapeHasNothingAndFilemarksInARowAreOneRun) {
    readAnyTape();
    EXPECT_EQ(readLengths(), std::vector<uint32_t>{65536});
    EXPECT_EQ(newLog(), kTitle + summary(0, 0));

    putOnTape({100, kFilemark, kFilemark, 100});
    readAnyTape();
    EXPECT_EQ(newLog(), kTitle + dataRun(1, 100, 0) + filemarkRun(2, 1) + dataRun(1, 100, 3) + summary(2, 2));
}

TEST_F(ReadAnyTapeTool, ABlockLongerThanTheTransferSizeGrowsTheBuffer) {
    putOnTape({200000, 200000, 70000});
    readAnyTape();
    EXPECT_EQ(readLengths(), (std::vector<uint32_t>{65536, 200000, 200000, 70000}));
    EXPECT_EQ(newLog(), kTitle + dataRun(2, 200000, 0) + dataRun(1, 70000, 2) + summary(0, 3));
}

TEST_F(ReadAnyTapeTool, AReadErrorEndsTheWalkWithTheOpenRunUnlogged) {
    putOnTape({512, kFilemark, 1024, 1024, 1024});
    auto m = drive_->faults().mediumError(3);
    readAnyTape();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Some unknown error occurred\n");
    EXPECT_TRUE(boxes()[0].fromWorker);
    EXPECT_NE(deviceTexts().find("CDB: 08 00 00 04 00 00"), std::string::npos);
    EXPECT_EQ(newLog(), kTitle + dataRun(1, 512, 0) + filemarkRun(1, 1) + deviceTexts() + "<TS>Execution FAILED.\n");
}

TEST_F(ReadAnyTapeTool, AnIncorrectLengthOutsideAReadsRangeEndsTheWalkAsAFailure) {
    putOnTape({512, 512});
    // The second read's answer claims a block of 0x01000200 bytes (INFORMATION 512 - that).
    int reads = 0;
    drive_->setAnswer([&reads](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x08 || ++reads != 2) return false;
        res.status = sim::status::kCheckCondition;
        const int32_t information = 512 - 0x01000200;
        const sim::Sense s =
            sim::Sense::fixed(sim::key::kNoSense, sim::asc::kNoAdditionalSense).ili().information(information);
        res.senseLength = static_cast<uint8_t>(s.encode(res.sense.data(), res.sense.size(), sim::SenseFormat{}));
        return true;
    });
    readAnyTape();
    drive_->setAnswer({});
    EXPECT_EQ(readLengths(), (std::vector<uint32_t>{65536, 512}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(newLog(), kTitle + deviceTexts() + "<TS>Execution FAILED.\n");
}

TEST_F(ReadAnyTapeTool, WithoutATapeNothingIsReadButTheRewindIsTried) {
    drive_->removeCartridge();
    readAnyTape();
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1].cdb[0], 0x01);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Please insert tape....then proceed\n");
    // The ready texts; the rewind's failure then ends the run.
    const std::string log = newLog();
    EXPECT_EQ(log.rfind(kTitle + std::string("<TS>START: "), 0), 0u) << log;
    EXPECT_TRUE(log.ends_with(deviceTexts() + "<TS>Execution FAILED.\n")) << log;
    EXPECT_NE(deviceTexts().find("CDB: 01 00 00 00 00 00"), std::string::npos);
}

TEST_F(ReadAnyTapeTool, StopTestEndsTheWalkWithoutASummary) {
    putOnTape(std::vector<uint32_t>(10, 4096));
    runAndStop(ID_TOOLS_READ_ANY_TAPE, 0, {}, 0x08, 3);
    EXPECT_EQ(sentOf(0x08).size(), 3u);
    EXPECT_EQ(newLog(), std::string(kTitle) +
                            "<TS>All execution completed SUCCESSFULLY!\n"
                            "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");
}

}  // namespace
}  // namespace toolstest
