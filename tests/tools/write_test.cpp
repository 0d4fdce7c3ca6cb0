// Write from its menu command: the transfer size in both modes, the generated patterns and the file
// passes, the compression page with the block length, a transfer larger than the adapter takes, a
// failed write, the data read back by Read with the same pattern and seed, and the dialog's record.
#include <gtest/gtest.h>

#include "platform/crt/rand.h"
#include "shell/dialogs/dialog_ids.h"
#include "shell/dialogs/read.h"
#include "shell/settings/write_tools.h"
#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/tape_steps.h"
#include "tools/write.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

struct WriteInput {
    const char* transfer = "0";
    const char* block = nullptr;  // fixed mode when set
    const char* loops = "1";
    int pattern = IDC_WRITE_RANDOM;
    const char* seed = "0";
    bool compression = true;
};

Script write(const WriteInput& in) {
    return [in](afx::ui::DialogScript& s) {
        s.type(IDC_WRITE_TRANSFER_LENGTH, in.transfer).type(IDC_WRITE_LOOP_COUNT, in.loops);
        s.check(IDC_WRITE_FIXED, in.block ? BST_CHECKED : BST_UNCHECKED);
        if (in.block) s.type(IDC_WRITE_BLOCK_LENGTH, in.block);
        s.click(in.pattern);
        if (in.pattern == IDC_WRITE_RANDOM) s.type(IDC_WRITE_SEED, in.seed);
        if (in.pattern == IDC_WRITE_FILE_CONTENTS) s.click(IDC_WRITE_BROWSE);
        s.click(in.compression ? IDC_WRITE_COMPRESSION_ON : IDC_WRITE_COMPRESSION_OFF);
        s.click(IDC_WRITE_EXECUTE);
    };
}

class WriteTool : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        start();
    }
};

TEST_F(WriteTool, VariableModeWithTransferLengthZeroWritesTwoBytes) {
    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "0", .loops = "2"}));
    auto got = sent();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(bytesHex(got[0].cdb), "1A 00 0F 00 1C 00");
    EXPECT_EQ(bytesHex(got[1].cdb), "15 10 00 00 1C 00");
    EXPECT_EQ(got[1].dataOut[14] & 0x80, 0x80);
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(bytesHex(got[i].cdb), "0A 00 00 00 02 00");
        EXPECT_EQ(bytesHex(got[i].dataOut), "00 26");  // seed 0: the draw 38
        EXPECT_EQ(got[i].timeout, 300u);
    }
    EXPECT_EQ(newLog(), "\n<TS>Write\n<TS>Data compression: ON\n<TS>Fixed transfers: DISABLED\n"
                        "<TS>Logical block size: 0(0x000000) bytes\n<TS>Random number generator seed: 0\n"
                        "<TS>Data pattern: RANDOM\n<TS>Requested command count: 2\n<TS>Completed command count: 2\n");
    // 0, then 50 and 100, then the counter's end value: 3 × 100 / 2.
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 50, 100, 150, 0}));
}

TEST_F(WriteTool, FixedModeSetsTheBlockLengthAndWritesBlocks) {
    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "2", .block = "4", .loops = "3", .pattern = IDC_WRITE_INCR_BYTE, .compression = false}));
    auto got = sent();
    ASSERT_EQ(got.size(), 5u);
    ASSERT_EQ(got[1].dataOut.size(), 28u);
    EXPECT_EQ(bytesHex(Bytes(got[1].dataOut.begin() + 9, got[1].dataOut.begin() + 12)), "00 00 04");
    EXPECT_EQ(got[1].dataOut[14] & 0x80, 0);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(bytesHex(got[i].cdb), "0A 01 00 00 02 00");
        EXPECT_EQ(bytesHex(got[i].dataOut), "00 01 02 03 04 05 06 07");
    }
    EXPECT_EQ(drive_->modeSettings().blockLength, 4u);
    EXPECT_EQ(tapeObjects(), 6u);
    EXPECT_EQ(newLog(), "\n<TS>Write\n<TS>Data compression: OFF\n<TS>Fixed transfers: ENABLED\n"
                        "<TS>Logical block size: 4(0x000004) bytes\n<TS>Data pattern: INCREMENTING BYTE\n"
                        "<TS>Requested command count: 3\n<TS>Completed command count: 3\n");
}

// The VRK products keep block lengths even (granularity 1); UltraVRK1 takes any length.
TEST_F(ToolsFixture, WriteOfTwoBlocksOfThreeBytesIsOneSixByteTransfer) {
    start({.profile = "UltraVRK1"});
    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "2", .block = "3", .pattern = IDC_WRITE_ALL_ONES}));
    auto got = sent();
    ASSERT_EQ(got.size(), 3u) << newLog();
    EXPECT_EQ(bytesHex(Bytes(got[1].dataOut.begin() + 9, got[1].dataOut.begin() + 12)), "00 00 03");
    EXPECT_EQ(bytesHex(got[2].cdb), "0A 01 00 00 02 00");
    EXPECT_EQ(bytesHex(got[2].dataOut), "01 01 01 01 01 01");
    EXPECT_EQ(tapeBlocks(), (std::vector<Bytes>{filled(3, 1), filled(3, 1)}));
    EXPECT_NE(newLog().find("<TS>Logical block size: 3(0x000003) bytes\n<TS>Data pattern: ALL ONE'S\n"
                            "<TS>Requested command count: 1\n<TS>Completed command count: 1\n"),
              std::string::npos);

    // On a VRK-M2 the odd block length is refused: the tool reports the MODE SELECT, no write.
    TearDown();
    SetUp();
    start();
    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "2", .block = "3", .pattern = IDC_WRITE_ALL_ONES}));
    EXPECT_TRUE(sentOf(0x0A).empty());
    EXPECT_NE(newLog().find("<TS>Completed command count: 0\n" + deviceTexts()), std::string::npos);
    EXPECT_NE(deviceTexts().find("CDB: 15 10 00 00 1C 00"), std::string::npos);
}

TEST_F(WriteTool, FileModeWritesWholeChunksPassByPass) {
    const Bytes file = counting(100);
    drv().answerFileDialog(writeFile("pattern.bin", file).c_str());
    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "64", .loops = "3", .pattern = IDC_WRITE_FILE_CONTENTS}));
    auto writes = sentOf(0x0A);
    ASSERT_EQ(writes.size(), 3u);  // one per pass: the 36-byte tail is never written
    for (const auto& w : writes) {
        EXPECT_EQ(bytesHex(w.cdb), "0A 00 00 00 40 00");
        EXPECT_EQ(w.dataOut, Bytes(file.begin(), file.begin() + 64));
    }
    EXPECT_EQ(newLog(), "\n<TS>Write\n<TS>Data compression: ON\n<TS>Fixed transfers: DISABLED\n"
                        "<TS>Logical block size: 64(0x000040) bytes\n<TS>Data pattern: READ FROM FILE\n"
                        "<TS>Requested file count: 3\n<TS>Completed file count: 3\n");
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 33, 66, 100, 133, 0}));

    // An empty file writes nothing, and every pass still counts.
    drv().answerFileDialog(writeFile("empty.bin", {}).c_str());
    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "64", .loops = "2", .pattern = IDC_WRITE_FILE_CONTENTS}));
    EXPECT_TRUE(sentOf(0x0A).empty());
    EXPECT_NE(newLog().find("<TS>Completed file count: 2\n"), std::string::npos);

    // A file that cannot be opened: the box, no command, the count 0 and the last command's texts.
    drv().answerFileDialog(windowsPath("nothere.bin").c_str());
    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "64", .pattern = IDC_WRITE_FILE_CONTENTS}));
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(std::string(boxes()[0].text).find("nothere.bin"), std::string::npos);
    EXPECT_EQ(newLog(), "\n<TS>Write\n<TS>Data compression: ON\n<TS>Fixed transfers: DISABLED\n"
                        "<TS>Logical block size: 64(0x000040) bytes\n<TS>Data pattern: READ FROM FILE\n"
                        "<TS>Requested file count: 1\n<TS>Completed file count: 0\n" +
                            deviceTexts());
}

TEST_F(WriteTool, ATransferLargerThanTheAdapterTakesEndsAtTheFirstWrite) {
    const UINT max = g_nMaxTransferLength;
    CString block;
    block.Format("%u", max);
    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "2", .block = block.GetString(), .loops = "5"}));
    EXPECT_TRUE(sentOf(0x0A).empty());  // refused before it was sent
    EXPECT_EQ(sentOf(0x15).size(), 1u);
    EXPECT_EQ(drive_->modeSettings().blockLength, max);
    const std::string log = newLog();
    EXPECT_NE(log.find("<TS>Requested command count: 5\n<TS>Completed command count: 0\n" + deviceTexts()),
              std::string::npos);
    EXPECT_NE(deviceTexts().find("CDB: 0A 01 00 00 02 00"), std::string::npos);
    EXPECT_NE(deviceTexts().find("ERROR: 0x123001 (Buffer Overrun Error."), std::string::npos) << deviceTexts();
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 20, 0}));
}

TEST_F(WriteTool, AFailedWriteEndsTheLoopWithItsTexts) {
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                          {.opcode = 0x0A, .nth = 2});
    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "512", .loops = "3", .pattern = IDC_WRITE_ALL_ZEROS}));
    EXPECT_EQ(sentOf(0x0A).size(), 2u);
    EXPECT_NE(newLog().find("<TS>Requested command count: 3\n<TS>Completed command count: 1\n" + deviceTexts()),
              std::string::npos);

    // A refused MODE SENSE: the count 0 and its texts, no write.
    auto m = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                          {.opcode = 0x1A});
    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "512"}));
    ASSERT_EQ(sent().size(), 1u);
    const std::string log = newLog();
    const std::string tail = "<TS>Requested command count: 1\n<TS>Completed command count: 0\n" + deviceTexts();
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST_F(WriteTool, ReadVerifiesWhatWriteWroteWithTheSamePatternAndSeed) {
    for (int pattern : {IDC_WRITE_INCR_WORD, IDC_WRITE_RANDOM}) {
        SCOPED_TRACE(pattern);
        onWorker([] { ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 1200), 0u); });
        run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "1000", .loops = "3", .pattern = pattern, .seed = "7"}));
        ASSERT_EQ(sentOf(0x0A).size(), 3u);
        onWorker([] { ASSERT_EQ(g_pCurrentDevice->Rewind(0, 1, 1200), 0u); });
        const int readRadio = pattern == IDC_WRITE_RANDOM ? IDC_READ_RANDOM : IDC_READ_INCR_WORD;
        run(ID_SCSI_READ, IDD_READ, [readRadio](afx::ui::DialogScript& s) {
            s.type(IDC_READ_TRANSFER_LENGTH, "1000").type(IDC_READ_LOOP_COUNT, "3");
            s.check(IDC_READ_FIXED, BST_UNCHECKED).check(IDC_READ_VERIFY).click(readRadio);
            if (readRadio == IDC_READ_RANDOM) s.type(IDC_READ_SEED, "7");
            s.click(IDC_READ_EXECUTE);
        });
        EXPECT_TRUE(boxes().empty());
        EXPECT_NE(newLog().find("<TS>Completed command count: 3\n"), std::string::npos) << newLog();
    }
    // The random blocks are the run-time generator's sequence seeded once per run.
    Bytes expected(1000);
    crt::srand(7);
    FillRandomPattern(expected.data(), expected.size());
    const auto blocks = tapeBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0], expected);
    EXPECT_EQ(blocks[1], expected);
}

TEST_F(WriteTool, TheDialogShowsItsRecordAndChecksItsRanges) {
    auto first = run(ID_SCSI_WRITE, IDD_WRITE, [](afx::ui::DialogScript& d) { d.cancel(); });
    EXPECT_STREQ(first.control(IDC_WRITE_TRANSFER_LENGTH)->text, "65536");
    EXPECT_STREQ(first.control(IDC_WRITE_BLOCK_LENGTH)->text, "65536");
    EXPECT_STREQ(first.control(IDC_WRITE_LOOP_COUNT)->text, "1");
    EXPECT_STREQ(first.control(IDC_WRITE_SEED)->text, "0");
    EXPECT_STREQ(first.control(IDC_WRITE_FILE)->text, "C:\\input.bin");
    EXPECT_EQ(first.control(IDC_WRITE_FIXED)->check, BST_UNCHECKED);
    EXPECT_FALSE(first.control(IDC_WRITE_BLOCK_LENGTH)->enabled);
    EXPECT_EQ(first.control(IDC_WRITE_RANDOM)->check, BST_CHECKED);
    EXPECT_EQ(first.control(IDC_WRITE_COMPRESSION_ON)->check, BST_CHECKED);
    EXPECT_TRUE(first.control(IDC_WRITE_SEED)->enabled);
    EXPECT_FALSE(first.control(IDC_WRITE_FILE)->enabled);
    EXPECT_FALSE(first.control(IDC_WRITE_BROWSE)->enabled);

    for (WriteInput bad : {WriteInput{.loops = "0"}, WriteInput{.seed = "1000"}, WriteInput{.transfer = "16777216"}}) {
        run(ID_SCSI_WRITE, IDD_WRITE, write(bad));
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(boxes().size(), 1u);
    }
    EXPECT_EQ(g_Settings.m_pWriteSettings->m_nLoopCount, 1u);

    run(ID_SCSI_WRITE, IDD_WRITE, write({.transfer = "4", .block = "512", .loops = "2", .pattern = IDC_WRITE_ALL_ZEROS, .compression = false}));
    const CWriteSettings& s = *g_Settings.m_pWriteSettings;
    EXPECT_EQ(s.m_nFixed, IDC_WRITE_FIXED);
    EXPECT_EQ(s.m_nCompression, IDC_WRITE_COMPRESSION_OFF);
    EXPECT_EQ(s.m_nPattern, IDC_WRITE_ALL_ZEROS);
    EXPECT_EQ(s.m_nTransferLength, 4u);
    EXPECT_EQ(s.m_nBlockLength, 512u);
    EXPECT_EQ(s.m_nLoopCount, 2u);
    auto again = run(ID_SCSI_WRITE, IDD_WRITE, [](afx::ui::DialogScript& d) { d.cancel(); });
    EXPECT_EQ(again.control(IDC_WRITE_FIXED)->check, BST_CHECKED);
    EXPECT_TRUE(again.control(IDC_WRITE_BLOCK_LENGTH)->enabled);
    EXPECT_EQ(again.control(IDC_WRITE_ALL_ZEROS)->check, BST_CHECKED);
    EXPECT_FALSE(again.control(IDC_WRITE_SEED)->enabled);
    EXPECT_EQ(again.control(IDC_WRITE_COMPRESSION_OFF)->check, BST_CHECKED);
}

TEST(WriteSize, TheTransferSizeDoesNotWrap) {
    CWriteSettings s;
    s.m_nFixed = IDC_WRITE_FIXED;
    s.m_nTransferLength = 65536;
    s.m_nBlockLength = 65536;
    EXPECT_EQ(WriteTransferSize(s), 0x100000000ull);
    s.m_nTransferLength = 0;
    EXPECT_EQ(WriteTransferSize(s), 2u);
    s.m_nFixed = 0;
    s.m_nTransferLength = 777;
    EXPECT_EQ(WriteTransferSize(s), 777u);
}

}  // namespace
}  // namespace toolstest
