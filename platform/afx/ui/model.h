// The window model: every window, control, menu, timer and drawing object of the user interface as
// plain state, with the message queue of the user-interface thread. The class library (afxwin.h)
// is built on it, and the drivers (driver.h) show and drive it: the Qt renderer for people, the
// scripted driver for tests. One model lives in each platform context (pf::Context::layer).
//
// Threads: the model belongs to one user-interface thread, bound by the first window created (or
// by CWinApp::Run). Window state is read and changed on that thread only. PostMessage from any
// thread queues a message; SendMessage, modal dialogs and message boxes asked for on another thread
// are carried out on the user-interface thread while the caller waits. Every wait goes through the
// platform clock, so timers and virtual time work: the loop's wait for a message is a
// pf::Clock::waitUntil whose deadline is the next timer.
#pragma once

#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/afx/core/afxstr.h"
#include "platform/afx/ui/resources.h"
#include "platform/afx/ui/winuser.h"
#include "platform/base/context.h"

class CWnd;
class CObject;
class CWinThread;

namespace afx::ui {

class Driver;

// What kind of native window a window is, from its window class.
enum class Kind { Window, Dialog, Button, Edit, Static, ListBox, ComboBox, ListView, Progress, RichEdit, ToolBar, StatusBar, ScrollBar };
Kind kindOfClass(const std::string& className);
const char* kindName(Kind k);

// What the class library made of a window, so that a driver knows how to show it.
enum class Role { Plain, Frame, View, Dialog, DialogBar, ToolBar, StatusBar, Popup };

// The kinds of change a driver is told about (bits of Driver::windowChanged's argument).
enum Change : unsigned {
    ChangeText = 1u << 0,
    ChangeStyle = 1u << 1,  // style bits, enabled, visible
    ChangeGeometry = 1u << 2,
    ChangeCheck = 1u << 3,
    ChangeItems = 1u << 4,      // list, combo and list-view rows and columns, toolbar buttons, panes
    ChangeSelection = 1u << 5,  // selections, edit selection, scroll position
    ChangeValue = 1u << 6,      // progress range and position
    ChangeFont = 1u << 7,
    ChangeImage = 1u << 8,
    ChangePaint = 1u << 9,  // the window was painted (see Window::painted)
    ChangeMenu = 1u << 10,
    ChangeFocus = 1u << 11,
    ChangeOptions = 1u << 12,  // rich-edit options, read-only, limits
    // An edit control scrolled its caret into view. The model scrolls by whole lines of its text;
    // a driver that lays the text out (wrapped lines, a row cut by the bottom edge) scrolls on
    // from where its view was, as little as shows the caret's row whole, and tells the model.
    ChangeCaret = 1u << 13,
};

struct ListItem {
    CString text;
    DWORD_PTR data = 0;
    bool selected = false;  // multiple-selection list boxes
};

struct ListViewColumn {
    CString text;
    int format = LVCFMT_LEFT;
    int width = 0;
};

struct ListViewRow {
    std::vector<CString> texts;  // one per column (sub-item 0 is the item's own text)
    UINT state = 0;              // LVIS_*
    LPARAM data = 0;
};

struct ToolbarButton {
    UINT id = 0;  // ID_SEPARATOR for a separator
    UINT style = 0;
    UINT state = 0;  // TBBS_DISABLED, TBBS_CHECKED, TBBS_PRESSED...
    int image = -1;
    CString tooltip;
};

struct StatusPane {
    UINT id = 0;
    UINT style = 0;  // SBPS_*
    int width = 0;   // pixels
    CString text;
};

// One BitBlt onto a window while it was painted.
struct Blit {
    RECT dest{};
    HBITMAP bitmap = nullptr;
    POINT src{};
    DWORD rop = 0;
};

struct Window {
    HWND handle = nullptr;
    std::string className;
    Kind kind = Kind::Window;
    Role role = Role::Plain;
    DWORD style = 0;  // WS_*, and the class's own styles in the low word
    DWORD exStyle = 0;
    int id = 0;  // control id of a child window
    CString text;  // changed through setText, which keeps the line starts with it
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children;  // creation (tab and z) order
    RECT rect{};                 // window rectangle: parent client coordinates, screen for top-level
    bool hasDluRect = false;
    RECT dluRect{};  // the template rectangle of a control made from a dialog template
    HFONT font = nullptr;
    HICON iconBig = nullptr, iconSmall = nullptr;
    HMENU menu = nullptr;
    CWnd* wnd = nullptr;  // the permanent class-library object, or null

    // Buttons.
    int check = BST_UNCHECKED;
    bool pushed = false;
    HANDLE image = nullptr;
    UINT imageType = IMAGE_BITMAP;
    // Edit and rich-edit controls.
    LONG selStart = 0, selEnd = 0;
    UINT limitText = 0;  // 0: the default limit
    bool modified = false;
    int firstVisibleLine = 0;
    int pageLines = 0;  // lines the control shows, as its driver last drew it (0: from its height)
    DWORD options = 0;  // ECO_*
    DWORD eventMask = 0;
    // List boxes and combo boxes.
    std::vector<ListItem> items;
    int curSel = -1;  // single selection, and the caret of multiple-selection lists
    int topIndex = 0;
    int anchor = -1;
    bool droppedDown = false;
    // List views.
    std::vector<ListViewColumn> columns;
    std::vector<ListViewRow> rows;
    DWORD listViewExStyle = 0;
    // Progress bars.
    int rangeLow = 0, rangeHigh = 100, pos = 0, step = 10;
    // Toolbars and status bars.
    std::vector<ToolbarButton> buttons;
    SIZE buttonSize{0, 0}, imageSize{0, 0};
    UINT toolbarId = 0;  // the toolbar resource loaded
    std::vector<StatusPane> panes;
    // Dialogs.
    UINT templateId = 0;
    int defId = IDOK;
    HWND focusChild = nullptr;
    bool modal = false;
    // Painting.
    bool needsPaint = false;
    std::vector<Blit> painted;  // the blits of the last paint
    // Thread that created the window.
    std::thread::id thread;
    bool destroying = false;

    // Replaces the text; the line starts go with it.
    void setText(const CString& t) {
        text = t;
        lineStartsOf_ = -1;
    }
    // Where each line of the text starts ("\r\n", "\r" and "\n" each end a line; there is always
    // one line). Found once after each change of the text and kept with it, so the line messages
    // of an edit control do not walk its whole text every time.
    const std::vector<int>& lineStarts() const;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    // Client rectangle (0,0,cx,cy) after the frame, caption, menu bar and borders.
    RECT clientRect() const;
    // Offset of the client area inside the window rectangle.
    POINT clientOrigin() const;

private:
    mutable std::vector<int> lineStarts_;
    // The length of the text the line starts were found for; -1 once the text changed. A text
    // changed without setText is still caught when its length changed.
    mutable int lineStartsOf_ = -1;
};

struct MenuItem {
    UINT id = 0;
    CString text;
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MFT_RADIOCHECK
    HMENU popup = nullptr;
};

struct Menu {
    HMENU handle = nullptr;
    bool isPopup = false;
    std::vector<MenuItem> items;
};

struct FontObject {
    LOGFONT logFont{};
    int pointSizeTenths = 0;  // as created by CreatePointFont, else from the height at 96 dpi
};

struct BitmapObject {
    Image image;
    UINT resourceId = 0;
};

struct IconObject {
    Image image;
    UINT resourceId = 0;
    bool system = false;
};

struct DcObject {
    HWND window = nullptr;  // null for a memory device context
    bool paintDc = false;
    HBITMAP bitmap = nullptr;  // selected into a memory device context
    HFONT font = nullptr;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;  // milliseconds
    pf::Ns due{0};
    TIMERPROC proc = nullptr;
};

// A call carried out on the user-interface thread for another thread (SendMessage, modal dialogs
// and message boxes asked for by a worker).
struct UiCall {
    std::function<void()> fn;
    bool done = false;
    std::exception_ptr error;
};

class UiContext {
public:
    explicit UiContext(pf::Context& ctx);
    ~UiContext();
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    pf::Context& platform() const { return ctx_; }
    // Makes AfxMessageBox of this context go through the window model (done by ui()).
    void hookMessageBoxes();
    pf::Clock& clock() const { return ctx_.clock(); }

    // The user-interface thread.
    void bindUiThread();  // the calling thread (no effect when one is bound)
    void unbindUiThread();  // calls still queued run on the calling thread first
    bool hasUiThread() const;
    bool isUiThread() const;  // true also when no thread is bound
    // Runs fn on the user-interface thread and returns when it is done (at once on that thread, or
    // when no thread is bound).
    void runOnUiThread(const std::function<void()>& fn);
    // Any thread: the program was asked to end (a signal). Modal loops end as their Cancel ends
    // them, message boxes and the common dialogs answer at once as their Cancel (or their one
    // button) answers, and once no modal loop is left the main window is closed as File > Exit
    // closes it (serviceEndRequest). Then the program ends through its normal end.
    void requestEnd();
    bool endRequested() const { return endRequested_.load(); }
    // What the end request keeps of the user-interface thread's modal loops and boxes.
    std::vector<CWnd*> modalWindows;  // CWnd::RunModalLoop, innermost last
    int openBoxes = 0;                // message boxes and common dialogs showing
    bool endCloseSent = false;
    // Any thread: queues fn to run on the user-interface thread at its next round of messages, and
    // returns without waiting for it (the caller may hold locks the call would wait for). False,
    // and fn dropped, when no user-interface thread is bound.
    bool postToUiThread(std::function<void()> fn);

    // Driver. Null restores the built-in headless driver. Returns the driver it replaced, once no
    // other thread is still waking it.
    std::shared_ptr<Driver> setDriver(std::shared_ptr<Driver> d);
    Driver& driver() const;
    // Any thread: tells the current driver that the queue has work.
    void wakeDriver();

    // Resources.
    std::shared_ptr<const ResourceSet> setResources(std::shared_ptr<const ResourceSet> r);
    const ResourceSet& resources() const;

    // Windows.
    struct CreateParams {
        std::string className;
        CString text;
        DWORD style = 0;
        DWORD exStyle = 0;
        RECT rect{};  // pixels, parent client coordinates (screen for top-level windows)
        HWND parent = nullptr;
        HWND owner = nullptr;
        int id = 0;
        HMENU menu = nullptr;
        Role role = Role::Plain;
        LPVOID createParams = nullptr;
        CWnd* attach = nullptr;  // attached before WM_CREATE
        bool sendCreate = true;
    };
    // Creates the window, tells the driver, sends WM_CREATE; null when WM_CREATE refused (-1).
    HWND createWindow(const CreateParams& p);
    bool destroyWindow(HWND h);
    Window* find(HWND h);
    const Window* find(HWND h) const;
    bool isWindow(HWND h) const;
    std::vector<HWND> topLevelWindows() const;
    HWND childById(HWND parent, int id) const;
    // Tells the driver that the window changed.
    void changed(Window& w, unsigned what);
    void changed(HWND h, unsigned what);

    // Class-library objects attached to windows.
    void attach(HWND h, CWnd* wnd);
    CWnd* detach(HWND h);
    CWnd* permanent(HWND h) const;
    // The permanent object, else a temporary wrapper kept until the window is destroyed.
    CWnd* fromHandle(HWND h);

    // Messages. send() carries the call out on the user-interface thread.
    LRESULT send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
    // Delivers on the calling thread: the window procedure of the class-library object, else the
    // native procedure of the window's class.
    LRESULT deliver(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT defaultProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);  // the native procedure
    bool post(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
    void postQuit(int code);
    bool quitPosted() const;
    int quitCode() const { return quitCode_; }
    void clearQuit();

    // The next message for the user-interface thread: calls of other threads are carried out first,
    // then posted messages, then WM_TIMER for a due timer, then WM_PAINT. With `wait` it waits on the
    // platform clock (until `until`, when given). False when there was nothing (or WM_QUIT: *quit).
    bool nextMessage(MSG& msg, bool wait, std::optional<pf::Ns> until = std::nullopt, bool* quit = nullptr);
    bool hasWork() const;  // a call, a posted message, a due timer or a window to paint
    std::optional<pf::Ns> nextTimerDue() const;

    // Timers (on the platform clock).
    UINT_PTR setTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc);
    bool killTimer(HWND h, UINT_PTR id);
    std::vector<Timer> timers() const;

    // Menus, accelerators and drawing objects.
    HMENU createMenu(bool popup);
    HMENU loadMenu(UINT id);
    bool destroyMenu(HMENU h);
    Menu* findMenu(HMENU h);
    HACCEL loadAccelerators(UINT id);
    const std::vector<ACCEL>* findAccelerators(HACCEL h) const;
    HFONT createFont(const LOGFONT& lf, int pointSizeTenths);
    const FontObject* findFont(HFONT h) const;
    HFONT defaultGuiFont();
    HBITMAP createBitmap(const Image& image, UINT resourceId);
    const BitmapObject* findBitmap(HBITMAP h) const;
    HICON loadIcon(UINT id);
    HICON systemIcon(UINT id);
    const IconObject* findIcon(HICON h) const;
    HDC createDc(HWND window, bool paint);
    DcObject* findDc(HDC h);
    void deleteDc(HDC h);
    bool deleteObject(HGDIOBJ h);

    // Keyboard state that the driver sets while it delivers keys (VK_CONTROL, VK_SHIFT, VK_MENU).
    void setKeyDown(int vk, bool down);
    bool keyDown(int vk) const;
    HWND focus() const { return focus_; }
    HWND setFocus(HWND h);
    HWND activeWindow() const { return active_; }
    void setActiveWindow(HWND h) { active_ = h; }

    // Screen size (pixels) of the model's desktop, and its work area (the part that bars of the
    // desktop leave to windows: where a centred window goes). A driver with a real screen sets them.
    SIZE screenSize() const { return screen_; }
    RECT workArea() const { return workArea_ ? *workArea_ : RECT{0, 0, screen_.cx, screen_.cy}; }
    void setScreenSize(SIZE s) { screen_ = s; }
    void setScreen(SIZE size, RECT workArea) {
        screen_ = size;
        workArea_ = workArea;
    }

    // RegisterWindowMessage: one id from 0xC000 per name (names compared without regard to case).
    UINT registerMessage(const CString& name);

    // AfxOleInit and AfxEnableControlContainer: replaceable, so that a test can make them fail.
    std::function<BOOL()> oleInit;
    std::function<void()> enableControlContainer;
    // The text of the clipboard (copy commands of the edit controls).
    CString clipboard;
    // Nesting count of the application's wait cursor (BeginWaitCursor / CWaitCursor).
    int waitCursor = 0;
    // Temporary class-library wrappers of menus and drawing objects (FromHandle), by handle; each is
    // detached from its handle before it is freed.
    std::unordered_map<const void*, std::unique_ptr<CObject>> tempObjects;

private:
    struct Queue;
    HANDLE newHandle();
    void destroyTree(HWND h);
    LRESULT deliverLocked(Window& w, UINT msg, WPARAM wParam, LPARAM lParam);

    pf::Context& ctx_;
    std::shared_ptr<Driver> driver_;
    std::shared_ptr<Driver> headless_;
    std::shared_ptr<const ResourceSet> resources_;
    uintptr_t nextHandle_ = 0x100;

    std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
    std::vector<HWND> topLevel_;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temps_;
    std::unordered_map<HMENU, std::unique_ptr<Menu>> menus_;
    std::unordered_map<HACCEL, std::vector<ACCEL>> accels_;
    std::unordered_map<HFONT, FontObject> fonts_;
    std::unordered_map<HBITMAP, BitmapObject> bitmaps_;
    std::unordered_map<HICON, IconObject> icons_;
    std::unordered_map<HDC, DcObject> dcs_;
    HFONT guiFont_ = nullptr;
    std::map<int, bool> keys_;
    HWND focus_ = nullptr;
    HWND active_ = nullptr;
    SIZE screen_{1920, 1080};
    std::optional<RECT> workArea_;
    std::map<std::string, UINT> registered_;

    // Guarded by the platform clock's mutex (the waits go through the clock).
    std::deque<MSG> posted_;
    std::deque<std::shared_ptr<UiCall>> calls_;
    std::vector<Timer> timers_;
    std::vector<HWND> live_;  // for PostMessage from other threads
    bool quit_ = false;
    int quitCode_ = 0;
    int wakes_ = 0;  // wake() calls of other threads under way: the driver stays until they end
    std::atomic<std::thread::id> uiThread_{};
    std::atomic<bool> bound_{false};
    UINT_PTR nextTimerId_ = 0x7F00;
    std::atomic<bool> hooked_{false};
    std::atomic<bool> endRequested_{false};
};

// The model of the current platform context.
UiContext& ui();
// Frees a temporary wrapper's hold on its handle (the handle stays).
void releaseTemporary(CObject* o);

// The frame, caption and border sizes the model uses for a window of this style.
struct NonClient {
    int left = 0, top = 0, right = 0, bottom = 0;
};
NonClient nonClientOf(DWORD style, DWORD exStyle, bool hasMenu, bool isChild);

// Text width in pixels of a string in a font of the model, and the font's line height, as the
// driver draws the font (Driver::textExtent); for a driver that draws no text, from a fixed
// per-character table of MS Sans Serif 8 at 96 dpi scaled by the font's height. Status panes and
// CDC::GetTextExtent are measured with them.
int textWidth(HFONT font, const CString& text);
int textHeight(HFONT font);

// ---------------------------------------------------------------------------------------------
// Input as a person gives it, for the drivers (on the user-interface thread). Each returns false
// when the target cannot take it (a disabled or hidden control, a row that does not exist).
bool userClick(HWND button);                     // push, check, radio: as a mouse click
bool userSetText(HWND edit, const CString& text);  // replaces the text as typed (ES_NUMBER, limit)
bool userSelect(HWND list, int index, bool addToSelection = false);  // list box, combo, list view row
bool userSelectMany(HWND list, const std::vector<int>& indexes);     // multiple-selection list box
bool userKey(HWND target, UINT vk, bool ctrl = false, bool shift = false, bool alt = false);
// The person scrolled an edit control, or it was drawn at another size: it shows `pageLines`
// lines from line `firstLine` on. The driver that tells it shows it so already.
bool userScroll(HWND edit, int firstLine, int pageLines);
// How many lines an edit control shows: what its driver told, else its height in lines of its font.
int shownLines(const Window& edit);
bool userClose(HWND window);                                  // the close box
// Opens the popup of a menu (update handlers run), as before a person sees it.
bool userOpenMenu(HWND frame, HMENU popup, int index);
// The person highlighted item `index` of a menu of the frame (its bar or one of its popups):
// WM_MENUSELECT, with which the frame shows the item's prompt. Disabled items are highlighted too.
bool userMenuHighlight(HWND frame, HMENU menu, int index);
// The frame's menu closed (WM_MENUSELECT with 0xFFFF and no menu): the frame's idle message again.
bool userMenuClosed(HWND frame);
// Chooses a menu command: opens the popups that lead to it, then, when the item is enabled, the
// menu closes and the command goes. False when the command is not in the menu or is disabled.
bool userMenuCommand(HWND frame, UINT id);
bool userToolbarClick(HWND toolbar, UINT id);
// The pointer came over toolbar button `id` (0: it left the bar's buttons). A bar with the
// CBRS_FLYBY style has its frame show the command's prompt in the status bar meanwhile.
bool userToolbarHover(HWND toolbar, UINT id);
// The popup and item index of a menu command (depth-first), or false.
bool findMenuItem(HMENU menu, UINT id, HMENU& popup, int& index, std::vector<std::pair<HMENU, int>>* path = nullptr);

// ---------------------------------------------------------------------------------------------
// The loops. All run on the user-interface thread.
// Processes the messages and due timers that are waiting, without waiting; returns how many.
int pumpPending();
// Idle processing of the application (update handlers of the bars), as after the queue emptied.
void runIdle();
// The model's own message loop of the thread (what CWinApp::Run runs unless the driver has one):
// PreTranslateMessage, dispatch, idle; returns the WM_QUIT code.
int runMessageLoop(CWinThread* thread);
// Processes messages (waiting on the clock for the next one) until pred() holds or the clock
// reaches `until`; returns pred().
bool runUntil(const std::function<bool()>& pred, std::optional<pf::Ns> until);
// Runs one message through the thread's PreTranslateMessage and dispatches it; false for WM_QUIT.
bool processMessage(CWinThread* thread, MSG& msg);
// On the user-interface thread, after an end request (UiContext::requestEnd): ends the modal
// loops, and once none is left sends the main window WM_CLOSE (once). Run by the loops above.
void serviceEndRequest();
// The answer of a message box of this type when the program ends under it: Cancel, else No, else
// Abort, else OK.
int endingAnswer(UINT type);

}  // namespace afx::ui
