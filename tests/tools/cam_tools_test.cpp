// The two CAM tools from their menu commands: Convert CAM Files (the hexadecimal groups, the dropped
// last byte, the "Binary" folder and its names, the failures) and the 5163 CAM Test (the range
// check and the odd-size box, the blocks written with their stale tails, the verify and its
// failure lines, the progress, Stop Test, the folder left current).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "shell/settings/engineering_tools.h"
#include "sim/faults.h"
#include "tests/support/fixtures.h"
#include "tests/tools/engineering_fixture.h"
#include "tools/convert_cam_files.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

// ---- Convert CAM Files --------------------------------------------------------------------------

TEST(CamLine, GroupsOfThreeReadAsHexadecimal) {
    struct {
        const char* line;
        const char* bytes;
    } cases[] = {
        {"0A 1B 2C", "0A 1B 2C"},
        {"0A1B2C", "0A B2"},          // 1 and C are taken as separators
        {"0A 1B 2", "0A 1B 02"},      // a last group of one digit
        {"ff-7f-", "FF 7F"},          // any separator, lower-case digits
        {" A  B", "0A 0B"},           // leading blanks skipped
        {"G1 1G zz", "00 01 00"},     // reading stops at a non-digit; none gives 0
        {"", ""},
        {"-1 +2 0x", "00 00 00"},     // no sign, no prefix
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<BYTE> b;
        AppendCamLineBytes(c.line, b);
        EXPECT_EQ(bytesHex(b), c.bytes);
    }
}

TEST(CamLine, TheBinaryNameEndsInBin) {
    EXPECT_STREQ(CamBinaryName("vector1.hex"), "vector1.bin");
    EXPECT_STREQ(CamBinaryName("abc"), "bin");
    EXPECT_STREQ(CamBinaryName("ab"), "bin");  // never indexed before its start
    EXPECT_STREQ(CamBinaryName(""), "bin");
    EXPECT_STREQ(CamBinaryName("x.txt"), "x.bin");
}

class ConvertCamFiles : public EngineeringFixture {
protected:
    void SetUp() override {
        EngineeringFixture::SetUp();
        start();
    }
    // Browse picks `pick` (a file of the folder), then Execute.
    void convert(const std::string& pick) {
        drv().answerFileDialog(pick.c_str());
        run(ID_TOOLS_CONVERT_CAM_FILES, IDD_CONVERT_CAM_FILES,
            [](afx::ui::DialogScript& s) { s.click(IDC_CONV_BROWSE).click(IDC_CONV_EXECUTE); });
    }
};

TEST_F(ConvertCamFiles, EachFileBecomesItsBinaryLessTheLastByte) {
    writeText("hex/a.hex", "0A 1B 2C\r\n3D\r\n");
    writeText("hex/b.hex", "0A1B2C\r\n3D\r\n");
    // 16 bytes over three lines give 15.
    writeText("hex/c.hex", "00 11 22 33 44 55\r\n66 77 88 99 AA BB\r\nCC DD EE FF\r\n");
    writeText("hex/ab", "01 02 03\r\n");
    writeText("hex/one.hex", "7E\r\n");
    makeFolder("hex/sub");
    convert("C:\\hex\\a.hex");

    EXPECT_EQ(bytesHex(readFile("hex/Binary/a.bin")), "0A 1B 2C");
    EXPECT_EQ(bytesHex(readFile("hex/Binary/b.bin")), "0A B2");
    EXPECT_EQ(bytesHex(readFile("hex/Binary/c.bin")), "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE");
    EXPECT_EQ(bytesHex(readFile("hex/Binary/bin")), "01 02");  // a two-character name
    EXPECT_TRUE(readFile("hex/Binary/one.bin").empty());
    EXPECT_FALSE(exists("hex/Binary/sub"));
    // Regular files only, in the search's order; "Binary" and "sub" are folders.
    EXPECT_EQ(newLog(),
              "\n<TS>Convert 5163 CAM Files\n"
              "<TS>PROCESSING: C:\\hex\\a.hex\n<TS>PROCESSING: C:\\hex\\ab\n<TS>PROCESSING: C:\\hex\\b.hex\n"
              "<TS>PROCESSING: C:\\hex\\c.hex\n<TS>PROCESSING: C:\\hex\\one.hex\n<TS>Execution PASSED.\n");
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 20, 40, 60, 80, 100, 100, 0}));
    EXPECT_TRUE(sent().empty()) << "nothing goes to the drive";
    EXPECT_EQ(currentFolder(), tmp().file("hex")) << "the folder stays current";
    EXPECT_STREQ(g_Settings.m_pConvertCamFilesSettings->GetFolder(), "C:\\hex\\a.hex");

    // A second run overwrites the outputs.
    writeText("hex/a.hex", "01 02 03 04\r\n");
    convert("C:\\hex\\a.hex");
    EXPECT_EQ(bytesHex(readFile("hex/Binary/a.bin")), "01 02 03");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ConvertCamFiles, AnEmptyFolderPassesAfterMakingBinary) {
    makeFolder("empty");
    convert("C:\\empty\\x.hex");
    EXPECT_TRUE(std::filesystem::is_directory(tmp().file("empty/Binary")));
    EXPECT_EQ(newLog(), "\n<TS>Convert 5163 CAM Files\n<TS>Execution PASSED.\n");
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 0, 0}));
}

TEST_F(ConvertCamFiles, AFolderThatCannotBeEnteredFails) {
    const std::string before = currentFolder();
    convert("C:\\missing\\x.hex");
    EXPECT_EQ(newLog(),
              "\n<TS>Convert 5163 CAM Files\n<TS>Cannot change to directory: C:\\missing"
              "<TS>Execution FAILED.\n");
    // "Binary" is made in the folder that was current.
    EXPECT_TRUE(std::filesystem::is_directory(before + "/Binary"));
    std::filesystem::remove(before + "/Binary");
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 0}));
}

// A FIFO among the files would be waited on, a device read without end: the run fails there as at a
// file that cannot be opened, with the file-error box, and the line that names it and why.
TEST_F(ConvertCamFiles, AFifoOrADeviceAmongTheFilesIsNamedAndFailsTheRun) {
    for (const char* kind : {"FIFO (named pipe)", "device"}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove_all(tmp().file("hex"));
        writeText("hex/a.hex", "01 02\r\n");
        if (std::string(kind) == "device") {
            std::filesystem::create_symlink("/dev/zero", tmp().file("hex/b.hex"));
        } else {
            ASSERT_EQ(0, ::mkfifo(tmp().file("hex/b.hex").c_str(), 0600));
        }
        EXPECT_TRUE(
            vrktest::returnsWithoutAWriter(tmp().file("hex/b.hex"), [&] { convert("C:\\hex\\a.hex"); }));
        EXPECT_EQ(newLog(), std::string("\n<TS>Convert 5163 CAM Files\n<TS>PROCESSING: C:\\hex\\a.hex\n"
                                        "<TS>PROCESSING: C:\\hex\\b.hex\n<TS>Input file b.hex is a ") +
                                kind + ", not a file\n<TS>Execution FAILED.\n");
        EXPECT_FALSE(exists("hex/Binary/b.bin"));
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_STREQ(boxes()[0].text, "Access to b.hex was denied.");
    }
}

TEST_F(ConvertCamFiles, AnOutputThatCannotBeMadeFailsWithoutABox) {
    writeText("hex/a.hex", "01 02\r\n");
    writeText("hex/b.hex", "03 04\r\n");
    makeFolder("hex/Binary/b.bin");  // a folder where the output of b.hex goes
    convert("C:\\hex\\a.hex");
    EXPECT_EQ(bytesHex(readFile("hex/Binary/a.bin")), "01");  // converted before the failure
    EXPECT_EQ(newLog(),
              "\n<TS>Convert 5163 CAM Files\n<TS>PROCESSING: C:\\hex\\a.hex\n<TS>PROCESSING: C:\\hex\\b.hex\n"
              "<TS>Execution FAILED.\n");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 50, 100, 0}));
}

// ---- 5163 CAM Test --------------------------------------------------------------------------------

class CamTest : public EngineeringFixture {
protected:
    void SetUp() override {
        EngineeringFixture::SetUp();
        start();
    }
    afx::ui::ScriptedDriver::DialogRecord camTest(const std::string& pick, const char* blockSize) {
        drv().answerFileDialog(pick.c_str());
        return run(ID_TOOLS_CAM_TEST, IDD_CAM_TEST, [blockSize](afx::ui::DialogScript& s) {
            s.click(IDC_CAM_BROWSE).type(IDC_CAM_BLOCK_SIZE, blockSize).click(IDC_CAM_EXECUTE);
        });
    }
    static std::string title(int blockSize) {
        CString t;
        t.Format("\n<TS>5163 CAM Test\n<TS>Data compression: ON\n<TS>Fixed transfers: DISABLED\n"
                 "<TS>Logical block size: %d(0x%06X) bytes\n",
                 blockSize, blockSize);
        return t.GetString();
    }
    std::vector<uint8_t> opcodes() const {
        std::vector<uint8_t> v;
        for (const auto& r : sent()) v.push_back(r.cdb[0]);
        return v;
    }
};

TEST_F(CamTest, TheBlockSizeIsCheckedByTheDialogThenForOddness) {
    writeText("cam/a.bin", std::string(100, 'x'));
    // Outside 1024 .. the adapter's maximum: the framework's range message, the dialog stays.
    for (const std::string& size : {std::string("1023"), std::to_string(g_nMaxTransferLength + 2)}) {
        SCOPED_TRACE(size);
        const auto d = camTest("C:\\cam\\a.bin", size.c_str());
        EXPECT_TRUE(d.cancelledByDriver);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_NE(std::string(boxes()[0].text).find("1024"), std::string::npos);
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(g_Settings.m_pCamTestSettings->m_nBlockSize, 1024u);
    }
    // 1025 passes the range and is refused by the worker before any command.
    camTest("C:\\cam\\a.bin", "1025");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Odd values for block size(s) is/are illegal\nERROR");
    EXPECT_TRUE(boxes()[0].fromWorker);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(newLog(), "");
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 0}));
    EXPECT_EQ(g_Settings.m_pCamTestSettings->m_nBlockSize, 1025u);
    EXPECT_STREQ(g_Settings.m_pCamTestSettings->GetFolder(), "C:\\cam\\a.bin");
}

// A file of the folder that is no file, or one too large to be held for the verify, ends the run as
// a file that cannot be opened ends it (its box), with the line that names it and why; nothing of
// it reaches the tape.
TEST_F(CamTest, AFifoADeviceOrAFileTooLargeEndsTheRunAsAFileThatCannotBeOpened) {
    const struct {
        const char* kind;
        const char* why;
    } cases[] = {{"fifo", "is a FIFO (named pipe), not a file"},
                 {"device", "is a device, not a file"},
                 {"large", "is too large (16777218 bytes; at most 16777216)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::filesystem::remove_all(tmp().file("cam"));
        makeFolder("cam");
        const std::string file = tmp().file("cam/b.bin");
        if (std::string(c.kind) == "fifo") {
            ASSERT_EQ(0, ::mkfifo(file.c_str(), 0600));
        } else if (std::string(c.kind) == "device") {
            std::filesystem::create_symlink("/dev/zero", file);
        } else {
            writeText("cam/b.bin", "");
            std::filesystem::resize_file(file, (1u << 24) + 2);  // sparse
        }
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(file, [&] { camTest("C:\\cam\\b.bin", "1024"); }));
        EXPECT_EQ(newLog(), title(1024) + "<TS>PROCESSING: C:\\cam\\b.bin\n<TS>Input file b.bin " + c.why + "\n");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_STREQ(boxes()[0].text, "Access to b.bin was denied.");
        EXPECT_EQ(opcodes(), (std::vector<uint8_t>{0x00, 0x1A, 0x15})) << "no rewind, write or read";
    }
}

TEST_F(CamTest, AnEmptyFolderSendsNoTapeCommand) {
    makeFolder("cam/sub");
    camTest("C:\\cam\\x.bin", "1024");
    EXPECT_EQ(opcodes(), (std::vector<uint8_t>{0x00, 0x1A, 0x15}));
    EXPECT_EQ(sent()[2].dataOut[14] & 0x80, 0x80) << "compression on";
    EXPECT_EQ(newLog(), title(1024));
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 0, 0}));
}

TEST_F(CamTest, AShortLastChunkKeepsThePreviousChunksTailAndTheVerifyExpectsIt) {
    const Bytes file = counting(1500, 7);
    writeData("cam/a.bin", file);
    writeData("cam/b.bin", counting(100, 200));
    camTest("C:\\cam\\a.bin", "1024");

    // Per file: rewind, the blocks, rewind, the reads.
    EXPECT_EQ(opcodes(), (std::vector<uint8_t>{0x00, 0x1A, 0x15, 0x01, 0x0A, 0x0A, 0x01, 0x08, 0x08, 0x01, 0x0A, 0x01,
                                               0x08}));
    const auto got = sent();
    EXPECT_EQ(bytesHex(got[3].cdb), "01 00 00 00 00 00");
    EXPECT_EQ(got[3].timeout, 1200u);
    EXPECT_EQ(bytesHex(got[4].cdb), "0A 00 00 04 00 00");
    EXPECT_EQ(got[4].timeout, 300u);
    EXPECT_EQ(bytesHex(got[7].cdb), "08 00 00 04 00 00");

    // The second file's block ends in the first file's stale bytes.
    Bytes second(file.begin() + 1024, file.end());
    second.insert(second.end(), file.begin() + 476, file.begin() + 1024);
    Bytes third = counting(100, 200);
    third.insert(third.end(), second.begin() + 100, second.end());
    EXPECT_EQ(tapeBlocks(), (std::vector<Bytes>{third}));  // the tape holds the last file only
    EXPECT_EQ(got[5].dataOut, second);
    EXPECT_EQ(got[4].dataOut, Bytes(file.begin(), file.begin() + 1024));

    EXPECT_EQ(newLog(), title(1024) + "<TS>PROCESSING: C:\\cam\\a.bin\n<TS>PROCESSING: C:\\cam\\b.bin\n");
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 50, 100, 0, 0}));
    EXPECT_EQ(currentFolder(), tmp().file("cam"));
}

TEST_F(CamTest, TheFirstDifferenceEndsTheRunWithItsThreeLines) {
    writeData("cam/a.bin", counting(2048, 1));
    writeData("cam/b.bin", counting(10));
    struct {
        size_t offset;
        uint32_t nthRead;
        const char* lines;
    } cases[] = {
        {0, 1, "<TS>Value written = 0x01, value read back = 0xFE\n<TS>Byte 1 within the binary file caused this error\n"},
        {5, 2,
         "<TS>Value written = 0x06, value read back = 0xF9\n<TS>Byte 1030 within the binary file caused this error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        auto fault = drive_->faults().corruptData(c.offset, 0xFF, {.opcode = 0x08, .nth = c.nthRead});
        camTest("C:\\cam\\a.bin", "1024");
        EXPECT_EQ(newLog(), title(1024) + "<TS>PROCESSING: C:\\cam\\a.bin\n<TS>Data write/read verification failure\n" +
                                c.lines);
        EXPECT_EQ(sentOf(0x08).size(), c.nthRead) << "no read after the difference";
        EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 0, 0})) << "b.bin is not begun";
        EXPECT_EQ(currentFolder(), tmp().file("cam"));
    }
}

TEST_F(CamTest, StopTestEndsTheWritesAndTheRunWithoutAVerify) {
    writeData("cam/a.bin", counting(8192));
    drv().answerFileDialog("C:\\cam\\a.bin");
    runAndStop(ID_TOOLS_CAM_TEST, IDD_CAM_TEST, [](afx::ui::DialogScript& s) {
        s.click(IDC_CAM_BROWSE).type(IDC_CAM_BLOCK_SIZE, "1024").click(IDC_CAM_EXECUTE);
    }, 0x0A, 3);
    EXPECT_EQ(sentOf(0x0A).size(), 3u);
    EXPECT_EQ(sentOf(0x01).size(), 2u) << "the rewind after the writes is sent and reports the stop";
    EXPECT_TRUE(sentOf(0x08).empty());
    EXPECT_EQ(newLog(), title(1024) + "<TS>PROCESSING: C:\\cam\\a.bin\n"
                                      "<TS>-------PREVIOUS PROCESS TERMINATED BY USER!!!!-------\n");
}

TEST_F(CamTest, ATapeThatIsNotReadyOrAFolderThatCannotBeEnteredEndsTheRun) {
    {
        auto fault = drive_->faults().failCommand(sim::status::kCheckCondition,
                                                  sim::Sense::fixed(sim::key::kNotReady, sim::asc::kMediumNotPresent),
                                                  {.opcode = 0x00});
        writeText("cam/a.bin", "x");
        camTest("C:\\cam\\a.bin", "1024");
        EXPECT_EQ(newLog(), deviceTexts());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_STREQ(boxes()[0].text, "Please insert tape....then proceed");
        EXPECT_EQ(sent().size(), 1u);
    }
    const std::string before = currentFolder();
    camTest("C:\\nowhere\\a.bin", "1024");
    EXPECT_EQ(newLog(), title(1024) + "<TS>Cannot change to directory: C:\\nowhere");
    EXPECT_EQ(sent().size(), 3u);
    EXPECT_EQ(currentFolder(), before);
}

TEST_F(CamTest, APathWithForwardSlashesNamesItsFolder) {
    writeData("cam/a.bin", counting(1024));
    camTest("C:/cam/a.bin", "1024");
    EXPECT_EQ(newLog(), title(1024) + "<TS>PROCESSING: C:/cam\\a.bin\n");
    EXPECT_EQ(sentOf(0x08).size(), 1u);
}

}  // namespace
}  // namespace toolstest
