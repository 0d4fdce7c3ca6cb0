// TQ Create CUP Tape... from its menu command: the image as 8 KB blocks with the stale tail of its
// last one, the progress, the CUP mark and the eject; the compression page only without the
// console; the refusals and failures; the progress of an image above 42 MB.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "apps/kestrelix/tool_templates_update.h"
#include "shell/settings/update_tools.h"
#include "sim/drive.h"
#include "sim/sense.h"
#include "tests/support/fixtures.h"
#include "tests/tools/update_fixture.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;

const std::string kTitle = "\n<TS>Creating CUP Tape...\n";
const std::string kRewind = "<TS>Rewind to BOT...please wait...\n";
const std::string kWriting = "<TS>Writing data to tape...please wait...\n";
const std::string kMarking = "<TS>Marking this a CUP tape...please wait...\n";
const std::string kEjecting = "<TS>Ejecting the tape...please wait...\n";
const std::string kSuccessful = "<TS>Tape creation process was successful\n";
const std::string kUnsuccessful = "<TS>Tape creation process was unsuccessful\n";

std::string count(int n) { return "<TS>Completed command count: " + std::to_string(n) + "\n"; }

constexpr uint16_t kCodeUpdateTapeMark = 0xFF02;  // the drive keeps the mark with the attributes

class CupTape : public UpdateFixture {
protected:
    void SetUp() override {
        UpdateFixture::SetUp();
        g_Settings.m_pCreateCupTapeSettings->SetImagePath("C:\\firmware.image");
        g_Settings.m_pCreateCupTapeSettings->m_nCupOption = 1587;
    }
    // The dialog: Browse answered with the path, the option clicked when given, Execute.
    void create(const std::string& path, int option = 0) {
        drv().answerFileDialog(path.c_str());
        run(ID_TOOLS_CREATE_CUP_TAPE, IDD_CREATE_CUP_TAPE, [option](afx::ui::DialogScript& s) {
            s.click(IDC_CUP_BROWSE);
            if (option) s.click(option);
            s.click(IDC_CUP_EXECUTE);
        });
    }
    // The data blocks of a cartridge, wherever it is now.
    std::vector<Bytes> blocksOf(const sim::Cartridge& c) {
        std::vector<Bytes> blocks;
        const sim::Partition& p = c.partition(0);
        for (size_t i = 0; i < p.size(); ++i) {
            if (p.at(i).isFilemark()) continue;
            Bytes b(p.at(i).length);
            EXPECT_TRUE(p.readBlock(i, b.data(), p.at(i).length, *drive_->store()));
            blocks.push_back(std::move(b));
        }
        return blocks;
    }
    std::string cdbs() const {
        std::string s;
        for (const auto& r : sent()) s += bytesHex(r.cdb) + "\n";
        return s;
    }
};

const std::string kMarkPage = "99 00 00 12 00 40 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

TEST_F(CupTape, A20000ByteImageBecomesThreeBlocksAMarkedTapeAndAnEject) {
    start();
    const auto cartridge = drive_->cartridge();
    const Bytes image = counting(20000, 1);
    const std::string path = writeFile("tq160.image", image);
    create(path);
    EXPECT_EQ(newLog(), kTitle + kRewind + kWriting + count(3) + kRewind + kMarking + kEjecting + kSuccessful);
    // With the console no compression page: the drive's setting stays.
    EXPECT_EQ(cdbs(),
              "00 00 00 00 00 00\n01 00 00 00 00 00\n"
              "0A 00 00 20 00 00\n0A 00 00 20 00 00\n0A 00 00 20 00 00\n"
              "01 00 00 00 00 00\n1D 10 00 00 16 00\n1B 00 00 00 00 00\n");
    EXPECT_EQ(bytesHex(sentOf(0x1D)[0].dataOut), kMarkPage);
    EXPECT_EQ(sentOf(0x1D)[0].timeout, 1200u);
    for (const auto& r : sentOf(0x01)) EXPECT_EQ(r.timeout, 1200u);
    for (const auto& r : sentOf(0x0A)) EXPECT_EQ(r.timeout, 300u);
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 40, 81, 122, 0}));

    // 8,192, 8,192, then 3,616 image bytes and 4,576 bytes left from the second block.
    const std::vector<Bytes> blocks = blocksOf(*cartridge);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0], Bytes(image.begin(), image.begin() + 8192));
    EXPECT_EQ(blocks[1], Bytes(image.begin() + 8192, image.begin() + 16384));
    Bytes last(image.begin() + 16384, image.end());
    last.insert(last.end(), image.begin() + 8192 + 3616, image.begin() + 16384);
    EXPECT_EQ(blocks[2], last);

    EXPECT_EQ(cartridge->attributes().count(kCodeUpdateTapeMark), 1u) << "marked";
    EXPECT_EQ(drive_->cartridge(), nullptr) << "ejected";
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Please write protect this tape\n");
    EXPECT_TRUE(boxes()[0].fromWorker);
    EXPECT_STREQ(g_Settings.m_pCreateCupTapeSettings->GetImagePath(), path.c_str());
    EXPECT_EQ(g_Settings.m_pCreateCupTapeSettings->m_nCupOption, 1587);
}

TEST_F(CupTape, TheTq80OptionWritesAndEjectsWithoutTheMark) {
    start();
    const auto cartridge = drive_->cartridge();
    const std::string path = writeFile("short.image", counting(3000, 9));
    create(path, IDC_CUP_TQ80);
    EXPECT_EQ(newLog(), kTitle + kRewind + kWriting + count(1) + kRewind + kEjecting + kSuccessful);
    EXPECT_TRUE(sentOf(0x1D).empty());
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0, 273, 0}));
    // An image shorter than a block: its bytes, then zeros.
    Bytes block = counting(3000, 9);
    block.resize(8192, 0);
    EXPECT_EQ(blocksOf(*cartridge), std::vector<Bytes>{block});
    EXPECT_EQ(cartridge->attributes().count(kCodeUpdateTapeMark), 0u);
    EXPECT_EQ(drive_->cartridge(), nullptr);
    EXPECT_EQ(g_Settings.m_pCreateCupTapeSettings->m_nCupOption, IDC_CUP_TQ80);
}

TEST_F(CupTape, WithoutTheConsoleCompressionIsSwitchedOffFirst) {
    start({.console = false});
    drive_->setCompression(true);
    const std::string path = writeFile("tq.image", counting(100));
    create(path);
    const auto senses = sentOf(0x1A), selects = sentOf(0x15);
    ASSERT_EQ(senses.size(), 1u);
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(bytesHex(senses[0].cdb), "1A 00 0F 00 1C 00");
    EXPECT_EQ(bytesHex(selects[0].cdb), "15 10 00 00 1C 00");
    EXPECT_EQ(selects[0].dataOut[0], 0);
    EXPECT_EQ(selects[0].dataOut[14] & 0x80, 0) << "DCE off";
    EXPECT_FALSE(drive_->modeSettings().compression);
    EXPECT_EQ(newLog(), kTitle + kRewind + kWriting + count(1) + kRewind + kMarking + kEjecting + kSuccessful);
}

TEST_F(CupTape, AFailedCompressionPageEndsTheRunBeforeAnyBlock) {
    start({.console = false});
    auto fault = drive_->faults().failCommand(
        sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
        {.opcode = 0x15});
    create(writeFile("tq.image", counting(100)));
    EXPECT_EQ(newLog(), kTitle + kRewind + count(0) + deviceTexts() + kUnsuccessful);
    EXPECT_TRUE(sentOf(0x0A).empty());
}

TEST_F(CupTape, AMissingImageSendsNothing) {
    start();
    create("C:\\absent.image");
    EXPECT_EQ(newLog(), kTitle + "<TS>File I/O error\n" + kUnsuccessful);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(std::string(boxes()[0].text).find("absent.image"), std::string::npos) << boxes()[0].text;
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(progress(), (std::vector<WPARAM>{0, 0}));
}

// An image that is a folder, a FIFO or a device is not read (a FIFO would be waited on, a device
// read without end): it fails as an image that cannot be opened, with the file-error line and box,
// and the line that names it and why.
TEST_F(CupTape, AnImageThatIsNoFileFailsAsOneThatCannotBeOpened) {
    start();
    std::filesystem::create_directory(tmp().file("folder.image"));
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo.image").c_str(), 0600));
    std::filesystem::create_symlink("/dev/zero", tmp().file("zero.image"));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"folder.image", "is a folder, not a file"},
                 {"fifo.image", "is a FIFO (named pipe), not a file"},
                 {"zero.image", "is a device, not a file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = windowsPath(c.name);
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(tmp().file(c.name), [&] { create(path); }));
        EXPECT_EQ(newLog(), kTitle + "<TS>File I/O error\n<TS>Input file " + path + " " + c.why + "\n" + kUnsuccessful);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(std::string(boxes()[0].text), "Access to " + path + " was denied.");
        EXPECT_TRUE(sent().empty());
    }
}

TEST_F(CupTape, NoTapeAsksForOne) {
    start();
    drive_->removeCartridge();
    create(writeFile("tq.image", counting(100)));
    EXPECT_EQ(newLog(), kTitle + deviceTexts() + kUnsuccessful);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_STREQ(boxes()[0].text, "Please insert tape....then proceed");
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(CupTape, AFailedWriteCountsTheBlocksBeforeItAndLeavesTheTape) {
    start();
    auto fault = drive_->faults().failCommand(
        sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kMediumError, sim::asc::kWriteError),
        {.opcode = 0x0A, .nth = 2});
    create(writeFile("tq.image", counting(20000)));
    EXPECT_EQ(newLog(), kTitle + kRewind + kWriting + count(1) + deviceTexts() + kUnsuccessful);
    EXPECT_EQ(sentOf(0x0A).size(), 2u);
    EXPECT_EQ(sentOf(0x01).size(), 1u) << "no rewind after the failure";
    EXPECT_NE(drive_->cartridge(), nullptr) << "not ejected";
    EXPECT_TRUE(boxes().empty());
}

TEST_F(CupTape, AFailedEjectLeavesTheWrittenTapeInTheDrive) {
    start();
    auto fault = drive_->faults().failCommand(
        sim::status::kCheckCondition, sim::Sense::fixed(sim::key::kIllegalRequest, sim::asc::kInvalidFieldInCdb),
        {.opcode = 0x1B});
    create(writeFile("tq.image", counting(100)));
    EXPECT_EQ(newLog(),
              kTitle + kRewind + kWriting + count(1) + kRewind + kMarking + kEjecting + deviceTexts() + kUnsuccessful);
    EXPECT_NE(drive_->cartridge(), nullptr);
    EXPECT_TRUE(boxes().empty()) << "no write-protect box";
}

// 5,632 blocks: blocks × 8,192 × 100 passes 2^32 after block 5,242, so the percentages are
// worked out in 64 bits.
TEST_F(CupTape, TheProgressOfAnImageAbove42MbKeepsRising) {
    start({.capacity = uint64_t(64) << 20, .earlyWarning = uint64_t(2) << 20});
    drive_->setKeepData(false);
    const size_t bytes = size_t(44) << 20;
    const std::string path = writeFile("large.image", Bytes(bytes, 0x5A));
    create(path, IDC_CUP_TQ80);
    EXPECT_EQ(sentOf(0x0A).size(), 5632u);
    const std::vector<WPARAM>& p = progress();
    ASSERT_EQ(p.size(), 5632u + 3);
    EXPECT_TRUE(std::is_sorted(p.begin() + 1, p.end() - 1));
    EXPECT_EQ(p[p.size() - 2], 100u);
    EXPECT_EQ(p[5243 + 1], 5243u * 100 / 5632);
    EXPECT_NE(newLog().find(count(5632) + kRewind + kEjecting + kSuccessful), std::string::npos);
}

TEST_F(CupTape, TheDialogShowsTheRecordAndBrowsesForImages) {
    start();
    g_Settings.m_pCreateCupTapeSettings->SetImagePath("C:\\stored.image");
    g_Settings.m_pCreateCupTapeSettings->m_nCupOption = IDC_CUP_TQ80;
    drv().answerFileDialog("C:\\chosen.image");
    const auto shown = run(ID_TOOLS_CREATE_CUP_TAPE, IDD_CREATE_CUP_TAPE, [](afx::ui::DialogScript& s) {
        s.then([](CWnd& dlg) {
             CString text;
             dlg.GetDlgItemText(IDC_CUP_PATH, text);
             EXPECT_STREQ(text, "C:\\stored.image");
             EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CUP_TQ80), BST_CHECKED);
             EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_CUP_AUTO), BST_UNCHECKED);
         })
            .click(IDC_CUP_BROWSE)
            .then([](CWnd& dlg) {
                CString text;
                dlg.GetDlgItemText(IDC_CUP_PATH, text);
                EXPECT_STREQ(text, "C:\\chosen.image");
            })
            .cancel();
    });
    EXPECT_EQ(shown.result, IDCANCEL);
    const auto files = drv().fileDialogs();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_STREQ(files[0].request.fileName, "C:\\stored.image");
    EXPECT_STREQ(files[0].request.defaultExt, "image");
    EXPECT_STREQ(files[0].request.filter, "Image Files (*.image)|*.image|All Files (*.*)|*.*||");
    EXPECT_TRUE(files[0].request.flags & OFN_HIDEREADONLY);
    EXPECT_STREQ(g_Settings.m_pCreateCupTapeSettings->GetImagePath(), "C:\\stored.image") << "Cancel keeps the record";
    EXPECT_TRUE(sent().empty());
}

TEST(UpdateToolTemplates, CaptionsFontsTextsAndGeometry) {
    afx::ui::ResourceSet r;
    AddUpdateToolTemplates(r);
    ExpectDialogTemplates(r,
                          {{IDD_CREATE_CUP_TAPE,
                            "Create CUP Tape",
                            "MS Sans Serif",
                            {{IDC_CUP_EXECUTE, "Execute"},
                             {IDCANCEL, "Cancel"},
                             {IDC_CUP_LABEL, "Load from file..."},
                             {IDC_CUP_BROWSE, "Browse..."},
                             {IDC_CUP_AUTO, "Auto CUP tape [TQ160]"},
                             {IDC_CUP_TQ80, "CUP tape [TQ80]"}},
                            {},
                            303,
                            89},
                           {IDD_FIRMWARE_UPDATE,
                            "Firmware",
                            "MS Sans Serif",
                            {{IDC_FW_EXECUTE, "Execute"},
                             {IDCANCEL, "Cancel"},
                             {IDC_FW_LABEL, "Load from file..."},
                             {IDC_FW_BROWSE, "Browse..."},
                             {IDC_FW_TQ_OPTIONS, "TQ Upgrade Options"},
                             {IDC_FW_CONTROL, "Control"},
                             {IDC_FW_CONTROL_AND_BOOT, "Control && Boot Monitor"},
                             {IDC_FW_PERSONALITY_OPTIONS, "TQ Personality Options"},
                             {IDC_FW_OVERRIDE, "Personality Override"},
                             {IDC_FW_CLASS_GROUP, "Product Class"},
                             {IDC_FW_CLASS_TQ, "TQ"},
                             {IDC_FW_CLASS_HVRK, "HVRK"}},
                            {}}});
}

}  // namespace
}  // namespace toolstest
