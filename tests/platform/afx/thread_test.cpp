// Locks and threads on the virtual platform clock.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/afx/core/afx.h"
#include "tests/support/fixtures.h"

namespace {

// Runs locks, events and worker threads on a virtual platform clock, so that waiting times can be
// compared exactly. A worker gets a pointer to a struct on the test's stack and puts its results
// there. The test waits for the worker's event or thread handle before it reads the results or
// lets the struct go. A thread that is waited on by handle starts suspended and has auto-delete
// turned off before it resumes, because its object must outlive it. The last test reads times and
// time spans from the same clock.
class ThreadTest : public vrktest::PlatformFixture {};

// Shared by the workers of one run. It may live on the caller's stack because runWorkers waits for
// all of them before it returns.
struct Shared {
    CSyncObject* lock = nullptr;
    bool useLock = true;
    // Atomic so that the run without a lock is well defined: its separate load and store still
    // lose the updates made in between.
    std::atomic<int> counter{0};
};

// Reads the counter, lets the other workers run, then writes it back: without exclusion updates
// are lost.
UINT incrementWorker(LPVOID p) {
    Shared* s = static_cast<Shared*>(p);
    for (int i = 0; i < 20; ++i) {
        // Built without locking, so the run without a lock can share this code but still needs a
        // lock object. When Lock() was called, the destructor releases the lock at the end of each
        // pass.
        CSingleLock lock(s->lock);
        if (s->useLock) lock.Lock();
        const int v = s->counter.load(std::memory_order_relaxed);
        // Sleeping between the load and the store lets the other workers run in that gap. Without
        // it the unlocked run might lose nothing and prove nothing.
        pf::clock().sleepFor(pf::Ms(1));
        s->counter.store(v + 1, std::memory_order_relaxed);
    }
    return 0;
}

int runWorkers(Shared& s) {
    std::vector<CWinThread*> threads;
    for (int i = 0; i < 4; ++i) {
        CWinThread* t = AfxBeginThread(incrementWorker, &s, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
        EXPECT_NE(t, nullptr);
        // This has to be set while the thread is still suspended; a running thread could finish
        // and delete its own object first.
        t->m_bAutoDelete = FALSE;
        t->ResumeThread();
        threads.push_back(t);
    }
    for (CWinThread* t : threads) {
        // The handle belongs to the thread object, so the delete must come after the wait.
        EXPECT_EQ(WaitForSingleObject(t->m_hThread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
        delete t;
    }
    return s.counter.load();
}

TEST_F(ThreadTest, SingleLockExcludes) {
    CSemaphore semaphore(1, 1);
    CMutex mutex;
    CCriticalSection section;
    for (CSyncObject* o : std::initializer_list<CSyncObject*>{&semaphore, &mutex, &section}) {
        // A new counter for each kind of lock: 4 workers with 20 passes each must give exactly 80.
        Shared s;
        s.lock = o;
        EXPECT_EQ(runWorkers(s), 80) << o->GetRuntimeClass()->m_lpszClassName;
    }
    Shared unlocked;
    unlocked.lock = &semaphore;
    unlocked.useLock = false;
    EXPECT_LT(runWorkers(unlocked), 80) << "the test sees lost updates when nothing excludes";
}

TEST_F(ThreadTest, LockTimeOutsRunOnThePlatformClock) {
    CSemaphore semaphore(1, 1);
    CSingleLock holder(&semaphore, TRUE);
    ASSERT_TRUE(holder.IsLocked());
    CSingleLock other(&semaphore);
    pf::Ns before = clock().now();
    // The holder has the only count, so this waits its full time and the clock moves by exactly
    // 500 ms.
    EXPECT_FALSE(other.Lock(500));
    EXPECT_EQ(clock().now() - before, pf::Ms(500));
    holder.Unlock();
    EXPECT_TRUE(other.Lock(0));

    CCriticalSection section;
    section.Lock();
    struct Probe {
        CCriticalSection* section = nullptr;
        // Starts as the opposite of the expected result, so a worker that never stored its answer
        // would fail the test.
        BOOL got = TRUE;
        CEvent done;
    } probe;
    probe.section = &section;
    AfxBeginThread([](LPVOID p) -> UINT {
        auto* pr = static_cast<Probe*>(p);
        // The owner of a critical section can enter it again, so only another thread can see this
        // time-out.
        pr->got = pr->section->Lock(250);  // held by the test thread
        pr->done.SetEvent();
        return 0;
    }, &probe);
    CSingleLock wait(&probe.done);
    // Waits for the worker's event; probe must stay alive until then, as the worker writes to it.
    EXPECT_TRUE(wait.Lock(10000));
    EXPECT_FALSE(probe.got);
    section.Unlock();
}

TEST_F(ThreadTest, SemaphoreCountsAsItsHandleAndWakesItsWaiter) {
    // Starts with 2 of at most 3. Each successful Lock takes one, and each release reports the
    // count as it was before.
    CSemaphore semaphore(2, 3);
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0)) << "the count is spent";
    LONG previous = -1;
    EXPECT_TRUE(semaphore.Unlock(1, &previous));
    EXPECT_EQ(previous, 0);
    // The class and the handle share one count.
    EXPECT_TRUE(ReleaseSemaphore(semaphore.m_hObject, 1, &previous));
    EXPECT_EQ(previous, 1);
    // The two single releases brought the count from 0 to 2, and this wait takes it to 1.
    // Releasing 2 more then reaches the maximum of 3.
    EXPECT_EQ(WaitForSingleObject(semaphore.m_hObject, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(semaphore.Unlock(2, &previous));
    EXPECT_EQ(previous, 1);
    // Cleared so that the code read below must come from the failing Unlock.
    SetLastError(0);
    EXPECT_FALSE(semaphore.Unlock(1, &previous)) << "past the maximum";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    // A release of nothing is refused with its own error code, different from going past the
    // maximum.
    EXPECT_FALSE(semaphore.Unlock(0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // Taken to 0, then a waiter: the release wakes it at the time of the release.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(semaphore.Lock(0));
    struct Probe {
        CSemaphore* semaphore = nullptr;
        BOOL got = FALSE;
        pf::Ns at{};
        CEvent done;
    } probe;
    probe.semaphore = &semaphore;
    const pf::Ns start = clock().now();
    AfxBeginThread([](LPVOID p) -> UINT {
        auto* pr = static_cast<Probe*>(p);
        pr->got = pr->semaphore->Lock(INFINITE);
        pr->at = pf::clock().now();
        pr->done.SetEvent();
        return 0;
    }, &probe);
    // Gives the worker time to block in Lock. The clock then stands at 300 ms when the count is
    // released, and that is the time the worker must record.
    pf::clock().sleepFor(pf::Ms(300));
    EXPECT_TRUE(semaphore.Unlock());
    CSingleLock wait(&probe.done);
    EXPECT_TRUE(wait.Lock(10000));
    EXPECT_TRUE(probe.got);
    EXPECT_EQ(probe.at - start, pf::Ms(300));
    EXPECT_FALSE(semaphore.Lock(0)) << "the waiter took the count";
}

TEST_F(ThreadTest, ContendedMutexLocksWaitOnThePlatformClock) {
    CMutex mutex;
    ASSERT_TRUE(mutex.Lock(0));
    // The owner now holds it twice, so it takes two Unlock calls to free it.
    ASSERT_TRUE(mutex.Lock(0)) << "recursive";
    struct Probe {
        CMutex* mutex = nullptr;
        // Both start as the opposite of what is expected, so the checks show that the worker wrote
        // them.
        BOOL first = TRUE, second = FALSE;
        pf::Ns firstAt{}, secondAt{};
        BOOL releasedOthers = TRUE;
        CEvent done;
    } probe;
    probe.mutex = &mutex;
    const pf::Ns start = clock().now();
    AfxBeginThread([](LPVOID p) -> UINT {
        auto* pr = static_cast<Probe*>(p);
        pr->releasedOthers = pr->mutex->Unlock();  // not its owner
        // The test thread holds the mutex until 1500 ms, so this gives up at 200 ms. The second
        // Lock starts there and could wait until 5200 ms, but gets the mutex at 1500.
        pr->first = pr->mutex->Lock(200);
        pr->firstAt = pf::clock().now();
        pr->second = pr->mutex->Lock(5000);
        pr->secondAt = pf::clock().now();
        if (pr->second) pr->mutex->Unlock();
        pr->done.SetEvent();
        return 0;
    }, &probe);
    pf::clock().sleepFor(pf::Ms(1000));
    // Lowers the hold from two to one, so the worker must keep waiting.
    EXPECT_TRUE(mutex.Unlock());
    pf::clock().sleepFor(pf::Ms(500));
    EXPECT_TRUE(mutex.Unlock());  // the last release: the waiter gets it now
    CSingleLock wait(&probe.done);
    EXPECT_TRUE(wait.Lock(10000));
    EXPECT_FALSE(probe.releasedOthers);
    EXPECT_FALSE(probe.first);
    EXPECT_EQ(probe.firstAt - start, pf::Ms(200));
    EXPECT_TRUE(probe.second);
    // The sleeps of 1000 and 500 ms add up to the moment of the last release; waking at 1000 would
    // mean the first release had freed the mutex.
    EXPECT_EQ(probe.secondAt - start, pf::Ms(1500));
    EXPECT_FALSE(mutex.Unlock()) << "nobody owns it";
}

TEST_F(ThreadTest, EventsAndMultiLock) {
    // The arguments are the initial state and manual reset: manual stays set once set, while
    // automatic resets when a wait takes it.
    CEvent manual(FALSE, TRUE), automatic;
    CSyncObject* objects[] = {&manual, &automatic};
    CMultiLock multi(objects, 2);
    EXPECT_EQ(multi.Lock(100, FALSE), static_cast<DWORD>(WAIT_TIMEOUT));
    automatic.SetEvent();
    // Waiting for any one object returns its index in the array added to WAIT_OBJECT_0, here 1.
    // The wait also resets the automatic event.
    EXPECT_EQ(multi.Lock(100, FALSE), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    EXPECT_TRUE(multi.IsLocked(1));
    EXPECT_FALSE(multi.IsLocked(0));
    multi.Unlock();
    manual.SetEvent();
    // TRUE asks for all objects at once. Only manual is set, so this times out, and manual stays
    // set for the next attempt.
    EXPECT_EQ(multi.Lock(100, TRUE), static_cast<DWORD>(WAIT_TIMEOUT)) << "the automatic event was consumed";
    automatic.SetEvent();
    EXPECT_EQ(multi.Lock(100, TRUE), static_cast<DWORD>(WAIT_OBJECT_0));
}

struct WorkerSeen {
    CWinThread* self = nullptr;
    int answer = 0;
    CEvent done;
};

UINT contextWorker(LPVOID p) {
    auto* w = static_cast<WorkerSeen*>(p);
    w->self = AfxGetThread();
    // The answer comes from the handler of the context the worker runs in, which shows whether it
    // took over the creator's.
    w->answer = AfxMessageBox("from a worker", MB_YESNO);
    w->done.SetEvent();
    return 0;
}

TEST_F(ThreadTest, WorkersInheritTheContextAndDeleteThemselves) {
    afx::ScopedMessageBoxHandler h([](const char*, UINT, UINT) { return IDNO; });
    WorkerSeen seen;
    CWinThread* t = AfxBeginThread(contextWorker, &seen);
    ASSERT_NE(t, nullptr);
    // TRUE makes the constructor wait for the event, with no time limit.
    CSingleLock wait(&seen.done, TRUE);
    EXPECT_EQ(seen.answer, IDNO) << "the worker asks the test's handler";
    // Auto-delete is on, so the thread object may already be gone; t is only compared here and
    // must not be dereferenced.
    EXPECT_EQ(seen.self, t);
    EXPECT_EQ(AfxGetThread(), nullptr) << "the test thread has no thread object and no application is set";
}

TEST_F(ThreadTest, AnUncaughtExceptionEndsOnlyItsThread) {
    // The body has no return because the call throws, and nothing in the thread catches the
    // exception.
    CWinThread* t = AfxBeginThread([](LPVOID) -> UINT { AfxThrowUserException(); }, nullptr, THREAD_PRIORITY_NORMAL, 0,
                                   CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    EXPECT_EQ(WaitForSingleObject(t->m_hThread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t->m_hThread, &code));
    // The exit code of a thread ended this way is -1 seen as unsigned. It is read before the
    // delete, while the handle is still open.
    EXPECT_EQ(code, 0xFFFFFFFFu);
    delete t;
}

TEST_F(ThreadTest, CTimeReadsThePlatformClock) {
    CTime start = CTime::GetCurrentTime();
    // The clock counts milliseconds and CTime whole seconds, hence the division.
    EXPECT_EQ(start.GetTime(), pf::Clock::kDefaultVirtualEpochMs / 1000);
    EXPECT_EQ(start.FormatGmt("%Y/%m/%d %H:%M:%S"), "2026/01/05 09:00:00");
    // The # flag drops leading zeros, so 01/05 becomes 1/5.
    EXPECT_EQ(start.FormatGmt("%#m/%#d %c"), "1/5 01/05/26 09:00:00");
    // 90.5 seconds pass, but CTime keeps no fractions, so the span is 90 seconds, or 1 minute 30.
    clock().sleepFor(pf::Ms(90500));
    CTimeSpan span = CTime::GetCurrentTime() - start;
    EXPECT_EQ(span.GetTotalSeconds(), 90);
    EXPECT_EQ(span.Format("%D %H:%M:%S"), "0 00:01:30");
    // Days, hours, minutes and seconds: 86400 + 7200 + 180 + 4 = 93784.
    EXPECT_EQ(CTimeSpan(1, 2, 3, 4).GetTotalSeconds(), 93784);
    FILETIME ft;
    // A FILETIME counts 100 ns steps from 1601, so the seconds from 1601 to 1970 are added before
    // scaling by ten million. The result is then split into two 32-bit halves.
    uint64_t v = (static_cast<uint64_t>(start.GetTime()) + 11644473600ull) * 10000000ull;
    ft.dwLowDateTime = static_cast<DWORD>(v);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    EXPECT_EQ(CTime(ft), start);
    SYSTEMTIME st;
    ASSERT_TRUE(start.GetAsSystemTime(st));
    EXPECT_EQ(CTime(st), start) << "local time there and back";
}

}  // namespace
