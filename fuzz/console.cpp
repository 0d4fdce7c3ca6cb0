// Console answers (the drive's serial console over SCSI buffers) as the device object and the
// compliance framework read them, every answer from the input: the length from the answer buffer's
// descriptor and the answer in 8 KiB reads, or a stream from the other buffer until the drive says
// it has no more; logged in full, then quietly, then by the framework's console command.
//
// Layout: byte 0 bit 0: the logged form first.
#include <cstdint>
#include <string>

#include "compliance/framework/utilities.h"
#include "compliance/framework/utilities_family.h"
#include "compliance/framework/zedaz_interface.h"
#include "fuzz/device_common.h"
#include "sim/drive.h"

namespace {

std::string g_logged;
void capture(CString text) { g_logged.append(text.GetString(), static_cast<size_t>(text.GetLength())); }

void checkAnswer(bool complete, const CByteArray& answer) {
    if (!complete) return;
    if (answer.GetSize() == 0 || answer[answer.GetSize() - 1] != 0) vrkfuzz::fail("a console answer without its ending zero");
}

void scenario(const vrkfuzz::Layout& layout, vrkfuzz::UnitSource& units) {
    vrkfuzz::Session session;
    vrkfuzz::KestrelixSession kestrelix;
    vrkfuzz::InstalledStack stack;
    if (vrkfuzz::attachUnits(*stack, units, 1) != 1 || !vrkfuzz::connectFirstDevice()) return;
    g_logged.clear();
    g_pCurrentDevice->SetLogCallback(capture);
    CByteArray answer;
    const BYTE first = layout[0] & 1 ? 0 : 1;
    checkAnswer(g_pCurrentDevice->SendSosCommand("ver\n", first, &answer, 1, 0), answer);
    checkAnswer(g_pCurrentDevice->SendSosCommand("  help", static_cast<BYTE>(!first), &answer, 1, 0), answer);
    vrkfuzz::startTester();
    utilitiesM2 u;
    try {
        u.SendSosCommand("ver");
    } catch (CUserException* e) {
        e->Delete();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vrkfuzz::recordSeedsIfAsked(scenario, {{"m2", {1}, {"VRK-M2"}},
                                           {"m2-quiet", {0}, {"VRK-M2"}},
                                           {"p3", {1}, {"VRK-P3"}},
                                           {"tq160", {0}, {"VRK TQ160"}},
                                           {"hvrk", {1}, {"HVRK320"}}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::runScenario(scenario, data, size);
    return 0;
}
