// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\Scsi, laid out as Windows lays it out:
//
//   Scsi Port N                     Driver
//     Scsi Bus M
//       Initiator Id I
//       Target Id T
//         Logical Unit Id L         Identifier, Type, InquiryData, DeviceName (claimed units)
//
// The "Scsi" key itself stays (a program may hold it open); its port keys are written anew.
#include <algorithm>
#include <tuple>

#include "platform/win32/registry.h"
#include "platform/win32/storage/stack_impl.h"

namespace pf::win32::storage {

namespace {

const char* const kMapKey = "HARDWARE\\DEVICEMAP\\Scsi";

// Maps byte 0 of the INQUIRY data to the device map's type text. The upper three bits are the
// peripheral qualifier and are masked off, so 0x81 gives index 1, "TapePeripheral"; types from
// 0x11 up have no entry and give "OtherPeripheral".
const char* peripheralName(BYTE type) {
    static const char* const names[] = {
        "DiskPeripheral",          "TapePeripheral",      "PrinterPeripheral",       "ProcessorPeripheral",
        "WormPeripheral",          "CdRomPeripheral",     "ScannerPeripheral",       "OpticalDiskPeripheral",
        "MediumChangerPeripheral", "CommunicationsPeripheral", "ASCPrePressGraphicsPeripheral",
        "ASCPrePressGraphicsPeripheral", "ArrayPeripheral", "EnclosurePeripheral",   "RBCPeripheral",
        "CardReaderPeripheral",    "BridgePeripheral"};
    type &= 0x1F;
    return type < std::size(names) ? names[type] : "OtherPeripheral";
}

void createKey(Registry& r, const std::string& path) { r.openKey(RegistryRoot::LocalMachine, path, true, true, nullptr, nullptr); }

void setString(Registry& r, const std::string& path, const char* name, const std::string& text) {
    r.setString(RegistryRoot::LocalMachine, path, name, text, true);
}

}  // namespace

// Deletes the old port keys, then writes adapters and units in one forward walk. It takes no lock
// of its own and reads the adapters and units it is handed.
void writeDeviceMapTo(Registry& r, const std::vector<std::shared_ptr<AdapterNode>>& adapters,
                      const std::vector<LunInfo>& luns) {
    const std::string base = kMapKey;
    createKey(r, base);
    RegistryKeyInfo old;
    if (r.keyInfo(RegistryRoot::LocalMachine, base, old) == 0) {
        // The names were copied into old, so deleting keys does not disturb the loop. "Scsi Port"
        // is 9 characters, and the size test comes first so that the comparison stays inside the
        // name.
        for (const std::string& k : old.subkeys)
            if (k.size() >= 9 && std::equal(k.begin(), k.begin() + 9, "Scsi Port", [](char a, char b) {
                    // The casts matter: tolower is undefined for a negative char.
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                r.deleteKey(RegistryRoot::LocalMachine, base + "\\" + k, true);
    }

    // The units in port, bus, target and LUN order, taken bus by bus: one pass over them all.
    std::vector<const LunInfo*> units;
    // Pointers are sorted rather than the units, which leaves the caller's list untouched.
    units.reserve(luns.size());
    for (const LunInfo& l : luns) units.push_back(&l);
    std::sort(units.begin(), units.end(), [](const LunInfo* x, const LunInfo* y) {
        return std::tie(x->address.port, x->address.bus, x->address.target, x->address.lun) <
               std::tie(y->address.port, y->address.bus, y->address.target, y->address.lun);
    });
    // This cursor only moves forward, so the adapters must come in ascending port order; units of
    // a port listed too late would already have been passed.
    auto next = units.begin();
    for (const auto& a : adapters) {
        const std::string port = base + "\\Scsi Port " + std::to_string(a->port);
        createKey(r, port);
        setString(r, port, "Driver", a->spec.driver);
        for (UCHAR bus = 0; bus < a->spec.buses; ++bus) {
            const std::string b = port + "\\Scsi Bus " + std::to_string(bus);
            // Written before the units, so a bus without units still shows its initiator.
            createKey(r, b + "\\Initiator Id " + std::to_string(a->spec.initiatorId));
            // Passes over units that belong to no listed adapter or bus. If port 0 has one bus, a
            // unit at port 0, bus 1 is skipped once port 1, bus 0 is reached; without this step
            // the cursor would stay on it and the units after it would be missing from the map.
            while (next != units.end() && std::tie((*next)->address.port, (*next)->address.bus) <
                                              std::tie(a->port, bus))
                ++next;
            for (; next != units.end() && (*next)->address.port == a->port && (*next)->address.bus == bus; ++next) {
                const LunInfo* l = *next;
                const std::string u = b + "\\Target Id " + std::to_string(l->address.target) + "\\Logical Unit Id " +
                                      std::to_string(l->address.lun);
                createKey(r, u);
                // 28 bytes from offset 8 cover vendor (8), product (16) and revision (4) as one
                // text.
                setString(r, u, "Identifier", inquiryText(l->inquiry, 8, 28));
                setString(r, u, "Type", peripheralName(l->inquiry[0]));
                RegistryValue inq;
                inq.name = "InquiryData";
                inq.type = REG_BINARY;
                inq.data.assign(l->inquiry.begin(), l->inquiry.end());
                r.setValue(RegistryRoot::LocalMachine, u, inq);
                if (l->claimed) setString(r, u, "DeviceName", l->deviceName);
            }
        }
    }
}

}  // namespace pf::win32::storage
