// Read A File from its menu command: files that Write A File put on tape come back byte for byte,
// with the reads the layout asks for; an output that cannot be made or written, a block that cannot
// be read, a refused mode page, a tape of another layout, Stop Test, and the dialog's record.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include <sys/resource.h>

#include "shell/settings/read_tools.h"
#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/read_a_file.h"
#include "tools/resource_read.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

const char* const kHeader = "\n<TS>Read A File\n<TS>Rewinding...Please wait...\n";

class ReadAFileTool : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        start();
    }
    // Write A File of `content` from its menu, as the user puts a file on tape.
    void writeToTape(const std::string& name, const Bytes& content) {
        drv().answerFileDialog(writeFile(name, content).c_str());
        run(ID_TOOLS_WRITE_A_FILE, IDD_WRITE_A_FILE,
            [](afx::ui::DialogScript& s) { s.click(IDC_WAF_BROWSE).click(IDC_WAF_EXECUTE); });
        ASSERT_NE(newLog().find("Writing the file was successful"), std::string::npos);
    }
    void readInto(const std::string& name) {
        drv().answerFileDialog(windowsPath(name).c_str());
        run(ID_TOOLS_READ_A_FILE, IDD_READ_A_FILE,
            [](afx::ui::DialogScript& s) { s.click(IDC_RAF_BROWSE).click(IDC_RAF_EXECUTE); });
    }
    Bytes output(const std::string& name) {
        std::ifstream f(tmp().file(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    // The transfer lengths of the READ(6)s sent (bytes 2-4 of each CDB), with their data lengths.
    std::vector<uint32_t> readLengths() {
        std::vector<uint32_t> v;
        for (const auto& r : sentOf(0x08)) {
            EXPECT_EQ(r.cdb[1], 0x00);  // variable, SILI clear
            EXPECT_EQ(r.timeout, 300u);
            const uint32_t n = uint32_t(r.cdb[2]) << 16 | uint32_t(r.cdb[3]) << 8 | r.cdb[4];
            EXPECT_EQ(r.length, n);
            v.push_back(n);
        }
        return v;
    }
};

TEST_F(ReadAFileTool, WhatWriteAFileStoredComesBackWithTheReadsOfItsLayout) {
    struct {
        size_t size;
        std::vector<uint32_t> reads;  // the header's, then the data blocks'
    } cases[] = {
        {0, {65536, 0}},
        {65538, {65536, 65536, 2}},
        {70000, {65536, 65536, 4464}},
        {131072, {65536, 65536, 65536, 0}},  // a multiple of 64 KB ends with a read of nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes source = counting(c.size, 7);
        writeToTape("source.bin", source);
        readInto("copy" + std::to_string(c.size) + ".bin");
        EXPECT_EQ(readLengths(), c.reads);
        const auto got = sent();
        ASSERT_GE(got.size(), 3u);
        // The compression page read and sent back as the drive has it, then the rewind.
        EXPECT_EQ(bytesHex(got[0].cdb), "1A 00 0F 00 1C 00");
        EXPECT_EQ(bytesHex(got[1].cdb), "15 10 00 00 1C 00");
        EXPECT_EQ(got[1].dataOut[0], 0);
        EXPECT_EQ(bytesHex(got[2].cdb), "01 00 00 00 00 00");
        EXPECT_EQ(got[2].timeout, 1200u);
        EXPECT_EQ(output("copy" + std::to_string(c.size) + ".bin"), source);
        EXPECT_EQ(newLog(), std::string(kHeader) + "<TS>This operation SUCCEEDED\n");
    }
    EXPECT_STREQ(g_Settings.m_pReadAFileSettings->GetFileName(), windowsPath("copy131072.bin").c_str());
    // The dialog shows the path of the record.
    auto shown = run(ID_TOOLS_READ_A_FILE, IDD_READ_A_FILE, [](afx::ui::DialogScript& s) { s.cancel(); });
    EXPECT_STREQ(shown.control(IDC_RAF_FILE)->text, windowsPath("copy131072.bin").c_str());
}

TEST_F(ReadAFileTool, AnOutputThatCannotBeMadeSendsNothing) {
    writeToTape("source.bin", counting(1000));
    readInto("no such folder\\copy.bin");
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(std::string(boxes()[0].text).find("copy.bin"), std::string::npos) << boxes()[0].text;
    EXPECT_EQ(newLog(), "\n<TS>Read A File\n<TS>Reading from the file was unsuccessful\n");
}

// While it lives, no file of the process grows past `bytes` (a write beyond comes back short, as on
// a full disk).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = SIG_DFL;
};

TEST_F(ReadAFileTool, AnOutputThatCannotBeWrittenFailsTheRunWithItsBox) {
    writeToTape("source.bin", counting(200000));
    {
        FileSizeLimit limit(100000);
        readInto("full.bin");
    }
    // The header, the first data block, and the second, whose bytes found no room.
    EXPECT_EQ(sentOf(0x08).size(), 3u);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(std::string(boxes()[0].text).find("full.bin"), std::string::npos) << boxes()[0].text;
    EXPECT_EQ(newLog(), std::string(kHeader) + "<TS>Reading from the file was unsuccessful\n");
}

TEST_F(ReadAFileTool, ABlockThatCannotBeReadEndsTheCopyAndKeepsWhatCame) {
    const Bytes source = counting(200000, 1);
    writeToTape("source.bin", source);
    {
        auto m = drive_->faults().mediumError(2);  // the second data block
        readInto("copy.bin");
        EXPECT_EQ(readLengths(), (std::vector<uint32_t>{65536, 65536, 65536}));
        EXPECT_EQ(output("copy.bin"), Bytes(source.begin(), source.begin() + 65536));
        EXPECT_NE(deviceTexts().find("CDB: 08 00 01 00 00 00"), std::string::npos);
        EXPECT_EQ(newLog(), std::string(kHeader) + "<TS>This operation FAILED\n" + deviceTexts() +
                                "<TS>Reading from the file was unsuccessful\n");
    }

    // A tape of another layout: the first four bytes of its first block taken as the length (here
    // 0x00010203), read until a read fails (the short second block, an incorrect length).
    putOnTape({65536, 3000});
    readInto("other.bin");
    EXPECT_EQ(readLengths(), (std::vector<uint32_t>{65536, 65536}));
    EXPECT_TRUE(output("other.bin").empty());
    EXPECT_TRUE(newLog().ends_with("<TS>This operation FAILED\n" + deviceTexts() +
                                   "<TS>Reading from the file was unsuccessful\n"));
}

TEST_F(ReadAFileTool, ARefusedModePageStillRewindsButReadsNothing) {
    writeToTape("source.bin", counting(1000));
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
                                          {.opcode = 0x15});
    readInto("copy.bin");
    ASSERT_EQ(sent().size(), 3u);
    EXPECT_EQ(sent()[1].cdb[0], 0x15);
    EXPECT_EQ(sent()[2].cdb[0], 0x01);
    EXPECT_TRUE(output("copy.bin").empty());
    EXPECT_EQ(newLog(), "\n<TS>Read A File\n" + deviceTexts() +
                            "<TS>Rewinding...Please wait...\n<TS>Reading from the file was unsuccessful\n");
}

TEST_F(ReadAFileTool, StopTestEndsTheCopyWithTheSuccessLine) {
    const Bytes source = counting(8 * 65536, 5);
    writeToTape("source.bin", source);
    // Stopped while the third data block is on its way: it completes and is kept, no more is read.
    runAndStop(ID_TOOLS_READ_A_FILE, IDD_READ_A_FILE,
               [this](afx::ui::DialogScript& s) {
                   drv().answerFileDialog(windowsPath("part.bin").c_str());
                   s.click(IDC_RAF_BROWSE).click(IDC_RAF_EXECUTE);
               },
               0x08, 4);
    EXPECT_EQ(sentOf(0x08).size(), 4u);
    EXPECT_EQ(output("part.bin"), Bytes(source.begin(), source.begin() + 3 * 65536));
    EXPECT_EQ(newLog(), std::string(kHeader) + "<TS>This operation SUCCEEDED\n"
                                               "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");
}

}  // namespace
}  // namespace toolstest
