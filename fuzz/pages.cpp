// Mode and log pages as Kestrelix's Log Sense dialog and the compliance framework decode them, the
// pages coming from the input: the dialog's event listing (page 07h) and TapeAlert summary (page
// 2Eh) over what LOG SENSE returned, and the framework's mode-page reads, its medium and density
// check, its read of the tape position, its TapeAlert and PER changes (MODE SENSE, then MODE
// SELECT of the page it read) and its LOG SELECT of every page control.
//
// Layout: byte 0 bit 0 the VRK-P3 utilities (else VRK-M2), byte 1 which operations run.
#include <cstdint>
#include <memory>
#include <vector>

#include "compliance/framework/utilities.h"
#include "compliance/framework/utilities_family.h"
#include "compliance/framework/zedaz_interface.h"
#include "fuzz/device_common.h"
#include "shell/dialogs/log_sense.h"
#include "sim/drive.h"

namespace {

// What the Log Sense dialog does after its one LOG SENSE.
void logSenseDialog(CScsiDevice& d, BYTE page, WORD allocation) {
    std::vector<BYTE> buffer(allocation);
    d.LogSense(1, page, 0, allocation, buffer.data(), 0, 300);
    if (page == 0x07)
        LogEventListing(buffer.data(), static_cast<DWORD>(buffer.size()));
    else
        LogTapeAlertSummary(buffer.data(), static_cast<DWORD>(buffer.size()));
}

void scenario(const vrkfuzz::Layout& layout, vrkfuzz::UnitSource& units) {
    vrkfuzz::Session session;
    vrkfuzz::KestrelixSession kestrelix;
    vrkfuzz::InstalledStack stack;
    if (vrkfuzz::attachUnits(*stack, units, 1) != 1 || !vrkfuzz::connectFirstDevice()) return;
    const uint8_t ops = layout[1];
    if (ops & 0x01) {
        logSenseDialog(*g_pCurrentDevice, 0x07, 0x1E04);
        logSenseDialog(*g_pCurrentDevice, 0x2E, 0x1E04);
        logSenseDialog(*g_pCurrentDevice, 0x07, 5);
    }
    vrkfuzz::startTester();
    std::unique_ptr<utilities> u;
    if (layout[0] & 1)
        u = std::make_unique<utilitiesHvrk>();
    else
        u = std::make_unique<utilitiesM2>();
    if (ops & 0x02) vrkfuzz::guard([&] { u->GetModePage6(0x00, 0x3F, 255); });
    if (ops & 0x04) vrkfuzz::guard([&] { u->GetModePage10(0x40, 0x10, 0x200); });
    if (ops & 0x08)
        for (ui32 media : {10000u, 20002u, 20009u}) vrkfuzz::guard([&] { u->VerifyMediaDensity(60000, media); });
    if (ops & 0x10) vrkfuzz::guard([&] {
        ui32 position = 0;
        u->GetTapePosition(&position);
    });
    if (ops & 0x20) vrkfuzz::guard([&] { u->ChangeTapeAlertFlag(1, 0, 1, 3, 0x14, 0); });
    if (ops & 0x40) vrkfuzz::guard([&] { u->ChangeLun(0); });
    if (ops & 0x80) vrkfuzz::guard([&] { u->SetAllPcsNonDefault(); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vrkfuzz::recordSeedsIfAsked(scenario, {{"m2-all", {0, 0xFF}, {"VRK-M2"}},
                                           {"p3-all", {1, 0xFF}, {"VRK-P3"}},
                                           {"m2-empty", {0, 0x7F}, {"VRK-M2"}, [](sim::Drive& d) { d.removeCartridge(); }},
                                           {"tq160", {0, 0x3B}, {"VRK TQ160"}},
                                           {"sata", {0, 0xFF}, {"VRK-M2/VQ/SATA"}}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::runScenario(scenario, data, size);
    return 0;
}
