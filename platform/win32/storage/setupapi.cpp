// SetupAPI and the configuration manager over the current context's storage stack.
#include "platform/win32/storage/setupapi.h"

#include <strings.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win32/errors.h"
#include "platform/win32/storage/devguid.h"
#include "platform/win32/storage/stack_impl.h"

namespace pf::win32::storage {
namespace {

// SetupDiGetClassDevsExA refuses any bit outside this mask. DIGCF_DEFAULT and DIGCF_PROFILE are
// accepted but do not change the result.
constexpr DWORD kKnownFlags = DIGCF_DEFAULT | DIGCF_PRESENT | DIGCF_ALLCLASSES | DIGCF_PROFILE | DIGCF_DEVICEINTERFACE;
// SP_DEVICE_INTERFACE_DETAIL_DATA_A.cbSize of the 32-bit rules (a DWORD and one CHAR, packed).
constexpr DWORD kDetailSize32 = 5;

struct ClassName {
    const char* name;
    const GUID* guid;
};
const ClassName kClasses[] = {
    {"TapeDrive", &GUID_DEVCLASS_TAPEDRIVE},          {"CDROM", &GUID_DEVCLASS_CDROM},
    {"DiskDrive", &GUID_DEVCLASS_DISKDRIVE},          {"MediumChanger", &GUID_DEVCLASS_MEDIUM_CHANGER},
    {"SCSIAdapter", &GUID_DEVCLASS_SCSIADAPTER},
};

bool localMachine(PCSTR machine) { return !machine || !*machine; }

// A snapshot of device instances, each with its one device interface.
class DevInfoSet : public KernelObject {
public:
    DevInfoSet() : KernelObject(ObjectKind::Other) {}
    // The node is a copy and present is its state when the entry was added, so later changes in
    // the stack do not show in the set.
    struct Entry {
        DevNode node;
        bool present = false;
    };
    // Guards entries; each function that reads or extends a set holds it while doing so.
    std::mutex m;
    // Entries are only appended, never removed or reordered, so a position handed out in a
    // Reserved field stays valid as long as the set. Pointers into the vector do not survive an
    // append and must be used under the lock.
    std::vector<Entry> entries;
};

BOOL fail(DWORD e) {
    SetLastError(e);
    return FALSE;
}

// The entry a SP_DEVINFO_DATA of this set names, or null.
const DevInfoSet::Entry* entryOf(const DevInfoSet& s, const SP_DEVINFO_DATA* d) {
    // Reserved is the position plus one, so 0 marks a structure that was not filled from a set.
    // Comparing DevInst as well refuses a structure whose position is in range but whose device is
    // a different one, such as one filled from another set.
    if (d->Reserved == 0 || d->Reserved > s.entries.size()) return nullptr;
    const auto& e = s.entries[d->Reserved - 1];
    return e.node.devInst == d->DevInst ? &e : nullptr;
}

// Leaves cbSize alone, as the callers have already checked it. The index + 1 stored here is what
// entryOf undoes: the first entry gets Reserved 1.
void fillDevInfo(const DevInfoSet::Entry& e, size_t index, SP_DEVINFO_DATA* d) {
    d->ClassGuid = e.node.setupClass;
    d->DevInst = e.node.devInst;
    d->Reserved = index + 1;
}

}  // namespace
}  // namespace pf::win32::storage

using namespace pf::win32;
using namespace pf::win32::storage;

BOOL SetupDiClassGuidsFromNameExA(PCSTR ClassName, LPGUID ClassGuidList, DWORD ClassGuidListSize, PDWORD RequiredSize,
                                  PCSTR MachineName, PVOID) {
    if (!ClassName) return fail(ERROR_INVALID_PARAMETER);
    if (!localMachine(MachineName)) return fail(ERROR_INVALID_PARAMETER);
    DWORD found = 0;
    const GUID* guid = nullptr;
    for (const auto& c : kClasses) {
        if (::strcasecmp(c.name, ClassName) == 0) {
            guid = c.guid;
            found = 1;
            break;
        }
    }
    // Written before the room check, so a caller that passes no list still learns the size to
    // allocate.
    if (RequiredSize) *RequiredSize = found;
    if (!found) {
        // The last error is cleared on success too, here and in the other SetupDi functions, so a
        // caller that reads it after TRUE sees 0.
        SetLastError(0);
        return TRUE;
    }
    if (ClassGuidListSize < found || !ClassGuidList) return fail(ERROR_INSUFFICIENT_BUFFER);
    ClassGuidList[0] = *guid;
    SetLastError(0);
    return TRUE;
}

BOOL SetupDiClassGuidsFromNameA(PCSTR ClassName, LPGUID ClassGuidList, DWORD ClassGuidListSize, PDWORD RequiredSize) {
    return SetupDiClassGuidsFromNameExA(ClassName, ClassGuidList, ClassGuidListSize, RequiredSize, nullptr, nullptr);
}

HDEVINFO SetupDiGetClassDevsExA(const GUID* ClassGuid, PCSTR Enumerator, HWND, DWORD Flags, HDEVINFO DeviceInfoSet,
                                PCSTR MachineName, PVOID) {
    if (Flags & ~kKnownFlags) {
        SetLastError(ERROR_INVALID_FLAGS);
        return INVALID_HANDLE_VALUE;
    }
    const bool all = Flags & DIGCF_ALLCLASSES, interfaces = Flags & DIGCF_DEVICEINTERFACE,
               presentOnly = Flags & DIGCF_PRESENT;
    // A null ClassGuid is allowed only with DIGCF_ALLCLASSES; the filter below dereferences it in
    // the other cases.
    if ((!ClassGuid && !all) || !localMachine(MachineName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    Ref<DevInfoSet> set;
    // A set passed in is extended in place and its own handle is returned; otherwise a new set is
    // built and published at the end.
    if (DeviceInfoSet) {
        set = handleObject<DevInfoSet>(DeviceInfoSet);
        if (!set) return INVALID_HANDLE_VALUE;
    } else {
        set = makeRef<DevInfoSet>();
    }

    std::vector<DevNode> nodes;
    // The snapshot is taken before the set is locked. Without an installed stack the list stays
    // empty, and the call succeeds with no devices added.
    if (auto stack = installedStack()) nodes = stack->impl().devnodeSnapshot();
    {
        std::lock_guard<std::mutex> g(set->m);
        for (const DevNode& n : nodes) {
            const bool present = n.present();
            if (presentOnly && !present) continue;
            if (!all && (interfaces ? n.interfaceClass : n.setupClass) != *ClassGuid) continue;
            if (Enumerator && *Enumerator) {
                // With DIGCF_DEVICEINTERFACE the enumerator is one device's instance id; otherwise the
                // name of the bus that enumerated the device (the first part of its id).
                std::string e = Enumerator;
                std::string id = n.instanceId;
                // An id such as "SCSI\DISK\0" is cut to "SCSI". An id without a backslash is
                // compared whole, since find then returns npos.
                if (!interfaces) id = id.substr(0, id.find('\\'));
                if (::strcasecmp(e.c_str(), id.c_str()) != 0) continue;
            }
            bool dup = false;
            // Matters when an existing set is extended: a device already in it is not added twice
            // and keeps the present state recorded first.
            for (const auto& x : set->entries) dup = dup || x.node.devInst == n.devInst;
            if (!dup) set->entries.push_back({n, present});
        }
    }
    SetLastError(0);
    if (DeviceInfoSet) return DeviceInfoSet;
    return publishHandle(std::move(set));
}

HDEVINFO SetupDiGetClassDevsA(const GUID* ClassGuid, PCSTR Enumerator, HWND hwndParent, DWORD Flags) {
    return SetupDiGetClassDevsExA(ClassGuid, Enumerator, hwndParent, Flags, nullptr, nullptr, nullptr);
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex, PSP_DEVINFO_DATA DeviceInfoData) {
    Ref<DevInfoSet> set = handleObject<DevInfoSet>(DeviceInfoSet);
    if (!set) return FALSE;
    if (!DeviceInfoData || DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) return fail(ERROR_INVALID_USER_BUFFER);
    std::lock_guard<std::mutex> g(set->m);
    // Callers count up from 0 until this error, which is the normal end of the enumeration.
    if (MemberIndex >= set->entries.size()) return fail(ERROR_NO_MORE_ITEMS);
    fillDevInfo(set->entries[MemberIndex], MemberIndex, DeviceInfoData);
    SetLastError(0);
    return TRUE;
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, const GUID* InterfaceClassGuid,
                                 DWORD MemberIndex, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData) {
    Ref<DevInfoSet> set = handleObject<DevInfoSet>(DeviceInfoSet);
    if (!set) return FALSE;
    if (!InterfaceClassGuid) return fail(ERROR_INVALID_PARAMETER);
    if (!DeviceInterfaceData || DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return fail(ERROR_INVALID_USER_BUFFER);
    if (DeviceInfoData && DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) return fail(ERROR_INVALID_USER_BUFFER);
    std::lock_guard<std::mutex> g(set->m);
    // Stays null when no device is given, and then the entries of all devices are considered.
    const DevInfoSet::Entry* only = nullptr;
    if (DeviceInfoData) {
        only = entryOf(*set, DeviceInfoData);
        if (!only) return fail(ERROR_INVALID_PARAMETER);
    }
    DWORD seen = 0;
    for (size_t i = 0; i < set->entries.size(); ++i) {
        const auto& e = set->entries[i];
        if ((only && &e != only) || e.node.interfaceClass != *InterfaceClassGuid) continue;
        // MemberIndex counts matching entries, not positions in the set. With entries of classes
        // A, B, A, index 1 for class A skips the first match and stops at the third entry, whose
        // Reserved becomes 3.
        if (seen++ != MemberIndex) continue;
        DeviceInterfaceData->InterfaceClassGuid = e.node.interfaceClass;
        DeviceInterfaceData->Flags = e.present ? SPINT_ACTIVE : 0;
        // SetupDiGetDeviceInterfaceDetailA finds the entry again by this position plus one.
        DeviceInterfaceData->Reserved = i + 1;
        SetLastError(0);
        return TRUE;
    }
    return fail(ERROR_NO_MORE_ITEMS);
}

BOOL SetupDiGetDeviceInterfaceDetailA(HDEVINFO DeviceInfoSet, PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_A DeviceInterfaceDetailData,
                                      DWORD DeviceInterfaceDetailDataSize, PDWORD RequiredSize,
                                      PSP_DEVINFO_DATA DeviceInfoData) {
    Ref<DevInfoSet> set = handleObject<DevInfoSet>(DeviceInfoSet);
    if (!set) return FALSE;
    if (!DeviceInterfaceData || DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> g(set->m);
    const ULONG_PTR at = DeviceInterfaceData->Reserved;
    if (at == 0 || at > set->entries.size()) return fail(ERROR_INVALID_PARAMETER);
    const DevInfoSet::Entry& e = set->entries[at - 1];
    const std::string& path = e.node.interfacePath;
    // Counts the bytes before DevicePath, the path and its NUL: a path of 20 characters needs 4 +
    // 20 + 1 = 25.
    const DWORD need = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + path.size() + 1);

    if (!DeviceInterfaceDetailData) {
        // A null buffer is only a question for the size, so it must come with size 0. The answer
        // is still FALSE with ERROR_INSUFFICIENT_BUFFER.
        if (DeviceInterfaceDetailDataSize != 0) return fail(ERROR_INVALID_USER_BUFFER);
        if (RequiredSize) *RequiredSize = need;
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    // The size is tested first so that cbSize is read only from a buffer said to be large enough
    // to hold it.
    if (DeviceInterfaceDetailDataSize < offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + 1 ||
        (DeviceInterfaceDetailData->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) &&
         DeviceInterfaceDetailData->cbSize != kDetailSize32))
        return fail(ERROR_INVALID_USER_BUFFER);
    // Checked before the copy, so a wrong cbSize here leaves the path buffer untouched.
    if (DeviceInfoData && DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) return fail(ERROR_INVALID_USER_BUFFER);
    if (DeviceInterfaceDetailDataSize < need) {
        if (RequiredSize) *RequiredSize = need;
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(DeviceInterfaceDetailData->DevicePath, path.c_str(), path.size() + 1);
    if (RequiredSize) *RequiredSize = need;
    if (DeviceInfoData) fillDevInfo(e, at - 1, DeviceInfoData);
    SetLastError(0);
    return TRUE;
}

BOOL SetupDiGetDeviceInstanceIdA(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, PSTR DeviceInstanceId,
                                 DWORD DeviceInstanceIdSize, PDWORD RequiredSize) {
    Ref<DevInfoSet> set = handleObject<DevInfoSet>(DeviceInfoSet);
    if (!set) return FALSE;
    if (!DeviceInfoData || DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) return fail(ERROR_INVALID_USER_BUFFER);
    std::lock_guard<std::mutex> g(set->m);
    const DevInfoSet::Entry* e = entryOf(*set, DeviceInfoData);
    if (!e) return fail(ERROR_INVALID_PARAMETER);
    const std::string& id = e->node.instanceId;
    const DWORD need = static_cast<DWORD>(id.size() + 1);
    // Set on success as well as on failure, and counts the NUL.
    if (RequiredSize) *RequiredSize = need;
    if (!DeviceInstanceId || DeviceInstanceIdSize < need) return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(DeviceInstanceId, id.c_str(), need);
    SetLastError(0);
    return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet) {
    Ref<DevInfoSet> set = handleObject<DevInfoSet>(DeviceInfoSet);
    if (!set) return FALSE;
    // The handle is closed only after the lookup has found a set behind it. The local reference
    // keeps the object alive until this function returns.
    closeHandleObject(DeviceInfoSet);
    SetLastError(0);
    return TRUE;
}

namespace {
// The instance id of a device instance of the current stack, present or not.
bool instanceIdOf(DEVINST d, std::string* id) {
    // Searches a fresh snapshot on each call rather than any device information set, so the answer
    // follows the stack installed now. A DEVINST of 0 is refused without searching.
    auto stack = installedStack();
    if (!stack || d == 0) return false;
    for (const DevNode& n : stack->impl().devnodeSnapshot()) {
        if (n.devInst == d) {
            *id = n.instanceId;
            return true;
        }
    }
    return false;
}
}  // namespace

CONFIGRET CM_Get_Device_IDA(DEVINST dnDevInst, PSTR Buffer, ULONG BufferLen, ULONG ulFlags) {
    if (!Buffer) return CR_INVALID_POINTER;
    if (ulFlags) return CR_INVALID_FLAG;
    std::string id;
    if (!instanceIdOf(dnDevInst, &id)) return CR_INVALID_DEVNODE;
    // A short buffer receives the first BufferLen characters with no NUL, so after CR_BUFFER_SMALL
    // it must not be read as a string.
    if (BufferLen < id.size()) {
        std::memcpy(Buffer, id.data(), BufferLen);
        return CR_BUFFER_SMALL;
    }
    std::memcpy(Buffer, id.data(), id.size());
    // The NUL is added only if there is room. An id of 20 characters succeeds with BufferLen 20
    // but unterminated; 21 gives a terminated string.
    if (BufferLen > id.size()) Buffer[id.size()] = 0;
    return CR_SUCCESS;
}

// The length leaves out the NUL, unlike RequiredSize of SetupDiGetDeviceInstanceIdA, so a caller
// allocates one more character for a terminated string from CM_Get_Device_IDA.
CONFIGRET CM_Get_Device_ID_Size(PULONG pulLen, DEVINST dnDevInst, ULONG ulFlags) {
    if (!pulLen) return CR_INVALID_POINTER;
    if (ulFlags) return CR_INVALID_FLAG;
    std::string id;
    if (!instanceIdOf(dnDevInst, &id)) return CR_INVALID_DEVNODE;
    *pulLen = static_cast<ULONG>(id.size());
    return CR_SUCCESS;
}
