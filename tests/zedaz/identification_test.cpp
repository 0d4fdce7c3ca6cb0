// Drive identification and the set-up before testing, over the harness's drives and two others:
// the model and transport flags, the drive information block, the teletype exchanges of the set-up,
// and a device identification page of 255 bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "compliance/framework/zedaz_interface.h"
#include "sim/identity.h"
#include "sim/vendor.h"
#include "tests/zedaz/harness_drive_fixture.h"
#include "zedaz/CommonHBA/TesterHBA.h"
#include "zedaz/CommonVal/DriveIdentity.h"
#include "zedaz/HarnessCommon.h"
#include "zedaz/HarnessParameters.h"

namespace vrktest {
namespace {

// Drives TesterHBA through InitializeTester on a chosen profile. The tests then compare the
// identity globals, the information block and the drive's record of commands with what the profile
// should give.
class Identification : public HarnessDriveFixture {
protected:
    Identification() { keepDataOut_ = true; }  // the tests look at the data sent
    // The set-up of the tester on a drive of the profile, after Initialize on the ini text.
    bool setUp(const std::string& profile, const std::string& ini = "",
               const std::function<void()>& beforeSetUp = {}) {
        connect(profile);
        EXPECT_EQ(0, initialize(logsIni(ini)));
        // The hook runs after connect and Initialize, when the drive exists and the logs are open
        // but the set-up has not begun. Parameters and replacement answers put in here therefore
        // affect the set-up alone.
        if (beforeSetUp) beforeSetUp();
        // Cleared after the hook, so that the record holds the commands of InitializeTester and
        // nothing earlier.
        drive_->clear();
        // The harness keeps a pointer to this member; the fixture's TearDown resets it before the
        // test object is destroyed.
        SetCurrentTester(&tester);
        return tester.InitializeTester();
    }

    // The drive's standard INQUIRY data as its profile gives it.
    std::vector<uint8_t> standardData() {
        const sim::IdentityData* d = drive_->profile().ext<sim::IdentityData>();
        // A profile without identity data gives an empty vector, which revisionsLine must not
        // meet: it reads up to byte 44.
        return d ? d->standard : std::vector<uint8_t>{};
    }

    // The Part's firmware text of the drive's standard data.
    std::string revisionsLine() {
        const std::vector<uint8_t> s = standardData();
        char fw[32], line[128];
        // The low four bits of byte 36 and byte 38 choose the form. With 5 in byte 37 and 2 in
        // byte 38, low bits of 1 give "T5-2" and other low bits give "X5-2"; low bits of 1 with 0
        // in byte 38 give "V5".
        if ((s[36] & 0x0F) == 1 && s[38] != 0)
            std::snprintf(fw, sizeof fw, "T%d-%d", s[37], s[38]);
        else if ((s[36] & 0x0F) == 1)
            std::snprintf(fw, sizeof fw, "V%d", s[37]);
        else
            std::snprintf(fw, sizeof fw, "X%d-%d", s[37], s[38]);
        std::snprintf(line, sizeof line, "Controller Revisions: HW: %d, FW: %s, EEROM: %d-%d\r\n", s[44], fw, s[39], s[40]);
        return line;
    }

    // The teletype's command lines, in order.
    std::vector<std::string> teletypeLines() {
        std::vector<std::string> out;
        for (const auto& r : drive_->received())
            if (r.cdb[0] == 0x3B && r.cdb[2] == 0xA8) {
                // The text ends at the first zero byte of the data sent, or at the end of the data
                // if there is none. This needs the data kept by keepDataOut_.
                const auto end = std::find(r.dataOut.begin(), r.dataOut.end(), uint8_t(0));
                out.emplace_back(r.dataOut.begin(), end);
            }
        return out;
    }

    // Lines of the information block: in the standard log and on the screen.
    void expectLines(const std::vector<std::string>& present, const std::vector<std::string>& absent) {
        // Wanted lines have to be in both the log and the screen capture, but unwanted ones are
        // looked for in the log only.
        const std::string log = standardLog();
        const std::string shown = screen();
        for (const auto& l : present) {
            EXPECT_NE(std::string::npos, log.find(l)) << l << "\n" << log;
            EXPECT_NE(std::string::npos, shown.find(l)) << l;
        }
        for (const auto& l : absent) EXPECT_EQ(std::string::npos, log.find(l)) << l;
    }
    // For messages checked in the log alone, with no claim about the screen.
    void expectLogged(const std::vector<std::string>& lines) {
        const std::string log = standardLog();
        for (const auto& l : lines) EXPECT_NE(std::string::npos, log.find(l)) << l << "\n" << log;
    }

    // One tester serves the whole test, including those that restart the fixture for several
    // profiles, so each InitializeTester has to replace what the previous drive left.
    TesterHBA tester;
};

// The expected values of the identity globals, in the order the tables below fill them: first the
// maker and the models, then the transports. {1, 1, 0, 0, 0, 0, 1, 0} is the maker's HVRK600 on
// SAS.
struct Flags {
    BYTE morvale, hvrk600, vrkP3, hvrk320, ultra;
    BYTE fibre, sas, parallel;
};

// Compares every flag, the zeros too, so a flag left over from the drive before is also caught.
void expectFlags(const Flags& f) {
    EXPECT_EQ(f.morvale, IsMorvaleDrive);
    EXPECT_EQ(f.hvrk600, IsHvrk600);
    EXPECT_EQ(f.vrkP3, IsVrkP3);
    EXPECT_EQ(f.hvrk320, IsHvrk320);
    EXPECT_EQ(f.ultra, IsUltraVrk1);
    EXPECT_EQ(f.fibre, TransportFibre);
    EXPECT_EQ(f.sas, TransportSas);
    EXPECT_EQ(f.parallel, TransportParallel);
}

const std::string Naa = "50BC5A7";  // NAA 5 and the maker's company identifier 0BC5A7

TEST_F(Identification, TheHarnessDrivesAreIdentifiedAndSetUp) {
    struct Case {
        const char* profile;
        Flags flags;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Lines that every drive in the table has to show, kept apart from the lines of the single
    // profile.
    const std::string common[] = {"           Vendor ID: MORVALE \r\n", "Drive Supported LUNs: 0\r\n"};
    const std::vector<Case> cases = {
        {"HVRK600",
         {1, 1, 0, 0, 0, 0, 0, 1},
         {"          Product ID: HVRK600         \r\n", "          Build Date: 2006/03/14 09:21:07     \r\n",
          "       Serial Number: S000000503      \r\n", " Logical Unit NAA ID: " + Naa,
          "     Command Queuing: No\r\n", "     Transport Layer: Parallel SCSI\r\n", "Drive Min Block Size: 2\r\n",
          "Drive Max Block Size: 16777214\r\n", "Use Sas Protocol Ini: False\r\n", "     SPC-3 Compliant: True\r\n"},
         {"SAS Port NAA ID", "Relative Tgt Port ID", "Skip Test for SAS", "Extended Unique Id"}},
        {"HVRK600/MORVALE/SAS",
         {1, 1, 0, 0, 0, 0, 1, 0},
         {"     SAS Port NAA ID: " + Naa, "Relative Tgt Port ID: 0x00000001\r\n",
          "     Transport Layer: Serial Attached SCSI\r\n", "Use Sas Protocol Ini: True\r\n",
          "   Skip Test for SAS: 0\r\n", "SAS Var Wr Blk Mult4: 0\r\n", " SAS No Data Compare: 0\r\n"},
         {"Fibre Port NAA ID", "Transport Layer: Parallel"}},
        {"HVRK600/MORVALE/FC",
         {1, 1, 0, 0, 0, 1, 0, 0},
         {"   Fibre Port NAA ID: " + Naa, "     Transport Layer: Fibre Channel\r\n", "Use Sas Protocol Ini: False\r\n"},
         {"SAS Port NAA ID", "Skip Test for SAS"}},
        {"VRK-P3",
         {1, 0, 1, 0, 0, 0, 0, 1},
         {"          Product ID: VRK-P3          \r\n", "     Command Queuing: Yes\r\n", "Drive Min Block Size: 4\r\n", "Drive Max Block Size: 16777212\r\n",
          "     SPC-3 Compliant: True\r\n"},
         {}},
        {"HVRK320",
         {1, 0, 0, 1, 0, 0, 0, 1},
         {"          Product ID: HVRK320         \r\n", "  Extended Unique Id: "},
         {"SPC-3 Compliant", "Setting EEPROM Defaults"}},
        {"UltraVRK1",
         {1, 0, 0, 0, 1, 0, 0, 1},
         {"          Product ID: UltraVRK1       \r\n", "       Serial Number: 0000000701\r\n",
          "Drive Max Block Size: 16777212\r\n"},
         {"SPC-3 Compliant", "Transport Layer:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        // Each profile needs a fresh platform, because connect opens device 0 and the logs of the
        // previous drive would satisfy the searches. The framework's own SetUp made the state that
        // the first pass removes.
        HarnessDriveFixture::TearDown();
        HarnessDriveFixture::SetUp();
        ASSERT_TRUE(setUp(c.profile));
        expectFlags(c.flags);
        std::vector<std::string> present(std::begin(common), std::end(common));
        present.insert(present.end(), c.present.begin(), c.present.end());
        // Built only now, since it reads the identity data of the connected drive.
        present.push_back(revisionsLine());
        char line[64];
        // The limit is asked for after the set-up, so the expected line follows the value in force
        // and not a fixed number.
        std::snprintf(line, sizeof line, "   HBA Max Xfer Size: %u\r\n", GetMaxTransferLength());
        present.push_back(line);
        expectLines(present, c.absent);
        // The equality works both ways: a VRK-P3 has to show the line, and every other profile
        // must not.
        EXPECT_EQ(c.flags.vrkP3 == 1, screenLog().contains("==> Setting EEPROM Defaults\r\n"));
        EXPECT_EQ(1, MediumPresent);
        // The set-up ends at BOT with the drive in fixed mode of DriveFixedBlockSize.
        EXPECT_EQ(512u, drive_->modeSettings().blockLength);
        EXPECT_EQ(0u, drive_->position().object);
    }
}

TEST_F(Identification, TheSetUpPutsEveryTestParameterOfAVrkP3BackToItsDefault) {
    ASSERT_TRUE(setUp("VRK-P3", "", [&] {
        // Two parameters are moved off their defaults, so the test can tell a parameter that is
        // put back from one that is only read.
        setDriveParam("InjectWrHoles", 1);
        setDriveParam("ForcePartialChance", 5);
    }));
    EXPECT_EQ(0, driveParam("InjectWrHoles"));
    EXPECT_EQ(0, driveParam("ForcePartialChance"));
    // In the expected exchange this line goes before every query and every set.
    const std::string code = "ko ko gandrel\n";
    std::vector<std::string> expected = {"headclog disable"};
    for (const char* name : {"InjectWrHoles", "InjectRdHoles", "EnvExtension", "DisRqsPktData", "ForceErasureChance",
                             "ForcePartialChance", "LastTrack"}) {
        const std::string get = std::string("p \"") + name + "\"\n";
        // Each parameter is queried twice, with the code line before each query. InjectRdHoles,
        // already at its default, thus gives four lines, while InjectWrHoles gives six because a
        // set follows.
        for (int i = 0; i < 2; ++i) {
            expected.push_back(code);
            expected.push_back(get);
        }
        if (std::strcmp(name, "InjectWrHoles") == 0 || std::strcmp(name, "ForcePartialChance") == 0) {
            expected.push_back(code);
            expected.push_back(std::string("set ") + name + " 0\r\n");
        }
    }
    // The whole sequence is compared, so order and line ends count: 1 line, 7 times 4 for the
    // queries and 2 times 2 for the sets make 33.
    EXPECT_EQ(expected, teletypeLines());
}

TEST_F(Identification, OnTargetType0TheSetUpRestoresTheLastTrackWithAnUnloadAndAReload) {
    ASSERT_TRUE(setUp("HVRK600", "", [&] { setDriveParam("LastTrack", 3); }));
    // The default comes from the drive's own console state, whose key is in lower case, so the
    // test does not repeat the number.
    EXPECT_EQ(driveParam("LastTrack"), drive_->withCore([](sim::DriveCore& core) {
        return core.ext<sim::ConsoleState>().params.at("lasttrack").defaultValue;
    }));
    // Guards the check above: if the default were 3 as well, it would pass without any restore.
    EXPECT_NE(3, driveParam("LastTrack"));
    const std::vector<std::string> lines = teletypeLines();
    // Two pairs of code and query, then code and set, which puts the query at index 1 and the set
    // at index 5.
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ("p \"LastTrack\"\n", lines[1]);
    EXPECT_EQ("set LastTrack ", lines[5].substr(0, 14));
    bool unloaded = false, reloaded = false;
    for (const auto& c : cdbs()) {
        // LOAD UNLOAD with 08 in byte 4 sets the hold bit and clears the load bit: the medium is
        // unloaded but stays in the drive, so the command with 01 can load it again. The reload
        // counts only after an unload was seen, because a load on its own would not prove the
        // order.
        unloaded = unloaded || c == "1B 00 00 00 08 00";
        reloaded = reloaded || (unloaded && c == "1B 00 00 00 01 00");
    }
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(1, MediumPresent);
}

TEST_F(Identification, OtherTargetTypesLeaveTheLastTrackAlone) {
    ASSERT_TRUE(setUp("HVRK600", "TargetType=1\r\n"));
    // With target type 1 not even a query may go out; a test for a missing set alone would let the
    // reads pass.
    EXPECT_TRUE(teletypeLines().empty());
}

TEST_F(Identification, AVrkM2IsTheMakersDriveOfNoKnownModelAndAnswersTheWholeLunList) {
    // A VRK-M2 refuses REPORT LUNS allocations below 16 bytes: the set-up asks for the 8-byte
    // header and its one entry.
    EXPECT_TRUE(setUp("VRK-M2"));
    expectFlags({1, 0, 0, 0, 0, 0, 0, 1});
    expectLines({"           Vendor ID: MORVALE \r\n", "          Product ID: VRK-M2          \r\n",
                 "       Serial Number: U000000401\r\n", "Drive Supported LUNs: 0\r\n"},
                {});
    const auto all = cdbs();
    // Bytes 6 to 9 are the allocation length: hexadecimal 10 is 16, the 8 bytes of header and 8
    // for one LUN.
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), "A0 00 00 00 00 00 00 00 00 10 00 00"));
    EXPECT_EQ(std::string::npos, standardLog().find("Error during Initialization\r\n"));
    EXPECT_TRUE(screenLog().contains("DetermineMorvaleProductType: Unknown Product Type!"));
    // The last track was read on the teletype first.
    const std::vector<std::string> lines = teletypeLines();
    // Two pairs of code and query with no set after them, unlike the six lines of a drive whose
    // last track had been changed.
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("p \"LastTrack\"\n", lines[3]);
}

TEST_F(Identification, ADriveOfAnotherMakerHasNoModelNoBuildDateAndNoTeletype) {
    // The default target type reads the last track on the teletype, which this drive lacks.
    EXPECT_FALSE(setUp("Pelmar 7TQ52-311"));
    expectLogged({"Teletype commands not supported in this firmware.\r\n", "GetSerialOverScsi() password failed.\r\n"});

    // The failed set-up is thrown away with its logs, so that the second one, which does not touch
    // the teletype, is judged on its own lines.
    HarnessDriveFixture::TearDown();
    HarnessDriveFixture::SetUp();
    ASSERT_TRUE(setUp("Pelmar 7TQ52-311", "TargetType=1\r\n"));
    expectFlags({0, 0, 0, 0, 0, 0, 0, 1});
    expectLines({"           Vendor ID: PELMAR  \r\n", "          Product ID: Pelmar 7TQ52-311\r\n",
                 "       Serial Number: PL00000001\r\n", "     SPC-3 Compliant: False\r\n"},
                {"Build Date", "NAA ID", "Drive Supported LUNs", "Transport Layer"});
    // Its page 0x83 is not searched for the maker's designators.
    EXPECT_FALSE(DriveIdentity.logicalUnitNaa.present);
}

TEST_F(Identification, ADeviceIdentificationPageOf255BytesIsSearchedWithinTheBytesRead) {
    // Designators beyond the first hundred bytes; a last relative-port header too close to the end.
    std::vector<uint8_t> page(255, 0);
    // Byte 3 is the page length without the 4-byte header: 255 less 4 is 251.
    page[1] = 0x83;
    page[3] = 251;
    const uint8_t vendor[4] = {0x02, 0x01, 0x00, 40};
    // This designator fills bytes 4 to 47: a 4-byte header, then 8 characters of vendor, 16 of
    // product and 16 of serial number. The zeros up to byte 199 read as 38 empty designators of 4
    // bytes each, so a walk by lengths arrives exactly at 200.
    std::memcpy(&page[4], vendor, 4);
    std::memcpy(&page[8], "MORVALE HVRK600         S000000503      ", 40);
    // A binary NAA designator of the logical unit. The company identifier starts in the middle of
    // a byte: 50 BC 5A 70 is the NAA digit 5, then 0BC5A7, then the first digit of the maker's own
    // number.
    const uint8_t lu[12] = {0x01, 0x03, 0x00, 0x08, 0x50, 0xBC, 0x5A, 0x70, 0x11, 0x22, 0x33, 0x44};
    std::memcpy(&page[200], lu, 12);
    // Hexadecimal 61 is the SAS protocol with binary code; 93 marks the protocol as valid and the
    // designator as an NAA of the target port. Its last byte differs from the logical unit's, so a
    // mix-up of the two would show.
    const uint8_t sas[12] = {0x61, 0x93, 0x00, 0x08, 0x50, 0xBC, 0x5A, 0x70, 0x11, 0x22, 0x33, 0x45};
    std::memcpy(&page[212], sas, 12);
    // Type 4 is the relative target port. The first two bytes of its value, 01 02, are the
    // obsolete field and the last two give port 1.
    const uint8_t port[8] = {0x61, 0x94, 0x00, 0x04, 0x01, 0x02, 0x00, 0x01};
    std::memcpy(&page[236], port, 8);
    const uint8_t late[4] = {0x01, 0x02, 0x00, 0x08};  // an EUI-64 whose identifier would pass the end
    // The header at 248 ends at 251, and 8 more bytes would reach 259, past the page's last index
    // of 254. The set-up must not take it for an Extended Unique Id.
    std::memcpy(&page[248], late, 4);
    auto answer = [page](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        // Only INQUIRY with the vital product data bit and page 83 is replaced; the drive itself
        // answers the rest.
        if (r.cdb[0] != 0x12 || !(r.cdb[1] & 0x01) || r.cdb[2] != 0x83) return false;
        // Copies no more than the request's transfer length, so the caller's buffer is not overrun
        // when it asks for less than 255 bytes.
        const uint32_t n = std::min<uint32_t>(r.transferLength, uint32_t(page.size()));
        std::memcpy(r.data, page.data(), n);
        res.transferred = n;
        return true;
    };
    ASSERT_TRUE(setUp("HVRK600/MORVALE/SAS", "", [&] { drive_->setAnswer(answer); }));
    expectLines({" Logical Unit NAA ID: 50BC5A7011223344\r\n", "     SAS Port NAA ID: 50BC5A7011223345\r\n",
                 "Relative Tgt Port ID: 0x01020001\r\n"},
                {"Extended Unique Id"});
    EXPECT_TRUE(tester.ValidateDevIdVendorIdPage());
    EXPECT_TRUE(tester.ValidateDevIdNaaPage("Logical Unit", false, false));
    EXPECT_TRUE(tester.ValidateDevIdNaaPage("Sas Port", true, true));
    // The obsolete field of the relative port is reported with its value.
    EXPECT_FALSE(tester.ValidateDevIdRelPortPage());
    EXPECT_NE(std::string::npos,
              standardLog().find("ValidateDevIdRelPortPage: Obsolete ByteByte Non-zero, Act=0x102!\r\n"));
}

TEST_F(Identification, TheSerialNumberIsPrintedOnlyAsFarAsTheDriveSentIt) {
    // A page 0x80 whose length says 240 characters, of which the 20-byte allocation brings 16.
    auto answer = [](const sim::ScsiRequest& r, sim::ScsiResult& res) {
        if (r.cdb[0] != 0x12 || !(r.cdb[1] & 0x01) || r.cdb[2] != 0x80) return false;
        // The page is 4 bytes of header and the 240 it claims. Whatever follows the sixteen
        // characters is Z, so a longer read would be visible in the compared text.
        std::vector<uint8_t> page(244, 'Z');
        page[0] = 0x01;
        page[1] = 0x80;
        page[2] = 0;
        page[3] = 240;
        std::memcpy(&page[4], "SERIAL0123456789", 16);
        const uint32_t n = std::min<uint32_t>(r.transferLength, uint32_t(page.size()));
        std::memcpy(r.data, page.data(), n);
        res.transferred = n;
        return true;
    };
    ASSERT_TRUE(setUp("HVRK600", "", [&] { drive_->setAnswer(answer); }));
    // The line end directly after the sixteenth character is the point of the check: 20 bytes less
    // the 4 of the header leave 16, whatever the length byte says.
    expectLines({"       Serial Number: SERIAL0123456789\r\n"}, {});
    EXPECT_STREQ("SERIAL0123456789", GetSerialNumberText());
}

TEST_F(Identification, ThePagesOfTheMakersDrivesPassTheirChecks) {
    for (const char* profile : {"HVRK600/MORVALE/SAS", "HVRK600/MORVALE/FC"}) {
        SCOPED_TRACE(profile);
        HarnessDriveFixture::TearDown();
        HarnessDriveFixture::SetUp();
        ASSERT_TRUE(setUp(profile));
        EXPECT_TRUE(tester.ValidateDevIdVendorIdPage());
        EXPECT_TRUE(tester.ValidateDevIdNaaPage("Logical Unit", false, false));
        const bool sas = TransportSas != 0;
        // The last two arguments say whether the designator belongs to a port and whether that
        // port is SAS.
        EXPECT_TRUE(tester.ValidateDevIdNaaPage(sas ? "Sas Port" : "Fibre Port", true, sas));
        if (sas) {
            EXPECT_TRUE(tester.ValidateDevIdRelPortPage());
        }
    }
    // A vendor designator of another product fails with its message.
    IsHvrk600 = 0;
    EXPECT_FALSE(tester.ValidateDevIdVendorIdPage());
    EXPECT_NE(std::string::npos,
              standardLog().find("ValidateDevIdVendorIdPage: ProductId=HVRK600         , Expected=VRK-P3          !\r\n"));
}

TEST_F(Identification, InquiryByte56SetsTheInformationUnitAndDualTransitionFlags) {
    struct Case {
        uint8_t byte56;
        BYTE iu, dt;
    };
    // Bit 0 of byte 56 stands for information units and bits 2 and 3 for the clocking. Hexadecimal
    // 0D sets both, 0C only the clocking and 01 only the units, which shows that neither flag is
    // taken from the other's bits.
    for (const Case& c : {Case{0x0D, 1, 1}, Case{0x00, 0, 0}, Case{0x0C, 0, 1}, Case{0x01, 1, 0}}) {
        SCOPED_TRACE(int(c.byte56));
        HarnessDriveFixture::TearDown();
        HarnessDriveFixture::SetUp();
        const uint8_t b = c.byte56;
        connect("HVRK600", [b](sim::Profile& p) {
            // The identity data is copied, changed in one byte and put back, so the rest of the
            // profile stays as it was.
            sim::IdentityData d = *p.ext<sim::IdentityData>();
            d.standard[56] = b;
            p.setExt(d);
        });
        ASSERT_EQ(0, initialize(logsIni()));
        SetCurrentTester(&tester);
        DumpOnly = 1;  // initialises without setting the drive up
        ASSERT_TRUE(tester.InitializeTester());
        EXPECT_EQ(c.iu, SupportsInformationUnits);
        EXPECT_EQ(c.dt, SupportsDualTransition);
        // A dump-only run leaves the drive as it was: one INQUIRY.
        EXPECT_EQ(std::vector<std::string>{"12 00 00 00 40 00"}, cdbs());
    }
}

}  // namespace
}  // namespace vrktest
