#include "platform/afx/qt/mirror.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>
#include <qdrawutil.h>

#include <algorithm>
#include <functional>

#include "platform/afx/qt/text.h"
#include "platform/afx/ui/afxext.h"

namespace afx::qt {

using afx::ui::Kind;
using afx::ui::Role;
using afx::ui::UiContext;
using afx::ui::Window;

namespace {

constexpr int kMenuBarHeight = 19;  // what the model gives a menu bar (nonClientOf)
constexpr DWORD kScrollBarVertical = 0x0001;

UiContext& model() { return afx::ui::ui(); }

DWORD buttonType(const Window& w) { return w.style & BS_TYPEMASK; }
bool isCheckBox(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool isRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool isTopLevel(const Window& w) { return !w.parent; }

QFont fontOf(const Window& w) {
    if (const afx::ui::FontObject* f = model().findFont(w.font)) return toQFont(*f);
    return defaultDialogFont();
}

QImage imageOf(HANDLE h, UINT type) {
    if (!h) return QImage();
    if (type == IMAGE_ICON) {
        if (const afx::ui::IconObject* i = model().findIcon(static_cast<HICON>(h))) return toQImage(i->image);
    } else if (const afx::ui::BitmapObject* b = model().findBitmap(static_cast<HBITMAP>(h))) {
        return toQImage(b->image);
    }
    return QImage();
}

// The blits of a window's last paint, in its client coordinates.
void paintBlits(QPainter& p, const Window& w, QPoint origin) {
    for (const afx::ui::Blit& b : w.painted) {
        const afx::ui::BitmapObject* bm = model().findBitmap(b.bitmap);
        if (!bm) continue;
        QImage img = toQImage(bm->image);
        QRect dest(b.dest.left + origin.x(), b.dest.top + origin.y(), b.dest.right - b.dest.left, b.dest.bottom - b.dest.top);
        p.drawImage(dest.topLeft(), img, QRect(b.src.x, b.src.y, dest.width(), dest.height()));
    }
}

// A window without a control of its own: a frame's client area, a view, a dialog, a dialog bar,
// a popup such as the splash screen. It paints its background, its border and its blits.
class WindowWidget : public QWidget {
public:
    WindowWidget(HWND h, bool clientOnly, QWidget* parent) : QWidget(parent), h_(h), clientOnly_(clientOnly) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const Window* w = model().find(h_);
        bool plainView = w && w->kind == Kind::Window && w->role == Role::View;
        p.fillRect(rect(), plainView ? palette().base() : palette().window());
        if (!w) return;
        QPoint origin(0, 0);
        if (!clientOnly_) {
            POINT o = w->clientOrigin();
            origin = QPoint(o.x, o.y);
            if (w->exStyle & WS_EX_CLIENTEDGE)
                qDrawShadePanel(&p, rect(), palette(), true, 2);
            else if (w->exStyle & WS_EX_STATICEDGE)
                qDrawShadePanel(&p, rect(), palette(), true, 1);
            else if (w->style & WS_BORDER) {
                p.setPen(palette().color(QPalette::WindowText));
                p.drawRect(rect().adjusted(0, 0, -1, -1));
            }
        }
        paintBlits(p, *w, origin);
    }

private:
    HWND h_;
    bool clientOnly_;
};

class CheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {}  // the model's button decides what a click does to its check
};

class RadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};

// A multi-line edit or rich-edit control: tells when it was drawn at another size, hands Ctrl+Home
// and Ctrl+End to the control (Qt's read-only widget leaves its view where it is), and tells when
// a key of Qt's own scrolled the view (the page keys, the arrows).
class TextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void()> onResize;
    std::function<void(bool toEnd)> onEdgeKey;
    std::function<void()> onKeyScroll;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QPlainTextEdit::resizeEvent(e);
        if (onResize) onResize();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const bool edge = e->key() == Qt::Key_Home || e->key() == Qt::Key_End;
        if (onEdgeKey && edge && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            onEdgeKey(e->key() == Qt::Key_End);
            e->accept();
            return;
        }
        const int was = verticalScrollBar()->value();
        QPlainTextEdit::keyPressEvent(e);
        if (onKeyScroll && verticalScrollBar()->value() != was) onKeyScroll();
    }
};

// The line of a text widget's document that a model line is: each model line is one block.
// True when the view went to the end of the text because the line lies past where the bar goes.
bool showLine(QPlainTextEdit* te, int line) {
    QTextBlock b = te->document()->findBlockByNumber(std::max(0, line));
    if (!b.isValid()) b = te->document()->lastBlock();
    // The bar counts the lines as laid out (a wrapped block has several); past its end it stops
    // where the last line shows at the bottom.
    te->verticalScrollBar()->setValue(b.firstLineNumber());
    return b.firstLineNumber() > te->verticalScrollBar()->maximum();
}

// Whether a text widget shows the end of its text: the row where its last line ends lies wholly in
// the view. Where the bar stands tells less: Ctrl+End, a found last line or the wheel may show the
// end with the bar short of its maximum, which leaves blank space under the last line.
bool endInView(const QPlainTextEdit* te) {
    QTextBlock last = te->document()->lastBlock();
    // A text that ends with a line break has an empty block after its last line.
    if (last.length() <= 1 && last.previous().isValid()) last = last.previous();
    const QRect view = te->viewport()->rect();
    // The block at the bottom of the view first: it is found without laying out the rows below.
    if (view.isEmpty() || te->cursorForPosition(QPoint(0, view.bottom())).blockNumber() < last.blockNumber())
        return false;
    QTextCursor end(last);
    end.movePosition(QTextCursor::EndOfBlock);
    return view.contains(te->cursorRect(end));
}

// One pane of a status bar. It holds what it shows (a disabled pane shows nothing), so that a
// change of the pane repaints it at once; a text too long for the pane ends in an ellipsis.
class PaneLabel : public QLabel {
public:
    explicit PaneLabel(QWidget* parent) : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setLineWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawFrame(&p);
        QRect t = contentsRect();
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(t, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideRight, t.width()));
    }
};

// A status bar: its panes, laid out as the class library lays them out.
class StatusBarWidget : public QWidget {
public:
    StatusBarWidget(HWND h, QWidget* parent) : QWidget(parent), h_(h) {}

    // The panes as the model has them now.
    void sync() {
        const Window* w = model().find(h_);
        if (!w) return;
        auto* bar = dynamic_cast<CStatusBar*>(w->wnd);
        int n = static_cast<int>(w->panes.size());
        while (static_cast<int>(panes_.size()) > n) {
            delete panes_.back().data();
            panes_.pop_back();
        }
        while (static_cast<int>(panes_.size()) < n) {
            auto* l = new PaneLabel(this);
            l->show();
            panes_.emplace_back(l);
        }
        for (int i = 0; i < n; ++i) {
            const afx::ui::StatusPane& pane = w->panes[static_cast<size_t>(i)];
            QLabel* l = panes_[static_cast<size_t>(i)];
            if (!l) continue;
            CRect r;
            if (bar) {
                bar->GetItemRect(i, &r);
            } else {
                int width = std::max(1, this->width() / std::max(1, n));
                r = CRect(i * width, 2, (i + 1) * width - 2, height() - 2);
            }
            l->setGeometry(r.left, r.top, r.Width(), r.Height());
            const bool bordered = !(pane.style & SBPS_NOBORDERS);
            l->setFrameStyle(bordered ? QFrame::Panel |
                                            ((pane.style & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken)
                                      : QFrame::NoFrame);
            // The text goes inside the pane's 2-pixel border, in the width the pane was given for it
            // (a frame of Qt is its widget's contents margins: these take its place).
            l->setContentsMargins(2, bordered ? 1 : 0, 2, bordered ? 1 : 0);
            QString text = (pane.style & SBPS_DISABLED) ? QString() : toQt(pane.text);
            if (l->text() != text) l->setText(text);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
    }
    void resizeEvent(QResizeEvent*) override { sync(); }  // the stretching pane takes the new width

private:
    HWND h_;
    std::vector<QPointer<QLabel>> panes_;
};

// A toolbar: a row of tool buttons (the bar's bitmap, or a lettered face when it has none).
class ToolBarWidget : public QWidget {
public:
    ToolBarWidget(HWND h, QWidget* parent) : QWidget(parent), h_(h) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const Window* w = model().find(h_);
        if (!w) return;
        auto* bar = dynamic_cast<CToolBar*>(w->wnd);
        if (!bar) return;
        for (int i = 0; i < static_cast<int>(w->buttons.size()); ++i) {
            if (!(w->buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR)) continue;
            CRect r;
            bar->GetItemRect(i, &r);
            int x = (r.left + r.right) / 2;
            qDrawShadeLine(&p, x, r.top + 1, x, r.bottom - 1, palette(), true, 1, 0);
        }
    }

private:
    HWND h_;
};

// A toolbar button that tells when the pointer comes over it and leaves it.
class ToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    std::function<void(bool)> onHover;

protected:
    void enterEvent(QEnterEvent* e) override {
        QToolButton::enterEvent(e);
        if (onHover) onHover(true);
    }
    void leaveEvent(QEvent* e) override {
        QToolButton::leaveEvent(e);
        if (onHover) onHover(false);
    }
};

// The picture of a toolbar button: its part of the bar's image strip, or a lettered face when
// the bar has none.
QIcon toolIcon(const Window& w, const afx::ui::ToolbarButton& b, const QImage& strip) {
    SIZE is = w.imageSize.cx > 0 ? w.imageSize : SIZE{16, 15};
    if (!strip.isNull() && b.image >= 0 && (b.image + 1) * is.cx <= strip.width())
        return QIcon(QPixmap::fromImage(strip.copy(b.image * is.cx, 0, is.cx, std::min<int>(is.cy, strip.height()))));
    QPixmap pm(is.cx, is.cy);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0, 0, 128));
    QFont f = defaultDialogFont();
    f.setBold(true);
    p.setFont(f);
    QString tip = toQt(b.tooltip);
    if (tip.isEmpty())
        p.drawRect(pm.rect().adjusted(3, 3, -4, -4));
    else
        p.drawText(pm.rect(), Qt::AlignCenter, tip.left(1));
    return QIcon(pm);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

// A top-level window: the Qt window, with the menu bar above the client area.
class TopWindow : public QWidget {
public:
    TopWindow(Mirror& m, HWND h, bool input, QWidget* parent, Qt::WindowFlags f)
        : QWidget(parent, f), mirror_(m), h_(h), input_(input) {}
    QMenuBar* bar = nullptr;
    QWidget* client = nullptr;
    int menuHeight = 0;

    void layoutParts() {
        if (bar) bar->setGeometry(0, 0, width(), menuHeight);
        if (client) client->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        layoutParts();
        if (mirror_.syncing() || !input_) return;
        // A person resized the window: the model's window takes the size (its frame lays out again).
        const Window* w = model().find(h_);
        if (!w) return;
        afx::ui::NonClient nc = afx::ui::nonClientOf(w->style, w->exStyle, w->menu != nullptr, false);
        int cx = width() + nc.left + nc.right, cy = height() - menuHeight + nc.top + nc.bottom;
        if (cx != w->rect.right - w->rect.left || cy != w->rect.bottom - w->rect.top) {
            ::SetWindowPos(h_, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (mirror_.onInput) mirror_.onInput();
        }
    }
    void closeEvent(QCloseEvent* e) override {
        // The model decides what the close box does (a dialog cancels, a frame may ask first).
        e->ignore();
        if (!input_) return;
        afx::ui::userClose(h_);
        if (mirror_.onInput) mirror_.onInput();
    }

private:
    Mirror& mirror_;
    HWND h_;
    bool input_;
};

struct Mirror::Entry {
    HWND h = nullptr;
    Kind kind = Kind::Window;
    bool top = false;
    QPointer<QWidget> widget;
    QPointer<QWidget> client;  // where the children sit
    QPoint offset;             // the client origin inside `client`
    QPointer<QMenuBar> menuBar;
    HMENU menu = nullptr;
    CString shownText;  // the model text a text widget shows
    int shownFirstLine = -1;  // the model's first visible line a text widget was scrolled to
    bool rewrote = false;     // the text widget's document was set anew (its view went to the top)
    bool atEnd = false;       // the text widget shows the end of its text, and keeps it in view
    bool followQueued = false;  // the view goes to the end once Qt has counted its rows
    std::vector<UINT> toolIds;
    std::vector<QPointer<QToolButton>> tools;
    std::vector<int> toolImages;  // the strip index each button shows
    UINT stripId = 0;             // the bitmap resource the strip was drawn from
    QImage strip;
};

struct Mirror::MenuEntry {
    QPointer<QMenu> menu;
    HWND frame = nullptr;
    int index = 0;  // position in the menu that holds it
    struct Item {
        UINT id = 0;
        HMENU popup = nullptr;
        bool separator = false;
        QPointer<QAction> action;
    };
    std::vector<Item> items;
};

struct Mirror::Sync {
    explicit Sync(Mirror& m) : m_(m) { ++m_.syncing_; }
    ~Sync() { --m_.syncing_; }
    Mirror& m_;
};

Mirror::Mirror(bool input) : input_(input) {}

Mirror::~Mirror() {
    Sync s(*this);
    std::vector<QPointer<QWidget>> tops;
    for (auto& [h, e] : entries_)
        if (e->top) tops.push_back(e->widget);
    for (auto& t : tops) delete t.data();
    for (auto& [h, e] : entries_) delete e;
    for (auto& [h, m] : menus_) delete m;
}

Mirror::Entry* Mirror::entry(HWND h) {
    auto it = entries_.find(h);
    return it == entries_.end() ? nullptr : it->second;
}

const Mirror::Entry* Mirror::entry(HWND h) const {
    auto it = entries_.find(h);
    return it == entries_.end() ? nullptr : it->second;
}

QWidget* Mirror::widget(HWND h) const {
    const Entry* e = entry(h);
    return e ? e->widget.data() : nullptr;
}

QWidget* Mirror::clientArea(HWND h) const {
    const Entry* e = entry(h);
    return e ? e->client.data() : nullptr;
}

HWND Mirror::windowOf(const QObject* o) const {
    // A part of a widget (an editable combo box's edit, a list's viewport, a combo box's popup)
    // belongs to the window of the widget that holds it.
    for (; o; o = o->parent()) {
        auto it = owners_.find(o);
        if (it != owners_.end()) return it->second;
    }
    return nullptr;
}

bool Mirror::showsModelWindow(const QWidget* window) const {
    auto it = owners_.find(window);
    return it != owners_.end() && widget(it->second) == window;
}

void Mirror::input() {
    if (onInput) onInput();
}

void Mirror::later(QObject* to, std::function<void()> call) const {
    QMetaObject::invokeMethod(
        to,
        [alive = std::weak_ptr<const bool>(alive_), call = std::move(call)] {
            if (!alive.expired()) call();
        },
        Qt::QueuedConnection);
}

void Mirror::commandLater(HWND frame, UINT id) {
    // The command goes once the menu has closed, as a menu's WM_COMMAND does.
    later(qApp, [this, frame, id] {
        afx::ui::userMenuCommand(frame, id);
        input();
    });
}

void Mirror::mirrorTree(HWND h) {
    const Window* w = model().find(h);
    if (!w) return;
    if (!contains(h)) create(*w);
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) mirrorTree(c);
    for (HWND t : model().topLevelWindows())
        if (const Window* tw = model().find(t); tw && tw->owner == h && !contains(t)) mirrorTree(t);
}

void Mirror::windowCreated(const Window& w) {
    if (!contains(w.handle)) create(w);
}

void Mirror::create(const Window& w) {
    Sync s(*this);
    QWidget* parentWidget = nullptr;
    if (w.parent) {
        if (!contains(w.parent)) {
            if (const Window* p = model().find(w.parent)) create(*p);
        }
        Entry* pe = entry(w.parent);
        if (!pe || !pe->client) return;
        parentWidget = pe->client;
    } else if (w.owner) {
        if (Entry* oe = entry(w.owner); oe && oe->top) parentWidget = oe->widget;
    }
    auto* e = new Entry;
    e->h = w.handle;
    e->kind = w.kind;
    e->top = isTopLevel(w);
    QWidget* wgt = makeWidget(w, parentWidget, *e);
    e->widget = wgt;
    if (!e->client) e->client = wgt;
    entries_[w.handle] = e;
    owners_[wgt] = w.handle;
    if (e->client && e->client != wgt) owners_[e->client.data()] = w.handle;
    if (input_) connectInput(*e, w);
    if (auto* te = qobject_cast<QPlainTextEdit*>(wgt)) {
        // Qt lays a long text out as it comes to show it (and anew in another font or width): a
        // view at the end follows its end as the rows are counted. Qt sets the bar to its own top
        // line once it has counted them, so the view goes to the end after that.
        HWND h = w.handle;
        const std::weak_ptr<const bool> alive = alive_;
        QObject::connect(te->verticalScrollBar(), &QAbstractSlider::rangeChanged, te, [this, h, te, alive] {
            Entry* again = alive.expired() ? nullptr : entry(h);
            if (!again || !again->atEnd || std::exchange(again->followQueued, true)) return;
            later(te, [this, h, te] {
                Entry* now = entry(h);
                if (!now) return;
                now->followQueued = false;
                QScrollBar* bar = te->verticalScrollBar();
                if (!now->atEnd || bar->value() == bar->maximum()) return;
                bar->setValue(bar->maximum());
                tellShownLines(h);
            });
        });
    }
    apply(*e, w, ~0u);
}

QWidget* Mirror::makeWidget(const Window& w, QWidget* parent, Entry& e) {
    if (isTopLevel(w)) {
        Qt::WindowFlags f = Qt::Window;
        bool caption = (w.style & WS_CAPTION) == WS_CAPTION;
        if (!caption) f = Qt::SplashScreen | Qt::FramelessWindowHint;
        // A picture without a caption that a window owns (the splash screen) shows before its
        // owner and stays above it until it goes, whatever the window manager does with the
        // owner that shows after it.
        if (!caption && w.owner) f |= Qt::WindowStaysOnTopHint;
        else if (w.kind == Kind::Dialog || w.owner) f = Qt::Dialog;
        if (w.exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
        auto* top = new TopWindow(*this, w.handle, input_, parent, f);
        top->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* client = new WindowWidget(w.handle, true, top);
        top->client = client;
        e.client = client;
        return top;
    }
    switch (w.kind) {
        case Kind::Button: {
            DWORD t = buttonType(w);
            if (t == BS_GROUPBOX) {
                auto* g = new QGroupBox(parent);
                // A group box is drawn behind the controls it frames, which are its siblings.
                g->setAttribute(Qt::WA_TransparentForMouseEvents);
                g->setFocusPolicy(Qt::NoFocus);
                return g;
            }
            if (isCheckBox(t)) {
                auto* c = new CheckBox(parent);
                c->setTristate(t == BS_3STATE || t == BS_AUTO3STATE);
                return c;
            }
            if (isRadio(t)) {
                auto* r = new RadioButton(parent);
                r->setAutoExclusive(false);  // the model keeps the group
                return r;
            }
            auto* b = new QPushButton(parent);
            b->setAutoDefault(false);
            return b;
        }
        case Kind::Edit:
            if (w.style & ES_MULTILINE) return new TextEdit(parent);
            return new QLineEdit(parent);
        case Kind::RichEdit: return new TextEdit(parent);
        case Kind::Static: {
            auto* l = new QLabel(parent);
            l->setTextFormat(Qt::PlainText);  // text from a drive or a file is never markup
            return l;
        }
        case Kind::ListBox: return new QListWidget(parent);
        case Kind::ComboBox: return new QComboBox(parent);
        case Kind::ListView: {
            auto* t = new QTreeWidget(parent);
            t->setRootIsDecorated(false);
            t->setUniformRowHeights(true);
            t->setAllColumnsShowFocus(true);
            t->setItemsExpandable(false);
            return t;
        }
        case Kind::Progress: {
            auto* p = new QProgressBar(parent);
            p->setTextVisible(false);
            return p;
        }
        case Kind::ToolBar: return new ToolBarWidget(w.handle, parent);
        case Kind::StatusBar: return new StatusBarWidget(w.handle, parent);
        case Kind::ScrollBar:
            return new QScrollBar((w.style & kScrollBarVertical) ? Qt::Vertical : Qt::Horizontal, parent);
        case Kind::Dialog:
        case Kind::Window: break;
    }
    return new WindowWidget(w.handle, false, parent);
}

// ---------------------------------------------------------------------------------------------
// Input: what a person does to a widget goes to the model as that person's input.

void Mirror::editInput(HWND h) {
    Entry* e = entry(h);
    const Window* w = model().find(h);
    if (!e || !w || syncing()) return;
    if (auto* le = qobject_cast<QLineEdit*>(e->widget)) {
        int cursor = le->cursorPosition();
        afx::ui::userSetText(h, fromQt(le->text()));
        if (const Window* again = model().find(h)) {
            Sync s(*this);
            QString shown = toQt(again->text);
            if (le->text() != shown) {
                le->setText(shown);  // the control refused some of it (a number-only edit, the limit)
                le->setCursorPosition(std::min<int>(cursor, static_cast<int>(shown.size())));
            }
            e->shownText = again->text;
        }
        if (model().find(h)) ::SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(le->cursorPosition()), le->cursorPosition());
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(e->widget)) {
        CString text = fromQtLines(te->toPlainText());
        int cursor = te->textCursor().position();
        afx::ui::userSetText(h, text);
        if (const Window* again = model().find(h)) {
            Sync s(*this);
            if (again->text != text) {
                te->setPlainText(toQtLines(again->text));
                QTextCursor c = te->textCursor();
                c.setPosition(std::min(cursor, static_cast<int>(te->document()->characterCount()) - 1));
                te->setTextCursor(c);
            }
            e->shownText = again->text;
            int pos = modelPosition(again->text, te->textCursor().position());
            ::SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(pos), pos);
        }
    } else if (auto* cb = qobject_cast<QComboBox*>(e->widget)) {
        afx::ui::userSetText(h, fromQt(cb->currentText()));
        if (const Window* again = model().find(h)) {
            Sync s(*this);
            if (cb->currentText() != toQt(again->text)) cb->setEditText(toQt(again->text));
        }
    }
    input();
}

bool Mirror::tellShownLines(HWND h) {
    Entry* e = entry(h);
    auto* te = e ? qobject_cast<QPlainTextEdit*>(e->widget) : nullptr;
    const Window* w = model().find(h);
    if (!te || !w) return false;
    // The first line is the block at the top of the view (shown in part, perhaps); the page the
    // blocks down to the one at its bottom.
    const int top = te->cursorForPosition(QPoint(0, 0)).blockNumber();
    const int bottom =
        te->cursorForPosition(QPoint(0, std::max(0, te->viewport()->height() - 1))).blockNumber();
    const bool moved = w->firstVisibleLine != top || w->pageLines != bottom - top + 1;
    e->shownFirstLine = top;
    e->atEnd = endInView(te);
    return moved && afx::ui::userScroll(h, top, bottom - top + 1);
}

void Mirror::scrollInput(HWND h) {
    if (tellShownLines(h)) input();
}

void Mirror::listInput(HWND h) {
    Entry* e = entry(h);
    const Window* w = model().find(h);
    if (!e || !w || syncing()) return;
    std::vector<int> rows;
    if (auto* lw = qobject_cast<QListWidget*>(e->widget)) {
        for (int i = 0; i < lw->count(); ++i)
            if (lw->item(i)->isSelected()) rows.push_back(i);
        bool multi = (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
        if (multi)
            afx::ui::userSelectMany(h, rows);
        else if (!rows.empty())
            afx::ui::userSelect(h, rows.front());
    } else if (auto* tw = qobject_cast<QTreeWidget*>(e->widget)) {
        for (int i = 0; i < tw->topLevelItemCount(); ++i)
            if (tw->topLevelItem(i)->isSelected()) rows.push_back(i);
        std::vector<int> had;
        for (size_t i = 0; i < w->rows.size(); ++i)
            if (w->rows[i].state & LVIS_SELECTED) had.push_back(static_cast<int>(i));
        if (rows != had) {
            if (rows.empty()) {
                LVITEM it{};
                it.stateMask = LVIS_SELECTED;
                ::SendMessageA(h, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
            } else {
                afx::ui::userSelect(h, rows.front(), false);
                for (size_t i = 1; i < rows.size(); ++i) afx::ui::userSelect(h, rows[i], true);
            }
        }
    }
    if (Entry* again = entry(h))
        if (const Window* mw = model().find(h)) apply(*again, *mw, afx::ui::ChangeSelection);
    input();
}

void Mirror::connectInput(Entry& e, const Window& w) {
    HWND h = w.handle;
    QWidget* wgt = e.widget;
    switch (w.kind) {
        case Kind::Button:
            if (auto* b = qobject_cast<QAbstractButton*>(wgt)) {
                QObject::connect(b, &QAbstractButton::clicked, b, [this, h] {
                    if (syncing()) return;
                    afx::ui::userClick(h);
                    if (Entry* again = entry(h))
                        if (const Window* mw = model().find(h)) apply(*again, *mw, afx::ui::ChangeCheck);
                    input();
                });
            }
            break;
        case Kind::Edit:
        case Kind::RichEdit:
            if (auto* le = qobject_cast<QLineEdit*>(wgt)) {
                QObject::connect(le, &QLineEdit::textEdited, le, [this, h](const QString&) { editInput(h); });
                auto sel = [this, h, le] {
                    const Window* mw = model().find(h);
                    if (syncing() || !mw || toQt(mw->text) != le->text()) return;
                    int start = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
                    int end = le->hasSelectedText() ? start + static_cast<int>(le->selectedText().size()) : start;
                    if (start != mw->selStart || end != mw->selEnd)
                        ::SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(start), end);
                };
                QObject::connect(le, &QLineEdit::selectionChanged, le, sel);
                QObject::connect(le, &QLineEdit::cursorPositionChanged, le, sel);
            } else if (auto* te = qobject_cast<QPlainTextEdit*>(wgt)) {
                // The person scrolled (the bar, the wheel, the keys: each an action of the bar,
                // whose value moves after it), or the widget was drawn at another size.
                auto scrolled = [this, h, te] { later(te, [this, h] { scrollInput(h); }); };
                QObject::connect(te->verticalScrollBar(), &QAbstractSlider::actionTriggered, te,
                                 [this, h, scrolled](int) {
                                     if (syncing()) return;
                                     // Where the person took the view is known once the bar
                                     // moved; till then nothing takes it to the end.
                                     if (Entry* again = entry(h)) again->atEnd = false;
                                     scrolled();
                                 });
                if (auto* t = dynamic_cast<TextEdit*>(te)) {
                    t->onResize = scrolled;
                    // The control moves its caret and its view; Qt's layout then tells the model
                    // which lines show, as after a scroll (a wrapped line takes more than one).
                    t->onEdgeKey = [this, h, te](bool toEnd) {
                        if (syncing()) return;
                        ::SendMessageA(h, WM_KEYDOWN, toEnd ? VK_END : VK_HOME, 1);
                        if (!model().find(h)) return;
                        te->ensureCursorVisible();
                        scrollInput(h);
                        input();
                    };
                    // A key that moved the view tells the model at once: the pull of new lines
                    // may come before Qt's loop runs again, and then follows what shows.
                    t->onKeyScroll = [this, h] {
                        if (!syncing()) scrollInput(h);
                    };
                }
                QObject::connect(te, &QPlainTextEdit::textChanged, te, [this, h] { editInput(h); });
                QObject::connect(te, &QPlainTextEdit::cursorPositionChanged, te, [this, h, te] {
                    const Window* mw = model().find(h);
                    if (syncing() || !mw) return;
                    QTextCursor c = te->textCursor();
                    int start = modelPosition(mw->text, c.selectionStart()), end = modelPosition(mw->text, c.selectionEnd());
                    if (start != mw->selStart || end != mw->selEnd)
                        ::SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(start), end);
                });
            }
            break;
        case Kind::ComboBox:
            if (auto* cb = qobject_cast<QComboBox*>(wgt)) {
                QObject::connect(cb, &QComboBox::activated, cb, [this, h](int index) {
                    if (syncing()) return;
                    afx::ui::userSelect(h, index);
                    input();
                });
                QObject::connect(cb, &QComboBox::editTextChanged, cb, [this, h](const QString&) {
                    Entry* again = entry(h);
                    auto* box = again ? qobject_cast<QComboBox*>(again->widget) : nullptr;
                    const Window* mw = model().find(h);
                    if (syncing() || !box || !mw || (box->currentIndex() >= 0 && box->currentText() == box->itemText(box->currentIndex())))
                        return;
                    editInput(h);
                });
            }
            break;
        case Kind::ListBox:
            if (auto* lw = qobject_cast<QListWidget*>(wgt)) {
                QObject::connect(lw, &QListWidget::itemSelectionChanged, lw, [this, h] { listInput(h); });
                QObject::connect(lw, &QListWidget::itemDoubleClicked, lw, [this, h](QListWidgetItem*) {
                    const Window* mw = model().find(h);
                    if (!mw || !(mw->style & LBS_NOTIFY) || !mw->parent) return;
                    ::SendMessageA(mw->parent, WM_COMMAND, MAKEWPARAM(mw->id, LBN_DBLCLK), reinterpret_cast<LPARAM>(h));
                    input();
                });
            }
            break;
        case Kind::ListView:
            if (auto* tw = qobject_cast<QTreeWidget*>(wgt)) {
                QObject::connect(tw, &QTreeWidget::itemSelectionChanged, tw, [this, h] { listInput(h); });
                QObject::connect(tw, &QTreeWidget::itemDoubleClicked, tw, [this, h](QTreeWidgetItem*, int) {
                    const Window* mw = model().find(h);
                    if (!mw || !mw->parent) return;
                    NMHDR nm{h, static_cast<UINT_PTR>(mw->id), static_cast<UINT>(NM_DBLCLK)};
                    ::SendMessageA(mw->parent, WM_NOTIFY, static_cast<WPARAM>(mw->id), reinterpret_cast<LPARAM>(&nm));
                    input();
                });
            }
            break;
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// The model shown in the widgets.

void Mirror::windowDestroyed(const Window& w) {
    Entry* e = entry(w.handle);
    if (!e) return;
    Sync s(*this);
    for (auto it = owners_.begin(); it != owners_.end();)
        it = it->second == w.handle ? owners_.erase(it) : std::next(it);
    entries_.erase(w.handle);
    if (QWidget* wgt = e->widget) {
        wgt->hide();
        // Destroyed later: the window may go from inside a signal of its own widget.
        wgt->deleteLater();
    }
    delete e;
}

void Mirror::windowChanged(const Window& w, unsigned what) {
    if (Entry* e = entry(w.handle)) apply(*e, w, what);
}

void Mirror::apply(Entry& e, const Window& w, unsigned what) {
    if (!e.widget) return;
    Sync s(*this);
    if (what & afx::ui::ChangeFont) {
        // The text is laid out anew: a view that shows the end now stays at the end (Qt keeps the
        // line at its top, and fewer rows fit under it in a larger font); the model learns what
        // shows then. Qt may count the new rows later (a text grown longer than its view shows
        // its bar first), and the view follows them there.
        auto* te = qobject_cast<QPlainTextEdit*>(e.widget);
        if (te) e.atEnd = endInView(te);
        const bool atEnd = e.atEnd;
        e.widget->setFont(fontOf(w));
        if (e.client && e.client != e.widget) e.client->setFont(fontOf(w));
        if (te) {
            if (atEnd) te->verticalScrollBar()->setValue(te->verticalScrollBar()->maximum());
            tellShownLines(w.handle);
            e.atEnd = e.atEnd || atEnd;
        }
    }
    if (what & afx::ui::ChangeMenu && e.top) buildMenuBar(e, w);
    if (what & (afx::ui::ChangeGeometry | afx::ui::ChangeMenu | afx::ui::ChangeFont)) applyGeometry(e, w);
    if (what & (afx::ui::ChangeItems | afx::ui::ChangeFont)) applyItems(e, w);
    if (what & afx::ui::ChangeText) applyText(e, w);
    // Every change of a pane shows at once, and a new width lays the panes out again.
    if (auto* sb = e.kind == Kind::StatusBar ? dynamic_cast<StatusBarWidget*>(e.widget.data()) : nullptr;
        sb && (what & (afx::ui::ChangeItems | afx::ui::ChangeText | afx::ui::ChangeFont | afx::ui::ChangeGeometry)))
        sb->sync();
    if (what & (afx::ui::ChangeSelection | afx::ui::ChangeItems | afx::ui::ChangeText))
        applySelection(e, w, (what & afx::ui::ChangeCaret) != 0);
    if (what & afx::ui::ChangeImage) applyImage(e, w);
    if (what & afx::ui::ChangeCheck) {
        if (auto* c = qobject_cast<QCheckBox*>(e.widget))
            c->setCheckState(w.check == BST_CHECKED ? Qt::Checked : w.check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        else if (auto* r = qobject_cast<QRadioButton*>(e.widget))
            r->setChecked(w.check == BST_CHECKED);
    }
    if (what & afx::ui::ChangeValue)
        if (auto* p = qobject_cast<QProgressBar*>(e.widget)) {
            p->setRange(std::min(w.rangeLow, w.rangeHigh), std::max(w.rangeLow, w.rangeHigh));
            p->setValue(w.pos);
        }
    if (what & (afx::ui::ChangeStyle | afx::ui::ChangeOptions)) applyStyle(e, w);
    if (what & afx::ui::ChangePaint) {
        e.widget->update();
        if (e.client && e.client != e.widget) e.client->update();
    }
    if ((what & afx::ui::ChangeFocus) && model().focus() == w.handle && !e.top) e.widget->setFocus(Qt::OtherFocusReason);
}

void Mirror::applyGeometry(Entry& e, const Window& w) {
    int cx = w.rect.right - w.rect.left, cy = w.rect.bottom - w.rect.top;
    if (e.top) {
        auto* top = static_cast<TopWindow*>(e.widget.data());
        RECT c = w.clientRect();
        top->menuHeight = e.menuBar ? kMenuBarHeight : 0;
        top->setGeometry(w.rect.left, w.rect.top, c.right, c.bottom + top->menuHeight);
        top->layoutParts();
        e.offset = QPoint(0, 0);
        return;
    }
    QPoint origin(0, 0);
    if (Entry* pe = entry(w.parent)) origin = pe->offset;
    if (w.kind == Kind::ComboBox)
        // The template height of a combo box includes its dropped-down list.
        cy = std::min(cy, e.widget->sizeHint().height());
    e.widget->setGeometry(w.rect.left + origin.x(), w.rect.top + origin.y(), std::max(0, cx), std::max(0, cy));
    POINT o = w.clientOrigin();
    e.offset = QPoint(o.x, o.y);
}

void Mirror::applyText(Entry& e, const Window& w) {
    QWidget* wgt = e.widget;
    if (e.top) {
        wgt->setWindowTitle(toQt(w.text));
        return;
    }
    switch (w.kind) {
        case Kind::Button:
            if (auto* g = qobject_cast<QGroupBox*>(wgt)) {
                g->setTitle(toQt(w.text));
            } else if (auto* b = qobject_cast<QAbstractButton*>(wgt)) {
                // A button of the icon or bitmap style shows its picture alone, as the window
                // system draws it; its text only names it.
                bool picture = qobject_cast<QPushButton*>(b) && (w.style & (BS_ICON | BS_BITMAP));
                b->setText(picture ? QString() : toQt(w.text));
                b->setAccessibleName(toQt(w.text));
            }
            break;
        case Kind::Static:
            if (auto* l = qobject_cast<QLabel*>(wgt)) {
                DWORD t = w.style & SS_TYPEMASK;
                if (t == SS_ICON || t == SS_BITMAP) break;
                QString s = toQt(w.text);
                l->setText((w.style & SS_NOPREFIX) ? s : withoutMnemonic(s));
            }
            break;
        case Kind::Edit:
        case Kind::RichEdit:
            if (auto* le = qobject_cast<QLineEdit*>(wgt)) {
                QString s = toQt(w.text);
                if (le->text() != s) le->setText(s);
            } else if (auto* te = qobject_cast<QPlainTextEdit*>(wgt)) {
                // A log grows at its end: only the new text goes in.
                const CString& old = e.shownText;
                if (w.text.GetLength() > old.GetLength() && w.text.Left(old.GetLength()) == old && !old.IsEmpty() &&
                    !(old[old.GetLength() - 1] == '\r')) {
                    QTextCursor c(te->document());
                    c.movePosition(QTextCursor::End);
                    c.insertText(toQtLines(w.text.Mid(old.GetLength())));
                } else if (w.text != old || te->document()->isEmpty() != w.text.IsEmpty()) {
                    te->setPlainText(toQtLines(w.text));
                    e.rewrote = true;
                }
            }
            e.shownText = w.text;
            break;
        case Kind::ComboBox:
            if (auto* cb = qobject_cast<QComboBox*>(wgt); cb && cb->isEditable() && cb->currentText() != toQt(w.text))
                cb->setEditText(toQt(w.text));
            break;
        default: break;
    }
}

void Mirror::applyItems(Entry& e, const Window& w) {
    QWidget* wgt = e.widget;
    if (auto* lw = qobject_cast<QListWidget*>(wgt)) {
        bool same = lw->count() == static_cast<int>(w.items.size());
        for (int i = 0; same && i < lw->count(); ++i) same = lw->item(i)->text() == toQt(w.items[static_cast<size_t>(i)].text);
        if (!same) {
            lw->clear();
            for (const auto& it : w.items) lw->addItem(toQt(it.text));
        }
    } else if (auto* cb = qobject_cast<QComboBox*>(wgt)) {
        bool same = cb->count() == static_cast<int>(w.items.size());
        for (int i = 0; same && i < cb->count(); ++i) same = cb->itemText(i) == toQt(w.items[static_cast<size_t>(i)].text);
        if (!same) {
            cb->clear();
            for (const auto& it : w.items) cb->addItem(toQt(it.text));
        }
    } else if (auto* tw = qobject_cast<QTreeWidget*>(wgt)) {
        int columns = std::max<int>(1, static_cast<int>(w.columns.size()));
        tw->setColumnCount(columns);
        QStringList heads;
        for (const auto& c : w.columns) heads << toQt(c.text);
        tw->setHeaderLabels(heads);
        for (int i = 0; i < static_cast<int>(w.columns.size()); ++i) {
            const auto& c = w.columns[static_cast<size_t>(i)];
            tw->setColumnWidth(i, c.width);
            int just = c.format & LVCFMT_JUSTIFYMASK;
            tw->headerItem()->setTextAlignment(
                i, (just == LVCFMT_RIGHT ? Qt::AlignRight : just == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        while (tw->topLevelItemCount() > static_cast<int>(w.rows.size())) delete tw->takeTopLevelItem(tw->topLevelItemCount() - 1);
        while (tw->topLevelItemCount() < static_cast<int>(w.rows.size())) tw->addTopLevelItem(new QTreeWidgetItem);
        for (int r = 0; r < static_cast<int>(w.rows.size()); ++r) {
            QTreeWidgetItem* item = tw->topLevelItem(r);
            const auto& row = w.rows[static_cast<size_t>(r)];
            for (int c = 0; c < columns; ++c) {
                QString t = c < static_cast<int>(row.texts.size()) ? toQt(row.texts[static_cast<size_t>(c)]) : QString();
                if (item->text(c) != t) item->setText(c, t);
                if (c < static_cast<int>(w.columns.size())) {
                    int just = w.columns[static_cast<size_t>(c)].format & LVCFMT_JUSTIFYMASK;
                    item->setTextAlignment(c, (just == LVCFMT_RIGHT ? Qt::AlignRight : just == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                                                           : Qt::AlignLeft) |
                                                  Qt::AlignVCenter);
                }
            }
        }
    } else if (w.kind == Kind::ToolBar) {
        std::vector<UINT> ids;
        for (const auto& b : w.buttons) ids.push_back((b.style & TBBS_SEPARATOR) ? 0 : b.id);
        if (w.toolbarId != e.stripId) {
            // Drawn once per bitmap: the buttons take their parts of it.
            const afx::ui::Image* bitmap = model().resources().findBitmap(w.toolbarId);
            e.strip = bitmap ? toQImage(*bitmap) : QImage();
            e.stripId = w.toolbarId;
            e.toolImages.clear();
        }
        if (ids != e.toolIds) {
            for (auto& t : e.tools) delete t.data();
            e.tools.clear();
            e.toolImages.clear();
            e.toolIds = ids;
            HWND h = w.handle;
            for (size_t i = 0; i < w.buttons.size(); ++i) {
                const auto& b = w.buttons[i];
                if (b.style & TBBS_SEPARATOR) {
                    e.tools.emplace_back();
                    continue;
                }
                auto* tb = new ToolButton(wgt);
                tb->setAutoRaise((w.style & TBSTYLE_FLAT) != 0);
                tb->setFocusPolicy(Qt::NoFocus);
                owners_[tb] = h;
                UINT id = b.id;
                if (input_) {
                    QObject::connect(tb, &QToolButton::clicked, tb, [this, h, id] {
                        if (syncing()) return;
                        afx::ui::userToolbarClick(h, id);
                        input();
                    });
                    tb->onHover = [this, h, id](bool over) {
                        if (syncing()) return;
                        if (afx::ui::userToolbarHover(h, over ? id : 0)) input();
                    };
                }
                e.tools.emplace_back(tb);
            }
        }
        auto* bar = dynamic_cast<CToolBar*>(w.wnd);
        for (size_t i = 0; i < w.buttons.size() && i < e.tools.size(); ++i) {
            QToolButton* tb = e.tools[i];
            if (!tb) continue;
            const auto& b = w.buttons[i];
            CRect r;
            if (bar) bar->GetItemRect(static_cast<int>(i), &r);
            tb->setGeometry(r.left, r.top, r.Width(), r.Height());
            e.toolImages.resize(e.tools.size(), -2);
            if (e.strip.isNull() || e.toolImages[i] != b.image) {
                tb->setIcon(toolIcon(w, b, e.strip));
                e.toolImages[i] = b.image;
            }
            tb->setIconSize(QSize(w.imageSize.cx, w.imageSize.cy));
            QString tip = toQt(b.tooltip);
            tb->setToolTip(tip);
            tb->setCheckable((b.style & TBBS_CHECKBOX) != 0);
            tb->setChecked((b.state & TBBS_CHECKED) != 0);
            tb->setEnabled(!(b.state & TBBS_DISABLED));
            tb->setVisible(!(b.state & TBBS_HIDDEN));
        }
        wgt->update();
    }
}

void Mirror::applySelection(Entry& e, const Window& w, bool showCaret) {
    QWidget* wgt = e.widget;
    if (auto* le = qobject_cast<QLineEdit*>(wgt)) {
        if (le->text() != toQt(w.text)) return;
        if (w.selEnd > w.selStart)
            le->setSelection(w.selStart, w.selEnd - w.selStart);
        else
            le->setCursorPosition(w.selStart);
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(wgt)) {
        QTextCursor c = te->textCursor();
        int end = static_cast<int>(te->document()->characterCount()) - 1;
        c.setPosition(std::clamp(qtPosition(w.text, w.selStart), 0, end));
        c.setPosition(std::clamp(qtPosition(w.text, w.selEnd), 0, end), QTextCursor::KeepAnchor);
        // Setting the cursor scrolls Qt's view to it; where the view is the model says: its first
        // visible line once that moved (or the text was set anew), else where the person left it.
        // A caret scrolled into view goes on from there by Qt's layout, which knows the rows.
        const int value = te->verticalScrollBar()->value();
        te->setTextCursor(c);
        if (e.rewrote || (w.firstVisibleLine != e.shownFirstLine && !showCaret)) {
            e.atEnd = showLine(te, w.firstVisibleLine);
            e.shownFirstLine = w.firstVisibleLine;
            e.rewrote = false;
        } else {
            te->verticalScrollBar()->setValue(value);
        }
        if (showCaret) {
            te->ensureCursorVisible();
            tellShownLines(w.handle);
        }
    } else if (auto* lw = qobject_cast<QListWidget*>(wgt)) {
        bool multi = (w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
        for (int i = 0; i < lw->count() && i < static_cast<int>(w.items.size()); ++i) {
            bool sel = multi ? w.items[static_cast<size_t>(i)].selected : i == w.curSel;
            if (lw->item(i)->isSelected() != sel) lw->item(i)->setSelected(sel);
        }
        if (w.curSel >= 0 && w.curSel < lw->count()) lw->setCurrentRow(w.curSel, QItemSelectionModel::NoUpdate);
        if (w.topIndex > 0 && w.topIndex < lw->count()) lw->scrollToItem(lw->item(w.topIndex), QAbstractItemView::PositionAtTop);
    } else if (auto* cb = qobject_cast<QComboBox*>(wgt)) {
        if (cb->currentIndex() != w.curSel) cb->setCurrentIndex(w.curSel);
        if (cb->isEditable() && cb->currentText() != toQt(w.text)) cb->setEditText(toQt(w.text));
    } else if (auto* tw = qobject_cast<QTreeWidget*>(wgt)) {
        for (int i = 0; i < tw->topLevelItemCount() && i < static_cast<int>(w.rows.size()); ++i) {
            bool sel = (w.rows[static_cast<size_t>(i)].state & LVIS_SELECTED) != 0;
            QTreeWidgetItem* item = tw->topLevelItem(i);
            if (item->isSelected() != sel) item->setSelected(sel);
            if (w.rows[static_cast<size_t>(i)].state & LVIS_FOCUSED)
                tw->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
    }
}

void Mirror::applyImage(Entry& e, const Window& w) {
    if (e.top) {
        HICON icon = w.iconSmall ? w.iconSmall : w.iconBig;
        QImage img = imageOf(icon, IMAGE_ICON);
        if (!img.isNull()) e.widget->setWindowIcon(QIcon(QPixmap::fromImage(img)));
        return;
    }
    if (auto* l = qobject_cast<QLabel*>(e.widget)) {
        DWORD t = w.style & SS_TYPEMASK;
        if (t != SS_ICON && t != SS_BITMAP) return;
        QImage img = imageOf(w.image, t == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP);
        l->setPixmap(QPixmap::fromImage(img));
    } else if (auto* b = qobject_cast<QPushButton*>(e.widget)) {
        if (!(w.style & (BS_ICON | BS_BITMAP))) return;
        QImage img = imageOf(w.image, w.imageType);
        b->setIcon(QIcon(QPixmap::fromImage(img)));
        b->setIconSize(img.size());
    }
}

void Mirror::applyStyle(Entry& e, const Window& w) {
    QWidget* wgt = e.widget;
    if (e.top) {
        // A disabled top-level window (the owner of a modal dialog) looks as it did: the model
        // refuses its input, and Qt's modality keeps the person in the dialog.
        wgt->setWindowModality(w.modal ? Qt::ApplicationModal : Qt::NonModal);
        if (w.visible() && !wgt->isVisible()) {
            if (w.style & WS_MAXIMIZE)
                wgt->showMaximized();
            else if (w.style & WS_MINIMIZE)
                wgt->showMinimized();
            else
                wgt->show();
            if (HWND f = model().focus())
                if (Entry* fe = entry(f); fe && fe->widget && fe->widget->window() == wgt) fe->widget->setFocus();
            keepOwnedAbove(e);
        } else if (!w.visible() && wgt->isVisible()) {
            wgt->hide();
        }
        return;
    }
    wgt->setEnabled(w.enabled());
    wgt->setVisible(w.visible());
    switch (w.kind) {
        case Kind::Button:
            if (auto* b = qobject_cast<QPushButton*>(wgt)) b->setDefault(buttonType(w) == BS_DEFPUSHBUTTON);
            if (buttonType(w) == BS_GROUPBOX) wgt->lower();
            break;
        case Kind::Edit:
        case Kind::RichEdit: {
            bool readOnly = (w.style & ES_READONLY) || (w.kind == Kind::RichEdit && (w.options & ECO_READONLY));
            if (auto* le = qobject_cast<QLineEdit*>(wgt)) {
                le->setReadOnly(readOnly);
                le->setEchoMode((w.style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
                DWORD align = w.style & (ES_CENTER | ES_RIGHT);
                le->setAlignment((align == ES_RIGHT ? Qt::AlignRight : align == ES_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) |
                                 Qt::AlignVCenter);
                le->setMaxLength(static_cast<int>(w.limitText ? std::min<UINT>(w.limitText, 32767) : 32767));
                le->setFrame(w.exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE) || (w.style & WS_BORDER) || w.hasDluRect);
            } else if (auto* te = qobject_cast<QPlainTextEdit*>(wgt)) {
                te->setReadOnly(readOnly);
                // A rich-edit view wraps at its window, as the class library's view does; an edit
                // that scrolls sideways keeps its lines.
                bool wrap = w.role == Role::View || !(w.style & (WS_HSCROLL | ES_AUTOHSCROLL));
                te->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
                te->setHorizontalScrollBarPolicy((w.style & WS_HSCROLL) && !wrap ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
                te->setVerticalScrollBarPolicy((w.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            }
            break;
        }
        case Kind::Static:
            if (auto* l = qobject_cast<QLabel*>(wgt)) {
                DWORD t = w.style & SS_TYPEMASK;
                Qt::Alignment v = (w.style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
                l->setAlignment((t == SS_CENTER ? Qt::AlignHCenter : t == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | v);
                l->setWordWrap(t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT);
                l->setAutoFillBackground(false);
                int frame = QFrame::NoFrame;
                if (t == SS_ETCHEDHORZ) frame = QFrame::HLine | QFrame::Sunken;
                else if (t == SS_ETCHEDVERT) frame = QFrame::VLine | QFrame::Sunken;
                else if (t == SS_ETCHEDFRAME) frame = QFrame::Box | QFrame::Sunken;
                else if (t == SS_BLACKFRAME || t == SS_GRAYFRAME || t == SS_WHITEFRAME) frame = QFrame::Box | QFrame::Plain;
                else if (w.style & SS_SUNKEN) frame = QFrame::Panel | QFrame::Sunken;
                l->setFrameStyle(frame);
                if (t == SS_BLACKRECT || t == SS_GRAYRECT || t == SS_WHITERECT) {
                    QPalette p = l->palette();
                    p.setColor(QPalette::Window, t == SS_BLACKRECT ? QColor(Qt::black) : t == SS_GRAYRECT ? QColor(Qt::gray) : QColor(Qt::white));
                    l->setPalette(p);
                    l->setAutoFillBackground(true);
                }
            }
            break;
        case Kind::ListBox:
            if (auto* lw = qobject_cast<QListWidget*>(wgt)) {
                QAbstractItemView::SelectionMode m = QAbstractItemView::SingleSelection;
                if (w.style & LBS_NOSEL) m = QAbstractItemView::NoSelection;
                else if (w.style & LBS_EXTENDEDSEL) m = QAbstractItemView::ExtendedSelection;
                else if (w.style & LBS_MULTIPLESEL) m = QAbstractItemView::MultiSelection;
                lw->setSelectionMode(m);
            }
            break;
        case Kind::ComboBox:
            if (auto* cb = qobject_cast<QComboBox*>(wgt)) {
                bool editable = (w.style & 0x3) != CBS_DROPDOWNLIST;
                if (cb->isEditable() != editable) {
                    cb->setEditable(editable);
                    if (editable && input_) {
                        HWND h = w.handle;
                        owners_[cb->lineEdit()] = h;
                        QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, [this, h](const QString&) { editInput(h); });
                    }
                }
            }
            break;
        case Kind::ListView:
            if (auto* tw = qobject_cast<QTreeWidget*>(wgt)) {
                tw->setSelectionMode((w.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                               : QAbstractItemView::ExtendedSelection);
                tw->setHeaderHidden((w.style & LVS_NOCOLUMNHEADER) != 0);
                tw->header()->setSectionsClickable(!(w.style & LVS_NOSORTHEADER));
            }
            break;
        case Kind::Progress:
            if (auto* p = qobject_cast<QProgressBar*>(wgt)) p->setOrientation((w.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
            break;
        default: break;
    }
}

void Mirror::keepOwnedAbove(Entry& owner) {
    // Owned windows stay above their owner, as the window system keeps them: one that showed
    // before its owner (the splash screen before the frame) is raised again over it.
    for (HWND t : model().topLevelWindows()) {
        const Window* tw = model().find(t);
        Entry* te = entry(t);
        if (!tw || tw->owner != owner.h || !te || !te->widget || !te->widget->isVisible()) continue;
        if (QWindow* wh = te->widget->windowHandle()) wh->setTransientParent(owner.widget->windowHandle());
        te->widget->raise();
    }
}

// ---------------------------------------------------------------------------------------------
// Menus.

void Mirror::buildMenuBar(Entry& e, const Window& w) {
    auto* top = static_cast<TopWindow*>(e.widget.data());
    e.menu = w.menu;
    if (!w.menu || !model().findMenu(w.menu)) {
        delete e.menuBar.data();
        e.menuBar = nullptr;
        top->bar = nullptr;
        top->menuHeight = 0;
        return;
    }
    if (!e.menuBar) {
        e.menuBar = new QMenuBar(top);
        e.menuBar->setNativeMenuBar(false);
        owners_[e.menuBar.data()] = w.handle;
        top->bar = e.menuBar;
    }
    top->menuHeight = kMenuBarHeight;
    e.menuBar->setFont(defaultDialogFont());
    e.menuBar->clear();
    const afx::ui::Menu* m = model().findMenu(w.menu);
    HWND frame = w.handle;
    for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
        const afx::ui::MenuItem& it = m->items[static_cast<size_t>(i)];
        if (it.flags & MF_SEPARATOR) continue;
        bool enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
        if (it.popup) {
            QMenu* sub = popupMenu(it.popup, frame, i);
            sub->setTitle(toQt(it.text));
            sub->menuAction()->setEnabled(enabled);
            e.menuBar->addMenu(sub);
        } else {
            QAction* a = e.menuBar->addAction(toQt(it.text));
            a->setEnabled(enabled);
            UINT id = it.id;
            if (input_)
                QObject::connect(a, &QAction::triggered, a, [this, frame, id] { commandLater(frame, id); });
        }
    }
    top->layoutParts();
}

QMenu* Mirror::popupMenu(HMENU h, HWND frame, int index) {
    MenuEntry*& me = menus_[h];
    if (!me) me = new MenuEntry;
    me->frame = frame;
    me->index = index;
    if (!me->menu) {
        Entry* fe = entry(frame);
        me->menu = new QMenu(fe ? fe->widget.data() : nullptr);
        me->menu->setFont(defaultDialogFont());
        me->items.clear();
        owners_[me->menu.data()] = frame;
        if (input_) {
            QObject::connect(me->menu.data(), &QMenu::aboutToShow, me->menu.data(), [this, h] {
                // The update handlers run before a person sees the popup.
                MenuEntry* again = menus_[h];
                if (!again || syncing()) return;
                afx::ui::userOpenMenu(again->frame, h, again->index);
                // A popup of the menu bar opens with its title highlighted.
                const Window* fw = model().find(again->frame);
                const afx::ui::Menu* bar = fw ? model().findMenu(fw->menu) : nullptr;
                if (bar && again->index < static_cast<int>(bar->items.size()) &&
                    bar->items[static_cast<size_t>(again->index)].popup == h)
                    afx::ui::userMenuHighlight(again->frame, fw->menu, again->index);
            });
            // The highlighted item's prompt shows in the status bar, and the idle message once the
            // whole menu has closed.
            QObject::connect(me->menu.data(), &QMenu::hovered, me->menu.data(), [this, h](QAction* a) {
                auto it = menus_.find(h);
                if (it == menus_.end() || !it->second || syncing()) return;
                const std::vector<MenuEntry::Item>& items = it->second->items;
                for (size_t i = 0; i < items.size(); ++i)
                    if (items[i].action == a) {
                        if (afx::ui::userMenuHighlight(it->second->frame, h, static_cast<int>(i))) input();
                        return;
                    }
            });
            QMenu* qm = me->menu;
            QObject::connect(qm, &QMenu::aboutToHide, qm, [this, h, qm] {
                later(qm, [this, h] {
                    auto it = menus_.find(h);
                    if (it == menus_.end() || !it->second || QApplication::activePopupWidget()) return;
                    if (afx::ui::userMenuClosed(it->second->frame)) input();
                });
            });
        }
    }
    fillMenu(me->menu, h, frame);
    return me->menu;
}

void Mirror::fillMenu(QMenu* qm, HMENU h, HWND frame) {
    const afx::ui::Menu* m = model().findMenu(h);
    MenuEntry* me = menus_[h];
    if (!m || !me) return;
    Sync s(*this);
    bool same = me->items.size() == m->items.size();
    for (size_t i = 0; same && i < m->items.size(); ++i) {
        const auto& it = m->items[i];
        const auto& have = me->items[i];
        same = have.separator == ((it.flags & MF_SEPARATOR) != 0) && have.popup == it.popup && (it.popup || have.id == it.id) &&
               (have.separator || have.action);
    }
    if (!same) {
        // Rebuilt only when items came or went: the states below change the actions in place, so
        // an update handler never deletes the action a person is choosing.
        qm->clear();
        me->items.clear();
        for (int i = 0; i < static_cast<int>(m->items.size()); ++i) {
            const afx::ui::MenuItem& it = m->items[static_cast<size_t>(i)];
            MenuEntry::Item slot;
            slot.id = it.id;
            slot.popup = it.popup;
            slot.separator = (it.flags & MF_SEPARATOR) != 0;
            if (slot.separator) {
                qm->addSeparator();
            } else if (it.popup) {
                slot.action = qm->addMenu(popupMenu(it.popup, frame, i));
            } else {
                slot.action = qm->addAction(QString());
                UINT id = it.id;
                if (input_)
                    QObject::connect(slot.action.data(), &QAction::triggered, qm,
                                     [this, frame, id] { commandLater(frame, id); });
            }
            me->items.push_back(slot);
        }
        m = model().findMenu(h);
        if (!m) return;
    }
    for (size_t i = 0; i < m->items.size() && i < me->items.size(); ++i) {
        const afx::ui::MenuItem& it = m->items[i];
        QAction* a = me->items[i].action;
        if (!a) continue;
        a->setText(toQt(it.text));
        a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        if (!it.popup) {
            a->setCheckable((it.flags & MF_CHECKED) != 0);
            a->setChecked((it.flags & MF_CHECKED) != 0);
        }
        QFont f = defaultDialogFont();
        f.setBold((it.flags & MF_DEFAULT) != 0);
        a->setFont(f);
        if (it.popup)
            if (MenuEntry* sub = menus_[it.popup]) sub->index = static_cast<int>(i);
    }
}

void Mirror::menuChanged(HMENU h) {
    for (auto& [hw, e] : entries_)
        if (e->top && e->menu == h) {
            if (const Window* w = model().find(hw)) {
                Sync s(*this);
                buildMenuBar(*e, *w);
            }
            return;
        }
    auto it = menus_.find(h);
    if (it != menus_.end() && it->second && it->second->menu) fillMenu(it->second->menu, h, it->second->frame);
}

// ---------------------------------------------------------------------------------------------
// Pictures.

QImage Mirror::render(HWND h) {
    Entry* e = entry(h);
    const Window* w = model().find(h);
    if (!e || !e->widget || !w) return QImage();
    if (!e->top) return e->widget->grab().toImage();
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    QImage img(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    QPalette pal = e->widget->palette();
    img.fill(pal.color(QPalette::Window));
    QPainter p(&img);
    afx::ui::NonClient nc = afx::ui::nonClientOf(w->style, w->exStyle, w->menu != nullptr, false);
    int border = nc.left;
    if (border > 0) qDrawWinPanel(&p, 0, 0, width, height, pal, false);
    auto* top = static_cast<TopWindow*>(e->widget.data());
    int contentTop = nc.top - top->menuHeight;
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        // The caption as the classic window manager drew it.
        QRect cap(border, border, width - 2 * border, contentTop - border - 1);
        QLinearGradient g(cap.topLeft(), cap.topRight());
        g.setColorAt(0, QColor(10, 36, 106));
        g.setColorAt(1, QColor(166, 202, 240));
        p.fillRect(cap, g);
        int x = cap.left() + 2;
        QImage icon = imageOf(w->iconSmall ? w->iconSmall : w->iconBig, IMAGE_ICON);
        if (!icon.isNull()) {
            p.drawImage(QRect(x, cap.top() + (cap.height() - 16) / 2, 16, 16), icon);
            x += 18;
        }
        QFont f = defaultDialogFont();
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        int closeWidth = (w->style & WS_SYSMENU) ? cap.height() + 2 : 0;
        QRect title(x, cap.top(), cap.right() - x - closeWidth, cap.height());
        p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(toQt(w->text), Qt::ElideRight, title.width()));
        if (w->style & WS_SYSMENU) {
            QRect box(cap.right() - cap.height() - 1, cap.top() + 2, cap.height() + 1, cap.height() - 4);
            qDrawWinButton(&p, box, pal, false);
            p.setPen(QPen(Qt::black, 1.5));
            QRect x2 = box.adjusted(4, 3, -4, -3);
            p.drawLine(x2.topLeft(), x2.bottomRight());
            p.drawLine(x2.topRight(), x2.bottomLeft());
        }
    }
    p.drawPixmap(border, contentTop, e->widget->grab());
    p.end();
    return img;
}

}  // namespace afx::qt
