/*
 * Checks the Win32 calls for threads, waits, locks and time against a virtual clock, on which a
 * ten-minute sleep can be compared to the exact millisecond. A test typically passes a thread the
 * address of a struct on its own stack, and the thread writes its wait code, end time or error
 * there. The test reads those fields after waiting on the thread handle, or after a Sleep that
 * outlasts the step it checks. It must therefore wait for the thread to end before the struct goes
 * out of scope. Short sleeps such as Sleep(10) settle which thread reaches a lock first, and the
 * expected end times are sums of these sleeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "platform/win32/windows.h"
#include "tests/support/fixtures.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The shared fixture supplies the context and its clock; the tests here add just a short way to
// read that clock.
class Win32Sync : public vrktest::PlatformFixture {
protected:
    // Reads the fixture's clock, while thread functions, which have no fixture, go through
    // pf::clock(). The tests subtract one reading from the other, so both must show the same time.
    int64_t nowMs() { return clock().nowMs(); }
};

// Input and results of one sleeping thread. It is filled by position in the test, so the order of
// the fields matters.
struct Sleeper {
    DWORD ms;
    // Stays -1 until the thread has woken, so a thread that never ran cannot pass for one that
    // woke at time 0.
    int64_t wokeAtMs = -1;
    int order = 0;
    // Shared by the sleepers of one test; it must outlive them, which holds because the test waits
    // for both threads.
    std::atomic<int>* sequence;
    std::shared_ptr<pf::Context> context;
};

// Notes the context it runs in, sleeps, then takes the next number from the shared sequence. The
// sleep time doubles as the exit code, so the test can tell whose code it got.
DWORD sleeperMain(LPVOID p) {
    auto* s = static_cast<Sleeper*>(p);
    s->context = pf::currentPtr();
    Sleep(s->ms);
    s->wokeAtMs = pf::clock().nowMs();
    // The increment is atomic and yields the new value, so the first to wake gets 1 and the second
    // 2, with no number given twice.
    s->order = ++*s->sequence;
    return s->ms;
}

TEST_F(Win32Sync, SleepersWakeInOrderAtExactlyTheirDeadlines) {
    std::atomic<int> seq{0};
    const int64_t start = nowMs();
    // The long sleeper is created first, so waking in order of creation would give it number 1 and
    // fail the test.
    Sleeper longer{600000, -1, 0, &seq, nullptr}, shorter{500, -1, 0, &seq, nullptr};
    HANDLE h[2] = {CreateThread(nullptr, 0, sleeperMain, &longer, 0, nullptr),
                   CreateThread(nullptr, 0, sleeperMain, &shorter, 0, nullptr)};
    ASSERT_TRUE(h[0] && h[1]);
    // TRUE waits for both threads; after this their results are complete and can be read.
    EXPECT_EQ(WaitForMultipleObjects(2, h, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(shorter.order, 1);
    EXPECT_EQ(longer.order, 2);
    EXPECT_EQ(shorter.wokeAtMs - start, 500);
    EXPECT_EQ(longer.wokeAtMs - start, 600000);
    // The waiting test thread resumes at the instant the last sleeper ends: the two sleeps
    // overlap, so the total is 600000 and not 600500.
    EXPECT_EQ(nowMs() - start, 600000);
    // Threads run in the context of their creator.
    EXPECT_EQ(shorter.context.get(), &ctx());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(h[1], &code));
    EXPECT_EQ(code, 500u);
    CloseHandle(h[0]);
    CloseHandle(h[1]);
}

TEST_F(Win32Sync, TickCountsAndPerformanceCounterFollowThePlatformClock) {
    // The differences below are taken in unsigned 32-bit arithmetic, which stays right even if the
    // counter wraps in between.
    DWORD t0 = GetTickCount();
    LARGE_INTEGER c0, c1, f;
    ASSERT_TRUE(QueryPerformanceFrequency(&f));
    ASSERT_TRUE(QueryPerformanceCounter(&c0));
    Sleep(600000);
    EXPECT_EQ(GetTickCount() - t0, 600000u);
    // Subtracting a GetTickCount reading from timeGetTime gives the exact sleep just when both
    // count from the same zero, so this checks their common origin too.
    EXPECT_EQ(timeGetTime() - t0, 600000u);
    ASSERT_TRUE(QueryPerformanceCounter(&c1));
    // 600000 ms are 600 s, so the counter must advance by exactly 600 times its frequency, with no
    // rounding.
    EXPECT_EQ(c1.QuadPart - c0.QuadPart, 600 * f.QuadPart);
}

TEST_F(Win32Sync, TickCountWrapsAt32Bits) {
    // Starts the tick count 296 ms before the 32-bit limit of 4294967296.
    useSettings("win32.tickStart = 4294967000\n");
    EXPECT_EQ(GetTickCount(), 4294967000u);
    Sleep(1000);
    // 4294967000 + 1000 = 4294968000, and less 4294967296 that leaves 704. The 64-bit count below
    // goes on without wrapping.
    EXPECT_EQ(GetTickCount(), 704u);
    EXPECT_EQ(GetTickCount64(), 4294968000ull);
}

TEST_F(Win32Sync, WallClockTimeAndFileTimes) {
    // The virtual clock starts at 2026-01-05 09:00:00 UTC.
    SYSTEMTIME st;
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 5);
    EXPECT_EQ(st.wDayOfWeek, 1);  // Monday
    EXPECT_EQ(st.wHour, 9);
    EXPECT_EQ(st.wMilliseconds, 0);
    // 1250 ms carry into the seconds: 09:00:00.000 becomes 09:00:01.250.
    Sleep(1250);
    GetSystemTime(&st);
    EXPECT_EQ(st.wSecond, 1);
    EXPECT_EQ(st.wMilliseconds, 250);

    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // SYSTEMTIME keeps whole milliseconds while FILETIME counts steps of 100 ns. The two are equal
    // because the clock stands at a whole millisecond and does not move between the two readings.
    EXPECT_EQ(CompareFileTime(&ft, &now), 0);
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, st.wYear);
    EXPECT_EQ(back.wSecond, st.wSecond);
    EXPECT_EQ(back.wMilliseconds, st.wMilliseconds);
    // The FILETIME epoch is 1601-01-01.
    SYSTEMTIME epoch{1601, 1, 0, 1, 0, 0, 0, 0};
    // The third field of SYSTEMTIME is the day of the week and the fourth the day of the month, so
    // this is 1 January 1601 and must give a file time of zero.
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &ft));
    EXPECT_EQ(ft.dwLowDateTime, 0u);
    EXPECT_EQ(ft.dwHighDateTime, 0u);
    // 30 February: the month and the day are each within their general range, so the conversion
    // has to check the length of the month.
    SYSTEMTIME bad{2026, 2, 0, 30, 0, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Local time and back.
    FILETIME local, utc;
    // Just the round trip is compared, so the test holds whatever the local time zone is.
    ASSERT_TRUE(FileTimeToLocalFileTime(&now, &local));
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    EXPECT_EQ(CompareFileTime(&utc, &now), 0);
}

TEST_F(Win32Sync, EventWaitsTimeOutOnTheVirtualClock) {
    // The first FALSE asks for auto-reset, the second for a start in the unsignalled state.
    HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(ev, nullptr);
    int64_t t0 = nowMs();
    // A time-out of 0 is a poll: it answers at once and must not move the clock.
    EXPECT_EQ(WaitForSingleObject(ev, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(nowMs(), t0);
    EXPECT_EQ(WaitForSingleObject(ev, 250), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(nowMs() - t0, 250);

    // A thread sets the event after 100 ms: the wait ends then, not at its time-out.
    HANDLE t = CreateThread(
        nullptr, 0,
        [](LPVOID e) -> DWORD {
            Sleep(100);
            SetEvent(static_cast<HANDLE>(e));
            return 0;
        },
        ev, 0, nullptr);
    // The clock has not moved since the thread was created, so the thread's 100 ms count from this
    // reading.
    t0 = nowMs();
    EXPECT_EQ(WaitForSingleObject(ev, 1000), WAIT_OBJECT_0);
    EXPECT_EQ(nowMs() - t0, 100);
    // Auto-reset: the wait took the signal.
    EXPECT_EQ(WaitForSingleObject(ev, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    CloseHandle(t);

    // Manual reset and signalled from the start: a wait leaves the signal in place, so both polls
    // below succeed and just ResetEvent ends that.
    HANDLE manual = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 10), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(manual);
    CloseHandle(ev);
}

TEST_F(Win32Sync, WaitForMultipleObjectsAnyAndAll) {
    HANDLE ev[3];
    for (auto& e : ev) e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The third event is set before the second, so the results 1 and then 2 show that the index
    // decides and not the order of signalling.
    SetEvent(ev[2]);
    SetEvent(ev[1]);
    // Any: the lowest signalled index, and only that one is taken.
    EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), WAIT_OBJECT_0 + 2);
    // The two waits above used up both signals, one each.
    EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // All: nothing is taken until every object is signalled.
    SetEvent(ev[0]);
    SetEvent(ev[1]);
    int64_t t0 = nowMs();
    // The third event is not set, so the wait for all runs its full 300 ms although the other two
    // are ready.
    EXPECT_EQ(WaitForMultipleObjects(3, ev, TRUE, 300), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(nowMs() - t0, 300);
    // The failed wait left this signal in place. The poll itself takes it, so the event has to be
    // set again below; the second event is still set from before.
    EXPECT_EQ(WaitForSingleObject(ev[0], 0), WAIT_OBJECT_0);
    SetEvent(ev[0]);
    SetEvent(ev[2]);
    EXPECT_EQ(WaitForMultipleObjects(3, ev, TRUE, 300), WAIT_OBJECT_0);
    // The successful wait took all three signals together, so nothing is left for a wait for any.
    EXPECT_EQ(WaitForMultipleObjects(3, ev, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // The same object twice in a wait for all, and no objects at all, are refused.
    HANDLE twice[2] = {ev[0], ev[0]};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WaitForMultipleObjects(0, ev, FALSE, 0), WAIT_FAILED);
    for (auto& e : ev) CloseHandle(e);
}

TEST_F(Win32Sync, BadHandlesAreRefusedWithErrorSix) {
    for (HANDLE h : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(0x1234)}) {
        // Clears the error of the previous round, so that an old ERROR_INVALID_HANDLE cannot
        // satisfy the check below.
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(SetEvent(h));
        EXPECT_FALSE(CloseHandle(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Counted while the event is open, so closing it must lower the count by exactly one.
    size_t open = pf::win32::openHandleCount();
    EXPECT_TRUE(CloseHandle(ev));
    EXPECT_EQ(pf::win32::openHandleCount(), open - 1);
    // A closed handle is as bad as a made-up one, and closing twice fails.
    EXPECT_FALSE(SetEvent(ev));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(ev));
    // An object of another kind.
    HANDLE sem = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    EXPECT_FALSE(SetEvent(sem));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(sem);
}

TEST_F(Win32Sync, SemaphoresCountAndRefuseTooManyPosts) {
    // An initial count of 3 above the maximum of 2 is refused, and the result is null, not
    // INVALID_HANDLE_VALUE.
    EXPECT_EQ(CreateSemaphoreA(nullptr, 3, 2, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    HANDLE s = CreateSemaphoreA(nullptr, 2, 3, nullptr);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    LONG prev = -1;
    // The count is 0 after two waits, so a release of 3 fills it to the maximum and reports 0 as
    // the count before.
    EXPECT_TRUE(ReleaseSemaphore(s, 3, &prev));
    EXPECT_EQ(prev, 0);
    // One more would make 4 of 3; such a release fails.
    EXPECT_FALSE(ReleaseSemaphore(s, 1, &prev));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    CloseHandle(s);
}

TEST_F(Win32Sync, MutexesAreRecursiveOwnedAndAbandoned) {
    // TRUE makes the creating thread the owner at once. The wait below adds a second level, so two
    // releases succeed further down and a third fails.
    HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // recursion
    // Another thread can neither take it nor release it.
    struct Probe {
        HANDLE m;
        DWORD wait = 0, releaseError = 0;
    } probe{m};
    // The wait must time out, because the test thread owns the mutex; the release then fails with
    // ERROR_NOT_OWNER, which shows that ownership belongs to a thread and not to whoever holds the
    // handle.
    auto probeMain = [](LPVOID p) -> DWORD {
        auto* pr = static_cast<Probe*>(p);
        pr->wait = WaitForSingleObject(pr->m, 100);
        if (!ReleaseMutex(pr->m)) pr->releaseError = GetLastError();
        return 0;
    };
    HANDLE t = CreateThread(nullptr, 0, probeMain, &probe, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_EQ(probe.wait, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(probe.releaseError, static_cast<DWORD>(ERROR_NOT_OWNER));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));

    // A thread that ends while owning it abandons it.
    t = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            // The result of the wait becomes the exit code, and the thread ends without a release,
            // which is what abandons the mutex.
            return WaitForSingleObject(static_cast<HANDLE>(p), 0);
        },
        m, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    // Starts at 1 because WAIT_OBJECT_0 is 0: a call that left it unset would be noticed.
    DWORD code = 1;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, WAIT_OBJECT_0);
    CloseHandle(t);
    // WAIT_ABANDONED also grants ownership, so a release must follow. The abandonment is reported
    // once; the next wait gets a plain WAIT_OBJECT_0.
    EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
}

// A thread that waits on one handle and notes when (on the platform clock) and how the wait ended.
struct Waiter {
    HANDLE object;
    DWORD timeout;
    // A value that is no wait result, so a test can tell a wait still going on from one that has
    // ended.
    DWORD result = 0xDEAD;
    int64_t endedAtMs = -1;
    DWORD releaseError = 0;
    bool releaseAfter = false;  // release the mutex it got (ReleaseMutex) before ending
};

// Takes the time straight after the wait and before any release, so endedAtMs is the moment the
// wait ended. A refused release shows up in releaseError, which otherwise stays 0.
DWORD waiterMain(LPVOID p) {
    auto* w = static_cast<Waiter*>(p);
    w->result = WaitForSingleObject(w->object, w->timeout);
    w->endedAtMs = pf::clock().nowMs();
    if (w->releaseAfter && !ReleaseMutex(w->object)) w->releaseError = GetLastError();
    return 0;
}

TEST_F(Win32Sync, ContendedSemaphoreWaitsAreSeenByTheVirtualClock) {
    HANDLE s = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    ASSERT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);  // taken at once: the count is 0 now
    const int64_t t0 = nowMs();
    // Two waiters while it is held: one times out on its own deadline, one gets it when the test
    // thread releases it after a sleep. The clock can only move while both count as waiting.
    Waiter timed{s, 300}, patient{s, 60000};  // a lost wake-up times out instead of hanging
    HANDLE t[2] = {CreateThread(nullptr, 0, waiterMain, &timed, 0, nullptr),
                   CreateThread(nullptr, 0, waiterMain, &patient, 0, nullptr)};
    // Passes the 300 ms deadline of the first waiter but stays far from the 60000 ms of the
    // second, so exactly one of them has ended when the test looks.
    Sleep(1000);
    EXPECT_EQ(timed.result, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(timed.endedAtMs - t0, 300);
    EXPECT_EQ(patient.result, 0xDEADu) << "still waiting";
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(s, 1, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(WaitForMultipleObjects(2, t, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(patient.result, WAIT_OBJECT_0);
    // The clock stood at 1000 when the semaphore was released, and the waiter was woken without
    // further delay.
    EXPECT_EQ(patient.endedAtMs - t0, 1000);
    // The waiter took the count the release gave.
    EXPECT_EQ(WaitForSingleObject(s, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // Brings the count back to its maximum of 1, so the same call directly below must be refused.
    EXPECT_TRUE(ReleaseSemaphore(s, 1, nullptr));
    EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    for (HANDLE h : t) CloseHandle(h);
    CloseHandle(s);
}

TEST_F(Win32Sync, ContendedMutexPassesOnlyAtTheLastReleaseAndWhenAbandoned) {
    // Created owned; the wait below makes it two levels, and the waiter may get the mutex just
    // when both are released.
    HANDLE m = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // owned twice
    const int64_t t0 = nowMs();
    Waiter w{m, 60000};
    // The waiter gives the mutex back before it ends. Otherwise it would leave it abandoned and
    // the later checks would see that instead.
    w.releaseAfter = true;
    HANDLE t = CreateThread(nullptr, 0, waiterMain, &w, 0, nullptr);
    Sleep(100);
    EXPECT_TRUE(ReleaseMutex(m));  // still owned once
    Sleep(100);
    // At 200 ms one release has been made and one level remains, so the waiter must still be
    // blocked.
    EXPECT_EQ(w.result, 0xDEADu);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(w.result, WAIT_OBJECT_0);
    EXPECT_EQ(w.endedAtMs - t0, 200);
    EXPECT_EQ(w.releaseError, 0u);
    CloseHandle(t);
    EXPECT_FALSE(ReleaseMutex(m)) << "the waiter released it; nobody owns it";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

    // An owner that ends while another thread waits abandons the mutex to that waiter.
    struct Owner {
        HANDLE m;
        DWORD got = 0;
    } owner{m};
    HANDLE o = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* ow = static_cast<Owner*>(p);
            ow->got = WaitForSingleObject(ow->m, 0);
            Sleep(500);
            return 0;  // ends owning it
        },
        &owner, 0, nullptr);
    // Lets the owner take the mutex before the heir starts to wait; without it the heir could come
    // first.
    Sleep(10);
    Waiter heir{m, 10000};
    HANDLE h = CreateThread(nullptr, 0, waiterMain, &heir, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(owner.got, WAIT_OBJECT_0);
    EXPECT_EQ(heir.result, static_cast<DWORD>(WAIT_ABANDONED));
    // The owner starts at 200 and sleeps 500, so the mutex is abandoned at 700, although the heir
    // has waited just since 210.
    EXPECT_EQ(heir.endedAtMs - t0, 700);
    // The heir ended owning it too: the next taker sees it abandoned again, once.
    EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
    WaitForSingleObject(o, INFINITE);
    for (HANDLE x : {o, h, m}) CloseHandle(x);
}

TEST_F(Win32Sync, AWaitForAllTakesNothingUntilEveryObjectIsFree) {
    HANDLE s = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
    // Holds the mutex for 400 ms, so that a wait for the semaphore and the mutex together finds
    // one free and the other taken.
    struct Holder {
        HANDLE m;
        DWORD got = 0;
    } holder{m};
    HANDLE ht = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* hd = static_cast<Holder*>(p);
            hd->got = WaitForSingleObject(hd->m, 0);
            Sleep(400);
            ReleaseMutex(hd->m);
            return 0;
        },
        &holder, 0, nullptr);
    // Gives the holder time to take the mutex first. It also puts t0 at 10 ms into the holder's
    // 400, which is where the 390 below comes from.
    Sleep(10);
    const int64_t t0 = nowMs();
    // The wait for both objects, with the semaphore at index 0 and the mutex at index 1; the
    // thread gives each back with the call that fits its kind.
    struct All {
        HANDLE h[2];
        DWORD result = 0xDEAD;
        int64_t at = -1;
    } all{{s, m}};
    HANDLE at = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* a = static_cast<All*>(p);
            a->result = WaitForMultipleObjects(2, a->h, TRUE, 60000);
            a->at = pf::clock().nowMs();
            ReleaseMutex(a->h[1]);
            ReleaseSemaphore(a->h[0], 1, nullptr);
            return 0;
        },
        &all, 0, nullptr);
    // Lets the wait for all begin before the test takes the semaphore from under it.
    Sleep(100);
    // The semaphore is free and the waiter for all holds nothing yet: another taker gets it...
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    Sleep(100);
    // The semaphore is now held by the test and the mutex by the holder, so the wait for all
    // cannot have ended.
    EXPECT_EQ(all.result, 0xDEADu);
    // ...and gives it back; the wait for all ends when the holder lets the mutex go.
    EXPECT_TRUE(ReleaseSemaphore(s, 1, nullptr));
    HANDLE both[2] = {ht, at};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(holder.got, WAIT_OBJECT_0);
    EXPECT_EQ(all.result, WAIT_OBJECT_0);
    // 400 - 10 = 390: the semaphore was back at 200, so the mutex was the last to come free.
    EXPECT_EQ(all.at - t0, 390);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
    for (HANDLE x : {ht, at, s, m}) CloseHandle(x);
}

// Threads that take a lock, change a shared count in two steps and let it go, as fast as they
// can: every wait is contended often, and a lost wake-up would leave a thread waiting for ever.
struct Hammer {
    HANDLE lock;
    bool mutex;
    long counter = 0;
};

DWORD hammerMain(LPVOID p) {
    auto* h = static_cast<Hammer*>(p);
    for (int i = 0; i < 3000; ++i) {
        // The long time-out turns a lost wake-up into exit code 1 instead of a hang; a refused
        // release gives 2.
        if (WaitForSingleObject(h->lock, 60000) != WAIT_OBJECT_0) return 1;
        long v = h->counter;
        // Offers the processor to another thread between the read and the write in 47 of the 3000
        // rounds (0, 64, ... 2944). A lock that fails to exclude would then lose additions.
        if (i % 64 == 0) SwitchToThread();
        h->counter = v + 1;
        if (!(h->mutex ? ReleaseMutex(h->lock) : ReleaseSemaphore(h->lock, 1, nullptr))) return 2;
    }
    return 0;
}

TEST_F(Win32Sync, ContendedLocksExcludeAndLoseNoWakeUps) {
    for (bool mutex : {false, true}) {
        SCOPED_TRACE(mutex ? "mutex" : "semaphore");
        Hammer h{mutex ? CreateMutexA(nullptr, FALSE, nullptr) : CreateSemaphoreA(nullptr, 1, 1, nullptr), mutex};
        HANDLE t[4];
        for (HANDLE& x : t) x = CreateThread(nullptr, 0, hammerMain, &h, 0, nullptr);
        EXPECT_EQ(WaitForMultipleObjects(4, t, TRUE, INFINITE), WAIT_OBJECT_0);
        for (HANDLE x : t) {
            // 9 is none of the codes hammerMain returns, so a code that was never filled in stands
            // out.
            DWORD code = 9;
            EXPECT_TRUE(GetExitCodeThread(x, &code));
            EXPECT_EQ(code, 0u);
            CloseHandle(x);
        }
        // Four threads with 3000 additions each make 12000; a single overlap would leave fewer.
        EXPECT_EQ(h.counter, 4 * 3000);
        EXPECT_EQ(WaitForSingleObject(h.lock, 0), WAIT_OBJECT_0) << "left free";
        CloseHandle(h.lock);
    }
}

TEST_F(Win32Sync, ThreadsStartSuspendedReportExitCodesAndKeepPriorities) {
    // Static because a lambda without captures, as the thread function must be, cannot reach a
    // local variable. It is cleared by assignment, since a static keeps its value when the test is
    // repeated.
    static std::atomic<bool> ran;
    ran = false;
    DWORD id = 0;
    HANDLE t = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            ran = true;
            // Does not return, so the lambda needs no return value; 77 becomes the exit code.
            ExitThread(77);
        },
        nullptr, CREATE_SUSPENDED, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(GetThreadId(t), id);
    // A suspended thread must not run however far the clock moves, and the clock must be able to
    // move past it.
    Sleep(1000);
    EXPECT_FALSE(ran);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_FALSE(SetThreadPriority(t, 7));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // ResumeThread returns the suspend count from before the call: 1 means that this call lets the
    // thread run.
    EXPECT_EQ(ResumeThread(t), 1u);
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 77u);
    CloseHandle(t);

    // The thread reads its argument while _beginthreadex writes the thread id: two places.
    static unsigned argument = 41;
    unsigned tid = 0;
    // Unlike CreateThread this returns an integer, with 0 for failure, so the handle needs a cast
    // for the other calls. The thread reads 41 and ends with 42.
    uintptr_t b = _beginthreadex(
        nullptr, 0, [](void* p) -> unsigned { _endthreadex(*static_cast<unsigned*>(p) + 1); }, &argument, 0, &tid);
    ASSERT_NE(b, 0u);
    EXPECT_NE(tid, 0u);
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(b), INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(reinterpret_cast<HANDLE>(b), &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(reinterpret_cast<HANDLE>(b));
    // GetCurrentThread gives a pseudo-handle, which need not be closed.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_HIGHEST);
}

// Two threads add to a counter with a pause between reading and writing it; only a lock that
// excludes keeps every addition.
struct Shared {
    CRITICAL_SECTION cs;
    int counter = 0;
};

// Holds the section at two levels across a sleep, so the other thread gets many chances to break
// in between the read and the write. Both leaves are needed before the other thread can enter.
DWORD adder(LPVOID p) {
    auto* s = static_cast<Shared*>(p);
    for (int i = 0; i < 50; ++i) {
        EnterCriticalSection(&s->cs);
        EnterCriticalSection(&s->cs);  // recursive
        int v = s->counter;
        Sleep(1);
        s->counter = v + 1;
        LeaveCriticalSection(&s->cs);
        LeaveCriticalSection(&s->cs);
    }
    return 0;
}

TEST_F(Win32Sync, CriticalSectionsExcludeAcrossSleeps) {
    Shared s;
    InitializeCriticalSection(&s.cs);
    HANDLE t[2] = {CreateThread(nullptr, 0, adder, &s, 0, nullptr), CreateThread(nullptr, 0, adder, &s, 0, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(2, t, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(s.counter, 100);
    // Two threads sleep 50 times 1 ms each, one after the other: 100 ms. Sleeps that overlapped
    // would end earlier and lose additions. The clock is compared without a start value, so it
    // must stand at 0 when the test begins.
    EXPECT_EQ(nowMs(), 100);
    EnterCriticalSection(&s.cs);
    // The section is already held by this thread, so trying succeeds and adds a level, which needs
    // its own leave.
    EXPECT_TRUE(TryEnterCriticalSection(&s.cs));
    LeaveCriticalSection(&s.cs);
    LeaveCriticalSection(&s.cs);
    // Comes after both threads have ended and the last level is left; a critical section must not
    // be deleted while it is owned.
    DeleteCriticalSection(&s.cs);
    CloseHandle(t[0]);
    CloseHandle(t[1]);
}

}  // namespace
