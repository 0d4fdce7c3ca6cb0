/*
 * Decides which platform context a call sees and passes that choice on to new threads. A lookup
 * takes the calling thread's own context first, without a lock, and otherwise the process-wide one
 * under gMutex, built from the default settings when it is first needed. The scope objects save
 * what was installed and put it back when destroyed, so scopes of one kind must end in reverse
 * order of creation.
 */
#include "platform/base/context.h"

#include <algorithm>
#include <cctype>

namespace pf {

namespace {
std::mutex gMutex;
std::shared_ptr<Context> gCurrent;
thread_local std::shared_ptr<Context> tlCurrent;
}  // namespace

std::shared_ptr<Clock> Context::clockFromSettings(const Settings& s) {
    std::string mode = s.getString("clock.mode", "real");
    std::transform(mode.begin(), mode.end(), mode.begin(), [](unsigned char c) { return std::tolower(c); });
    if (mode == "virtual") return Clock::makeVirtual();
    if (mode == "scaled") return Clock::makeScaled(s.getDouble("clock.scale", 10.0));
    // An unknown mode falls back to the real clock; letter case does not matter, as "Virtual" was
    // lowered to "virtual" above.
    return Clock::makeReal();
}

std::shared_ptr<Context> Context::makeDefault() {
    auto s = Settings::loadDefault();
    auto c = clockFromSettings(*s);
    return make(std::move(s), std::move(c));
}

std::shared_ptr<Context> Context::make(std::shared_ptr<Settings> settings, std::shared_ptr<Clock> clock) {
    if (!settings) settings = std::make_shared<Settings>();
    if (!clock) clock = clockFromSettings(*settings);
    return std::shared_ptr<Context>(new Context(std::move(settings), std::move(clock)));
}

std::shared_ptr<Context> currentPtr() {
    if (tlCurrent) return tlCurrent;
    std::lock_guard<std::mutex> g(gMutex);
    if (!gCurrent) gCurrent = Context::makeDefault();
    return gCurrent;
}

Context& current() {
    if (tlCurrent) return *tlCurrent;
    std::lock_guard<std::mutex> g(gMutex);
    // The default is built with gMutex held, and that mutex is not recursive, so nothing
    // makeDefault() calls may look up the process-wide context.
    if (!gCurrent) gCurrent = Context::makeDefault();
    // The process-wide context stays alive while installed; callers hold references only briefly.
    return *gCurrent;
}

ScopedContext::ScopedContext(std::shared_ptr<Context> c) : mine_(std::move(c)) {
    std::lock_guard<std::mutex> g(gMutex);
    previous_ = gCurrent;
    gCurrent = mine_;
}

ScopedContext::~ScopedContext() {
    std::lock_guard<std::mutex> g(gMutex);
    gCurrent = previous_;
}

ThreadContextScope::ThreadContextScope(std::shared_ptr<Context> c) : previous_(tlCurrent) { tlCurrent = std::move(c); }
ThreadContextScope::~ThreadContextScope() { tlCurrent = previous_; }

std::thread startThread(std::function<void()> fn) {
    auto ctx = currentPtr();
    auto pending = std::make_shared<Clock::PendingRegistration>(ctx->clock().preRegister());
    return std::thread([ctx, pending, fn = std::move(fn)]() mutable {
        ThreadContextScope scope(ctx);
        auto clock = ctx->clockPtr();
        pending->adopt();
        // Declared after scope, so it is destroyed first: the thread leaves the clock while its
        // context is still installed.
        struct Unreg {
            std::shared_ptr<Clock> c;
            ~Unreg() { c->unregisterCurrentThread(); }
        } unreg{clock};
        fn();
    });
}

}  // namespace pf
