// What the GUI tests share: the offscreen platform, a context with the Qt driver, and pictures.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

#include "platform/afx/qt/qtdriver.h"
#include "tests/support/fixtures.h"

namespace guitest {

// A platform context (virtual clock) whose window model runs under the Qt driver, drawn offscreen.
class QtFixture : public vrktest::PlatformFixture {
protected:
    explicit QtFixture(pf::ClockMode mode = pf::ClockMode::Virtual) : PlatformFixture(mode) {}
    explicit QtFixture(std::function<std::shared_ptr<pf::Clock>()> makeClock) : PlatformFixture(std::move(makeClock)) {}
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        PlatformFixture::SetUp();
    }
    void startDriver() { drv = std::make_unique<afx::qt::QtDriver>(); }
    void TearDown() override {
        drv.reset();
        PlatformFixture::TearDown();
    }
    std::unique_ptr<afx::qt::QtDriver> drv;
};

// Runs Qt's loop (and with it the model's) until pred holds, and returns pred(). The guard only
// keeps a broken test from hanging: far above what a loaded machine takes.
inline bool runUntil(const std::function<bool()>& pred) {
    bool expired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { expired = true; });
    guard.start(60000);
    while (!pred() && !expired) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return pred();
}

// Ends a loop of the Qt thread from any thread. A plain QEvent, which Qt makes and frees itself:
// a queued lambda's slot object could be freed by the worker while the Qt thread still reads it,
// behind a reference count the thread sanitizer cannot follow.
inline void quitFromAnyThread(QEventLoop& loop) { QCoreApplication::postEvent(&loop, new QEvent(QEvent::Quit)); }

// How many different colours a picture has (a blank picture has one).
inline size_t colours(const QImage& img) {
    std::set<QRgb> seen;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            seen.insert(img.pixel(x, y));
            if (seen.size() > 16) return seen.size();
        }
    return seen.size();
}

// How many different colours the fully opaque pixels of a picture have: a letter drawn in one
// colour has one, a picture several.
inline size_t opaqueColours(const QImage& img) {
    std::set<QRgb> seen;
    QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 255) seen.insert(argb.pixel(x, y));
    return seen.size();
}

// The widget's rectangle in its parent's coordinates, as the model's RECT.
inline RECT rectOf(const QWidget* w) {
    QRect g = w->geometry();
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

}  // namespace guitest
