// The shared functions and the tester-type texts.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/zedaz/harness_fixture.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"
#include "zedaz/HarnessUtility.h"
#include "zedaz/LogFile.h"

namespace vrktest {
namespace {

// These tests need no drive. They set the simulated Windows through configure() or the harness
// parameters directly, call one shared function and compare its text or value, and for printing
// functions the exact screen content. Parameters such as the tester type steer later calls, so
// several tests set HBAZedaz again at their end.
class Utility : public HarnessFixture {};

TEST_F(Utility, WindowsVersionTextOfEveryPreset) {
    // The first setting picks a preset and the following ones override single fields of it. A
    // version without a name of its own is shown by numbers: XP changed to 6.0 with build 6000
    // reads "6.0.6000 Professional", while the 2003 preset keeps its build 3790.
    struct Case {
        const char* settings;
        const char* name;
    } cases[] = {
        {"win32.os = 95", "95"},
        {"win32.os = 98", "98"},
        {"win32.os = me", "ME"},
        {"win32.os = nt351", "NT 3.51"},  // no extended record: no edition
        {"win32.os = nt4", "NT 4 Workstation"},
        {"win32.os = 2000", "2000 Professional"},
        {"win32.os = xp", "XP Professional"},
        {"win32.os = xp\nwin32.os.suite-mask = 512", "XP Home Edition"},
        {"win32.os = 2003", "Server 2003 Standard Edition"},
        {"win32.os = 2003\nwin32.os.suite-mask = 128", "Server 2003 Datacenter Edition"},
        {"win32.os = 2003\nwin32.os.suite-mask = 2", "Server 2003 Enterprise Edition"},
        {"win32.os = 2003\nwin32.os.suite-mask = 1024", "Server 2003 Web Edition"},
        {"win32.os = 2000\nwin32.os.product-type = 3\nwin32.os.suite-mask = 2", "2000 Advanced Server"},
        {"win32.os = 2003\nwin32.os.product-type = 2", "Server 2003"},  // a domain controller
        {"win32.os = xp\nwin32.os.major = 6\nwin32.os.minor = 0\nwin32.os.build = 6000", "6.0.6000 Professional"},
        {"win32.os = 2003\nwin32.os.major = 6\nwin32.os.minor = 0", "6.0.3790 Server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        configure(std::string(c.settings) + "\n");
        OSVERSIONINFOEXA v{};
        char name[64];
        ASSERT_TRUE(HarnessUtility::GetWindowsVersionText(v, name, sizeof name));
        EXPECT_STREQ(c.name, name);
    }
}

TEST_F(Utility, UndocumentedIoErrors) {
    EXPECT_STREQ("ZEDAZ_ERROR_SUCCESSFUL or OK", HarnessUtility::GetSasIOError());  // the host adapter's is 0
    EXPECT_STREQ("ZEDAZ_ERROR_CRC_ERROR", HarnessUtility::GetSasIOErrorName(47));
    EXPECT_STREQ("ZEDAZ_ERROR_DEVICE_IO_CONTROL", HarnessUtility::GetSasIOErrorName(0xFFFFFFFFu));
    // This is checked before the unknown code is tried, to show that looking up documented codes
    // prints nothing. Code 7 then returns a fixed text and also writes its value to the screen.
    EXPECT_EQ("", screen());
    EXPECT_STREQ("Undocumented Error!", HarnessUtility::GetSasIOErrorName(7));
    EXPECT_EQ("GetSasIOError: Undocumented Error = 0x00000007\r\n", screen());
}

TEST_F(Utility, BitsBytesAndBoundedStrings) {
    // Bits count from the highest bit of the first byte. Width 12 at offset 4 skips the A of A5
    // and takes 5, 3 and C, giving 0x53C; width 3 at offset 13 takes the low three bits of 3C,
    // binary 100, giving 4.
    const BYTE bytes[] = {0xA5, 0x3C, 0xFF, 0x01};
    struct Bits {
        unsigned width, offset;
        DWORD value;
    } bits[] = {{8, 0, 0xA5}, {4, 4, 0x5}, {12, 4, 0x53C}, {3, 13, 0x4}, {32, 0, 0xA53CFF01}, {1, 31, 1}};
    for (const auto& b : bits) EXPECT_EQ(b.value, HarnessUtility::GetBigEndianBits(bytes, b.width, b.offset));

    BYTE reversed[4];
    HarnessUtility::CopyReversed(reversed, bytes, 4);
    EXPECT_EQ(0x01, reversed[0]);
    EXPECT_EQ(0xA5, reversed[3]);

    char buf[8];
    // Eight bytes hold seven characters and the terminator. A copy that is cut short returns the
    // seven characters stored, not an error.
    EXPECT_EQ(7, HarnessUtility::CopyBounded(buf, "too long a text", sizeof buf));
    EXPECT_STREQ("too lon", buf);
    EXPECT_EQ(2, HarnessUtility::CopyBounded(buf, "ab", sizeof buf));
    EXPECT_EQ(5, HarnessUtility::AppendBounded(buf, "cde", sizeof buf));
    // An append returns the new total length when it fits, 2 + 3 = 5 above. Here 5 + 5 characters
    // do not fit: the result is -1, yet the buffer has been filled up to "abcdefg".
    EXPECT_EQ(-1, HarnessUtility::AppendBounded(buf, "fghij", sizeof buf));
    EXPECT_STREQ("abcdefg", buf);

    // Tabs, vertical tabs, form feeds and backspaces are cut at the ends like blanks, but the two
    // blanks inside the text stay.
    char text[] = "\t \v keep inner  blanks \f\b";
    HarnessUtility::TrimBlanks(text);
    EXPECT_STREQ("keep inner  blanks", text);

    char range[16] = "0123456789";
    char out[8] = {};
    // The range end is exclusive. Three bytes from offset 2 end at 5 and are copied, and the
    // destination is returned; three from offset 8 would end at 11, past 10, and give a null
    // pointer.
    EXPECT_EQ(out, HarnessUtility::MoveWithinRange(out, range + 2, 3, range, range + 10));
    EXPECT_EQ(0, std::memcmp(out, "234", 3));
    EXPECT_EQ(nullptr, HarnessUtility::MoveWithinRange(out, range + 8, 3, range, range + 10));
}

TEST_F(Utility, FilesFoldersAndTexts) {
    writeFile("f.txt", "x");
    EXPECT_TRUE(HarnessUtility::FileExists("C:\\f.txt"));
    // An existing folder does not count as a file, nor a file as a folder.
    EXPECT_FALSE(HarnessUtility::FileExists("C:\\"));
    EXPECT_FALSE(HarnessUtility::FileExists("C:\\missing"));
    EXPECT_TRUE(HarnessUtility::FolderExists("C:"));
    EXPECT_FALSE(HarnessUtility::FolderExists("C:\\f.txt"));
    char err[64];
    HarnessUtility::GetSystemErrorText(2, err, sizeof err);
    // Only the presence of a text is checked, so the test does not depend on its wording.
    EXPECT_NE(0u, std::strlen(err));
    char date[40];
    HarnessUtility::GetDateTimeText(date, sizeof date);
    // "%m/%d/%Y  %I:%M  %p" of the virtual clock's start (a January morning or evening).
    EXPECT_EQ(21u, std::strlen(date)) << date;
    // The length above adds up as 10 for the date, 5 for the time, 2 for AM or PM and two gaps of
    // 2. Only the month and the first digit of the day are compared here.
    EXPECT_EQ("01/0", std::string(date, 4));
}

TEST_F(Utility, TesterTypeTexts) {
    struct Case {
        DWORD type;
        const char* section;
        const char* prefix;
        bool autoSense;
    } cases[] = {
        {ScsiVal, "ScsiVal Test Execution Parameters", "ScsiVal ", false},
        {ScsiZedaz, "Zedaz Test Execution Parameters", "Zedaz ", false},
        {FibreVal, "FibreVal Test Execution Parameters", "FibreVal ", true},
        {FibreZedaz, "Zedaz Test Execution Parameters", "Zedaz ", true},
        {SasVal, "SasVal Test Execution Parameters", "SasVal ", true},
        {SasZedaz, "Zedaz Test Execution Parameters", "Zedaz ", true},
        {HBAZedaz, "Zedaz Test Execution Parameters", "Zedaz ", false},
        {7, "?????????? Test Execution Parameters", "????????? ", false},
    };
    // Type 7 is unknown and must fall back to question marks and no automatic sense, not fail.
    for (const auto& c : cases) {
        SetTesterType(c.type);
        EXPECT_STREQ(c.section, GetExecutionSectionName());
        EXPECT_STREQ(c.prefix, GetTesterTypePrefix());
        EXPECT_EQ(c.autoSense, IsAutoSenseProtocol()) << c.type;
    }
    // The protocol and speed count differently by transport: parallel SCSI uses the protocol alone
    // (6 IU, 5 DT, 0 ST), Fibre joins P or L with the speed, and SAS turns speed 3 into S3.0 and 2
    // into S1.5.
    struct Prefix {
        DWORD type;
        BYTE protocol;
        DWORD speed;
        const char* text;
    } prefixes[] = {{HBAZedaz, 0, 2, "KX "}, {ScsiVal, 6, 2, "ValIU "}, {ScsiZedaz, 5, 2, "DT "},
                    {ScsiZedaz, 0, 2, "ST "}, {FibreZedaz, 1, 1, "P1 "}, {FibreVal, 0, 2, "L2 "},
                    {SasZedaz, 0, 3, "S3.0 "}, {SasVal, 0, 2, "S1.5 "}};
    for (const auto& p : prefixes) {
        SetTesterType(p.type);
        ProtocolCurrent = p.protocol;
        LinkSpeed = p.speed;
        EXPECT_EQ(p.text, GetResultPrefix().str());
    }
    // Information units make a parallel-SCSI tester deliver sense with the status.
    SetTesterType(ScsiZedaz);
    ProtocolCurrent = 6;
    EXPECT_TRUE(IsAutoSenseProtocol());
    SetTesterType(HBAZedaz);
}

TEST_F(Utility, ProtocolBannerAndTopologySwitch) {
    SetTesterType(HBAZedaz);
    PrintProtocolBanner();
    EXPECT_EQ("", screen());  // nothing on the host adapter
    SetTesterType(FibreZedaz);
    ProtocolSelect = 255;
    LinkSpeed = 2;
    PrintProtocolBanner();
    EXPECT_EQ("         Fibre Speed: 2 Gig\r\n            Topology: Arbitrated Loop and Point-to-Point\r\n", screen());
    // The screen log accumulates, so it is emptied before the next exact comparison.
    screenLog().clear();
    SetTesterType(ScsiVal);
    SupportsDualTransition = 1;
    PrintProtocolBanner();
    EXPECT_EQ("            Protocol: Dual Transition and Single Edge Transition\r\n", screen());
    screenLog().clear();
    // The parameter already holds the new protocol, 5 for Dual Transition, when the switch is
    // announced; the text names it as the target.
    ProtocolCurrent = 5;
    PrintTopologySwitch();
    const std::string stars(74, '*');
    EXPECT_EQ("\r\n" + stars + "\r\n     Switching Topologies:  Information Units -> Dual Transition\r\n" + stars +
                  "\r\n\r\n",
              screen());
    SetTesterType(HBAZedaz);
}

}  // namespace
}  // namespace vrktest
