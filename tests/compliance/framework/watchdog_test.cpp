// The watchdog on the virtual clock: around an immediate REWIND it expires or not, a cancelled or
// destroyed watch never writes its flag again (its thread is gone when Cancel returns), a restart
// retires the first watch; the linked-command stand-ins raise; the utility object's companions.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "compliance/framework/timeout_watch.h"
#include "compliance/framework/utilities_family.h"
#include "tests/compliance/framework/utilities_fixture.h"

namespace {

using namespace std::chrono_literals;
using vrktest::UtilitiesFixture;

class Watchdog : public UtilitiesFixture {
protected:
    void SetUp() override {
        UtilitiesFixture::SetUp();
        // 10 ms a command keeps the polls few; the rewind from block 20 takes about 2 s.
        connect("VRK-M2", [](sim::Profile& p) { p.timing.commandOverhead = 10ms; });
        set_fixed(0);
        fillbyte(0x5A, 0, 0x1000);
        for (int i = 0; i < 20; ++i) ASSERT_EQ(0, write6(0x1000));
        ASSERT_EQ(0, write_fm(0, 0, 0));
        dmarst("A");
    }
    void sleepMs(int ms) { clock().sleepFor(std::chrono::milliseconds(ms)); }
    // The number of threads on the clock once a joined watch thread has also left it (it signals
    // its end a moment before it unregisters). That moment is real time, later on a loaded
    // machine: the limit only keeps a watch that never leaves from hanging the test.
    size_t settledThreads(size_t expected) {
        const auto limit = std::chrono::steady_clock::now() + 60s;
        while (clock().registeredCount() != expected && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        return clock().registeredCount();
    }
    double nowS() { return std::chrono::duration<double>(clock().now()).count(); }

    // An immediate REWIND, then TEST UNIT READY until the drive is no longer busy or the flag is
    // set; the watch is cancelled and the time of the rewind's end returned.
    double rewindUnderWatch(timeoutWatch& w, ui32 ms, ui8* flag) {
        const double start = nowS();
        w.Start(ms, flag);
        EXPECT_EQ(0, rewind_tape(1));
        set_exp_status(8);
        while (!timeoutWatch::IsSet(*flag)) {
            test_unit_ready();
            if (get_f_status("TE") != 8) break;
        }
        w.Cancel();
        set_exp_status(0);
        return nowS() - start;
    }
};

TEST_F(Watchdog, ImmediateRewindLongerThanTheWatchSetsTheFlag) {
    timeoutWatch w;
    ui8 flag = 0xEE;
    const double took = rewindUnderWatch(w, 1250, &flag);
    EXPECT_EQ(1, flag);
    EXPECT_GE(took, 1.25);
    EXPECT_LT(took, 1.5);
    // The drive was still rewinding when the watch ran out.
    test_unit_ready();
    EXPECT_EQ(8u, get_f_status("TE"));
}

TEST_F(Watchdog, ImmediateRewindWithinTheWatchLeavesTheFlagClearForGood) {
    const size_t threads = clock().registeredCount();
    timeoutWatch w;
    ui8 flag = 0xEE;
    const double took = rewindUnderWatch(w, 6200, &flag);
    EXPECT_EQ(0, flag);  // Start cleared it, nothing set it
    EXPECT_GT(took, 1.25);
    EXPECT_LT(took, 6.2);
    EXPECT_EQ(threads, settledThreads(threads));
    sleepMs(10000);
    EXPECT_EQ(0, flag);
}

TEST_F(Watchdog, CancelEndsTheThreadAtOnce) {
    const size_t threads = clock().registeredCount();
    timeoutWatch w;
    ui8 flag = 0;
    w.Start(1250, &flag);
    EXPECT_TRUE(w.IsRunning());
    EXPECT_EQ(threads + 1, clock().registeredCount());
    sleepMs(100);
    const double before = nowS();
    w.Cancel();
    EXPECT_EQ(before, nowS());  // no waiting out the rest of the time
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(threads, settledThreads(threads));
    sleepMs(2000);
    EXPECT_EQ(0, flag);
}

TEST_F(Watchdog, UncancelledWatchSetsTheFlagAndWaitsForItsOwner) {
    const size_t threads = clock().registeredCount();
    timeoutWatch w;
    ui8 flag = 0;
    w.Start(250, &flag);
    sleepMs(249);
    EXPECT_EQ(0, flag);
    sleepMs(2);
    EXPECT_EQ(1, flag);
    sleepMs(5000);
    EXPECT_EQ(threads + 1, clock().registeredCount());
    w.Cancel();
    EXPECT_EQ(1, flag);  // the phase judges by it after the cancel
    EXPECT_EQ(threads, settledThreads(threads));
}

TEST_F(Watchdog, RestartRetiresTheFirstWatch) {
    timeoutWatch w;
    ui8 first = 0, second = 0;
    w.Start(1250, &first);
    w.Start(5000, &second);
    sleepMs(2000);
    EXPECT_EQ(0, first);
    EXPECT_EQ(0, second);
    sleepMs(3100);
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
}

// The owner's flag may be gone once the watch is: the destructor joins the thread first.
TEST_F(Watchdog, DestroyedWatchNeverWritesIntoItsFormerFlag) {
    const size_t threads = clock().registeredCount();
    auto area = std::make_unique<ui8[]>(4);
    auto* w = new timeoutWatch;
    w->Start(1000, &area[1]);
    delete w;
    EXPECT_EQ(threads, settledThreads(threads));
    area[1] = 0x55;  // the memory has another use now
    sleepMs(3000);
    EXPECT_EQ(0x55, area[1]);
}

TEST_F(Watchdog, CancelOnAnIdleWatchDoesNothing) {
    timeoutWatch w;
    w.Cancel();
    EXPECT_FALSE(w.IsRunning());
    ui8 flag = 1;
    w.Start(0, &flag);
    sleepMs(1);
    EXPECT_EQ(1, flag);
    w.Cancel();
    w.Cancel();
}

TEST(LinkedOps, EveryOperationRaisesWhateverItsArguments) {
    linkedOpsA a;
    linkedOpsB b;
    linkedOpsC c;
    linkedOpsD d;
    linkedOpsE e;
    ui8 cdb[16] = {};
    ui8 data[16] = {};
    const std::vector<std::function<void()>> calls = {
        [&] { a.LinkedA1(1, 2); },
        [&] { a.LinkedA4(0x80); },
        [&] { a.LinkedA6(0x00, 0, 0, 0, 0, 0); },
        [&] { a.LinkedA7(0x2B, 0, 0, 0, 0, 0, 0, 0, 0, 0); },
        [&] { a.LinkedA9(0x8C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); },
        [&] { a.LinkedA11(1, 2, 3, 4, 5); },
        [&] { b.LinkedB1(0x12, 1, 1, cdb, 0x20, 16, data); },
        [&] { b.LinkedB5(0x00, 1, 1, 0x20, data); },
        [&] { c.LinkedC3(1, 2, 3); },
        [&] { d.LinkedD5(0x00, 1, 1, 0, cdb); },
        [&] { e.LinkedE2(0x12, 1, 1, nullptr, 0, 0, nullptr); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        bool raised = false;
        try {
            calls[i]();
        } catch (CUserException* ex) {
            ex->Delete();
            raised = true;
        }
        EXPECT_TRUE(raised);
    }
}

// The bus state is not offered: the check raises, and the watch it started runs on until the object
// goes, which joins it.
TEST_F(Watchdog, BusFreeCheckRaisesAndItsWatchEndsWithTheObject) {
    const size_t threads = clock().registeredCount();
    auto u = std::make_unique<utilities>();
    bool raised = false;
    try {
        u->ValidateBusFree();
    } catch (CUserException* ex) {
        ex->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_TRUE(log().contains("\"ui32 get_bus_state(void)\""));
    sleepMs(300);
    EXPECT_EQ(1, u->busFreeExpired);
    EXPECT_EQ(threads + 1, clock().registeredCount());
    u.reset();
    EXPECT_EQ(threads, settledThreads(threads));
}

// A family layer replaces the sense checker; the object deletes the replacement.
TEST(UtilityCompanions, ReplacedSenseCheckerIsDeletedWithTheObject) {
    static int alive = 0;
    struct Counted : reqSenseCheck {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    {
        utilitiesM2 u;
        ASSERT_NE(nullptr, u.watch);
        ASSERT_NE(nullptr, u.linkedOps);
        delete u.senseCheck;
        u.senseCheck = new Counted;
        EXPECT_EQ(1, alive);
    }
    EXPECT_EQ(0, alive);
    utilitiesHvrk h;
    EXPECT_NE(nullptr, dynamic_cast<reqSenseCheckHvrk*>(h.senseCheck));
    EXPECT_EQ(0, h.readyExpired | h.unloadExpired | h.busFreeExpired | h.busyExpired);
}

}  // namespace
