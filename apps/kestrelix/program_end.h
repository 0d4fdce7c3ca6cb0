// How Kestrelix ends once its main window has closed.
#pragma once

#include <string>
#include <vector>

// With a worker still inside a device command (closing stopped waiting for it), the process ends
// at once with `code`, as the system ends such a thread, rather than tearing down the storage
// stack and the static objects under it (its virtual drives' tape images are saved first).
// Otherwise returns `code` for main() to return.
int EndKestrelix(int code);

// The problems of the program's start (a settings line or key that is ignored, a drive kept out)
// go to the log, where the window shows them, as well as to the standard error. Problems the
// platform meets while the program runs (a virtual drive's tape that cannot be saved to its image)
// go to the log and to a message box, as the program's other errors do, besides the standard
// error.
void ShowPlatformProblems(const std::vector<std::string>& atStart = {});

// The application's loop has ended and its windows are going: the virtual drives save their
// tapes now, on the user-interface thread, so that a save that fails is still shown.
void SaveTapesBeforeTheWindowsGo();
