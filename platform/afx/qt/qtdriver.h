// The Qt 6 Widgets driver of the window model: the model's windows as real windows, both ways.
// The model's state shows in the widgets (mirror.h); a click, a key or an edit goes back into the
// model and its message maps through the model's input functions. The model's queue runs from Qt's
// event loop: wake() schedules a round of afx::ui::pumpPending() and the idle update, and a Qt
// timer brings the next round when the model's next timer is due on the platform clock (real time
// in the real mode, divided by the factor in the scaled mode; in the virtual mode the clock moves
// on to that timer once Qt has nothing to do and every other thread waits too).
//
// Programs start it through afx::qt::runApplication (afxqt.h). Tests make one on their thread:
//
//   afx::qt::QtDriver drv;                    // installs itself into the current model
//   drv.whenModal([&](QWidget* dlg) { ... });  // acts on the next modal window once it shows
//   dlg.DoModal();
//   drv.render(frame.m_hWnd).save("frame.png");
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/afx/qt/mirror.h"
#include "platform/afx/ui/driver.h"

class QEvent;
class QEventLoop;
class QObject;
class QTimer;
class QWidget;

namespace afx::qt {

// The Qt application of the process: made on first use (on the offscreen platform when there is
// no display), with the look the renderer is drawn for.
void ensureApplication();
// The parts of it for a program that makes its own application object: the platform and the way
// of Qt's own messages (before the object is made) and the look (after).
void chooseDisplay();
void setUpApplication();

class QtDriver : public afx::ui::Driver {
public:
    // How a virtual clock passes while this thread, the only one registered with it, has nothing
    // to do but wait for its next timer: Jump, to the timer at once (what tests want); or Wall,
    // for a program in front of a person: the timer comes after its time on the wall clock, and
    // the clock moves on by the wall time that passed, so that an idle program costs no processor
    // and its stamps keep the wall's pace. While another registered thread (a worker) is there,
    // time jumps either way.
    enum class IdleTime { Jump, Wall };
    // Installs itself into the model of the current context; this thread runs it.
    explicit QtDriver(IdleTime idle = IdleTime::Jump);
    ~QtDriver() override;
    QtDriver(const QtDriver&) = delete;
    QtDriver& operator=(const QtDriver&) = delete;

    // The Qt driver of the current context's model, or null.
    static QtDriver* current();

    // The widget of a window (its whole rectangle; a top-level window's Qt window), its client area.
    QWidget* widget(HWND h) const { return mirror_.widget(h); }
    QWidget* clientArea(HWND h) const { return mirror_.clientArea(h); }
    HWND windowOf(const QObject* o) const { return mirror_.windowOf(o); }
    // A picture of the window as it shows, of the size of its window rectangle.
    QImage render(HWND h) { return mirror_.render(h); }

    // `fn` runs once inside the next modal loop (a dialog, a message box, a file or a font dialog),
    // once its Qt window shows, with that window. Functions run in the order given.
    void whenModal(std::function<void(QWidget*)> fn);
    // Runs the model's queue and Qt's events that are waiting.
    void processEvents();

    // Driver.
    const char* name() const override { return "qt"; }
    void windowCreated(const afx::ui::Window& w) override { mirror_.windowCreated(w); }
    void windowDestroyed(const afx::ui::Window& w) override { mirror_.windowDestroyed(w); }
    void windowChanged(const afx::ui::Window& w, unsigned what) override { mirror_.windowChanged(w, what); }
    void menuChanged(HMENU h) override { mirror_.menuChanged(h); }
    void runModalLoop(CWnd& wnd) override;
    int runMessageLoop(CWinThread* thread) override;
    int messageBox(const afx::ui::MessageBoxRequest& req) override;
    INT_PTR fileDialog(afx::ui::FileDialogRequest& req) override;
    INT_PTR fontDialog(afx::ui::FontDialogRequest& req) override;
    void wake() override;
    bool keyToWidget(const MSG& m) override;
    bool dialogBaseUnits(const afx::ui::FontObject& font, SIZE& units) override;
    bool textExtent(const afx::ui::FontObject& font, const CString& text, SIZE& size) override;

private:
    class Agent;
    friend class Agent;

    void pump();
    void scheduleTimer();
    // The Qt timer, due in `ms` of the wall clock (at most a day).
    void startTimerIn(double ms);
    void parkUntilTimer();
    // IdleTime::Wall: the clock takes the wall time that passed since the idle wait began.
    void takeWallTime();
    void endLoops();
    // exec() of a box or common dialog, which an end request closes (none opens once it came).
    int execBox(QDialog* d);
    void modalStarted(QWidget* w);
    // The hook of the modal window that showed first, with its window (gone: null).
    void runHook();
    bool keyEvent(QObject* receiver, QEvent* e);
    void syncClipboard();

    afx::ui::UiContext& ui_;
    Mirror mirror_;
    std::unique_ptr<Agent> agent_;  // Qt's side: queued rounds, the timer, the key filter
    QTimer* timer_ = nullptr;
    std::shared_ptr<afx::ui::Driver> previous_;
    std::atomic<bool> wakePending_{false};
    const IdleTime idle_;
    // The start of an idle wait on the wall clock (IdleTime::Wall), or of the part of it that the
    // clock has not taken yet.
    std::optional<std::chrono::steady_clock::time_point> wallSince_;
    bool woken_ = false;  // guarded by the clock's mutex (virtual mode)
    bool idleDue_ = true;
    struct Loop {
        CWnd* wnd;
        QEventLoop* loop;
    };
    std::vector<Loop> modal_;
    // The message boxes and common dialogs showing, innermost last: closed when the program ends.
    std::vector<QPointer<QDialog>> boxes_;
    QEventLoop* mainLoop_ = nullptr;
    std::deque<std::function<void(QWidget*)>> hooks_;
    // Hooks of modal windows that showed, waiting for their round (all on this thread).
    struct Shown {
        std::function<void(QWidget*)> fn;
        QPointer<QWidget> window;
    };
    std::deque<Shown> shown_;
    CString clipboardSeen_;
    const QEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastReceiver_;
    // The key of a control's widget that the model is pre-translating (innermost, as a command of
    // one key may run a loop in which others come), and whether the dialog manager left it to the
    // widget. Read and written on this thread only.
    struct WidgetKey {
        const MSG* msg;
        bool toWidget;
    };
    WidgetKey* widgetKey_ = nullptr;
};

}  // namespace afx::qt
