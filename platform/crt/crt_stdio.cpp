#include "platform/crt/crt_stdio.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/crt/crt_errno.h"
#include "platform/win32/windows.h"

namespace crt {

namespace {

struct Stream {
    HANDLE h;
    bool text;
    // Text mode: bytes read ahead from the file, not yet handed to the stream.
    std::vector<char> raw;
    size_t pos = 0, len = 0;
    bool ctrlZ = false;
};

int64_t handlePosition(HANDLE h) {
    LARGE_INTEGER zero, now;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(h, zero, &now, FILE_CURRENT)) return -1;
    return now.QuadPart;
}

// Gives back the read-ahead: the file pointer returns to the stream's position.
bool dropReadAhead(Stream& s) {
    if (s.len > s.pos) {
        LARGE_INTEGER back;
        back.QuadPart = -static_cast<int64_t>(s.len - s.pos);
        if (!SetFilePointerEx(s.h, back, nullptr, FILE_CURRENT)) return false;
    }
    s.pos = s.len = 0;
    return true;
}

bool fill(Stream& s, size_t keep) {
    // Keeps the last `keep` unread bytes at the front.
    if (keep) std::memmove(s.raw.data(), s.raw.data() + s.len - keep, keep);
    s.pos = 0;
    s.len = keep;
    DWORD n = 0;
    if (!ReadFile(s.h, s.raw.data() + keep, static_cast<DWORD>(s.raw.size() - keep), &n, nullptr)) return false;
    s.len += n;
    return n > 0;
}

ssize_t textRead(Stream& s, char* out, size_t n) {
    size_t produced = 0;
    while (produced < n && !s.ctrlZ) {
        if (s.pos == s.len && !fill(s, 0)) break;
        char c = s.raw[s.pos];
        if (c == 0x1A) {
            s.ctrlZ = true;  // the stream ends here; the file pointer stays at the Ctrl-Z
            break;
        }
        if (c == '\r') {
            if (s.pos + 1 == s.len && !fill(s, 1)) {
                out[produced++] = '\r';
                ++s.pos;
                continue;
            }
            if (s.raw[s.pos + 1] == '\n') {
                out[produced++] = '\n';
                s.pos += 2;
                continue;
            }
        }
        out[produced++] = c;
        ++s.pos;
    }
    return static_cast<ssize_t>(produced);
}

ssize_t streamRead(void* cookie, char* buf, size_t n) {
    auto& s = *static_cast<Stream*>(cookie);
    if (s.text) return textRead(s, buf, n);
    DWORD got = 0;
    if (!ReadFile(s.h, buf, static_cast<DWORD>(n), &got, nullptr)) {
        errno = errnoFromWin32(GetLastError());
        return -1;
    }
    return got;
}

bool writeAll(HANDLE h, const char* p, size_t n) {
    while (n) {
        DWORD done = 0;
        if (!WriteFile(h, p, static_cast<DWORD>(n), &done, nullptr)) {
            errno = errnoFromWin32(GetLastError());
            return false;
        }
        p += done;
        n -= done;
    }
    return true;
}

ssize_t streamWrite(void* cookie, const char* buf, size_t n) {
    auto& s = *static_cast<Stream*>(cookie);
    if (!s.text) return writeAll(s.h, buf, n) ? static_cast<ssize_t>(n) : -1;
    if (!dropReadAhead(s)) return -1;
    std::string t;
    t.reserve(n + n / 8);
    for (size_t i = 0; i < n; ++i) {
        if (buf[i] == '\n') t += '\r';
        t += buf[i];
    }
    return writeAll(s.h, t.data(), t.size()) ? static_cast<ssize_t>(n) : -1;
}

int streamSeek(void* cookie, off64_t* offset, int whence) {
    auto& s = *static_cast<Stream*>(cookie);
    DWORD method = whence == SEEK_SET ? FILE_BEGIN : whence == SEEK_CUR ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER d, np;
    d.QuadPart = *offset;
    if (s.text) {
        int64_t here = handlePosition(s.h);
        if (here < 0) return -1;
        int64_t logical = here - static_cast<int64_t>(s.len - s.pos);
        if (whence == SEEK_CUR && *offset == 0) {
            *offset = logical;  // ftell: nothing moves
            return 0;
        }
        if (whence == SEEK_CUR) {
            d.QuadPart = logical + *offset;
            method = FILE_BEGIN;
        }
        s.pos = s.len = 0;
        s.ctrlZ = false;
    }
    if (!SetFilePointerEx(s.h, d, &np, method)) {
        errno = errnoFromWin32(GetLastError());
        return -1;
    }
    *offset = np.QuadPart;
    return 0;
}

int streamClose(void* cookie) {
    auto* s = static_cast<Stream*>(cookie);
    BOOL ok = CloseHandle(s->h);
    delete s;
    return ok ? 0 : -1;
}

struct Mode {
    DWORD access = 0, creation = 0;
    bool text = true, plus = false;
    char kind = 0;
};

bool parseMode(const char* m, Mode& out) {
    if (!m || (m[0] != 'r' && m[0] != 'w' && m[0] != 'a')) return false;
    out.kind = m[0];
    bool exclusive = false;
    for (const char* p = m + 1; *p && *p != ','; ++p) {
        switch (*p) {
            case '+': out.plus = true; break;
            case 'b': out.text = false; break;
            case 't': out.text = true; break;
            case 'x': exclusive = true; break;
            case 'c': case 'n': case 'S': case 'R': case 'T': case 'D': case 'N': case ' ': break;
            default: return false;
        }
    }
    if (std::strchr(m, ',')) return false;  // ", ccs=" encodings are not offered
    switch (out.kind) {
        case 'r':
            out.access = GENERIC_READ | (out.plus ? GENERIC_WRITE : 0);
            out.creation = OPEN_EXISTING;
            break;
        case 'w':
            out.access = GENERIC_WRITE | (out.plus ? GENERIC_READ : 0);
            out.creation = exclusive ? CREATE_NEW : CREATE_ALWAYS;
            break;
        case 'a':
            out.access = FILE_APPEND_DATA | (out.plus ? GENERIC_READ : 0);
            out.creation = OPEN_ALWAYS;
            break;
    }
    return !(exclusive && out.kind != 'w');
}

FILE* makeStream(HANDLE h, const Mode& m) {
    auto* s = new Stream{h, m.text, {}, 0, 0, false};
    if (m.text) s->raw.resize(4096);
    cookie_io_functions_t io{streamRead, streamWrite, streamSeek, streamClose};
    const char* glibcMode = m.kind == 'r' ? (m.plus ? "r+" : "r") : m.kind == 'w' ? (m.plus ? "w+" : "w") : (m.plus ? "a+" : "a");
    FILE* f = ::fopencookie(s, glibcMode, io);
    if (!f) {
        delete s;
        return nullptr;
    }
    // Text streams read ahead in the cookie and translate there; without a buffer of the stream's
    // own, ftell and fseek stay exact.
    if (m.text) ::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

}  // namespace

FILE* fopen(const char* path, const char* mode) {
    Mode m;
    if (!path || !*path || !parseMode(mode, m)) {
        errno = EINVAL;
        return nullptr;
    }
    HANDLE h = CreateFileA(path, m.access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, m.creation,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        failFromLastError();
        return nullptr;
    }
    if (m.kind == 'a' && m.plus && m.text) {
        // "a+" in text mode drops a Ctrl-Z that ends the file, so appended text is not hidden behind it.
        LARGE_INTEGER size;
        if (GetFileSizeEx(h, &size) && size.QuadPart > 0) {
            LARGE_INTEGER last;
            last.QuadPart = size.QuadPart - 1;
            char c = 0;
            DWORD n = 0;
            if (SetFilePointerEx(h, last, nullptr, FILE_BEGIN) && ReadFile(h, &c, 1, &n, nullptr) && n == 1 &&
                c == 0x1A) {
                HANDLE w = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       0, nullptr);
                if (w != INVALID_HANDLE_VALUE) {
                    SetFilePointerEx(w, last, nullptr, FILE_BEGIN);
                    SetEndOfFile(w);
                    CloseHandle(w);
                }
            }
            LARGE_INTEGER zero;
            zero.QuadPart = 0;
            SetFilePointerEx(h, zero, nullptr, FILE_BEGIN);
        }
    }
    FILE* f = makeStream(h, m);
    if (!f) {
        CloseHandle(h);
        errno = ENOMEM;
    }
    return f;
}

FILE* fopenHandle(HANDLE h, const char* mode) {
    Mode m;
    if (!parseMode(mode, m)) {
        errno = EINVAL;
        return nullptr;
    }
    return makeStream(h, m);
}

int fclose(FILE* f) { return ::fclose(f); }
size_t fread(void* p, size_t size, size_t count, FILE* f) { return ::fread(p, size, count, f); }
size_t fwrite(const void* p, size_t size, size_t count, FILE* f) { return ::fwrite(p, size, count, f); }
char* fgets(char* s, int n, FILE* f) { return ::fgets(s, n, f); }
int fputs(const char* s, FILE* f) { return ::fputs(s, f); }
int fgetc(FILE* f) { return ::fgetc(f); }
int fputc(int c, FILE* f) { return ::fputc(c, f); }
int ungetc(int c, FILE* f) { return ::ungetc(c, f); }
int fseek(FILE* f, int32_t offset, int origin) { return ::fseeko(f, offset, origin); }

int32_t ftell(FILE* f) {
    off_t p = ::ftello(f);
    if (p > INT32_MAX) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int32_t>(p);
}

int _fseeki64(FILE* f, int64_t offset, int origin) { return ::fseeko(f, static_cast<off_t>(offset), origin); }
int64_t _ftelli64(FILE* f) { return ::ftello(f); }
void rewind(FILE* f) { ::rewind(f); }
int feof(FILE* f) { return ::feof(f); }
int ferror(FILE* f) { return ::ferror(f); }
void clearerr(FILE* f) { ::clearerr(f); }
int fflush(FILE* f) { return ::fflush(f); }
int setvbuf(FILE* f, char* buffer, int mode, size_t size) { return ::setvbuf(f, buffer, mode, size); }

int remove(const char* path) { return DeleteFileA(path) ? 0 : failFromLastError(); }

int rename(const char* from, const char* to) {
    if (MoveFileExA(from, to, MOVEFILE_COPY_ALLOWED)) return 0;
    DWORD e = GetLastError();
    errno = (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS) ? EACCES : errnoFromWin32(e);
    return -1;
}

}  // namespace crt
