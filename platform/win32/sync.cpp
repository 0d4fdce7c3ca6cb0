/*
 * Carries out the Windows thread, wait and lock calls on top of a clock, whose one mutex and
 * wake-up serve the blocking waits here. A handle resolves to a Waitable; a single wait first
 * tries tryAcquireFast and otherwise reaches waitForObjects, which sleeps until a predicate over
 * the objects holds and acquires them under the same mutex. Semaphore and mutex releases change an
 * atomic word and touch the clock just when waits are registered, while events, thread completion
 * and critical sections change under the clock's mutex. A started thread lives inside runThread,
 * which sets its identity, runs the function, abandons its mutexes and then marks it finished.
 */
#include "platform/win32/sync.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/base/context.h"
#include "platform/win32/errors.h"

namespace pf::win32 {

namespace {

// Thread ids: small numbers handed out in order (multiples of 4, as Windows' are), per thread.
std::atomic<DWORD> gNextThreadId{0x1000};
// 0 means no id yet: runThread fills it in for threads started here, GetCurrentThreadId on first
// use for others.
thread_local DWORD tlThreadId = 0;

// fetch_add returns the value before the addition, so the first caller gets 0x1000 and the next
// 0x1004.
DWORD newThreadId() { return gNextThreadId.fetch_add(4); }

// Thrown by ExitThread and _endthreadex and caught in runThread, so ending a thread early unwinds
// its stack and runs the destructors on the way.
struct ThreadExit {
    DWORD code;
};

class EventObject : public Waitable {
public:
    EventObject(std::shared_ptr<Clock> c, bool manual, bool initial)
        : Waitable(ObjectKind::Event, std::move(c)), manual_(manual), signaled_(initial) {}
    bool signaledLocked(DWORD) const override { return signaled_; }
    // An auto-reset event is consumed by the wait that takes it, so one SetEvent lets one waiter
    // through; a manual-reset event stays on for all. The false result means "not abandoned",
    // which only a mutex can be.
    bool acquireLocked(DWORD) override {
        if (!manual_) signaled_ = false;
        return false;
    }
    void setLocked(bool on) { signaled_ = on; }

private:
    const bool manual_;
    bool signaled_;
};

// Declared ahead because the class calls these two, while their bodies need the thread-local list
// that holds references to the complete class.
class MutexObject;
void noteOwned(MutexObject* m);
void noteReleased(MutexObject* m);

class MutexObject : public Waitable {
public:
    // The word: the owner's thread id in the low 32 bits (0: none), then the abandoned mark, then
    // the waits. The recursion count belongs to the owner alone.
    explicit MutexObject(std::shared_ptr<Clock> c) : Waitable(ObjectKind::Mutex, std::move(c)) {}
    // The owner sees its own mutex as signaled, so a recursive wait never blocks.
    bool signaledLocked(DWORD tid) const override {
        const DWORD o = owner(state_.load(std::memory_order_acquire));
        return o == 0 || o == tid;
    }
    bool acquireLocked(DWORD tid) override {
        uint64_t s = state_.load(std::memory_order_relaxed);
        // Recursion touches only count_, which needs no atomic because just the owning thread
        // reads or writes it.
        if (owner(s) == tid) {
            ++count_;
            return false;
        }
        // Replaces the owner and clears the abandoned mark but keeps the registered waits. With
        // one wait and the mark set the word is 0x300000000; thread 0x1004 turns it into
        // 0x200001004. A failed exchange reloads s, so after the loop s is the word that was
        // replaced and still tells whether the mark was set.
        while (!state_.compare_exchange_weak(s, (s & ~(kOwnerMask | kAbandoned)) | tid, std::memory_order_acquire,
                                             std::memory_order_relaxed)) {
        }
        count_ = 1;
        noteOwned(this);
        return (s & kAbandoned) != 0;
    }
    bool tryAcquireFast() override {
        const DWORD tid = GetCurrentThreadId();
        uint64_t s = state_.load(std::memory_order_relaxed);
        if (owner(s) == tid) {
            ++count_;
            return true;
        }
        // Free, not abandoned (that must be reported by a wait) and nobody waiting.
        if (s != 0) return false;
        // The exchange expects exactly 0, so a wait that registers after the load makes it fail
        // and sends the caller to the slow path.
        if (!state_.compare_exchange_strong(s, tid, std::memory_order_acquire, std::memory_order_relaxed)) return false;
        count_ = 1;
        noteOwned(this);
        return true;
    }
    void beginWaitLocked() override { state_.fetch_add(kWaiterUnit, std::memory_order_acq_rel); }
    void endWaitLocked() override { state_.fetch_sub(kWaiterUnit, std::memory_order_acq_rel); }

    // Any thread, without the clock's mutex.
    DWORD releaseBy(DWORD tid) {
        uint64_t s = state_.load(std::memory_order_relaxed);
        if (owner(s) != tid || count_ == 0) return ERROR_NOT_OWNER;
        if (--count_ > 0) return 0;
        // This drops the owned list's reference while the word is still to be changed, so the
        // caller must hold one of its own, as ReleaseMutex does.
        noteReleased(this);
        // Only the owner bits are cleared. Once the exchange succeeds, s holds the waits
        // registered at the moment of release; a wait that registers later finds the owner already
        // 0.
        while (!state_.compare_exchange_weak(s, s & ~kOwnerMask, std::memory_order_release, std::memory_order_relaxed)) {
        }
        // wakeWaiters locks the clock's mutex, so this must not be called with that mutex held.
        if (hasWaiters(s)) wakeWaiters(*this);
        return 0;
    }
    // With the clock's mutex held: the owning thread ended without releasing the mutex.
    void abandonLocked(DWORD tid) {
        uint64_t s = state_.load(std::memory_order_relaxed);
        if (owner(s) != tid) return;
        // Reset while the word still names the dead owner; after the exchange below, the next
        // owner may set count_.
        count_ = 0;
        while (!state_.compare_exchange_weak(s, (s & ~kOwnerMask) | kAbandoned, std::memory_order_release,
                                             std::memory_order_relaxed)) {
        }
    }

private:
    static constexpr uint64_t kOwnerMask = 0xFFFFFFFFu;
    // Bit 32 lies between the owner id (bits 0 to 31) and the count of waits, which starts at bit
    // 33 (kWaiterShift).
    static constexpr uint64_t kAbandoned = uint64_t(1) << 32;
    static DWORD owner(uint64_t s) { return static_cast<DWORD>(s & kOwnerMask); }
    std::atomic<uint64_t> state_{0};
    DWORD count_ = 0;
};

// The mutexes the calling thread owns, abandoned when it ends.
struct OwnedMutexes {
    // Holding references keeps an owned mutex alive until it is released or abandoned, even when
    // its handles are closed.
    std::vector<Ref<MutexObject>> list;
    // Covers threads that did not come through runThread; for the others the list is already empty
    // by now.
    ~OwnedMutexes() { abandonAll(); }
    void abandonAll() {
        auto mine = std::move(list);
        list.clear();
        for (auto& m : mine) {
            // Locked anew for each mutex, since the mutexes in the list may belong to different
            // clocks. The wake-up lets a waiter take the mutex and report it as abandoned.
            std::unique_lock<std::mutex> lk(m->clock().mutex());
            m->abandonLocked(tlThreadId);
            m->clock().notifyAll();
        }
    }
};
thread_local OwnedMutexes tlOwned;

// Called only when a thread becomes owner, not on recursion, so a mutex is listed once however
// deep its count.
void noteOwned(MutexObject* m) { tlOwned.list.push_back(Ref<MutexObject>::share(m)); }
void noteReleased(MutexObject* m) {
    auto& l = tlOwned.list;
    auto it = std::find_if(l.begin(), l.end(), [m](const Ref<MutexObject>& r) { return r.get() == m; });
    if (it != l.end()) l.erase(it);
}

// A finished thread stays signaled and acquiring it changes nothing, so any number of waits on it
// succeed.
class ThreadObject : public Waitable {
public:
    ThreadObject(std::shared_ptr<Clock> c, DWORD id, bool suspended)
        : Waitable(ObjectKind::Thread, std::move(c)), suspend_(suspended ? 1 : 0), id_(id) {}
    bool signaledLocked(DWORD) const override { return finished_; }
    bool acquireLocked(DWORD) override { return false; }

    DWORD id() const { return id_; }
    // Atomic because the priority calls use it without the clock's mutex.
    std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
    // Guarded by the clock's mutex:
    bool finished_ = false;
    DWORD exitCode_ = STILL_ACTIVE;
    DWORD suspend_;

private:
    const DWORD id_;
};

// Borrowed pointer, valid while runThread holds its reference; null in threads not started here,
// which threadOf reports as unknown.
thread_local ThreadObject* tlSelf = nullptr;

// New objects are bound to the clock of the creating thread's context. This matters later:
// waitForObjects refuses objects of different clocks.
std::shared_ptr<Clock> currentClock() { return pf::current().clockPtr(); }

template <class T>
Ref<T> objectOf(HANDLE h) {
    return handleObject<T>(h);
}

void runThread(Ref<ThreadObject> self, DWORD (*fn)(void*), void* param) {
    // The creator has already handed out this id, so it must be set before anything asks for the
    // current id, or the thread would draw a second one.
    tlThreadId = self->id();
    tlSelf = self.get();
    {
        std::unique_lock<std::mutex> lk(self->clock().mutex());
        // A thread created suspended does start on the host but waits here until ResumeThread
        // brings suspend_ to 0. The block ends the lock before fn runs.
        self->clock().waitUntil(lk, std::nullopt, [&] { return self->suspend_ == 0; });
    }
    DWORD code;
    try {
        code = fn(param);
    } catch (const ThreadExit& e) {
        code = e.code;
    }
    // Must precede the lock below, because abandonAll takes clock mutexes itself and they are not
    // recursive. It also means that whoever sees the thread finished finds its mutexes already
    // abandoned.
    tlOwned.abandonAll();
    std::unique_lock<std::mutex> lk(self->clock().mutex());
    // Code and flag change under one lock, so a waiter woken by the thread's end reads the final
    // exit code.
    self->exitCode_ = code;
    self->finished_ = true;
    self->clock().notifyAll();
    tlSelf = nullptr;
}

HANDLE startWin32Thread(DWORD (*fn)(void*), void* param, DWORD flags, DWORD* idOut) {
    if (!fn) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto self = makeRef<ThreadObject>(currentClock(), newThreadId(), (flags & CREATE_SUSPENDED) != 0);
    // Written before the thread starts, so the new thread can already read its id there.
    if (idOut) *idOut = self->id();
    try {
        // The lambda holds its own reference and the local one goes to the handle, so the object
        // outlives whichever ends first. It is mutable so that the captured reference can be
        // moved.
        std::thread t = pf::startThread([self, fn, param]() mutable { runThread(std::move(self), fn, param); });
        // Nobody joins the host thread; its end is observed through finished_ on the thread
        // object.
        t.detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return publishHandle(std::move(self));
}

// Only the seven named levels pass: 2 and 15 are accepted, 3 is not.
bool validPriority(int p) {
    switch (p) {
        case THREAD_PRIORITY_IDLE:
        case THREAD_PRIORITY_LOWEST:
        case THREAD_PRIORITY_BELOW_NORMAL:
        case THREAD_PRIORITY_NORMAL:
        case THREAD_PRIORITY_ABOVE_NORMAL:
        case THREAD_PRIORITY_HIGHEST:
        case THREAD_PRIORITY_TIME_CRITICAL: return true;
        default: return false;
    }
}

// The thread object of a handle, GetCurrentThread() included (null for a thread this layer did not start).
Ref<ThreadObject> threadOf(HANDLE h, bool& currentUnknown) {
    currentUnknown = false;
    // The pseudo-handle is recognised by value, not looked up. currentUnknown separates "the
    // caller, but without a thread object" from a bad handle, which also yields an empty
    // reference.
    if (h == GetCurrentThread()) {
        if (tlSelf) return Ref<ThreadObject>::share(tlSelf);
        currentUnknown = true;
        return {};
    }
    return objectOf<ThreadObject>(h);
}

thread_local int tlForeignPriority = THREAD_PRIORITY_NORMAL;

// Owner and count are guarded by the clock's mutex; owner 0 means free. The shared pointer keeps
// the clock alive as long as the section.
struct CriticalSectionImpl {
    std::shared_ptr<Clock> clock;
    DWORD owner = 0;
    DWORD count = 0;
};

}  // namespace

DWORD waitForObjects(const std::vector<Waitable*>& objects, bool all, DWORD milliseconds) {
    if (objects.empty() || objects.size() > MAXIMUM_WAIT_OBJECTS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    Clock& clock = objects[0]->clock();
    for (size_t i = 0; i < objects.size(); ++i) {
        // One mutex and one sleep must cover the whole set, which works only when all objects
        // share a clock.
        if (&objects[i]->clock() != &clock) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        // A wait for all would test a repeated object once per entry but acquire it twice, taking
        // two units from a semaphore that may have one. A wait for any takes a single entry, so
        // repeats are allowed there.
        if (all)
            for (size_t j = 0; j < i; ++j)
                if (objects[j] == objects[i]) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
    }
    const DWORD tid = GetCurrentThreadId();
    std::unique_lock<std::mutex> lk(clock.mutex());
    // Stays empty for INFINITE, meaning no time limit. With 0 milliseconds the deadline is the
    // present moment.
    std::optional<Ns> deadline;
    if (milliseconds != INFINITE) deadline = clock.nowHeld() + Ms(milliseconds);
    auto pred = [&] {
        if (all) return std::all_of(objects.begin(), objects.end(), [&](Waitable* o) { return o->signaledLocked(tid); });
        return std::any_of(objects.begin(), objects.end(), [&](Waitable* o) { return o->signaledLocked(tid); });
    };
    // From here to the end the objects change only under the mutex (no fast road past this wait).
    struct WaitScope {
        const std::vector<Waitable*>& objects;
        explicit WaitScope(const std::vector<Waitable*>& o) : objects(o) {
            // Registering before the predicate is tested makes tryAcquireFast fail from now on and
            // makes releases call wakeWaiters. A release may still change the word without the
            // mutex, but that only makes an object more available.
            for (Waitable* w : objects) w->beginWaitLocked();
        }
        // scope is declared after lk and so destroyed before it: the waits are unregistered with
        // the mutex still held, on every return below.
        ~WaitScope() {
            for (Waitable* w : objects) w->endWaitLocked();
        }
    } scope(objects);
    if (!clock.waitUntil(lk, deadline, pred)) return WAIT_TIMEOUT;
    if (all) {
        DWORD abandoned = WAIT_FAILED;
        // Acquiring begins only once all objects are signaled together, so a timeout leaves none
        // taken. acquireLocked stands first in the condition because each object must be taken
        // even after an abandoned one is found. WAIT_FAILED marks "none abandoned"; if only object
        // 1 was, the result is 0x80 + 1 = 0x81.
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->acquireLocked(tid) && abandoned == WAIT_FAILED) abandoned = static_cast<DWORD>(i);
        return abandoned == WAIT_FAILED ? WAIT_OBJECT_0 : WAIT_ABANDONED_0 + abandoned;
    }
    // The lowest signaled index wins: with 1 and 3 signaled, object 1 is taken, 1 is returned and
    // object 3 stays untouched.
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->signaledLocked(tid)) {
            bool ab = objects[i]->acquireLocked(tid);
            return (ab ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
        }
    }
    return WAIT_FAILED;  // not reached: the predicate held
}

Ref<Waitable> waitableOf(HANDLE h) { return objectOf<Waitable>(h); }

void wakeWaiters(Waitable& w) {
    // Holding the mutex puts the wake-up either before a waiter's test of its predicate or after
    // it has gone to sleep, so it cannot fall between the two and be lost.
    std::unique_lock<std::mutex> lk(w.clock().mutex());
    w.clock().notifyAll();
}

DWORD waitForObjectSlowly(Waitable& object, DWORD milliseconds) {
    const std::vector<Waitable*> one{&object};
    return waitForObjects(one, false, milliseconds);
}

BOOL releaseSemaphoreObject(Waitable& object, LONG count, LONG* previous) {
    // The kind is checked first because the cast below does no checking of its own.
    if (object.kind() != ObjectKind::Semaphore) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (DWORD e = static_cast<SemaphoreObject&>(object).post(count, previous)) {
        SetLastError(e);
        return FALSE;
    }
    return TRUE;
}

BOOL releaseMutexObject(Waitable& object) {
    if (object.kind() != ObjectKind::Mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Passing the calling thread's id means that only the owner can release; others get
    // ERROR_NOT_OWNER.
    if (DWORD e = static_cast<MutexObject&>(object).releaseBy(GetCurrentThreadId())) {
        SetLastError(e);
        return FALSE;
    }
    return TRUE;
}

}  // namespace pf::win32

using namespace pf::win32;

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR) {
    return publishHandle(makeRef<EventObject>(currentClock(), bManualReset != 0, bInitialState != 0));
}

static BOOL setEventState(HANDLE h, bool on) {
    auto e = objectOf<EventObject>(h);
    if (!e) return FALSE;
    // Event state is a plain bool, so unlike semaphores and mutexes it has no lock-free path.
    // Switching it off cannot satisfy a wait, hence no wake-up for that.
    std::unique_lock<std::mutex> lk(e->clock().mutex());
    e->setLocked(on);
    if (on) e->clock().notifyAll();
    return TRUE;
}

BOOL SetEvent(HANDLE hEvent) { return setEventState(hEvent, true); }
BOOL ResetEvent(HANDLE hEvent) { return setEventState(hEvent, false); }

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCSTR) {
    // Keeps the count between 0 and the maximum from the start, which post relies on when it
    // subtracts the count from the maximum.
    if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return publishHandle(makeRef<SemaphoreObject>(currentClock(), lInitialCount, lMaximumCount));
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
    auto s = objectOf<SemaphoreObject>(hSemaphore);
    if (!s) return FALSE;
    return releaseSemaphoreObject(*s, lReleaseCount, lpPreviousCount);
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR) {
    auto m = makeRef<MutexObject>(currentClock());
    if (bInitialOwner) {
        // acquireLocked expects the clock's mutex held. It also enters the mutex in the creator's
        // owned list, so it is abandoned if the creator ends without releasing it.
        std::unique_lock<std::mutex> lk(m->clock().mutex());
        m->acquireLocked(GetCurrentThreadId());
    }
    return publishHandle(std::move(m));
}

BOOL ReleaseMutex(HANDLE hMutex) {
    auto m = objectOf<MutexObject>(hMutex);
    if (!m) return FALSE;
    return releaseMutexObject(*m);
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    // The pseudo-handle needs threadOf, which WaitForMultipleObjects applies; the plain lookup
    // below does not know it.
    if (hHandle == GetCurrentThread()) return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
    auto w = objectOf<Waitable>(hHandle);
    if (!w) return WAIT_FAILED;
    return waitForObject(*w, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The references keep the objects alive during the wait even if another thread closes the
    // handles. objects holds the same entries in the same order, so a result index matches
    // lpHandles.
    std::vector<Ref<Waitable>> refs;
    std::vector<Waitable*> objects;
    for (DWORD i = 0; i < nCount; ++i) {
        bool unknown = false;
        Ref<Waitable> w;
        if (lpHandles[i] == GetCurrentThread())
            w = threadOf(lpHandles[i], unknown);
        else
            w = objectOf<Waitable>(lpHandles[i]);
        // Empty for a bad handle and also for the current thread when it was not started here, as
        // there is no object to wait on.
        if (!w) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(w.get());
        refs.push_back(std::move(w));
    }
    return waitForObjects(objects, bWaitAll != 0, dwMilliseconds);
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId) {
    return startWin32Thread(lpStartAddress, lpParameter, dwCreationFlags, lpThreadId);
}

DWORD ResumeThread(HANDLE hThread) {
    bool unknown;
    auto t = threadOf(hThread, unknown);
    if (!t) {
        // The caller is evidently running, so its previous suspend count is 0.
        if (unknown) return 0;
        return static_cast<DWORD>(-1);
    }
    std::unique_lock<std::mutex> lk(t->clock().mutex());
    DWORD previous = t->suspend_;
    // A thread created suspended returns 1 here and is woken; a second call returns 0 and changes
    // nothing.
    if (t->suspend_ > 0 && --t->suspend_ == 0) t->clock().notifyAll();
    return previous;
}

void ExitThread(DWORD dwExitCode) { throw ThreadExit{dwExitCode}; }

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    bool unknown;
    auto t = threadOf(hThread, unknown);
    if (!t) {
        if (unknown && lpExitCode) {
            *lpExitCode = STILL_ACTIVE;
            return TRUE;
        }
        return FALSE;
    }
    std::unique_lock<std::mutex> lk(t->clock().mutex());
    if (lpExitCode) *lpExitCode = t->finished_ ? t->exitCode_ : STILL_ACTIVE;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    bool unknown;
    auto t = threadOf(hThread, unknown);
    // The handle is checked before the priority, so a bad handle is reported ahead of a bad value.
    if (!t && !unknown) return FALSE;
    if (!validPriority(nPriority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Priorities are kept and reported, never applied: the host schedules every thread alike.
    if (t)
        t->priority = nPriority;
    else
        tlForeignPriority = nPriority;
    return TRUE;
}

int GetThreadPriority(HANDLE hThread) {
    bool unknown;
    auto t = threadOf(hThread, unknown);
    if (!t) return unknown ? tlForeignPriority : THREAD_PRIORITY_ERROR_RETURN;
    return t->priority;
}

// A fixed value standing for whichever thread uses it, so passing it to another thread names that
// other thread.
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

DWORD GetCurrentThreadId() {
    // Ids start above 0, which leaves 0 free to mean "not assigned" here and "no owner" in the
    // locks.
    if (!tlThreadId) tlThreadId = newThreadId();
    return tlThreadId;
}

DWORD GetThreadId(HANDLE Thread) {
    bool unknown;
    auto t = threadOf(Thread, unknown);
    if (!t) return unknown ? GetCurrentThreadId() : 0;
    return t->id();
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
BOOL SwitchToThread() { return ::sched_yield() == 0 ? TRUE : FALSE; }

namespace {
// Carries the function and its argument through the single void* of a thread start, since the
// run-time library's functions return unsigned rather than DWORD.
struct BeginThreadArgs {
    unsigned (*fn)(void*);
    void* arg;
};
DWORD beginThreadTrampoline(void* p) {
    // Copied and freed before the call, because the function may leave through _endthreadex and
    // never return here.
    BeginThreadArgs a = *static_cast<BeginThreadArgs*>(p);
    delete static_cast<BeginThreadArgs*>(p);
    return a.fn(a.arg);
}
}  // namespace

uintptr_t _beginthreadex(void*, unsigned, unsigned (*start_address)(void*), void* arglist, unsigned initflag,
                         unsigned* thrdaddr) {
    if (!start_address) {
        // Failure follows the run-time library's convention, errno and a 0 result, instead of
        // relying on the last error alone.
        errno = EINVAL;
        return 0;
    }
    auto* args = new BeginThreadArgs{start_address, arglist};
    DWORD id = 0;
    HANDLE h = startWin32Thread(beginThreadTrampoline, args, initflag, &id);
    if (!h) {
        delete args;
        errno = EAGAIN;
        return 0;
    }
    if (thrdaddr) *thrdaddr = id;
    return reinterpret_cast<uintptr_t>(h);
}

void _endthreadex(unsigned retval) { throw ThreadExit{retval}; }

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
    auto* impl = new CriticalSectionImpl;
    // The clock is fixed here, so every thread that enters this section later waits on the
    // initialising thread's clock, whatever its own context is.
    impl->clock = currentClock();
    cs->impl = impl;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD) {
    // The spin count is ignored: a contended entry goes straight to waiting on the clock.
    InitializeCriticalSection(cs);
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
    delete static_cast<CriticalSectionImpl*>(cs->impl);
    // With impl null, deleting the section again does nothing; entering it needs a new
    // initialisation first.
    cs->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
    auto* impl = static_cast<CriticalSectionImpl*>(cs->impl);
    const DWORD tid = GetCurrentThreadId();
    std::unique_lock<std::mutex> lk(impl->clock->mutex());
    // The owner skips the wait and only deepens the count. For others the wait ends with the mutex
    // held and the owner 0, so no other thread can claim the section before the next line does.
    if (impl->owner != tid) impl->clock->waitUntil(lk, std::nullopt, [&] { return impl->owner == 0; });
    impl->owner = tid;
    ++impl->count;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
    auto* impl = static_cast<CriticalSectionImpl*>(cs->impl);
    const DWORD tid = GetCurrentThreadId();
    std::unique_lock<std::mutex> lk(impl->clock->mutex());
    if (impl->owner != 0 && impl->owner != tid) return FALSE;
    impl->owner = tid;
    ++impl->count;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
    auto* impl = static_cast<CriticalSectionImpl*>(cs->impl);
    std::unique_lock<std::mutex> lk(impl->clock->mutex());
    // A caller that does not own the section changes nothing and gets no error.
    if (impl->owner != GetCurrentThreadId() || impl->count == 0) return;
    // Entered twice, the count goes from 2 to 1 and the section stays owned; the second leave
    // reaches 0 and frees it. All of the clock's waiters wake and test again, and the first to
    // find the owner 0 takes the section.
    if (--impl->count == 0) {
        impl->owner = 0;
        impl->clock->notifyAll();
    }
}
