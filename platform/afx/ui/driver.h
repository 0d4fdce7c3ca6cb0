// The driver interface: what shows the window model and brings a person's (or a script's) input
// into it. Two drivers exist: the Qt renderer (platform/afx/qt) and the scripted driver for tests
// (scripted.h). A context without a driver uses the headless one, which shows nothing: modal
// dialogs end at once with IDCANCEL and message boxes take their default button, each with a line
// on stderr.
//
// Every call of the model into the driver is made on the model's user-interface thread (modal
// dialogs and message boxes of worker threads are carried over to it), except wake(), which any
// thread may call. A driver reads the model (afx::ui::ui().find(h)) and gives input through the
// afx::ui::user* functions and PostMessage, on that thread.
//
// A driver that has its own event loop (Qt) keeps the model going from it:
//   - wake(): the model's queue has work; schedule afx::ui::pumpPending() and then
//     afx::ui::runIdle() on the user-interface thread;
//   - after pumping, schedule the next round at UiContext::nextTimerDue() on the platform clock;
//   - runMessageLoop(): the application's main loop (CWinApp::Run); run the event loop until the
//     model posts WM_QUIT (UiContext::quitPosted()) and return its code;
//   - runModalLoop(): a nested event loop until the dialog ends (!wnd.ContinueModal()).
#pragma once

#include "platform/afx/core/afxstr.h"
#include "platform/afx/ui/model.h"

class CWnd;
class CWinThread;

namespace afx::ui {

struct MessageBoxRequest {
    HWND owner = nullptr;
    CString text;
    CString caption;
    UINT type = MB_OK;
    UINT helpId = 0;
    bool fromWorker = false;  // asked for by another thread, which waits for the answer
};

struct FileDialogRequest {
    HWND owner = nullptr;
    bool open = true;  // the Open form, else Save As
    CString title;
    CString defaultExt;
    CString fileName;  // initial file name (may hold a folder)
    CString initialDir;
    CString filter;  // "Text (*.txt)|*.txt|All Files (*.*)|*.*||"
    int filterIndex = 1;
    DWORD flags = 0;  // OFN_*
    // Answer.
    CString path;
    bool readOnly = false;
};

// The name a file dialog returns for `path`: a name without an extension gets the default one
// (without its dot), as the common dialog adds it before it checks or returns the name.
CString withDefaultExtension(const CString& path, const CString& defaultExt);

struct FontDialogRequest {
    HWND owner = nullptr;
    LOGFONT font{};
    int pointSizeTenths = 0;
    DWORD flags = 0;
    // Answer: font and pointSizeTenths.
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual const char* name() const = 0;

    // A window was made (its state set, before WM_CREATE) or is about to go (after WM_DESTROY
    // reached it and its children).
    virtual void windowCreated(const Window&) {}
    virtual void windowDestroyed(const Window&) {}
    // State of a window changed; `what` holds Change bits.
    virtual void windowChanged(const Window&, unsigned /*what*/) {}
    // A menu's items changed (text, state, insertions).
    virtual void menuChanged(HMENU) {}

    // The modal loop of a dialog (CWnd::RunModalLoop): returns once !wnd.ContinueModal().
    virtual void runModalLoop(CWnd& wnd) = 0;
    // The application's main loop; the default runs the model's own loop (runMessageLoop).
    virtual int runMessageLoop(CWinThread* thread);
    // A message box; returns the ID* of the button chosen.
    virtual int messageBox(const MessageBoxRequest& req) = 0;
    // A file dialog; IDOK with req.path set, or IDCANCEL.
    virtual INT_PTR fileDialog(FileDialogRequest& req) = 0;
    // A font dialog; IDOK with req.font and req.pointSizeTenths set, or IDCANCEL.
    virtual INT_PTR fontDialog(FontDialogRequest& req) = 0;
    // Any thread: the user-interface thread has work in the model's queue.
    virtual void wake() {}
    // The dialog manager hands a key that it does not use itself to the focused control. A driver
    // whose widgets take the keys that the class library leaves them (Qt) keeps the key that it is
    // bringing in for such a widget: true, and the widget takes it. False: the model dispatches it.
    virtual bool keyToWidget(const MSG& /*m*/) { return false; }
    // The dialog base units of a font as this driver draws it (the average width of "A".."Z" and
    // "a".."z", rounded as the window system rounds it, and the font's height), so that dialog
    // units fit the text that shows. False for a driver that draws no text: the model's own
    // table of MS Sans Serif then serves.
    virtual bool dialogBaseUnits(const FontObject& /*font*/, SIZE& /*units*/) { return false; }
    // The size of a text in a font as this driver draws it: its advance and the font's line
    // height, in pixels. False for a driver that draws no text: the model's table then serves.
    virtual bool textExtent(const FontObject& /*font*/, const CString& /*text*/, SIZE& /*size*/) {
        return false;
    }
};

// Shows a message box, a file dialog or a font dialog through the driver, on the user-interface
// thread; a caller on another thread waits there for the answer. The afx core's AfxMessageBox
// comes here once the window model of the context is in use.
int showMessageBox(MessageBoxRequest req);
INT_PTR showFileDialog(FileDialogRequest& req);
INT_PTR showFontDialog(FontDialogRequest& req);

// The built-in driver of a context without display.
class HeadlessDriver : public Driver {
public:
    const char* name() const override { return "headless"; }
    void runModalLoop(CWnd& wnd) override;
    int messageBox(const MessageBoxRequest& req) override;
    INT_PTR fileDialog(FileDialogRequest& req) override;
    INT_PTR fontDialog(FontDialogRequest& req) override;
};

// Installs a driver into the current model for a scope and restores the previous one afterwards.
class ScopedDriver {
public:
    explicit ScopedDriver(std::shared_ptr<Driver> d);
    ~ScopedDriver();
    ScopedDriver(const ScopedDriver&) = delete;
    ScopedDriver& operator=(const ScopedDriver&) = delete;

private:
    UiContext& ui_;
    std::shared_ptr<Driver> previous_;
};

}  // namespace afx::ui
