// The platform clock: the one source of time for every layer above (Sleep, tick counts, the
// performance counter, CTime, timed waits, window timers, the virtual drive's operation times).
//
// Three modes:
//   Real     - the host's monotonic clock.
//   Scaled   - the host's clock running N times faster (or a host time the caller moves, so
//              that a test of a scaled clock decides when its time passes).
//   Virtual  - time stands still while any thread registered with the clock runs, and jumps to the
//              earliest deadline once every registered thread waits. Long waits (a 600 s calibration,
//              180 polls of 500 ms) are exact and take moments.
//
// Every wait of the platform goes through waitUntil(), under the clock's own mutex, so that the
// clock knows at all times which registered threads run and which wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pf {

using Ns = std::chrono::nanoseconds;
using Ms = std::chrono::milliseconds;

enum class ClockMode { Real, Scaled, Virtual };

const char* clockModeName(ClockMode m);

class Clock : public std::enable_shared_from_this<Clock> {
public:
    // Wall-clock start of a virtual clock unless the caller gives one: 2026-01-05 09:00:00 UTC.
    static constexpr int64_t kDefaultVirtualEpochMs = 1767603600000LL;

    // The host time a scaled clock runs N times faster: time since an origin of the caller's.
    using HostTime = std::function<Ns()>;

    static std::shared_ptr<Clock> makeReal();
    // Without `host`, the host's monotonic clock. With it, time passes only as `host` says; waits
    // look at it again every millisecond.
    static std::shared_ptr<Clock> makeScaled(double factor, HostTime host = {});
    static std::shared_ptr<Clock> makeVirtual(int64_t wallStartMs = kDefaultVirtualEpochMs);

    ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    ClockMode mode() const { return mode_; }
    double scale() const { return scale_; }

    // Monotonic time since the clock was made.
    Ns now() const;
    int64_t nowMs() const { return std::chrono::duration_cast<Ms>(now()).count(); }
    // Wall-clock time, milliseconds since 1970-01-01 UTC.
    int64_t wallMs() const;

    void sleepFor(Ns d);
    void sleepUntil(Ns deadline);

    // The mutex that guards the state of every object that waits through this clock.
    std::mutex& mutex() const { return m_; }

    // With `lk` holding mutex(): wait until pred() holds or the clock reaches `deadline`
    // (no deadline: wait for ever). Returns the last value of pred(). pred() is evaluated under
    // mutex(), possibly by the thread that calls notifyAll(); it must only read state guarded by it.
    bool waitUntil(std::unique_lock<std::mutex>& lk, std::optional<Ns> deadline,
                   const std::function<bool()>& pred);
    bool waitFor(std::unique_lock<std::mutex>& lk, Ns d, const std::function<bool()>& pred);
    // now(), for a caller that already holds mutex().
    Ns nowHeld() const { return nowLocked(); }
    // With mutex() held: state changed; waiters whose predicate now holds wake.
    void notifyAll();

    // Registration of the calling thread (virtual mode counts registered threads as running
    // unless they wait here). Nested registrations of the same thread count once.
    void registerCurrentThread();
    void unregisterCurrentThread();
    bool isCurrentThreadRegistered() const;
    // A thread about to be created is counted as running from now on, so that the clock
    // cannot jump between its creation and its first step. The new thread calls adopt().
    class PendingRegistration {
    public:
        PendingRegistration() = default;
        explicit PendingRegistration(std::shared_ptr<Clock> c) : clock_(std::move(c)) {}
        PendingRegistration(PendingRegistration&& o) noexcept : clock_(std::move(o.clock_)) {}
        PendingRegistration& operator=(PendingRegistration&& o) noexcept;
        ~PendingRegistration();  // a registration never adopted (the thread did not start) is undone
        // Called on the new thread: it is now registered (until unregisterCurrentThread()).
        void adopt();
        Clock* clock() const { return clock_.get(); }

    private:
        std::shared_ptr<Clock> clock_;
    };
    PendingRegistration preRegister();

    // Virtual mode: push time forward by hand (waiters whose deadline passes wake).
    void advance(Ns d);

    // Diagnostics for tests.
    size_t registeredCount() const;
    size_t waiterCount() const;

private:
    struct Waiter;
    Clock(ClockMode mode, double scale, int64_t wallStartMs, HostTime host = {});

    Ns nowLocked() const;
    void wake(Waiter* w);
    void maybeAdvanceLocked();
    std::chrono::steady_clock::time_point realDeadline(Ns d) const;

    const ClockMode mode_;
    const double scale_;
    const std::chrono::steady_clock::time_point origin_;
    const int64_t wallStartMs_;
    const HostTime host_;  // empty: the host's monotonic clock

    mutable std::mutex m_;
    Ns virtualNow_{0};
    size_t registered_ = 0;
    size_t running_ = 0;  // registered threads not parked in a wait
    std::vector<Waiter*> waiters_;
};

// RAII registration of the calling thread with a clock.
class ClockThreadScope {
public:
    explicit ClockThreadScope(std::shared_ptr<Clock> c) : c_(std::move(c)) {
        if (c_) c_->registerCurrentThread();
    }
    ~ClockThreadScope() {
        if (c_) c_->unregisterCurrentThread();
    }
    ClockThreadScope(const ClockThreadScope&) = delete;
    ClockThreadScope& operator=(const ClockThreadScope&) = delete;

private:
    std::shared_ptr<Clock> c_;
};

}  // namespace pf
