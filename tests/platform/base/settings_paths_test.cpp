#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "tests/support/fixtures.h"

namespace {

TEST(Settings, SectionsKeysAndEnvironmentOverride) {
    auto s = pf::Settings::fromText(
        "# comment\n"
        "top = 1\n"
        "[clock]\n"
        "mode = virtual\n"
        "scale = 25\n"
        "[virtual.a]\nprofile = VRK-M2\n[virtual.c]\n[virtual.b]\nprofile = \"VRK-P3\"\n[virtualx]\n",
        true);
    EXPECT_EQ(s->getString("top"), "1");
    EXPECT_EQ(s->getString("clock.mode"), "virtual");
    EXPECT_EQ(s->getInt("clock.scale"), 25);
    EXPECT_EQ(s->getString("virtual.b.profile"), "VRK-P3");
    EXPECT_EQ(s->subsections("virtual"), (std::vector<std::string>{"a", "b", "c"})) << "in name order, empty ones too";
    ::setenv("VRK_CLOCK_SCALE", "40", 1);
    EXPECT_EQ(s->getInt("clock.scale"), 40);
    ::unsetenv("VRK_CLOCK_SCALE");
    EXPECT_EQ(pf::Settings::envName("virtual.a.serial-number"), "VRK_VIRTUAL_A_SERIAL_NUMBER");
}

struct MapCase {
    const char* in;
    const char* out;  // "{C}" stands for the folder of drive C, "{D}" for drive D
};

class PathMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(PathMapping, MapsDrivesAndBothSeparators) {
    auto s = pf::Settings::fromText("drive.C = /srv/winc\ndrive.D = /mnt/dee/\n");
    std::string expect = GetParam().out;
    auto rep = [&](const std::string& tok, const std::string& val) {
        auto p = expect.find(tok);
        if (p != std::string::npos) expect.replace(p, tok.size(), val);
    };
    rep("{C}", "/srv/winc");
    rep("{D}", "/mnt/dee");
    EXPECT_EQ(pf::mapPath(GetParam().in, *s), expect);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathMapping,
                         ::testing::Values(MapCase{"C:\\input.bin", "{C}/input.bin"},
                                           MapCase{"c:\\Binary\\fw.img", "{C}/Binary/fw.img"},
                                           MapCase{"C:/logs\\run/a.txt", "{C}/logs/run/a.txt"},
                                           MapCase{"D:x.val", "{D}/x.val"},
                                           MapCase{"D:\\", "{D}"},
                                           MapCase{"sub\\dir/file.exc", "sub/dir/file.exc"},
                                           MapCase{"/tmp/a\\b", "/tmp/a/b"},
                                           MapCase{"\\KXLogs\\x.log", "/KXLogs/x.log"},
                                           // ".." never leaves the drive's folder
                                           MapCase{"C:\\..\\..\\etc\\passwd", "{C}/etc/passwd"},
                                           MapCase{"C:\\logs\\..\\..\\x.txt", "{C}/x.txt"},
                                           MapCase{"C:\\a\\.\\b\\..\\c.bin", "{C}/a/c.bin"},
                                           MapCase{"D:..", "{D}"},
                                           MapCase{"C:\\Binary\\", "{C}/Binary/"}));

TEST(PathMapping, UnsetDriveMapsToHome) {
    auto s = pf::Settings::fromText("");
    EXPECT_EQ(pf::mapPath("E:\\a.txt", *s), pf::homeFolder() + "/a.txt");
}

TEST(PathMapping, DevicePathsAreRecognised) {
    EXPECT_TRUE(pf::isDevicePath("\\\\.\\Scsi0:"));
    EXPECT_TRUE(pf::isDevicePath("\\\\?\\scsi#sequential"));
    EXPECT_FALSE(pf::isDevicePath("C:\\Scsi0"));
    EXPECT_EQ(pf::devicePathName("\\\\.\\Tape0"), "Tape0");
}

TEST(PathMapping, ResolveExistingIgnoresCase) {
    vrktest::TempDir t;
    std::filesystem::create_directories(t.path() + "/Data/Sub");
    t.write("Data/Sub/Wexmoor.INI", "x");
    EXPECT_EQ(pf::resolveExisting(t.path() + "/data/SUB/wexmoor.ini"), t.path() + "/Data/Sub/Wexmoor.INI");
    EXPECT_EQ(pf::resolveExisting(t.path() + "/data/missing.ini"), t.path() + "/data/missing.ini");
}

}  // namespace
