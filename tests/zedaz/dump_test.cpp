// Drive dumps at virtual drives: the ".dmz" names (first free number, serial numbers that are no
// plain names), the raw first buffer set and the zipped second one, a bugcheck dump and its
// follow-up read, an empty buffer, the host sections byte for byte, failures that leave no zip file,
// the "/dump" command line, the dump module and the dump offered after a failed subtest.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/crt_conio.h"
#include "platform/win32/files.h"
#include "sim/vendor.h"
#include "tests/support/name_swap.h"
#include "tests/zedaz/chain_modules_fixture.h"
#include "tests/zedaz/harness_fixture.h"
#include "zedaz/CommonVal/Dump.h"
#include "zedaz/CommonVal/DumpZipFile.h"
#include "zedaz/CommonZedaz/TestComplianceResCdb.h"
#include "zedaz/CommonZedaz/TestWriteDump.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/ScsiCommands.h"

namespace vrktest {
namespace {

namespace fs = std::filesystem;

// A drive-side answer: data in, GOOD.
bool answerData(const sim::ScsiRequest& r, sim::ScsiResult& res, const std::vector<uint8_t>& data) {
    const uint32_t n = std::min<uint32_t>(r.transferLength, static_cast<uint32_t>(data.size()));
    std::memcpy(r.data, data.data(), n);
    res.transferred = n;
    return true;
}
// CHECK CONDITION, ILLEGAL REQUEST, Invalid CDB.
bool answerRefused(sim::ScsiResult& res) {
    res.status = sim::status::kCheckCondition;
    const uint8_t sense[18] = {0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0, 0, 0, 0, 0};
    std::memcpy(res.sense.data(), sense, sizeof sense);
    res.senseLength = sizeof sense;
    return true;
}

class Dumps : public ChainModuleFixture {
protected:
    // The drive and the harness as a run leaves them before its first module.
    void onDrive(const std::string& profile, const std::string& serial = "") {
        Drive d = drive(profile);
        if (!serial.empty()) d.tweak = [serial](sim::Profile& p) { p.identity.serial = serial; };
        start(d, "");
    }
    // The one member of a dump zip file.
    std::string member(const std::string& zip, std::string* name = nullptr) {
        DumpZipFile z;
        EXPECT_TRUE(z.Open(zip.c_str()));
        ZipEntryList all;
        EXPECT_TRUE(z.ListMembers(all, false));
        EXPECT_EQ(1u, all.size());
        if (all.empty()) return "";
        if (name) *name = all[0].GetFullName().str();
        EXPECT_TRUE(z.ExtractEntry(all[0], "member.bin"));
        const std::string bytes = readFile("member.bin");
        fs::remove("member.bin");
        return bytes;
    }
    // The text sections behind the dump's own bytes, by name, in order.
    static std::vector<std::pair<std::string, std::string>> sections(const std::string& image, size_t from) {
        std::vector<std::pair<std::string, std::string>> out;
        size_t at = from;
        while (at + 40 <= image.size()) {
            const std::string name = image.substr(at, 35).c_str();
            const size_t n = static_cast<uint8_t>(image[at + 36]) << 24 | static_cast<uint8_t>(image[at + 37]) << 16 |
                             static_cast<uint8_t>(image[at + 38]) << 8 | static_cast<uint8_t>(image[at + 39]);
            out.emplace_back(name, image.substr(at + 40, n).c_str());
            at += 40 + n;
        }
        return out;
    }
    // Where the host sections start: the first "-Email_Address" section.
    static size_t sectionsStart(const std::string& image) {
        return image.rfind(std::string("-Email_Address") + std::string(21, '\0') + '\x02');
    }
};

TEST_F(Dumps, TheFirstFreeNumberNamesTheZipFile) {
    onDrive("HVRK600", "AB12345   ");
    Dump dump;
    ASSERT_TRUE(dump.TakeDump()) << standardLog();
    EXPECT_EQ("AB12345--000.dmz", DumpFileName.str());
    EXPECT_TRUE(fs::exists("AB12345--000.dmz"));
    EXPECT_EQ(1, screenLog().count("    Creating AB12345--000.dmz"));
    tmp().write("AB12345--001.dmz", "x");
    tmp().write("AB12345--002.dmz", "x");
    ASSERT_TRUE(dump.TakeDump());
    EXPECT_EQ("AB12345--003.dmz", DumpFileName.str());
    std::string name;
    member("AB12345--003.dmz", &name);
    EXPECT_EQ("AB12345--003.dmp", name);
    // INQUIRY and REQUEST SENSE go with 10 seconds while the dump runs, and their own time-outs after.
    for (const auto& r : drive_->received()) {
        if (r.cdb[0] == 0x12) {
            EXPECT_EQ(10u, r.timeout);
        }
    }
    EXPECT_EQ(ScsiCommands::GetCommandTimeout(0x12), ScsiCommands().GetCommandTimeoutEntry(0x12));
    EXPECT_EQ(ScsiCommands::GetCommandTimeout(0x03), ScsiCommands().GetCommandTimeoutEntry(0x03));
    EXPECT_NE(10, ScsiCommands::GetCommandTimeout(0x12));
    // Only the zip files stay.
    EXPECT_FALSE(fs::exists("Iwd.tmp"));
    EXPECT_TRUE(fs::is_empty(tmp().file("temp")));
}

TEST_F(Dumps, ASerialNumberThatIsNoPlainNameNamesNoFolder) {
    const struct {
        const char* serial;
        const char* file;
    } rows[] = {
        {"..\\..\\EVIL", "______EVIL--000.dmz"},
        {"../x/y:z", "___x_y_z--000.dmz"},
        {"AB?12", "Unknown_SN--000.dmz"},
        {" ", "Unknown_SN--000.dmz"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.serial);
        TearDown();
        SetUp();
        onDrive("HVRK600", row.serial);
        Dump dump;
        ASSERT_TRUE(dump.TakeDump()) << standardLog();
        EXPECT_EQ(row.file, DumpFileName.str());
        EXPECT_EQ((std::vector<std::string>{row.file}), filesEnding(".dmz"));
    }
}

TEST_F(Dumps, TheSerialIsCutToTheBytesTheDriveSent) {
    onDrive("HVRK600", "AB12345");
    // The page says 7 bytes; the allocation of 20 would bring stale bytes behind them.
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x12 || r.cdb[2] != 0x80) return false;
        return answerData(r, res, {0x01, 0x80, 0x00, 0x03, 'A', 'B', 'C', 'D', 'E', 'F', 'G'});
    });
    EXPECT_TRUE(GenValidDumpName());
    EXPECT_EQ("ABC--000.dmz", DumpFileName.str());
}

TEST_F(Dumps, ARawDumpIsTheDrivesBytesFollowedByTheHostSections) {
    onDrive("HVRK220", "RAW0001");
    Dump dump;
    ASSERT_TRUE(dump.TakeDump()) << standardLog();
    EXPECT_EQ(1, screenLog().count("      Older drive without compression"));
    EXPECT_EQ(1, screenLog().count("    Successfully created a Live Drive dump"));
    const std::string image = member("RAW0001--000.dmz");
    EXPECT_EQ(0u, image.find("VRKDUMP1 live dump"));
    const size_t start = sectionsStart(image);
    ASSERT_NE(std::string::npos, start);
    // The live buffer of the first set: 0x18000 bytes in three reads of 0x8000.
    EXPECT_EQ(0x18000u, start);
    const auto all = cdbs();
    EXPECT_EQ(1, std::count(all.begin(), all.end(), "3C 02 82 00 00 00 00 80 00 00"));
    EXPECT_EQ(1, std::count(all.begin(), all.end(), "3C 02 82 00 80 00 00 80 00 00"));
    EXPECT_EQ(1, std::count(all.begin(), all.end(), "3C 02 82 01 00 00 00 80 00 00"));
    const auto s = sections(image, start);
    std::vector<std::string> names;
    for (const auto& [name, text] : s) names.push_back(name);
    EXPECT_EQ((std::vector<std::string>{"-Email_Address", "-Company", "-Host_Adapter_Desc", "-Host_Adapter_Id",
                                        "-Host_Adapter_SCSI_Id", "-Host_CPU_Architecture", "-Host_OS",
                                        "-Host_OS_Edition", "-Host_OS_Service_Pack", "-Host_OS_Version",
                                        "-Machine_Name", "-Tape_Drive_SCSI_Id", "-Timestamp", "-Tool_Name"}),
              names);
    EXPECT_EQ("Morvale", s[1].second);
    EXPECT_EQ("HBA", s[2].second);
    EXPECT_EQ("Windows", s[6].second);
    EXPECT_EQ("HBAZedaz", s.back().second);
}

TEST_F(Dumps, AZippedDumpIsItsMembersBytesFollowedByTheHostSections) {
    onDrive("HVRK600", "ZIP0001");
    Dump dump;
    ASSERT_TRUE(dump.TakeDump()) << standardLog();
    EXPECT_EQ(1, screenLog().count("      Data was compressed"));
    const std::string image = member("ZIP0001--000.dmz");
    EXPECT_EQ(0u, image.find("VRKDUMP1 live dump"));
    const size_t start = sectionsStart(image);
    ASSERT_NE(std::string::npos, start);
    EXPECT_EQ(0x18000u, start);  // the member's own bytes, not the zip file's
    const auto all = cdbs();
    EXPECT_EQ(1, std::count(all.begin(), all.end(), "3C 03 A2 00 00 00 00 00 04 00"));
    EXPECT_FALSE(fs::exists("Iwd.tmp"));
    EXPECT_TRUE(fs::is_empty(tmp().file("temp")));
}

TEST_F(Dumps, ABugcheckDumpIsReadAndAcknowledged) {
    for (const char* profile : {"HVRK220", "VRK-P3"}) {
        SCOPED_TRACE(profile);
        TearDown();
        SetUp();
        onDrive(profile, "BUG0001");
        drive_->withCore([](sim::DriveCore& core) {
            sim::captureBugcheck(core);
            return 0;
        });
        Dump dump;
        ASSERT_TRUE(dump.TakeDump()) << standardLog();
        EXPECT_EQ(1, screenLog().count("    Successfully created a Bugcheck dump"));
        const std::string image = member("BUG0001--000.dmz");
        EXPECT_EQ(0u, image.find("VRKDUMP1 bugcheck dump"));
        const std::string followUp = std::string(profile) == "HVRK220" ? "3C 03 83 00 00 00 00 00 08 00"
                                                                       : "3C 03 A3 00 00 00 00 00 08 00";
        EXPECT_EQ(followUp, cdbs().back());
        // Acknowledged: the next dump is a live one.
        ASSERT_TRUE(dump.TakeDump());
        EXPECT_EQ(1, screenLog().count("    Successfully created a Live Drive dump"));
    }
}

TEST_F(Dumps, AnEmptyBufferFailsAndLeavesNoZipFile) {
    onDrive("HVRK220", "EMPTY01");
    drive_->setAnswer([](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x3C || r.cdb[1] != 0x03 || r.cdb[2] != 0x82) return false;
        return answerData(r, res, {0, 0, 0, 0, 0, 0, 0, 0});
    });
    Dump dump;
    EXPECT_FALSE(dump.TakeDump());
    EXPECT_NE(std::string::npos, standardLog().find("Dump file Buffer Id 0x82 is empty (Capacity = 0)\r\n"));
    EXPECT_EQ(1, screenLog().count("    ERROR: Failed getting the size of the buffer"));
    EXPECT_TRUE(filesEnding(".dmz").empty());
}

TEST_F(Dumps, AFailedReadLeavesNoZipFile) {
    onDrive("HVRK600", "FAIL001");
    auto fault = drive_->faults().failCommand(sim::status::kCheckCondition,
                                              sim::Sense::fixed(sim::key::kHardwareError, sim::AscQ{0x44, 0x00}),
                                              {.opcode = 0x3C, .nth = 6});
    Dump dump;
    EXPECT_FALSE(dump.TakeDump());
    EXPECT_EQ(1u, fault.fired());
    EXPECT_EQ(1, screenLog().count("    ERROR: Read Buffer command failed"));
    EXPECT_NE(std::string::npos, standardLog().find("Failure at Line "));
    EXPECT_TRUE(filesEnding(".dmz").empty());
}

// The current folder and the temporary one may be folders that others write: the names of the
// temporary file and of the extracted member, taken by a link to a private file of root's at the
// moment each file is made, never lead the dump to that file. It is neither written nor read into
// the zip file, which holds the drive's dump.
TEST_F(Dumps, TheDumpsFilesAreWrittenAndReadOnlyThroughTheirHandles) {
    const std::string secret = "root's own, not the drive's";
    for (const char* profile : {"HVRK220", "HVRK600"}) {
        SCOPED_TRACE(profile);
        TearDown();
        SetUp();
        const std::string victim = tmp().file("private.bin");
        tmp().write("private.bin", secret);
        ASSERT_EQ(0, ::chmod(victim.c_str(), 0600));
        onDrive(profile, "RACE001");
        Dump dump;
        bool took = false;
        {
            SwapAtOpen current(tmp().path(), victim, [](const std::string& name) { return name == "Iwd.tmp"; });
            SwapAtOpen temporary(tmp().file("temp"), victim);
            if (!current.active() || !temporary.active()) GTEST_SKIP() << "no fanotify watch can be set here";
            took = dump.TakeDump();
            EXPECT_EQ(std::vector<std::string>{"Iwd.tmp"}, current.swapped());
        }
        EXPECT_TRUE(took) << standardLog();
        EXPECT_EQ(secret, tmp().read("private.bin"));
        const std::string image = member("RACE001--000.dmz");
        EXPECT_EQ(0u, image.find("VRKDUMP1 live dump"));
        EXPECT_EQ(0x18000u, sectionsStart(image));
        EXPECT_EQ(std::string::npos, image.find(secret));
    }
}

TEST_F(Dumps, TheOperatingSystemSectionIs48Bytes) {
    onDrive("HVRK600");
    HANDLE f = CreateFileA("section.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    EXPECT_TRUE(AddTextSection(f, "-Host_OS", "Windows"));
    // A name of 32 characters writes nothing.
    EXPECT_FALSE(AddTextSection(f, std::string(32, 'n').c_str(), "text"));
    CloseHandle(f);
    const std::string expected =
        std::string("-Host_OS") + std::string(27, '\0') + '\x02' + std::string("\0\0\0\x08", 4) + "Windows" + '\0';
    EXPECT_EQ(48u, expected.size());
    EXPECT_EQ(expected, readFile("section.bin"));
}

TEST_F(Dumps, TheBufferSetFollowsTheCapacities) {
    const struct {
        int capacity81;  // -1: refused
        int capacityA0;
        bool first;
    } rows[] = {{0x200001, 5, true}, {0x200000, 0, true}, {0x200000, 5, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.capacity81);
        TearDown();
        SetUp();
        onDrive("HVRK600");
        drive_->setAnswer([row](const sim::ScsiRequest& r, sim::ScsiResult& res) {
            if (r.cdb[0] != 0x3C || r.cdb[1] != 0x03) return false;
            const int c = r.cdb[2] == 0x81 ? row.capacity81 : r.cdb[2] == 0xA0 ? row.capacityA0 : -2;
            if (c == -2) return false;
            if (c == -1) return answerRefused(res);
            return answerData(r, res,
                              {0, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
        });
        EXPECT_EQ(row.first, DeviceUsesBufferSet81());
    }
}

TEST_F(Dumps, TheDumpCommandLineWritesTheSerialsFirstZipFile) {
    connect("HVRK600");
    EXPECT_EQ(0, runHarnessWith({"/dump"})) << standardLog();
    EXPECT_EQ((std::vector<std::string>{"S000000503--000.dmz"}), filesEnding(".dmz"));
    EXPECT_NE(std::string::npos, standardLog().find("    Successfully created a Live Drive dump\r\n"));
}

TEST_F(Dumps, TheDumpModuleTakesOneDump) {
    onDrive("VRK-P3", "MOD0001");
    TestWriteDump m(tester);
    EXPECT_TRUE(m.RunSubtest(0));
    EXPECT_EQ((std::vector<std::string>{"MOD0001--000.dmz"}), filesEnding(".dmz"));
}

TEST_F(Dumps, AYesAfterAFailedSubtestTakesADump) {
    Drive d = drive("HVRK600");
    // One reserved bit of TEST UNIT READY is not refused.
    d.tweak = [](sim::Profile& p) {
        p.identity.serial = "ASK0001";
        p.reservedBitsIgnored.set(0x00);
    };
    start(d, "AskUserToTakeADump=T\r\nMiscErrorControl=continue\r\n[Zedaz Test Execution Parameters]\r\n"
             "ComplianceResCdbTestLoops=1\r\n[Zedaz ComplianceResCdb Subtests]\r\nComplianceResCdbTitle=Res\r\n"
             "ComplianceResCdbSubtest34=T,Sub 34 - TEST UNIT READY\r\n");
    struct Keys : crt::KeySource {
        bool keyPending() override { return true; }
        int readKey() override { return 'y'; }
    };
    crt::setKeySource(std::make_shared<Keys>());
    TestComplianceResCdb m(tester);
    EXPECT_TRUE(m.Run());
    crt::setKeySource(nullptr);
    EXPECT_EQ(1, screenLog().count("    Do you want to take a dump(y or n)?"));
    EXPECT_EQ(1, DumpOnly);
    EXPECT_EQ((std::vector<std::string>{"ASK0001--000.dmz"}), filesEnding(".dmz"));
}

}  // namespace
}  // namespace vrktest
