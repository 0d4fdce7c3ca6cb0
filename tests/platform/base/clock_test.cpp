#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/context.h"
#include "tests/support/fixtures.h"

using namespace std::chrono_literals;
using pf::Clock;
using pf::Ns;

namespace {

TEST(VirtualClock, TwoSleepersWakeInOrderAtTheirExactDeadlines) {
    auto c = Clock::makeVirtual();
    pf::ClockThreadScope self(c);
    std::mutex m;
    std::vector<std::pair<int, Ns>> woke;
    auto sleeper = [&](int id, Ns d, Clock::PendingRegistration* reg) {
        reg->adopt();
        c->sleepFor(d);
        {
            std::lock_guard<std::mutex> g(m);
            woke.emplace_back(id, c->now());
        }
        c->unregisterCurrentThread();
    };
    auto r1 = c->preRegister();
    auto r2 = c->preRegister();
    std::thread a(sleeper, 2, Ns(600s), &r2);
    std::thread b(sleeper, 1, Ns(500ms), &r1);
    c->unregisterCurrentThread();  // the test thread waits by joining, outside the clock
    a.join();
    b.join();
    c->registerCurrentThread();
    ASSERT_EQ(woke.size(), 2u);
    EXPECT_EQ(woke[0].first, 1);
    EXPECT_EQ(woke[0].second, Ns(500ms));
    EXPECT_EQ(woke[1].first, 2);
    EXPECT_EQ(woke[1].second, Ns(600s));
    EXPECT_EQ(c->now(), Ns(600s));
}

TEST(VirtualClock, TimeStandsStillWhileARegisteredThreadRuns) {
    auto c = Clock::makeVirtual();
    std::atomic<bool> release{false};
    std::atomic<bool> slept{false};
    auto reg = c->preRegister();  // a busy registered thread
    std::thread busy([&] {
        reg.adopt();
        while (!release) std::this_thread::yield();
        c->unregisterCurrentThread();
    });
    std::thread sleeper([&] {
        pf::ClockThreadScope s(c);
        c->sleepFor(10s);
        slept = true;
    });
    std::this_thread::sleep_for(50ms);  // real time passes; virtual time must not
    EXPECT_FALSE(slept.load());
    EXPECT_EQ(c->now(), Ns(0));
    release = true;
    busy.join();
    sleeper.join();
    EXPECT_TRUE(slept.load());
    EXPECT_EQ(c->now(), Ns(10s));
}

TEST(VirtualClock, ConditionWaitWakesOnNotifyWithoutAdvancingTime) {
    auto c = Clock::makeVirtual();
    pf::ClockThreadScope self(c);
    bool flag = false;
    bool got = false;
    auto reg = c->preRegister();
    std::thread waiter([&] {
        reg.adopt();
        std::unique_lock<std::mutex> lk(c->mutex());
        got = c->waitFor(lk, 30s, [&] { return flag; });
        lk.unlock();
        c->unregisterCurrentThread();
    });
    c->sleepFor(1s);  // the waiter parks; the clock jumps only to our own deadline
    EXPECT_EQ(c->now(), Ns(1s));
    {
        std::lock_guard<std::mutex> g(c->mutex());
        flag = true;
        c->notifyAll();
    }
    waiter.join();
    EXPECT_TRUE(got);
    EXPECT_EQ(c->now(), Ns(1s));
}

TEST(VirtualClock, ConditionWaitTimesOutAtItsDeadline) {
    auto c = Clock::makeVirtual();
    pf::ClockThreadScope self(c);
    std::unique_lock<std::mutex> lk(c->mutex());
    bool r = c->waitFor(lk, 1250ms, [] { return false; });
    lk.unlock();
    EXPECT_FALSE(r);
    EXPECT_EQ(c->now(), Ns(1250ms));
}

TEST(VirtualClock, ManyPollsAddUpExactly) {
    auto c = Clock::makeVirtual();
    pf::ClockThreadScope self(c);
    for (int i = 0; i < 180; ++i) c->sleepFor(500ms);
    EXPECT_EQ(c->now(), Ns(90s));
    EXPECT_EQ(c->wallMs(), Clock::kDefaultVirtualEpochMs + 90000);
}

TEST(VirtualClock, StartThreadRegistersBeforeTheThreadRuns) {
    pf::ScopedContext scope(pf::Context::make(nullptr, Clock::makeVirtual()));
    auto& c = pf::clock();
    pf::ClockThreadScope self(pf::current().clockPtr());
    std::atomic<bool> go{false};
    Ns seenByWorker{-1};
    std::thread t = pf::startThread([&] {
        while (!go) std::this_thread::yield();
        seenByWorker = pf::clock().now();
        pf::clock().sleepFor(2s);
    });
    // The worker counts as running, so our own sleep cannot jump past it before it starts.
    std::thread releaser([&] {
        std::this_thread::sleep_for(20ms);
        go = true;
    });
    c.sleepFor(5s);
    releaser.join();
    t.join();
    EXPECT_EQ(seenByWorker, Ns(0));
    EXPECT_EQ(c.now(), Ns(5s));
}

TEST(ScaledClock, RunsFasterThanRealTime) {
    auto before = std::chrono::steady_clock::now();
    auto c = Clock::makeScaled(1000.0);
    auto made = std::chrono::steady_clock::now();
    c->sleepFor(2s);  // 2 ms of real time
    auto woke = std::chrono::steady_clock::now();
    Ns at = c->now();
    // Lower bounds only (a loaded machine may take any time longer): the sleep lasted its time
    // on the clock, which took at least its thousandth of real time, and the clock has run at
    // least a thousand times the real time that passed since it was surely made.
    EXPECT_GE(at, Ns(2s));
    EXPECT_GE(woke - before, 2ms);
    EXPECT_GE(at, std::chrono::duration_cast<Ns>(woke - made) * 1000);
}

TEST(ScaledClock, OnAHostTimeOfItsOwnTimePassesOnlyWhenThatTimeMoves) {
    std::atomic<int64_t> hostNs{0};
    auto c = Clock::makeScaled(100.0, [&] { return Ns(hostNs.load()); });
    EXPECT_EQ(c->now(), Ns(0));
    std::this_thread::sleep_for(5ms);  // real time passes; the clock's does not
    EXPECT_EQ(c->now(), Ns(0));
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        c->sleepUntil(1s);  // however late the thread starts
        woke = true;
    });
    hostNs = Ns(9ms).count();  // 900 ms on the clock: not yet
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(woke.load());
    hostNs = Ns(10ms).count();
    sleeper.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(c->now(), Ns(1s));
}

TEST(RealClock, SleepAndWaitUseRealTime) {
    auto c = Clock::makeReal();
    auto before = c->now();
    c->sleepFor(5ms);
    EXPECT_GE(c->now() - before, Ns(5ms));
}

}  // namespace
