// How long "most tests (no intervention)" of the TQ Compliance Suite takes on run-main's drive in
// real time: Kestrelix on the drive data/run-main.ini declares (as scripts/run-main runs it),
// the selection chosen with the Morvale personality as a user chooses it, on the wall clock where
// the tests run it on the virtual one. It prints the wall time, the machine's load meanwhile, and
// the result (objects that succeeded, and the failure lines of those that did not). The drive's
// timings (tape motion, the write delay of 20 s) pass in real time, so the run takes over an hour;
// the checks that race those delays (the README lists them with their margins) fail where the host
// stalls longer than a margin, as a heavily loaded machine can. Not a test: it reports.
//
//   bench_run_main
//
// VRK_RUNNERS_LOG=FILE also writes the run's log there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "tests/compliance/runners/runners_fixture.h"

namespace {

using namespace runnerstest;

double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

// The one-minute load average, read every 30 s while the run lasts: lowest, mean and highest.
class LoadSampler {
public:
    LoadSampler()
        : thread_([this](std::stop_token stop) {
              std::mutex m;
              std::condition_variable_any cv;
              std::unique_lock<std::mutex> lk(m);
              for (;;) {
                  const double l = loadAverage();
                  {
                      std::lock_guard<std::mutex> g(m_);
                      low_ = std::min(low_, l);
                      high_ = std::max(high_, l);
                      sum_ += l;
                      ++n_;
                  }
                  cv.wait_for(lk, stop, std::chrono::seconds(30), [] { return false; });
                  if (stop.stop_requested()) return;
              }
          }) {}
    std::string summary() {
        thread_.request_stop();
        thread_.join();
        std::lock_guard<std::mutex> g(m_);
        char text[128];
        std::snprintf(text, sizeof text, "lowest %.1f, mean %.1f, highest %.1f (%d samples)", low_, sum_ / n_,
                      high_, n_);
        return text;
    }

private:
    std::mutex m_;
    double low_ = 1e9, high_ = 0, sum_ = 0;
    int n_ = 0;
    std::jthread thread_;
};

class RunMainRealTime : public RunnersFixture {
protected:
    RunMainRealTime() : RunnersFixture(pf::ClockMode::Real) {}
};

TEST_F(RunMainRealTime, NoInterventionSelection) {
    startRunMain();
    mark();
    LoadSampler load;
    const auto t0 = std::chrono::steady_clock::now();
    runNoInterventionSelection();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::string log = this->log();
    if (const char* dump = std::getenv("VRK_RUNNERS_LOG")) std::ofstream(dump) << log;
    std::printf("most tests (no intervention), Morvale, run-main's drive, real clock: %.0f s (%.1f min)\n",
                seconds, seconds / 60);
    std::printf("  one-minute load average during the run: %s on %u processors\n", load.summary().c_str(),
                std::thread::hardware_concurrency());
    std::printf("  objects that succeeded: %d of 32\n", Count(log, kSucceeded));
    // The sub-tests that failed, by their last line, which names the test (the sense checks log lines
    // of that form too while a poll waits for a state, naming none), and how often the buffered-data
    // checks lost the race.
    const std::string failed = " - Failed validation of ";
    for (size_t at = log.find(failed); at != std::string::npos; at = log.find(failed, at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        if (line.find(" test") != std::string::npos) std::printf("  %s\n", line.c_str());
    }
    std::printf("  \" - Bufferred data flushed when not suppose to be\": %d\n",
                Count(log, " - Bufferred data flushed when not suppose to be"));
    EXPECT_TRUE(Has(log, "<TS>All execution completed SUCCESSFULLY!\n"));
}

}  // namespace

int main(int argc, char** argv) {
    // The validation and exclusion files of the source tree, as under CTest.
    setenv("VRK_TEST_SOURCE_ROOT", VRK_BENCH_SOURCE_ROOT, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
