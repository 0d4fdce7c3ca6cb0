// EV Dump and EV Dump Decrypt from their menu commands: both layouts of the drive family end to end
// (the dump file, then its two decoded sections), the encoder's rules, the drive's refusals and
// the file failures, and the decrypt's split and names.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "shell/settings/engineering_tools.h"
#include "sim/faults.h"
#include "sim/vendor.h"
#include "tests/support/fixtures.h"
#include "tests/tools/engineering_fixture.h"
#include "tools/ev_dump.h"
#include "tools/ev_dump_decrypt.h"
#include "tools/ev_encoding.h"

namespace toolstest {
namespace {

using devicetest::bytesHex;
using sim::asc::kInvalidFieldInCdb;
using sim::key::kIllegalRequest;

const std::string kTitle =
    "\n<TS>EV Dump Over SCSI\n<TS>Dump the both FLASH and RAM versions of EV\n"
    "<TS>Send & encrypt the EV dump to the following file...\n<TS>C:\\ev\\dump.log\n";

// What a section of the dump holds once decoded: the text up to the 59th 'M' of its end mark, an
// encoded line feed and zero byte.
std::string section(const std::string& text) {
    const size_t mark = text.find(std::string(60, 'M'));
    EXPECT_NE(mark, std::string::npos);
    return text.substr(0, mark + 59) + "\n" + std::string(1, '\0');
}

std::string decoded(const Bytes& file) {
    std::string s;
    for (BYTE b : file) s.push_back(static_cast<char>(static_cast<BYTE>(b - kEvEncryptionConstant)));
    return s;
}

class EvTools : public EngineeringFixture {
protected:
    void dump(const char* path = "C:\\ev\\dump.log") {
        makeFolder("ev");
        drv().answerFileDialog(path);
        run(ID_TOOLS_EV_DUMP, IDD_EV_DUMP, [](afx::ui::DialogScript& s) { s.click(IDC_EVD_BROWSE).click(IDC_EVD_EXECUTE); });
    }
    void decrypt(const char* input, const char* output) {
        drv().answerFileDialog(input);
        drv().answerFileDialog(output);
        run(ID_TOOLS_EV_DUMP_DECRYPT, IDD_EV_DUMP_DECRYPT, [](afx::ui::DialogScript& s) {
            s.click(IDC_EVX_BROWSE_INPUT).click(IDC_EVX_BROWSE_OUTPUT).click(IDC_EVX_EXECUTE);
        });
    }
    // The drive's two event-log texts as its flash and its SRAM hold them.
    std::pair<std::string, std::string> driveTexts() {
        return drive_->withCore([](sim::DriveCore& c) {
            return std::make_pair(sim::eventLogText(c, false), sim::eventLogText(c, true));
        });
    }
    static std::string okLog() {
        return kTitle +
               "<TS>Forcing target into the boot monitor\n<TS>Start of short form dump...Please wait...\n"
               "<TS>Copying long EV dump to SRAM...Please wait...\n<TS>Start of long form dump...Please wait...\n"
               "<TS>Successfully downloading all EV data\n";
    }
    std::string commands() const {
        std::string s;
        for (const auto& r : sent()) s += bytesHex(r.cdb) + "\n";
        return s;
    }
};

// ---- both layouts end to end ----------------------------------------------------------------------

struct Layout {
    const char* profile;
    const char* commands;  // the CDBs the dump sends
};

class EvDumpLayouts : public EvTools, public ::testing::WithParamInterface<Layout> {};

TEST_P(EvDumpLayouts, TheDumpThenItsDecryptGiveTheDrivesTwoTexts) {
    start({.profile = GetParam().profile});
    dump();
    EXPECT_EQ(newLog(), okLog());
    EXPECT_EQ(commands(), GetParam().commands);
    for (const auto& r : sentOf(0x1D)) EXPECT_EQ(r.timeout, 1200u);
    const auto diagnostics = sentOf(0x1D);
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_EQ(bytesHex(diagnostics[0].dataOut), "99 00 00 12 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(diagnostics[1].dataOut[5], 0x08);
    EXPECT_TRUE(boxes().empty());
    EXPECT_STREQ(g_Settings.m_pEvDumpSettings->GetDumpFile(), "C:\\ev\\dump.log");

    const auto [flash, sram] = driveTexts();
    const Bytes file = readFile("ev/dump.log");
    const std::string plain = decoded(file);
    // The flash piece begins with its directory; its erased bytes are dropped.
    const std::string flashSection = plain.substr(0, plain.find('\0') + 1);
    EXPECT_EQ(flashSection.find("VRK EVENT LOG DIRECTORY\r\n"), 0u);
    ASSERT_GE(flashSection.size(), section(flash).size());
    EXPECT_EQ(flashSection.substr(flashSection.size() - section(flash).size()), section(flash));
    EXPECT_EQ(plain, flashSection + section(sram));

    // The drive stays in its boot monitor until it is power cycled.
    EXPECT_EQ(g_pCurrentDevice->TestUnitReady(1, 30) & 0xFFFF0000u, 0x02020000u) << "NOT READY";

    decrypt("C:\\ev\\dump.log", "C:\\ev\\out.ram_fls");
    EXPECT_EQ(asText(readFile("ev/out.fls")), flashSection);
    EXPECT_EQ(asText(readFile("ev/out.ram")), section(sram));
    EXPECT_EQ(newLog(),
              "\n<TS>Decrypt EV Dump\n<TS>Input file: C:\\ev\\dump.log\n<TS>Output file #1: C:\\ev\\out.fls\n"
              "<TS>Output file #2: C:\\ev\\out.ram\n<TS>Succesfully decrypted entire input file\n");
    EXPECT_TRUE(sent().empty()) << "the decrypt needs no drive";
}

INSTANTIATE_TEST_SUITE_P(
    Drives, EvDumpLayouts,
    ::testing::Values(Layout{"VRK TQ160",
                             "00 00 00 00 00 00\n00 00 00 00 00 00\n00 00 00 00 00 00\n"
                             "3C 02 36 00 00 00 00 20 00 00\n"
                             "1D 10 00 00 16 00\n00 00 00 00 00 00\n00 00 00 00 00 00\n00 00 00 00 00 00\n"
                             "3C 02 30 16 00 00 00 20 00 00\n"
                             "1D 10 00 00 16 00\n3C 02 36 00 00 00 00 20 00 00\n"},
                      Layout{"VRK-M2",
                             "00 00 00 00 00 00\n00 00 00 00 00 00\n00 00 00 00 00 00\n"
                             "3C 02 36 00 00 00 00 20 00 00\n12 01 FF 00 FF 00\n"
                             "1D 10 00 00 16 00\n00 00 00 00 00 00\n00 00 00 00 00 00\n00 00 00 00 00 00\n"
                             "3C 02 38 00 00 00 00 20 00 00\n"
                             "1D 10 00 00 16 00\n3C 02 37 00 00 00 00 20 00 00\n"}),
    [](const auto& info) { return std::string(info.param.profile[4] == 'T' ? "LayoutA" : "LayoutB"); });

// ---- the encoder ------------------------------------------------------------------------------------

TEST(EvEncoding, KeptBytesAreShiftedAndTheSixtiethMEndsThePiece) {
    constexpr BYTE k = kEvEncryptionConstant;
    auto encode = [](const std::string& piece, bool* end) {
        std::vector<BYTE> out;
        *end = EncodeEvPiece(reinterpret_cast<const BYTE*>(piece.data()), static_cast<UINT>(piece.size()), out);
        return out;
    };
    auto shifted = [](const std::string& s) {
        std::vector<BYTE> v;
        for (char c : s) v.push_back(static_cast<BYTE>(static_cast<BYTE>(c) + k));
        return v;
    };
    bool end = false;
    EXPECT_EQ(encode("ab\x7F\x80\xFFz", &end), shifted("ab\x7Fz"));  // bytes of 0x80 and above dropped
    EXPECT_FALSE(end);
    EXPECT_EQ(encode(std::string(59, 'M') + "x" + std::string(59, 'M'), &end),
              shifted(std::string(59, 'M') + "x" + std::string(59, 'M')));
    EXPECT_FALSE(end);
    EXPECT_EQ(encode("t" + std::string(70, 'M') + "after", &end),
              shifted("t" + std::string(59, 'M') + "\n" + std::string(1, '\0')));
    EXPECT_TRUE(end);
    // A dropped byte breaks the run as any other byte does.
    EXPECT_EQ(encode(std::string(30, 'M') + "\x90" + std::string(30, 'M'), &end), shifted(std::string(60, 'M')));
    EXPECT_FALSE(end);
    // A run crossing the border of two pieces is counted afresh in the second.
    EXPECT_EQ(encode(std::string(40, 'M'), &end), shifted(std::string(40, 'M')));
    EXPECT_FALSE(end);
    EXPECT_EQ(encode(std::string(40, 'M') + "!", &end), shifted(std::string(40, 'M') + "!"));
    EXPECT_FALSE(end);
}

// ---- the dump's other roads -------------------------------------------------------------------------

// No file of the process may grow beyond `bytes` while it lives: a write past it fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = old_;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(EvTools, AnErasedFlashCopyGivesTheNotExistText) {
    start({.profile = "VRK TQ160"});
    drive_->withCore([](sim::DriveCore& c) { c.ext<sim::EventLogState>().flashErased = true; });
    dump();
    EXPECT_EQ(newLog(), okLog());
    const std::string plain = decoded(readFile("ev/dump.log"));
    const std::string notExist =
        "The flash version of the EV data does not exist\n" + std::string(59, 'M') + "\n" + std::string(1, '\0');
    EXPECT_EQ(plain, notExist + section(driveTexts().second));
    EXPECT_EQ(sentOf(0x3C).size(), 3u) << "the probe, one flash piece, one SRAM piece";
}

TEST_F(EvTools, AByteOfTheDriveAtOrAbove0x80IsMissingFromTheFile) {
    start({.profile = "VRK TQ160"});
    // The first SRAM piece (the third READ BUFFER), its first byte flipped to 0x80 or above.
    auto fault = drive_->faults().corruptData(0, 0x80, {.opcode = 0x3C, .nth = 3});
    dump();
    const std::string plain = decoded(readFile("ev/dump.log"));
    EXPECT_EQ(plain.substr(plain.find('\0') + 1), section(driveTexts().second).substr(1));
}

struct Refusal {
    const char* what;
    const char* profile;
    std::vector<std::pair<uint8_t, uint32_t>> fail;  // opcode, nth
    const char* lines;
    uint8_t lastOpcode;
    bool flashWritten;
};

class EvDumpRefusals : public EvTools, public ::testing::WithParamInterface<Refusal> {};

TEST_P(EvDumpRefusals, EndTheRunWithTheLastCommandsTexts) {
    const Refusal& c = GetParam();
    start({.profile = c.profile});
    std::vector<sim::FaultScope> faults;
    for (auto [op, nth] : c.fail)
        faults.push_back(drive_->faults().failCommand(sim::status::kCheckCondition,
                                                      sim::Sense::fixed(kIllegalRequest, kInvalidFieldInCdb),
                                                      {.opcode = op, .nth = nth}));
    dump();
    EXPECT_EQ(newLog(), kTitle + c.lines + lastCommandTexts());
    ASSERT_FALSE(sent().empty());
    EXPECT_EQ(sent().back().cdb[0], c.lastOpcode);
    const std::string plain = decoded(readFile("ev/dump.log"));
    EXPECT_EQ(plain.empty(), !c.flashWritten);
    if (c.flashWritten) {
        EXPECT_EQ(plain.back(), '\0');
    }
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EvDumpRefusals,
    ::testing::Values(
        Refusal{"ProbeAndPageFF", "VRK TQ160", {{0x3C, 1}, {0x12, 1}},
                "<TS>This VRK-M2 does not support inquiry page code 0xFF\n", 0x12, false},
        Refusal{"ProbeOfAnotherFamily", "VRK TQ160", {{0x3C, 1}},
                "<TS>This product is not recognized, cannot perform code load\n", 0x12, false},
        Refusal{"NoBootMonitor", "VRK-M2", {{0x1D, 1}},
                "<TS>Forcing target into the boot monitor\n<TS>ERROR: Target did not go to Boot Monitor\n", 0x00,
                false},
        Refusal{"FlashPiece", "VRK-M2", {{0x3C, 2}},
                "<TS>Forcing target into the boot monitor\n<TS>Start of short form dump...Please wait...\n"
                "<TS>ERROR: Failure transferring EV Dump\n",
                0x3C, false},
        Refusal{"NoCopyToSram", "VRK TQ160", {{0x1D, 2}},
                "<TS>Forcing target into the boot monitor\n<TS>Start of short form dump...Please wait...\n"
                "<TS>Copying long EV dump to SRAM...Please wait...\n<TS>ERROR: Target did not copy EV to RAM\n",
                0x1D, true},
        Refusal{"SramPiece", "VRK TQ160", {{0x3C, 3}},
                "<TS>Forcing target into the boot monitor\n<TS>Start of short form dump...Please wait...\n"
                "<TS>Copying long EV dump to SRAM...Please wait...\n<TS>Start of long form dump...Please wait...\n"
                "<TS>ERROR: Failure transferring EV Dump\n",
                0x3C, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(EvTools, AFileThatCannotBeMadeOrWrittenEndsTheRunAfterItsBox) {
    start({.profile = "VRK TQ160"});
    makeFolder("ev/dump.log");  // a folder where the file goes
    dump();
    EXPECT_EQ(newLog(), kTitle + lastCommandTexts());
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(sent().empty());

    // A write that fails (the process may write no file beyond 100 bytes): the box, the run ended
    // with the failure texts, the file closed.
    std::filesystem::remove(tmp().file("ev/dump.log"));
    {
        FileSizeLimit limit(100);
        dump();
    }
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(newLog(), kTitle + "<TS>Forcing target into the boot monitor\n<TS>Start of short form dump...Please wait...\n" +
                            lastCommandTexts());
    EXPECT_EQ(sentOf(0x1D).size(), 1u) << "nothing more after the failed write";
    EXPECT_EQ(sentOf(0x3C).size(), 2u);
    std::filesystem::remove(tmp().file("ev/dump.log"));
    EXPECT_FALSE(exists("ev/dump.log")) << "the file was closed";
}

// ---- the decrypt --------------------------------------------------------------------------------------

TEST(EvDecryptNames, TheBaseIsCutAtTheLastDotOfTheFileName) {
    EXPECT_STREQ(EvDecryptBaseName("c:\\ev_dump_decrypt.ram_fls"), "c:\\ev_dump_decrypt");
    EXPECT_STREQ(EvDecryptBaseName("d:\\logs.old\\dump"), "d:\\logs.old\\dump");
    EXPECT_STREQ(EvDecryptBaseName("d:/logs.old/dump.x.y"), "d:/logs.old/dump.x");
    EXPECT_STREQ(EvDecryptBaseName("dump"), "dump");
    EXPECT_STREQ(EvDecryptBaseName(".hidden"), "");
}

TEST_F(EvTools, TheDecryptSplitsAtTheFirstTwoZeroBytes) {
    start();
    auto encoded = [](const std::string& plain) {
        std::string s;
        for (char c : plain) s.push_back(static_cast<char>(static_cast<BYTE>(static_cast<BYTE>(c) + kEvEncryptionConstant)));
        return s;
    };
    struct {
        const char* what;
        std::string plain;
        std::string fls, ram;
    } cases[] = {
        {"empty", "", "", ""},
        {"no zero byte", "all of it", "all of it", ""},
        {"one zero byte", std::string("one\0two", 7), std::string("one\0", 4), "two"},
        {"two and more", std::string("a\0b\0c\0d", 7), std::string("a\0", 2), std::string("b\0", 2)},
    };
    makeFolder("logs.old");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeText("in/dump.log", encoded(c.plain));
        decrypt("C:\\in\\dump.log", "C:\\logs.old\\dump");
        EXPECT_EQ(asText(readFile("logs.old/dump.fls")), c.fls);
        EXPECT_EQ(asText(readFile("logs.old/dump.ram")), c.ram);
        EXPECT_EQ(newLog(),
                  "\n<TS>Decrypt EV Dump\n<TS>Input file: C:\\in\\dump.log\n<TS>Output file #1: C:\\logs.old\\dump.fls\n"
                  "<TS>Output file #2: C:\\logs.old\\dump.ram\n<TS>Succesfully decrypted entire input file\n");
    }
    EXPECT_FALSE(exists("logs.fls")) << "nothing outside the chosen folder";
    EXPECT_STREQ(g_Settings.m_pEvDumpDecryptSettings->GetDumpFile(), "C:\\in\\dump.log");
    EXPECT_STREQ(g_Settings.m_pEvDumpDecryptSettings->GetOutputFile(), "C:\\logs.old\\dump");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(EvTools, TheDecryptsDefaultsAndFilesThatCannotBeOpened) {
    start();
    // The defaults name c:\ev_dump.log and c:\ev_dump_decrypt.fls / .ram.
    writeText("ev_dump.log", "");
    auto d = run(ID_TOOLS_EV_DUMP_DECRYPT, IDD_EV_DUMP_DECRYPT, [](afx::ui::DialogScript& s) { s.click(IDC_EVX_EXECUTE); });
    EXPECT_STREQ(d.control(IDC_EVX_INPUT)->text, "c:\\ev_dump.log");
    EXPECT_STREQ(d.control(IDC_EVX_OUTPUT)->text, "c:\\ev_dump_decrypt.ram_fls");
    EXPECT_TRUE(exists("ev_dump_decrypt.fls"));
    EXPECT_TRUE(exists("ev_dump_decrypt.ram"));

    // No input: the box, only the first two lines.
    decrypt("C:\\none.log", "C:\\out\\x.bin");
    EXPECT_EQ(newLog(), "\n<TS>Decrypt EV Dump\n<TS>Input file: C:\\none.log\n");
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_FALSE(exists("out"));

    // An output that cannot be made: the box, every file closed, no success line.
    makeFolder("out/x.ram");
    writeText("in.log", "abc");
    decrypt("C:\\in.log", "C:\\out\\x.bin");
    EXPECT_EQ(newLog(), "\n<TS>Decrypt EV Dump\n<TS>Input file: C:\\in.log\n<TS>Output file #1: C:\\out\\x.fls\n"
                        "<TS>Output file #2: C:\\out\\x.ram\n");
    EXPECT_EQ(boxes().size(), 1u);
    std::filesystem::remove(tmp().file("in.log"));
    EXPECT_FALSE(exists("in.log")) << "the input was closed";
}

// An input that is a folder or a FIFO is not read: the file-error box of an input that cannot be
// opened, and the line that names it and why; no output is made.
TEST_F(EvTools, TheDecryptsInputThatIsNoFileIsNamedAfterItsBox) {
    start();
    makeFolder("folder.log");
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo.log").c_str(), 0600));
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"folder.log", "is a folder, not a file"}, {"fifo.log", "is a FIFO (named pipe), not a file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("C:\\") + c.name;
        EXPECT_TRUE(vrktest::returnsWithoutAWriter(tmp().file(c.name), [&] { decrypt(path.c_str(), "C:\\out.bin"); }));
        EXPECT_EQ(newLog(),
                  "\n<TS>Decrypt EV Dump\n<TS>Input file: " + path + "\n<TS>Input file " + path + " " + c.why + "\n");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(std::string(boxes()[0].text), "Access to " + path + " was denied.");
        EXPECT_FALSE(exists("out.fls"));
    }
}

}  // namespace
}  // namespace toolstest
