// The built programs as a user starts them: what they say about missing or faulty platform
// settings, the settings scripts/run-main gives them, the tape image saved when Wexmoor ends, and
// the README's firmware example through Wexmoor's update.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "sim/drive.h"
#include "sim/tape_image.h"
#include "tests/apps/tape_images.h"
#include "tests/peer/tgtd.h"
#include "tests/support/fixtures.h"
#include "wexmoor/updatealg.h"


namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Kestrelix runs until its window is closed: it is started, its output read until a text shows (or
// it ends), then it is killed by its process id.
class Started {
public:
    Started(const std::string& exe, const std::vector<std::string>& env) {
        std::vector<std::string> all = vrktest::environmentWith(env);
        std::vector<char*> envp, argv{const_cast<char*>(exe.c_str()), nullptr};
        for (auto& s : all) envp.push_back(s.data());
        envp.push_back(nullptr);
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~Started() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    void signal(int sig) { ASSERT_EQ(0, ::kill(pid_, sig)); }
    // Reads the rest of the output and waits for the end: the wait status.
    int wait() {
        until(std::string(1, '\0'));
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    // Reads until the output holds `text` or the program closes its output; a failure-only limit
    // keeps a broken program from hanging the test.
    const std::string& until(const std::string& text) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (out_.find(text) == std::string::npos && std::chrono::steady_clock::now() < limit) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) continue;
            char buf[4096];
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            out_.append(buf, static_cast<size_t>(n));
        }
        return out_;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string out_;
};

class Programs : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        bin_ = vrktest::binaryRoot();
        src_ = vrktest::sourceRoot();
        wexmoor_ = bin_ + "/apps/wexmoor/wexmoor";
        kestrelix_ = bin_ + "/apps/kestrelix/kestrelix";
        fwimage_ = bin_ + "/sim/fwimage/vrk-fwimage";
        for (const std::string& p : {wexmoor_, kestrelix_, fwimage_}) ASSERT_TRUE(fs::exists(p)) << p;
    }
    // The environment of a user whose home is the test's folder, with these settings.
    std::vector<std::string> user(const std::string& settingsVariable) {
        return {"HOME=" + tmp().path(), "XDG_CONFIG_HOME=" + tmp().file("config"), "VRK_SETTINGS=" + settingsVariable,
                "QT_QPA_PLATFORM=offscreen"};
    }
    int run(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* out) {
        return peer::runProgram(argv, env, out);
    }
    // A settings file of the test: the registry in its folder, then `text`.
    std::string settings(const std::string& text) {
        tmp().write("platform.ini", "registry.file = " + tmp().file("registry.dat") + "\n" + text);
        return tmp().file("platform.ini");
    }

    std::string bin_, src_, wexmoor_, kestrelix_, fwimage_;
};

TEST_F(Programs, WithoutASettingsFileTheySayWhereTheyLookedAndHowToDeclareADrive) {
    const std::string looked = "no settings file: looked for \"" + tmp().file("config") +
                               "/vrk-platform/platform.ini\" (or the file VRK_SETTINGS names); declare a virtual "
                               "drive there with a section \"[virtual.m2]\" holding \"profile = VRK-M2\"";
    std::string out;
    EXPECT_NE(0, run({wexmoor_, "list"}, user(""), &out));
    EXPECT_NE(std::string::npos, out.find("Wexmoor: " + looked)) << out;
    EXPECT_NE(std::string::npos, out.find("list error: WEXMOOR8115: No host adapters found")) << out;
    Started k(kestrelix_, user(""));
    const std::string said = k.until(looked);
    EXPECT_NE(std::string::npos, said.find("Kestrelix: " + looked)) << said;
}

TEST_F(Programs, ASettingsFileThatVrkSettingsNamesMustExist) {
    const std::string missing = tmp().file("typo/platform.ini");
    const std::string said = "error: the settings file \"" + missing + "\" that VRK_SETTINGS names does not exist";
    std::string out;
    EXPECT_NE(0, run({wexmoor_, "scan"}, user(missing), &out));
    EXPECT_NE(std::string::npos, out.find("Wexmoor: " + said)) << out;
    Started k(kestrelix_, user(missing));
    const std::string kestrelix = k.until(said);
    EXPECT_NE(std::string::npos, kestrelix.find("Kestrelix: " + said)) << kestrelix;
}

TEST_F(Programs, ASettingsFileThatIsAFifoOrAFolderIsReportedAndNeverWaitedOn) {
    ASSERT_EQ(0, ::mkfifo(tmp().file("fifo.ini").c_str(), 0600));
    fs::create_directory(tmp().file("folder.ini"));
    const struct {
        std::string file;
        std::string kind;
    } cases[] = {{tmp().file("fifo.ini"), "is a FIFO (named pipe), not a file"},
                 {tmp().file("folder.ini"), "is a folder, not a file"}};
    for (const auto& c : cases) {
        const std::string said =
            "error: the settings file \"" + c.file + "\" " + c.kind + "; it is not read, so no device is declared";
        std::string out;
        EXPECT_NE(0, run({wexmoor_, "list"}, user(c.file), &out));
        EXPECT_NE(std::string::npos, out.find("Wexmoor: " + said)) << out;
        Started k(kestrelix_, user(c.file));
        const std::string kestrelix = k.until(said);
        EXPECT_NE(std::string::npos, kestrelix.find("Kestrelix: " + said)) << kestrelix;
    }
}

TEST_F(Programs, AKeyWithABadValueKeepsItsDriveOutAndSaysWhichAndWhy) {
    std::string out;
    const std::string file = settings("[virtual.m2]\nclaimed = maybe\n[virtual.p3]\nprofile = VRK-P3\n");
    EXPECT_EQ(0, run({wexmoor_, "list"}, user(file), &out)) << out;
    EXPECT_NE(std::string::npos, out.find("Wexmoor: virtual drive m2: virtual.m2.claimed: \"maybe\" is not valid (yes "
                                          "or no); the drive is not attached"))
        << out;
    EXPECT_NE(std::string::npos, out.find("VRK-P3")) << out;
    EXPECT_EQ(std::string::npos, out.find("VRK-M2")) << out;
}

TEST_F(Programs, RunMainsSettingsAttachItsDriveWithoutAWord) {
    // The file run-main itself writes, from data/run-main.ini.
    std::string out;
    ASSERT_EQ(0, run({src_ + "/scripts/run-settings", tmp().file("run")}, {}, &out)) << out;
    const std::string file = tmp().file("run/platform.ini");
    EXPECT_EQ(file + "\n", out);
    EXPECT_EQ(0, run({wexmoor_, "list"}, user(file), &out)) << out;
    EXPECT_EQ(std::string::npos, out.find("Wexmoor: ")) << "no settings problem: " << out;
    EXPECT_NE(std::string::npos, out.find("VRK-M2")) << out;
    EXPECT_NE(std::string::npos, out.find("U000000401")) << out;
    // C: is the run folder, where run-main leaves its firmware image for the tools' default name.
    auto written = pf::Settings::fromFile(file, false);
    EXPECT_EQ(tmp().file("run/firmware.image"), pf::mapPath("C:\\firmware.image", *written));
    // Written again while it still carries run-main's first line; left alone once that line is gone.
    const std::string made = slurp(file);
    std::ofstream(file, std::ios::app) << "# a line of the user's\n";
    ASSERT_EQ(0, run({src_ + "/scripts/run-settings", tmp().file("run")}, {}, &out));
    EXPECT_EQ(made, slurp(file));
    const std::string own = made.substr(made.find('\n') + 1) + "# mine\n";
    tmp().write("run/platform.ini", own);
    ASSERT_EQ(0, run({src_ + "/scripts/run-settings", tmp().file("run")}, {}, &out));
    EXPECT_EQ(own, slurp(file));
}

// A folder named relatively, as the README's "scripts/run-settings build/run" names it, is written
// as its absolute path: the file serves whatever folder a program starts in. CDPATH does not move
// the folder elsewhere.
TEST_F(Programs, RunSettingsOfARelativeFolderServeFromAnyFolder) {
    const std::string made = slurp(src_ + "/data/run-main.ini");
    ASSERT_NE(std::string::npos, made.find("@RUN@"));
    fs::create_directories(tmp().file("work"));
    fs::create_directories(tmp().file("decoy/run"));
    const struct {
        const char* given;  // from the folder "work"
        std::string folder;
    } cases[] = {{"run", tmp().file("work/run")},
                 {"build/./run/", tmp().file("work/build/run")},
                 {"../elsewhere/run", tmp().file("elsewhere/run")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::string out;
        ASSERT_EQ(0, run({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" \"$3\"", "sh", tmp().file("work"),
                          src_ + "/scripts/run-settings", c.given},
                         {"CDPATH=" + tmp().file("decoy")}, &out))
            << out;
        const std::string file = c.folder + "/platform.ini";
        EXPECT_EQ(file + "\n", out);
        // The template after the script's first line, each placeholder the folder's absolute path.
        std::string expected = made;
        for (size_t at; (at = expected.find("@RUN@")) != std::string::npos;) expected.replace(at, 5, c.folder);
        const std::string written = slurp(file);
        EXPECT_EQ(expected, written.substr(written.find('\n') + 1));
        // Read from this test's folder, not "work": the registry and C: are still that folder.
        auto s = pf::Settings::fromFile(file, false);
        EXPECT_EQ(c.folder + "/registry.dat", s->getString("registry.file"));
        EXPECT_EQ(c.folder + "/firmware.image", pf::mapPath("C:\\firmware.image", *s));
    }
    EXPECT_TRUE(fs::is_empty(tmp().file("decoy/run")));
    // A program started elsewhere finds the drive without a word.
    std::string out;
    EXPECT_EQ(0, run({wexmoor_, "list"}, user(tmp().file("work/run/platform.ini")), &out)) << out;
    EXPECT_EQ(std::string::npos, out.find("Wexmoor: ")) << "no settings problem: " << out;
    EXPECT_NE(std::string::npos, out.find("U000000401")) << out;
}

TEST_F(Programs, WexmoorSavesTheTapeImageWhenItEnds) {
    // A tape with one block; each start of a program loads the cartridge once more.
    const std::string image = tmp().file("tape.img");
    const uint32_t loads = appstest::makeImage(image);
    auto loadsNow = [&] {
        std::string error;
        auto c = sim::loadTapeImage(image, nullptr, &error);
        EXPECT_TRUE(c) << error;
        if (!c) return 0u;
        EXPECT_EQ(1u, c->partition(0).size()) << "the block is kept";
        return c->loadCount();
    };
    const std::string file = settings("[virtual.m2]\nimage = " + image + "\n");
    std::string out;
    EXPECT_EQ(0, run({wexmoor_, "list"}, user(file), &out)) << out;
    EXPECT_EQ(loads + 1, loadsNow()) << "saved at the normal end";
    EXPECT_EQ(4, run({wexmoor_, "lst"}, user(file), &out)) << out;
    EXPECT_EQ(loads + 2, loadsNow()) << "saved at an end through an error";
    const std::string before = slurp(image);
    settings("[virtual.m2]\nimage = " + image + "\nimage-readonly = yes\n");
    EXPECT_EQ(0, run({wexmoor_, "list"}, user(file), &out)) << out;
    EXPECT_EQ(before, slurp(image)) << "a read-only image is never written";
}

using appstest::loadsOf;
using appstest::makeImage;

// The drive's section holds a key it does not know: Kestrelix says so once its drives are attached,
// and so after it has taken its signals. That line is the test's sign that it is ready.
const char kReadyKey[] = "ready-line";

TEST_F(Programs, SigtermSighupAndSigintEndKestrelixThroughItsNormalEndWithTheTapeSaved) {
    const std::string image = tmp().file("tape.img");
    uint32_t loads = makeImage(image);
    const std::string file = settings("[virtual.m2]\nimage = " + image + "\n" + kReadyKey + " = 1\n");
    const std::string ready = std::string("unknown key virtual.m2.") + kReadyKey + " (ignored)";
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        Started k(kestrelix_, user(file));
        ASSERT_NE(std::string::npos, k.until(ready).find(ready)) << sig;
        k.signal(sig);
        const int status = k.wait();
        ASSERT_TRUE(WIFEXITED(status)) << sig << ": ended by the signal itself";
        EXPECT_EQ(0, WEXITSTATUS(status)) << sig;
        EXPECT_EQ(++loads, loadsOf(image)) << sig << ": the program's load of the cartridge is saved";
    }
}

TEST_F(Programs, ASecondProgramOnAnImageInUseKeepsThatDriveOutAndSaysWhoHoldsIt) {
    const std::string image = tmp().file("tape.img");
    const uint32_t loads = makeImage(image);
    const std::string file =
        settings("[virtual.m2]\nimage = " + image + "\n" + kReadyKey + " = 1\n[virtual.p3]\nprofile = VRK-P3\n");
    Started k(kestrelix_, user(file));
    const std::string ready = std::string("unknown key virtual.m2.") + kReadyKey + " (ignored)";
    ASSERT_NE(std::string::npos, k.until(ready).find(ready));
    const std::string before = slurp(image);
    std::string out;
    EXPECT_EQ(0, run({wexmoor_, "list"}, user(file), &out)) << out;
    EXPECT_NE(std::string::npos, out.find("Wexmoor: virtual drive m2: another program holds the tape image \"" + image +
                                          "\"; the drive is not attached"))
        << out;
    EXPECT_EQ(std::string::npos, out.find("VRK-M2")) << out;
    EXPECT_NE(std::string::npos, out.find("VRK-P3")) << out;
    EXPECT_EQ(before, slurp(image)) << "the second program leaves the image alone";
    k.signal(SIGTERM);
    EXPECT_TRUE(WIFEXITED(k.wait()));
    EXPECT_EQ(loads + 1, loadsOf(image)) << "the first program's tape is saved";
}

TEST_F(Programs, OnAFullDiskWexmoorSaysSoEndsWithFourAndLeavesTheImageWhole) {
    // A small file system of the test's own: a tmpfs of 96 KiB in a user and mount namespace, which
    // needs no root where the system allows such namespaces. Elsewhere the drive's injected full
    // disk stands in for it (tests/wexmoor, tests/sim).
    std::string out;
    if (run({"unshare", "-rm", "true"}, {}, &out) != 0) GTEST_SKIP() << "no user namespaces here: " << out;
    const std::string image = tmp().file("tape.img");
    makeImage(image, 120);  // about 62 KiB: no room for its new copy beside it
    const std::string before = slurp(image);
    fs::create_directory(tmp().file("small"));
    const std::string file = settings("[virtual.m2]\nimage = " + tmp().file("small/tape.img") + "\n");
    const std::string script = "mount -t tmpfs -o size=96k tmpfs small && cp tape.img small/ && \"" + wexmoor_ +
                               "\" list; code=$?; cp small/tape.img after.img; exit $code";
    const int code = run({"unshare", "-rm", "sh", "-c", "cd \"" + tmp().path() + "\" && " + script}, user(file), &out);
    EXPECT_EQ(4, code) << out;
    EXPECT_NE(std::string::npos, out.find("Wexmoor: virtual drive m2: the tape was not saved to \"" +
                                          tmp().file("small/tape.img") +
                                          "\" (write failed: no space left on the device); the file keeps what it held"))
        << out;
    EXPECT_NE(std::string::npos, out.find("VRK-M2")) << "the list itself went well: " << out;
    EXPECT_EQ(before, slurp(tmp().file("after.img")));
}

TEST_F(Programs, ANewImageOnAFullDiskIsSaidOnceNotToBeMadeAndNothingIsLeft) {
    // The tmpfs of the test above, filled before the program starts.
    std::string out;
    if (run({"unshare", "-rm", "true"}, {}, &out) != 0) GTEST_SKIP() << "no user namespaces here: " << out;
    fs::create_directory(tmp().file("small"));
    const std::string image = tmp().file("small/new.img");
    const std::string file = settings("[virtual.m2]\nimage = " + image + "\n");
    const std::string script =
        "mount -t tmpfs -o size=16k tmpfs small && (head -c 1M /dev/zero > small/fill) 2>/dev/null; "
        "\"" +
        wexmoor_ + "\" list; code=$?; ls -A small > left.txt; exit $code";
    const int code =
        run({"unshare", "-rm", "sh", "-c", "cd \"" + tmp().path() + "\" && " + script}, user(file), &out);
    EXPECT_EQ(0, code) << out;
    const std::string said =
        "Wexmoor: virtual drive m2: tape image \"" + image +
        "\" not found; a blank cartridge is loaded and kept in memory only (write failed: no "
        "space left on the device)";
    EXPECT_NE(std::string::npos, out.find(said)) << out;
    EXPECT_EQ(out.find("tape image"), out.rfind("tape image")) << "said once: " << out;
    EXPECT_NE(std::string::npos, out.find("VRK-M2")) << "the drive is there, its tape in memory: " << out;
    EXPECT_EQ("fill\n", slurp(tmp().file("left.txt")));
}

// ---- firmware images ----------------------------------------------------------------------------

// The README's example: the commands of the first code block with a "vrk-fwimage make" line.
std::vector<std::vector<std::string>> readmeFirmwareExample(const std::string& readme) {
    std::vector<std::vector<std::string>> block;
    bool inBlock = false, found = false;
    std::istringstream in(readme);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            if (inBlock && found) return block;
            inBlock = !inBlock;
            block.clear();
            continue;
        }
        if (!inBlock) continue;
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (w.empty()) continue;
        found = found || (w.size() > 1 && w[0].find("vrk-fwimage") != std::string::npos && w[1] == "make");
        block.push_back(w);
    }
    return {};
}

TEST_F(Programs, TheReadmeFirmwareExampleMakesAnImageWexmoorUpdatesADriveWith) {
    std::vector<std::vector<std::string>> commands;
    {
        const std::string readme = slurp(src_ + "/README.md");
        size_t at = readme.find("## Firmware images for the virtual drive");
        ASSERT_NE(std::string::npos, at);
        commands = readmeFirmwareExample(readme.substr(at));
    }
    ASSERT_EQ(2u, commands.size());
    // Run as written from the repository's folder: "build/" is this build, the image lands in the
    // test's folder, and the settings named before the command are the file run-main writes.
    std::vector<std::string> settingsNamed(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        auto& c = commands[i];
        if (c[0].rfind("VRK_SETTINGS=", 0) == 0) {
            settingsNamed[i] = c[0].substr(c[0].find('=') + 1);
            c.erase(c.begin());
        }
        ASSERT_FALSE(c.empty());
        ASSERT_EQ(0u, c[0].rfind("build/", 0)) << c[0];
        c[0] = bin_ + c[0].substr(5);
        for (auto& w : c)
            if (w == "VRKM2NEW.IMG") w = tmp().file(w);
    }
    EXPECT_EQ((std::vector<std::string>{fwimage_, "make", "-p", "VRK-M2", "-r", "V430", "-o", tmp().file("VRKM2NEW.IMG")}),
              commands[0]);
    EXPECT_EQ("", settingsNamed[0]);
    ASSERT_EQ("build/run/platform.ini", settingsNamed[1]) << "Wexmoor's command names run-main's settings";
    std::string out;
    ASSERT_EQ(0, run(commands[0], {}, &out)) << out;
    // run-main's own settings, written where its build/run would be, on the virtual clock.
    ASSERT_EQ(0, run({src_ + "/scripts/run-settings", tmp().file("run")}, {}, &out)) << out;
    std::vector<std::string> env = user(tmp().file("run/platform.ini"));
    env.push_back("VRK_CLOCK_MODE=virtual");
    EXPECT_EQ(0, run(commands[1], env, &out)) << out;
    EXPECT_NE(std::string::npos, out.find("Identification now: MORVALE  VRK-M2           V430")) << out;
    EXPECT_NE(std::string::npos, out.find("The firmware update completed.")) << out;
}

// An image made over one that is there is a whole new file renamed over it: where the disk has no
// room for it, the old image stays whole and nothing is left beside it; with room the new one
// takes its place with the old one's mode, and a second name keeps the old image.
TEST_F(Programs, AFirmwareImageMadeOverAnotherLeavesTheOldOneWholeOrTakesItsPlace) {
    std::string out;
    if (run({"unshare", "-rm", "true"}, {}, &out) != 0) GTEST_SKIP() << "no user namespaces here: " << out;
    const std::string old = tmp().file("old.img");
    ASSERT_EQ(0, run({fwimage_, "make", "-p", "VRK-M2", "-r", "V420", "--payload-size", "40000", "--pad", "0", "-o", old},
                     {}, &out))
        << out;
    const std::string before = slurp(old);
    fs::create_directory(tmp().file("small"));
    const std::string script = "mount -t tmpfs -o size=64k tmpfs small && cp old.img small/FW.IMG && chmod 640 small/FW.IMG"
                               " && ln small/FW.IMG small/OTHER.IMG && \"" + fwimage_ +
                               "\" make -p VRK-M2 -r V430 --payload-size 40000 --pad 0 -o small/FW.IMG; echo made=$?;"
                               " cp small/FW.IMG full.img; ls small > full.ls; rm small/OTHER.IMG; \"" + fwimage_ +
                               "\" make -p VRK-M2 -r V430 --payload-size 20000 --pad 0 -o small/FW.IMG; echo made=$?;"
                               " ln small/FW.IMG small/OTHER.IMG; \"" + fwimage_ +
                               "\" make -p VRK-M2 -r V431 --payload-size 20000 --pad 0 -o small/FW.IMG; echo made=$?;"
                               " cp small/FW.IMG new.img; cp small/OTHER.IMG other.img; stat -c %a small/FW.IMG > mode";
    ASSERT_EQ(0, run({"unshare", "-rm", "sh", "-c", "cd \"" + tmp().path() + "\" && " + script}, {}, &out)) << out;
    // No room for a second 40 KB image beside the first: it fails, the old image whole.
    EXPECT_NE(std::string::npos, out.find("vrk-fwimage: cannot write small/FW.IMG")) << out;
    EXPECT_TRUE(slurp(tmp().file("full.img")) == before) << "the old image was cut";
    EXPECT_EQ("FW.IMG\nOTHER.IMG\n", slurp(tmp().file("full.ls")));
    // With room: the new image, its mode kept; the second name keeps the one it held.
    EXPECT_NE(std::string::npos, out.find("made=1\nmade=0\nmade=0\n")) << out;
    ASSERT_EQ(0, run({fwimage_, "check", tmp().file("new.img")}, {}, &out)) << out;
    EXPECT_NE(std::string::npos, out.find("V431")) << out;
    ASSERT_EQ(0, run({fwimage_, "check", tmp().file("other.img")}, {}, &out)) << out;
    EXPECT_NE(std::string::npos, out.find("V430")) << out;
    EXPECT_EQ("640\n", slurp(tmp().file("mode")));
}

TEST_F(Programs, FirmwareImagesAreRefusedRatherThanCut) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"-p", "VRK-M2", "-r", "V4301"}, "vrk-fwimage: revision \"V4301\" is longer than its 4-character field"},
        {{"-p", "VRK-M2 EXTRA LONG NAME", "-r", "V430"},
         "vrk-fwimage: product \"VRK-M2 EXTRA LONG NAME\" is longer than its 16-character field"},
        {{"-p", "VRK-M9", "-r", "V430"}, "vrk-fwimage: unknown product \"VRK-M9\""},
        {{"-p", "VDISK", "-r", "V430"}, "vrk-fwimage: unknown product \"VDISK\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{fwimage_, "make"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.insert(argv.end(), {"-o", tmp().file("out.img")});
        std::string out;
        EXPECT_EQ(1, run(argv, {}, &out)) << c.says;
        EXPECT_EQ(0u, out.rfind(c.says, 0)) << out;
        EXPECT_FALSE(fs::exists(tmp().file("out.img"))) << c.says;
    }
}

// The sections of data/Wexmoor.ini, each a map of its keys.
std::map<std::string, std::map<std::string, std::string>> readIni(const std::string& path) {
    std::map<std::string, std::map<std::string, std::string>> out;
    std::istringstream in(slurp(path));
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq != std::string::npos) out[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

TEST_F(Programs, TheDefaultPadIsThePageSizeOfTheAlgorithmWexmoorUsesForTheProduct) {
    const auto ini = readIni(src_ + "/data/Wexmoor.ini");
    // The algorithm of the first section (in the [Wexmoor] list's order) whose InquiryStd fits a
    // drive of the product ('?' fits any character).
    auto algorithmOf = [&](const std::string& product) -> const updatealg* {
        const std::string inquiry = "MORVALE " + (product + std::string(16, ' ')).substr(0, 16);
        for (int i = 0; i < 100; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "devices%02d", i);
            auto name = ini.at("Wexmoor").find(key);
            if (name == ini.at("Wexmoor").end() || name->second == "EndOfDevices") break;
            const auto& sec = ini.at(name->second);
            const std::string pattern = sec.at("InquiryStd").substr(5);
            bool fits = true;
            for (size_t k = 0; k < inquiry.size(); ++k) fits = fits && (pattern[k] == '?' || pattern[k] == inquiry[k]);
            if (fits) return updatealg_lookup(sec.at("UpdateAlgorithm").c_str());
        }
        return nullptr;
    };
    int checked = 0;
    for (const std::string& name : sim::profileNames()) {
        sim::Profile p;
        ASSERT_TRUE(sim::findProfile(name, &p));
        if (p.identity.vendor != "MORVALE ") continue;
        SCOPED_TRACE(name);
        const updatealg* a = algorithmOf(p.identity.product);
        ASSERT_NE(nullptr, a);
        ASSERT_GT(a->ua_image_pagesize, 0u);
        std::string out;
        ASSERT_EQ(0, run({fwimage_, "make", "-p", p.identity.product, "-r", "V999", "--payload-size", "10000", "-o",
                          tmp().file("page.img")},
                         {}, &out))
            << out;
        const size_t size = fs::file_size(tmp().file("page.img"));
        EXPECT_EQ(0u, size % a->ua_image_pagesize) << a->name;
        EXPECT_LT(size, 10064u + a->ua_image_pagesize) << "padded to the next page only";
        ++checked;
    }
    EXPECT_EQ(checked, 11);  // every VRK product of the virtual drive's profiles
}

}  // namespace
