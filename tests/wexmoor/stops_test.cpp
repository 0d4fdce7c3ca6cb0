// Stops that signals ask for while an update runs, at the moment a drive command or a point of the
// platform clock chooses. Each run is a child process of its own (a stop, once asked for, is the
// process's for good): the child runs the program in-process on virtual drives and the virtual
// clock, and says on its standard error what the run left behind, which the test compares.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/win32/system.h"
#include "tests/wexmoor/wxstack.h"
#include "wexmoor/autoupdate.h"
#include "wexmoor/enumerate.h"
#include "wexmoor/profile.h"
#include "wexmoor/transport.h"
#include "wexmoor/updatealg.h"

using namespace wxtest;
using namespace pf::win32::storage;

namespace {

// A unit whose commands the test sees before the drive does.
class Tapped : public LunBackend {
public:
    Tapped(std::shared_ptr<LunBackend> inner, std::function<void(const ScsiCommand&)> tap)
        : inner_(std::move(inner)),
          tap_(std::move(tap)) {}
    ScsiOutcome execute(const ScsiCommand& cmd) override {
        tap_(cmd);
        return inner_->execute(cmd);
    }
    AtaOutcome executeAta(const AtaCommand& cmd) override { return inner_->executeAta(cmd); }
    std::string describe() const override { return inner_->describe(); }
    std::optional<UnitIdentity> knownIdentity() const override { return inner_->knownIdentity(); }

private:
    std::shared_ptr<LunBackend> inner_;
    std::function<void(const ScsiCommand&)> tap_;
};

// Signals the platform's signal thread has handled: a SIGQUIT raised after a stop signal reaches
// this handler only once the stop signal was dealt with. Read and written on the host, not the
// platform clock, so that no virtual time passes meanwhile.
int gBreaks[2] = {-1, -1};

BOOL takeBreak(DWORD type) {
    if (type != CTRL_BREAK_EVENT) return FALSE;
    const char b = 1;
    ssize_t n = ::write(gBreaks[1], &b, 1);
    (void)n;
    return TRUE;
}

// Raises a stop signal and comes back once the program has been told of it.
void stopWith(int sig) {
    ::raise(sig);
    ::raise(SIGQUIT);
    char b;
    while (::read(gBreaks[0], &b, 1) < 0) {}
}

// The reading end of the child's standard output, when it is a pipe.
int gReader = -1;

// What the child says at the program's end; then it removes its folder (its fixture never ends)
// and ends with the program's exit code.
std::function<std::string(int)> gFacts;
std::string gChildFolder;
void sayFactsAndExit(int code) {
    const std::string facts = gFacts(code);
    std::fprintf(stderr, "%s\n", facts.c_str());
    std::fflush(stderr);
    std::error_code ec;
    std::filesystem::remove_all(gChildFolder, ec);
    std::_Exit(code);
}

class StopsDeathTest : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        images = vrktest::binaryRoot() + "/data/firmware";
        ASSERT_TRUE(std::filesystem::exists(images + "/VRKM2A7.IMG")) << "no firmware images in " << images;
    }
    // Two out-of-date drives, U000000401 at target 1 and U000000402 at target 2 (whose commands
    // `tapFirst` and `tapSecond` see first), and the countdown before an update of `delay` seconds.
    void twoDrives(int delay, std::function<void(const ScsiCommand&)> tapSecond,
                   std::function<void(const ScsiCommand&)> tapFirst = {}) {
        first = makeDrive("VRK-M2", [](sim::Profile& p) { p.identity.serial = "U000000401"; });
        second = makeDrive("VRK-M2", [](sim::Profile& p) { p.identity.serial = "U000000402"; });
        const int port = addAdapter();
        attachTapped(port, 1, first, std::move(tapFirst));
        attachTapped(port, 2, second, std::move(tapSecond));
        writeIni({"VRK-M2"}, "[autoupdate]\nUpdateDelay=" + std::to_string(delay) +
                                 "\nSkipDelay=5\nFinalDelay=25\n\n" +
                                 section("VRK-M2", "Tape:MORVALE VRK-M2??????????????",
                                         "UpdateAlgorithm=morvale_vrk_8k\nAutoFileVersion=V430\n"
                                         "AutoFileName=VRKM2A7.IMG\nUpdateSeconds=70\n"));
    }
    void attachTapped(int port, int target, std::shared_ptr<sim::Drive> d,
                      std::function<void(const ScsiCommand&)> tap) {
        LunSpec s;
        s.target = static_cast<UCHAR>(target);
        s.backend = tap ? std::make_shared<Tapped>(makeVirtualLun(d), std::move(tap)) : makeVirtualLun(d);
        ASSERT_EQ(0u, stack_->attachLun(port, s));
    }
    // In the child: the signals as the program takes them.
    void takeSignals() {
        if (::pipe(gBreaks) != 0) std::_Exit(90);
        gChildFolder = tmp().path();
        wx.exit_hook = sayFactsAndExit;
        if (!pf::win32::endProgramOnSignals(wx_stop_noted, wx_stop_point)) std::_Exit(91);
        SetConsoleCtrlHandler(takeBreak, TRUE);
    }
    // In the child: the signals as the program takes them, then the program with these words.
    void runChild(std::vector<std::string> words) {
        takeSignals();
        words.insert(words.end(), {"-i", iniPath(), "-p", images});
        run(words, true);
        std::_Exit(92);  // the program returned without its end
    }
    // In the child: as runChild, without a console, standard output on a pipe that nobody reads,
    // whose reading end (gReader) a tap may close.
    void runChildOnAPipe(std::vector<std::string> words) {
        int fds[2];
        if (::pipe(fds) != 0 || ::dup2(fds[1], 1) < 0) std::_Exit(96);
        ::close(fds[1]);
        gReader = fds[0];
        pf::win32::console::detach();
        runChild(std::move(words));
    }
    int count(const std::string& text) {
        const std::string log = logText();
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    std::string revision(sim::Drive& d) {
        return d.withCore([](sim::DriveCore& c) { return c.identity.revision; });
    }
    // The updated count the run's summary gives ("none" without one).
    std::string updatedCount() {
        const std::string log = logText();
        const size_t at = log.find(" device(s) updated.");
        if (at == std::string::npos) return "none";
        const size_t from = log.rfind('\n', at);
        const size_t start = from == std::string::npos ? 0 : from + 1;
        return log.substr(start, at - start);
    }
    // What an autoupdate run of the two drives left behind.
    std::string autoupdateFacts(int code) {
        return "facts: code=" + std::to_string(code) + " cancel=" + std::to_string(count("Operator cancel")) +
               " updated=" + updatedCount() +
               " held=" + std::to_string(count("once the download had begun")) +
               " first=" + revision(*first) + " second=" + revision(*second) +
               " second-writes=" + std::to_string(countOpcode(*second, 0x3B)) +
               " second-after-stop=" + std::to_string(second->trace().size() - secondAtStop);
    }

    std::string images;
    std::shared_ptr<sim::Drive> first, second;
    size_t secondAtStop = 0;  // the commands the second drive had had when the stop was asked for
    int tapWrites = 0;        // the WRITE BUFFER commands a tap has seen
};

// A stop while the second drive unloads its medium, the first drive updated: the run ends there as
// the operator's cancel does, says what it updated, and sends the second drive nothing more.
TEST_F(StopsDeathTest, AStopWhileTheSecondDriveUnloadsEndsTheRunWithWhatWasUpdated) {
    EXPECT_EXIT(
        {
            twoDrives(3, [this](const ScsiCommand& c) {
                if (c.cdb[0] != 0x1B) return;
                stopWith(SIGTERM);
                secondAtStop = second->trace().size() + 1;  // the unload itself goes on
            });
            gFacts = [this](int code) { return autoupdateFacts(code); };
            runChild({"autoupdate"});
        },
        ::testing::ExitedWithCode(5),
        "facts: code=5 cancel=1 updated=1 held=0 first=V430 second=V420 second-writes=0 second-after-stop=0");
}

// A stop in the countdown before the second drive, the first drive updated: the same end, and the
// second drive is never prepared.
TEST_F(StopsDeathTest, AStopInTheCountdownBeforeTheSecondDriveEndsTheRunWithWhatWasUpdated) {
    EXPECT_EXIT(
        {
            // The first countdown is cut short by Enter; the first drive's update takes some 90
            // seconds; the second countdown runs for 3000.
            twoDrives(3000, {});
            const char enter[] = "\r";
            pf::win32::console::pushKeys(enter, 1);
            pf::Clock& c = clock();
            const pf::Ns at = c.now() + std::chrono::seconds(1500);
            auto reg = c.preRegister();
            std::thread([this, &c, at, reg = std::move(reg)]() mutable {
                reg.adopt();
                c.sleepUntil(at);
                secondAtStop = second->trace().size();
                stopWith(SIGTERM);
                c.unregisterCurrentThread();
            }).detach();
            // Both countdowns began; none ran out.
            gFacts = [this](int code) {
                return autoupdateFacts(code) +
                       " countdowns=" + std::to_string(count("line1: Update starts in 3000 seconds")) +
                       " ran-out=" + std::to_string(count("line1: Update starts in 0 seconds"));
            };
            runChild({"autoupdate"});
        },
        ::testing::ExitedWithCode(5),
        "facts: code=5 cancel=1 updated=1 held=0 first=V430 second=V420 second-writes=0 second-after-stop=0 "
        "countdowns=2 ran-out=0");
}

// A stop during a drive's download is held until that drive's update has done its own steps. With
// another marked drive left, the run then ends as the operator's cancel does, and the other drive
// gets no command; after the last drive's download the run keeps its own result.
TEST_F(StopsDeathTest, AStopHeldThroughADownloadEndsTheRunAfterThatDrive) {
    // The third WRITE BUFFER of the first drive: its download has begun.
    EXPECT_EXIT(
        {
            twoDrives(3, {}, [this](const ScsiCommand& c) {
                if (c.cdb[0] != 0x3B || ++tapWrites != 3) return;
                secondAtStop = second->trace().size();
                stopWith(SIGTERM);
            });
            gFacts = [this](int code) { return autoupdateFacts(code); };
            runChild({"autoupdate"});
        },
        ::testing::ExitedWithCode(5),
        "facts: code=5 cancel=1 updated=1 held=1 first=V430 second=V420 second-writes=0 second-after-stop=0");
    // The third WRITE BUFFER of the second, last drive.
    EXPECT_EXIT(
        {
            twoDrives(3, [this](const ScsiCommand& c) {
                if (c.cdb[0] != 0x3B || ++tapWrites != 3) return;
                stopWith(SIGTERM);
            });
            gFacts = [this](int code) {
                return "facts: code=" + std::to_string(code) +
                       " cancel=" + std::to_string(count("Operator cancel")) + " updated=" + updatedCount() +
                       " held=" + std::to_string(count("once the download had begun")) +
                       " first=" + revision(*first) + " second=" + revision(*second) +
                       " second-writes=" + std::to_string(countOpcode(*second, 0x3B));
            };
            runChild({"autoupdate"});
        },
        ::testing::ExitedWithCode(0),
        "facts: code=0 cancel=0 updated=2 held=1 first=V430 second=V430 second-writes=9");
}

// Stop signals during the download of update: the first is held until the update's own steps are
// done; a later one is held too, and said once; after the download a further one ends the program.
class HeldStopsDeathTest : public StopsDeathTest {
protected:
    // One out-of-date drive, its WRITE BUFFER commands and the TEST UNIT READY after them counted,
    // and a final delay of `seconds`.
    void oneDrive(std::function<void(int writes, const ScsiCommand&)> tap, int seconds = 70) {
        first = makeDrive("VRK-M2");
        attachTapped(addAdapter(), 1, first, [this, tap = std::move(tap)](const ScsiCommand& c) {
            if (c.cdb[0] == 0x3B) ++writes;
            tap(writes, c);
        });
        writeIni({"VRK-M2"}, section("VRK-M2", "Tape:MORVALE VRK-M2??????????????",
                                     "UpdateAlgorithm=morvale_vrk_8k\nAutoFileVersion=V430\n"
                                     "AutoFileName=VRKM2A7.IMG\nUpdateSeconds=" +
                                         std::to_string(seconds) + "\n"));
    }
    // The exit code, the WRITE BUFFER commands the drive had and the revision it took, how often a
    // later SIGHUP was said and the final delays done.
    std::string downloadFacts(int code) {
        return "facts: code=" + std::to_string(code) +
               " writes=" + std::to_string(countOpcode(*first, 0x3B)) + " revision=" + revision(*first) +
               " again=" +
               std::to_string(
                   count("Stop asked for again (SIGHUP): the stop waits for the download's end\n")) +
               " delay-done=" + std::to_string(count("seconds elapsed: Delay done"));
    }
    int writes = 0;
    bool said = false;
};

TEST_F(HeldStopsDeathTest, ALaterStopDuringTheDownloadIsHeldAsTheFirstIs) {
    EXPECT_EXIT(
        {
            oneDrive([](int writes, const ScsiCommand& c) {
                if (c.cdb[0] != 0x3B) return;
                if (writes == 2) stopWith(SIGTERM);
                if (writes == 5) {
                    stopWith(SIGHUP);
                    stopWith(SIGTERM);
                }
            });
            gFacts = [this](int code) {
                // 64 KiB in pieces of 8 KiB, then the final command.
                return downloadFacts(code) + " held=" +
                       std::to_string(
                           count("Stop asked for (SIGTERM) once the download had begun: taken after the "
                                 "update's own steps\n"));
            };
            runChild({"update", "-f", "VRKM2A7.IMG"});
        },
        ::testing::ExitedWithCode(0), "facts: code=0 writes=9 revision=V430 again=1 delay-done=1 held=1");
}

// The final delay is most of a download's time: a later signal that comes while it waits is said
// there, and the update still ends with its own steps.
TEST_F(HeldStopsDeathTest, ALaterStopInTheFinalDelayIsHeldAndSaid) {
    EXPECT_EXIT(
        {
            oneDrive(
                [this](int writes, const ScsiCommand& c) {
                    if (c.cdb[0] != 0x3B) return;
                    if (writes == 2) stopWith(SIGTERM);
                    if (writes != 9) return;
                    // The final command: well inside the 300 seconds that the delay lasts from it.
                    pf::Clock& clk = clock();
                    const pf::Ns at = clk.now() + std::chrono::seconds(200);
                    auto reg = clk.preRegister();
                    std::thread([&clk, at, reg = std::move(reg)]() mutable {
                        reg.adopt();
                        clk.sleepUntil(at);
                        stopWith(SIGHUP);
                        clk.unregisterCurrentThread();
                    }).detach();
                },
                300);
            gFacts = [this](int code) {
                const std::string log = logText();
                const size_t begin = log.find("Begin final delay");
                const size_t done = log.find("seconds elapsed: Delay done");
                const size_t again =
                    log.find("Stop asked for again (SIGHUP): the stop waits for the download's end\n");
                const bool inDelay = begin != std::string::npos && again != std::string::npos &&
                                     begin < again && done != std::string::npos && again < done;
                return "facts: code=" + std::to_string(code) +
                       " writes=" + std::to_string(countOpcode(*first, 0x3B)) +
                       " revision=" + revision(*first) +
                       " again=" + std::to_string(count("Stop asked for again (")) +
                       " in-delay=" + std::to_string(inDelay) + " held=" +
                       std::to_string(
                           count("Stop asked for (SIGTERM) once the download had begun: taken after the "
                                 "update's own steps\n"));
            };
            runChild({"update", "-f", "VRKM2A7.IMG"});
        },
        ::testing::ExitedWithCode(0), "facts: code=0 writes=9 revision=V430 again=1 in-delay=1 held=1");
}

TEST_F(HeldStopsDeathTest, AfterTheDownloadALaterStopEndsTheProgramAtOnce) {
    EXPECT_EXIT(
        {
            oneDrive([this](int writes, const ScsiCommand& c) {
                if (c.cdb[0] == 0x3B && writes == 2) stopWith(SIGTERM);
                // The first TEST UNIT READY after the final command: the download has ended.
                if (c.cdb[0] == 0x00 && writes == 9 && !said) {
                    said = true;
                    std::error_code ec;
                    std::filesystem::remove_all(gChildFolder, ec);  // nothing else removes it
                    ::raise(SIGHUP);
                }
            });
            gFacts = [](int code) { return "facts: the program ended with " + std::to_string(code); };
            runChild({"update", "-f", "VRKM2A7.IMG"});
        },
        ::testing::KilledBySignal(SIGHUP), "");
}

// A reader of standard output that goes away once the download has begun is a hang-up, held as a
// stop signal is: the update does its own steps, ends with their result and says when the stop was
// taken, naming its cause; nothing says the broken pipe.
TEST_F(HeldStopsDeathTest, AReaderThatGoesAwayDuringTheDownloadIsHeldAsAHangUp) {
    EXPECT_EXIT(
        {
            oneDrive([](int writes, const ScsiCommand& c) {
                if (c.cdb[0] != 0x3B || writes != 2) return;
                ::close(gReader);
                // More than standard output's buffer holds: it is written out now.
                screen_write(std::string(4096, '.'));
            });
            gFacts = [this](int code) {
                return downloadFacts(code) + " held=" +
                       std::to_string(
                           count("Stop asked for (SIGPIPE) once the download had begun: taken after "
                                 "the update's own steps\n")) +
                       " said=" + std::to_string(count("WEXMOOR")) +
                       " exit=" + std::to_string(count("exit(0)\n"));
            };
            runChildOnAPipe({"update", "-f", "VRKM2A7.IMG"});
        },
        ::testing::ExitedWithCode(0),
        "facts: code=0 writes=9 revision=V430 again=0 delay-done=1 held=1 said=0 exit=1");
}

// Only the drives of one generation get two downloads (dorwick_dds2_256k, for 05318 4200
// firmware), and that algorithm needs the DOS build, so that only the simulating verbs run it; the
// update steps of `update -f` with two downloads of a VRK-M2 image stand for them. The two are one
// update: a later stop that comes between them is held as one during them is, and said once; both
// downloads go in.
TEST_F(HeldStopsDeathTest, ALaterStopBetweenTheTwoDownloadsOfADriveIsHeld) {
    EXPECT_EXIT(
        {
            oneDrive([this](int writes, const ScsiCommand& c) {
                if (c.cdb[0] == 0x3B && writes == 2) stopWith(SIGTERM);
                // The first TEST UNIT READY after the first download's final command.
                if (c.cdb[0] == 0x00 && writes == 9 && !said) {
                    said = true;
                    stopWith(SIGHUP);
                }
            });
            gFacts = [this](int code) { return downloadFacts(code); };
            takeSignals();
            loadShippedMessages();
            wx.opt.has_i = true;
            std::snprintf(wx.opt.ininame, sizeof wx.opt.ininame, "%s", iniPath().c_str());
            prof_preload();
            if (scsienumerate(SE_LIST) != 1) std::_Exit(93);
            scsidev* d = devlist;
            update_plan p;
            const std::string file = images + "/VRKM2A7.IMG";
            if (plan_algorithm(d, &p) != 0 || scsidev_open(0, d) != 0) std::_Exit(94);
            plan_settings(&p);
            p.imagesize = download(d, DNLCMD_CHECK, p.alg, file.c_str(), 0, 0, -1);
            if (waitstable(d) != 0) std::_Exit(95);
            update_prepare(d, PREP_RUN, nullptr);  // the medium unloaded
            p.downloads = 2;
            do_exit(p.imagesize > 0 && run_downloads(d, &p, file.c_str()) == 0 ? EXIT_WX_SUCCESS
                                                                               : EXIT_WX_ERROR);
        },
        ::testing::ExitedWithCode(0), "facts: code=0 writes=18 revision=V430 again=1 delay-done=2");
}

// A stop during update's unload of the medium, before the download: the run ends as a quit does,
// and nothing is written to the drive; the unload itself goes on.
TEST_F(HeldStopsDeathTest, AStopBeforeTheDownloadIsNotHeldAndWritesNothing) {
    EXPECT_EXIT(
        {
            oneDrive([](int, const ScsiCommand& c) {
                if (c.cdb[0] == 0x1B) stopWith(SIGTERM);
            });
            gFacts = [this](int code) {
                return "facts: code=" + std::to_string(code) +
                       " unloads=" + std::to_string(countOpcode(*first, 0x1B)) +
                       " writes=" + std::to_string(countOpcode(*first, 0x3B)) +
                       " revision=" + revision(*first) + " said=" + std::to_string(count("Stop asked for")) +
                       " exit=" + std::to_string(count("exit(5)\n"));
            };
            runChild({"update", "-f", "VRKM2A7.IMG"});
        },
        ::testing::ExitedWithCode(5), "facts: code=5 unloads=1 writes=0 revision=V420 said=0 exit=1");
}

}  // namespace
