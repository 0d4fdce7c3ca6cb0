/*
 * Keeps time in one of three modes and lets threads block until a deadline passes or a predicate
 * holds. Real and scaled time are computed on demand, while virtual time is a stored counter that
 * jumps to the earliest pending deadline once no registered thread is running. Waits all go
 * through waitUntil, which lists a stack-allocated Waiter in waiters_ under m_. In virtual mode,
 * blocking lowers running_ for a registered thread and wake raises it again, so that count decides
 * when time may move.
 */
#include "platform/base/clock.h"

#include <algorithm>
#include <cassert>

namespace pf {

namespace {
struct Registration {
    const Clock* clock;
    int depth;
};
// One entry per clock this thread is registered with; depth counts nested registrations, so only
// the outermost pair touches the clock's counters.
thread_local std::vector<Registration> tlRegistrations;

Registration* findRegistration(const Clock* c) {
    for (auto& r : tlRegistrations)
        if (r.clock == c) return &r;
    return nullptr;
}
}  // namespace

const char* clockModeName(ClockMode m) {
    switch (m) {
        case ClockMode::Real: return "real";
        case ClockMode::Scaled: return "scaled";
        case ClockMode::Virtual: return "virtual";
    }
    return "?";
}

struct Clock::Waiter {
    std::optional<Ns> deadline;
    const std::function<bool()>* pred;
    std::condition_variable cv;
    // Set when blocking lowered running_, so wake knows whether to raise it again.
    bool registered = false;
    bool woken = false;
};

Clock::Clock(ClockMode mode, double scale, int64_t wallStartMs, HostTime host)
    : mode_(mode),
      scale_(scale),
      origin_(std::chrono::steady_clock::now()),
      wallStartMs_(wallStartMs),
      host_(std::move(host)) {}

Clock::~Clock() { assert(waiters_.empty()); }

std::shared_ptr<Clock> Clock::makeReal() {
    return std::shared_ptr<Clock>(new Clock(ClockMode::Real, 1.0, 0));
}

std::shared_ptr<Clock> Clock::makeScaled(double factor, HostTime host) {
    // Written as a negation so that NaN is replaced as well as zero and negative factors.
    if (!(factor > 0)) factor = 1.0;
    auto wall = std::chrono::duration_cast<Ms>(std::chrono::system_clock::now().time_since_epoch()).count();
    return std::shared_ptr<Clock>(new Clock(ClockMode::Scaled, factor, wall, std::move(host)));
}

std::shared_ptr<Clock> Clock::makeVirtual(int64_t wallStartMs) {
    return std::shared_ptr<Clock>(new Clock(ClockMode::Virtual, 1.0, wallStartMs));
}

Ns Clock::nowLocked() const {
    switch (mode_) {
        case ClockMode::Virtual: return virtualNow_;
        case ClockMode::Real: return std::chrono::duration_cast<Ns>(std::chrono::steady_clock::now() - origin_);
        case ClockMode::Scaled: {
            auto real = host_ ? host_() : std::chrono::duration_cast<Ns>(std::chrono::steady_clock::now() - origin_);
            return Ns(static_cast<int64_t>(static_cast<double>(real.count()) * scale_));
        }
    }
    return Ns(0);
}

Ns Clock::now() const {
    // Virtual time is changed under m_, so reading it locks; code already holding m_ must call
    // nowLocked instead or it would deadlock.
    if (mode_ != ClockMode::Virtual) return nowLocked();
    std::lock_guard<std::mutex> g(m_);
    return virtualNow_;
}

int64_t Clock::wallMs() const {
    if (mode_ == ClockMode::Real)
        return std::chrono::duration_cast<Ms>(std::chrono::system_clock::now().time_since_epoch()).count();
    return wallStartMs_ + std::chrono::duration_cast<Ms>(now()).count();
}

// Inverse of the scaling in nowLocked: with factor 2, a deadline of 6 s falls 3 s of real time
// after origin_.
std::chrono::steady_clock::time_point Clock::realDeadline(Ns d) const {
    if (mode_ == ClockMode::Scaled)
        return origin_ + Ns(static_cast<int64_t>(static_cast<double>(d.count()) / scale_));
    return origin_ + d;
}

void Clock::sleepFor(Ns d) {
    std::unique_lock<std::mutex> lk(m_);
    auto deadline = nowLocked() + (d.count() < 0 ? Ns(0) : d);
    static const std::function<bool()> never = [] { return false; };
    waitUntil(lk, deadline, never);
}

void Clock::sleepUntil(Ns deadline) {
    std::unique_lock<std::mutex> lk(m_);
    static const std::function<bool()> never = [] { return false; };
    waitUntil(lk, deadline, never);
}

// The waker raises running_ on the sleeper's behalf. If the sleeper did so itself, time could jump
// again between the notification and its resuming.
void Clock::wake(Waiter* w) {
    if (w->woken) return;
    w->woken = true;
    if (w->registered) ++running_;
    w->cv.notify_one();
}

// With time at 10 and deadlines 30, 30 and 50, time moves to 30 and both waiters due then wake;
// the third stays blocked until running_ returns to zero.
void Clock::maybeAdvanceLocked() {
    if (mode_ != ClockMode::Virtual || running_ > 0) return;
    std::optional<Ns> earliest;
    for (Waiter* w : waiters_)
        if (!w->woken && w->deadline && (!earliest || *w->deadline < *earliest)) earliest = w->deadline;
    if (!earliest) return;  // everyone waits for ever: nothing time can do
    if (*earliest > virtualNow_) virtualNow_ = *earliest;
    for (Waiter* w : waiters_)
        if (!w->woken && w->deadline && *w->deadline <= virtualNow_) wake(w);
}

bool Clock::waitUntil(std::unique_lock<std::mutex>& lk, std::optional<Ns> deadline,
                      const std::function<bool()>& pred) {
    assert(lk.owns_lock() && lk.mutex() == &m_);
    // The predicate is tested before the deadline, so a condition that already holds returns true
    // even when the deadline has passed.
    if (pred()) return true;
    if (deadline && nowLocked() >= *deadline) return false;

    Waiter w;
    w.deadline = deadline;
    w.pred = &pred;
    waiters_.push_back(&w);
    // The list holds a pointer to this stack frame, so the entry must go before returning.
    auto removeSelf = [&] { waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &w)); };

    if (mode_ != ClockMode::Virtual) {
        for (;;) {
            if (host_)
                w.cv.wait_for(lk, Ms(1));  // the host time moves when its owner says
            else if (deadline)
                w.cv.wait_until(lk, realDeadline(*deadline));
            else
                w.cv.wait(lk);
            bool ok = pred();
            if (ok || (deadline && nowLocked() >= *deadline)) {
                removeSelf();
                return ok;
            }
        }
    }

    // An unregistered thread may wait too, but it never holds time back.
    w.registered = findRegistration(this) != nullptr;
    for (;;) {
        // Runs again after each wake whose predicate turns out false, for instance when another
        // thread took the result first. The advance below may wake this very waiter, in which case
        // the inner loop doesn't block.
        if (w.registered) --running_;
        maybeAdvanceLocked();
        while (!w.woken) w.cv.wait(lk);
        w.woken = false;  // wake() counted this thread as running again
        bool ok = pred();
        if (ok || (deadline && virtualNow_ >= *deadline)) {
            removeSelf();
            return ok;
        }
    }
}

bool Clock::waitFor(std::unique_lock<std::mutex>& lk, Ns d, const std::function<bool()>& pred) {
    return waitUntil(lk, nowLocked() + (d.count() < 0 ? Ns(0) : d), pred);
}

// Takes no lock, so the caller must hold m_. In virtual mode predicates run here on the notifying
// thread, and only waiters whose condition holds are counted as running.
void Clock::notifyAll() {
    if (mode_ != ClockMode::Virtual) {
        for (Waiter* w : waiters_) w->cv.notify_one();
        return;
    }
    for (Waiter* w : waiters_)
        if (!w->woken && (*w->pred)()) wake(w);
}

void Clock::registerCurrentThread() {
    std::lock_guard<std::mutex> g(m_);
    if (auto* r = findRegistration(this)) {
        ++r->depth;
        return;
    }
    tlRegistrations.push_back({this, 1});
    ++registered_;
    ++running_;
}

void Clock::unregisterCurrentThread() {
    std::lock_guard<std::mutex> g(m_);
    auto* r = findRegistration(this);
    if (!r) return;
    if (--r->depth > 0) return;
    tlRegistrations.erase(tlRegistrations.begin() + (r - tlRegistrations.data()));
    --registered_;
    --running_;
    // This may have been the last running thread, leaving the others waiting on time.
    maybeAdvanceLocked();
}

bool Clock::isCurrentThreadRegistered() const { return findRegistration(this) != nullptr; }

// Counts a thread before it exists or has started, so virtual time can't jump in the gap before it
// calls adopt.
Clock::PendingRegistration Clock::preRegister() {
    std::lock_guard<std::mutex> g(m_);
    ++registered_;
    ++running_;
    return PendingRegistration(shared_from_this());
}

Clock::PendingRegistration& Clock::PendingRegistration::operator=(PendingRegistration&& o) noexcept {
    if (this != &o) {
        // Takes over the old registration and gives back its count on leaving this block.
        PendingRegistration drop(std::move(*this));
        clock_ = std::move(o.clock_);
    }
    return *this;
}

// A registration that was never adopted returns its count here, which can let time advance. It
// locks m_, so it must not run while that mutex is held.
Clock::PendingRegistration::~PendingRegistration() {
    if (!clock_) return;
    std::lock_guard<std::mutex> g(clock_->m_);
    --clock_->registered_;
    --clock_->running_;
    clock_->maybeAdvanceLocked();
}

void Clock::PendingRegistration::adopt() {
    if (!clock_) return;
    {
        std::lock_guard<std::mutex> g(clock_->m_);
        if (auto* r = findRegistration(clock_.get())) {
            // Already registered on this thread: the pending count is surplus.
            ++r->depth;
            // No advance check is needed, since this thread's own registration still counts as
            // running.
            --clock_->registered_;
            --clock_->running_;
        } else {
            tlRegistrations.push_back({clock_.get(), 1});
        }
    }
    // Stops the destructor from subtracting the count again, and comes after the unlock because
    // dropping the last reference destroys the mutex.
    clock_.reset();
}

// Moves time even while threads are running, and in one step: from 10, advancing by 50 wakes
// waiters due at 20 and 40, and both see 60.
void Clock::advance(Ns d) {
    if (mode_ != ClockMode::Virtual || d.count() <= 0) return;
    std::lock_guard<std::mutex> g(m_);
    virtualNow_ += d;
    for (Waiter* w : waiters_)
        if (!w->woken && w->deadline && *w->deadline <= virtualNow_) wake(w);
}

size_t Clock::registeredCount() const {
    std::lock_guard<std::mutex> g(m_);
    return registered_;
}

size_t Clock::waiterCount() const {
    std::lock_guard<std::mutex> g(m_);
    return waiters_.size();
}

}  // namespace pf
