// The watchdog thread and its control block.
#include "compliance/framework/timeout_watch.h"

#include <atomic>
#include <mutex>

#include "platform/afx/core/afx.h"
#include "platform/afx/core/afxmt.h"
#include "platform/afx/core/afxthread.h"

namespace {

void storeFlag(ui8* flag, ui8 value) {
    if (flag) std::atomic_ref<ui8>(*flag).store(value);
}

}  // namespace

// Shared by the owner and the watch thread until the owner has joined the thread.
struct timeoutWatch::ControlBlock {
    // Auto-reset; the owner signals it to end the watch early.
    CEvent event{FALSE, FALSE};
    ui8* expired = nullptr;
    ui32 timeoutMs = 0;
    std::mutex m;
    bool done = false;  // guarded by m; once set the thread writes nothing
    CWinThread* thread = nullptr;

    static UINT Run(LPVOID param);
    bool isDone() {
        std::lock_guard<std::mutex> g(m);
        return done;
    }
};

UINT timeoutWatch::ControlBlock::Run(LPVOID param) {
    ControlBlock* b = static_cast<ControlBlock*>(param);
    // Waits the time out on the platform clock, or less when the owner ends the watch.
    b->event.Lock(b->timeoutMs);
    {
        std::lock_guard<std::mutex> g(b->m);
        if (!b->done) storeFlag(b->expired, 1);
        b->expired = nullptr;
    }
    // Ran out: stay until the owner ends the watch, so that ending it always finds a thread to join.
    while (!b->isDone()) b->event.Lock(INFINITE);
    return 0;
}

timeoutWatch::timeoutWatch() = default;

timeoutWatch::~timeoutWatch() { Cancel(); }

void timeoutWatch::Start(ui32 timeoutMs, ui8* expired) {
    Cancel();
    storeFlag(expired, 0);
    auto* b = new ControlBlock;
    b->expired = expired;
    b->timeoutMs = timeoutMs;
    CWinThread* t = AfxBeginThread(&ControlBlock::Run, b, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!t) {
        delete b;
        storeFlag(expired, 1);
        return;
    }
    t->m_bAutoDelete = FALSE;
    b->thread = t;
    block_ = b;
    t->ResumeThread();
}

void timeoutWatch::Cancel() {
    ControlBlock* b = block_;
    if (!b) return;
    block_ = nullptr;
    {
        std::lock_guard<std::mutex> g(b->m);
        b->done = true;
    }
    b->event.SetEvent();
    WaitForSingleObject(b->thread->m_hThread, INFINITE);
    delete b->thread;
    delete b;
}

bool timeoutWatch::IsSet(const ui8& flag) { return std::atomic_ref<ui8>(const_cast<ui8&>(flag)).load() != 0; }

namespace zedaz {
void linkedCommandNotOffered() { AfxThrowUserException(); }
}  // namespace zedaz
