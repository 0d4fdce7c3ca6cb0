// Checks for a file that a program reads whole (settings, ini, message and argument files, images):
// what keeps it from being read, told before it is opened.
//
// Opening a FIFO for reading waits for a writer and a device such as /dev/zero never ends, so
// neither may be read as a file; a file far larger than its format can hold is refused before a
// byte of it is read.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace pf {

// What a file that is not a regular file is: "is a folder, not a file", "is a FIFO (named pipe),
// not a file", "is a device, not a file", "is a socket, not a file", "is not a regular file".
std::string notAFileText(mode_t mode);

// "is too large (52428800 bytes; at most 65536)".
std::string tooLargeText(uint64_t size, uint64_t maxBytes);

// Why the file at `hostPath` cannot be read whole: "" when it is a regular file of at most
// `maxBytes` bytes, and when it does not exist or cannot be looked at (the reader's own open says
// what that means); otherwise notAFileText() or tooLargeText(). Never opens the file.
std::string wholeFileProblem(const std::string& hostPath, uint64_t maxBytes);

// Whether the descriptor is open for writing. A wait for room on one that is not never ends (the
// reading end of a pipe never has room), where a write fails at once and says why (EBADF).
bool openForWriting(int fd);

}  // namespace pf
