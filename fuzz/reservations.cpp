// Persistent-reservation reads and the checks over them as the compliance framework makes them,
// every answer from the input: READ KEYS and READ RESERVATION decoded into their records, the
// clear-all sequence, and a command's acceptance or conflict under a reservation.
//
// Layout: byte 0 the personality and command set of the acceptance checks, byte 1 the opcode
// checked under the reservation.
#include <cstdint>

#include "compliance/framework/utilities.h"
#include "compliance/framework/utilities_family.h"
#include "compliance/framework/zedaz_interface.h"
#include "fuzz/device_common.h"
#include "sim/drive.h"

namespace {

void scenario(const vrkfuzz::Layout& layout, vrkfuzz::UnitSource& units) {
    vrkfuzz::Session session;
    vrkfuzz::KestrelixSession kestrelix;
    vrkfuzz::InstalledStack stack;
    if (vrkfuzz::attachUnits(*stack, units, 1) != 1 || !vrkfuzz::connectFirstDevice()) return;
    vrkfuzz::startTester();
    utilitiesM2 u;
    const int personality = layout[0] % 9;
    const int commandSet = 1 + (layout[0] >> 4) % 4;
    vrkfuzz::guard([&] {
        PersResKeyList keys{};
        u.PersResInReadKeys(&keys);
        if (keys.additionalLength / 8 < PersResKeyList::kMaxKeys) (void)keys.keys[keys.additionalLength / 8];
    });
    vrkfuzz::guard([&] {
        PersResReservation r{};
        u.PersResInReadRes(&r);
    });
    vrkfuzz::guard([&] { u.PersResClearAll(); });
    vrkfuzz::guard([&] {
        u.PreparePersResOutList(0, 0, utilities::kTestKeyHigh, utilities::kTestKeyLow, 0);
        u.PersResOut(0, 0, 3);
    });
    vrkfuzz::guard([&] { u.CheckCmdUnderRes(layout[1], 1); });
    vrkfuzz::guard([&] { u.CheckCmdUnderRes(0x00, 0); });
    vrkfuzz::guard([&] { u.ValidateAcceptanceState(1, 1, personality, commandSet); });
    vrkfuzz::guard([&] { u.ValidateRejectionState(2, 0, personality, commandSet); });
    vrkfuzz::guard([&] {
        PersResKeyList keys{};
        u.PersResInReadKeys(&keys);
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vrkfuzz::recordSeedsIfAsked(scenario, {{"m2", {0x10, 0x08}, {"VRK-M2"}},
                                           {"p3", {0x21, 0x0A}, {"VRK-P3"}},
                                           {"krt", {0x02, 0x12}, {"VRK-M2/KRT"}},
                                           {"sata", {0x34, 0x1B}, {"VRK-M2/VQ/SATA"}}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::runScenario(scenario, data, size);
    return 0;
}
