// The current platform context: the one installable home of each layer's process-wide state.
// platform/base keeps the clock and the settings here; each layer above keeps its own state as a
// "layer" object of the context (win32: registry root, OS version, storage stack; afx: message-box
// handler, application object). Fixtures install their own context, so several stacks and drives
// can live in one test process.
//
// Lookup order of current(): the calling thread's own context (threads started by the platform
// inherit their creator's), else the process-wide one, else a default built from the settings file.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <typeindex>
#include <unordered_map>

#include "platform/base/clock.h"
#include "platform/base/settings.h"

namespace pf {

class Context : public std::enable_shared_from_this<Context> {
public:
    // Settings from the user's file; clock from "clock.mode" (real|scaled|virtual) and "clock.scale".
    static std::shared_ptr<Context> makeDefault();
    static std::shared_ptr<Context> make(std::shared_ptr<Settings> settings, std::shared_ptr<Clock> clock);
    static std::shared_ptr<Clock> clockFromSettings(const Settings& s);

    Clock& clock() const { return *clock_; }
    const std::shared_ptr<Clock>& clockPtr() const { return clock_; }
    Settings& settings() const { return *settings_; }
    const std::shared_ptr<Settings>& settingsPtr() const { return settings_; }

    // The layer object of type T, made on first use as T(Context&).
    template <class T>
    T& layer() {
        std::lock_guard<std::mutex> g(m_);
        auto it = layers_.find(std::type_index(typeid(T)));
        if (it != layers_.end()) return *static_cast<T*>(it->second.get());
        auto p = std::make_shared<T>(*this);
        T& ref = *p;
        layers_.emplace(std::type_index(typeid(T)), std::move(p));
        return ref;
    }
    template <class T>
    void setLayer(std::shared_ptr<T> obj) {
        std::lock_guard<std::mutex> g(m_);
        layers_[std::type_index(typeid(T))] = std::move(obj);
    }
    template <class T>
    bool hasLayer() const {
        std::lock_guard<std::mutex> g(m_);
        return layers_.count(std::type_index(typeid(T))) != 0;
    }

private:
    Context(std::shared_ptr<Settings> s, std::shared_ptr<Clock> c) : settings_(std::move(s)), clock_(std::move(c)) {}
    std::shared_ptr<Settings> settings_;
    std::shared_ptr<Clock> clock_;
    mutable std::mutex m_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> layers_;
};

Context& current();
std::shared_ptr<Context> currentPtr();
inline Clock& clock() { return current().clock(); }
inline Settings& settings() { return current().settings(); }

// Installs a context as the process-wide one for its lifetime (and restores the previous one).
class ScopedContext {
public:
    explicit ScopedContext(std::shared_ptr<Context> c);
    ~ScopedContext();
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;
    Context& get() const { return *mine_; }

private:
    std::shared_ptr<Context> mine_, previous_;
};

// Installs a context for the calling thread only.
class ThreadContextScope {
public:
    explicit ThreadContextScope(std::shared_ptr<Context> c);
    ~ThreadContextScope();
    ThreadContextScope(const ThreadContextScope&) = delete;
    ThreadContextScope& operator=(const ThreadContextScope&) = delete;

private:
    std::shared_ptr<Context> previous_;
};

// Starts a thread that inherits the caller's context and is registered with its clock from the
// moment of creation until fn returns. The thread is returned joinable.
std::thread startThread(std::function<void()> fn);

}  // namespace pf
