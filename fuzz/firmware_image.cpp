// Firmware images of the virtual drive: the header and the whole image checked as the image tool
// checks them, then the bytes downloaded into a drive of a chosen profile (WRITE BUFFER modes 4 and
// 5 in pieces, as Wexmoor sends them), which takes or refuses them with a well-formed answer.
//
// Input: one byte (profile in the low bits, piece size in the high ones), then the image.
// VRK_FUZZ_RECORD=<folder>: writes seed inputs made by the image tool's own code and ends.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "sim/drive.h"
#include "sim/firmware_image.h"
#include "sim/profile.h"

namespace {

const char* const kProfiles[] = {"VRK-M2", "VRK-M2/KRT", "VRK-P3", "VRK TQ160", "HVRK320", "VRK-M2/VQ/SATA",
                                 "VRK-M2/BRIX", "VRK-M2/KRTX/SAS"};
const uint32_t kPieces[] = {0x2000, 0x8000, 0x400, 0x10000};

void checkAnswer(const sim::ScsiResult& r, uint32_t length) {
    if (r.transport != sim::Transport::Delivered) return;
    if (r.transferred > length) vrkfuzz::fail("the drive moved more than the request held");
    if ((r.status == 0x02) != (r.senseLength > 0)) vrkfuzz::fail("sense without CHECK CONDITION, or none with it");
}

sim::ScsiResult writeBuffer(sim::Drive& d, uint8_t mode, uint32_t offset, const uint8_t* data, uint32_t n) {
    uint8_t cdb[10] = {0x3B, mode, 0x00, uint8_t(offset >> 16), uint8_t(offset >> 8), uint8_t(offset),
                       uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0};
    sim::ScsiRequest r;
    r.cdb = cdb;
    r.cdbLength = 10;
    r.direction = n ? sim::DataDirection::Out : sim::DataDirection::None;
    r.data = const_cast<uint8_t*>(data);
    r.transferLength = n;
    r.timeoutSeconds = 600;
    sim::ScsiResult res = d.execute(r);
    checkAnswer(res, n);
    return res;
}

void recordSeeds(const char* dir) {
    std::filesystem::create_directories(dir);
    int n = 0;
    for (const auto& [product, personality, index] :
         {std::tuple<const char*, uint8_t, uint8_t>{"VRK-M2", 0, 0}, {"VRK-M2", 2, 1}, {"VRK-P3", 0, 2},
          {"HVRK*", 0, 4}, {"VRK-M2", 4, 5}}) {
        sim::FirmwareImageSpec spec;
        spec.product = product;
        spec.revision = "V431";
        spec.personality = personality;
        spec.payload = sim::firmwarePayload(512, static_cast<uint32_t>(n));
        std::vector<uint8_t> seed{index};
        auto image = sim::makeFirmwareImage(spec);
        seed.insert(seed.end(), image.begin(), image.end());
        std::string path = std::string(dir) + "/seed-" + std::to_string(n++);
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
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    const uint8_t* image = data + 1;
    const size_t n = size - 1;

    sim::FirmwareImageInfo info;
    if (n >= sim::kFirmwareHeaderBytes) (void)sim::readFirmwareHeader(image, n, &info);
    sim::ImageFault fault = sim::checkFirmwareImage(image, n, &info);
    if (!sim::imageFaultText(fault)) vrkfuzz::fail("a fault without a text");
    if (fault == sim::ImageFault::None && info.imageLength > n) vrkfuzz::fail("an image longer than its bytes passed");

    vrkfuzz::Session session;
    sim::Profile p;
    if (!sim::findProfile(kProfiles[choice % std::size(kProfiles)], &p)) vrkfuzz::fail("unknown profile");
    (void)sim::imageFitsProduct(info.product, p.identity.product);
    sim::DriveOptions o;
    o.powerOnAttention = false;
    o.loadCartridge = false;
    sim::Drive drive(p, o);
    const uint32_t piece = kPieces[(choice >> 4) % std::size(kPieces)];
    uint32_t offset = 0;
    while (offset < n) {
        uint32_t len = static_cast<uint32_t>(std::min<size_t>(piece, n - offset));
        if (writeBuffer(drive, 0x04, offset, image + offset, len).status != 0) return 0;
        offset += len;
    }
    writeBuffer(drive, 0x05, offset, nullptr, 0);
    return 0;
}
