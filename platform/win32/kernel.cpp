#include "platform/win32/kernel.h"

#include <sched.h>

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "platform/win32/errors.h"

namespace pf::win32 {

namespace {

// The table's lock is held for a lookup or an insertion only, never across a call out of this
// file: a spin on an atomic flag (yielding when another thread keeps it) costs a lookup a few
// instructions where a mutex costs dozens, and every ReadFile, WriteFile and DeviceIoControl pays it.
class TableLock {
public:
    void lock() {
        int spins = 0;
        while (busy_.exchange(true, std::memory_order_acquire)) {
            do {
                if (++spins >= 64) {
                    sched_yield();
                    spins = 0;
                }
            } while (busy_.load(std::memory_order_relaxed));
        }
    }
    void unlock() { busy_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> busy_{false};
};

struct HandleTable {
    TableLock m;
    std::unordered_set<KernelObject*> open;
};

// Never destroyed: handles may still be closed by static destructors of other code. Built into
// each of its callers: the lookup of every call on a handle starts here.
[[gnu::always_inline]] inline HandleTable& table() {
    static HandleTable* t = new HandleTable;
    return *t;
}

// Pseudo handles of GetCurrentThread() and GetCurrentProcess().
bool isPseudoHandle(HANDLE h) { return h == reinterpret_cast<HANDLE>(-2) || h == reinterpret_cast<HANDLE>(-1); }

}  // namespace

const char* objectKindName(ObjectKind k) {
    switch (k) {
        case ObjectKind::File: return "file";
        case ObjectKind::Find: return "find";
        case ObjectKind::Event: return "event";
        case ObjectKind::Semaphore: return "semaphore";
        case ObjectKind::Mutex: return "mutex";
        case ObjectKind::Thread: return "thread";
        case ObjectKind::FileMapping: return "file mapping";
        case ObjectKind::RegistryKey: return "registry key";
        case ObjectKind::Device: return "device";
        case ObjectKind::Module: return "module";
        case ObjectKind::Other: return "other";
    }
    return "?";
}

KernelObject::~KernelObject() { magic_ = 0; }

DWORD KernelObject::read(void*, DWORD, DWORD* done, OVERLAPPED*) {
    if (done) *done = 0;
    return ERROR_INVALID_FUNCTION;
}

DWORD KernelObject::write(const void*, DWORD, DWORD* done, OVERLAPPED*) {
    if (done) *done = 0;
    return ERROR_INVALID_FUNCTION;
}

DWORD KernelObject::ioControl(DWORD, const void*, DWORD, void*, DWORD, DWORD* returned, OVERLAPPED*) {
    if (returned) *returned = 0;
    return ERROR_INVALID_FUNCTION;
}

DWORD KernelObject::flush() { return ERROR_INVALID_FUNCTION; }

HANDLE publishHandle(Ref<KernelObject> obj) {
    KernelObject* p = obj.detach();
    if (!p) return nullptr;
    auto& t = table();
    std::lock_guard<TableLock> g(t.m);
    t.open.insert(p);
    return p;
}

Ref<KernelObject> lookupHandle(HANDLE h) {
    if (!h || isPseudoHandle(h)) return {};
    auto* p = static_cast<KernelObject*>(h);
    auto& t = table();
    std::lock_guard<TableLock> g(t.m);
    if (!t.open.count(p) || !p->intact()) return {};
    return Ref<KernelObject>::share(p);
}

bool closeHandleObject(HANDLE h) {
    if (!h || isPseudoHandle(h)) return false;
    auto* p = static_cast<KernelObject*>(h);
    {
        auto& t = table();
        std::lock_guard<TableLock> g(t.m);
        auto it = t.open.find(p);
        if (it == t.open.end() || !p->intact()) return false;
        t.open.erase(it);
    }
    p->handleClosed();
    p->release();
    return true;
}

size_t openHandleCount() {
    auto& t = table();
    std::lock_guard<TableLock> g(t.m);
    return t.open.size();
}

void setInvalidHandleError() { SetLastError(ERROR_INVALID_HANDLE); }

}  // namespace pf::win32

BOOL CloseHandle(HANDLE hObject) {
    using namespace pf::win32;
    if (hObject == reinterpret_cast<HANDLE>(-2)) return TRUE;  // GetCurrentThread()
    Ref<KernelObject> o = lookupHandle(hObject);
    // Searches, modules and registry keys have closers of their own.
    if (!o || o->kind() == ObjectKind::Find || o->kind() == ObjectKind::Module ||
        o->kind() == ObjectKind::RegistryKey) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    o = Ref<KernelObject>();
    if (!closeHandleObject(hObject)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
