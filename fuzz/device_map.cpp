// The device map and the ports' unit lists as the operating system gives them: the registry's
// HARDWARE\DEVICEMAP\Scsi keys and values, and every port's answers to the I/O controls the programs
// ask of it (the unit list of IOCTL_SCSI_GET_INQUIRY_DATA, the adapter descriptor, the
// capabilities), all from the input. Kestrelix's scan walks the ports and connects what it found;
// Wexmoor's enumeration walks the device map, reads each port's limits and unit list and lists them.
// Wexmoor's reader of the unit list also gets the input's bytes directly.
//
// Input: u8 count of device-map entries (at most kMaxEntries), each a subkey text (under ...\Scsi), a
// value-name text and a value text (a length byte, then the bytes); then the ports' answers in the
// order they are asked for: to an open of a port, a byte (0: the port exists); to an I/O control,
//   u8 control (bit 0: the request fails with kErrors[next byte]), u16 count, the bytes.
// VRK_FUZZ_RECORD=<folder>: writes seeds recorded from storage stacks of virtual drives (their device
// maps and their ports' answers) and ends.
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "device/device.h"
#include "platform/win32/storage/virtual/virtual_lun.h"
#include "sim/drive.h"
#include "sim/profile.h"
#include "fuzz/device_common.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/wexmoor_common.h"
#include "platform/win32/errors.h"
#include "platform/win32/kernel.h"
#include "platform/win32/registry.h"
#include "platform/win32/state.h"
#include "platform/win32/storage/ntddscsi.h"
#include "wexmoor/enumerate.h"
#include "wexmoor/profile.h"

namespace {

bool isPort(std::string_view name) {
    return name.size() >= 6 && strncasecmp(name.data(), "scsi", 4) == 0 && name.back() == ':';
}

// The answers of all ports, in the order the programs ask.
struct PortAnswers {
    vrkfuzz::Input in;
    explicit PortAnswers(vrkfuzz::Input i) : in(i) {}
};

class FakePort : public pf::win32::KernelObject {
public:
    explicit FakePort(std::shared_ptr<PortAnswers> answers)
        : KernelObject(pf::win32::ObjectKind::Device), answers_(std::move(answers)) {}

    DWORD ioControl(DWORD code, const void*, DWORD, void* out, DWORD outSize, DWORD* returned, OVERLAPPED*) override {
        *returned = 0;
        // Commands for the units are another target's matter.
        if (code == IOCTL_SCSI_PASS_THROUGH || code == IOCTL_SCSI_PASS_THROUGH_DIRECT ||
            code == IOCTL_ATA_PASS_THROUGH || code == IOCTL_ATA_PASS_THROUGH_DIRECT)
            return ERROR_INVALID_FUNCTION;
        vrkfuzz::Input& in = answers_->in;
        if (in.empty()) return ERROR_INVALID_FUNCTION;
        const uint8_t control = in.u8();
        if (control & 1) return vrkfuzz::kErrors[in.u8() % 8];
        auto bytes = in.bytes(in.u16());
        const DWORD n = std::min<DWORD>(static_cast<DWORD>(bytes.size()), outSize);
        if (n && out) std::memcpy(out, bytes.data(), n);
        *returned = n;
        return 0;
    }

private:
    std::shared_ptr<PortAnswers> answers_;
};

class FakePorts : public pf::win32::DeviceNamespace {
public:
    explicit FakePorts(std::shared_ptr<PortAnswers> answers) : answers_(std::move(answers)) {}
    pf::win32::DeviceOpenResult open(std::string_view name, DWORD, DWORD, DWORD, DWORD) override {
        if (!isPort(name)) return pf::win32::DeviceOpenResult::fail(ERROR_FILE_NOT_FOUND);
        // Each open says whether the port exists.
        vrkfuzz::Input& in = answers_->in;
        if (in.empty() || in.u8() != 0) return pf::win32::DeviceOpenResult::fail(ERROR_FILE_NOT_FOUND);
        return pf::win32::DeviceOpenResult::ok(new FakePort(answers_));
    }

private:
    std::shared_ptr<PortAnswers> answers_;
};

constexpr int kMaxEntries = 32;
const char kMapKey[] = "HARDWARE\\DEVICEMAP\\Scsi";

// What the programs do with the map and the ports: Kestrelix's scan and connection of what it
// found, then Wexmoor's enumeration.
void exercise() {
    {
        vrkfuzz::KestrelixSession kestrelix;
        CDeviceScanner scanner;
        CPtrArray& list = scanner.Scan();
        for (INT_PTR i = 0; i < list.GetSize() && i < 4; ++i) {
            CScsiDevice device(scanner.GetRecord(i)->Clone());
            AdapterProperties p{};
            device.QueryAdapter(&p);
        }
    }
    vrkfuzz::WexmoorSession wexmoor;
    if (!wexmoor.loadShippedMessages()) vrkfuzz::fail("the shipped message file does not load");
    wexmoor.useIni(vrkfuzz::dataFile("Wexmoor.ini"));
    vrkfuzz::WexmoorSession::run([] {
        prof_preload();
        scsienumerate(SE_SCREEN | SE_LIST);
    });
}

// ---- seeds -------------------------------------------------------------------------------------

void putText(std::vector<uint8_t>& out, const std::string& t) {
    out.push_back(static_cast<uint8_t>(t.size()));
    out.insert(out.end(), t.begin(), t.end());
}

// Every string value under the map key as an entry of the input.
void mapEntries(pf::win32::Registry& r, const std::string& sub, std::vector<std::string>& entries) {
    pf::win32::RegistryKeyInfo info;
    const std::string path = sub.empty() ? kMapKey : std::string(kMapKey) + "\\" + sub;
    if (r.keyInfo(pf::win32::RegistryRoot::LocalMachine, path, info) != 0) return;
    bool any = false;
    for (const auto& v : info.values) {
        if (v.type != REG_SZ) continue;
        std::string text(v.data.begin(), v.data.end());
        if (!text.empty() && text.back() == '\0') text.pop_back();
        entries.insert(entries.end(), {sub, v.name, text});
        any = true;
    }
    if (!any && info.subkeys.empty() && !sub.empty()) entries.insert(entries.end(), {sub, "", ""});
    for (const auto& k : info.subkeys) mapEntries(r, sub.empty() ? k : sub + "\\" + k, entries);
}

class RecordingPort : public pf::win32::KernelObject {
public:
    RecordingPort(pf::win32::KernelObject* inner, std::vector<uint8_t>& out)
        : KernelObject(pf::win32::ObjectKind::Device), inner_(inner), out_(out) {}
    ~RecordingPort() override { inner_->release(); }
    DWORD ioControl(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned,
                    OVERLAPPED* ov) override {
        *returned = 0;
        if (code == IOCTL_SCSI_PASS_THROUGH || code == IOCTL_SCSI_PASS_THROUGH_DIRECT ||
            code == IOCTL_ATA_PASS_THROUGH || code == IOCTL_ATA_PASS_THROUGH_DIRECT)
            return ERROR_INVALID_FUNCTION;
        DWORD e = inner_->ioControl(code, in, inSize, out, outSize, returned, ov);
        if (e) {
            uint8_t index = 0;
            for (uint8_t i = 0; i < 8; ++i)
                if (vrkfuzz::kErrors[i] == e) index = i;
            out_.insert(out_.end(), {1, index});
            return vrkfuzz::kErrors[index];
        }
        const DWORD n = std::min<DWORD>(*returned, 0xFFFF);
        out_.insert(out_.end(), {0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
        out_.insert(out_.end(), static_cast<uint8_t*>(out), static_cast<uint8_t*>(out) + n);
        return 0;
    }

private:
    pf::win32::KernelObject* inner_;
    std::vector<uint8_t>& out_;
};

class RecordingPorts : public pf::win32::DeviceNamespace {
public:
    RecordingPorts(std::shared_ptr<pf::win32::DeviceNamespace> inner, std::vector<uint8_t>& out)
        : inner_(std::move(inner)), out_(out) {}
    pf::win32::DeviceOpenResult open(std::string_view name, DWORD access, DWORD share, DWORD creation,
                                     DWORD flags) override {
        if (!isPort(name)) return pf::win32::DeviceOpenResult::fail(ERROR_FILE_NOT_FOUND);
        auto r = inner_->open(name, access, share, creation, flags);
        out_.push_back(r.object ? 0 : 1);
        if (!r.object) return pf::win32::DeviceOpenResult::fail(ERROR_FILE_NOT_FOUND);
        return pf::win32::DeviceOpenResult::ok(new RecordingPort(r.object, out_));
    }

private:
    std::shared_ptr<pf::win32::DeviceNamespace> inner_;
    std::vector<uint8_t>& out_;
};

void recordSeeds(const char* dir) {
    using namespace pf::win32::storage;
    std::filesystem::create_directories(dir);
    struct Unit {
        const char* profile;
        bool claimed;
    };
    struct Recipe {
        const char* name;
        std::vector<std::vector<Unit>> ports;  // an ATA port when its first unit is a SATA profile
    };
    const Recipe recipes[] = {
        {"one-port", {{{"VRK-M2", true}, {"VRK-P3", false}}}},
        {"two-ports", {{{"VRK TQ160", true}, {"VDISK", true}}, {{"VRK-M2/VQ/SATA", true}}}},
        {"unclaimed", {{{"HVRK320", false}, {"Pelmar 7TQ52-311", false}, {"VCDROM", false}}}},
    };
    for (const Recipe& rc : recipes) {
        std::vector<uint8_t> answers;
        std::vector<std::string> entries;
        {
            vrkfuzz::Session session;
            vrkfuzz::InstalledStack stack;
            for (const auto& units : rc.ports) {
                sim::Profile first;
                sim::findProfile(units.front().profile, &first);
                AdapterSpec a;
                a.busType = virtualBusType(first.interface);
                if (first.interface == sim::BusType::Sata) a.driver = "atapi";
                int port = stack->addAdapter(a);
                UCHAR target = 0;
                for (const Unit& u : units) {
                    sim::Profile p;
                    if (!sim::findProfile(u.profile, &p)) vrkfuzz::fail(std::string("unknown profile ") + u.profile);
                    LunSpec spec;
                    spec.target = target++;
                    spec.claimed = u.claimed;
                    spec.backend = makeVirtualLun(std::make_shared<sim::Drive>(p));
                    stack->attachLun(port, spec);
                }
            }
            mapEntries(pf::win32::state().registry(), "", entries);
            if (entries.size() / 3 > kMaxEntries) vrkfuzz::fail("a seed's device map has too many entries");
            pf::win32::state().setDeviceNamespace(std::make_shared<RecordingPorts>(stack.ptr(), answers));
            exercise();
            pf::win32::state().setDeviceNamespace(nullptr);
        }
        std::vector<uint8_t> seed{static_cast<uint8_t>(entries.size() / 3)};
        for (const std::string& t : entries) putText(seed, t);
        seed.insert(seed.end(), answers.begin(), answers.end());
        const std::string path = std::string(dir) + "/seed-" + rc.name;
        if (!vrkfuzz::writeFile(path, seed.data(), seed.size())) vrkfuzz::fail("cannot write " + path);
    }
    std::exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("VRK_FUZZ_RECORD"); dir && *dir) recordSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)parse_inquiry_data(data, static_cast<uint32_t>(size));

    vrkfuzz::Input in(data, size);
    vrkfuzz::Session session;
    auto& registry = pf::win32::state().registry();
    const int entries = in.u8() % (kMaxEntries + 1);
    for (int i = 0; i < entries; ++i) {
        std::string key = in.text(), name = in.text(), value = in.text();
        registry.setString(pf::win32::RegistryRoot::LocalMachine, std::string(kMapKey) + "\\" + key, name, value, true);
    }
    auto answers = std::make_shared<PortAnswers>(vrkfuzz::Input(in.here(), in.remaining()));
    pf::win32::state().setDeviceNamespace(std::make_shared<FakePorts>(answers));
    exercise();
    pf::win32::state().setDeviceNamespace(nullptr);
    return 0;
}
