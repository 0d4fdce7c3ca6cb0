// The checkers of the ini file and the message file, and the lists of the update algorithms.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/console.h"
#include "tests/wexmoor/wxstack.h"
#include "wexmoor/verbs.h"

using namespace wxtest;

namespace {

class Checkers : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        fw = tmp().file("fw");
        std::filesystem::create_directory(fw);
    }
    void fwfile(const std::string& name, size_t size) { tmp().write("fw/" + name, std::string(size, 'x')); }
    std::string fw;
};

const char* const kGood =
    "[VRK-M2]\nDescription=VRK-M2 tape drive\nReferenceName=VRK-M2\n"
    "InquiryStd=Tape:MORVALE VRK-M2??????????????\nInquiryStdAscii=8:MORVALE*\nInquiryStdHex=0:01??\n"
    "VpdAscii=0x80:4:U*\nVpdHex=128:4:55*\nInquiryCFR_OEM=\"{AB,CD}?\"\nUpdatePrepare=Rewind, unload\n"
    "UpdateAlgorithm=morvale_vrk\nAutoFileVersion=??1A\nAutoFileName=M2.IMG\n\n"
    "[VRK-P3]\nDescription=VRK-P3 drive\nInquiryStd=Tape:MORVALE VRK-P3??????????????\n"
    "UpdateAlgorithm=morvale_vrk_8k\nAutoFileVersion=V630\nAutoFileName=P3.IMG\n\n"
    "[Other]\nInquiryStd=Tape:MORVALE ????????????????????\n";

TEST_F(Checkers, InickReportsAGoodIniFile) {
    fwfile("M2.IMG", 8192);
    fwfile("P3.IMG", 16384);
    fwfile("EXTRA.BIN", 10);
    fwfile(".hidden", 10);
    writeIni({"VRK-M2", "VRK-P3", "Other"}, kGood);
    EXPECT_EQ(run({"inick", "-i", iniPath(), "-p", fw}), 0) << out();
    std::string want = iniPath() + ": [Other]: UpdateAlgorithm missing -- Ignored device\n" + iniPath() +
                       ": 0 errors\n\nSpindrel 1.08.24\n"
                       "Firmware file....Tape backup unit....Firmware revision\n\n"
                       "M2.IMG...........VRK-M2..............1A                (26 decimal)\n"
                       "\nNo ReferenceName\n----------------\n"
                       "P3.IMG...........[VRK-P3]............V630\n"
                       "\nUnreferenced Files\n------------------\nEXTRA.BIN\n"
                       "\nSupported Tape Devices\n----------------------\nVRK-M2 tape drive\nVRK-P3 drive\n";
    EXPECT_EQ(out(), want);
}

TEST_F(Checkers, InickSecondLayout) {
    fwfile("M2.IMG", 8192);
    fwfile("P3.IMG", 16384);
    writeIni({"VRK-M2", "VRK-P3", "Other"}, kGood);
    // Without -p the files are looked for in the current folder.
    std::string home;
    ASSERT_TRUE(port_getcwd(home));
    ASSERT_TRUE(port_chdir(fw));
    int code = run({"inick", "-k", "-i", iniPath()});
    port_chdir(home);
    EXPECT_EQ(code, 0) << out();
    EXPECT_NE(out().find("Tape backup unit....Part number...Revs...Firmware file\n\n"
                         "VRK-M2 tape drive...VRK-M2........1A.....M2.IMG        (26 decimal)\n"
                         "VRK-P3 drive........VRK-P3........V630...P3.IMG\n"
                         "\nSupported Tape Devices\n"),
              std::string::npos)
        << out();
    EXPECT_EQ(out().find("Unreferenced"), std::string::npos);
}

TEST_F(Checkers, InickCountsEveryProblem) {
    fwfile("F1.IMG", 8192);
    fwfile("F2.IMG", 8192);
    fwfile("LONGFILENAME.IMAGE", 100);
    std::string istd = "Tape:MORVALE VRK-M2??????????????";
    writeIni({"A", "B", "C", "D"},
             section("A", istd,
                     "InquiryStdAscii=x:abc\nVpdAscii=300:0:x\nInquiryCFR_OEM={x\nUpdateAlgorithm=bogus\n"
                     "AutoFileName=NONE.IMG") +
                 section("B", istd,
                         "InquiryStdAscii=5:\nVpdHex=0x80:4:{55\nUpdatePrepare=Rewind,Eject\n"
                         "UpdateAlgorithm=morvale_vrk\nAutoFileName=F*.IMG") +
                 section("C", istd, "UpdateAlgorithm=morvale_vrk\nAutoFileName=NONE.IMG") +
                 section("D", istd, "UpdateAlgorithm=morvale_vrk\nAutoFileName=LONG*"));
    EXPECT_EQ(run({"inick", "-i", iniPath(), "-p", fw}), 4);
    const std::string p = iniPath();
    const char* const lines[] = {
        ": [A]: InquiryStdAscii error: \"x:abc\": Invalid or missing Byte Offset field\n",
        ": [A]: VpdAscii error: \"300:0:x\": Invalid or missing Page Number field\n",
        ": [A]: InquiryCFR_OEM error: \"{x\": Unbalanced braces in pattern\n",
        ": [A]: UpdateAlgorithm error: \"bogus\": Unrecognized or missing\n",
        ": [B]: InquiryStdAscii error: \"5:\": Missing ASCII pattern\n",
        ": [B]: VpdHex error: \"{55\": Unbalanced braces in pattern\n",
        ": [B]: UpdatePrepare: Eject: Unrecognized update preparation command\n",
        ": [B]: AutoFileName error: \"F*.IMG\": Pattern matches multiple files\n",
        ": [C]: AutoFileName error: \"NONE.IMG\": No matching file found\n",
        ": [D]: AutoFileName=\"LONG*\": Warning: LONGFILENAME.IMAGE: Not a DOS compatible (8.3) filename\n",
        ": 10 errors\n",
    };
    for (const char* l : lines) EXPECT_NE(out().find(p + l), std::string::npos) << l << "\n" << out();
    // The image that does not fit its algorithm; its error is not left pending.
    EXPECT_NE(out().find(": [D]: AutoFileName=\"LONG*\": " + fw + "\\LONGFILENAME.IMAGE: Download(CHECKIMAGE) error: "
                         "inick error: WEXMOOR8180"),
              std::string::npos)
        << out();
    // A section without a known algorithm has no missing-file error, and no row in the report.
    EXPECT_EQ(out().find("[A]: AutoFileName"), std::string::npos);
}

TEST_F(Checkers, ABadHexPatternStopsInick) {
    writeIni({"A"}, section("A", "Tape:MORVALE VRK-M2??????????????", "InquiryStdHex=0:0G\nUpdateAlgorithm=standard"));
    EXPECT_EQ(run({"inick", "-i", iniPath()}), 4);
    EXPECT_TRUE(logged(iniPath() + ": [A]: \"0G\": 'G': Invalid character in hex pattern")) << out();
    EXPECT_EQ(out().find("errors"), std::string::npos);
}

TEST_F(Checkers, MsgckFindsNumberingFaults) {
    std::string longText(1900, 'x');
    loadMessages("3010 \"WEXMOOR3010: a\"\n"
                 "3005 \"WEXMOOR3005: b\"\n"
                 "3005 \"WEXMOOR3005: c\"\n"
                 "3020 \"WEXMOOR3021: d\"\n"
                 "3030 \"WEXingX\"\n"
                 "3040 \"" + longText + "\"\n"
                 "1502 \"help\"\n"
                 "103010 \"WEXMOOR3010: other language\"\n");
    pf::win32::console::detach();
    testing::internal::CaptureStdout();
    EXPECT_EQ(msgck(0, nullptr), 0);
    std::string o = testing::internal::GetCapturedStdout();
    const std::string p = msgfile_path();
    const char* const findings[] = {
        "(3): 003005: Sequence\n",
        "(4): 003005: Duplicate\n",
        "(5): 003020: \"WEXMOOR3021\": Suspicious error message header\n",
        "(6): 003030: \"WEXMOOR0000\": Suspicious error message header\n",
        "(7): 003040: Excessive length\n",
        "(8): 001502: Sequence\n",
        // Language 1 is in use: every number outside the help and name ranges needs its twin.
        "(3): 003005: 103005: Alternate language message number missing\n",
        "(5): 003020: 103020: Alternate language message number missing\n",
    };
    for (const char* f : findings) EXPECT_NE(o.find(p + f), std::string::npos) << f << "\n" << o;
    EXPECT_EQ(o.find("103010: Alternate"), std::string::npos) << o;
    EXPECT_EQ(o.find("101502"), std::string::npos) << o;
}

TEST_F(Checkers, TheShippedFilesPassTheirCheckers) {
    EXPECT_EQ(run({"msgck"}), 0);
    EXPECT_EQ(out(), "");
    std::string dir = vrktest::sourceRoot() + "/data";
    EXPECT_EQ(run({"inick", "-i", dir + "/Wexmoor.ini"}), 4);  // the image files are made by the image tool
    EXPECT_EQ(out().find("Unrecognized"), std::string::npos) << out();
    EXPECT_EQ(out().find("Invalid"), std::string::npos) << out();
}

TEST_F(Checkers, UpdateAlgorithmLists) {
    EXPECT_EQ(run({"updatealg_list"}), 0);
    EXPECT_EQ(std::count(out().begin(), out().end(), '\n'), 21);
    EXPECT_EQ(out().rfind("standard\ndorwick_qic3080\n", 0), 0u);
    EXPECT_EQ(run({"updatealg_attr"}), 0);
    EXPECT_NE(out().find("standard\n--------\n  EOFIRMWARE  Final zero length transfer signals end-of-firmware\n"
                         "           0  Signature verification: 0=None (ua_fw_signature)\n"
                         "   (default)  Pre-update preperation commands (ua_prepcmds)\n"
                         "        0x04  Write Buffer Mode for multiple transfers (ua_wrbuf_mode_multi)\n"),
              std::string::npos)
        << out();
    EXPECT_NE(out().find("dorwick_qic3080\n---------------\n    ONEWRITE  Single Write Buffer transfers and commits "
                         "firmware\n           0  Signature verification: 0=None (ua_fw_signature)\n"
                         "   \"Unload\"   Pre-update preperation commands (ua_prepcmds)\n"
                         "        0x05  Write Buffer Mode for final command (ua_wrbuf_mode_final)\n"
                         "        0x00  Write Buffer Buffer ID (ua_wrbuf_bufid)\n"
                         "    0x000000  Initial Write Buffer Offset value (ua_wrbuf_offset)\n"
                         "      157696  Write Buffer image transfer size (ua_wrbuf_size)\n"
                         "          45  Seconds to delay before device access (ua_wrbuf_seconds)\n\n"),
              std::string::npos)
        << out();
    EXPECT_NE(out().find("      CFROEM  Has OEM in VPD 0xc0\n   PREPEND48  For KRT????????" "?!D Product ID"), std::string::npos);
    EXPECT_NE(out().find("      655360  Fixed firmware image size (ua_image_fixedsize)\n"), std::string::npos);
    EXPECT_NE(out().find("Notes\n-----\n   (default)  Pre-update preperation commands:\n"), std::string::npos);
}

}  // namespace
