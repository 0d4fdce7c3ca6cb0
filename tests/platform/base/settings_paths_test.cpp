#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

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

TEST(Settings, LinesThatAreNotKeyValueAreSkippedAndNotedWithTheirNumber) {
    // A header without its "]" takes its keys with it: they are not filed under the section before.
    const std::string text =
        "\xEF\xBB\xBF[virtual.a]\n"
        "profile = VRK-P3\n"
        "\n"
        "[virtual.m2\n"
        "profile = VRK-M2\n"
        "serial U123\n"
        "[clock]\n"
        "  = virtual\n"
        "mode = virtual\n"
        "# no = comment\n"
        "[" +
        std::string(100, 'x') + "\n";
    auto s = pf::Settings::fromText(text);
    EXPECT_EQ(s->keyNames(), (std::vector<std::string>{"clock.mode", "virtual.a.profile"}));
    EXPECT_EQ(s->getString("virtual.a.profile"), "VRK-P3");
    EXPECT_EQ(s->subsections("virtual"), std::vector<std::string>{"a"});
    EXPECT_EQ(
        s->lineProblems(),
        (std::vector<std::string>{
            "settings line 4: \"[virtual.m2\" has no closing \"]\"; it and the keys under it are ignored",
            "settings line 6 has no \"=\" (ignored)",
            "settings line 8 has no key before \"=\" (ignored)",
            "settings line 11: \"[" + std::string(63, 'x') +
                "...\" has no closing \"]\"; it and the keys under it are ignored",
        }));
    // What such a line holds is not repeated: it may be a secret.
    auto secret = pf::Settings::fromText("[iscsi.t]\nsecret hunter2\n");
    ASSERT_EQ(secret->lineProblems().size(), 1u);
    EXPECT_EQ(secret->lineProblems()[0].find("hunter2"), std::string::npos);
    EXPECT_TRUE(pf::Settings::fromText("[a]\nb = c\n; d\n")->lineProblems().empty());
}

// A header ends at its first "]": a comment may follow it, anything else keeps it and its keys out
// (never filed under the section before), and so does a "=" inside its brackets. What is said of a
// line repeats nothing from its first "=".
TEST(Settings, AHeaderEndsAtItsFirstBracketAndMayBeFollowedByAComment) {
    struct {
        const char* header;  // line 3, after "[clock]" with its key, and before "profile = VRK-P3"
        std::vector<std::string> keys;
        std::string problem;  // empty: none
    } cases[] = {
        {"[virtual.x] # note", {"clock.mode", "virtual.x.profile"}, ""},
        {"[virtual.x]; note = this", {"clock.mode", "virtual.x.profile"}, ""},
        {"  [ virtual.x ]#", {"clock.mode", "virtual.x.profile"}, ""},
        {"[virtual.m2]]",
         {"clock.mode"},
         "settings line 3: \"[virtual.m2]\" has text after its \"]\" that is not a comment; it and the keys "
         "under it are ignored"},
        {"[virtual.m2] profile",
         {"clock.mode"},
         "settings line 3: \"[virtual.m2]\" has text after its \"]\" that is not a comment; it and the keys "
         "under it are ignored"},
        {"[iscsi.lab] secret = hunter2",
         {"clock.mode"},
         "settings line 3: \"[iscsi.lab]\" has text after its \"]\" that is not a comment; it and the keys "
         "under it are ignored"},
        {"[iscsi.lab secret = hunter2",
         {"clock.mode"},
         "settings line 3: \"[iscsi.lab secret...\" has no closing \"]\"; it and the keys under it are "
         "ignored"},
        {"[iscsi.lab=hunter2] x",
         {"clock.mode"},
         "settings line 3: \"[iscsi.lab...\" has text after its \"]\" that is not a comment; it and the keys "
         "under it are ignored"},
        {"[iscsi.lab # secret = hunter2",
         {"clock.mode"},
         "settings line 3: \"[iscsi.lab # secret...\" has no closing \"]\"; it and the keys under it are "
         "ignored"},
        {"[iscsi.lab=hunter2]",
         {"clock.mode"},
         "settings line 3: \"[iscsi.lab...\" has \"=\" inside its brackets; it and the keys under it are ignored"},
        {"[iscsi lab=hunter2]",
         {"clock.mode"},
         "settings line 3: \"[iscsi lab...\" has \"=\" inside its brackets; it and the keys under it are ignored"},
        {" [ virtual.x = hunter2 ] # the lab",
         {"clock.mode"},
         "settings line 3: \"[ virtual.x...\" has \"=\" inside its brackets; it and the keys under it are "
         "ignored"},
        {"[=hunter2]",
         {"clock.mode"},
         "settings line 3: \"[...\" has \"=\" inside its brackets; it and the keys under it are ignored"},
        {"[iscsi.lab=hunter2]]",
         {"clock.mode"},
         "settings line 3: \"[iscsi.lab...\" has text after its \"]\" that is not a comment; it and the keys "
         "under it are ignored"},
        {"[iscsi.lab]=hunter2",
         {"clock.mode"},
         "settings line 3: \"[iscsi.lab]\" has text after its \"]\" that is not a comment; it and the keys "
         "under it are ignored"},
        {"[iscsi.lab=hunter2",
         {"clock.mode"},
         "settings line 3: \"[iscsi.lab...\" has no closing \"]\"; it and the keys under it are ignored"},
        {"[virtual.x] # secret = hunter2", {"clock.mode", "virtual.x.profile"}, ""},
        {"[virtual.x];=hunter2]", {"clock.mode", "virtual.x.profile"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        auto s =
            pf::Settings::fromText(std::string("[clock]\nmode = real\n") + c.header + "\nprofile = VRK-P3\n");
        EXPECT_EQ(c.keys, s->keyNames());
        EXPECT_EQ(c.problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.problem},
                  s->lineProblems());
        for (const std::string& p : s->lineProblems()) {
            EXPECT_EQ(std::string::npos, p.find("hunter2")) << p;
            // What is quoted of the line stops before its "=".
            const size_t open = p.find('"'), close = p.find('"', open + 1);
            ASSERT_NE(std::string::npos, close) << p;
            EXPECT_EQ(std::string::npos, p.substr(open + 1, close - open - 1).find('=')) << p;
        }
        if (c.keys.size() > 1) {
            EXPECT_EQ(std::vector<std::string>{"x"}, s->subsections("virtual"));
            EXPECT_EQ((std::vector<std::string>{"clock", "virtual.x"}), s->sectionNames());
        } else {
            EXPECT_TRUE(s->subsections("virtual").empty() && s->subsections("iscsi").empty());
            EXPECT_EQ(std::vector<std::string>{"clock"}, s->sectionNames());
        }
    }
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
