// INQUIRY and VPD pages as Kestrelix sees them: units whose standard INQUIRY data and serial number
// page come from the input are attached (the bus scan of the storage stack reads them), the
// connection dialog's scan lists them from the device descriptors and the port's unit list, and
// each record is connected as Connect does: the caption, the busy polls and the console probe.
//
// Layout: byte 0 the unit count (1 to 4), byte 1 which units no class driver claims.
#include <cstdint>

#include "fuzz/device_common.h"
#include "shell/main_window.h"

namespace {

void scenario(const vrkfuzz::Layout& layout, vrkfuzz::UnitSource& units) {
    vrkfuzz::Session session;
    vrkfuzz::KestrelixSession kestrelix;
    vrkfuzz::InstalledStack stack;
    vrkfuzz::attachUnits(*stack, units, 1 + layout[0] % 4, layout[1]);
    CDeviceScanner scanner;
    CPtrArray& list = scanner.Scan();
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CDeviceRecord& r = *scanner.GetRecord(i);
        CString caption = FormatDeviceCaption(r);
        if (r.GetRevision().GetLength() > 4) vrkfuzz::fail("a revision longer than its INQUIRY field");
        if (r.GetProduct().GetLength() > 8 + 1 + 16) vrkfuzz::fail("a product longer than its INQUIRY fields");
        CScsiDevice device(r.Clone());
        for (int k = 0; k < 5; ++k) device.TestUnitReady(1, 30);
        CByteArray answer;
        device.SendSosCommand("kestrelix\n", 1, &answer, 1, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vrkfuzz::recordSeedsIfAsked(scenario, {{"m2", {0, 0}, {"VRK-M2"}},
                                           {"mixed", {3, 0x02}, {"VRK-M2", "VRK-P3", "VDISK", "HVRK320"}},
                                           {"sata-unclaimed", {1, 0x01}, {"VRK-M2/VQ/SATA", "VCDROM"}},
                                           {"tq", {2, 0}, {"VRK TQ 40/80", "Pelmar 7TQ52-311", "UltraVRK1"}}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::runScenario(scenario, data, size);
    return 0;
}
