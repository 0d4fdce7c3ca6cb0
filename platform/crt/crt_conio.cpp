#include "platform/crt/crt_conio.h"

#include <cstdio>
#include <mutex>

#include "platform/base/context.h"

namespace crt {

namespace {

// The run-time's console state in one context.
struct ConsoleState {
    explicit ConsoleState(pf::Context&) {}
    std::mutex m;
    std::shared_ptr<KeySource> source;
    int pushedBack = -1;
};

ConsoleState& console() { return pf::current().layer<ConsoleState>(); }

}  // namespace

void setKeySource(std::shared_ptr<KeySource> source) {
    auto& c = console();
    std::lock_guard<std::mutex> g(c.m);
    c.source = std::move(source);
}

std::shared_ptr<KeySource> keySource() {
    auto& c = console();
    std::lock_guard<std::mutex> g(c.m);
    return c.source;
}

}  // namespace crt

int _kbhit() {
    auto& c = crt::console();
    std::shared_ptr<crt::KeySource> s;
    {
        std::lock_guard<std::mutex> g(c.m);
        if (c.pushedBack >= 0) return 1;
        s = c.source;
    }
    return s && s->keyPending() ? 1 : 0;
}

int _getch() {
    auto& c = crt::console();
    std::shared_ptr<crt::KeySource> s;
    {
        std::lock_guard<std::mutex> g(c.m);
        if (c.pushedBack >= 0) {
            int k = c.pushedBack;
            c.pushedBack = -1;
            return k;
        }
        s = c.source;
    }
    return s ? s->readKey() : '\r';
}

int _getche() {
    int k = _getch();
    if (k > 0 && k < 256) std::putchar(k);
    return k;
}

int _ungetch(int c) {
    auto& con = crt::console();
    std::lock_guard<std::mutex> g(con.m);
    if (con.pushedBack >= 0 || c < 0) return EOF;
    con.pushedBack = c & 0xFF;
    return con.pushedBack;
}
