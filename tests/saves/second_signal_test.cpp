// The programs' end save ended by a second signal: Wexmoor (its list) and Kestrelix, started as a
// user starts them on a virtual drive whose tape image has a second link, another owner, or a
// saver without the right to give a file away, are sent SIGTERM once they run, and a second
// SIGTERM at each point of their end save where the files change (the saving thread held at that
// call until the program is gone): the second signal ends the program at once, the image is the
// old one or the new one whole, with the mode, owner and group the new one must have, its second
// name keeps the old file, and the image loads at the next start. Kestrelix's settings file,
// stored on the same road, is the old one or the new one whole too.
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/apps/tape_images.h"
#include "tests/saves/outcomes.h"
#include "tests/saves/tracer.h"
#include "tests/support/file_owners.h"
#include "tests/support/fixtures.h"

namespace {

using namespace savetest;
namespace fs = std::filesystem;

const FileCase kImageCases[] = {
    {"APlainImage", 0644},
    {"AnImageWithASecondLink", 0644, false, Rights::Own, true},
    {"AnotherUsersImage", 0640, true},
    {"AGroupMembersRunOnAnotherUsersImage", 0664, true, Rights::GroupMember},
    {"RootWithoutCapChown", 0640, true, Rights::NoChown},
    {"RootWithoutCapFowner", 0640, true, Rights::NoFowner},
};

// What the programs say once their drives are attached and they take their signals (an unknown
// key of the drive's section): the sign to send the first one.
const char kReadyKey[] = "ready-line";

// Gives up the rights of `rights` for the exec that follows; only calls a child of a fork may make.
bool giveUp(Rights rights) {
    // Root's rights after an exec are its bounding set.
    if (rights == Rights::NoChown) return ::prctl(PR_CAPBSET_DROP, CAP_CHOWN, 0, 0, 0) == 0;
    if (rights == Rights::NoFowner) return ::prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0) == 0;
    if (rights != Rights::GroupMember) return true;
    const gid_t groups[1] = {vrktest::kOtherGroup};
    return ::setgroups(1, groups) == 0 && ::setresgid(kMemberGroup, kMemberGroup, kMemberGroup) == 0 &&
           ::setresuid(kMember, kMember, kMember) == 0;
}

using Param = std::tuple<std::string, FileCase>;

// How long a traced program may run (it takes moments): the hang guard.
constexpr int kMinute = 60;

class SecondSignal : public vrktest::PlatformFixture, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        program_ = std::get<0>(GetParam());
        case_ = std::get<1>(GetParam());
        if (case_.needsRoot() && !vrktest::mayGiveFilesAway())
            GTEST_SKIP() << "images of other users and rights given up: only as root";
        exe_ = vrktest::binaryRoot() + "/apps/" + program_ + "/" + program_;
        wexmoor_ = vrktest::binaryRoot() + "/apps/wexmoor/wexmoor";
        const std::string child = vrktest::binaryRoot() + "/tests/saves/vrk_save_child";
        for (const std::string& p : {exe_, wexmoor_, child}) ASSERT_TRUE(fs::exists(p)) << p;
        // A group member runs the program too: the folders must let it through.
        ASSERT_EQ(0, ::chmod(tmp().path().c_str(), 0755));
        run_ = fs::canonical(tmp().path()).string() + "/run";
        home_ = tmp().file("home");
        const std::vector<std::string> own{run_, home_, home_ + "/config", home_ + "/runtime"};
        for (const std::string& f : own) fs::create_directory(f);
        ASSERT_EQ(0, ::chmod((home_ + "/runtime").c_str(), 0700));
        if (case_.rights == Rights::GroupMember) {
            for (const std::string& f : own) ASSERT_EQ(0, ::chown(f.c_str(), kMember, kMemberGroup));
        }
        image_ = run_ + "/tape.img";
        other_ = tmp().file("tape-link.img");
        config_ = run_ + "/Kestrelix.config";
        output_ = tmp().file("program.out");
        tmp().write("platform.ini", "registry.file = " + home_ + "/registry.dat\n[virtual.m2]\nimage = " + image_ +
                                        "\n" + kReadyKey + " = 1\n");
        env_ = vrktest::environmentWith({"HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/config",
                                         "XDG_RUNTIME_DIR=" + home_ + "/runtime",
                                         "VRK_SETTINGS=" + tmp().file("platform.ini"), "QT_QPA_PLATFORM=offscreen",
                                         withoutLeakChecks()});
        saver_ = saverWith(case_.rights);
        // A tape of some hundred kilobytes: its save takes many writes.
        appstest::makeImage(tmp().file("old.img"), 600);
        old_ = slurp(tmp().file("old.img"));
        // Kestrelix's settings, saved before with long texts: it stores them again at its end.
        if (program_ == "kestrelix") {
            fs::create_directory(tmp().file("settings"));
            Start make;
            make.argv = {child, "config", tmp().file("settings/Kestrelix.config"), "1"};
            make.env = env_;
            make.output = output_;
            ASSERT_EQ(0, runToEnd(make)) << slurp(output_);
            oldConfig_ = slurp(tmp().file("settings/Kestrelix.config"));
        }
    }

    // The folder as before each run: the image saved before, with the case's owner, mode and
    // second name, Kestrelix's settings file of its user, no registry.
    void restore() {
        for (const auto& e : fs::directory_iterator(run_)) fs::remove_all(e.path());
        fs::remove(other_);
        fs::remove(home_ + "/registry.dat");
        fs::remove(home_ + "/registry.dat.lock");
        ASSERT_TRUE(putOldFile(image_, old_, case_.mode, case_.anotherUsers));
        if (case_.secondLink) {
            ASSERT_EQ(0, ::link(image_.c_str(), other_.c_str()));
        }
        if (!oldConfig_.empty()) {
            ASSERT_TRUE(putOldFile(config_, oldConfig_, 0644, false));
            if (case_.rights == Rights::GroupMember) {
                ASSERT_EQ(0, ::chown(config_.c_str(), kMember, kMemberGroup));
            }
        }
        fs::remove(output_);
    }

    Start programStart() {
        Start s;
        s.argv = {exe_};
        if (program_ == "wexmoor") s.argv.push_back("list");
        s.env = env_;
        s.folder = run_;
        s.output = output_;
        const Rights rights = case_.rights;
        s.beforeExec = [rights] { return giveUp(rights); };
        return s;
    }

    // Whether the call at `s` reaches into the program's folder, by a path or a descriptor.
    bool inFolder(const Traced& t, const Stop& s) const {
        auto inside = [this](const std::string& p) { return p == run_ || p.rfind(run_ + "/", 0) == 0; };
        for (const PathArgument& a : pathArguments(s.nr)) {
            const int dirfd = a.dirfdArg < 0 ? AT_FDCWD : static_cast<int>(s.args[a.dirfdArg]);
            if (inside(t.pathAt(s.tid, dirfd, s.args[a.pathArg]))) return true;
        }
        const int fd = descriptorArgument(s.nr);
        return fd >= 0 && inside(t.fileOf(static_cast<int>(s.args[fd])));
    }

    // One run of the program: the first SIGTERM once it is ready, and, where `at` is not 0, the
    // second at the `at`-th call into its folder from the first that changes a file there on,
    // the thread that makes it held there. The calls into the folder go to *calls; the wait
    // status comes back, and *hung says whether the program had to be killed, not having ended
    // within a minute (a program that ends at once takes moments).
    int runProgram(size_t at, std::vector<Call>* calls, bool* hung) {
        Traced t(programStart());
        EXPECT_TRUE(t.started()) << slurp(output_);
        if (!t.started()) return -1;
        bool first = false, saving = false, held = false, second = false;
        // The first signal is taken once the thread that reads the signal handler's pipe has read
        // its byte and goes on (its program then knows that its end was asked for): only a signal
        // after that is a second one.
        pid_t handler = 0, dispatcher = 0;
        std::string pipe;
        bool taken = false;
        std::vector<std::pair<pid_t, std::string>> reading;  // what each thread reads from
        auto sendSecond = [&] {
            if (held && taken && !second) {
                second = true;
                ::kill(t.pid(), SIGTERM);
            }
        };
        const int status = t.run(true, [&](const Stop& s) {
            if (s.kind == Stop::Signal) {
                if (s.signal == SIGTERM && first && !handler) handler = s.tid;
                return Then::Go;
            }
            if (s.kind == Stop::Entry && s.nr == SYS_read && !taken) {
                std::erase_if(reading, [&](const auto& r) { return r.first == s.tid; });
                reading.emplace_back(s.tid, t.fileOf(static_cast<int>(s.args[0])));
            }
            if (!first) {
                if (s.kind == Stop::Entry && s.nr == SYS_write && (s.args[0] == 1 || s.args[0] == 2) &&
                    t.bytesAt(s.tid, s.args[1], std::min<uint64_t>(s.args[2], 4096)).find(kReadyKey) !=
                        std::string::npos) {
                    first = true;
                    ::kill(t.pid(), SIGTERM);
                }
                return Then::Go;
            }
            if (!taken) {
                if (s.kind == Stop::Entry && s.tid == handler && s.nr == SYS_write && pipe.empty())
                    pipe = t.fileOf(static_cast<int>(s.args[0]));
                if (s.kind == Stop::Exit && s.nr == SYS_read && s.result == 1 && !pipe.empty() && !dispatcher) {
                    for (const auto& r : reading)
                        if (r.first == s.tid && r.second == pipe) dispatcher = s.tid;
                } else if (s.kind == Stop::Entry && s.tid == dispatcher && (s.nr == SYS_write || s.nr == SYS_read)) {
                    taken = true;
                    sendSecond();
                }
            }
            if (s.kind != Stop::Entry || held || !inFolder(t, s)) return Then::Go;
            if (!saving && !changesFiles(s)) return Then::Go;
            saving = true;
            calls->push_back({s.nr, changesFiles(s), writesData(s.nr)});
            if (calls->size() != at) return Then::Go;
            held = true;
            sendSecond();
            return Then::Hold;
        }, kMinute);
        *hung = t.hung();
        if (at > 0) {
            EXPECT_TRUE(held) << "the program ended before its call " << at << " into its folder";
        }
        return status;
    }

    // "" when the files are as they may be, else what is wrong. `done`: the save completed.
    std::string look(bool done, const Whole& newFile, const Whole& newConfig, Holds* saw) {
        std::string wrong, why;
        *saw = holds(image_, oldFile_, newFile, &why);
        if (*saw == Holds::Neither) wrong += "the image is " + why + "; ";
        if (done && *saw == Holds::Old) wrong += "the program ended but its tape was not saved; ";
        if (case_.secondLink && holds(other_, oldFile_, oldFile_, &why) != Holds::Old)
            wrong += "the image's second name gives " + why + " instead of the old file; ";
        if (!oldConfig_.empty() && holds(config_, oldConfigFile_, newConfig, &why) == Holds::Neither)
            wrong += "Kestrelix.config is " + why + "; ";
        std::vector<std::string> wider;
        for (const auto& l : leftovers(run_, {"tape.img", "Kestrelix.config"}, oldFile_.mode, &wider))
            tally_.left.insert(l);
        for (const auto& w : wider) {
            if (w.rfind("tape.img", 0) == 0) wrong += "a file left beside the image is wider than it: " + w + "; ";
        }
        // The next start loads it.
        Start next;
        next.argv = {wexmoor_, "list"};
        next.env = env_;
        next.folder = run_;
        next.output = tmp().file("next.out");
        fs::remove(next.output);
        const int status = runToEnd(next);
        const std::string said = slurp(next.output);
        if (status != 0 || said.find("VRK-M2") == std::string::npos || said.find("checksum") != std::string::npos)
            wrong += "the next start (" + statusText(status) + ") says: " + said + "; ";
        return wrong;
    }

    std::string program_;
    FileCase case_{};
    std::string exe_, wexmoor_, run_, home_, image_, other_, config_, output_;
    std::vector<std::string> env_;
    Saver saver_;
    std::string old_, oldConfig_;
    Whole oldFile_, oldConfigFile_;
    Tally tally_;
};

TEST_P(SecondSignal, EndsTheProgramAtOnceAndLeavesTheImageWhole) {
    ASSERT_NO_FATAL_FAILURE(restore());
    oldFile_ = wholeAt(image_);
    oldConfigFile_ = wholeAt(config_);
    // The end save as it goes without a second signal.
    std::vector<Call> calls;
    bool hung = false;
    const int status = runProgram(0, &calls, &hung);
    ASSERT_FALSE(hung) << "the program did not end: " << slurp(output_);
    EXPECT_TRUE(WIFEXITED(status)) << "the first signal ends the program through its normal end: "
                                   << statusText(status) << ": " << slurp(output_);
    const std::string saved = slurp(image_);
    ASSERT_TRUE(saved != old_) << "the program did not save its tape: " << slurp(output_);
    const Whole newFile = savedAs(oldFile_, saved, saver_);
    const Whole newConfig = savedAs(oldConfigFile_, slurp(config_), saver_);
    Holds saw = Holds::Neither;
    EXPECT_EQ("", look(true, newFile, newConfig, &saw)) << "after the end save";
    ASSERT_FALSE(calls.empty());

    const std::vector<size_t> points = killPoints(calls);
    for (size_t k : points) {
        ASSERT_NO_FATAL_FAILURE(restore());
        std::vector<Call> seen;
        const int ended = runProgram(k, &seen, &hung);
        std::string wrong;
        if (hung) {
            wrong += "the program did not end within a minute of the second signal; ";
        } else if (!WIFSIGNALED(ended) || WTERMSIG(ended) != SIGTERM) {
            wrong += "the second signal did not end the program at once (" + statusText(ended) + "); ";
        }
        wrong += look(false, newFile, newConfig, &saw);
        tally_.count(saw, "the second signal at call " + std::to_string(k) + " (" + callName(calls[k - 1].nr) + ")",
                     wrong);
        if (hung) break;  // the next points would wait as long
    }
    const std::string summary = tally_.summary(program_ + ", " + case_.name, points.size(), calls.size());
    std::printf("%s\n", summary.c_str());
    EXPECT_TRUE(tally_.wrong.empty()) << summary << tally_.firstWrongs();
}

INSTANTIATE_TEST_SUITE_P(Programs, SecondSignal,
                         ::testing::Combine(::testing::Values(std::string("wexmoor"), std::string("kestrelix")),
                                            ::testing::ValuesIn(kImageCases)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return testName(std::get<0>(info.param), std::get<1>(info.param).name);
                         });

}  // namespace
