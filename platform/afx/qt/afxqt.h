// The programs' way into the Qt renderer of the window model, without Qt in their headers.
//
//   int main(int argc, char** argv) {
//       afx::ui::installResources(kestrelixResources());
//       return afx::qt::runApplication(argc, argv);  // theApp: the program's CWinApp object
//   }
//
// Tests of any subsystem take pictures of windows with saveWindowPng (under the scripted driver
// too: the window's widgets are made for the picture and go again).
#pragma once

#include <functional>

#include <string>

#include "platform/afx/ui/winuser.h"

namespace afx::qt {

// Runs the application object of the current context (AfxGetApp(): InitInstance, then Run with
// the Qt event loop as its message loop) in real windows, and returns the program's exit code.
// Qt's own options (-platform, -style ...) are taken out of the arguments before the program
// sees them; without a display the windows are drawn offscreen. `beforeEnd`, when given, runs on
// the user-interface thread once the application's loop has ended, while message boxes can still
// be shown.
int runApplication(int argc, char** argv, const std::function<void()>& beforeEnd = {});

// Writes a picture of a window as it shows (its caption, menu bar and controls; the size of its
// window rectangle) to a PNG file. False when the window does not exist or the file cannot be
// written.
bool saveWindowPng(HWND window, const std::string& path);

// The size of the picture saveWindowPng writes for the window: {0, 0} when it does not exist.
SIZE windowPictureSize(HWND window);

}  // namespace afx::qt
