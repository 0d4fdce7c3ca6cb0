// Tape images of the virtual drive: the file loaded as a drive's `image` setting loads it. An image
// the loader takes is put into a drive and read through to its end, saved and loaded again: the
// saved image must load, and saving that one again must give the same bytes.
//
// VRK_FUZZ_RECORD=<folder>: writes the seed images (tapes written through a drive) and ends.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "sim/drive.h"
#include "sim/profile.h"
#include "sim/tape_image.h"

namespace {

std::shared_ptr<sim::Drive> makeDrive(bool loaded) {
    sim::Profile p;
    sim::findProfile("VRK-M2", &p);
    sim::DriveOptions o;
    o.powerOnAttention = false;
    o.loadCartridge = loaded;
    return std::make_shared<sim::Drive>(p, o);
}

sim::ScsiResult command(sim::Drive& d, std::vector<uint8_t> cdb, std::vector<uint8_t>* buffer = nullptr,
                        sim::DataDirection dir = sim::DataDirection::None) {
    sim::ScsiRequest r;
    r.cdb = cdb.data();
    r.cdbLength = static_cast<uint8_t>(cdb.size());
    r.direction = dir;
    if (buffer) {
        r.data = buffer->data();
        r.transferLength = static_cast<uint32_t>(buffer->size());
    }
    r.timeoutSeconds = 600;
    return d.execute(r);
}

// Reads the tape through the drive: every block of every partition up to its end of data.
void readThrough(sim::Drive& d) {
    std::vector<uint8_t> block(0x10000);
    for (uint8_t partition = 0; partition < 4; ++partition) {
        // LOCATE(10) to block 0 of the partition (CP set).
        if (command(d, {0x2B, 0x02, 0, 0, 0, 0, 0, 0, partition, 0}).status != 0) break;
        for (int n = 0; n < 64; ++n) {
            sim::ScsiResult r = command(d, {0x08, 0x00, 0x01, 0x00, 0x00, 0}, &block, sim::DataDirection::In);
            if (r.status != 0 && (r.senseLength < 3 || (r.sense[2] & 0x0F) != 0)) break;  // not a filemark: the end
        }
    }
    std::vector<uint8_t> position(32);
    command(d, {0x34, 0x06, 0, 0, 0, 0, 0, 0, 32, 0}, &position, sim::DataDirection::In);
    command(d, {0x11, 0x03, 0, 0, 0, 0});  // SPACE to end of data
}

void recordSeeds(const char* dir) {
    std::filesystem::create_directories(dir);
    vrkfuzz::Session session;
    struct Seed {
        const char* name;
        int blocks;
        uint32_t length;
        int filemarks;
    };
    for (const Seed& s : {Seed{"blank", 0, 0, 0}, Seed{"blocks", 4, 300, 1}, Seed{"long-block", 1, 20000, 2},
                          Seed{"filemarks", 0, 0, 3}}) {
        auto d = makeDrive(true);
        std::vector<uint8_t> data(s.length);
        for (int b = 0; b < s.blocks; ++b) {
            for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + static_cast<size_t>(b));
            uint32_t n = s.length;
            command(*d, {0x0A, 0x00, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), 0}, &data, sim::DataDirection::Out);
        }
        command(*d, {0x10, 0x00, 0, 0, uint8_t(s.filemarks), 0});
        std::string error;
        std::string path = std::string(dir) + "/seed-" + s.name;
        if (!sim::saveTapeImage(*d->cartridge(), path, &error)) vrkfuzz::fail(error);
    }
    std::exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("VRK_FUZZ_RECORD"); dir && *dir) recordSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vrkfuzz::Session session;
    const std::string path = vrkfuzz::scratchDir() + "/tape.img";
    if (!vrkfuzz::writeFile(path, data, size)) return 0;
    auto drive = makeDrive(false);
    std::string error;
    auto cartridge = sim::loadTapeImage(path, drive->store(), &error);
    if (!cartridge) {
        if (error.empty()) vrkfuzz::fail("an image was refused without a reason");
        return 0;
    }
    drive->insertCartridge(cartridge, false);
    readThrough(*drive);
    drive->removeCartridge();

    const std::string saved = vrkfuzz::scratchDir() + "/saved.img";
    if (!sim::saveTapeImage(*cartridge, saved, &error)) vrkfuzz::fail("a loaded image cannot be saved: " + error);
    auto again = sim::loadTapeImage(saved, drive->store(), &error);
    if (!again) vrkfuzz::fail("a saved image does not load: " + error);
    const std::string resaved = vrkfuzz::scratchDir() + "/resaved.img";
    if (!sim::saveTapeImage(*again, resaved, &error)) vrkfuzz::fail("a reloaded image cannot be saved: " + error);
    if (vrkfuzz::readFile(saved) != vrkfuzz::readFile(resaved)) vrkfuzz::fail("an image does not reload as saved");
    return 0;
}
