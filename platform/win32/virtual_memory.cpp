#include "platform/win32/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "platform/win32/errors.h"

namespace pf::win32 {

namespace {

constexpr uintptr_t kGranularity = 65536;

// The process's reserved regions, base to length (its address space is process-wide by nature).
struct RegionTable {
    std::mutex m;
    std::map<uintptr_t, size_t> regions;
};

RegionTable& regions() {
    static auto* t = new RegionTable;
    return *t;
}

uintptr_t pageSize() {
    static const uintptr_t size = [] {
        const long p = ::sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<uintptr_t>(p) : uintptr_t{4096};
    }();
    return size;
}

// The host protection of a PAGE_* value; false for a value that is none of them.
bool hostProtection(DWORD protect, int& prot) {
    switch (protect) {
        case PAGE_NOACCESS: prot = PROT_NONE; return true;
        case PAGE_READONLY: prot = PROT_READ; return true;
        case PAGE_READWRITE: prot = PROT_READ | PROT_WRITE; return true;
        case PAGE_EXECUTE: prot = PROT_EXEC; return true;
        case PAGE_EXECUTE_READ: prot = PROT_READ | PROT_EXEC; return true;
        case PAGE_EXECUTE_READWRITE: prot = PROT_READ | PROT_WRITE | PROT_EXEC; return true;
        default: return false;
    }
}

// The whole pages of [address, address + size) inside a reserved region (t.m held); false when
// the range does not lie inside one region.
bool pagesInRegion(RegionTable& t, uintptr_t address, size_t size, uintptr_t& first, size_t& length) {
    auto it = t.regions.upper_bound(address);
    if (it == t.regions.begin()) return false;
    --it;
    const uintptr_t base = it->first, end = it->first + it->second;
    const uintptr_t page = pageSize();
    if (address >= end || size > end - address) return false;
    first = address & ~(page - 1);
    const uintptr_t last = size == 0 && address == base ? end : (address + size + page - 1) & ~(page - 1);
    if (first < base || last > end || last <= first) return false;
    length = last - first;
    return true;
}

LPVOID reserve(SIZE_T size, bool commit, int prot) {
    const uintptr_t page = pageSize();
    const size_t length = (size + page - 1) & ~(page - 1);
    // Room for a base on the granularity, and the rest given back.
    const size_t room = length + kGranularity - page;
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (commit ? 0 : MAP_NORESERVE);
    void* p = ::mmap(nullptr, room, commit ? prot : PROT_NONE, flags, -1, 0);
    if (p == MAP_FAILED) {
        setLastErrorFromErrno();
        return nullptr;
    }
    const auto at = reinterpret_cast<uintptr_t>(p);
    const uintptr_t base = (at + kGranularity - 1) & ~(kGranularity - 1);
    if (base > at) ::munmap(p, base - at);
    if (at + room > base + length) ::munmap(reinterpret_cast<void*>(base + length), at + room - base - length);
    auto& t = regions();
    std::lock_guard<std::mutex> g(t.m);
    t.regions[base] = length;
    return reinterpret_cast<LPVOID>(base);
}

}  // namespace

}  // namespace pf::win32

using namespace pf::win32;

LPVOID VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect) {
    int prot = 0;
    const DWORD kinds = flAllocationType & (MEM_COMMIT | MEM_RESERVE);
    if (!hostProtection(flProtect, prot) || kinds == 0 || kinds != flAllocationType || dwSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!lpAddress) return reserve(dwSize, (kinds & MEM_COMMIT) != 0, prot);
    if (kinds != MEM_COMMIT) {
        SetLastError(ERROR_INVALID_ADDRESS);  // a reservation at a chosen address is not offered
        return nullptr;
    }
    auto& t = regions();
    std::lock_guard<std::mutex> g(t.m);
    uintptr_t first = 0;
    size_t length = 0;
    if (!pagesInRegion(t, reinterpret_cast<uintptr_t>(lpAddress), dwSize, first, length)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return nullptr;
    }
    // Committed pages keep their content; decommitted ones were mapped anew and read as zero.
    if (::mprotect(reinterpret_cast<void*>(first), length, prot) != 0) {
        setLastErrorFromErrno();
        return nullptr;
    }
    return reinterpret_cast<LPVOID>(first);
}

BOOL VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType) {
    const auto address = reinterpret_cast<uintptr_t>(lpAddress);
    auto& t = regions();
    std::unique_lock<std::mutex> g(t.m);
    if (dwFreeType == MEM_RELEASE) {
        auto it = t.regions.find(address);
        if (dwSize != 0 || it == t.regions.end()) {
            SetLastError(dwSize != 0 ? ERROR_INVALID_PARAMETER : ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        const size_t length = it->second;
        t.regions.erase(it);
        g.unlock();
        ::munmap(lpAddress, length);
        return TRUE;
    }
    if (dwFreeType != MEM_DECOMMIT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    uintptr_t first = 0;
    size_t length = 0;
    if (!pagesInRegion(t, address, dwSize, first, length)) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    // A new mapping in place: the pages and their content are given back at once, and the next
    // commit finds zero pages.
    void* p = ::mmap(reinterpret_cast<void*>(first), length, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED) {
        setLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}
