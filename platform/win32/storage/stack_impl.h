// Inside the storage stack: the nodes of the model and the device objects that handles point to.
// Not for code above the platform.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/kernel.h"
#include "platform/win32/storage/stack.h"

namespace pf::win32::storage {

// Windows' sharing rule for the opens of one device. Opens with neither read nor write access are
// not counted and never conflict.
struct ShareState {
    int opens = 0, readers = 0, writers = 0, sharedRead = 0, sharedWrite = 0;

    bool admits(bool read, bool write, bool shareRead, bool shareWrite) const {
        if (!read && !write) return true;
        if (read && sharedRead < opens) return false;
        if (write && sharedWrite < opens) return false;
        if (readers > 0 && !shareRead) return false;
        if (writers > 0 && !shareWrite) return false;
        return true;
    }
    void add(bool read, bool write, bool shareRead, bool shareWrite, int sign) {
        if (!read && !write) return;
        opens += sign;
        readers += read ? sign : 0;
        writers += write ? sign : 0;
        sharedRead += shareRead ? sign : 0;
        sharedWrite += shareWrite ? sign : 0;
    }
};

struct AdapterNode {
    int port = 0;
    AdapterSpec spec;
    DWORD initiator = 0;
    ShareState share;  // guarded by Stack::Impl::m
};

struct LunNode {
    LunSpec spec;
    LunInfo info;  // inquiry and serialNumber change (refreshIdentities): read them with m held
    std::shared_ptr<AdapterNode> adapter;
    std::atomic<bool> gone{false};
    // The unit reported a unit attention that may come with a new identity (power on or reset,
    // microcode or inquiry data changed): the stack reads its identity again before it next
    // describes the unit.
    std::atomic<bool> identityStale{false};
    ShareState share;  // guarded by Stack::Impl::m
    int nameNumber = -1;  // N of the class device name ("Tape" N) of a claimed unit
};

// A device instance the stack ever made for a claimed unit; it stays (not present) after removal.
struct DevNode {
    DWORD devInst = 0;
    std::string instanceId;
    GUID setupClass{};
    GUID interfaceClass{};
    std::string interfacePath;
    std::weak_ptr<LunNode> lun;

    bool present() const {
        auto l = lun.lock();
        return l && !l->gone.load();
    }
};

// The numbers N of one class's device names ("Tape" N) in use: the lowest free one is found
// without a look at the others, so that attaching thousands of units costs each the same.
struct NameNumbers {
    int next = 0;         // every number from here on is free
    std::set<int> freed;  // free numbers below next
    int take() {
        if (freed.empty()) return next++;
        int n = *freed.begin();
        freed.erase(freed.begin());
        return n;
    }
    void give(int n) { freed.insert(n); }
};

struct Stack::Impl {
    mutable std::mutex m;
    std::vector<std::shared_ptr<AdapterNode>> adapters;
    std::vector<std::shared_ptr<LunNode>> luns;  // present units, in the order attached
    std::map<uint32_t, std::shared_ptr<LunNode>> byAddress;  // the present units by packed address
    std::vector<DevNode> devnodes;               // in the order made
    std::unordered_map<std::string, size_t> devnodeOf;  // instance id -> index in devnodes
    std::map<std::string, NameNumbers> names;           // by class device name stem
    DWORD nextDevInst = 1;

    std::vector<std::function<bool()>> closers;  // guarded by m; run once by close()

    std::mutex mapMutex;  // one device-map writer at a time
    std::shared_ptr<Registry> registry;

    // With m held.
    std::shared_ptr<LunNode> findLocked(const LunAddress& a) const;

    std::vector<DevNode> devnodeSnapshot() const {
        std::lock_guard<std::mutex> g(m);
        return devnodes;
    }
};

// The object behind a handle to a port or to a claimed unit's class device.
class DeviceFile : public KernelObject {
public:
    DeviceFile(std::shared_ptr<Stack> stack, std::shared_ptr<AdapterNode> adapter, std::shared_ptr<LunNode> lun,
               DWORD access, DWORD share);
    ~DeviceFile() override;

    // The I/O controls of the handle (ioctl.cpp).
    DWORD ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                    OVERLAPPED* ov) override;
    DWORD fileType() const override { return FILE_TYPE_UNKNOWN; }
    void handleClosed() override { release(); }

    Stack& stack() const { return *stack_; }
    const std::shared_ptr<AdapterNode>& adapter() const { return adapter_; }
    // Null for a port handle.
    const std::shared_ptr<LunNode>& lun() const { return lun_; }
    bool canRead() const { return read_; }
    bool canWrite() const { return write_; }

private:
    void release();

    std::shared_ptr<Stack> stack_;
    std::shared_ptr<AdapterNode> adapter_;
    std::shared_ptr<LunNode> lun_;
    bool read_, write_, shareRead_, shareWrite_;
    bool released_ = false;  // guarded by the stack's mutex
};

// Notes a CHECK CONDITION that passed through the stack from a unit: a unit attention that may
// come with a new identity marks it stale.
void noteCheckCondition(LunNode& unit, const ScsiOutcome& o);

// Reads the identity of the stale units among `units` again (INQUIRY and the serial number page,
// as the bus scan does), outside the stack's lock; a unit that cannot answer now stays stale.
// Nothing is sent to a unit that is not stale. True when an identity changed (the caller then
// writes the device map again).
bool refreshIdentities(Stack& stack, const std::vector<std::shared_ptr<LunNode>>& units);
// The same for every stale unit of the stack, or of one adapter's units.
bool refreshStaleUnits(Stack& stack, const AdapterNode* adapter = nullptr);

// The device map of a stack, as registry writes (devicemap.cpp).
void writeDeviceMapTo(Registry& registry, const std::vector<std::shared_ptr<AdapterNode>>& adapters,
                      const std::vector<LunInfo>& luns);

// Texts of a unit's INQUIRY identity.
std::string inquiryText(const std::array<BYTE, 36>& inq, size_t from, size_t count);

}  // namespace pf::win32::storage
