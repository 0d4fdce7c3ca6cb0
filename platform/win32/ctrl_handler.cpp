// Console control events from the process's signals.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/context.h"
#include "platform/win32/errors.h"
#include "platform/win32/system.h"

namespace {

struct Registration {
    PHANDLER_ROUTINE fn;
    std::shared_ptr<pf::Context> ctx;
};

// Signals belong to the process, so their dispatcher does too: one list of handlers, each
// remembering the context it was added from.
struct Dispatcher {
    std::mutex m;
    std::vector<Registration> handlers;
    bool ignoreCtrlC = false;
    bool installed = false;
    int pipe[2] = {-1, -1};
    // The program's normal end on SIGINT, SIGHUP and SIGTERM (endProgramOnSignals).
    std::function<void(int)> endRequest;
    std::shared_ptr<pf::Context> endContext;
    std::function<void()> endPoint;
    std::thread::id endPointThread;
    int endEvent[2] = {-1, -1};  // readable once the end was asked for
};

// Read by the signal handler, so lock-free atomics outside the dispatcher's lock: whether the
// program's end was asked for (a second signal then ends the process at once), whether the program
// holds its end (a second signal is then told to it instead) and whether Ctrl-C is ignored.
std::atomic<bool> gEndAsked{false};
std::atomic<bool> gEndHeld{false};
std::atomic<bool> gReadersWaitedFor{false};
std::atomic<bool> gIgnoreCtrlC{false};
static_assert(std::atomic<bool>::is_always_lock_free);

bool endsTheProgram(int sig) { return sig == SIGINT || sig == SIGHUP || sig == SIGTERM; }

Dispatcher& dispatcher() {
    static Dispatcher* d = new Dispatcher;
    return *d;
}

const int kSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

DWORD ctrlTypeOf(int sig) {
    switch (sig) {
        case SIGINT: return CTRL_C_EVENT;
        case SIGQUIT: return CTRL_BREAK_EVENT;
        case SIGHUP: return CTRL_CLOSE_EVENT;
        default: return CTRL_SHUTDOWN_EVENT;
    }
}

void onSignal(int sig) {
    int saved = errno;
    if (gEndAsked.load() && !gEndHeld.load() && endsTheProgram(sig) &&
        !(sig == SIGINT && gIgnoreCtrlC.load())) {
        // The program is ending (saving its tapes): a second signal ends it at once. The signal
        // comes again as soon as this handler returns, with its default action.
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        ::sigaction(sig, &sa, nullptr);
        ::raise(sig);
        errno = saved;
        return;
    }
    unsigned char b = static_cast<unsigned char>(sig);
    ssize_t r = ::write(dispatcher().pipe[1], &b, 1);
    (void)r;
    errno = saved;
}

// A write to a pipe or socket whose reader went away fails (EPIPE) instead of ending the process;
// the program that made it decides what that means. A handler of its own rather than the signal
// ignored, so that a program the process starts gets the default again.
void onBrokenPipe(int) {}

void terminateBySignal(int sig) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
    ::kill(::getpid(), sig);
}

void dispatchLoop() {
    Dispatcher& d = dispatcher();
    for (;;) {
        unsigned char b;
        ssize_t n = ::read(d.pipe[0], &b, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        int sig = b;
        DWORD type = ctrlTypeOf(sig);
        std::vector<Registration> list;
        bool ignore;
        {
            std::lock_guard<std::mutex> g(d.m);
            list = d.handlers;
            ignore = d.ignoreCtrlC;
        }
        if (type == CTRL_C_EVENT && ignore) continue;
        bool handled = false;
        for (auto it = list.rbegin(); it != list.rend() && !handled; ++it) {
            pf::ThreadContextScope scope(it->ctx);
            // Registered while the handler runs, so that its waits see virtual time stand still.
            pf::ClockThreadScope reg(it->ctx->clockPtr());
            handled = it->fn(type) != FALSE;
        }
        if (handled && type != CTRL_CLOSE_EVENT && type != CTRL_SHUTDOWN_EVENT) continue;
        // The program ends through its own normal end when it has one, asked for from here (never
        // from the signal handler); a second signal while it ends ends it at once, unless the
        // program holds its end: then it is told of that signal too.
        std::function<void(int)> request;
        std::shared_ptr<pf::Context> ctx;
        {
            std::lock_guard<std::mutex> g(d.m);
            if (endsTheProgram(sig) && d.endRequest && (!gEndAsked.load() || gEndHeld.load())) {
                request = d.endRequest;
                ctx = d.endContext;
                if (!gEndAsked.exchange(true)) {
                    const char b = 1;
                    ssize_t w = ::write(d.endEvent[1], &b, 1);
                    (void)w;
                }
            }
        }
        if (!request) {
            terminateBySignal(sig);
            continue;
        }
        pf::ThreadContextScope scope(ctx);
        request(sig);
    }
}

bool installLocked(Dispatcher& d) {
    if (d.installed) return true;
    if (::pipe2(d.pipe, O_CLOEXEC) != 0) return false;
    std::thread(dispatchLoop).detach();  // blocks in read(): never registered with a clock
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
    sa.sa_handler = onBrokenPipe;
    ::sigaction(SIGPIPE, &sa, nullptr);
    d.installed = true;
    return true;
}

}  // namespace

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE HandlerRoutine, BOOL Add) {
    Dispatcher& d = dispatcher();
    std::lock_guard<std::mutex> g(d.m);
    if (!installLocked(d)) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return FALSE;
    }
    if (!HandlerRoutine) {
        d.ignoreCtrlC = Add != FALSE;
        gIgnoreCtrlC = d.ignoreCtrlC;
        return TRUE;
    }
    if (Add) {
        d.handlers.push_back({HandlerRoutine, pf::currentPtr()});
        return TRUE;
    }
    for (auto it = d.handlers.rbegin(); it != d.handlers.rend(); ++it) {
        if (it->fn == HandlerRoutine) {
            d.handlers.erase(std::next(it).base());
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

namespace pf::win32 {

bool endProgramOnSignals(std::function<void(int)> request, std::function<void()> endPoint) {
    Dispatcher& d = dispatcher();
    {
        std::lock_guard<std::mutex> g(d.m);
        if (d.endEvent[0] < 0 && ::pipe2(d.endEvent, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        if (!installLocked(d)) return false;
        d.endRequest = std::move(request);
        d.endPoint = std::move(endPoint);
        d.endPointThread = std::this_thread::get_id();
    }
    // The context the request runs in is the caller's; a program's is made here, from its settings
    // file, which may take a while: a stop meanwhile is taken, and the reading gives way to it.
    pf::Settings::setStopCheck(&programEndRequested);
    auto ctx = pf::currentPtr();
    std::lock_guard<std::mutex> g(d.m);
    d.endContext = std::move(ctx);
    return true;
}

bool requestProgramEnd(int signal) {
    std::function<void(int)> request;
    std::shared_ptr<pf::Context> ctx;
    {
        Dispatcher& d = dispatcher();
        std::lock_guard<std::mutex> g(d.m);
        if (!d.endRequest || gEndAsked.exchange(true)) return false;
        request = d.endRequest;
        ctx = d.endContext;
        const char b = 1;
        ssize_t w = ::write(d.endEvent[1], &b, 1);
        (void)w;
    }
    pf::ThreadContextScope scope(ctx);
    request(signal);
    return true;
}

bool programEndRequested() { return gEndAsked.load(); }

void holdProgramEnd(bool held) { gEndHeld = held; }

bool programEndHeld() { return gEndHeld.load(); }

void waitForSlowReaders(bool wait) { gReadersWaitedFor = wait; }

bool programEndWaitsForReaders() { return gEndHeld.load() || gReadersWaitedFor.load(); }

int programEndEvent() {
    Dispatcher& d = dispatcher();
    std::lock_guard<std::mutex> g(d.m);
    return d.endEvent[0];
}

void programEndPoint() {
    if (!gEndAsked.load()) return;
    std::function<void()> end;
    {
        Dispatcher& d = dispatcher();
        std::lock_guard<std::mutex> g(d.m);
        if (d.endPointThread != std::this_thread::get_id()) return;
        end = std::exchange(d.endPoint, nullptr);
    }
    if (end) end();
}

}  // namespace pf::win32
