// The stack the platform settings declare: virtual drives with their adapters, tape images and
// claims, and the problems reported for what cannot be attached.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>

#include "platform/base/problem_lines.h"
#include "platform/win32/storage/configured.h"
#include "platform/win32/storage/known_settings.h"
#include "platform/win32/storage/settings_keys.h"
#include "sim/tape_image.h"
#include "tests/platform/storage/storage_fixture.h"

namespace storagetest {
namespace {

using namespace pf::win32::storage;

class ConfiguredTest : public vrktest::PlatformFixture {
protected:
    void TearDown() override {
        pf::win32::storage::install(nullptr);
        PlatformFixture::TearDown();
    }
};

TEST_F(ConfiguredTest, VirtualDrivesComeWithTheirAdaptersImagesAndClaims) {
    // A tape image with one 300-byte block, on drive C: of the settings.
    {
        sim::Drive maker(sim::profileByName("VRK-M2"));
        auto c = maker.cartridge();
        ASSERT_TRUE(c);
        sim::ScsiRequest r;
        BYTE block[300];
        for (int i = 0; i < 300; ++i) block[i] = static_cast<BYTE>(i ^ 0x5A);
        const BYTE tur[6] = {0x00, 0, 0, 0, 0, 0}, write[6] = {0x0A, 0, 0, 0x01, 0x2C, 0};
        r.cdb = tur;
        r.cdbLength = 6;
        maker.execute(r);  // power-on unit attention
        r.cdb = write;
        r.direction = sim::DataDirection::Out;
        r.data = block;
        r.transferLength = 300;
        ASSERT_EQ(0, maker.execute(r).status);
        std::string error;
        ASSERT_TRUE(sim::saveTapeImage(*maker.removeCartridge(), tmp().file("tape1.img"), &error)) << error;
    }
    useSettings(
        "[virtual.a]\nprofile = VRK-M2\nserial = AAA111\nport = 7\nmaxtransfer = 0x20000\nphysicalpages = 33\n"
        "bustype = sas\n"
        "[virtual.b]\nport = 7\ntarget = 5\nclaimed = no\n"
        "[virtual.c]\nprofile = VRK-M2/MORVALE/SATA\nimage = C:\\TAPE1.IMG\nvendorid = no\n"
        "[virtual.d]\nprofile = NO-SUCH-DRIVE\n"
        "[virtual.e]\nimage = C:\\missing.img\n"
        "[virtual.f]\nmaxtransfer = lots\n");
    ConfiguredStack cs = installConfiguredStack();
    ASSERT_EQ(3u, cs.problems.size());
    EXPECT_NE(std::string::npos, cs.problems[0].find("virtual drive d: unknown profile \"NO-SUCH-DRIVE\""));
    EXPECT_NE(std::string::npos, cs.problems[1].find("virtual drive e: tape image \"C:\\missing.img\" not found"));
    EXPECT_NE(std::string::npos, cs.problems[2].find("virtual drive f: virtual.f.maxtransfer"));

    Stack& s = *cs.stack;
    ASSERT_EQ(3, s.adapterCount());
    EXPECT_EQ(0x20000u, s.adapter(0)->maxTransferLength);
    EXPECT_EQ(33u, s.adapter(0)->maxPhysicalPages);
    EXPECT_EQ(BusTypeSas, s.adapter(0)->busType);
    EXPECT_EQ(BusTypeAta, s.adapter(1)->busType);
    EXPECT_EQ("atapi", s.adapter(1)->driver);
    EXPECT_EQ(AdapterSpec{}.maxTransferLength, s.adapter(2)->maxTransferLength);

    auto a = s.lun({0, 0, 0, 0});
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->claimed);
    EXPECT_EQ("AAA111    ", a->serialNumber);
    auto b = s.lun({0, 0, 5, 0});
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->claimed);
    auto c = s.lun({1, 0, 0, 0});
    ASSERT_TRUE(c);
    EXPECT_EQ("Tape1", c->deviceName);

    // The drive of section c holds the image's block; its descriptor carries no vendor id.
    HANDLE h = openDevice("\\\\.\\Tape1");
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    BYTE in[512] = {};
    CdbResult r = sendCdb(h, {0x08, 0, 0, 0x01, 0x2C, 0}, SCSI_IOCTL_DATA_IN, in, 300);
    if (r.status == 2 && (r.sense[2] & 0x0F) == 6) r = sendCdb(h, {0x08, 0, 0, 0x01, 0x2C, 0}, SCSI_IOCTL_DATA_IN, in, 300);
    ASSERT_EQ(0u, r.error);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(300u, r.transferred);
    EXPECT_EQ(0x5A, in[0]);
    EXPECT_EQ(static_cast<BYTE>(299 ^ 0x5A), in[299]);
    STORAGE_PROPERTY_QUERY q{StorageDeviceProperty, PropertyStandardQuery, {0}};
    BYTE d[1024];
    DWORD got = 0;
    ASSERT_TRUE(DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &q, sizeof q, d, sizeof d, &got, nullptr));
    STORAGE_DEVICE_DESCRIPTOR desc;
    std::memcpy(&desc, d, sizeof desc);
    EXPECT_EQ(0u, desc.VendorIdOffset);
    EXPECT_EQ(BusTypeAta, desc.BusType);
    CloseHandle(h);
}

TEST_F(ConfiguredTest, AddressesOutsideABusAreReportedAndDefaultsAvoidTheAdaptersOwnId) {
    useSettings(
        "[virtual.a]\nport = 1\ninitiatorid = 0\n"
        "[virtual.b]\nport = 1\n"
        "[virtual.c]\nport = 1\ntarget = 300\n"
        "[virtual.d]\nport = 1\nlun = -1\n"
        "[virtual.e]\nport = 1\n");
    ConfiguredStack cs = installConfiguredStack();
    ASSERT_EQ(2u, cs.problems.size());
    EXPECT_NE(std::string::npos, cs.problems[0].find("virtual drive c: virtual.c.target: \"300\" is not valid"))
        << cs.problems[0];
    EXPECT_NE(std::string::npos, cs.problems[1].find("virtual.d.lun")) << cs.problems[1];
    // Target 0 is the adapter's own id: the drives take 1, 2 and 3; c and d stay out.
    std::vector<int> targets;
    for (const LunInfo& u : cs.stack->luns()) {
        targets.push_back(u.address.target);
        EXPECT_EQ(0, u.address.lun);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 3}), targets);
}

TEST_F(ConfiguredTest, AKeyWithABadValueKeepsItsDriveOutAndSaysWhichKeyAndWhy) {
    struct Case {
        const char* settings;  // the section of drive x (and of the drives it shares an adapter with)
        const char* says;
    } cases[] = {
        {"[virtual.x]\ntarget = 300\n", "virtual.x.target: \"300\" is not valid (0 to 255)"},
        {"[virtual.x]\ntarget = 2x\n", "virtual.x.target: \"2x\" is not valid (0 to 255)"},
        {"[virtual.x]\ntarget = 7\n", "virtual.x.target: 7 is the adapter's own id"},
        {"[virtual.w]\nport = 4\ninitiatorid = 3\n[virtual.x]\nport = 4\ntarget = 3\n",
         "virtual.x.target: 3 is the adapter's own id"},
        {"[virtual.x]\nlun = -1\n", "virtual.x.lun: \"-1\" is not valid (0 to 255)"},
        {"[virtual.x]\nport = one\n", "virtual.x.port: \"one\" is not valid (a whole number)"},
        {"[virtual.x]\nclaimed = maybe\n", "virtual.x.claimed: \"maybe\" is not valid (yes or no)"},
        {"[virtual.x]\nata = sometimes\n", "virtual.x.ata: \"sometimes\" is not valid (yes or no)"},
        {"[virtual.x]\nvendorid = 2\n", "virtual.x.vendorid: \"2\" is not valid (yes or no)"},
        {"[virtual.x]\nimage-readonly = perhaps\n", "virtual.x.image-readonly: \"perhaps\" is not valid (yes or no)"},
        {"[virtual.x]\nauto-reload = later\n", "virtual.x.auto-reload: \"later\" is not valid (yes or no)"},
        {"[virtual.x]\ncapacity = 8T\n", "virtual.x.capacity: \"8T\" is not valid (bytes, optionally with K, M or G)"},
        {"[virtual.x]\ncapacity = 1.5G\n", "virtual.x.capacity: \"1.5G\" is not valid"},
        {"[virtual.x]\ncapacity = 99999999999999999999\n", "virtual.x.capacity: \"99999999999999999999\" is not valid"},
        {"[virtual.x]\ncapacity = 0\n", "virtual.x.capacity: \"0\" is not valid (more than 0 bytes)"},
        {"[virtual.x]\nearly-warning = 2 M\n", "virtual.x.early-warning: \"2 M\" is not valid"},
        {"[virtual.x]\ncapacity = 2M\n",
         "virtual.x.early-warning: 2097152 bytes is not less than the capacity of 2097152 bytes"},
        {"[virtual.x]\nmaxtransfer = lots\n", "virtual.x.maxtransfer: \"lots\" is not valid"},
        {"[virtual.x]\nprofile = NO-SUCH-DRIVE\n", "unknown profile \"NO-SUCH-DRIVE\""},
        {"[virtual.x]\nserial = VS000000001\n",
         "virtual.x.serial: \"VS000000001\" is not valid (1 to 10 characters of printable ASCII)"},
        {"[virtual.x]\nserial = S\xC3\xA9RIE1\n",
         "virtual.x.serial: \"S\xC3\xA9RIE1\" is not valid (1 to 10 characters of printable ASCII)"},
        {"[virtual.x]\nserial =\n",
         "virtual.x.serial: \"\" is not valid (1 to 10 characters of printable ASCII)"},
        {"[virtual.x]\nserial = \"\"\n",
         "virtual.x.serial: \"\" is not valid (1 to 10 characters of printable ASCII)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        useSettings(c.settings);
        ConfiguredStack cs = installConfiguredStack();
        ASSERT_EQ(1u, cs.problems.size());
        EXPECT_EQ("virtual drive x: " + std::string(c.says), cs.problems[0].substr(0, 17 + std::strlen(c.says)));
        EXPECT_NE(std::string::npos, cs.problems[0].find("; the drive is not attached")) << cs.problems[0];
        // Only drive w, where the case has one, is attached.
        EXPECT_EQ(std::strstr(c.settings, "virtual.w") ? 1u : 0u, cs.stack->luns().size());
        pf::win32::storage::install(nullptr);
    }
    // Good values of the same keys attach the drive; a key the section cannot hold is only reported.
    useSettings(
        "[virtual.x]\ntarget = 6\nlun = 0\nport = 9\nclaimed = No\nata = off\nvendorid = TRUE\nimage-readonly = 0\n"
        "capacity = 3m\nearly-warning = 1024K\nmaxtransfer = 0x10000\ncapcity = 1G\nserial = A-9 Z.~012\n");
    ConfiguredStack cs = installConfiguredStack();
    ASSERT_EQ(1u, cs.problems.size());
    EXPECT_EQ("virtual drive x: unknown key virtual.x.capcity (ignored)", cs.problems[0]);
    ASSERT_EQ(1u, cs.stack->luns().size());
    EXPECT_EQ(6, cs.stack->luns()[0].address.target);
    EXPECT_FALSE(cs.stack->luns()[0].claimed);
    EXPECT_EQ("A-9 Z.~012", cs.stack->luns()[0].serialNumber);
}

TEST_F(ConfiguredTest, AHeaderWithACommentDeclaresItsDriveAndOneWithOtherTextAfterItNone) {
    auto context = pf::Context::make(
        pf::Settings::fromText("[virtual.x] # the lab's drive\nserial = X1\n[virtual.m2]]\nserial = M2\n"),
        pf::Clock::makeVirtual());
    ConfiguredStack cs = buildConfiguredStack(*context);
    EXPECT_EQ(std::vector<std::string>{"settings line 3: \"[virtual.m2]\" has text after its \"]\" that is not a "
                                       "comment; it and the keys under it are ignored"},
              cs.problems);
    ASSERT_EQ(1u, cs.stack->luns().size());
    EXPECT_EQ("X1        ", cs.stack->luns()[0].serialNumber);
}

// A header with "=" inside its brackets is no section: an iSCSI target under it is never logged in
// to (no adapter is added for it) and never named, and nothing of the header from its "=" on, where
// a secret may stand, is said. A target of a good header beside it is taken as ever.
TEST_F(ConfiguredTest, AnIscsiHeaderWithAnEqualsSignDeclaresNoTargetAndRepeatsNothingOfIt) {
    const std::string target = "portal = 127.0.0.1:1\ntarget = iqn.2024-01.org.vrk:lab\nuser = u\nsecret = s3\n";
    auto context = pf::Context::make(pf::Settings::fromText("[iscsi.lab=hunter2]\n" + target +
                                                            "[iscsi lab=hunter2] # the lab\n" + target +
                                                            "[virtual.x]\nserial = X1\n[iscsi.ok]\nportal = 127.0.0.1:1\n"),
                                     pf::Clock::makeVirtual());
    EXPECT_TRUE(context->settings().subsections("iscsi") == std::vector<std::string>{"ok"});
    ConfiguredStack cs = buildConfiguredStack(*context);
    EXPECT_EQ((std::vector<std::string>{
                  "settings line 1: \"[iscsi.lab...\" has \"=\" inside its brackets; it and the keys under it "
                  "are ignored",
                  "settings line 6: \"[iscsi lab...\" has \"=\" inside its brackets; it and the keys under it "
                  "are ignored",
                  "iscsi target ok (127.0.0.1:1 ): portal and target are needed",
              }),
              cs.problems);
    for (const std::string& p : cs.problems) EXPECT_EQ(std::string::npos, p.find("hunter2")) << p;
    // The virtual drive's adapter alone: none was added for an iSCSI login.
    ASSERT_EQ(1, cs.stack->adapterCount());
    EXPECT_NE(BusTypeiScsi, cs.stack->adapter(0)->busType);
    ASSERT_EQ(1u, cs.stack->luns().size());
    EXPECT_EQ("X1        ", cs.stack->luns()[0].serialNumber);
}

TEST_F(ConfiguredTest, AMissingSettingsFileSaysWhereTheSettingsWereLookedFor) {
    auto stackOf = [&](const std::string& file) {
        auto c = pf::Context::make(pf::Settings::fromFile(file, false), pf::Clock::makeVirtual());
        return buildConfiguredStack(*c);
    };
    const std::string missing = tmp().file("nowhere/platform.ini");
    // Named by VRK_SETTINGS: an error that names the file.
    ::setenv("VRK_SETTINGS", missing.c_str(), 1);
    ConfiguredStack named = stackOf(pf::Settings::defaultFilePath());
    ::unsetenv("VRK_SETTINGS");
    ASSERT_EQ(1u, named.problems.size());
    EXPECT_EQ("error: the settings file \"" + missing + "\" that VRK_SETTINGS names does not exist; no device is declared",
              named.problems[0]);
    // No settings file at all: where it was looked for, and how a drive is declared.
    ConfiguredStack none = stackOf(missing);
    ASSERT_EQ(1u, none.problems.size());
    EXPECT_EQ("no settings file: looked for \"" + missing +
                  "\" (or the file VRK_SETTINGS names); declare a virtual drive there with a section "
                  "\"[virtual.m2]\" holding \"profile = VRK-M2\" (see README, \"Which devices exist\")",
              none.problems[0]);
    EXPECT_EQ(0, none.stack->adapterCount());
    // A settings file that exists says nothing of itself, even when it declares no device.
    tmp().write("platform.ini", "# nothing yet\n");
    EXPECT_TRUE(stackOf(tmp().file("platform.ini")).problems.empty());
}

TEST_F(ConfiguredTest, ASettingsFileThatIsNoTextFileIsReportedWithItsNameAndWhy) {
    // Each is named as the settings file; none may hang the reader (a FIFO would, opened for
    // reading) or give a key.
    std::filesystem::create_directory(tmp().file("folder.ini"));
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo.ini").c_str(), 0600));
    tmp().write("empty.ini", "");
    tmp().write("binary.ini", std::string("[virtual.m2]\nprofile = VRK-M2\n\x7F" "ELF\x02\x01", 35));
    tmp().write("nul.ini", std::string("[virtual.m2]\n\0", 14));
    tmp().write("long.ini", "[virtual.m2]\nserial = " + std::string(pf::Settings::kMaxLineBytes, 'S') + "\n");
    tmp().write("fits.ini", "[virtual.m2]\ndriver = " + std::string(pf::Settings::kMaxLineBytes - 10, 'S') + "\r\n");
    struct Case {
        std::string file;
        std::string says;  // after "the settings file "<file>" "; empty: nothing is said
    } cases[] = {
        {tmp().file("folder.ini"), "is a folder, not a file"},
        {tmp().file("fifo.ini"), "is a FIFO (named pipe), not a file"},
        {"/dev/null", "is a device, not a file"},
        {tmp().file("binary.ini"), "is not text (byte 0x7F at offset 30, line 3)"},
        {tmp().file("nul.ini"), "is not text (byte 0x00 at offset 13, line 2)"},
        {tmp().file("long.ini"), "is not text (line 2 is longer than 16384 bytes)"},
        {tmp().file("fits.ini"), ""},
    };
    for (const Case& c : cases) {
        auto settings = pf::Settings::fromFile(c.file, false);
        auto context = pf::Context::make(settings, pf::Clock::makeVirtual());
        ConfiguredStack cs = buildConfiguredStack(*context);
        if (c.says.empty()) {
            EXPECT_TRUE(cs.problems.empty()) << c.file << ": " << cs.problems.front();
            EXPECT_EQ(1u, cs.stack->luns().size()) << c.file;
            continue;
        }
        ASSERT_EQ(1u, cs.problems.size()) << c.file;
        EXPECT_EQ("error: the settings file \"" + c.file + "\" " + c.says + "; it is not read, so no device is declared",
                  cs.problems[0]);
        EXPECT_TRUE(settings->keyNames().empty()) << c.file;
        EXPECT_EQ(0, cs.stack->adapterCount()) << c.file;
    }
    auto empty = pf::Context::make(pf::Settings::fromFile(tmp().file("empty.ini"), false), pf::Clock::makeVirtual());
    EXPECT_EQ(std::vector<std::string>{"the settings file \"" + tmp().file("empty.ini") + "\" is empty; no device is declared"},
              buildConfiguredStack(*empty).problems);
}

TEST(KnownSettings, TyposAndBadValuesOutsideTheDriveSectionsAreReportedWithTheKeyAndWhy) {
    struct Case {
        const char* text;
        std::vector<std::string> says;
    } cases[] = {
        {"[clock]\nmdoe = virtual\n", {"unknown key clock.mdoe (ignored)"}},
        {"[clok]\nmode = virtual\nscale = 3\n", {"unknown section [clok] (ignored)"}},
        {"[clock]\nmode = virtul\n", {"clock.mode: \"virtul\" is not valid (real, scaled or virtual); real is used"}},
        {"[clock]\nmode = Virtual\nscale = 0\n", {"clock.scale: \"0\" is not valid (a number above 0); 10 is used"}},
        {"[win32]\nos = vista\ncomputername = box\n",
         {"unknown key win32.computername (ignored)",
          "win32.os: \"vista\" is not valid (95, 98, me, nt351, nt4, 2000, xp or 2003); xp is used"}},
        {"[win32]\nos = Windows 2000\nos.build = 2195\n[win32.os]\nmajor = five\n",
         {"win32.os.major: \"five\" is not valid (a whole number)"}},
        {"[kestrelix]\nwebtol = http://zentoro/\ndocserver = http://zentoro\n", {"unknown key kestrelix.webtol (ignored)"}},
        {"[harness.teletype]\naccess-code = abc\n[harness]\nteletype.set-verb = put\nverb = put\n",
         {"unknown key harness.verb (ignored)"}},
        {"[sim]\nfirmware.refuse-images = maybe\n[sim.ev]\nflash-erased = yes\n",
         {"sim.firmware.refuse-images: \"maybe\" is not valid (yes or no); no is used"}},
        {"[iscsi.t]\nportal = 127.0.0.1\ntarget = iqn.t\nclaimd = no\nclaimed = sometimes\nmaxtransfer = 0x20000\n",
         {"unknown key iscsi.t.claimd (ignored)", "iscsi.t.claimed: \"sometimes\" is not valid (yes or no); yes is used"}},
        {"[sg]\nenable = yes\nsysfs = /sys\n", {"unknown key sg.enable (ignored)"}},
        {"[console]\ncodepage = 1252\n", {"console.codepage: \"1252\" is not valid (437 or 850); 437 is used"}},
        // The drive sections are the virtual backend's to report (with the drive's name).
        {"[virtual.m2]\nprofil = VRK-M2\nclaimed = maybe\n", {}},
        {"[virtual]\nprofile = VRK-M2\n", {"unknown key virtual.profile (ignored)"}},
        {"registry.file = /tmp/r.dat\ndrive.C = /tmp\ndrive.d = /tmp\ndrive.CD = /tmp\n[desktop]\nopener = true\n",
         {"unknown key drive.CD (ignored)"}},
        {"[tape]\n[clock.mode]\n", {"unknown section [clock.mode] (ignored)", "unknown section [tape] (ignored)"}},
        // A line the reader could not take, first, with its number; the keys under a broken
        // header are not reported as keys of the section before.
        {"[clock]\nmode virtual\n[win32\nos = 98\n[desktop]\nopner = true\n",
         {"settings line 2 has no \"=\" (ignored)",
          "settings line 3: \"[win32\" has no closing \"]\"; it and the keys under it are ignored",
          "unknown key desktop.opner (ignored)"}},
        {"[virtual.m2\nprofile = VRK-M2\n",
         {"settings line 1: \"[virtual.m2\" has no closing \"]\"; it and the keys under it are ignored"}},
        // A header may carry a comment; other text after its "]" is no part of the name.
        {"[clock] # the clock\nmdoe = real\n[virtual.m2]]\nprofile = VRK-M2\n",
         {"settings line 3: \"[virtual.m2]\" has text after its \"]\" that is not a comment; it and the keys "
          "under it are ignored",
          "unknown key clock.mdoe (ignored)"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.says, settingsProblems(*pf::Settings::fromText(c.text))) << c.text;
    // A bad value that the environment gives is one too.
    ::setenv("VRK_CLOCK_MODE", "fast", 1);
    EXPECT_EQ(std::vector<std::string>{"clock.mode: \"fast\" is not valid (real, scaled or virtual); real is used"},
              settingsProblems(*pf::Settings::fromText("", true)));
    ::unsetenv("VRK_CLOCK_MODE");
}

TEST(KnownSettings, EveryKeyThatTheProgramsOrTheReadmeNameIsKnown) {
    // Every settings key written out in the sources (a reader's literal), in the README's tables
    // and in the settings run-main writes. Keys made of a section's name and a key ("iscsi." +
    // name + ".portal") are the table's patterns, which the drive and target tests read.
    const std::regex literal("\"((clock|drive|win32|registry|desktop|console|virtual|iscsi|sg|sim|harness|kestrelix)"
                             "\\.[A-Za-z0-9.-]+)\"");
    std::set<std::string> keys;
    const std::string root = vrktest::sourceRoot();
    for (const char* folder : {"platform", "sim", "shell", "zedaz", "compliance", "wexmoor", "tools", "canned", "device", "apps"}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(root + "/" + folder)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            if (e.path().filename() == "known_settings.cpp") continue;
            std::ifstream f(e.path());
            const std::string text((std::istreambuf_iterator<char>(f)), {});
            for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) keys.insert((*m)[1]);
        }
    }
    EXPECT_GT(keys.size(), 30u) << "the readers were found";
    std::ifstream readme(root + "/README.md");
    const std::regex tableKey("^\\| `([a-z0-9]+\\.[A-Za-z0-9.-]+)`");
    for (std::string line; std::getline(readme, line);) {
        std::smatch m;
        if (std::regex_search(line, m, tableKey)) keys.insert(m[1]);
    }
    for (const std::string& key : keys)
        EXPECT_TRUE(isKnownSetting(key) || isKnownSection(key)) << key;
    for (const char* key : {"drive.X", "win32.os.service-pack", "sg.enabled", "kestrelix.webtool"}) EXPECT_TRUE(keys.count(key)) << key;
    auto runMain = pf::Settings::fromFile(root + "/data/run-main.ini", false);
    EXPECT_TRUE(settingsProblems(*runMain).empty());
}

TEST_F(ConfiguredTest, DrivesPastTheStacksLastPortAreLeftOutWithAWordThatNamesTheFirst) {
    // 300 drives of their own adapter (the stack has 256 ports) after four that make a shared
    // port each, then 400 that share those four and still find room; in name order.
    std::string text;
    char name[32];
    for (int i = 0; i < 700; ++i) {
        std::snprintf(name, sizeof name, "[virtual.d%04d]\n", i);
        text += name;
        if (i < 4 || i >= 300) text += "port = " + std::to_string(i % 4) + "\n";
        text += "capacity = 1M\nearly-warning = 64K\n";
    }
    useSettings(text);
    ConfiguredStack cs = buildConfiguredStack(ctx());
    ASSERT_EQ(1u, cs.problems.size());
    EXPECT_EQ("virtual drive d0256: not attached, nor are the 43 drive sections after it that need an adapter of "
              "their own: one storage stack addresses 256 adapters (ports 0 to 255); drives that name one port share "
              "an adapter",
              cs.problems[0]);
    EXPECT_EQ(256, cs.stack->adapterCount());
    EXPECT_EQ(-1, cs.stack->addAdapter({}));
    const std::vector<LunInfo> luns = cs.stack->luns();
    ASSERT_EQ(256u + 400u, luns.size());
    EXPECT_EQ("Tape655", luns.back().deviceName) << "class device names follow one another";
    EXPECT_EQ(3, luns.back().address.port);
    std::set<std::string> names;
    for (const LunInfo& l : luns) names.insert(l.deviceName);
    EXPECT_EQ(luns.size(), names.size());
}

// The problems of a file are said in the file's order up to a few hundred lines, whoever finds
// them (the reader, the check of the keys, the virtual drives), then one line counts the others; a
// file with fewer problems has each of them said.
TEST_F(ConfiguredTest, AFewHundredProblemsAreSaidThenOneLineCountsTheRest) {
    const size_t shown = pf::ProblemLines::kShown;
    // 200 lines without "=" (after the fixture's two lines), 200 unknown keys, a drive section of
    // 200 unknown keys.
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line" + std::to_string(i) + "\n";
    for (int i = 0; i < 200; ++i) text += "k" + std::to_string(1000 + i) + " = 1\n";
    text += "[virtual.m2]\n";
    for (int i = 0; i < 200; ++i) text += "x" + std::to_string(1000 + i) + " = 1\n";
    useSettings(text);
    ConfiguredStack cs = buildConfiguredStack(ctx());
    ASSERT_EQ(shown + 1, cs.problems.size());
    EXPECT_EQ("settings line 3 has no \"=\" (ignored)", cs.problems[0]);
    EXPECT_EQ("settings line 202 has no \"=\" (ignored)", cs.problems[199]);
    EXPECT_EQ("unknown key k1000 (ignored)", cs.problems[200]);
    EXPECT_EQ("unknown key k" + std::to_string(1000 + shown - 201) + " (ignored)", cs.problems[shown - 1]);
    EXPECT_EQ(std::to_string(600 - shown) + " more problems with the settings (not shown)", cs.problems[shown]);
    EXPECT_EQ(1u, cs.stack->luns().size()) << "the drive is attached all the same";

    // One more than are said: the last one is counted too.
    text.clear();
    for (size_t i = 0; i <= shown; ++i) text += "k" + std::to_string(1000 + i) + " = 1\n";
    EXPECT_EQ("1 more problem with the settings (not shown)", settingsProblems(*pf::Settings::fromText(text)).back());
    // As many as are said: every one of them.
    text.clear();
    for (size_t i = 0; i < shown; ++i) text += "[virtual.m2]\nk" + std::to_string(1000 + i) + " = 1\n";
    useSettings(text);
    cs = buildConfiguredStack(ctx());
    ASSERT_EQ(shown, cs.problems.size());
    EXPECT_EQ("virtual drive m2: unknown key virtual.m2.k" + std::to_string(1000 + shown - 1) + " (ignored)",
              cs.problems.back());
}

TEST(SettingsValues, SizesNumbersAndYesNo) {
    struct Size {
        const char* text;
        std::optional<uint64_t> bytes;
    } sizes[] = {{"1024", 1024},       {"1K", 1024},           {"3m", 3u << 20},     {"8G", 8ull << 30},
                 {"0", 0},             {"", std::nullopt},     {"G", std::nullopt},  {"8GB", std::nullopt},
                 {"-1", std::nullopt}, {"1.5G", std::nullopt}, {" 1", std::nullopt}, {"17179869184G", std::nullopt},
                 {"18446744073709551615", UINT64_MAX}, {"18446744073709551616", std::nullopt}};
    for (const Size& c : sizes) EXPECT_EQ(c.bytes, parseByteSize(c.text)) << c.text;
    EXPECT_EQ(std::optional<int64_t>(255), parseWholeNumber("0xFF"));
    EXPECT_EQ(std::optional<int64_t>(-3), parseWholeNumber("-3"));
    for (const char* bad : {"", "3x", " 3", "3 ", "x"}) EXPECT_EQ(std::nullopt, parseWholeNumber(bad)) << bad;
    for (const char* yes : {"yes", "YES", "true", "on", "1"}) EXPECT_EQ(std::optional<bool>(true), parseYesNo(yes));
    for (const char* no : {"no", "False", "off", "0"}) EXPECT_EQ(std::optional<bool>(false), parseYesNo(no));
    for (const char* bad : {"", "maybe", "2", "y"}) EXPECT_EQ(std::nullopt, parseYesNo(bad)) << bad;
}

TEST_F(ConfiguredTest, NoSettingsMakeAnEmptyStackAndBusTypesParseByNameOrNumber) {
    ConfiguredStack cs = installConfiguredStack();
    EXPECT_TRUE(cs.problems.empty());
    EXPECT_EQ(0, cs.stack->adapterCount());
    EXPECT_EQ(INVALID_HANDLE_VALUE, openDevice("\\\\.\\Scsi0:"));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());

    struct Case {
        const char* text;
        std::optional<BYTE> type;
    } cases[] = {{"SCSI", BusTypeScsi}, {"fibre", BusTypeFibre}, {"sata", BusTypeSata}, {"9", BusTypeiScsi},
                 {"0x0A", BusTypeSas},  {"128", std::nullopt},  {"tape", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(c.type, parseBusType(c.text)) << c.text;
}

}  // namespace
}  // namespace storagetest
