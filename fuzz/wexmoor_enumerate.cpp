// Wexmoor's enumeration and matching over drive answers from the input: the program run in-process
// with one of its device verbs (list, status, scan, inquiry, autoupdate) and the shipped Wexmoor.ini,
// on a stack of units whose INQUIRY data, VPD pages (serial number, OEM code) and every later answer
// come from the input. Each device is matched against the ini file's sections and given its
// firmware state; autoupdate goes on to check and download the firmware images the build makes.
//
// Layout: byte 0 the verb and options, byte 1 the unit count (1 to 4) and whether the port is an
// ATA (IDE) port, byte 2 which units no class driver claims, byte 3 unused.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "fuzz/wexmoor_common.h"
#include "platform/win32/storage/ntddstor.h"
#include "wexmoor/entry.h"

namespace {

using namespace pf::win32::storage;

std::vector<std::string> words(uint8_t choice) {
    const std::string ini = vrkfuzz::dataFile("Wexmoor.ini");
    std::vector<std::string> w;
    switch (choice % 6) {
        case 0: w = {"list"}; break;
        case 1: w = {"status"}; break;
        case 2: w = {"scan"}; break;
        case 3: w = {"inquiry"}; break;
        case 4: w = {"autoupdate", "-p", VRK_FUZZ_FIRMWARE_DIR}; break;
        default: w = {"autoupdate", "-j", "-p", VRK_FUZZ_FIRMWARE_DIR}; break;
    }
    w.insert(w.end(), {"-i", ini});
    if (choice & 0x08) w.push_back("-z");
    if (choice & 0x10) w.push_back("-g");
    return w;
}

void scenario(const vrkfuzz::Layout& layout, vrkfuzz::UnitSource& units) {
    vrkfuzz::Session session;
    vrkfuzz::WexmoorSession wexmoor;
    vrkfuzz::InstalledStack stack;
    AdapterSpec adapter;
    if (layout[1] & 0x10) {
        adapter.busType = BusTypeAta;
        adapter.driver = "atapi";
    }
    int port = stack->addAdapter(adapter);
    for (int i = 0; i < 1 + layout[1] % 4; ++i) {
        LunSpec spec;
        spec.target = static_cast<UCHAR>(i);
        spec.claimed = !(layout[2] >> i & 1);
        spec.backend = units.unit(i);
        stack->attachLun(port, spec);
    }
    std::vector<std::string> w = words(layout[0]);
    w.insert(w.begin(), "wexmoor");
    std::vector<char*> argv;
    for (auto& s : w) argv.push_back(s.data());
    argv.push_back(nullptr);
    vrkfuzz::WexmoorSession::run([&] { wexmoor_main(static_cast<int>(w.size()), argv.data()); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vrkfuzz::recordSeedsIfAsked(scenario, {{"list", {0, 3, 0}, {"VRK-M2", "VRK-P3", "VDISK", "HVRK220"}},
                                           {"status", {1, 1, 2}, {"VRK TQ160", "VRK-M2/KRT"}},
                                           {"scan", {2, 2, 0}, {"VRK-M2", "Pelmar 7TQ52-311", "VCDROM"}},
                                           {"inquiry", {3, 0, 0}, {"HVRK320"}},
                                           {"autoupdate", {4, 0, 0}, {"VRK-M2"}},
                                           {"autoupdate-ide", {5, 0x10, 0}, {"VRK-M2/VQ/SATA"}},
                                           {"status-p3", {0x19, 0, 1}, {"VRK-P3"}}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::runScenario(scenario, data, size);
    return 0;
}
