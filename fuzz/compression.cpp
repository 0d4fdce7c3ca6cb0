// Compression statistics as the compliance framework reads them: the data-compression log page from
// the input decoded into its ten values (each parameter looked for at its place), logged with the
// amounts in gigabytes, and the read and write ratios checked against the byte counts.
//
// Layout: byte 0 bit 0: the ratios are checked.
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
    for (int round = 0; round < 3; ++round) {
        try {
            ui32 values[10] = {};
            u.GetCompressionStats(values, layout[0] & 1);
            CompressionStats stats{};
            u.GetCompressionStats(&stats, 1);
        } catch (CUserException* e) {
            e->Delete();
        }
    }
}

// A drive that has moved data: the page then holds counts and ratios other than zero.
void writeSome(sim::Drive& d) {
    std::vector<uint8_t> block(0x8000, 0x41);
    uint8_t cdb[6] = {0x0A, 0x00, 0x00, 0x80, 0x00, 0};
    sim::ScsiRequest r;
    r.cdb = cdb;
    r.cdbLength = 6;
    r.direction = sim::DataDirection::Out;
    r.data = block.data();
    r.transferLength = static_cast<uint32_t>(block.size());
    for (int i = 0; i < 40; ++i) d.execute(r);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vrkfuzz::recordSeedsIfAsked(scenario, {{"m2-fresh", {1}, {"VRK-M2"}},
                                           {"m2-written", {1}, {"VRK-M2"}, writeSome},
                                           {"tq160", {0}, {"VRK TQ160"}, writeSome},
                                           {"p3", {1}, {"VRK-P3"}}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::runScenario(scenario, data, size);
    return 0;
}
