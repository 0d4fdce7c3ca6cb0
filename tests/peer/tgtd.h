// A private tgtd for real-peer tests: its own process on 127.0.0.1 and a free port, its control
// socket (TGT_IPC_SOCKET) and log in the test's temporary folder, tape (SSC) LUNs made with tgtimg.
// Everything is torn down by stop() (and the destructor): each target deleted with --force, the
// system deleted, and the daemon killed by its process id if it is still there (it ignores SIGTERM).
//
//     REQUIRE_TGTD();
//     peer::Tgtd tgtd(tmp().path());
//     ASSERT_TRUE(tgtd.start(&error)) << error;
//     ASSERT_TRUE(tgtd.addTapeTarget(1, "iqn.2024-01.org.vrk:tape", 16, &error)) << error;
//     ... log in to tgtd.portal() ...
//
// What tgtd 1.0.85 emulates for a tape LUN (LUN 1, behind a controller at LUN 0): TEST UNIT READY,
// REWIND, READ(6), WRITE(6), WRITE FILEMARKS, SPACE, READ BLOCK LIMITS, INQUIRY, MODE SENSE/SELECT(6),
// LOAD UNLOAD, PREVENT ALLOW, SEND DIAGNOSTIC and REPORT LUNS. Tests stay inside this set.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace peer {

class Tgtd {
public:
    // Why no tgtd can run here (empty when it can): tgtd, tgtadm or tgtimg missing.
    static std::string unavailableReason();

    explicit Tgtd(std::string folder);
    ~Tgtd();
    Tgtd(const Tgtd&) = delete;
    Tgtd& operator=(const Tgtd&) = delete;

    // Starts the daemon (a free port on the first start, the same one after) and waits until its
    // control socket and its portal answer.
    bool start(std::string* error);
    // A target with a blank tape of `sizeMb` megabytes as LUN 1, open to every initiator.
    bool addTapeTarget(int tid, const std::string& iqn, int sizeMb, std::string* error);
    // From now on target `tid` lets in only initiators that answer CHAP as `user` with `secret`.
    bool requireChap(int tid, const std::string& user, const std::string& secret, std::string* error);
    // Kills the daemon and starts it again on the same port with the same targets and tapes.
    bool restart(std::string* error);
    // Stops and resumes the daemon (SIGSTOP/SIGCONT): it then answers nothing for a while.
    void pause();
    void resume();
    // Tears everything down (see above); true when no daemon of ours is left running.
    bool stop();

    int port() const { return port_; }
    std::string portal() const { return "127.0.0.1:" + std::to_string(port_); }
    pid_t pid() const { return pid_; }
    const std::string& logPath() const { return log_; }

    // Runs tgtadm against this daemon; returns its exit status, its output in *output.
    int tgtadm(const std::vector<std::string>& args, std::string* output = nullptr) const;

private:
    struct Target {
        int tid;
        std::string iqn, image;
        std::string chapUser, chapSecret;  // empty: no CHAP
    };
    bool spawn(std::string* error);
    bool configure(const Target& t, std::string* error);
    bool configureChap(const Target& t, std::string* error);
    void reap(int waitMs);

    std::string folder_, socket_, log_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool paused_ = false;
    std::vector<Target> targets_;
};

// Runs a program (PATH lookup) with extra environment entries; its exit status, or -1 when it could
// not run. Output (stdout and stderr) goes to *output when given.
int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* output);

}  // namespace peer

// Fails the current test with a clear message where tgtd cannot run (scripts/setup installs it).
#define REQUIRE_TGTD()                                                                           \
    do {                                                                                         \
        std::string why_ = ::peer::Tgtd::unavailableReason();                                    \
        if (!why_.empty()) GTEST_FAIL() << "tgtd cannot run: " << why_ << "; scripts/setup installs it"; \
    } while (0)
