// Kernel objects and handles.
//
// A HANDLE is the address of a pf::win32::KernelObject (file, find, event, semaphore, mutex, thread,
// file mapping, registry key, device, module). Every use of a handle looks it up in the process's
// handle table first and checks the object's magic number, so a handle that is NULL,
// INVALID_HANDLE_VALUE, closed or made up gives ERROR_INVALID_HANDLE (6) instead of touching freed
// memory. The table mirrors the kernel's own handle table: it is the one process-wide structure of
// this layer and holds nothing but which handles are open.
//
// Objects are reference counted: the handle owns one reference; a running thread, a mapped view or
// a wait holds others, so closing a handle never pulls an object from under a user.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "platform/base/clock.h"
#include "platform/win32/types.h"

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

// GetFileType results.
#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003

BOOL CloseHandle(HANDLE hObject);

namespace pf::win32 {

enum class ObjectKind { File, Find, Event, Semaphore, Mutex, Thread, FileMapping, RegistryKey, Device, Module, Other };
const char* objectKindName(ObjectKind k);

class KernelObject {
public:
    static constexpr uint32_t kMagic = 0x4A424F4Bu;

    explicit KernelObject(ObjectKind kind) : kind_(kind) {}
    virtual ~KernelObject();
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    ObjectKind kind() const { return kind_; }
    bool intact() const { return magic_ == kMagic; }

    void addRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    // Operations of ReadFile, WriteFile, DeviceIoControl and FlushFileBuffers. Each returns a Windows
    // error number, 0 for success. The defaults refuse with ERROR_INVALID_FUNCTION (1).
    virtual DWORD read(void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov);
    virtual DWORD write(const void* buffer, DWORD size, DWORD* done, OVERLAPPED* ov);
    virtual DWORD ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                            OVERLAPPED* ov);
    virtual DWORD flush();
    virtual DWORD fileType() const { return FILE_TYPE_UNKNOWN; }
    // The handle is being closed (references held elsewhere may keep the object alive a while longer).
    virtual void handleClosed() {}

private:
    uint32_t magic_ = kMagic;
    const ObjectKind kind_;
    std::atomic<int> refs_{1};
};

// An owning reference to a kernel object.
template <class T>
class Ref {
public:
    Ref() = default;
    // Takes over the caller's reference.
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Adds a reference of its own.
    static Ref share(T* p) {
        if (p) p->addRef();
        return adopt(p);
    }
    Ref(const Ref& o) : p_(o.p_) {
        if (p_) p_->addRef();
    }
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ref() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

template <class T, class... A>
Ref<T> makeRef(A&&... a) {
    return Ref<T>::adopt(new T(std::forward<A>(a)...));
}

// Publishes an object as a handle; the handle owns the reference passed in.
HANDLE publishHandle(Ref<KernelObject> obj);
template <class T>
HANDLE publishHandle(Ref<T> obj) {
    return publishHandle(Ref<KernelObject>(std::move(obj)));
}
// The object of an open handle, or an empty reference for a bad one (no last error set).
Ref<KernelObject> lookupHandle(HANDLE h);
// The object of an open handle as a T; a bad handle or one of another type sets ERROR_INVALID_HANDLE.
template <class T>
Ref<T> handleObject(HANDLE h);
// Removes the handle from the table and drops its reference; false for a bad handle.
bool closeHandleObject(HANDLE h);
// Number of open handles (diagnostics for tests).
size_t openHandleCount();

void setInvalidHandleError();

template <class T>
Ref<T> handleObject(HANDLE h) {
    Ref<KernelObject> o = lookupHandle(h);
    T* t = o ? dynamic_cast<T*>(o.get()) : nullptr;
    if (!t) {
        setInvalidHandleError();
        return Ref<T>();
    }
    o.detach();
    return Ref<T>::adopt(t);
}

// An object that WaitForSingleObject / WaitForMultipleObjects can wait on. Its state is guarded by
// the mutex of the clock it was made with, and waits go through that clock, so virtual time works.
class Waitable : public KernelObject {
public:
    Waitable(ObjectKind kind, std::shared_ptr<Clock> clock) : KernelObject(kind), clock_(std::move(clock)) {}
    Clock& clock() const { return *clock_; }
    const std::shared_ptr<Clock>& clockPtr() const { return clock_; }

    // With clock().mutex() held: would a wait by thread `threadId` be satisfied now?
    virtual bool signaledLocked(DWORD threadId) const = 0;
    // With clock().mutex() held, after signaledLocked() answered true: takes the object for the
    // waiter (resets an auto-reset event, counts a semaphore down, takes a mutex). Returns true
    // when the object was an abandoned mutex.
    virtual bool acquireLocked(DWORD threadId) = 0;
    // Without the clock's mutex: takes the object for the calling thread at once when nobody waits
    // for it and it is free (a semaphore with a count, a mutex without an owner or owned by the
    // caller). False: take the slow road, a wait through the clock. Objects without a fast road
    // always answer false.
    virtual bool tryAcquireFast() { return false; }
    // With clock().mutex() held: a wait on the object begins or ends. While one runs, the object
    // changes only under the mutex, so that what signaledLocked() saw still holds for acquireLocked().
    virtual void beginWaitLocked() {}
    virtual void endWaitLocked() {}

private:
    std::shared_ptr<Clock> clock_;
};

}  // namespace pf::win32
