// The vendor interfaces of each product, as data:
//   - the console answer: read from buffer 0x36 by the TQ drives, the first generation, the HVRK
//     drives and VRK-P3; streamed from 0x37 by the VRK-M2 drives, whose 0x36 refuses data mode;
//   - the event log: the short form in the flash buffer 0x30 at 0x160000 to 0x1E0000 and the long
//     form in 0x36 (the drives that answer 0x36), or the short form in 0x38 from 0 to 0x80000 and
//     the long form in 0x37 (VRK-M2);
//   - memory buffers 0x30 to 0x35: 0x32 (128 KiB) and 16 MiB DRAM windows on the drives before
//     generation 3, no 0x32 and 15 MiB windows from generation 3 on;
//   - dump buffers: the first set (0x81-0x83, raw dumps) on HVRK220 and HVRK320, the second set
//     (0xA0-0xA3, zipped dumps) on HVRK600 and VRK-P3; none on the others, whose compliance tests
//     expect all-zero descriptors for those ids.
#include "sim/vendor.h"

namespace sim {

const VendorData& vendorData(const Profile& p) {
    static const VendorData kDefault;  // constant: profiles built without completeProfile
    const VendorData* d = p.ext<VendorData>();
    return d ? *d : kDefault;
}

void addVendorProfileData(Profile& p) {
    VendorData d;
    d.maker = p.identity.vendor == "MORVALE ";
    if (p.family == 6) {
        d.console = ConsoleLayout::Streamed;
        d.evFlashBuffer = 0x38;
        d.evFlashStart = 0;
        d.evFlashEnd = 0x80000;
        d.evSramBuffer = 0x37;
    }
    if (d.maker) {
        const bool gen3 = p.generation >= 3;
        d.memory = {{0x30, 0x200000}, {0x31, 0x40000}, {0x35, 0x400000}};
        d.memory[0x33] = d.memory[0x34] = gen3 ? 0xF00000 : 0x1000000;
        if (!gen3) d.memory[0x32] = 0x20000;
        if (d.evFlashBuffer == 0x38) d.memory[0x38] = d.evFlashEnd;
    }
    if (p.family == 7 || p.family == 8) d.dumps = DumpSet::First;
    if (p.family == 9 || p.family == 10) {
        d.dumps = DumpSet::Second;
        d.zippedDumps = true;
    }
    p.setExt(d);
}

}  // namespace sim
