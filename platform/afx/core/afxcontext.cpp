/*
 * Sends message boxes and string lookups to replaceable callbacks and counts the class library's
 * threads. AfxMessageBox reaches the current context's messageBox, which asks the installed
 * handler or falls back to defaultButton. The mutex m_ guards the callbacks and application
 * pointer, while the platform clock's mutex guards the thread counts. Calls to threadStarted and
 * threadEnded must pair up, since waitForThreads waits for the running count to reach zero.
 */
#include "platform/afx/core/afxcontext.h"

#include <string>

#include "platform/afx/core/afxmsgbox.h"
#include "platform/afx/core/afxstr.h"
#include "platform/win32/system.h"

namespace afx {

AfxContext::AfxContext(pf::Context& ctx) : ctx_(ctx) {}

AfxContext::MessageBoxHandler AfxContext::setMessageBoxHandler(MessageBoxHandler h) {
    std::lock_guard<std::mutex> g(m_);
    // The swap leaves the old handler in the parameter, so installing and fetching are one step
    // under the lock.
    std::swap(messageBox_, h);
    return h;
}

AfxContext::StringLoader AfxContext::setStringLoader(StringLoader l) {
    std::lock_guard<std::mutex> g(m_);
    std::swap(strings_, l);
    return l;
}

int AfxContext::messageBox(const char* text, UINT type, UINT helpId) {
    MessageBoxHandler h;
    {
        std::lock_guard<std::mutex> g(m_);
        // The handler is copied so that it runs without m_ held; one that calls back into this
        // context would otherwise lock the same mutex twice.
        h = messageBox_;
    }
    if (h) return h(text ? text : "", type, helpId);
    // Nobody to ask: show the text where a person may read it and take the default button.
    pf::win32::writeStandardError(std::string(text ? text : "") + "\n");
    return defaultButton(type);
}

bool AfxContext::loadString(UINT id, std::string& text) {
    StringLoader l;
    {
        std::lock_guard<std::mutex> g(m_);
        l = strings_;
    }
    return l && l(id, text);
}

CWinThread* AfxContext::app() const {
    std::lock_guard<std::mutex> g(m_);
    return app_;
}

void AfxContext::setApp(CWinThread* app) {
    std::lock_guard<std::mutex> g(m_);
    app_ = app;
}

int AfxContext::runningThreads() const {
    std::lock_guard<std::mutex> g(ctx_.clock().mutex());
    return running_;
}

long long AfxContext::startedThreads() const {
    std::lock_guard<std::mutex> g(ctx_.clock().mutex());
    return started_;
}

bool AfxContext::waitForThreads(DWORD timeoutMs) {
    pf::Clock& c = ctx_.clock();
    std::unique_lock<std::mutex> lk(c.mutex());
    // The count is tested under the clock's mutex, the one threadEnded holds while changing it, so
    // no change slips between test and wait.
    return c.waitFor(lk, pf::Ms(timeoutMs), [this] { return running_ == 0; });
}

void AfxContext::threadStarted() {
    std::lock_guard<std::mutex> g(ctx_.clock().mutex());
    ++running_;
    ++started_;
}

void AfxContext::threadEnded() {
    std::lock_guard<std::mutex> g(ctx_.clock().mutex());
    --running_;
    ctx_.clock().notifyAll();
}

AfxContext& context() { return pf::current().layer<AfxContext>(); }

int defaultButton(UINT nType) {
    static constexpr int kButtons[7][3] = {
        {IDOK, IDOK, IDOK},
        {IDOK, IDCANCEL, IDCANCEL},
        {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, IDNO},
        {IDRETRY, IDCANCEL, IDCANCEL},
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
    };
    UINT kind = nType & MB_TYPEMASK;
    // The row is the box type and the column the default-button number. MB_YESNOCANCEL with
    // MB_DEFBUTTON2 is 0x103, giving row 3, column 1, IDNO; a fourth button falls back to column
    // 0.
    UINT def = (nType & MB_DEFMASK) >> 8;
    if (kind > 6) return IDOK;
    return kButtons[kind][def > 2 ? 0 : def];
}

}  // namespace afx

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    return afx::context().messageBox(lpszText, nType, nIDHelp);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    // A help id of -1 means none was given, so the prompt's own id serves.
    return afx::context().messageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
