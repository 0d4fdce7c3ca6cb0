// The built programs started with standard input, output or error closed (`>&-`), or with one of
// them on the reading end of a pipe, which never has room: each run ends; no file or pipe of the
// program's own takes the number and receives the program's lines (a tape image, the log, the
// pipe of its end event); a standard output that was closed is an output that cannot be written
// ("Bad file descriptor"); a standard error that was closed costs its lines and nothing else.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sim/firmware_image.h"
#include "tests/apps/tape_images.h"
#include "tests/support/fixtures.h"
#include "tests/wexmoor/wrapped_text.h"
#include "wexmoor/wxstate.h"

namespace {

namespace fs = std::filesystem;

// The failure-only limit of each wait: far above any machine's need, it keeps a program that hangs
// from hanging the test.
constexpr auto kLimit = std::chrono::seconds(120);

// What a standard descriptor of the program is: what a shell gives it, closed, or the reading end
// of a pipe whose writing end the test holds open (not what the program takes it for either).
enum class Fd { Open, Closed, ReadEnd };

struct Layout {
    const char* name;
    Fd fd[3];
};

const Layout kLayouts[] = {
    {"0<&-", {Fd::Closed, Fd::Open, Fd::Open}},
    {"1>&-", {Fd::Open, Fd::Closed, Fd::Open}},
    {"2>&-", {Fd::Open, Fd::Open, Fd::Closed}},
    {"1>&- 2>&-", {Fd::Open, Fd::Closed, Fd::Closed}},
    {"0<&- 1>&- 2>&-", {Fd::Closed, Fd::Closed, Fd::Closed}},
    {"1<&pipe", {Fd::Open, Fd::ReadEnd, Fd::Open}},
    {"2<&pipe", {Fd::Open, Fd::Open, Fd::ReadEnd}},
};

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// A program started in a folder with its standard descriptors as `layout` says: an open standard
// input is the null device, an open standard output or error a pipe of its own that the test reads.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
          const Layout& layout) {
        vrktest::SpawnWords words(argv, env);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        int given[3] = {-1, -1, -1};
        for (int fd = 0; fd < 3; ++fd) {
            int p[2];
            switch (layout.fd[fd]) {
                case Fd::Closed: posix_spawn_file_actions_addclose(&fa, fd); break;
                case Fd::ReadEnd:
                    if (::pipe2(p, O_CLOEXEC) != 0) return;
                    given[fd] = p[0];
                    held_.push_back(p[1]);
                    posix_spawn_file_actions_adddup2(&fa, p[0], fd);
                    break;
                case Fd::Open:
                    if (fd == 0) {
                        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
                        break;
                    }
                    if (::pipe2(p, O_CLOEXEC) != 0) return;
                    given[fd] = p[1];
                    read_[fd - 1] = p[0];
                    posix_spawn_file_actions_adddup2(&fa, p[1], fd);
                    break;
            }
        }
        posix_spawn_file_actions_addchdir_np(&fa, folder.c_str());
        if (posix_spawn(&pid_, words.argv()[0], &fa, nullptr, words.argv(), words.envp()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        for (int fd : given)
            if (fd >= 0) ::close(fd);
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : read_)
            if (fd >= 0) ::close(fd);
        for (int fd : held_) ::close(fd);
    }
    bool started() const { return pid_ > 0; }
    void signal(int sig) const { ::kill(pid_, sig); }

    // Reads what the program writes until `done` holds: false when the program ended first or the
    // limit passed.
    template <typename Done>
    bool waitFor(Done done) {
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        while (!done()) {
            if (ended() || std::chrono::steady_clock::now() > limit) return false;
            take(5);
        }
        return true;
    }
    // Whether Qt has loaded its platform plug-in (the offscreen one the environment names): the
    // program is past its start and makes its windows.
    bool windowsCome() const {
        return slurp("/proc/" + std::to_string(pid_) + "/maps").find("libqoffscreen") != std::string::npos;
    }
    // What the program's descriptor `fd` is, as its link in /proc names it ("/dev/null", "pipe:[...]").
    std::string descriptor(int fd) const {
        std::error_code ec;
        return fs::read_symlink("/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd), ec).string();
    }
    // Reads the program's output to its end and waits for it: its wait status, or -1 when it still
    // runs at the limit.
    int end() {
        const auto limit = std::chrono::steady_clock::now() + kLimit;
        while (!ended() || read_[0] >= 0 || read_[1] >= 0) {
            if (std::chrono::steady_clock::now() > limit) return -1;
            // Once the program ended, what its pipes hold is there at once.
            if (!take(ended() ? 0 : 5) && ended()) break;
        }
        return status_;
    }
    const std::string& out() const { return text_[0]; }
    const std::string& err() const { return text_[1]; }

private:
    bool ended() {
        if (pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
        return pid_ <= 0;
    }
    // Takes what the pipes hold, waiting up to `ms` for something: false when nothing came.
    bool take(int ms) {
        pollfd p[2] = {{read_[0], POLLIN, 0}, {read_[1], POLLIN, 0}};
        if (read_[0] < 0 && read_[1] < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return false;
        }
        if (::poll(p, 2, ms) <= 0) return false;
        for (int i = 0; i < 2; ++i) {
            if (!p[i].revents) continue;
            char buf[4096];
            const ssize_t n = ::read(read_[i], buf, sizeof buf);
            if (n > 0) {
                text_[i].append(buf, static_cast<size_t>(n));
                continue;
            }
            ::close(read_[i]);
            read_[i] = -1;
        }
        return true;
    }

    pid_t pid_ = -1;
    int status_ = 0;
    int read_[2] = {-1, -1};
    std::vector<int> held_;
    std::string text_[2];
};

// The exit code of a run that ended by itself; a failure where it hung or was killed.
::testing::AssertionResult exitedWith(int status, int* code) {
    if (status == -1) return ::testing::AssertionFailure() << "the program still runs: it hangs";
    if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status);
    *code = WEXITSTATUS(status);
    return ::testing::AssertionSuccess();
}

class ClosedDescriptors : public vrktest::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        fs::create_directories(tmp().file("run"));
        image_ = tmp().file("tape.img");
    }
    std::string exe(const std::string& path) const { return fs::absolute(vrktest::binaryRoot()).string() + path; }
    // The environment of a user whose settings declare one virtual drive on the tape image
    // `image_`, and a key the drive does not know: the program says so on standard error at its
    // start, once the image is open.
    std::vector<std::string> env() {
        tmp().write("platform.ini", "registry.file = " + tmp().file("registry.dat") +
                                        "\n[virtual.m2]\nprofile = VRK-M2\nimage = " + image_ +
                                        "\nunknown-key = 1\n");
        return {"HOME=" + tmp().path(), "XDG_CONFIG_HOME=" + tmp().file("config"),
                "VRK_SETTINGS=" + tmp().file("platform.ini"), "QT_QPA_PLATFORM=offscreen"};
    }
    // The tape image after the program's run: saved whole with the run's load, and none of the
    // program's lines in it.
    void expectImageSaved(uint32_t loads) const {
        EXPECT_EQ(loads + 1, appstest::loadsOf(image_)) << "the program's load of the cartridge is saved";
        EXPECT_EQ(std::string::npos, slurp(image_).find("unknown key")) << "standard error's line in the tape image";
    }

    std::string image_;
};

bool writable(Fd fd) { return fd == Fd::Open; }

// Wexmoor's verbs: a standard output that cannot be written is said once, as message 0x3040 with the
// C library's text for EBADF, on standard error and in the log, and the run that would have ended
// well ends with 4 (help ends with its own 4 always); with standard output writable each verb says
// what it always says. Standard error's start-up line reaches it where it is open, and neither the
// log nor the tape image.
TEST_F(ClosedDescriptors, WexmoorEndsAndSaysAStandardOutputThatCannotBeWritten) {
    const std::string said =
        " error: WEXMOOR3040: \"standard output\": Cannot open the file: System error 9: Bad file descriptor\n";
    const std::string line = "Wexmoor: virtual drive m2: unknown key virtual.m2.unknown-key (ignored)\n";
    const struct {
        std::vector<std::string> words;
        int code;           // with standard output writable
        std::string shown;  // on standard output then
    } verbs[] = {
        {{"ver"}, 0, WX_VERSION "\n"},
        {{"list", "-l", "run.log"}, 0, "MORVALE  VRK-M2           V420"},
        {{"help", "-l", "run.log"}, 4, "Wexmoor Tape Firmware Utility   Version " WX_VERSION "\n"},
    };
    for (const auto& v : verbs) {
        for (const Layout& l : kLayouts) {
            const std::string& verb = v.words[0];
            SCOPED_TRACE("wexmoor " + verb + " " + l.name);
            const uint32_t loads = appstest::makeImage(image_);
            fs::remove(tmp().file("run/run.log"));
            std::vector<std::string> argv{exe("/apps/wexmoor/wexmoor")};
            argv.insert(argv.end(), v.words.begin(), v.words.end());
            Child c(argv, env(), tmp().file("run"), l);
            ASSERT_TRUE(c.started());
            int code = -1;
            ASSERT_TRUE(exitedWith(c.end(), &code)) << c.err();
            const bool lost = !writable(l.fd[1]);
            EXPECT_EQ(lost ? 4 : v.code, code) << c.err();
            if (lost) {
                if (writable(l.fd[2])) {
                    EXPECT_TRUE(wxtest::holdsWrapped(c.err(), verb + said)) << c.err();
                    EXPECT_EQ(1u, count(c.err(), "WEXMOOR3040")) << c.err();
                }
            } else {
                EXPECT_NE(std::string::npos, c.out().find(v.shown)) << c.out();
                if (verb == "ver") {
                    EXPECT_EQ(v.shown, c.out());
                }
                EXPECT_EQ(std::string::npos, (c.out() + c.err()).find("WEXMOOR3040")) << c.out() << c.err();
            }
            if (writable(l.fd[2])) {
                EXPECT_EQ(1u, count(c.err(), line)) << c.err();
            }
            if (v.words.size() > 1) {
                const std::string log = slurp(tmp().file("run/run.log"));
                EXPECT_EQ(lost ? 1u : 0u, count(log, "WEXMOOR3040")) << log;
                if (lost) {
                    EXPECT_TRUE(wxtest::holdsWrapped(log, verb + said)) << log;
                }
                EXPECT_EQ(std::string::npos, log.find("unknown key")) << log;
                EXPECT_TRUE(endsWith(log, "exit(" + std::to_string(code) + ")\n")) << log;
            }
            expectImageSaved(loads);
        }
    }
}

// Kestrelix comes to its windows whatever its standard descriptors are, each one that was closed
// taken by the null device, and ends as a stop ends it (as File > Exit does, 0), its tape saved;
// standard error's start-up line reaches it where it is open, and never the tape image.
TEST_F(ClosedDescriptors, KestrelixComesToItsWindowsAndKeepsItsLinesOutOfItsFiles) {
    const std::string line = "Kestrelix: virtual drive m2: unknown key virtual.m2.unknown-key (ignored)\n";
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(std::string("kestrelix ") + l.name);
        const uint32_t loads = appstest::makeImage(image_);
        Child c({exe("/apps/kestrelix/kestrelix")}, env(), tmp().file("run"), l);
        ASSERT_TRUE(c.started());
        ASSERT_TRUE(c.waitFor([&] { return c.windowsCome(); })) << "the program never came to its windows: "
                                                                << c.err();
        for (int fd = 0; fd < 3; ++fd) {
            if (l.fd[fd] == Fd::Closed) {
                EXPECT_EQ("/dev/null", c.descriptor(fd)) << "descriptor " << fd << " is a file of the program's own";
            }
        }
        c.signal(SIGTERM);
        int code = -1;
        ASSERT_TRUE(exitedWith(c.end(), &code)) << c.err();
        EXPECT_EQ(0, code);
        if (writable(l.fd[2])) {
            EXPECT_EQ(1u, count(c.err(), line)) << c.err();
        }
        expectImageSaved(loads);
    }
}

// vrk-fwimage's report of an image: on a standard output that cannot be written, the tool says so
// on standard error and fails (2, as an image it cannot read); else the report is whole.
TEST_F(ClosedDescriptors, FirmwareImageToolSaysAStandardOutputThatCannotBeWritten) {
    const std::string image = fs::absolute(vrktest::binaryRoot()).string() + "/data/firmware/VRKM2A7.IMG";
    ASSERT_TRUE(fs::exists(image)) << image;
    const std::string checked = image + ": " + sim::imageFaultText(sim::ImageFault::None) + "\n";
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(std::string("vrk-fwimage check ") + l.name);
        Child c({exe("/sim/fwimage/vrk-fwimage"), "check", image}, {}, tmp().file("run"), l);
        ASSERT_TRUE(c.started());
        int code = -1;
        ASSERT_TRUE(exitedWith(c.end(), &code)) << c.err();
        if (writable(l.fd[1])) {
            EXPECT_EQ(0, code) << c.err();
            EXPECT_EQ(0u, c.out().rfind("product:     VRK-M2\n", 0)) << c.out();
            EXPECT_TRUE(endsWith(c.out(), checked)) << c.out();
            EXPECT_EQ("", c.err());
        } else {
            EXPECT_EQ(2, code);
            if (writable(l.fd[2])) {
                EXPECT_EQ("vrk-fwimage: cannot write to standard output: Bad file descriptor\n", c.err());
            }
        }
    }
}

}  // namespace
