// Console control events from the process's signals.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>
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
};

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
    unsigned char b = static_cast<unsigned char>(sig);
    ssize_t r = ::write(dispatcher().pipe[1], &b, 1);
    (void)r;
    errno = saved;
}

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
        if (!handled || type == CTRL_CLOSE_EVENT || type == CTRL_SHUTDOWN_EVENT) terminateBySignal(sig);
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
