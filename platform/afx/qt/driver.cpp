#include "platform/afx/qt/qtdriver.h"

#include <QAbstractButton>
#include <algorithm>
#include <QFileInfo>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>
#include <qdrawutil.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/afx/qt/text.h"
#include "platform/afx/ui/afxdlgs.h"
#include "platform/base/paths.h"
#include "platform/win32/system.h"

namespace afx::qt {

using afx::ui::Kind;
using afx::ui::Window;

// ---------------------------------------------------------------------------------------------
// The application.

namespace {
int g_argc = 1;
char g_arg0[] = "kestrelix";
char* g_argv[] = {g_arg0, nullptr};

// The Fusion look, with menus that highlight a greyed item as the window system's do (its prompt
// shows; choosing it does nothing), and group boxes whose frame runs through the middle of their
// title as the window system draws it: Fusion puts the frame below the whole title, across the
// controls that a template places just under it.
class Look : public QProxyStyle {
public:
    Look() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* option, SubControl sc,
                         const QWidget* widget) const override {
        auto* box = cc == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox*>(option) : nullptr;
        if (!box || (sc != SC_GroupBoxFrame && sc != SC_GroupBoxContents && sc != SC_GroupBoxLabel))
            return QProxyStyle::subControlRect(cc, option, sc, widget);
        // The title stands a little in from the frame's corner.
        QRect label = QProxyStyle::subControlRect(cc, option, SC_GroupBoxLabel, widget);
        label.translate(std::max(0, box->fontMetrics.averageCharWidth() - label.left()), 0);
        if (sc == SC_GroupBoxLabel) return label;
        QRect frame = option->rect.adjusted(0, box->text.isEmpty() ? 0 : label.center().y(), 0, 0);
        return sc == SC_GroupBoxFrame ? frame : frame.adjusted(2, 2, -2, -2);
    }
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* option, QPainter* p,
                            const QWidget* widget) const override {
        auto* box = cc == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox*>(option) : nullptr;
        if (!box) {
            QProxyStyle::drawComplexControl(cc, option, p, widget);
            return;
        }
        // An etched frame, a dark line and a light one (Fusion's own frame moves itself below the
        // title again).
        qDrawShadeRect(p, subControlRect(cc, option, SC_GroupBoxFrame, widget), box->palette, true, 1, 0);
        if (box->text.isEmpty()) return;
        // The title over the frame's line, which stops short of it.
        QRect label = subControlRect(cc, option, SC_GroupBoxLabel, widget);
        p->fillRect(label.adjusted(-2, 0, 2, 0), box->palette.window());
        proxy()->drawItemText(p, label, Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignVCenter, box->palette,
                              (box->state & State_Enabled) != 0, box->text, QPalette::WindowText);
    }
};

// Qt's own messages (the platform plugin's warnings) go to standard error as the platform's other
// lines do, so that an output nobody reads holds off no end of the program.
void writeQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    pf::win32::writeStandardError(
        (qFormatLogMessage(type, context, text) + '\n').toLocal8Bit().toStdString());
}
}  // namespace

void chooseDisplay() {
    qInstallMessageHandler(writeQtMessage);
    // Without a display the windows are drawn offscreen (tests, screenshots on a server).
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void setUpApplication() {
    QApplication::setStyle(new Look);
    QApplication::setFont(defaultDialogFont());
    // The model's loops end the program, not the last window Qt closed.
    QApplication::setQuitOnLastWindowClosed(false);
}

void ensureApplication() {
    if (QApplication::instance()) return;
    chooseDisplay();
    // Qt allows one application object per process. This one lives until the process ends and is
    // never destroyed: at exit Qt's own globals are gone before any static destructor could run.
    new QApplication(g_argc, g_argv);
    setUpApplication();
}

// ---------------------------------------------------------------------------------------------

// Work handed to the Qt thread comes as plain QEvents posted to the agent, which lives there: Qt
// makes nothing of ours on the posting thread that the Qt thread frees (a queued functor's slot
// object is freed by whichever thread drops it last, behind a reference count the thread
// sanitizer cannot see, as Qt is not built with it). Qt's queue of posted events is just as
// invisible to it, so a lock of ours orders the making of an event before the Qt thread reads it.
// What a round needs besides is the model's state, under the model's own locks, and the atomic
// wakePending_.
class QtDriver::Agent : public QObject {
public:
    explicit Agent(QtDriver& d) : d_(d) {}
    // A round of the model's queue; the next hook of a modal window that showed.
    static QEvent::Type pumpEvent() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    static QEvent::Type hookEvent() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    // Any thread.
    void post(QEvent::Type type) {
        std::lock_guard<std::mutex> g(posting_);
        QCoreApplication::postEvent(this, new QEvent(type));
    }
    bool event(QEvent* e) override {
        { std::lock_guard<std::mutex> g(posting_); }  // the event was made before the poster let go
        if (e->type() == pumpEvent()) {
            d_.pump();
            return true;
        }
        if (e->type() == hookEvent()) {
            d_.runHook();
            return true;
        }
        return QObject::event(e);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // Input that ends an idle wait finds the clock at the wall's time.
        d_.takeWallTime();
        // Keys come to widgets. An event for another object (the agent, a loop) may have been made
        // on another thread, and is not read here.
        return o->isWidgetType() && d_.keyEvent(o, e);
    }

private:
    QtDriver& d_;
    std::mutex posting_;
};

QtDriver::QtDriver(IdleTime idle) : ui_(afx::ui::ui()), mirror_(true), idle_(idle) {
    ensureApplication();
    // Widgets live on this thread: the model's windows, boxes and dialogs of workers are made here.
    ui_.bindUiThread();
    agent_ = std::make_unique<Agent>(*this);
    timer_ = new QTimer(agent_.get());
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);  // a coarse timer may come a little early: a round for nothing
    QObject::connect(timer_, &QTimer::timeout, agent_.get(), [this] { pump(); });
    qApp->installEventFilter(agent_.get());
    QObject::connect(qApp, &QApplication::focusChanged, agent_.get(), [this](QWidget*, QWidget* now) {
        // A person put the focus on a control: the model's focus follows.
        if (mirror_.syncing() || !now) return;
        // Not in Qt's own windows (a combo box's list is a part of its combo box).
        QWidget* win = now->window();
        if ((win->windowFlags() & Qt::Popup) != Qt::Popup && !mirror_.showsModelWindow(win)) return;
        HWND h = mirror_.windowOf(now);
        const Window* w = h ? ui_.find(h) : nullptr;
        if (!w || !w->parent || ui_.focus() == h || !w->enabled()) return;
        ui_.setFocus(h);
    });
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, agent_.get(), [this] {
        // What another program copied is what the model's controls paste.
        CString text = fromQt(QApplication::clipboard()->text());
        clipboardSeen_ = text;
        ui_.clipboard = text;
    });
    if (QAbstractEventDispatcher* disp = QAbstractEventDispatcher::instance())
        QObject::connect(disp, &QAbstractEventDispatcher::aboutToBlock, agent_.get(), [this] { parkUntilTimer(); });
    mirror_.onInput = [this] {
        idleDue_ = true;
        wake();
    };
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The model's screen is the real one: centred windows go to its middle and stay on it.
        auto takeScreen = [this, screen] {
            QRect g = screen->geometry(), a = screen->availableGeometry();
            ui_.setScreen(SIZE{g.width(), g.height()}, RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()});
        };
        takeScreen();
        QObject::connect(screen, &QScreen::availableGeometryChanged, agent_.get(), takeScreen);
        QObject::connect(screen, &QScreen::geometryChanged, agent_.get(), takeScreen);
    }
    previous_ = ui_.setDriver(std::shared_ptr<afx::ui::Driver>(this, [](afx::ui::Driver*) {}));
    // Windows made before the driver came show now.
    for (HWND h : ui_.topLevelWindows()) mirror_.mirrorTree(h);
    QtDriver::wake();
}

QtDriver::~QtDriver() {
    ui_.setDriver(std::move(previous_));
    if (qApp) qApp->removeEventFilter(agent_.get());
    agent_.reset();  // the timer and the connections go with it
}

QtDriver* QtDriver::current() { return dynamic_cast<QtDriver*>(&afx::ui::ui().driver()); }

void QtDriver::wake() {
    if (ui_.clock().mode() == pf::ClockMode::Virtual) {
        // A wait of the user-interface thread on the clock (parkUntilTimer) ends.
        std::lock_guard<std::mutex> g(ui_.clock().mutex());
        woken_ = true;
        ui_.clock().notifyAll();
    }
    if (wakePending_.exchange(true)) return;
    agent_->post(Agent::pumpEvent());
}

void QtDriver::pump() {
    wakePending_ = false;
    takeWallTime();
    wallSince_.reset();
    int n = afx::ui::pumpPending();
    if ((n > 0 || idleDue_) && !ui_.hasWork()) {
        idleDue_ = false;
        afx::ui::runIdle();
        afx::ui::pumpPending();
    }
    syncClipboard();
    endLoops();
    scheduleTimer();
}

void QtDriver::processEvents() {
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents);
        pump();
    }
}

void QtDriver::syncClipboard() {
    if (ui_.clipboard == clipboardSeen_) return;
    clipboardSeen_ = ui_.clipboard;
    QApplication::clipboard()->setText(toQt(ui_.clipboard));
}

void QtDriver::scheduleTimer() {
    std::optional<pf::Ns> due = ui_.nextTimerDue();
    if (!due || ui_.clock().mode() == pf::ClockMode::Virtual) {
        timer_->stop();
        return;
    }
    pf::Ns left = *due - ui_.clock().now();
    double ms = std::chrono::duration<double, std::milli>(left).count();
    if (ui_.clock().mode() == pf::ClockMode::Scaled && ui_.clock().scale() > 0) ms /= ui_.clock().scale();
    startTimerIn(ms);
}

void QtDriver::startTimerIn(double ms) {
    // Rounded up, so that the timer is due when the round runs.
    timer_->start(static_cast<int>(std::clamp(std::ceil(ms), 0.0, 24.0 * 3600 * 1000)));
}

void QtDriver::takeWallTime() {
    if (!wallSince_) return;
    const auto now = std::chrono::steady_clock::now();
    const auto since = *wallSince_;
    wallSince_ = now;
    // A thread that came onto the clock meanwhile (the worker of a command a click started) keeps
    // it still while it runs, as the clock's rule says.
    if (ui_.clock().registeredCount() != 1) {
        wallSince_.reset();
        return;
    }
    ui_.clock().advance(std::chrono::duration_cast<pf::Ns>(now - since));
}

void QtDriver::parkUntilTimer() {
    if (ui_.clock().mode() != pf::ClockMode::Virtual || wakePending_) return;
    takeWallTime();
    std::optional<pf::Ns> due = ui_.nextTimerDue();
    if (!due) return;
    pf::Clock& c = ui_.clock();
    if (idle_ == IdleTime::Wall && c.isCurrentThreadRegistered() && c.registeredCount() == 1) {
        // No other thread on the clock: a wait on it would bring the next timer at once, round
        // after round. Qt waits for it on the wall clock instead, and for a person's input.
        if (!wallSince_) wallSince_ = std::chrono::steady_clock::now();
        startTimerIn(std::chrono::duration<double, std::milli>(*due - c.now()).count());
        return;
    }
    // Qt has nothing to do: the user-interface thread waits on the clock for the next timer (or
    // for work), so that virtual time moves on once every other thread waits as well.
    wallSince_.reset();
    {
        std::unique_lock<std::mutex> lk(c.mutex());
        woken_ = false;
        c.waitUntil(lk, *due, [this] { return woken_; });
    }
    if (!wakePending_.exchange(true)) agent_->post(Agent::pumpEvent());
}

void QtDriver::endLoops() {
    // A program that is asked to end closes its boxes as their Cancel would.
    if (ui_.endRequested())
        for (const QPointer<QDialog>& b : boxes_)
            if (b) {
                // Qt's own question over a box (the save dialog's "already exists") goes first.
                for (QDialog* asked : b->findChildren<QDialog*>())
                    if (asked->isVisible()) asked->reject();
                b->reject();
            }
    bool quit = ui_.quitPosted();
    for (const Loop& l : modal_)
        if (quit || !l.wnd->m_hWnd || !l.wnd->ContinueModal()) l.loop->quit();
    if (quit && mainLoop_) mainLoop_->quit();
}

void QtDriver::whenModal(std::function<void(QWidget*)> fn) { hooks_.push_back(std::move(fn)); }

void QtDriver::modalStarted(QWidget* w) {
    if (hooks_.empty()) return;
    auto fn = std::move(hooks_.front());
    hooks_.pop_front();
    shown_.push_back(Shown{std::move(fn), QPointer<QWidget>(w)});
    // Posted, not a timer: it runs before the loop could wait (and virtual time move on).
    agent_->post(Agent::hookEvent());
}

void QtDriver::runHook() {
    if (shown_.empty()) return;
    Shown next = std::move(shown_.front());
    shown_.pop_front();
    next.fn(next.window.data());
}

// ---------------------------------------------------------------------------------------------
// Loops.

int QtDriver::runMessageLoop(CWinThread*) {
    ui_.bindUiThread();
    idleDue_ = true;
    pump();
    if (!ui_.quitPosted()) {
        QEventLoop loop;
        mainLoop_ = &loop;
        loop.exec();
        mainLoop_ = nullptr;
    }
    int code = ui_.quitCode();
    ui_.clearQuit();
    return code;
}

void QtDriver::runModalLoop(CWnd& wnd) {
    idleDue_ = true;
    pump();
    if (!wnd.m_hWnd || !wnd.ContinueModal() || ui_.quitPosted()) return;
    QEventLoop loop;
    modal_.push_back(Loop{&wnd, &loop});
    modalStarted(mirror_.widget(wnd.m_hWnd));
    loop.exec();
    modal_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Keys: accelerators and the dialog keys (Enter, Escape, Tab) come first, as the message loop's
// PreTranslateMessage takes them before a control sees them; other keys are the controls' own.

namespace {
UINT virtualKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_End: return VK_END;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Down: return VK_DOWN;
    }
    return 0;
}

bool preTranslate(MSG& m) {
    if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(&m) != FALSE;
    for (HWND p = m.hwnd; p; p = ::GetParent(p))
        if (CWnd* w = CWnd::FromHandlePermanent(p))
            if (w->PreTranslateMessage(&m)) return true;
    return false;
}
}  // namespace

bool QtDriver::keyEvent(QObject* receiver, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    Qt::KeyboardModifiers mods = ke->modifiers();
    ui_.setKeyDown(VK_CONTROL, (mods & Qt::ControlModifier) != 0);
    ui_.setKeyDown(VK_SHIFT, (mods & Qt::ShiftModifier) != 0);
    ui_.setKeyDown(VK_MENU, (mods & Qt::AltModifier) != 0);
    if (e->type() != QEvent::KeyPress || mirror_.syncing()) return false;
    auto* rw = qobject_cast<QWidget*>(receiver);
    // Keys of open menus and of a combo box's list are theirs.
    if (!rw || (rw->window()->windowFlags() & Qt::Popup) == Qt::Popup) return false;
    // So are the keys of Qt's own windows (the file and font dialogs, message boxes): they sit
    // under a model window's widget but show no window of the model.
    if (!mirror_.showsModelWindow(rw->window())) return false;
    HWND h = mirror_.windowOf(receiver);
    const Window* w = h ? ui_.find(h) : nullptr;
    UINT vk = virtualKey(ke->key());
    if (!w || !vk) return false;
    // A key the focused control let go on to its parent widgets is not a second key.
    if (e == lastKey_ && lastReceiver_ && lastReceiver_ != rw && rw->isAncestorOf(lastReceiver_)) return false;
    lastKey_ = e;
    lastReceiver_ = rw;
    UINT message = (mods & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    if (!w->parent || w->kind == Kind::Window || w->kind == Kind::Dialog) {
        // A window without a control's own keys: the message goes through the model's loop.
        ui_.post(h, message, vk, 1);
        idleDue_ = true;
        return true;
    }
    MSG m{};
    m.hwnd = h;
    m.message = message;
    m.wParam = vk;
    m.lParam = 1;
    WidgetKey key{&m, false};
    WidgetKey* outer = std::exchange(widgetKey_, &key);
    bool taken = preTranslate(m);
    widgetKey_ = outer;
    // A key of a dialog's control that the dialog manager does not use is the widget's own.
    if (!taken || key.toWidget) return false;
    idleDue_ = true;
    wake();
    return true;
}

bool QtDriver::keyToWidget(const MSG& m) {
    if (!widgetKey_ || widgetKey_->msg != &m) return false;
    widgetKey_->toWidget = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Message boxes and the common dialogs.

namespace {
QWidget* ownerWidget(const Mirror& m, HWND owner) {
    if (QWidget* w = m.widget(owner)) return w->window();
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}

struct BoxButton {
    QMessageBox::StandardButton button;
    int id;
};

std::vector<BoxButton> boxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE: return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_CANCELTRYCONTINUE:
            return {{QMessageBox::Cancel, IDCANCEL}, {QMessageBox::RestoreDefaults, IDTRYAGAIN}, {QMessageBox::Apply, IDCONTINUE}};
    }
    return {{QMessageBox::Ok, IDOK}};
}

// Windows' filter "Text (*.txt)|*.txt;*.log|All Files (*.*)|*.*||" as Qt's name filters.
QStringList nameFilters(const CString& filter) {
    QStringList out;
    QStringList parts = toQt(filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed(), patterns = parts[i + 1].trimmed();
        if (name.isEmpty() && patterns.isEmpty()) break;
        int paren = static_cast<int>(name.lastIndexOf(QLatin1Char('(')));
        if (paren > 0) name = name.left(paren).trimmed();
        QStringList pats = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : pats) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        out << QStringLiteral("%1 (%2)").arg(name, pats.join(QLatin1Char(' ')));
    }
    return out;
}

// A box or common dialog lives on the heap under a guard: its owner's widget may go while it
// shows (the owner window destroyed by a timer or a posted message), and takes it along.
template <class D>
class Guarded {
public:
    template <class... A>
    explicit Guarded(A&&... a) : p_(new D(std::forward<A>(a)...)) {}
    ~Guarded() { delete p_.data(); }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    D* operator->() const { return p_.data(); }
    D* get() const { return p_.data(); }
    bool gone() const { return p_.isNull(); }

private:
    QPointer<D> p_;
};
}  // namespace

bool QtDriver::dialogBaseUnits(const afx::ui::FontObject& font, SIZE& units) {
    units = afx::qt::dialogBaseUnits(toQFont(font));
    return true;
}

bool QtDriver::textExtent(const afx::ui::FontObject& font, const CString& text, SIZE& size) {
    QFontMetrics m(toQFont(font));
    size = SIZE{m.horizontalAdvance(toQt(text)), m.height()};
    return true;
}

int QtDriver::messageBox(const afx::ui::MessageBoxRequest& req) {
    Guarded<QMessageBox> box(ownerWidget(mirror_, req.owner));
    box->setWindowTitle(toQt(req.caption));
    box->setTextFormat(Qt::PlainText);  // the text may come from a drive: never markup
    box->setText(toQt(req.text));
    switch (req.type & MB_ICONMASK) {
        case MB_ICONHAND: box->setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box->setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box->setIcon(QMessageBox::Information); break;
    }
    std::vector<BoxButton> buttons = boxButtons(req.type);
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const BoxButton& b : buttons) {
        QAbstractButton* q = box->addButton(b.button);
        if (b.id == IDTRYAGAIN) q->setText(QStringLiteral("&Try Again"));
        if (b.id == IDCONTINUE) q->setText(QStringLiteral("&Continue"));
        made.emplace_back(q, b.id);
    }
    size_t def = (req.type & MB_DEFMASK) >> 8;
    if (def < made.size()) box->setDefaultButton(static_cast<QPushButton*>(made[def].first));
    // Escape (and the close box) answer Cancel where the box has it; a box of one button answers it.
    for (auto& [q, id] : made)
        if (id == IDCANCEL) box->setEscapeButton(q);
    if (made.size() == 1) box->setEscapeButton(made.front().first);
    box->setWindowModality(Qt::ApplicationModal);
    modalStarted(box.get());
    execBox(box.get());
    const int unanswered = ui_.endRequested() ? afx::ui::endingAnswer(req.type) : afx::defaultButton(req.type);
    if (box.gone()) return unanswered;
    QAbstractButton* clicked = box->clickedButton();
    for (auto& [q, id] : made)
        if (q == clicked) return id;
    return unanswered;
}

int QtDriver::execBox(QDialog* d) {
    if (ui_.endRequested()) return QDialog::Rejected;
    boxes_.push_back(d);
    int r = d->exec();
    boxes_.erase(std::remove(boxes_.begin(), boxes_.end(), QPointer<QDialog>(d)), boxes_.end());
    boxes_.erase(std::remove(boxes_.begin(), boxes_.end(), QPointer<QDialog>()), boxes_.end());
    return r;
}

INT_PTR QtDriver::fileDialog(afx::ui::FileDialogRequest& req) {
    Guarded<QFileDialog> dlg(ownerWidget(mirror_, req.owner), toQt(req.title));
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    dlg->setAcceptMode(req.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg->setFileMode(req.open && (req.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!req.open && !(req.flags & OFN_OVERWRITEPROMPT)) dlg->setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters = nameFilters(req.filter);
    if (!filters.isEmpty()) {
        dlg->setNameFilters(filters);
        if (req.filterIndex >= 1 && req.filterIndex <= filters.size()) dlg->selectNameFilter(filters[req.filterIndex - 1]);
    }
    if (!req.defaultExt.IsEmpty()) dlg->setDefaultSuffix(toQt(req.defaultExt));
    // Windows paths of the program (drive letters) as the host's.
    if (!req.initialDir.IsEmpty()) dlg->setDirectory(toQt(pf::mapPath(req.initialDir.GetString()).c_str()));
    if (!req.fileName.IsEmpty()) {
        QString host = toQt(pf::mapPath(req.fileName.GetString()).c_str());
        QFileInfo fi(host);
        if (fi.isDir())
            dlg->setDirectory(host);
        else
            dlg->selectFile(host);
    }
    dlg->setWindowModality(Qt::ApplicationModal);
    modalStarted(dlg.get());
    if (execBox(dlg.get()) != QDialog::Accepted || dlg.gone() || dlg->selectedFiles().isEmpty()) return IDCANCEL;
    req.path = fromQt(dlg->selectedFiles().front());
    req.readOnly = false;
    return IDOK;
}

INT_PTR QtDriver::fontDialog(afx::ui::FontDialogRequest& req) {
    afx::ui::FontObject initial;
    initial.logFont = req.font;
    initial.pointSizeTenths = req.pointSizeTenths;
    QFont start = toQFont(initial);
    if (req.pointSizeTenths > 0) start.setPointSizeF(req.pointSizeTenths / 10.0);
    Guarded<QFontDialog> dlg(start, ownerWidget(mirror_, req.owner));
    QFontDialog::FontDialogOptions opts = QFontDialog::DontUseNativeDialog;
    if (req.flags & CF_FIXEDPITCHONLY) opts |= QFontDialog::MonospacedFonts;
    dlg->setOptions(opts);
    dlg->setWindowModality(Qt::ApplicationModal);
    modalStarted(dlg.get());
    if (execBox(dlg.get()) != QDialog::Accepted || dlg.gone()) return IDCANCEL;
    QFont f = dlg->selectedFont();
    int tenths = f.pointSizeF() > 0 ? static_cast<int>(std::lround(f.pointSizeF() * 10)) : MulDiv(f.pixelSize(), 720, 96);
    CString face = fromQt(f.family());
    std::snprintf(req.font.lfFaceName, sizeof req.font.lfFaceName, "%s", face.GetString());
    req.font.lfHeight = -MulDiv(tenths, 96, 720);
    req.font.lfWeight = f.bold() ? FW_BOLD : FW_NORMAL;
    req.font.lfItalic = f.italic() ? 1 : 0;
    req.font.lfUnderline = f.underline() ? 1 : 0;
    req.font.lfStrikeOut = f.strikeOut() ? 1 : 0;
    req.pointSizeTenths = tenths;
    return IDOK;
}

}  // namespace afx::qt
