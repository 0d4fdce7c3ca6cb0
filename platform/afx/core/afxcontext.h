// The afx layer's context object: its process-wide state, one per platform context.
//
//   afx::AfxContext& c = afx::context();   // pf::current().layer<afx::AfxContext>()
//
// It holds the message-box handler (the window model installs its own; tests script answers), the
// string-table hook behind LoadString (the window model installs the program's resources), and the
// application object (set by the window model's CWinApp).
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/afx/core/afxtypes.h"
#include "platform/base/context.h"

class CWinThread;

namespace afx {

class AfxContext {
public:
    // text, MB_* type, help id -> the ID* of the button that answered.
    using MessageBoxHandler = std::function<int(const char* text, UINT type, UINT helpId)>;
    // string id -> the text, or false when the table has no such string.
    using StringLoader = std::function<bool(UINT id, std::string& text)>;

    explicit AfxContext(pf::Context& ctx);

    // Each returns the handler it replaced. An empty handler restores the default: the text is
    // written to stderr and the box answers with its default button (IDOK for MB_OK).
    MessageBoxHandler setMessageBoxHandler(MessageBoxHandler h);
    StringLoader setStringLoader(StringLoader l);

    int messageBox(const char* text, UINT type, UINT helpId);
    bool loadString(UINT id, std::string& text);

    // The application object (a CWinApp, set by the window model), or null.
    CWinThread* app() const;
    void setApp(CWinThread* app);

    pf::Context& platform() const { return ctx_; }

    // Threads of the class library (CWinThread) that have started and not yet ended.
    int runningThreads() const;
    // Threads of the class library started since the context was made (ended ones included).
    long long startedThreads() const;
    // Waits on the platform clock until none runs, at most `timeoutMs`; true when none runs.
    bool waitForThreads(DWORD timeoutMs);
    void threadStarted();
    void threadEnded();

private:
    pf::Context& ctx_;
    mutable std::mutex m_;
    MessageBoxHandler messageBox_;
    StringLoader strings_;
    CWinThread* app_ = nullptr;
    int running_ = 0;  // guarded by the clock's mutex, so that waits see it change
    long long started_ = 0;  // guarded by the clock's mutex
};

// The afx context of the current platform context.
AfxContext& context();

// Installs a message-box handler for a scope and restores the previous one afterwards.
class ScopedMessageBoxHandler {
public:
    explicit ScopedMessageBoxHandler(AfxContext::MessageBoxHandler h)
        : ctx_(context()), previous_(ctx_.setMessageBoxHandler(std::move(h))) {}
    ~ScopedMessageBoxHandler() { ctx_.setMessageBoxHandler(std::move(previous_)); }
    ScopedMessageBoxHandler(const ScopedMessageBoxHandler&) = delete;
    ScopedMessageBoxHandler& operator=(const ScopedMessageBoxHandler&) = delete;

private:
    AfxContext& ctx_;
    AfxContext::MessageBoxHandler previous_;
};

}  // namespace afx
