// The widgets of the window model: one Qt widget for each window of the model, at the window's
// pixel rectangle, showing its state; with input on, what a person does to a widget goes back
// into the model through the model's input functions (afx::ui::user*), which run the controls'
// own behaviour and the message maps.
//
// A top-level window is a Qt window holding its menu bar and its client area; the caption and the
// frame are the window manager's (render() draws them, so a picture is the model's window size).
// A child window's widget covers its whole window rectangle; its children sit at their rectangles
// offset by its client origin.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/afx/ui/model.h"

class QObject;
class QWidget;
class QMenu;
class QMenuBar;
class QAction;

namespace afx::qt {

class Mirror {
public:
    // `input`: widgets take a person's input into the model (else they only show it).
    explicit Mirror(bool input);
    ~Mirror();
    Mirror(const Mirror&) = delete;
    Mirror& operator=(const Mirror&) = delete;

    void windowCreated(const afx::ui::Window& w);
    void windowDestroyed(const afx::ui::Window& w);
    void windowChanged(const afx::ui::Window& w, unsigned what);
    void menuChanged(HMENU h);
    // Makes the widgets of a window that already exists, and of its children and owned windows.
    void mirrorTree(HWND h);

    QWidget* widget(HWND h) const;      // the widget of the whole window
    QWidget* clientArea(HWND h) const;  // where its children sit (a top-level window's client area)
    HWND windowOf(const QObject* o) const;  // the window a widget (or one of its parts) shows
    // True when a Qt window (a top-level widget) is the widget of a model window; false for
    // Qt's own windows (a file dialog under a frame's widget, a message box).
    bool showsModelWindow(const QWidget* window) const;
    bool contains(HWND h) const { return entries_.count(h) != 0; }

    // A picture of the window as it shows, of the window rectangle's size.
    QImage render(HWND h);

    // Called after each piece of input a person gave (the driver runs the model's idle work).
    std::function<void()> onInput;
    // True while the mirror applies the model to the widgets: widget signals then are no input.
    bool syncing() const { return syncing_ > 0; }

private:
    struct Entry;
    struct MenuEntry;
    struct Sync;
    friend struct Sync;

    Entry* entry(HWND h);
    const Entry* entry(HWND h) const;
    void create(const afx::ui::Window& w);
    QWidget* makeWidget(const afx::ui::Window& w, QWidget* parent, Entry& e);
    void connectInput(Entry& e, const afx::ui::Window& w);
    void scrollInput(HWND h);
    // Tells the model which lines a text widget shows; true when that changed.
    bool tellShownLines(HWND h);
    void apply(Entry& e, const afx::ui::Window& w, unsigned what);
    void applyGeometry(Entry& e, const afx::ui::Window& w);
    void applyText(Entry& e, const afx::ui::Window& w);
    void applyItems(Entry& e, const afx::ui::Window& w);
    void applySelection(Entry& e, const afx::ui::Window& w, bool showCaret);
    void applyStyle(Entry& e, const afx::ui::Window& w);
    void keepOwnedAbove(Entry& owner);
    void applyImage(Entry& e, const afx::ui::Window& w);
    void buildMenuBar(Entry& e, const afx::ui::Window& w);
    void fillMenu(QMenu* qm, HMENU h, HWND frame);
    QMenu* popupMenu(HMENU h, HWND frame, int index);
    void input();
    // Runs `call` in a later turn of Qt's loop, unless the mirror or `to` went before it: a widget
    // whose window went is deleted later, and the application outlives every mirror.
    void later(QObject* to, std::function<void()> call) const;
    // A menu's command, chosen by a person: it goes once the menu has closed.
    void commandLater(HWND frame, UINT id);
    void editInput(HWND h);
    void listInput(HWND h);

    bool input_;
    int syncing_ = 0;
    std::unordered_map<HWND, Entry*> entries_;
    std::unordered_map<const QObject*, HWND> owners_;
    std::unordered_map<HMENU, MenuEntry*> menus_;
    // Expires with the mirror: what later() queued, and a signal of a widget left to be deleted
    // later, do nothing once it has gone.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace afx::qt
