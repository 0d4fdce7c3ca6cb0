// The EV dump over drive answers: EV Dump's worker against a unit answering from the input (the
// probe, page 0xFF, the boot monitor's pages, the flash and SRAM pieces), then its file split by
// EV Dump Decrypt. The file holds the encoded bytes below 0x80 of what the drive delivered, at most
// one encoded line feed and zero byte per section; the decrypt reads it back.
//
// Layout: unused (the worker decides its road from the drive's answers).
#include <cstdint>
#include <string>

#include "fuzz/device_common.h"
#include "sim/drive.h"
#include "sim/vendor.h"
#include "tools/ev_dump.h"
#include "tools/ev_dump_decrypt.h"
#include "tools/ev_encoding.h"

namespace {

void scenario(const vrkfuzz::Layout&, vrkfuzz::UnitSource& units) {
    vrkfuzz::Session session;
    vrkfuzz::KestrelixSession kestrelix;
    vrkfuzz::InstalledStack stack;
    if (vrkfuzz::attachUnits(*stack, units, 1) != 1 || !vrkfuzz::connectFirstDevice()) return;
    const std::string base = vrkfuzz::scratchDir() + "/ev";
    EvDumpThread(new CString((base + ".log").c_str()));

    const std::string file = vrkfuzz::readFile(base + ".log");
    // Two sections of at most 64 and 256 pieces of 8192 bytes, each with its end mark.
    if (file.size() > (64 + 256) * 8192 + 4) vrkfuzz::fail("a dump longer than the pieces it was made of");
    for (char c : file)
        if (static_cast<uint8_t>(static_cast<uint8_t>(c) - kEvEncryptionConstant) >= 0x80)
            vrkfuzz::fail("a byte of 0x80 or above was kept");
    EvDumpDecryptParams params;
    params.m_strDumpFile = (base + ".log").c_str();
    params.m_strOutputFile = (base + ".ram_fls").c_str();
    if (!EvDumpDecryptThread(&params, TRUE)) vrkfuzz::fail("the dump could not be decrypted");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vrkfuzz::recordSeedsIfAsked(scenario, {{"tq160", {0, 0, 0, 0}, {"VRK TQ160"}},
                                           {"m2", {0, 0, 0, 0}, {"VRK-M2"}},
                                           {"m2-no-flash-copy", {0, 0, 0, 0}, {"VRK-M2"},
                                            [](sim::Drive& d) {
                                                d.withCore([](sim::DriveCore& c) {
                                                    c.ext<sim::EventLogState>().flashErased = true;
                                                });
                                            }}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::runScenario(scenario, data, size);
    return 0;
}
