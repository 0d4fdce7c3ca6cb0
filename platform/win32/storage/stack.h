// The storage stack: one model of adapters (SCSI ports), buses, targets and LUNs, answering
// CreateFileA on device paths, DeviceIoControl, SetupAPI/CM enumeration and the registry's
// HARDWARE\DEVICEMAP\Scsi.
//
// Names a stack answers (CreateFileA with "\\.\" or "\\?\" before them, case ignored):
//   "ScsiN:"                  port N (the adapter): pass-through to any unclaimed unit by address,
//                             inquiry data of its buses, adapter descriptor and capabilities
//   "scsi#...#{guid}"         the device interface of a claimed unit (SetupDiGetDeviceInterfaceDetailA)
//   "Tape0", "Changer0", "CdRom0", "PhysicalDrive0"
//                             the class driver's name of a claimed unit (the device map's DeviceName)
// A class device and its interface path are one device: sharing modes apply across both. An open
// whose access (read or write) a current open does not share, or whose sharing does not admit a
// current open's access, fails with ERROR_SHARING_VIOLATION (32). Pass-through through the port to a
// claimed unit is refused (ERROR_INVALID_FUNCTION): its class driver owns it.
//
// A unit's identity follows what it answers: after a unit attention of power on or reset (29/xx),
// microcode changed (3F/01) or inquiry data changed (3F/03) has passed through the stack, the
// stack reads its INQUIRY data and serial number again before it next gives them out (device
// descriptor, the port's inquiry data, the device map). Its names and open handles stay.
//
// A unit that is removed stops answering: its open handles fail with ERROR_DEVICE_NOT_CONNECTED
// (1167), its names are gone (ERROR_FILE_NOT_FOUND), and pass-through by its address through the
// port fails with 1167. Re-attaching makes a new device; old handles stay dead.
//
// Building a stack in code (tests; see virtual/virtual_lun.h for LUNs served by the virtual drive):
//     auto stack = Stack::create();
//     int port = stack->addAdapter({.busType = BusTypeScsi, .maxTransferLength = 0x40000});
//     stack->attachLun(port, {.target = 3, .backend = makeVirtualLun(drive)});
//     install(stack);   // CreateFileA, SetupAPI and the registry of the current context use it
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/state.h"
#include "platform/win32/storage/backend.h"
#include "platform/win32/storage/ntddstor.h"
#include "platform/win32/types.h"

namespace pf {
class Context;
}

namespace pf::win32 {
class Registry;
}

namespace pf::win32::storage {

enum class DeviceClass : uint8_t { Disk, Tape, CdRom, Changer, Other };

// The class a SCSI peripheral device type (low 5 bits of INQUIRY byte 0) belongs to.
DeviceClass deviceClassOf(BYTE peripheralType);
// "DiskDrive", "TapeDrive", "CDROM", "MediumChanger", "" (the setup class names).
const char* setupClassName(DeviceClass c);

struct AdapterSpec {
    std::string driver = "vrkport";      // device map "Driver" of the port ("atapi": an IDE port)
    BYTE busType = BusTypeScsi;          // STORAGE_BUS_TYPE of the adapter and its units
    DWORD maxTransferLength = 0x100000;  // bytes per request
    DWORD maxPhysicalPages = 257;        // pages a data buffer may span; 0: no limit
    DWORD alignmentMask = 0;             // a direct data buffer's address & mask must be 0
    BOOLEAN adapterUsesPio = FALSE;
    BOOLEAN adapterScansDown = FALSE;
    BOOLEAN commandQueueing = FALSE;
    BOOLEAN acceleratedTransfer = FALSE;
    BOOLEAN taggedQueuing = FALSE;
    WORD busMajorVersion = 0;
    WORD busMinorVersion = 0;
    UCHAR buses = 1;                     // buses (path ids) of the adapter
    UCHAR initiatorId = 7;               // the adapter's own id on each bus
    std::optional<DWORD> hostPort;       // initiator number the units see; default: the port number
};

struct LunAddress {
    UCHAR port = 0;
    UCHAR bus = 0;
    UCHAR target = 0;
    UCHAR lun = 0;
    friend bool operator==(const LunAddress&, const LunAddress&) = default;
};

struct LunSpec {
    UCHAR bus = 0;
    UCHAR target = 0;
    UCHAR lun = 0;
    std::shared_ptr<LunBackend> backend;
    // A class driver claims the unit (only disks, tapes, CD-ROMs and changers have one).
    bool claimed = true;
    // The device descriptor carries the INQUIRY vendor id (an ATA port reports only the product).
    bool reportVendorId = true;
    // The class driver answers IOCTL_STORAGE_QUERY_PROPERTY. Off: the class device refuses it with
    // ERROR_INVALID_FUNCTION, as a class driver older than the request does; the port still answers
    // for the adapter.
    bool answersStorageQuery = true;
};

// What the stack knows of an attached unit.
struct LunInfo {
    LunAddress address;
    DeviceClass deviceClass = DeviceClass::Other;
    bool claimed = false;
    // Standard INQUIRY data and VPD page 0x80 (empty: none) as the unit gave them at attach, read
    // again after a unit attention that may change them (power on or reset, microcode or inquiry
    // data changed) before the stack next describes the unit. The names below stay the unit's.
    std::array<BYTE, 36> inquiry{};
    std::string serialNumber;
    std::string instanceId;          // "SCSI\SEQUENTIAL&VEN_...\..." (claimed units)
    std::string interfacePath;       // "\\?\scsi#sequential&ven_...#{guid}" (claimed units)
    std::string deviceName;          // "Tape0" (claimed units)
    std::string backend;             // LunBackend::describe()
};

class Stack : public DeviceNamespace, public std::enable_shared_from_this<Stack> {
public:
    static std::shared_ptr<Stack> create();
    ~Stack() override;

    // A port number is one byte (SCSI_ADDRESS.PortNumber): a stack addresses 256 adapters.
    static constexpr int kMaxAdapters = 256;
    // Adds an adapter; returns its port number (0, 1, ... in the order added), or -1 when the
    // stack has kMaxAdapters already.
    int addAdapter(const AdapterSpec& spec);
    int adapterCount() const;
    std::optional<AdapterSpec> adapter(int port) const;

    // Attaches a unit as a bus scan finds it: the stack reads its standard INQUIRY data and its serial
    // number (VPD page 0x80), and a claimed unit gets its class device name, instance id and device
    // interface. Returns 0, ERROR_INVALID_PARAMETER for a missing adapter or bus, a taken address or
    // no backend, or the error of the INQUIRY that failed.
    DWORD attachLun(int port, LunSpec spec);
    // Removes a unit (surprise removal). Returns its spec, for attaching it again.
    std::optional<LunSpec> removeLun(const LunAddress& a);

    // Units in the order attached.
    std::vector<LunInfo> luns() const;
    std::optional<LunInfo> lun(const LunAddress& a) const;

    // What a unit must do before the stack goes (a virtual drive saves its tape image; false when
    // that failed): close() runs each once, in the order given, and is false when any failed; the
    // stack's end closes it too.
    void onClose(std::function<bool()> f);
    bool close();

    // The registry that holds this stack's HARDWARE\DEVICEMAP\Scsi: written now and after every change.
    void bindRegistry(std::shared_ptr<Registry> registry);
    // Writes the device map into the bound registry (nothing without one).
    void writeDeviceMap();

    // DeviceNamespace: CreateFileA on device paths.
    DeviceOpenResult open(std::string_view deviceName, DWORD access, DWORD share, DWORD creation,
                          DWORD flags) override;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    Stack();
    std::unique_ptr<Impl> impl_;
};

// Installs the stack into a context (default: the current one): CreateFileA on device paths and
// SetupAPI answer from it, and its device map is written into the context's registry. A null stack
// uninstalls.
void install(const std::shared_ptr<Stack>& stack);
void install(const std::shared_ptr<Stack>& stack, pf::Context& ctx);
// The stack installed in the current context, or null.
std::shared_ptr<Stack> installedStack();
std::shared_ptr<Stack> installedStack(pf::Context& ctx);

}  // namespace pf::win32::storage
