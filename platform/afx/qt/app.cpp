#include <QApplication>
#include <QImage>
#include <memory>

#include "platform/afx/qt/afxqt.h"
#include "platform/afx/qt/qtdriver.h"
#include "platform/afx/qt/text.h"
#include "platform/afx/ui/afxwin.h"

namespace afx::qt {

int runApplication(int argc, char** argv, const std::function<void()>& beforeEnd) {
    std::unique_ptr<QApplication> own;
    if (!QApplication::instance()) {
        chooseDisplay();
        own = std::make_unique<QApplication>(argc, argv);  // takes Qt's options out of argv
        setUpApplication();
    }
    // The user-interface thread is this one; in a virtual clock it counts as running.
    pf::ClockThreadScope registered(pf::current().clockPtr());
    int code;
    {
        // A person uses the program: while it is idle, its virtual time follows the wall clock.
        QtDriver driver(QtDriver::IdleTime::Wall);
        code = AfxWinMain(argc, argv);
        if (beforeEnd) beforeEnd();
    }
    return code;
}

namespace {
// The picture of a window: the live widgets of the Qt driver, else widgets made for the picture
// from the window's top-level window down.
QImage picture(HWND h) {
    afx::ui::UiContext& u = afx::ui::ui();
    if (!u.find(h)) return QImage();
    if (QtDriver* d = QtDriver::current()) return d->render(h);
    ensureApplication();
    HWND top = h;
    while (const afx::ui::Window* w = u.find(top)) {
        if (!w->parent) break;
        top = w->parent;
    }
    Mirror m(false);
    m.mirrorTree(top);
    return m.render(h);
}
}  // namespace

bool saveWindowPng(HWND window, const std::string& path) {
    QImage img = picture(window);
    return !img.isNull() && img.save(QString::fromStdString(path), "PNG");
}

SIZE windowPictureSize(HWND window) {
    const afx::ui::Window* w = afx::ui::ui().find(window);
    if (!w) return SIZE{0, 0};
    return SIZE{w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
}

}  // namespace afx::qt
