/*
 * Keeps an in-process model of windows, menus, fonts, icons and timers and runs the message loop
 * over it. A handle is a key into a map, and the objects found through it belong to the UiContext.
 * The first thread to create a window becomes the user-interface thread; work from other threads
 * is queued in calls_ and carried out there by nextMessage. A message reaches a window through
 * deliver, which prefers the attached CWnd and otherwise falls back to nativeProc. The queues,
 * timers_ and live_ are shared between threads under the clock's mutex, and adding work to them is
 * followed by a wake of the driver.
 */
#include "platform/afx/ui/model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/afx/ui/afxcmn.h"
#include "platform/afx/ui/afxwin.h"
#include "platform/afx/ui/driver.h"

namespace afx::ui {

// Class names are compared without regard to case, as Windows does, so "richedit50w" gives
// Kind::RichEdit. A name that matches nothing is a plain window, not an error.
Kind kindOfClass(const std::string& c) {
    auto is = [&](const char* n) { return strcasecmp(c.c_str(), n) == 0; };
    if (is(wc::Button)) return Kind::Button;
    if (is(wc::Edit)) return Kind::Edit;
    if (is(wc::Static)) return Kind::Static;
    if (is(wc::ListBox)) return Kind::ListBox;
    if (is(wc::ComboBox)) return Kind::ComboBox;
    if (is(wc::ScrollBar)) return Kind::ScrollBar;
    if (is(wc::ListView)) return Kind::ListView;
    if (is(wc::Progress)) return Kind::Progress;
    if (is(wc::RichEdit) || is("RichEdit") || is("RICHEDIT50W") || is("RichEdit20W")) return Kind::RichEdit;
    if (is(wc::Dialog)) return Kind::Dialog;
    if (is(TOOLBARCLASSNAMEA)) return Kind::ToolBar;
    if (is(STATUSCLASSNAMEA)) return Kind::StatusBar;
    return Kind::Window;
}

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Window: return "window";
        case Kind::Dialog: return "dialog";
        case Kind::Button: return "button";
        case Kind::Edit: return "edit";
        case Kind::Static: return "static";
        case Kind::ListBox: return "listbox";
        case Kind::ComboBox: return "combobox";
        case Kind::ListView: return "listview";
        case Kind::Progress: return "progress";
        case Kind::RichEdit: return "richedit";
        case Kind::ToolBar: return "toolbar";
        case Kind::StatusBar: return "statusbar";
        case Kind::ScrollBar: return "scrollbar";
    }
    // A value that matches no case is named like a plain window, in line with the fallback of
    // kindOfClass.
    return "window";
}

// Gives the thickness of the frame on each side. The frame styles exclude one another in order of
// thickness, while the edge styles add to whichever was chosen. A top-level window with
// WS_CAPTION, WS_THICKFRAME and a menu gets 4 at the left, right and bottom, and 4 + 19 + 19 = 42
// at the top.
NonClient nonClientOf(DWORD style, DWORD exStyle, bool hasMenu, bool isChild) {
    NonClient n;
    int border = 0;
    if (style & WS_THICKFRAME)
        border = 4;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        border = 3;
    else if (style & WS_BORDER)
        border = 1;
    if (exStyle & WS_EX_CLIENTEDGE) border += 2;
    if (exStyle & WS_EX_STATICEDGE) border += 1;
    n.left = n.right = n.bottom = n.top = border;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a plain
    // non-zero test would give a title bar to a window that has just a border.
    if ((style & WS_CAPTION) == WS_CAPTION) n.top += 19;
    if (hasMenu && !isChild) n.top += 19;
    return n;
}

// The client area in its own coordinates, so left and top are 0. A window smaller than its frame
// gets an empty area instead of a negative one: a height of 20 with 42 above and 4 below would be
// -26 and becomes 0.
RECT Window::clientRect() const {
    NonClient n = nonClientOf(style, exStyle, menu != nullptr, (style & WS_CHILD) != 0);
    RECT r{0, 0, rect.right - rect.left - n.left - n.right, rect.bottom - rect.top - n.top - n.bottom};
    if (r.right < 0) r.right = 0;
    if (r.bottom < 0) r.bottom = 0;
    return r;
}

// Offsets at which the lines of the text begin, computed on demand and kept. The stored result is
// recognised by the text's length alone, so code that changes the text without changing its length
// has to invalidate lineStartsOf_.
const std::vector<int>& Window::lineStarts() const {
    const int n = text.GetLength();
    if (lineStartsOf_ == n) return lineStarts_;
    lineStarts_.assign(1, 0);
    const char* t = text.GetString();
    if (!std::memchr(t, '\r', static_cast<size_t>(n))) {
        // Only "\n" ends lines (a log's text): the library's search finds each.
        for (const char* p = t;
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(t + n - p)))); ++p)
            lineStarts_.push_back(static_cast<int>(p - t) + 1);
        lineStartsOf_ = n;
        return lineStarts_;
    }
    // With a '\r' present, "\r\n", a lone '\r' and a lone '\n' each end one line.
    for (int i = 0; i < n; ++i) {
        if (t[i] == '\r') {
            // Steps over the '\n' of a pair, which would otherwise count as a second line break.
            if (i + 1 < n && t[i + 1] == '\n') ++i;
            lineStarts_.push_back(i + 1);
        } else if (t[i] == '\n') {
            lineStarts_.push_back(i + 1);
        }
    }
    lineStartsOf_ = n;
    return lineStarts_;
}

// Uses the same insets as clientRect, so the two agree: this is where the client area's (0, 0)
// lies, measured from the window's top left corner.
POINT Window::clientOrigin() const {
    NonClient n = nonClientOf(style, exStyle, menu != nullptr, (style & WS_CHILD) != 0);
    return POINT{n.left, n.top};
}

// Widths of the printable characters of MS Sans Serif 8 at 96 dpi (character cell height 11).
static const unsigned char kCharWidths[95] = {
    3, 3, 4, 7, 6, 9, 7, 2, 3, 3, 5, 7, 3, 3, 3, 3,   // ' ' .. '/'
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6,                     // digits
    3, 3, 7, 7, 7, 6, 11,                              // ':' .. '@'
    7, 7, 7, 8, 7, 6, 8, 8, 3, 5, 7, 6, 9, 8, 8, 7, 8, 7, 7, 6, 8, 7, 11, 7, 7, 7,  // A..Z
    3, 3, 3, 5, 6, 3,                                  // '[' .. '`'
    6, 6, 5, 6, 6, 3, 6, 6, 2, 2, 5, 2, 8, 6, 6, 6, 6, 3, 5, 3, 6, 5, 8, 5, 5, 5,  // a..z
    4, 2, 4, 7,                                        // '{' .. '~'
};

namespace {
// The text's size as the driver draws it in the font (a window without a font of its own shows
// the default GUI font), when the driver draws text.
bool drawnExtent(HFONT font, const CString& text, SIZE& size) {
    UiContext& u = ui();
    const FontObject* f = u.findFont(font ? font : u.defaultGuiFont());
    // False for an unknown font or a driver that does not measure text; textWidth and textHeight
    // then work from their own figures.
    return f && u.driver().textExtent(*f, text, size);
}
}  // namespace

// Without a measurement from the driver, adds up the table's widths, which hold for a height of
// 11, and scales the sum to the font's height. "Hi" is 8 + 2 = 10 wide at height 11 and 20 at
// height 22.
int textWidth(HFONT font, const CString& text) {
    if (SIZE s{0, 0}; drawnExtent(font, text, s)) return s.cx;
    int height = 11;
    if (const FontObject* f = ui().findFont(font))
        if (f->logFont.lfHeight != 0) height = std::abs(static_cast<int>(f->logFont.lfHeight));
    int w = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The test keeps the index within the table's 95 entries; control characters and bytes
        // from 127 up count as 6.
        w += (c >= 32 && c < 127) ? kCharWidths[c - 32] : 6;
    }
    return MulDiv(w, height, 11);
}

// The empty string is measured for its line height alone. A driver that reports no height is
// treated like one that cannot measure, and the result is the font's height plus 2, so 13 for the
// height of 11.
int textHeight(HFONT font) {
    if (SIZE s{0, 0}; drawnExtent(font, CString(), s) && s.cy > 0) return s.cy;
    int height = 11;
    if (const FontObject* f = ui().findFont(font))
        if (f->logFont.lfHeight != 0) height = std::abs(static_cast<int>(f->logFont.lfHeight));
    // The sign of lfHeight was dropped above, so -11 and 11 give the same result here.
    return height + 2;
}

// ---------------------------------------------------------------------------------------------

UiContext::UiContext(pf::Context& ctx) : ctx_(ctx), headless_(std::make_shared<HeadlessDriver>()) {
    // Initial hooks that can be called at once: the first reports success and the second does
    // nothing.
    oleInit = [] { return TRUE; };
    enableControlContainer = [] {};
}

// The CWnd objects attached to windows are not owned here and may live longer than the context, so
// their handles are cleared to leave none pointing at a window that is gone.
UiContext::~UiContext() {
    for (auto& [h, t] : temps_) t->m_hWnd = nullptr;
    for (auto& [h, w] : windows_)
        if (w->wnd) w->wnd->m_hWnd = nullptr;
    // Each object is released while the map still holds it; clearing the map afterwards frees it.
    for (auto& [h, o] : tempObjects) releaseTemporary(o.get());
    tempObjects.clear();
}

// Gives the same id for the same name, whatever its case. Ids are counted from 0xC000 by the map's
// size: the first name gets 0xC000, the second 0xC001. Entries must therefore never be erased, or
// an id could be given out twice.
UINT UiContext::registerMessage(const CString& name) {
    std::string key(name.GetString());
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = registered_.find(key);
    if (it != registered_.end()) return it->second;
    UINT id = 0xC000 + static_cast<UINT>(registered_.size());
    // The range ends at 0xFFFF, which leaves room for 16384 names. After that the result is 0, and
    // the name is not stored.
    if (id > 0xFFFF) return 0;
    registered_.emplace(key, id);
    return id;
}

UiContext& ui() {
    UiContext& u = pf::current().layer<UiContext>();
    // This runs at each call of ui(), so hookMessageBoxes has to tolerate being repeated.
    u.hookMessageBoxes();
    return u;
}

// The first caller wins: while a thread is bound, a further call changes nothing, whichever thread
// makes it.
void UiContext::bindUiThread() {
    std::lock_guard<std::mutex> g(clock().mutex());
    if (!bound_) {
        uiThread_ = std::this_thread::get_id();
        bound_ = true;
    }
}

// Calls still queued are carried out here, on the unbinding thread, because no loop will fetch
// them any more and threads blocked in runOnUiThread would wait for ever. Clearing bound_ in the
// same locked section as the swap keeps new calls from entering the queue in between.
void UiContext::unbindUiThread() {
    std::deque<std::shared_ptr<UiCall>> calls;
    {
        std::lock_guard<std::mutex> g(clock().mutex());
        bound_ = false;
        uiThread_ = std::thread::id{};
        calls.swap(calls_);
    }
    // Runs without the mutex, since a call may itself post messages or set timers, which lock it.
    // An exception is kept for the waiting caller and does not stop the remaining calls.
    for (auto& c : calls) {
        try {
            c->fn();
        } catch (...) {
            c->error = std::current_exception();
        }
        std::lock_guard<std::mutex> g(clock().mutex());
        c->done = true;
        clock().notifyAll();
    }
}

bool UiContext::hasUiThread() const { return bound_; }

// While no thread is bound, every thread counts as the user-interface thread and works directly.
bool UiContext::isUiThread() const { return !bound_ || uiThread_.load() == std::this_thread::get_id(); }

// Runs fn on the user-interface thread and returns when it has finished, passing on what it threw.
// From another thread this blocks until the bound thread reaches nextMessage or unbinds, so the
// caller must not hold the clock's mutex or anything fn needs.
void UiContext::runOnUiThread(const std::function<void()>& fn) {
    if (isUiThread()) {
        fn();
        return;
    }
    auto call = std::make_shared<UiCall>();
    call->fn = fn;
    {
        std::unique_lock<std::mutex> lk(clock().mutex());
        // The thread may have been unbound since the first test, which was made without the mutex;
        // a call queued now would find nobody to run it.
        if (!bound_) {
            lk.unlock();
            fn();
            return;
        }
        calls_.push_back(call);
        clock().notifyAll();
    }
    wakeDriver();
    {
        std::unique_lock<std::mutex> lk(clock().mutex());
        clock().waitUntil(lk, std::nullopt, [&] { return call->done; });
    }
    if (call->error) std::rethrow_exception(call->error);
}

void UiContext::requestEnd() {
    // Set before the empty call is posted, so that the round it causes already sees the request.
    endRequested_ = true;
    // A round of the user-interface thread's loop, which serves the request.
    if (!postToUiThread([] {})) wakeDriver();
}

// Queues fn without waiting for it. Unlike runOnUiThread it does not run fn when no thread is
// bound but returns false, and an exception from fn is stored without being passed to the poster.
bool UiContext::postToUiThread(std::function<void()> fn) {
    auto call = std::make_shared<UiCall>();
    call->fn = std::move(fn);
    {
        std::lock_guard<std::mutex> lk(clock().mutex());
        if (!bound_) return false;
        calls_.push_back(call);
        clock().notifyAll();
    }
    wakeDriver();
    return true;
}

// Installs a driver and hands back the former one; a null driver brings the headless one back into
// use. It must not be called from inside a driver's wake(), as it would wait for that very call to
// end.
std::shared_ptr<Driver> UiContext::setDriver(std::shared_ptr<Driver> d) {
    std::unique_lock<std::mutex> lk(clock().mutex());
    // A driver may go (its owner destroys it next) only once no thread is inside its wake().
    clock().waitUntil(lk, std::nullopt, [this] { return wakes_ == 0; });
    std::swap(driver_, d);
    return d;
}

// Calls wake() without the mutex, so the driver may take locks of its own. Raising wakes_ in the
// same locked section that picks the driver is what lets setDriver see that it is still in use.
void UiContext::wakeDriver() {
    std::shared_ptr<Driver> d;
    {
        std::lock_guard<std::mutex> g(clock().mutex());
        d = driver_ ? driver_ : headless_;
        ++wakes_;
    }
    d->wake();
    std::lock_guard<std::mutex> g(clock().mutex());
    if (--wakes_ == 0) clock().notifyAll();
}

// The reference is used after the mutex is released, so it holds just as long as the driver stays
// installed.
Driver& UiContext::driver() const {
    std::lock_guard<std::mutex> g(clock().mutex());
    return driver_ ? *driver_ : *headless_;
}

std::shared_ptr<const ResourceSet> UiContext::setResources(std::shared_ptr<const ResourceSet> r) {
    std::swap(resources_, r);
    return r;
}

// With no resources set, lookups go to an empty set, which spares callers a null test.
const ResourceSet& UiContext::resources() const {
    static const ResourceSet empty;
    return resources_ ? *resources_ : empty;
}

// One counter serves windows, menus, fonts and all the other objects, so a value stands for one
// object of one kind. deleteObject relies on this when it tries a handle in one map after another.
HANDLE UiContext::newHandle() {
    nextHandle_ += 4;
    return reinterpret_cast<HANDLE>(nextHandle_);
}

// ---------------------------------------------------------------------------------------------
// Windows.

HWND UiContext::createWindow(const CreateParams& p) {
    // Must precede the thread test: without a bound thread that test passes for everyone, and this
    // makes the creator of the first window the user-interface thread.
    bindUiThread();
    if (!isUiThread()) {
        HWND r = nullptr;
        // Capturing by reference works because runOnUiThread returns only after the lambda has
        // run.
        runOnUiThread([&] { r = createWindow(p); });
        return r;
    }
    auto w = std::make_unique<Window>();
    HWND h = static_cast<HWND>(newHandle());
    w->handle = h;
    w->className = p.className;
    w->kind = kindOfClass(p.className);
    w->role = p.role;
    w->style = p.style;
    w->exStyle = p.exStyle;
    w->id = p.id;
    w->setText(p.text);
    w->parent = p.parent;
    // A child has a parent but no owner; destroyTree uses the owner to find the top-level windows
    // that go with another.
    w->owner = (p.style & WS_CHILD) ? nullptr : p.owner;
    w->rect = p.rect;
    w->menu = p.menu;
    w->thread = std::this_thread::get_id();
    if (w->kind == Kind::RichEdit && (p.style & ES_READONLY)) w->options |= ECO_READONLY;
    // The Window itself stays where it is on the heap when the pointer moves into the map, so this
    // reference remains valid.
    Window& ref = *w;
    windows_.emplace(h, std::move(w));
    if (p.parent) {
        if (Window* parent = find(p.parent)) parent->children.push_back(h);
    } else {
        topLevel_.push_back(h);
    }
    {
        std::lock_guard<std::mutex> g(clock().mutex());
        // live_ repeats the handles under the mutex, so that isWindow and post can check one from
        // any thread without touching windows_.
        live_.push_back(h);
    }
    // Attached before WM_CREATE is sent, so the program's object receives that message in its own
    // WindowProc.
    if (p.attach) attach(h, p.attach);
    driver().windowCreated(ref);
    if (p.sendCreate) {
        CREATESTRUCT cs{};
        cs.lpCreateParams = p.createParams;
        cs.hMenu = p.menu;
        cs.hwndParent = p.parent ? p.parent : p.owner;
        cs.x = p.rect.left;
        cs.y = p.rect.top;
        cs.cx = p.rect.right - p.rect.left;
        cs.cy = p.rect.bottom - p.rect.top;
        cs.style = static_cast<LONG>(p.style);
        cs.lpszName = p.text;
        cs.lpszClass = p.className.c_str();
        cs.dwExStyle = p.exStyle;
        // A result of -1 refuses the creation, and the window is taken down again. The structure
        // lives on the stack, so a handler may use its address only during this call.
        if (deliver(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
            destroyWindow(h);
            return nullptr;
        }
    }
    // Looked up again because the WM_CREATE handler may have destroyed the window.
    if (Window* again = find(h))
        if (again->visible()) again->needsPaint = true;
    return h;
}

// Takes down a window with its children and the windows it owns. WM_DESTROY comes before the
// children go and WM_NCDESTROY after. Handlers run arbitrary code, so the Window is looked up
// again after each delivery instead of keeping the pointer.
void UiContext::destroyTree(HWND h) {
    Window* w = find(h);
    // The flag ends the recursion when a WM_DESTROY handler destroys the same window again.
    if (!w || w->destroying) return;
    w->destroying = true;
    deliver(h, WM_DESTROY, 0, 0);
    w = find(h);
    if (!w) return;
    // A copy, because each child removes itself from the parent's list while this loop runs.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) destroyTree(c);
    // Owned top-level windows go with their owner.
    std::vector<HWND> owned;
    for (HWND t : topLevel_)
        if (Window* tw = find(t); tw && tw->owner == h) owned.push_back(t);
    for (HWND o : owned) destroyTree(o);
    {
        std::lock_guard<std::mutex> g(clock().mutex());
        // From here on the window gets no timer ticks and post refuses its handle, although it
        // still has WM_NCDESTROY to come.
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [h](const Timer& t) { return t.window == h; }),
                      timers_.end());
        live_.erase(std::remove(live_.begin(), live_.end(), h), live_.end());
    }
    w = find(h);
    if (!w) return;
    driver().windowDestroyed(*w);
    deliver(h, WM_NCDESTROY, 0, 0);
    w = find(h);
    if (!w) return;
    // Unlinked after WM_NCDESTROY, so the object still has its handle while it handles that
    // message.
    if (w->wnd) {
        w->wnd->m_hWnd = nullptr;
        w->wnd = nullptr;
    }
    if (w->parent) {
        if (Window* parent = find(w->parent)) {
            auto& ch = parent->children;
            ch.erase(std::remove(ch.begin(), ch.end(), h), ch.end());
            if (parent->focusChild == h) parent->focusChild = nullptr;
        }
    } else {
        topLevel_.erase(std::remove(topLevel_.begin(), topLevel_.end(), h), topLevel_.end());
    }
    auto t = temps_.find(h);
    // Frees the temporary object, so a pointer that fromHandle returned for this window ends here.
    if (t != temps_.end()) {
        t->second->m_hWnd = nullptr;
        temps_.erase(t);
    }
    if (focus_ == h) focus_ = nullptr;
    if (active_ == h) active_ = nullptr;
    // Comes last, since it frees the Window that w points to.
    windows_.erase(h);
}

bool UiContext::destroyWindow(HWND h) {
    if (!isUiThread()) {
        bool r = false;
        runOnUiThread([&] { r = destroyWindow(h); });
        return r;
    }
    if (!find(h)) return false;
    destroyTree(h);
    return true;
}

Window* UiContext::find(HWND h) {
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : it->second.get();
}

const Window* UiContext::find(HWND h) const {
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : it->second.get();
}

// Searches live_ and not windows_, which makes it usable from any thread. A window stops counting
// before its WM_NCDESTROY.
bool UiContext::isWindow(HWND h) const {
    if (!h) return false;
    std::lock_guard<std::mutex> g(clock().mutex());
    return std::find(live_.begin(), live_.end(), h) != live_.end();
}

std::vector<HWND> UiContext::topLevelWindows() const { return topLevel_; }

// Looks at direct children alone, in order of creation; of several with the same id the first is
// returned.
HWND UiContext::childById(HWND parent, int id) const {
    const Window* p = find(parent);
    if (!p) return nullptr;
    for (HWND c : p->children)
        if (const Window* w = find(c); w && w->id == id) return c;
    return nullptr;
}

void UiContext::changed(Window& w, unsigned what) { driver().windowChanged(w, what); }

void UiContext::changed(HWND h, unsigned what) {
    if (Window* w = find(h)) changed(*w, what);
}

// The attached object replaces a temporary one, which is freed, so a window never has both. For an
// existing window, wnd must not be null.
void UiContext::attach(HWND h, CWnd* wnd) {
    if (Window* w = find(h)) {
        w->wnd = wnd;
        wnd->m_hWnd = h;
        auto t = temps_.find(h);
        if (t != temps_.end()) {
            t->second->m_hWnd = nullptr;
            temps_.erase(t);
        }
    }
}

// The window lives on without its object, and its messages then go to defaultProc.
CWnd* UiContext::detach(HWND h) {
    Window* w = find(h);
    if (!w || !w->wnd) return nullptr;
    CWnd* r = w->wnd;
    w->wnd = nullptr;
    r->m_hWnd = nullptr;
    return r;
}

// Never makes a temporary object, unlike fromHandle, so null also means a window that nothing is
// attached to.
CWnd* UiContext::permanent(HWND h) const {
    const Window* w = find(h);
    return w ? w->wnd : nullptr;
}

namespace {

// The temporary object of a window that no object of the program owns is of the window's control
// class: code casts what GetDlgItem returns to the control's class, as it does with the class library.
std::unique_ptr<CWnd> temporaryFor(Kind k) {
    switch (k) {
        case Kind::Button: return std::make_unique<CButton>();
        case Kind::Edit: return std::make_unique<CEdit>();
        case Kind::Static: return std::make_unique<CStatic>();
        case Kind::ListBox: return std::make_unique<CListBox>();
        case Kind::ComboBox: return std::make_unique<CComboBox>();
        case Kind::ScrollBar: return std::make_unique<CScrollBar>();
        case Kind::ListView: return std::make_unique<CListCtrl>();
        case Kind::Progress: return std::make_unique<CProgressCtrl>();
        case Kind::RichEdit: return std::make_unique<CRichEditCtrl>();
        default: return std::make_unique<CWnd>();
    }
}

}  // namespace

// Prefers the attached object. Otherwise one temporary object is made per window and returned
// again on later calls, until the window is destroyed or an object is attached to it. The caller
// must not delete it.
CWnd* UiContext::fromHandle(HWND h) {
    Window* w = find(h);
    if (!w) return nullptr;
    if (w->wnd) return w->wnd;
    auto& t = temps_[h];
    if (!t) {
        t = temporaryFor(w->kind);
        t->m_hWnd = h;
    }
    return t.get();
}

// ---------------------------------------------------------------------------------------------
// Messages.

LRESULT UiContext::send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!isUiThread()) {
        LRESULT r = 0;
        runOnUiThread([&] { r = deliver(h, msg, wParam, lParam); });
        return r;
    }
    return deliver(h, msg, wParam, lParam);
}

// Must run on the user-interface thread. A handle that no longer exists yields 0, so callers may
// deliver to a window that an earlier handler destroyed. Temporary objects are not consulted, just
// attached ones.
LRESULT UiContext::deliver(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(h);
    if (!w) return 0;
    if (w->wnd) return w->wnd->WindowProc(msg, wParam, lParam);
    return defaultProc(h, msg, wParam, lParam);
}

LRESULT nativeProc(UiContext& u, Window& w, UINT msg, WPARAM wParam, LPARAM lParam);  // natives.cpp

LRESULT UiContext::defaultProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(h);
    if (!w) return 0;
    return nativeProc(*this, *w, msg, wParam, lParam);
}

bool UiContext::post(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard<std::mutex> g(clock().mutex());
        // A null handle is accepted and makes a message without a window; a handle of a destroyed
        // window is refused.
        if (h && std::find(live_.begin(), live_.end(), h) == live_.end()) return false;
        MSG m{};
        m.hwnd = h;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        // Nanoseconds to the milliseconds that MSG carries: 2500000000 becomes 2500.
        m.time = static_cast<DWORD>(clock().nowHeld().count() / 1000000);
        posted_.push_back(m);
        clock().notifyAll();
    }
    wakeDriver();
    return true;
}

// Sets a flag instead of queueing a message, so messages already posted are still served before
// the loop sees WM_QUIT.
void UiContext::postQuit(int code) {
    {
        std::lock_guard<std::mutex> g(clock().mutex());
        quit_ = true;
        quitCode_ = code;
        clock().notifyAll();
    }
    wakeDriver();
}

bool UiContext::quitPosted() const {
    std::lock_guard<std::mutex> g(clock().mutex());
    return quit_;
}

// nextMessage leaves the flag set when it reports WM_QUIT, so it would report it again until this
// is called.
void UiContext::clearQuit() {
    std::lock_guard<std::mutex> g(clock().mutex());
    quit_ = false;
}

namespace {
// Finds the first visible window to paint, a parent before its children and siblings in list
// order. The stack is filled in reverse so that the first sibling is popped first. A hidden window
// is skipped together with everything below it.
HWND firstToPaint(const std::unordered_map<HWND, std::unique_ptr<Window>>& windows, const std::vector<HWND>& order) {
    std::vector<HWND> stack(order.rbegin(), order.rend());
    while (!stack.empty()) {
        HWND h = stack.back();
        stack.pop_back();
        auto it = windows.find(h);
        if (it == windows.end()) continue;
        const Window& w = *it->second;
        if (!w.visible()) continue;
        if (w.needsPaint) return h;
        for (auto c = w.children.rbegin(); c != w.children.rend(); ++c) stack.push_back(*c);
    }
    return nullptr;
}
}  // namespace

// Serves one item per call, in fixed order: queued calls, posted messages, quit, due timers,
// painting. False means quit, nothing to do without waiting, or the time until reached; *quit
// tells the first from the others.
bool UiContext::nextMessage(MSG& msg, bool wait, std::optional<pf::Ns> until, bool* quit) {
    if (quit) *quit = false;
    std::unique_lock<std::mutex> lk(clock().mutex());
    for (;;) {
        if (!calls_.empty()) {
            auto c = calls_.front();
            calls_.pop_front();
            // The call is already off the queue and the mutex is free, so it may post, set timers
            // or run a nested loop without meeting itself.
            lk.unlock();
            try {
                c->fn();
            } catch (...) {
                c->error = std::current_exception();
            }
            lk.lock();
            c->done = true;
            clock().notifyAll();
            msg = MSG{};  // WM_NULL without a window: a call was carried out
            return true;
        }
        if (!posted_.empty()) {
            msg = posted_.front();
            posted_.pop_front();
            return true;
        }
        if (quit_) {
            msg = MSG{};
            msg.message = WM_QUIT;
            msg.wParam = static_cast<WPARAM>(quitCode_);
            if (quit) *quit = true;
            return false;
        }
        pf::Ns now = clock().nowHeld();
        Timer* due = nullptr;
        // Picks the timer that has been due longest; with equal times the one earlier in the list
        // wins.
        for (auto& t : timers_)
            if (t.due <= now && (!due || t.due < due->due)) due = &t;
        // Ticks are not queued, so missed ones fall together: a timer of 100 ms due at 1000 and
        // served at 1250 gives one WM_TIMER and is next due at 1350.
        if (due) {
            msg = MSG{};
            msg.hwnd = due->window;
            msg.message = WM_TIMER;
            msg.wParam = due->id;
            msg.lParam = reinterpret_cast<LPARAM>(due->proc);
            msg.time = static_cast<DWORD>(now.count() / 1000000);
            // The next tick is a whole period after this one, never sooner: a tick that came late
            // does not bring the next one forward (a rate taken over one period would be too high).
            due->due = now + std::chrono::milliseconds(due->elapse);
            return true;
        }
        // needsPaint is not cleared here, so the same window comes up again until its painting
        // clears the flag.
        if (HWND p = firstToPaint(windows_, topLevel_)) {
            msg = MSG{};
            msg.hwnd = p;
            msg.message = WM_PAINT;
            return true;
        }
        if (!wait) return false;
        if (until && now >= *until) return false;
        // Sleeps no longer than the caller allows or the next timer needs. After waking, the loop
        // starts from the top, so the order of service holds for whatever arrived meanwhile.
        std::optional<pf::Ns> deadline = until;
        for (auto& t : timers_)
            if (!deadline || t.due < *deadline) deadline = t.due;
        clock().waitUntil(lk, deadline, [&] { return !calls_.empty() || !posted_.empty() || quit_; });
    }
}

// Makes the same checks as nextMessage without taking anything, so a new source of work has to be
// added to both.
bool UiContext::hasWork() const {
    std::lock_guard<std::mutex> g(clock().mutex());
    if (!calls_.empty() || !posted_.empty() || quit_) return true;
    pf::Ns now = clock().nowHeld();
    for (auto& t : timers_)
        if (t.due <= now) return true;
    return firstToPaint(windows_, topLevel_) != nullptr;
}

// Empty when there are no timers. The time may already be past if a tick is overdue.
std::optional<pf::Ns> UiContext::nextTimerDue() const {
    std::lock_guard<std::mutex> g(clock().mutex());
    std::optional<pf::Ns> r;
    for (auto& t : timers_)
        if (!r || t.due < *r) r = t.due;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Timers.

UINT_PTR UiContext::setTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    // Done before locking, because isWindow takes the same mutex.
    if (h && !isWindow(h)) return 0;
    if (elapse < 10) elapse = 10;  // the system's shortest period
    UINT_PTR result = 0;
    {
        std::lock_guard<std::mutex> g(clock().mutex());
        // A timer without a window and without an id is given one, which the caller learns from
        // the result.
        if (!h && id == 0) id = ++nextTimerId_;
        Timer* t = nullptr;
        // The same window and id mean the same timer: it gets the new period and procedure and
        // starts counting afresh, with no second entry.
        for (auto& e : timers_)
            if (e.window == h && e.id == id) t = &e;
        if (!t) {
            timers_.push_back(Timer{});
            t = &timers_.back();
        }
        t->window = h;
        t->id = id;
        t->elapse = elapse;
        t->proc = proc;
        t->due = clock().nowHeld() + std::chrono::milliseconds(elapse);
        // A window's timer may have the id 0, and 1 is then returned because 0 means failure. The
        // timer itself keeps 0, which is also the id killTimer has to be given.
        result = id ? id : 1;
        clock().notifyAll();
    }
    wakeDriver();
    return result;
}

// WM_TIMER is made from timers_ at the moment it is fetched, so no tick is fetched after this
// returns.
bool UiContext::killTimer(HWND h, UINT_PTR id) {
    std::lock_guard<std::mutex> g(clock().mutex());
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == h && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

std::vector<Timer> UiContext::timers() const {
    std::lock_guard<std::mutex> g(clock().mutex());
    return timers_;
}

// ---------------------------------------------------------------------------------------------
// Menus, accelerators and drawing objects.

HMENU UiContext::createMenu(bool popup) {
    auto m = std::make_unique<Menu>();
    HMENU h = static_cast<HMENU>(newHandle());
    m->handle = h;
    m->isPopup = popup;
    menus_.emplace(h, std::move(m));
    return h;
}

namespace {
void buildMenu(UiContext& u, HMENU h, const MenuTemplate& items) {
    Menu* m = u.findMenu(h);
    for (const auto& it : items) {
        MenuItem mi;
        mi.text = it.text;
        mi.id = it.id;
        mi.flags = it.flags;
        if (it.flags & MF_POPUP) {
            // The item holds the only link to the submenu's handle, and destroyMenu follows it to
            // remove the whole tree.
            mi.popup = u.createMenu(true);
            buildMenu(u, mi.popup, it.popup);
            m = u.findMenu(h);
        }
        m->items.push_back(mi);
    }
}
}  // namespace

// Builds a new menu at each call, even for the same id, and the caller destroys it with
// destroyMenu. An unknown id gives null.
HMENU UiContext::loadMenu(UINT id) {
    const MenuTemplate* t = resources().findMenu(id);
    if (!t) return nullptr;
    HMENU h = createMenu(false);
    buildMenu(*this, h, *t);
    return h;
}

bool UiContext::destroyMenu(HMENU h) {
    Menu* m = findMenu(h);
    if (!m) return false;
    // Collected first, because erasing the menu frees the items that hold these handles.
    std::vector<HMENU> subs;
    for (auto& it : m->items)
        if (it.popup) subs.push_back(it.popup);
    menus_.erase(h);
    for (HMENU s : subs) destroyMenu(s);
    return true;
}

Menu* UiContext::findMenu(HMENU h) {
    auto it = menus_.find(h);
    return it == menus_.end() ? nullptr : it->second.get();
}

HACCEL UiContext::loadAccelerators(UINT id) {
    const std::vector<ACCEL>* t = resources().findAccelerators(id);
    if (!t) return nullptr;
    HACCEL h = static_cast<HACCEL>(newHandle());
    // The table is copied, so the handle keeps working after setResources replaces the set it came
    // from.
    accels_[h] = *t;
    return h;
}

const std::vector<ACCEL>* UiContext::findAccelerators(HACCEL h) const {
    auto it = accels_.find(h);
    return it == accels_.end() ? nullptr : &it->second;
}

HFONT UiContext::createFont(const LOGFONT& lf, int pointSizeTenths) {
    HFONT h = static_cast<HFONT>(newHandle());
    FontObject f;
    f.logFont = lf;
    // A size of 0 is derived from the height in pixels at 96 dpi, in tenths of a point: 11 * 720 /
    // 96 = 82.5, which MulDiv rounds to 83.
    f.pointSizeTenths = pointSizeTenths ? pointSizeTenths : MulDiv(std::abs(static_cast<int>(lf.lfHeight)), 720, 96);
    fonts_[h] = f;
    return h;
}

const FontObject* UiContext::findFont(HFONT h) const {
    auto it = fonts_.find(h);
    return it == fonts_.end() ? nullptr : &it->second;
}

// Made at first use and kept. deleteObject resets guiFont_, so a deleted default font is created
// anew at the next call.
HFONT UiContext::defaultGuiFont() {
    if (!guiFont_) {
        LOGFONT lf{};
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
        guiFont_ = createFont(lf, 80);
    }
    return guiFont_;
}

HBITMAP UiContext::createBitmap(const Image& image, UINT resourceId) {
    HBITMAP h = static_cast<HBITMAP>(newHandle());
    bitmaps_[h] = BitmapObject{image, resourceId};
    return h;
}

const BitmapObject* UiContext::findBitmap(HBITMAP h) const {
    auto it = bitmaps_.find(h);
    return it == bitmaps_.end() ? nullptr : &it->second;
}

HICON UiContext::loadIcon(UINT id) {
    const Image* img = resources().findIcon(id);
    if (!img) return nullptr;
    // The system flag keeps the program's icons apart from those of systemIcon, whose ids may be
    // the same numbers.
    for (auto& [h, ic] : icons_)
        if (!ic.system && ic.resourceId == id) return h;  // icons are shared, as LoadIcon's are
    HICON h = static_cast<HICON>(newHandle());
    icons_[h] = IconObject{*img, id, false};
    return h;
}

// Any id yields an icon: the first request draws a framed 32 by 32 image, and later ones return
// the same handle.
HICON UiContext::systemIcon(UINT id) {
    for (auto& [h, ic] : icons_)
        if (ic.system && ic.resourceId == id) return h;
    HICON h = static_cast<HICON>(newHandle());
    icons_[h] = IconObject{Image::framed(32, 32, 0xFFFFFFFF, 0xFF000000), id, true};
    return h;
}

const IconObject* UiContext::findIcon(HICON h) const {
    auto it = icons_.find(h);
    return it == icons_.end() ? nullptr : &it->second;
}

HDC UiContext::createDc(HWND window, bool paint) {
    HDC h = static_cast<HDC>(newHandle());
    DcObject d;
    d.window = window;
    d.paintDc = paint;
    dcs_[h] = d;
    return h;
}

DcObject* UiContext::findDc(HDC h) {
    auto it = dcs_.find(h);
    return it == dcs_.end() ? nullptr : &it->second;
}

void UiContext::deleteDc(HDC h) { dcs_.erase(h); }

// Deletes fonts and bitmaps; any other handle is left alone and gives false.
bool UiContext::deleteObject(HGDIOBJ h) {
    if (fonts_.erase(static_cast<HFONT>(h))) {
        if (guiFont_ == h) guiFont_ = nullptr;
        return true;
    }
    if (bitmaps_.erase(static_cast<HBITMAP>(h))) return true;
    return false;
}

void UiContext::setKeyDown(int vk, bool down) { keys_[vk] = down; }

// A key that was never reported counts as up, and asking about it adds no entry.
bool UiContext::keyDown(int vk) const {
    auto it = keys_.find(vk);
    return it != keys_.end() && it->second;
}

// Moves the focus and returns the window that had it. focus_ and the dialog's record change before
// any message goes out, so handlers already see the new state. Setting the focus where it already
// is sends nothing.
HWND UiContext::setFocus(HWND h) {
    HWND old = focus_;
    if (old == h) return old;
    focus_ = h;
    if (Window* w = find(h)) {
        // The dialog remembers its focused control.
        for (HWND p = w->parent; p; p = find(p) ? find(p)->parent : nullptr) {
            Window* pw = find(p);
            // Just the nearest dialog above the window records it; dialogs further out keep their
            // own focusChild.
            if (pw && pw->kind == Kind::Dialog) {
                pw->focusChild = h;
                break;
            }
        }
        changed(*w, ChangeFocus);
    }
    // WM_KILLFOCUS names the window that gains the focus and WM_SETFOCUS the one that loses it.
    // The old window may have been destroyed, so it is looked up first.
    if (old && find(old)) deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (h) deliver(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

}  // namespace afx::ui
