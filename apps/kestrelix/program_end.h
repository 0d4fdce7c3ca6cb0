// How Kestrelix ends once its main window has closed.
#pragma once

// With a worker still inside a device command (closing stopped waiting for it), the process ends
// at once with `code`, as the system ends such a thread, rather than tearing down the storage
// stack and the static objects under it (its virtual drives' tape images are saved first).
// Otherwise returns `code` for main() to return.
int EndKestrelix(int code);
