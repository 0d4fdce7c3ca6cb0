// The tester's seconds timer. One thread counts at most: a start while it runs begins a new second
// on the same thread (so a stop and start within one second neither adds a thread nor a step), and a
// stop ends the thread at once. The thread waits on the platform clock, so virtual time drives it.
#include <chrono>

#include "compliance/framework/zedaz_interface.h"
#include "platform/base/context.h"

struct secondsCounter::ThreadStart {
    secondsCounter* self;
    uint64_t serial;
    std::shared_ptr<pf::Clock> clock;
};

void secondsCounter::wake(const std::shared_ptr<pf::Clock>& clock) {
    if (!clock) return;
    std::lock_guard<std::mutex> g(clock->mutex());
    clock->notifyAll();
}

void secondsCounter::start(bool up) {
    countUp.store(up);
    std::shared_ptr<pf::Clock> clock = pf::current().clockPtr();
    std::shared_ptr<pf::Clock> previous;
    {
        std::lock_guard<std::mutex> g(m_);
        stopped.store(false);
        generation_.fetch_add(1);
        if (running_ && clock_ == clock) {
            previous = clock_;
        } else {
            // No thread, or one waiting on another clock (an earlier platform context): it ends
            // when it sees that it is no longer the owner.
            previous = clock_;
            owner_ = ++nextSerial_;
            ownerSeen_.store(owner_);
            clock_ = clock;
            running_ = true;
            auto* start = new ThreadStart{this, owner_, clock};
            if (!AfxBeginThread(&secondsCounter::threadProc, start)) {
                delete start;
                running_ = false;
            }
        }
    }
    // The running thread starts its second anew; a replaced one ends.
    wake(previous);
}

void secondsCounter::stop() {
    std::shared_ptr<pf::Clock> clock;
    {
        std::lock_guard<std::mutex> g(m_);
        stopped.store(true);
        clock = clock_;
    }
    wake(clock);
}

bool secondsCounter::isRunning() const {
    std::lock_guard<std::mutex> g(m_);
    return running_;
}

UINT secondsCounter::threadProc(LPVOID param) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(param));
    start->self->run(start->serial, start->clock);
    return 0;
}

void secondsCounter::run(uint64_t me, const std::shared_ptr<pf::Clock>& clock) {
    for (;;) {
        uint64_t gen;
        {
            std::lock_guard<std::mutex> g(m_);
            if (owner_ != me) return;
            if (stopped.load()) {
                running_ = false;
                return;
            }
            gen = generation_.load();
        }
        bool interrupted;
        {
            std::unique_lock<std::mutex> lk(clock->mutex());
            pf::Ns deadline = clock->nowHeld() + std::chrono::seconds(1);
            interrupted = clock->waitUntil(lk, deadline, [&] {
                return stopped.load() || generation_.load() != gen || ownerSeen_.load() != me;
            });
        }
        std::lock_guard<std::mutex> g(m_);
        if (owner_ != me) return;
        if (stopped.load()) {
            running_ = false;
            return;
        }
        // Restarted during this second, or after it ran out but before it was counted: a new second.
        if (interrupted || generation_.load() != gen) continue;
        ui32 c = count.load();
        if (countUp.load()) {
            if (c < 0xFFFF) count.store(c + 1);
        } else if (c > 0) {
            count.store(c - 1);
        }
    }
}
