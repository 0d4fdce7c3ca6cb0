// Sense data and its texts: commands of the device object answered from the input, each logged in
// full (the request and result texts, the automatic-sense block and the sense-code text), then the
// compliance framework's sense checker over the sense the drive gives to REQUEST SENSE.
#include <cstdint>
#include <string>

#include "compliance/framework/req_sense_check.h"
#include "compliance/framework/utilities_family.h"
#include "compliance/framework/zedaz_interface.h"
#include "fuzz/device_common.h"
#include "sim/drive.h"

namespace {

// Text the log callback has received for the current input. It sits in a global because the
// callback is a free function, and scenario empties it so that it does not grow from input to
// input.
std::string g_logged;
void capture(CString text) { g_logged.append(text.GetString(), static_cast<size_t>(text.GetLength())); }

// Each of the low six bits of mix adds one command; TestUnitReady and RequestSense run whatever it
// holds. The p3 seed's 0x15 is 16 + 4 + 1, so it adds LogSense, Read6 and Inquiry.
void deviceCommands(CScsiDevice& d, uint8_t mix) {
    BYTE buf[256] = {};
    for (int round = 0; round < 2; ++round) {
        d.TestUnitReady(0, 30);
        d.RequestSense(32, buf, 0, 30);
        if (mix & 1) d.Inquiry(0, 0, 0, 36, buf, 0, 30);
        if (mix & 2) d.ModeSense6(0, 0x10, 0, 32, buf, 0, 30);
        if (mix & 4) d.Read6(0, 1, 0x8000, buf, sizeof buf, 0, 30);
        if (mix & 8) d.Space(1, -1, 0, 30);
        if (mix & 16) d.LogSense(1, 0x2E, 0, 64, buf, 0, 30);
        if (mix & 32) d.WriteFilemarks(0, 1, 0, 30);
        // The texts a failure leaves for the caller.
        (void)d.GetRequestText();
        (void)d.GetResultText();
        int length = 0;
        const BYTE* s = d.GetSenseData(&length);
        // Bytes 2, 12 and 13 are read next however much sense the drive gave, so they rely on this
        // fixed length. Key 5 with 0x24 and 0x00 packs to 0x052400.
        if (length != SENSE_AREA_LENGTH) vrkfuzz::fail("the sense area is not its fixed size");
        (void)GetSenseText(static_cast<DWORD>(s[2] & 0x0F) << 16 | static_cast<DWORD>(s[12]) << 8 | s[13]);
        d.AppendSenseText(d.GetLastResult());
    }
}

void senseChecks(reqSenseCheck& c) {
    // A throw from FetchSense does not end the checks: the exception is released with Delete, and
    // the calls below run on whatever sense the object then holds.
    try {
        c.FetchSense();
    } catch (CUserException* e) {
        e->Delete();
    }
    c.CheckSenseFields(0x02, 0x0401, 0);
    c.CheckSenseFields(0x05, 0x2400, 1);
    c.ValidateKeySpecific(1, 1, 7, 2);
    ui32 info = 0;
    c.GetInfoBytes(&info);
}

void scenario(const vrkfuzz::Layout& layout, vrkfuzz::UnitSource& units) {
    vrkfuzz::Session session;
    vrkfuzz::KestrelixSession kestrelix;
    vrkfuzz::InstalledStack stack;
    if (vrkfuzz::attachUnits(*stack, units, 1, layout[0] & 1) != 1 || !vrkfuzz::connectFirstDevice()) return;
    g_logged.clear();
    g_pCurrentDevice->SetLogCallback(capture);
    deviceCommands(*g_pCurrentDevice, layout[1]);
    vrkfuzz::startTester();
    reqSenseCheck m2;
    senseChecks(m2);
    // This checker draws the answers that follow those the first one used, unless a sticky answer
    // holds the tape.
    reqSenseCheckHvrk hvrk;
    senseChecks(hvrk);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vrkfuzz::recordSeedsIfAsked(
        scenario, {{"m2-loaded", {0, 0x3F}, {"VRK-M2"}},
                   {"m2-empty", {0, 0x3F}, {"VRK-M2"}, [](sim::Drive& d) { d.removeCartridge(); }},
                   {"p3", {0, 0x15}, {"VRK-P3"}},
                   {"m2-sata-port", {1, 0x0B}, {"VRK-M2/VQ/SATA"}, [](sim::Drive& d) { d.removeCartridge(); }},
                   {"tq160", {0, 0x3F}, {"VRK TQ160"}}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::runScenario(scenario, data, size);
    return 0;
}
