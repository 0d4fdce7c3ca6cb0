#include "shell/os_version.h"

int g_nOsVersion = 0;

int OsVersionCode(DWORD major, DWORD minor, DWORD platformId) {
    if (major == 4 && minor == 0) return platformId == VER_PLATFORM_WIN32_NT ? 5 : 1;
    if (major == 4 && minor == 10) return 2;
    if (major == 4 && minor == 90) return 3;
    if (major == 3 && minor == 51) return 4;
    if (major == 5 && minor == 0) return 6;
    if (major == 5 && minor == 1) return 7;
    if (major == 5 && minor == 2) return 8;
    return 0;
}

void RecordOsVersion() {
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    static_assert(sizeof(OSVERSIONINFO) == 148);
    if (!GetVersionEx(&version)) return;
    if (int code = OsVersionCode(version.dwMajorVersion, version.dwMinorVersion, version.dwPlatformId)) g_nOsVersion = code;
}
