#include "platform/win32/mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/win32/errors.h"
#include "platform/win32/file_object.h"

namespace pf::win32 {

namespace {

constexpr uint64_t kGranularity = 65536;

class MappingObject : public KernelObject {
public:
    MappingObject(int fd, uint64_t size, DWORD protect)
        : KernelObject(ObjectKind::FileMapping), fd(fd), size(size), protect(protect) {}
    ~MappingObject() override {
        if (fd >= 0) ::close(fd);
    }
    const int fd;
    const uint64_t size;
    const DWORD protect;  // PAGE_* without SEC_* flags
};

struct View {
    size_t length;
    Ref<MappingObject> mapping;
};

// The process's mapped views (its address space is process-wide by nature).
struct ViewTable {
    std::mutex m;
    std::map<const void*, View> views;
};

ViewTable& views() {
    static auto* t = new ViewTable;
    return *t;
}

bool writableProtection(DWORD p) { return p == PAGE_READWRITE || p == PAGE_EXECUTE_READWRITE; }

// A descriptor of its own for the mapping, so that the file's share-mode locks (which belong to
// the handle's open description) go away when the file handle is closed.
int reopen(int fd, bool write) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    int r = ::open(path, (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    return r >= 0 ? r : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

}  // namespace

}  // namespace pf::win32

using namespace pf::win32;

HANDLE CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                          DWORD dwMaximumSizeLow, LPCSTR) {
    const DWORD protect = flProtect & 0xFF;
    const uint64_t asked = (static_cast<uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
    if (protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY &&
        protect != PAGE_EXECUTE_READ && protect != PAGE_EXECUTE_READWRITE && protect != PAGE_EXECUTE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (hFile == INVALID_HANDLE_VALUE) {
        // Memory not backed by a file.
        if (asked == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        int fd = ::memfd_create("win32-mapping", MFD_CLOEXEC);
        if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(asked)) != 0) {
            setLastErrorFromErrno();
            if (fd >= 0) ::close(fd);
            return nullptr;
        }
        SetLastError(0);
        return publishHandle(makeRef<MappingObject>(fd, asked, protect));
    }
    auto f = handleObject<FileObject>(hFile);
    if (!f) return nullptr;
    const bool write = writableProtection(protect);
    if (!f->canRead() || (write && !f->canWrite())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    struct stat st;
    if (::fstat(f->fd(), &st) != 0) {
        setLastErrorFromErrno();
        return nullptr;
    }
    uint64_t size = asked ? asked : static_cast<uint64_t>(st.st_size);
    if (size == 0) {
        SetLastError(ERROR_FILE_INVALID);  // an empty file cannot be mapped
        return nullptr;
    }
    if (size > static_cast<uint64_t>(st.st_size)) {
        // A writable mapping grows the file to its size; a read-only one cannot.
        if (!write) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        if (::ftruncate(f->fd(), static_cast<off_t>(size)) != 0) {
            setLastErrorFromErrno();
            return nullptr;
        }
    }
    int fd = reopen(f->fd(), write);
    if (fd < 0) {
        setLastErrorFromErrno();
        return nullptr;
    }
    SetLastError(0);
    return publishHandle(makeRef<MappingObject>(fd, size, protect));
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     SIZE_T dwNumberOfBytesToMap) {
    auto m = handleObject<MappingObject>(hFileMappingObject);
    if (!m) return nullptr;
    const uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
    if (offset % kGranularity) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    if (offset >= m->size) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    uint64_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : m->size - offset;
    if (offset + length > m->size) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    int prot = PROT_READ;
    int flags = MAP_SHARED;
    const bool wantWrite = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
    const bool copy = (dwDesiredAccess & FILE_MAP_COPY) != 0 && !wantWrite;
    if (wantWrite) {
        if (!writableProtection(m->protect)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        prot |= PROT_WRITE;
    } else if (copy || m->protect == PAGE_WRITECOPY || m->protect == PAGE_EXECUTE_WRITECOPY) {
        if (copy) prot |= PROT_WRITE;
        flags = MAP_PRIVATE;
    }
    void* p = ::mmap(nullptr, static_cast<size_t>(length), prot, flags, m->fd, static_cast<off_t>(offset));
    if (p == MAP_FAILED) {
        setLastErrorFromErrno();
        return nullptr;
    }
    auto& t = views();
    std::lock_guard<std::mutex> g(t.m);
    t.views[p] = View{static_cast<size_t>(length), std::move(m)};
    return p;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
    View v;
    {
        auto& t = views();
        std::lock_guard<std::mutex> g(t.m);
        auto it = t.views.find(lpBaseAddress);
        if (it == t.views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        v = std::move(it->second);
        t.views.erase(it);
    }
    ::munmap(const_cast<void*>(lpBaseAddress), v.length);
    return TRUE;
}

BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush) {
    auto& t = views();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.views.upper_bound(lpBaseAddress);
    if (it == t.views.begin()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    --it;
    auto base = static_cast<const char*>(it->first);
    auto addr = static_cast<const char*>(lpBaseAddress);
    if (addr >= base + it->second.length) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    long page = ::sysconf(_SC_PAGESIZE);
    size_t skew = static_cast<size_t>(addr - base) % static_cast<size_t>(page > 0 ? page : 4096);
    size_t rest = static_cast<size_t>(base + it->second.length - addr);
    size_t n = dwNumberOfBytesToFlush && dwNumberOfBytesToFlush < rest ? dwNumberOfBytesToFlush : rest;
    if (::msync(const_cast<char*>(addr - skew), n + skew, MS_SYNC) != 0) {
        setLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}
