// The errno values the MSVC run-time reports for Windows errors.
#pragma once

#include <cstdint>

namespace crt {

int errnoFromWin32(uint32_t error);
// Sets errno from the calling thread's last Windows error; returns -1.
int failFromLastError();

}  // namespace crt
