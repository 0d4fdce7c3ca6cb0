// share_probe <path> <access> <share> [hold]
// Opens the file with CreateFileA (OPEN_EXISTING) and exits with the Windows error of the open
// (0 when it succeeded). With "hold", an open that succeeded writes "open" to standard output and
// keeps the file open until standard input closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/windows.h"

int main(int argc, char** argv) {
    if (argc < 4) return 100;
    DWORD access = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 0));
    DWORD share = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 0));
    HANDLE h = CreateFileA(argv[1], access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError() & 0xFF);
    if (argc > 4 && std::strcmp(argv[4], "hold") == 0) {
        std::printf("open\n");
        std::fflush(stdout);
        char buf[16];
        while (std::fread(buf, 1, sizeof buf, stdin) > 0) {
        }
    }
    CloseHandle(h);
    return 0;
}
