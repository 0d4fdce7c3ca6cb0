// Write/Read Pattern from its menu command: the size sweep over a folder tree in variable and fixed
// mode, the block length set before each fixed command, the read pass meeting every block, the
// verification, the folder from Browse, the stop and error lines, and the folder scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "sim/faults.h"
#include "tests/tools/tools_fixture.h"
#include "tools/write_read_pattern.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

struct WrpInput {
    bool fixed = false;
    const char* maximum = nullptr;  // as the dialog opened when not set
    const char* iterations = "1";
    bool verify = true;
    const char* browse = "C:\\tree\\pick.any";  // the file the user picks in the folder
};

Script wrPattern(const WrpInput& in) {
    return [in](afx::ui::DialogScript& s) {
        s.click(in.fixed ? IDC_WRP_FIXED : IDC_WRP_VARIABLE).type(IDC_WRP_ITERATIONS, in.iterations);
        if (in.maximum) s.type(IDC_WRP_MAXIMUM, in.maximum);
        s.check(IDC_WRP_VERIFY, in.verify ? BST_CHECKED : BST_UNCHECKED);
        if (in.browse) s.click(IDC_WRP_FOLDER_BROWSE);
        s.click(IDC_WRP_EXECUTE);
    };
}

class WrPatternTool : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        start();
        std::filesystem::create_directories(tmp().file("tree"));
    }
    void runWith(const WrpInput& in) {
        if (in.browse) drv().answerFileDialog(in.browse);
        run(ID_TOOLS_WRITE_READ_PATTERN, IDD_WRITE_READ_PATTERN, wrPattern(in));
    }
    static std::vector<size_t> lengths(const std::vector<devicetest::Received>& v) {
        std::vector<size_t> n;
        for (const auto& r : v) n.push_back(r.length);
        return n;
    }
};

TEST_F(WrPatternTool, ATenByteFileInVariableModeWritesTwoAndFourBytes) {
    const Bytes file = counting(10, 0x40);
    writeFile("tree/ten.bin", file);
    runWith({});
    const auto writes = sentOf(0x0A), reads = sentOf(0x08);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(bytesHex(writes[0].cdb), "0A 00 00 00 02 00");
    EXPECT_EQ(bytesHex(writes[0].dataOut), "40 41");
    EXPECT_EQ(bytesHex(writes[1].cdb), "0A 00 00 00 04 00");
    EXPECT_EQ(bytesHex(writes[1].dataOut), "42 43 44 45");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(bytesHex(reads[0].cdb), "08 00 00 00 02 00");
    EXPECT_EQ(bytesHex(reads[1].cdb), "08 00 00 00 04 00");
    EXPECT_TRUE(drive_->modeSettings().compression);
    EXPECT_EQ(newLog(), "\n<TS>Write/Read Pattern\n<TS>Variable transfers enabled\n<TS>Total test iterations = 1\n"
                        "<TS>Maximum transfer size " +
                            std::to_string(g_nMaxTransferLength) + " (0x" +
                            [] {
                                char b[16];
                                std::snprintf(b, sizeof b, "%08X", g_nMaxTransferLength);
                                return std::string(b);
                            }() +
                            ")\n<TS>Writing with Compression enabled\n"
                            "<TS>Building file list in directory C:\\tree\n<TS>Starting loop iteration 0\n"
                            "<TS>Rewinding...Please wait...\n<TS>Completed the rewinding phase\n"
                            "<TS>Writing...Please wait!\n<TS>Stopped writing on transfer size: (0x00000004)\n"
                            "<TS>Rewinding...Please wait...\n<TS>Completed the rewinding phase\n"
                            "<TS>Reading & Verifing...Please wait!\n<TS>Stopped reading on transfer size: (0x00000004)\n"
                            "<TS>Completed loop iteration 0\n\n<TS>Processed 1 iterations\n"
                            "<TS>Writing and reading a pattern was successful\n");
}

TEST_F(WrPatternTool, FixedModeSetsTheBlockLengthBeforeEachCommandAndDropsToOneBlock) {
    // A maximum of 16: two blocks of 2, 4, 6 bytes, then (8 > 16 / 2 - 2) one block of 8 ... 16.
    writeFile("tree/big.bin", counting(400));
    runWith({.fixed = true, .maximum = "16", .iterations = "2"});
    const auto writes = sentOf(0x0A);
    std::vector<std::string> cdbs;
    for (const auto& w : writes) cdbs.push_back(bytesHex(w.cdb));
    const std::vector<std::string> perPass = {"0A 01 00 00 02 00", "0A 01 00 00 02 00", "0A 01 00 00 02 00",
                                              "0A 01 00 00 01 00", "0A 01 00 00 01 00", "0A 01 00 00 01 00",
                                              "0A 01 00 00 01 00", "0A 01 00 00 01 00"};
    std::vector<std::string> twice = perPass;
    twice.insert(twice.end(), perPass.begin(), perPass.end());
    EXPECT_EQ(cdbs, twice);
    EXPECT_EQ(lengths(writes), (std::vector<size_t>{4, 8, 12, 8, 10, 12, 14, 16, 4, 8, 12, 8, 10, 12, 14, 16}));
    // Each command's MODE SELECT carries its block length; the read pass repeats them.
    std::vector<BYTE> blockLengths;
    for (const auto& r : sentOf(0x15)) blockLengths.push_back(r.dataOut[11]);
    const std::vector<BYTE> sweep{2, 4, 6, 8, 10, 12, 14, 16};
    std::vector<BYTE> expected{blockLengths.front()};  // the compression page at the start
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), sweep.begin(), sweep.end());
    EXPECT_EQ(blockLengths, expected);
    EXPECT_EQ(lengths(sentOf(0x08)), lengths(writes));
    EXPECT_EQ(drive_->modeSettings().blockLength, 16u);
    const std::string log = newLog();
    EXPECT_NE(log.find("<TS>Stopped writing on block size: (0x00000010)\n"), std::string::npos);
    EXPECT_NE(log.find("<TS>Stopped reading on block size: (0x00000010)\n"), std::string::npos);
    EXPECT_NE(log.find("\n<TS>Processed 2 iterations\n<TS>Writing and reading a pattern was successful\n"),
              std::string::npos);
}

TEST_F(WrPatternTool, AMaximumOfTwoInFixedModeWritesNothing) {
    writeFile("tree/f.bin", counting(100));
    runWith({.fixed = true, .maximum = "2"});
    EXPECT_TRUE(sentOf(0x0A).empty());
    EXPECT_TRUE(sentOf(0x08).empty());
    EXPECT_EQ(sentOf(0x01).size(), 2u);
    const std::string log = newLog();
    EXPECT_NE(log.find("<TS>Stopped writing on block size: (0x00000000)\n"), std::string::npos);
    EXPECT_NE(log.find("<TS>Stopped reading on block size: (0x00000000)\n"), std::string::npos);
    EXPECT_NE(log.find("<TS>Writing and reading a pattern was successful\n"), std::string::npos);
}

TEST_F(WrPatternTool, ZeroIterationsRunNoPass) {
    writeFile("tree/f.bin", counting(100));
    runWith({.iterations = "0"});
    EXPECT_TRUE(sentOf(0x01).empty());
    EXPECT_TRUE(sentOf(0x0A).empty());
    const std::string log = newLog();
    const std::string tail = "<TS>Building file list in directory C:\\tree\n\n<TS>Processed 0 iterations\n"
                             "<TS>Writing and reading a pattern was successful\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST_F(WrPatternTool, SizesCarryOverFilesAndShortFilesAreSkipped) {
    // Scanned in the file system's order; each file is met at the size the previous one left.
    writeFile("tree/a.bin", counting(1));    // never written: shorter than 2
    writeFile("tree/b.bin", counting(12));   // 2, 4, 6 (12 bytes); 8 comes up short
    writeFile("tree/c.bin", counting(30));   // 8, 10, 12 (30 bytes); 14 comes up short
    runWith({.verify = true});
    const auto sizes = lengths(sentOf(0x0A));
    ASSERT_FALSE(sizes.empty());
    for (size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(sizes[i], 2 * (i + 1));
    EXPECT_EQ(sizes.size(), 6u);
    EXPECT_EQ(lengths(sentOf(0x08)), sizes);
    EXPECT_NE(newLog().find("<TS>Writing and reading a pattern was successful\n"), std::string::npos);
}

TEST_F(WrPatternTool, AFileChangedBetweenThePassesFailsAtTheFirstDifferingByte) {
    writeFile("tree/v.bin", counting(20));
    // The second REWIND comes after the write pass: the file changes then.
    auto rewinds = std::make_shared<int>(0);
    const std::string path = tmp().file("tree/v.bin");
    drive_->setAnswer([rewinds, path](const sim::ScsiRequest& r, sim::ScsiResult&) {
        if (r.cdb[0] == 0x01 && ++*rewinds == 2) {
            Bytes changed = counting(20);
            changed[7] ^= 0xFF;  // the 6-byte command carries file bytes 6 to 11
            FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(changed.data(), 1, changed.size(), f);
            std::fclose(f);
        }
        return false;
    });
    runWith({.verify = true});
    drive_->setAnswer({});
    // Reads of 2 and 4 bytes compare; the 6-byte read (file bytes 6 to 11) differs at its index 1.
    EXPECT_EQ(lengths(sentOf(0x08)), (std::vector<size_t>{2, 4, 6}));
    const std::string log = newLog();
    const std::string tail = "<TS>Reading & Verifing...Please wait!\n<TS>Data miscompare at index = 1 (0x00000001)"
                             "<TS>Error'd on transfer size = (0x00000006)\n\n<TS>Processed 0 iterations\n"
                             "<TS>Writing and reading a pattern was unsuccessful\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST_F(WrPatternTool, FailuresGiveTheErrorLineWithTheCurrentSize) {
    writeFile("tree/f.bin", counting(100));
    auto f = drive_->faults().failCommand(sim::status::kCheckCondition,
                                          sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
                                          {.opcode = 0x0A, .nth = 3});
    runWith({.fixed = true, .maximum = "64"});
    const std::string log = newLog();
    const std::string tail = "<TS>Writing...Please wait!\n" + deviceTexts() +
                             "<TS>Error'd on block size: (0x00000006) \n<TS>Processed 0 iterations\n"
                             "<TS>Writing and reading a pattern was unsuccessful\n";
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);

    // No cartridge: the ready check's texts and box; the error line with the first size.
    drive_->removeCartridge();
    runWith({});
    EXPECT_EQ(sent().size(), 1u);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Please insert tape....then proceed");
    EXPECT_NE(newLog().find(deviceTexts() + "<TS>Error'd on transfer size = (0x00000002)\n\n<TS>Processed 0 iterations\n"),
              std::string::npos);
}

TEST_F(WrPatternTool, AFolderThatDoesNotExistRewindsAndWritesNothing) {
    runWith({.browse = "C:\\nowhere\\x.bin"});
    EXPECT_EQ(sentOf(0x01).size(), 2u);
    EXPECT_TRUE(sentOf(0x0A).empty());
    EXPECT_NE(newLog().find("<TS>Building file list in directory C:\\nowhere\n"), std::string::npos);
    EXPECT_NE(newLog().find("<TS>Writing and reading a pattern was successful\n"), std::string::npos);
}

TEST_F(WrPatternTool, TheDialogRefusesAMaximumAboveTheAdapterAndKeepsNoRecord) {
    CString above;
    above.Format("%u", g_nMaxTransferLength + 2);
    auto d = run(ID_TOOLS_WRITE_READ_PATTERN, IDD_WRITE_READ_PATTERN, wrPattern({.maximum = above.GetString(), .browse = nullptr}));
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(boxes().size(), 1u);
    CString text;
    text.Format("The specified (MAX) transfer size is > than HBA can handle.\n The HBA can only handle %d (0x%08X) bytes",
                g_nMaxTransferLength, g_nMaxTransferLength);
    EXPECT_STREQ(boxes()[0].text, text);
    EXPECT_NE(d.result, IDOK);

    // Every opening starts from the same values.
    auto fresh = run(ID_TOOLS_WRITE_READ_PATTERN, IDD_WRITE_READ_PATTERN, [](afx::ui::DialogScript& s) { s.cancel(); });
    EXPECT_EQ(fresh.control(IDC_WRP_FIXED)->check, BST_CHECKED);
    EXPECT_EQ(fresh.control(IDC_WRP_VARIABLE)->check, BST_UNCHECKED);
    EXPECT_STREQ(fresh.control(IDC_WRP_FOLDER)->text, "C:\\");
    EXPECT_STREQ(fresh.control(IDC_WRP_ITERATIONS)->text, "1");
    CString max;
    max.Format("%u", g_nMaxTransferLength);
    EXPECT_STREQ(fresh.control(IDC_WRP_MAXIMUM)->text, max);
    EXPECT_STREQ(fresh.control(IDC_WRP_DESCRIPTION)->text,
                 "Opens all files within the user pointed directory and \r\nsub-directories. Writes all file data "
                 "and then rewinds to \r\nsubsequently verify the data on read. If fixed mode is chosen the "
                 "\r\nblock size is varied from, [(2 to 0.5(MAX) Kb) * 2 blocks] = total \r\ntransfer and then "
                 "dropping to 1 block/transfer to achieve (MAX) Kb \r\n, for each write/read command recursively. "
                 "If variable \r\nmode is chosen the transfer size is varied from, 2 to (MAX)Kb, for \r\neach "
                 "write/read command recursively. You must specify the \r\nmaximum (MAX) transfer size achievable "
                 "for the HBA that the \r\ntarget is connected. All HBA\x92s support 64Kb, but some SATA \r\nHBA\x92s "
                 "support up to 128KB, and Adaptec up to 256Kb.");
    EXPECT_STREQ(RUNTIME_CLASS(WrPattern)->m_lpszClassName, "WrPattern");
}

// A maximum of 0 would send nothing and still end "successful": the dialog refuses it with the
// framework's range prompt and stays open, in either mode.
TEST_F(WrPatternTool, TheDialogRefusesAMaximumOfZeroWithTheRangePrompt) {
    writeFile("tree/f.bin", counting(100));
    for (const bool fixed : {false, true}) {
        drv().clearRecords();
        auto d = run(ID_TOOLS_WRITE_READ_PATTERN, IDD_WRITE_READ_PATTERN,
                     wrPattern({.fixed = fixed, .maximum = "0", .browse = nullptr}));
        EXPECT_TRUE(sent().empty());
        ASSERT_EQ(boxes().size(), 1u);
        CString text;
        text.Format("Please enter an integer between 1 and %u.", g_nMaxTransferLength);
        EXPECT_STREQ(boxes()[0].text, text);
        EXPECT_NE(d.result, IDOK);
    }
    EXPECT_EQ(newLog().find("Write/Read Pattern"), std::string::npos);
}

TEST_F(WrPatternTool, TheScanIsDepthFirstWithEveryFile) {
    std::filesystem::create_directories(tmp().file("tree/sub/deeper"));
    writeFile("tree/one.bin", counting(4));
    writeFile("tree/sub/two.bin", counting(4));
    writeFile("tree/sub/deeper/three.bin", counting(4));
    writeFile("tree/sub/four.bin", counting(4));
    writeFile("tree/.hidden", counting(4));
    CStringArray list;
    onWorker([&list] { ScanPatternFolder("C:\\tree", list); });
    std::vector<std::string> got;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) got.emplace_back(list[i].GetString());
    std::vector<std::string> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"C:\\tree\\.hidden", "C:\\tree\\one.bin", "C:\\tree\\sub\\deeper\\three.bin",
                                                "C:\\tree\\sub\\four.bin", "C:\\tree\\sub\\two.bin"}));
    // A subfolder's files stand together where it was met.
    auto first = std::find_if(got.begin(), got.end(), [](const std::string& s) { return s.find("\\sub\\") != std::string::npos; });
    ASSERT_NE(first, got.end());
    EXPECT_TRUE(std::all_of(first, first + 3, [](const std::string& s) { return s.find("\\sub\\") != std::string::npos; }));
}

}  // namespace
}  // namespace toolstest
