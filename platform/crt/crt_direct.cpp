#include "platform/crt/crt_direct.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/crt/crt_errno.h"
#include "platform/win32/windows.h"

namespace {

int64_t unixTime(const FILETIME& ft) {
    int64_t v = pf::win32::fileTimeValue(ft);
    if (v == 0) return -1;
    return (v - pf::win32::kFileTimeUnixEpoch) / 10000000;
}

void fill(const WIN32_FIND_DATAA& d, struct _finddata_t* out) {
    out->attrib = d.dwFileAttributes == FILE_ATTRIBUTE_NORMAL ? _A_NORMAL : d.dwFileAttributes;
    out->time_create = unixTime(d.ftCreationTime);
    out->time_access = unixTime(d.ftLastAccessTime);
    out->time_write = unixTime(d.ftLastWriteTime);
    out->size = d.nFileSizeLow;
    std::memcpy(out->name, d.cFileName, sizeof out->name);
}

}  // namespace

int _mkdir(const char* path) { return CreateDirectoryA(path, nullptr) ? 0 : crt::failFromLastError(); }
int _rmdir(const char* path) { return RemoveDirectoryA(path) ? 0 : crt::failFromLastError(); }
int _chdir(const char* path) { return SetCurrentDirectoryA(path) ? 0 : crt::failFromLastError(); }

char* _getcwd(char* buffer, int size) {
    DWORD need = GetCurrentDirectoryA(0, nullptr);
    if (need == 0) {
        crt::failFromLastError();
        return nullptr;
    }
    if (!buffer) {
        size_t n = static_cast<size_t>(size) > need ? static_cast<size_t>(size) : need;
        buffer = static_cast<char*>(std::malloc(n));
        if (!buffer) {
            errno = ENOMEM;
            return nullptr;
        }
        GetCurrentDirectoryA(static_cast<DWORD>(n), buffer);
        return buffer;
    }
    if (size <= 0 || static_cast<DWORD>(size) < need) {
        errno = ERANGE;
        return nullptr;
    }
    GetCurrentDirectoryA(static_cast<DWORD>(size), buffer);
    return buffer;
}

int _access(const char* path, int mode) {
    if (mode & ~6) {
        errno = EINVAL;
        return -1;
    }
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES) return crt::failFromLastError();
    if ((mode & 2) && (a & FILE_ATTRIBUTE_READONLY) && !(a & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

int _unlink(const char* path) { return DeleteFileA(path) ? 0 : crt::failFromLastError(); }

intptr_t _findfirst(const char* spec, struct _finddata_t* data) {
    if (!spec || !data) {
        errno = EINVAL;
        return -1;
    }
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA(spec, &d);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        errno = (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_NO_MORE_FILES) ? ENOENT : EINVAL;
        return -1;
    }
    fill(d, data);
    return reinterpret_cast<intptr_t>(h);
}

int _findnext(intptr_t handle, struct _finddata_t* data) {
    WIN32_FIND_DATAA d;
    if (!FindNextFileA(reinterpret_cast<HANDLE>(handle), &d)) {
        errno = GetLastError() == ERROR_NO_MORE_FILES ? ENOENT : EINVAL;
        return -1;
    }
    fill(d, data);
    return 0;
}

int _findclose(intptr_t handle) {
    if (!FindClose(reinterpret_cast<HANDLE>(handle))) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}
