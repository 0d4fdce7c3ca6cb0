// Write A File from its menu command: the header block with the length, the data blocks (the last
// the remainder, each command handing over the whole buffer), the progress, the refused files, a
// failed write, Stop Test, and the record.
#include <gtest/gtest.h>

#include "shell/settings/write_tools.h"
#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/write_a_file.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

Script writeAFile() {
    return [](afx::ui::DialogScript& s) { s.click(IDC_WAF_BROWSE).click(IDC_WAF_EXECUTE); };
}

Bytes header(DWORD length) {
    Bytes h(65536, 0);
    h[0] = BYTE(length >> 24);
    h[1] = BYTE(length >> 16);
    h[2] = BYTE(length >> 8);
    h[3] = BYTE(length);
    return h;
}

class WriteAFileTool : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        start();
    }
    void runWith(const std::string& name, const Bytes& content) {
        drv().answerFileDialog(writeFile(name, content).c_str());
        run(ID_TOOLS_WRITE_A_FILE, IDD_WRITE_A_FILE, writeAFile());
    }
};

TEST_F(WriteAFileTool, TheTapeHoldsTheHeaderThenTheFileIn64KbBlocks) {
    struct {
        size_t size;
        std::vector<size_t> blocks;     // data block lengths after the header
        std::vector<WPARAM> progress;   // between the start and end notices' 0
    } cases[] = {
        {0, {}, {0}},
        {65538, {65536, 2}, {0, 99, 100}},
        {131072, {65536, 65536}, {0, 50, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes file = counting(c.size, 3);
        runWith("file" + std::to_string(c.size) + ".bin", file);
        const auto got = sent();
        ASSERT_EQ(got.size(), 4 + c.blocks.size());
        EXPECT_EQ(bytesHex(got[0].cdb), "1A 00 0F 00 1C 00");
        EXPECT_EQ(got[1].dataOut[14] & 0x80, 0x80);  // compression on
        EXPECT_EQ(bytesHex(got[2].cdb), "01 00 00 00 00 00");
        EXPECT_EQ(got[2].timeout, 1200u);
        EXPECT_EQ(bytesHex(got[3].cdb), "0A 00 01 00 00 00");
        EXPECT_EQ(got[3].dataOut, header(static_cast<DWORD>(c.size)));
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            const auto& w = got[4 + i];
            const DWORD n = static_cast<DWORD>(c.blocks[i]);
            EXPECT_EQ(bytesHex(Bytes(w.cdb.begin() + 2, w.cdb.begin() + 5)), bytesHex({BYTE(n >> 16), BYTE(n >> 8), BYTE(n)}));
            EXPECT_EQ(w.length, 65536u);  // the whole buffer is handed over; the drive takes n bytes
        }
        // What the tape holds: the header, then the file's bytes in order.
        std::vector<Bytes> expected{header(static_cast<DWORD>(c.size))};
        size_t at = 0;
        for (size_t n : c.blocks) {
            expected.emplace_back(file.begin() + at, file.begin() + at + n);
            at += n;
        }
        EXPECT_EQ(tapeBlocks(), expected);
        EXPECT_EQ(newLog(), "\n<TS>Write A File\n<TS>Rewinding...Please wait...\n<TS>Writing the file was successful\n");
        std::vector<WPARAM> posted{0};
        posted.insert(posted.end(), c.progress.begin(), c.progress.end());
        posted.push_back(0);
        EXPECT_EQ(progress(), posted);
    }
    EXPECT_STREQ(g_Settings.m_pWriteAFileSettings->GetFileName(), windowsPath("file131072.bin").c_str());
}

TEST_F(WriteAFileTool, AnOddSizeOrAMissingFileSendsNothing) {
    runWith("odd.bin", counting(3));
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Don't know how to write odd file sizes");
    EXPECT_EQ(newLog(), "\n<TS>Write A File\n<TS>Writing the file was unsuccessful\n" + deviceTexts());

    drv().answerFileDialog(windowsPath("absent.bin").c_str());
    run(ID_TOOLS_WRITE_A_FILE, IDD_WRITE_A_FILE, writeAFile());
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(std::string(boxes()[0].text).find("absent.bin"), std::string::npos);
    EXPECT_EQ(newLog(), "\n<TS>Write A File\n<TS>Writing the file was unsuccessful\n" + deviceTexts());
}

TEST_F(WriteAFileTool, FailuresBeforeAndDuringTheCopy) {
    // A refused MODE SENSE: no MODE SELECT, the rewind still runs, then the unsuccessful line.
    {
        auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                              {.opcode = 0x1A});
        runWith("a.bin", counting(100));
        ASSERT_EQ(sent().size(), 2u);
        EXPECT_EQ(sent()[1].cdb[0], 0x01);
        EXPECT_TRUE(sentOf(0x0A).empty());
        EXPECT_NE(newLog().find("\n<TS>Write A File\n<TS>START: "), std::string::npos);  // the MODE SENSE's texts
        EXPECT_NE(newLog().find("<TS>Rewinding...Please wait...\n<TS>Writing the file was unsuccessful\n"),
                  std::string::npos);
    }
    // A failed data write ends the copy with that write's texts.
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                          {.opcode = 0x0A, .nth = 2});
    runWith("b.bin", counting(200000));
    EXPECT_EQ(sentOf(0x0A).size(), 2u);
    EXPECT_EQ(newLog(), "\n<TS>Write A File\n<TS>Rewinding...Please wait...\n<TS>Writing the file was unsuccessful\n" +
                            deviceTexts());
    EXPECT_NE(deviceTexts().find("CDB: 0A 00 01 00 00 00"), std::string::npos);
}

TEST_F(WriteAFileTool, StopTestEndsTheCopyBetweenBlocks) {
    drv().answerFileDialog(writeFile("long.bin", counting(10 * 65536)).c_str());
    runAndStop(ID_TOOLS_WRITE_A_FILE, IDD_WRITE_A_FILE, writeAFile(), 0x0A, 3);
    EXPECT_EQ(sentOf(0x0A).size(), 3u);  // the header and two blocks
    EXPECT_EQ(newLog(), "\n<TS>Write A File\n<TS>Rewinding...Please wait...\n<TS>Writing the file was successful\n"
                        "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");
}

}  // namespace
}  // namespace toolstest
