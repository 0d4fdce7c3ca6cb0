// Synchronisation and threads: events, semaphores, mutexes, critical sections, waits and threads.
// Every wait goes through the platform clock (virtual time works); threads are started through
// pf::startThread, so they inherit the creator's context and are registered with its clock.
// Object names are accepted and ignored: objects are never shared between processes.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/win32/errors.h"
#include "platform/win32/kernel.h"
#include "platform/win32/types.h"

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#define WAIT_IO_COMPLETION 0x000000C0L
#define WAIT_TIMEOUT 258L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 259L

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN (MAXLONG)

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef LPTHREAD_START_ROUTINE PTHREAD_START_ROUTINE;

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName);
inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES a, BOOL manual, BOOL initial, LPCSTR name) {
    return CreateEventA(a, manual, initial, name);
}
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount, LONG lMaximumCount,
                        LPCSTR lpName);
inline HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES a, LONG initial, LONG maximum, LPCSTR name) {
    return CreateSemaphoreA(a, initial, maximum, name);
}
BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES a, BOOL owner, LPCSTR name) { return CreateMutexA(a, owner, name); }
BOOL ReleaseMutex(HANDLE hMutex);

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
DWORD ResumeThread(HANDLE hThread);
[[noreturn]] void ExitThread(DWORD dwExitCode);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int GetThreadPriority(HANDLE hThread);
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
DWORD GetThreadId(HANDLE Thread);
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
BOOL SwitchToThread();

// The run-time library's thread start (process.h).
uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned (*start_address)(void*), void* arglist,
                         unsigned initflag, unsigned* thrdaddr);
[[noreturn]] void _endthreadex(unsigned retval);

// Critical sections: recursive locks whose waits go through the platform clock.
typedef struct _CRITICAL_SECTION {
    void* impl;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;
void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

inline LONG InterlockedIncrement(LONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* p, LONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchangeAdd(LONG volatile* p, LONG v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }
inline LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

namespace pf::win32 {

// Semaphores and mutexes keep their state in one atomic word, so that an uncontended wait or
// release is a compare-and-swap and never touches the clock. The word also counts the waits in
// progress (beginWaitLocked); while there is one, every change goes through the clock's mutex and
// a release wakes the waiters, so the clock sees who waits exactly as before.
constexpr uint64_t kWaiterShift = 33;
constexpr uint64_t kWaiterUnit = uint64_t(1) << kWaiterShift;
inline bool hasWaiters(uint64_t s) { return (s >> kWaiterShift) != 0; }

// Wakes the waiters of an object whose state just changed outside the clock's mutex.
void wakeWaiters(Waitable& w);

// The semaphore behind CreateSemaphore's handles, in the open so that a caller holding one (the
// class library's CSemaphore) takes and releases it without a call when nobody waits.
class SemaphoreObject final : public Waitable {
public:
    // The word: the count in the low 32 bits, the waits above.
    SemaphoreObject(std::shared_ptr<Clock> c, LONG initial, LONG maximum)
        : Waitable(ObjectKind::Semaphore, std::move(c)), state_(static_cast<uint32_t>(initial)), max_(maximum) {}
    bool signaledLocked(DWORD) const override { return count(state_.load(std::memory_order_acquire)) > 0; }
    bool acquireLocked(DWORD) override {
        state_.fetch_sub(1, std::memory_order_acq_rel);
        return false;
    }
    bool tryAcquireFast() override {
        uint64_t s = state_.load(std::memory_order_relaxed);
        while (!hasWaiters(s) && count(s) > 0)
            if (state_.compare_exchange_weak(s, s - 1, std::memory_order_acquire, std::memory_order_relaxed))
                return true;
        return false;
    }
    void beginWaitLocked() override { state_.fetch_add(kWaiterUnit, std::memory_order_acq_rel); }
    void endWaitLocked() override { state_.fetch_sub(kWaiterUnit, std::memory_order_acq_rel); }

    // Any thread, without the clock's mutex: ReleaseSemaphore's error, or 0.
    DWORD post(LONG n, LONG* previous) {
        if (n <= 0) return ERROR_INVALID_PARAMETER;
        uint64_t s = state_.load(std::memory_order_relaxed);
        for (;;) {
            const LONG c = count(s);
            if (n > max_ - c) return ERROR_TOO_MANY_POSTS;
            if (state_.compare_exchange_weak(s, s + static_cast<uint64_t>(n), std::memory_order_acq_rel,
                                             std::memory_order_relaxed)) {
                if (previous) *previous = c;
                break;
            }
        }
        if (hasWaiters(s)) wakeWaiters(*this);
        return 0;
    }

private:
    static LONG count(uint64_t s) { return static_cast<LONG>(static_cast<uint32_t>(s)); }
    std::atomic<uint64_t> state_;
    const LONG max_;
};

// Waits for one (all == false) or all of the objects, WaitForMultipleObjects' results. The objects
// must share one clock.
DWORD waitForObjects(const std::vector<Waitable*>& objects, bool all, DWORD milliseconds);

// The object behind a handle that can be waited on (ERROR_INVALID_HANDLE and an empty reference
// for a bad handle), for a caller that keeps it and then waits and releases without the lookup.
Ref<Waitable> waitableOf(HANDLE h);
// WaitForSingleObject on the object itself: a free semaphore or mutex nobody waits for is taken at
// once; anything else waits through the clock.
DWORD waitForObjectSlowly(Waitable& object, DWORD milliseconds);
inline DWORD waitForObject(Waitable& object, DWORD milliseconds) {
    return object.tryAcquireFast() ? WAIT_OBJECT_0 : waitForObjectSlowly(object, milliseconds);
}
// ReleaseSemaphore and ReleaseMutex on the object itself (FALSE with the last error set, as they).
BOOL releaseSemaphoreObject(Waitable& object, LONG count, LONG* previous);
BOOL releaseMutexObject(Waitable& object);

}  // namespace pf::win32
