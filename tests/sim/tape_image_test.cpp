// Tape images: saved tapes reload exactly; truncated and altered images are refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

#include "sim/tape_image.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/file_owners.h"
#include "tests/support/fixtures.h"

namespace {

using namespace sim;
using simtest::IsCheck;
using simtest::IsGood;
using Sim = simtest::SimTest;

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void spit(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

using Names = std::vector<std::string>;
using vrktest::namesBeside;
using vrktest::namesIn;

// The names of the files that were made in `folder` while `fn` ran, in the order made (a file
// renamed there is not made there).
Names madeWhile(const std::string& folder, const std::function<void()>& fn) {
    Names made;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) {
        ADD_FAILURE() << "inotify: " << std::strerror(errno);
        if (watch >= 0) ::close(watch);
        fn();
        return made;
    }
    fn();
    // Each event is queued by the call that made the file: they are all there once fn is over.
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n;) {
            inotify_event e;
            std::memcpy(&e, events + at, sizeof e);
            if (e.len) made.emplace_back(events + at + sizeof e);
            at += static_cast<ssize_t>(sizeof e + e.len);
        }
    ::close(watch);
    return made;
}

// Locks `file` as a save does while it writes it (-1: it could not be locked).
int lockAsASave(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class TapeImage : public Sim {
protected:
    void SetUp() override {
        Sim::SetUp();
        makeDrive();
        for (uint32_t i = 0; i < 20; ++i) ASSERT_TRUE(IsGood(writeVariable(40000 + i * 3 * 2, i)));
        ASSERT_TRUE(IsGood(writeFilemarks(2)));
        ASSERT_TRUE(IsGood(writeVariable(16, 99)));
        ASSERT_TRUE(IsGood(writeFilemarks(0)));
        auto c = drive().cartridge();
        c->attributes()[0x0408] = MamAttribute{0, true, {0x80}};
        c->setWriteProtected(true);
        path = tmp().file("tape.img");
        std::string error;
        ASSERT_TRUE(saveTapeImage(*c, path, &error)) << error;
    }
    std::string path;
};

TEST_F(TapeImage, ASavedTapeReloads) {
    std::string error;
    auto c = loadTapeImage(path, drive().store(), &error);
    ASSERT_TRUE(c) << error;
    EXPECT_TRUE(c->writeProtected());
    ASSERT_EQ(c->attributes().count(0x0408), 1u);
    EXPECT_EQ(c->attributes().at(0x0408).value, std::vector<uint8_t>{0x80});
    ASSERT_EQ(c->partition(0).size(), 23u);
    drive().insertCartridge(c, false);
    std::vector<uint8_t> b;
    for (uint32_t i = 0; i < 20; ++i) {
        uint32_t len = 40000 + i * 3 * 2;
        ASSERT_TRUE(IsGood(readVariable(b, len)));
        ASSERT_EQ(b, simtest::patternBlock(len, i)) << i;
    }
    EXPECT_TRUE(IsCheck(readVariable(b, 16), key::kNoSense, asc::kFilemarkDetected));
    ASSERT_TRUE(IsGood(space(1, 1)));
    ASSERT_TRUE(IsGood(readVariable(b, 16)));
    EXPECT_EQ(b, simtest::patternBlock(16, 99));
    EXPECT_TRUE(IsCheck(readVariable(b, 16), key::kBlankCheck, asc::kEndOfData));
}

// A cleaning cartridge keeps what it cleans with, and whether it is worn out.
TEST_F(Sim, ACleaningCartridgesImageKeepsItsKind) {
    makeDrive();
    for (CleaningMedia m : {CleaningMedia::Cloth, CleaningMedia::Abrasive}) {
        for (bool good : {true, false}) {
            CartridgeSpec spec = drive().defaultCartridgeSpec(MediumKind::Cleaning);
            spec.cleaning = m;
            spec.cleaningAccepted = good;
            auto c = drive().newCartridge(spec);
            const std::string path = tmp().file("cleaning.img");
            std::string error;
            ASSERT_TRUE(saveTapeImage(*c, path, &error)) << error;
            auto back = loadTapeImage(path, drive().store(), &error);
            ASSERT_TRUE(back) << error;
            EXPECT_EQ(MediumKind::Cleaning, back->kind());
            EXPECT_EQ(m, back->cleaningMedia());
            EXPECT_EQ(good, back->cleaningAccepted());
        }
    }
}

TEST_F(TapeImage, TruncatedImagesAreRefused) {
    std::string bytes = slurp(path);
    for (size_t keep : {size_t(0), size_t(7), size_t(30), bytes.size() / 3, bytes.size() / 2, bytes.size() - 5,
                        bytes.size() - 1}) {
        spit(path, bytes.substr(0, keep));
        std::string error;
        EXPECT_EQ(loadTapeImage(path, drive().store(), &error), nullptr) << keep;
        EXPECT_NE(error.find("truncated"), std::string::npos) << keep << ": " << error;
    }
}

TEST_F(TapeImage, AlteredImagesAreRefused) {
    std::string bytes = slurp(path);
    size_t chunksBefore = drive().store()->chunkCount();
    for (size_t at : {size_t(3), size_t(40), bytes.size() / 2, bytes.size() - 20}) {
        std::string bad = bytes;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);
        spit(path, bad);
        std::string error;
        EXPECT_EQ(loadTapeImage(path, drive().store(), &error), nullptr) << at;
        EXPECT_FALSE(error.empty());
    }
    std::string bad = bytes;
    bad[bytes.size() / 2] ^= 0x01;
    spit(path, bad);
    std::string error;
    EXPECT_EQ(loadTapeImage(path, drive().store(), &error), nullptr);
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
    EXPECT_EQ(drive().store()->chunkCount(), chunksBefore) << "a refused image leaves nothing behind";
    spit(path, "not a tape image at all, just text");
    EXPECT_EQ(loadTapeImage(path, drive().store(), &error), nullptr);
    EXPECT_NE(error.find("not a tape image"), std::string::npos) << error;
}

// ---- damaged images, byte by byte ------------------------------------------------------------------

// An image written field by field in the documented layout (big-endian), closed by its CRC-32.
class ImageBytes {
public:
    ImageBytes& u8(uint32_t v) { return put(v, 1); }
    ImageBytes& u16(uint32_t v) { return put(v, 2); }
    ImageBytes& u32(uint64_t v) { return put(v, 4); }
    ImageBytes& u64(uint64_t v) { return put(v, 8); }
    ImageBytes& text(const std::string& t) { return bytes_ += t, *this; }
    ImageBytes& fill(size_t n, char c) { return bytes_.append(n, c), *this; }
    // The header of a blank data cartridge of 64 MiB with a 2 MiB early-warning margin.
    ImageBytes& header(const std::string& label = "") {
        text(std::string("VRKTAPE\x1A", 8)).u16(1).u16(0).u8(0).u8(0).u8(0x90).u8(0x51);
        return u64(64ull << 20).u64(2ull << 20).u32(1).u16(static_cast<uint32_t>(label.size())).text(label);
    }
    ImageBytes& partition(uint64_t objects) { return u64(64ull << 20).u64(62ull << 20).u64(objects); }
    // Object type 1: a block of `length` bytes and its first min(length, 64) bytes.
    ImageBytes& block(uint32_t length) { return u8(1).u32(length).u32(length).fill(std::min(length, 64u), 'h'); }
    std::string withCrc() const {
        std::string b = bytes_;
        uint32_t crc = crc32(b);
        for (int i = 3; i >= 0; --i) b.push_back(static_cast<char>(crc >> (8 * i)));
        return b;
    }
    const std::string& raw() const { return bytes_; }

    static uint32_t crc32(const std::string& b) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char ch : b) {
            c ^= ch;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    }

private:
    ImageBytes& put(uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) bytes_.push_back(static_cast<char>(v >> (8 * i)));
        return *this;
    }
    std::string bytes_;
};

class DamagedImage : public Sim {
protected:
    void SetUp() override {
        Sim::SetUp();
        makeDrive();
        path = tmp().file("damaged.img");
        chunksBefore = drive().store()->chunkCount();
    }
    // Loads `bytes` from the file; a refusal must name the file and leave nothing in the store.
    bool refused(const std::string& bytes, std::string* error) {
        spit(path, bytes);
        auto c = loadTapeImage(path, drive().store(), error);
        if (c) return false;
        EXPECT_NE(error->find(path), std::string::npos) << *error;
        EXPECT_EQ(drive().store()->chunkCount(), chunksBefore) << *error;
        return true;
    }
    std::string path;
    size_t chunksBefore = 0;
};

TEST_F(DamagedImage, NoChunksAndOneBlockThatEndsBeforeItsChunkIndex) {
    // No chunks, one 4,096-byte block whose chunk index would follow its 64 head bytes: the file
    // ends there, and its last four bytes are taken for the checksum.
    ImageBytes b;
    b.header().u32(0).u32(1).partition(1).block(4096).u32(0);
    ASSERT_EQ(147u, b.raw().size());
    std::string error;
    EXPECT_TRUE(refused(b.raw(), &error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    // The same image whole (the index, no attributes, its checksum): the index has no chunk to name.
    ImageBytes whole;
    whole.header().u32(0).u32(1).partition(1).block(4096).u32(0).u32(0);
    EXPECT_TRUE(refused(whole.withCrc(), &error));
    EXPECT_NE(error.find("wrong chunk"), std::string::npos) << error;
}

TEST_F(DamagedImage, EveryBadFieldIsRefusedWithWhatIsWrong) {
    const std::string chunk(4032, 'c');  // the part of a 4,096-byte block after its head
    auto oneChunk = [&] { return ImageBytes().header().u32(1).u16(4032).text(chunk).u32(1); };
    struct Case {
        const char* what;
        ImageBytes image;
        const char* says;
    } cases[] = {
        {"index past the table", oneChunk().partition(1).block(4096).u32(1).u32(0), "wrong chunk"},
        {"index of all ones", oneChunk().partition(1).block(4096).u32(0xFFFFFFFFu).u32(0), "wrong chunk"},
        {"chunk of another size", oneChunk().partition(1).block(5000).u32(0).u32(0), "wrong chunk"},
        {"chunk length 0", ImageBytes().header().u32(1).u16(0).u32(1), "bad chunk length 0"},
        {"chunk length 8193", ImageBytes().header().u32(1).u16(8193).fill(8193, 'x'), "bad chunk length 8193"},
        {"chunk count past the file", ImageBytes().header().u32(0xFFFFFFFFu).u32(1), "chunk count"},
        {"no partition", ImageBytes().header().u32(0).u32(0).u32(0), "bad partition count 0"},
        {"256 partitions", ImageBytes().header().u32(0).u32(256).u32(0), "bad partition count 256"},
        {"object count past the file", ImageBytes().header().u32(0).u32(1).partition(1ull << 40).u32(0), "object count"},
        {"object type 7", ImageBytes().header().u32(0).u32(1).partition(1).u8(7).u32(10).u32(10).u32(0), "bad object 0"},
        {"block length 0", ImageBytes().header().u32(0).u32(1).partition(1).u8(1).u32(0).u32(0).u32(0), "bad object 0"},
        {"block length 2^24", ImageBytes().header().u32(0).u32(1).partition(1).u8(1).u32(1).u32(0x1000000).u32(0),
         "bad object 0"},
        {"partition early warning past its end",
         ImageBytes().header().u32(0).u32(1).u64(100).u64(200).u64(0).u32(0), "bad partition 0"},
        {"capacity 0", ImageBytes().text(std::string("VRKTAPE\x1A", 8)).u16(1).u16(0).u32(0).u64(0).u64(0).u32(0).u16(0)
                           .u32(0).u32(1).partition(0).u32(0), "bad cartridge header"},
        {"medium kind 9", ImageBytes().text(std::string("VRKTAPE\x1A", 8)).u16(1).u16(0).u8(9).u8(0).u8(0).u8(0)
                              .u64(1000).u64(10).u32(0).u16(0).u32(0).u32(1).partition(0).u32(0), "bad cartridge header"},
        {"version 2", ImageBytes().text(std::string("VRKTAPE\x1A", 8)).u16(2).u16(0).fill(40, '\0'), "unsupported version 2"},
        {"label past the file", ImageBytes().text(std::string("VRKTAPE\x1A", 8)).u16(1).u16(0).u32(0).u64(1000).u64(10)
                                    .u32(0).u16(0xFFFF).text("VRK"), "truncated: label"},
        {"attribute count past the file", ImageBytes().header().u32(0).u32(1).partition(0).u32(0x10000000), "attribute count"},
        {"attribute past the file", ImageBytes().header().u32(0).u32(1).partition(0).u32(1).u16(0x0408).u8(0).u8(0).u16(500),
         "truncated: attribute value"},
        {"data after the attributes", ImageBytes().header().u32(0).u32(1).partition(0).u32(0).u32(0), "unexpected data"},
    };
    for (Case& c : cases) {
        std::string error;
        EXPECT_TRUE(refused(c.image.withCrc(), &error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    // Something that is not a file at all.
    std::string error;
    std::filesystem::create_directory(tmp().file("folder.img"));
    EXPECT_EQ(loadTapeImage(tmp().file("folder.img"), drive().store(), &error), nullptr);
    EXPECT_NE(error.find("folder.img: not a file"), std::string::npos) << error;
    // The same layout with good fields loads: the cases above fail for their one field only.
    spit(path, oneChunk().partition(2).block(4096).u32(0).u8(0).u32(100).u32(0).withCrc());
    auto c = loadTapeImage(path, drive().store(), &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(2u, c->partition(0).size());
}

TEST_F(DamagedImage, AnyCutOrAnyChangedByteIsRefusedOrLoadsNeverCrashes) {
    // A small tape: blocks shorter and longer than their head, a repeated chunk, a filemark and an
    // attribute.
    for (uint32_t len : {16u, 64u, 68u, 200u, 200u}) ASSERT_TRUE(IsGood(writeVariable(len, len == 200u ? 1 : len)));
    ASSERT_TRUE(IsGood(writeFilemarks(1)));
    drive().cartridge()->attributes()[0x0800] = MamAttribute{1, false, {'V', 'R', 'K'}};
    std::string good = tmp().file("good.img"), error;
    ASSERT_TRUE(saveTapeImage(*drive().cartridge(), good, &error)) << error;
    const std::string bytes = slurp(good);
    chunksBefore = drive().store()->chunkCount();
    for (size_t keep = 0; keep < bytes.size(); ++keep) EXPECT_TRUE(refused(bytes.substr(0, keep), &error)) << keep;
    // Each byte changed, with the checksum made right again so that the fields themselves are read.
    size_t loaded = 0;
    for (size_t at = 0; at + 4 < bytes.size(); ++at)
        for (uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::string b = bytes.substr(0, bytes.size() - 4);
            b[at] = static_cast<char>(b[at] ^ mask);
            ImageBytes fixed;
            fixed.text(b);
            spit(path, fixed.withCrc());
            auto c = loadTapeImage(path, drive().store(), &error);
            if (c) {
                ++loaded;
                continue;
            }
            EXPECT_NE(error.find(path), std::string::npos) << at;
            EXPECT_EQ(drive().store()->chunkCount(), chunksBefore) << at << ": " << error;
        }
    EXPECT_GT(loaded, 0u) << "changed data bytes still make a readable tape";
}

// ---- an image made field by field loads as written and saves back byte for byte ----------------

// Bytes that differ with the seed (xorshift), so that no two chunks of the image below are alike.
std::string seeded(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

TEST_F(Sim, AnImageInTheFirstLayoutLoadsAsWrittenAndSavesBackByteForByte) {
    makeDrive();
    // The chunk table: each content once, numbered in the order the blocks first use them.
    const std::vector<std::string> chunks = {
        seeded(448, 1),    // 0: the rest of a 512-byte block, used by five blocks in two partitions
        seeded(1, 2),      // 1: the one byte after a 65-byte block's head
        seeded(4096, 3),   // 2: a 4,160-byte block
        seeded(8192, 4),   // 3: seven times in a 65,536-byte block, once more in a block of 8,356
        seeded(8128, 5),   // 4: the end of the 65,536-byte block
        seeded(100, 6),    // 5: the end of the 8,356-byte block, and all of a 164-byte block's rest
        seeded(8192, 7),   // 6, 7: a block of 8,808 bytes
        seeded(552, 8),    //
        seeded(1984, 9),   // 8: a 2,048-byte block in the second partition
    };
    // Objects: a filemark (no chunks) or a block of a length, a tag for its head, its chunk
    // indices, and the bytes it takes on tape (as a compressing drive records them).
    struct Object {
        uint32_t length;
        char head;
        std::vector<uint32_t> refs;
        uint32_t tapeBytes;
    };
    const std::vector<std::vector<Object>> partitions = {
        {{512, 'a', {0}, 300},
         {512, 'b', {0}, 301},
         {0, 0, {}, 4},
         {40, 'c', {}, 40},
         {64, 'd', {}, 64},
         {65, 'e', {1}, 65},
         {4160, 'f', {2}, 2000},
         {65536, 'g', {3, 3, 3, 3, 3, 3, 3, 4}, 65536},
         {8356, 'h', {3, 5}, 8356},
         {0, 0, {}, 4},
         {0, 0, {}, 4},
         {512, 'i', {0}, 512},
         {164, 'j', {5}, 120},
         {8808, 'k', {6, 7}, 9000},
         {512, 'l', {0}, 512}},
        {{2048, 'm', {8}, 2048}, {0, 0, {}, 4}, {512, 'n', {0}, 512}},
    };
    auto headOf = [](const Object& o) { return seeded(std::min(o.length, 64u), uint32_t(o.head)); };
    ImageBytes b;
    b.text(std::string("VRKTAPE\x1A", 8)).u16(1).u16(0).u8(0).u8(1 | 4).u8(0x90).u8(0x51);
    b.u64(64ull << 20).u64(2ull << 20).u32(3).u16(6).text("VRK042");
    b.u32(chunks.size());
    for (const std::string& c : chunks) b.u16(c.size()).text(c);
    b.u32(partitions.size());
    for (const auto& objects : partitions) {
        b.u64(32ull << 20).u64(30ull << 20).u64(objects.size());
        for (const Object& o : objects) {
            b.u8(o.length ? 1 : 0).u32(o.tapeBytes);
            if (!o.length) continue;
            b.u32(o.length).text(headOf(o));
            for (uint32_t r : o.refs) b.u32(r);
        }
    }
    b.u32(2).u16(0x0001).u8(0).u8(1).u16(2).text("\x12\x34").u16(0x0800).u8(1).u8(0).u16(3).text("VRK");
    const std::string image = b.withCrc();

    // Into the drive's own store, and into one that keeps almost nothing in memory.
    ContentStore::Options tiny;
    tiny.residentLimit = 0;
    for (auto store : {drive().store(), std::make_shared<ContentStore>(tiny)}) {
        const std::string path = tmp().file("first.img"), again = tmp().file("again.img");
        spit(path, image);
        std::string error;
        auto c = loadTapeImage(path, store, &error);
        ASSERT_TRUE(c) << error;
        EXPECT_EQ(MediumKind::Data, c->kind());
        EXPECT_TRUE(c->writeProtected());
        EXPECT_FALSE(c->worm());
        EXPECT_TRUE(c->cleaningAccepted());
        EXPECT_EQ(0x90, c->mediumType());
        EXPECT_EQ(0x51, c->density());
        EXPECT_EQ(64ull << 20, c->capacityBytes());
        EXPECT_EQ(2ull << 20, c->earlyWarningMargin());
        EXPECT_EQ(3u, c->loadCount());
        EXPECT_EQ("VRK042", c->label());
        ASSERT_EQ(2u, c->attributes().size());
        EXPECT_EQ(std::vector<uint8_t>({0x12, 0x34}), c->attributes().at(0x0001).value);
        EXPECT_TRUE(c->attributes().at(0x0001).readOnly);
        EXPECT_EQ(1, c->attributes().at(0x0800).format);
        ASSERT_EQ(partitions.size(), c->partitionCount());
        for (size_t pi = 0; pi < partitions.size(); ++pi) {
            const Partition& p = c->partition(pi);
            const auto& objects = partitions[pi];
            EXPECT_EQ(32ull << 20, p.capacity());
            EXPECT_EQ(30ull << 20, p.earlyWarning());
            ASSERT_EQ(objects.size(), p.size());
            uint64_t tape = 0;
            uint32_t filemarks = 0;
            for (size_t i = 0; i < objects.size(); ++i) {
                const Object& o = objects[i];
                SCOPED_TRACE("partition " + std::to_string(pi) + ", object " + std::to_string(i));
                EXPECT_EQ(tape, p.tapeOffset(i));
                EXPECT_EQ(filemarks, p.filemarksBefore(i));
                tape += o.tapeBytes;
                EXPECT_EQ(o.length == 0, p.at(i).isFilemark());
                if (!o.length) {
                    ++filemarks;
                    continue;
                }
                EXPECT_EQ(o.length, p.at(i).length);
                std::string want = headOf(o);
                for (uint32_t r : o.refs) want += chunks[r];
                ASSERT_EQ(o.length, want.size());
                std::string got(o.length, '\0');
                ASSERT_TRUE(p.readBlock(i, reinterpret_cast<uint8_t*>(got.data()), o.length, *store))
                    << store->lastError();
                EXPECT_TRUE(got == want);
                // The first bytes alone: within the head, just past it, and all but the last.
                for (uint32_t n : {1u, 64u, 65u, o.length - 1}) {
                    if (n == 0 || n > o.length) continue;
                    std::string part(n, '\0');
                    ASSERT_TRUE(p.readBlock(i, reinterpret_cast<uint8_t*>(part.data()), n, *store));
                    EXPECT_TRUE(part == want.substr(0, n)) << n;
                }
            }
            EXPECT_EQ(tape, p.usedBytes());
            EXPECT_EQ(filemarks, p.filemarksBefore(p.size()));
        }
        ASSERT_TRUE(saveTapeImage(*c, again, &error)) << error;
        EXPECT_TRUE(slurp(again) == image) << "the saved image differs from the one loaded";
        c.reset();
        EXPECT_EQ(0u, store == drive().store() ? 0u : store->chunkCount());
    }
}

// ---- a drive that keeps its cartridge in an image ----------------------------------------------------

class KeptImage : public Sim {
protected:
    void SetUp() override {
        Sim::SetUp();
        makeDrive();
        path = tmp().file("kept.img");
        drive().keepInImage(path, [this](const std::string& e) { reports.push_back(e); });
    }
    // The objects of partition 0 of the saved image (-1: none could be loaded).
    long savedObjects() {
        std::string error;
        auto c = loadTapeImage(path, nullptr, &error);
        return c ? static_cast<long>(c->partition(0).size()) : -1;
    }
    ScsiResult loadUnload(uint8_t byte4) { return send({0x1B, 0, 0, 0, byte4, 0}); }
    std::string path;
    std::vector<std::string> reports;
};

TEST_F(KeptImage, EveryUnloadAndTheCloseSaveTheImagesCartridgeOnly) {
    ASSERT_TRUE(IsGood(writeVariable(1000, 1)));
    EXPECT_EQ(-1, savedObjects()) << "writing alone saves nothing";
    ASSERT_TRUE(IsGood(loadUnload(0x08)));  // unload, held in the drive
    EXPECT_EQ(1, savedObjects());
    ASSERT_TRUE(IsGood(loadUnload(0x01)));
    ASSERT_TRUE(IsGood(tur())) << "the initiator that loads gets no unit attention";
    ASSERT_TRUE(IsGood(space(0, 1)));
    ASSERT_TRUE(IsGood(writeVariable(2000, 2)));
    ASSERT_TRUE(IsGood(loadUnload(0x00)));  // unload and eject
    EXPECT_EQ(2, savedObjects());
    // Another cartridge is never saved over the image.
    auto other = drive().newCartridge();
    drive().insertCartridge(other, false);
    ASSERT_TRUE(IsGood(writeVariable(3000, 3)));
    ASSERT_TRUE(IsGood(loadUnload(0x00)));
    EXPECT_TRUE(drive().closeImage());
    EXPECT_EQ(2, savedObjects());
    EXPECT_TRUE(reports.empty());
}

TEST_F(KeptImage, TheCloseSavesBufferedBlocksAndAFailedSaveIsReported) {
    ASSERT_TRUE(IsGood(writeVariable(1000, 1)));  // still in the drive's buffer
    EXPECT_TRUE(drive().closeImage());
    EXPECT_EQ(1, savedObjects());
    EXPECT_TRUE(drive().closeImage()) << "closed: nothing more to save";
    // A close whose save finds the disk full.
    const std::string before = slurp(path);
    drive().keepInImage(path, [this](const std::string& e) { reports.push_back(e); });
    ASSERT_TRUE(IsGood(writeVariable(1000, 2)));
    auto full = drive().faults().imageFull();
    EXPECT_FALSE(drive().closeImage());
    EXPECT_EQ(std::vector<std::string>{"tape image " + path + ": write failed: no space left on the device"},
              reports);
    EXPECT_EQ(before, slurp(path));
    EXPECT_EQ(Names{}, namesBeside(path));
}

TEST_F(KeptImage, AFullDiskSaysSoAndLeavesTheImageWhole) {
    ASSERT_TRUE(IsGood(writeVariable(30000, 1)));
    ASSERT_TRUE(IsGood(loadUnload(0x08)));  // saved: the image to keep whole
    ASSERT_TRUE(IsGood(loadUnload(0x01)));
    ASSERT_TRUE(IsGood(writeVariable(50000, 2)));
    ASSERT_TRUE(IsGood(writeFilemarks(0)));  // the buffer on the tape
    const std::string before = slurp(path);
    std::string error;
    ASSERT_TRUE(saveTapeImage(*drive().cartridge(), tmp().file("whole.img"), &error)) << error;
    const uint64_t whole = slurp(tmp().file("whole.img")).size();
    // The disk fills before the header, inside the chunks, and at the checksum.
    for (uint64_t after : {uint64_t(0), uint64_t(9000), whole - 2}) {
        reports.clear();
        auto full = drive().faults().imageFull(after);
        ASSERT_TRUE(IsGood(loadUnload(0x08))) << after;
        ASSERT_EQ(1u, reports.size()) << after;
        EXPECT_EQ("tape image " + path + ": write failed: no space left on the device", reports[0]) << after;
        EXPECT_EQ(before, slurp(path)) << after;
        EXPECT_EQ(Names{}, namesBeside(path)) << after;
        ASSERT_TRUE(IsGood(loadUnload(0x01)));
    }
    EXPECT_TRUE(drive().closeImage()) << "with room again, the tape is saved";
    auto saved = loadTapeImage(path, nullptr, &error);
    ASSERT_TRUE(saved) << error;
    ASSERT_EQ(1u, saved->partition(0).size()) << "the second block, written from the beginning of the tape";
    EXPECT_EQ(50000u, saved->partition(0).at(0).length);
}

TEST_F(TapeImage, TheLockStaysWithTheImageAcrossSavesAndASecondHolderFindsItHeld) {
    std::shared_ptr<TapeImageLock> first, second;
    std::string error;
    ASSERT_EQ(TapeImageLock::Outcome::Locked, TapeImageLock::take(path, &first, &error)) << error;
    EXPECT_EQ(TapeImageLock::Outcome::Held, TapeImageLock::take(path, &second, &error));
    // A save renames a new file over the image: the lock goes with the name.
    ASSERT_TRUE(saveTapeImage(*drive().cartridge(), path, &error, first.get())) << error;
    EXPECT_EQ(TapeImageLock::Outcome::Held, TapeImageLock::take(path, &second, &error));
    first.reset();
    EXPECT_EQ(TapeImageLock::Outcome::Locked, TapeImageLock::take(path, &second, &error)) << error;
    EXPECT_EQ(TapeImageLock::Outcome::Failed, TapeImageLock::take(tmp().file("none.img"), &first, &error));
    EXPECT_EQ("tape image " + tmp().file("none.img") + ": cannot open: No such file or directory", error);
}

// What interrupted saves left beside the image goes; a save that another program is writing now
// stays, and never keeps a save out. Only files of the saves' names are touched.
TEST_F(TapeImage, WhatAnInterruptedSaveLeftGoesAndALiveSaveStays) {
    // Left by saves that were interrupted, of this form and of the one earlier programs wrote: no
    // one holds them.
    spit(path + ".0badc0de.tmp", std::string(100000, 'x'));
    spit(path + ".tmp", std::string(100000, 'y'));
    // Not a save's: other names, and a link whose target is left alone.
    for (const char* other : {".0BADC0DE.tmp", ".0badc0d.tmp", ".0badc0de.tmp.old", ".notes.tmp", ".bak",
                              ".x.tmp", ".x.0badc0de.tmp"})  // the last two: the image "tape.img.x"'s
        spit(path + other, "not the image's");
    std::filesystem::create_symlink(tmp().file("elsewhere"), path + ".12345678.tmp");
    const Names others{"tape.img.0BADC0DE.tmp", "tape.img.0badc0d.tmp",  "tape.img.0badc0de.tmp.old",
                       "tape.img.12345678.tmp", "tape.img.bak",          "tape.img.notes.tmp",
                       "tape.img.x.0badc0de.tmp", "tape.img.x.tmp"};
    EXPECT_TRUE(removeUnfinishedSaves(path));
    EXPECT_EQ(others, namesBeside(path));
    // Written by other programs' saves, which lock them until they have the image's name.
    std::vector<int> live;
    for (const char* form : {".tmp", ".7e57f11e.tmp"}) {
        spit(path + form, "partial");
        live.push_back(::open((path + form).c_str(), O_RDONLY));
        ASSERT_GE(live.back(), 0);
        ASSERT_EQ(0, ::flock(live.back(), LOCK_EX));
    }
    EXPECT_FALSE(removeUnfinishedSaves(path));
    // A holder's save goes on beside them, and leaves them as they are.
    std::shared_ptr<TapeImageLock> lock;
    std::string error;
    ASSERT_EQ(TapeImageLock::Outcome::Locked, TapeImageLock::take(path, &lock, &error)) << error;
    ASSERT_TRUE(saveTapeImage(*drive().newCartridge(), path, &error, lock.get())) << error;
    auto saved = loadTapeImage(path, nullptr, &error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(0u, saved->partition(0).size()) << "the blank cartridge saved";
    EXPECT_EQ("partial", slurp(path + ".tmp"));
    EXPECT_EQ("partial", slurp(path + ".7e57f11e.tmp"));
    Names all = others;
    all.insert(all.end(), {"tape.img.7e57f11e.tmp", "tape.img.tmp"});
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, namesBeside(path));
    EXPECT_FALSE(std::filesystem::exists(tmp().file("elsewhere"))) << "a link never leads a save elsewhere";
    // Once those saves are over, what they left goes too.
    for (int fd : live) ::close(fd);
    EXPECT_TRUE(removeUnfinishedSaves(path));
    EXPECT_EQ(others, namesBeside(path));
}

// Each save's new file fits wherever the image's own name fits: beside a name that leaves room for
// it, the image's name and a tag; beside the longest names (255 bytes in most folders), a short
// form no longer than the image's name, which cuts a UTF-8 name only between characters. The
// name a save writes is one the clean-up finds: left, it goes; locked by a save that writes it, it
// stays, and the holder's save goes on beside it.
TEST_F(TapeImage, EachSavesNewFileFitsBesideTheImageAndTheCleanUpFindsIt) {
    const std::string folder = tmp().file("tapes");
    std::filesystem::create_directory(folder);
    std::string wide = "k";  // a two-byte character from the second byte on
    for (int i = 0; i < 125; ++i) wide += "\xC3\xA9";
    Names names;
    for (size_t length : {8, 242, 243, 245, 251, 255}) names.push_back(std::string(length - 4, 'k') + ".img");
    names.push_back(wide.substr(0, 241) + ".img");  // 245 bytes
    names.push_back(wide + ".img");                 // 255 bytes
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const std::string image = folder + "/" + name;
        std::string error;
        bool saved = false;
        const Names made =
            madeWhile(folder, [&] { saved = saveTapeImage(*drive().cartridge(), image, &error); });
        ASSERT_TRUE(saved) << error;
        ASSERT_EQ(1u, made.size());
        const std::string& mine = made[0];
        if (name.size() + 13 <= static_cast<size_t>(::pathconf(folder.c_str(), _PC_NAME_MAX))) {
            EXPECT_EQ(name + ".", mine.substr(0, name.size() + 1));
            EXPECT_EQ(name.size() + 13, mine.size());
        } else {
            EXPECT_LE(mine.size(), name.size()) << mine;
            const std::string cut = mine.substr(0, mine.rfind('~'));
            EXPECT_EQ(name.substr(0, cut.size()), cut);
            EXPECT_NE(0x80, static_cast<unsigned char>(name[cut.size()]) & 0xC0) << "cut inside a character";
        }
        auto back = loadTapeImage(image, nullptr, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(23u, back->partition(0).size());
        EXPECT_EQ(Names{name}, namesIn(folder)) << "the new file became the image";
        // What an interrupted save left in that name goes.
        spit(folder + "/" + mine, std::string(100000, 'x'));
        EXPECT_TRUE(removeUnfinishedSaves(image));
        EXPECT_EQ(Names{name}, namesIn(folder));
        // One that a save writes now stays.
        spit(folder + "/" + mine, "partial");
        const int live = lockAsASave(folder + "/" + mine);
        ASSERT_GE(live, 0) << std::strerror(errno);
        EXPECT_FALSE(removeUnfinishedSaves(image));
        std::shared_ptr<TapeImageLock> lock;
        ASSERT_EQ(TapeImageLock::Outcome::Locked, TapeImageLock::take(image, &lock, &error)) << error;
        ASSERT_TRUE(saveTapeImage(*drive().newCartridge(), image, &error, lock.get())) << error;
        back = loadTapeImage(image, nullptr, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(0u, back->partition(0).size()) << "the blank cartridge saved";
        EXPECT_EQ("partial", slurp(folder + "/" + mine));
        ::close(live);
        EXPECT_TRUE(removeUnfinishedSaves(image));
        EXPECT_EQ(Names{name}, namesIn(folder));
        lock.reset();
        std::filesystem::remove(image);
    }
}

// The clean-up beside an image of a long name takes only what its own saves left: neither what
// saves of another image whose name begins alike left or write now, nor names that only look like a
// save's, nor a link of a save's name.
TEST_F(TapeImage, TheCleanUpBesideALongNameTakesOnlyWhatItsOwnSavesLeft) {
    const std::string folder = tmp().file("tapes");
    std::filesystem::create_directory(folder);
    const std::string ours = folder + "/" + std::string(241, 'k') + ".img";
    const std::string theirs = folder + "/" + std::string(240, 'k') + "x.img";  // cut alike
    // The names that saves of each image write.
    std::string error;
    auto saveAndName = [&](const std::string& image) {
        const Names made = madeWhile(
            folder, [&] { EXPECT_TRUE(saveTapeImage(*drive().cartridge(), image, &error)) << error; });
        EXPECT_EQ(1u, made.size());
        return made.empty() ? std::string() : made[0];
    };
    const std::string left = saveAndName(ours);
    const std::string theirsLeft = saveAndName(theirs), theirsLive = saveAndName(theirs);
    ASSERT_FALSE(left.empty() || theirsLeft.empty() || theirsLive.empty());
    const Names images = namesIn(folder);
    spit(folder + "/" + left, "ours, left");
    spit(folder + "/" + theirsLeft, "theirs, left");
    spit(folder + "/" + theirsLive, "theirs, being written");
    const int live = lockAsASave(folder + "/" + theirsLive);
    ASSERT_GE(live, 0) << std::strerror(errno);
    // Not a save's: the tag in capitals or a digit short, another ending, and a link.
    const std::string head = left.substr(0, left.size() - 12);
    Names others{theirsLeft, theirsLive};
    for (const std::string& other : {head + "0BADC0DE.tmp", head + "0badc0d.tmp", left + ".old"}) {
        spit(folder + "/" + other, "not a save's");
        others.push_back(other);
    }
    std::filesystem::create_symlink(tmp().file("elsewhere"), folder + "/" + head + "12345678.tmp");
    others.push_back(head + "12345678.tmp");
    Names stay = images;
    stay.insert(stay.end(), others.begin(), others.end());
    std::sort(stay.begin(), stay.end());
    EXPECT_TRUE(removeUnfinishedSaves(ours));
    EXPECT_EQ(stay, namesIn(folder));
    EXPECT_EQ("theirs, being written", slurp(folder + "/" + theirsLive));
    // The other image's own clean-up takes what its saves left, and leaves the one written now.
    EXPECT_FALSE(removeUnfinishedSaves(theirs));
    stay.erase(std::find(stay.begin(), stay.end(), theirsLeft));
    EXPECT_EQ(stay, namesIn(folder));
    EXPECT_FALSE(std::filesystem::exists(tmp().file("elsewhere")));
    ::close(live);
}

// Two programs that both found no image: the first to save makes it and holds it; the second's save
// never takes its place, and a third finds it held by the first.
TEST_F(TapeImage, OfTwoProgramsThatFoundNoImageOnlyTheFirstMakesIt) {
    const std::string fresh = tmp().file("fresh.img");
    TapeImageLock first, second;  // each found no image: they hold nothing yet
    auto blank = drive().newCartridge();
    std::string error;
    ASSERT_EQ(NewImage::Made, makeTapeImage(*drive().cartridge(), fresh, &error, first)) << error;
    const std::string made = slurp(fresh);
    EXPECT_EQ(NewImage::Exists, makeTapeImage(*blank, fresh, &error, second));
    EXPECT_EQ("tape image " + fresh + ": cannot create: another program made it meanwhile", error);
    EXPECT_FALSE(saveTapeImage(*blank, fresh, &error, &second))
        << "a save with the empty lock makes, never replaces";
    EXPECT_FALSE(second.holds());
    EXPECT_EQ(made, slurp(fresh));
    EXPECT_EQ(Names{}, namesBeside(fresh));
    std::shared_ptr<TapeImageLock> third;
    EXPECT_EQ(TapeImageLock::Outcome::Held, TapeImageLock::take(fresh, &third, &error));
    // The first goes on saving into the file the name gives.
    ASSERT_TRUE(first.names(fresh));
    ASSERT_TRUE(saveTapeImage(*blank, fresh, &error, &first)) << error;
    EXPECT_TRUE(first.names(fresh));
    EXPECT_EQ(TapeImageLock::Outcome::Held, TapeImageLock::take(fresh, &third, &error));
    auto back = loadTapeImage(fresh, nullptr, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(0u, back->partition(0).size());
    // A new image that cannot be written leaves nothing behind and holds nothing.
    TapeImageLock none;
    const TapeImageWriteFault full{100, ENOSPC};
    EXPECT_EQ(NewImage::Failed,
              makeTapeImage(*drive().cartridge(), tmp().file("full.img"), &error, none, &full));
    EXPECT_EQ("tape image " + tmp().file("full.img") + ": write failed: no space left on the device", error);
    EXPECT_FALSE(none.holds());
    EXPECT_FALSE(std::filesystem::exists(tmp().file("full.img")));
    EXPECT_EQ(Names{}, namesBeside(tmp().file("full.img")));
}

// Programs that all found no image make it at once (threads here, each with files and locks of its
// own, as programs have them): one makes it, each other one finds it made and held, and the maker's
// saves, which go on while the others still write their new files, are never kept out.
TEST_F(TapeImage, OfProgramsMakingOneNewImageAtOnceOneMakesItAndItsSavesGoOn) {
    constexpr int kPrograms = 8, kRounds = 25, kSaves = 3;
    const std::string fresh = tmp().file("fresh.img");
    std::shared_ptr<Cartridge> tape = drive().cartridge();  // 23 objects, the maker's to save
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        struct Program {
            std::shared_ptr<Cartridge> blank;
            TapeImageLock lock;
            NewImage made = NewImage::Failed;
            std::string error;
            int saved = 0;  // of the maker's saves that followed
        };
        std::vector<Program> programs(kPrograms);
        for (Program& p : programs) p.blank = drive().newCartridge();
        std::latch start(kPrograms);
        std::vector<std::thread> threads;
        for (Program& p : programs)
            threads.emplace_back([&] {
                start.arrive_and_wait();
                p.made = makeTapeImage(*p.blank, fresh, &p.error, p.lock);
                if (p.made != NewImage::Made) return;
                for (int i = 0; i < kSaves; ++i)
                    if (saveTapeImage(*tape, fresh, &p.error, &p.lock)) ++p.saved;
            });
        for (std::thread& t : threads) t.join();
        int makers = 0;
        for (const Program& p : programs) {
            if (p.made == NewImage::Made) {
                ++makers;
                EXPECT_EQ(kSaves, p.saved) << p.error;
                EXPECT_TRUE(p.lock.names(fresh));
            } else {
                EXPECT_EQ(NewImage::Exists, p.made) << p.error;
                EXPECT_FALSE(p.lock.holds());
            }
        }
        EXPECT_EQ(1, makers);
        std::string error;
        std::shared_ptr<TapeImageLock> late;
        EXPECT_EQ(TapeImageLock::Outcome::Held, TapeImageLock::take(fresh, &late, &error)) << error;
        auto saved = loadTapeImage(fresh, nullptr, &error);
        ASSERT_TRUE(saved) << error;
        EXPECT_EQ(23u, saved->partition(0).size()) << "the maker's last save";
        EXPECT_EQ(Names{}, namesBeside(fresh)) << "nothing that the others wrote stays";
        ASSERT_TRUE(std::filesystem::remove(fresh));
    }
}

// A holder's save replaces only the file it holds: one that another program put in its place, or a
// name that is gone, keeps the save out and the tape in the drive.
TEST_F(TapeImage, AHoldersSaveIsRefusedOnceTheNameGivesAnotherFile) {
    std::shared_ptr<TapeImageLock> lock;
    std::string error;
    ASSERT_EQ(TapeImageLock::Outcome::Locked, TapeImageLock::take(path, &lock, &error)) << error;
    std::vector<std::string> reports;
    drive().keepInImage(
        path, [&](const std::string& e) { reports.push_back(e); }, lock);
    spit(tmp().file("other.img"), "another program's file");
    ASSERT_EQ(0, std::rename(tmp().file("other.img").c_str(), path.c_str()));
    EXPECT_FALSE(lock->names(path));
    ASSERT_TRUE(IsGood(send({0x1B, 0, 0, 0, 0x08, 0})));  // unload, held in the drive
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("tape image " + path + ": it is no longer the file this program holds", reports[0]);
    EXPECT_EQ("another program's file", slurp(path));
    EXPECT_EQ(Names{}, namesBeside(path));
    ASSERT_TRUE(drive().cartridge()) << "the tape stays in the drive";
    EXPECT_EQ(23u, drive().cartridge()->partition(0).size());
    // Nor is a removed image made again in its holder's name.
    std::filesystem::remove(path);
    EXPECT_FALSE(drive().closeImage());
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// An image named through a symbolic link: the saves replace the link's target, which is what a
// program holds, and the link stays a link (also one whose target did not exist yet).
TEST_F(TapeImage, AnImageNamedThroughALinkIsSavedAtItsTarget) {
    namespace fs = std::filesystem;
    fs::create_directory(tmp().file("store"));
    const std::string target = tmp().file("store/real.img");
    ASSERT_EQ(0, std::rename(path.c_str(), target.c_str()));
    fs::create_symlink("store/real.img", tmp().file("link.img"));  // relative to the link's folder
    fs::create_symlink(tmp().file("link.img"), tmp().file("chain.img"));
    fs::create_symlink("store/new.img", tmp().file("dangling.img"));
    fs::create_symlink("loop2.img", tmp().file("loop1.img"));
    fs::create_symlink("loop1.img", tmp().file("loop2.img"));
    EXPECT_EQ(fs::path(target), fs::path(imageTarget(tmp().file("chain.img"))).lexically_normal());
    EXPECT_EQ(fs::path(tmp().file("store/new.img")),
              fs::path(imageTarget(tmp().file("dangling.img"))).lexically_normal());
    EXPECT_EQ(tmp().file("loop1.img"), imageTarget(tmp().file("loop1.img")));
    EXPECT_EQ(target, imageTarget(target));

    for (const char* name : {"chain.img", "dangling.img"}) {
        SCOPED_TRACE(name);
        const std::string link = tmp().file(name);
        const std::string real = imageTarget(link);
        std::shared_ptr<TapeImageLock> lock;
        std::string error;
        if (fs::exists(real)) {
            ASSERT_EQ(TapeImageLock::Outcome::Locked, TapeImageLock::take(real, &lock, &error)) << error;
        } else {
            lock = std::make_shared<TapeImageLock>();
        }
        std::vector<std::string> reports;
        drive().keepInImage(
            link, [&](const std::string& e) { reports.push_back(e); }, lock);
        EXPECT_TRUE(drive().closeImage());
        EXPECT_TRUE(reports.empty()) << reports.front();
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::is_symlink(tmp().file("link.img")));
        auto back = loadTapeImage(real, nullptr, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(23u, back->partition(0).size());
        EXPECT_TRUE(lock->names(real));
        std::shared_ptr<TapeImageLock> second;
        EXPECT_EQ(TapeImageLock::Outcome::Held, TapeImageLock::take(link, &second, &error))
            << "the target is locked";
        EXPECT_EQ(Names{}, namesBeside(real));
    }
}

// A save keeps what the image's user gave it: its mode, never wider while the new image is written,
// and its owner and group as far as the program may give them; the lock goes with the name to the
// new image. A second link parts: it keeps the image saved before, also when a full disk fails a
// later save.
TEST_F(TapeImage, ASaveKeepsTheImagesModeOwnerAndGroupAndPartsFromASecondLink) {
    namespace fs = std::filesystem;
    if (!vrktest::mayGiveFilesAway()) GTEST_SKIP() << "files of other users can be made only as root";
    auto c = drive().cartridge();
    const std::string other = tmp().file("other.img");
    uint8_t round = 0;
    for (const auto& k : vrktest::keptFileCases()) {
        SCOPED_TRACE(k.what);
        fs::remove(path);
        fs::remove(other);
        std::string error;
        ASSERT_TRUE(saveTapeImage(*c, path, &error)) << error;
        const ino_t ino = vrktest::giveAway(path, k, other);
        const std::string before = slurp(path);
        std::shared_ptr<TapeImageLock> lock;
        ASSERT_EQ(TapeImageLock::Outcome::Locked, TapeImageLock::take(path, &lock, &error)) << error;
        // The tape changes, and what its save must write is saved elsewhere to compare.
        c->attributes()[0x0806] = MamAttribute{0, false, {++round}};
        ASSERT_TRUE(saveTapeImage(*c, tmp().file("want.img"), &error)) << error;
        const std::string want = slurp(tmp().file("want.img"));
        fs::remove(tmp().file("want.img"));
        std::optional<vrktest::CaseRights> without(std::in_place, k);
        ASSERT_TRUE(without->active());
        {
            vrktest::FirstWrite first;
            const bool saved = saveTapeImage(*c, path, &error, lock.get());
            first.end();
            EXPECT_FALSE(saved);
            ASSERT_TRUE(first.came());
            vrktest::expectNoWiderThanTheFile(first.openFiles(tmp().path() + "/", path), k);
        }
        EXPECT_EQ(Names{}, namesBeside(path));
        ASSERT_TRUE(saveTapeImage(*c, path, &error, lock.get())) << error;
        without.reset();
        EXPECT_TRUE(slurp(path) == want) << "the tape was not saved";
        vrktest::expectKept(path, k, ino, other);
        EXPECT_EQ(Names{}, namesBeside(path));
        EXPECT_TRUE(lock->names(path));
        std::shared_ptr<TapeImageLock> second;
        EXPECT_EQ(TapeImageLock::Outcome::Held, TapeImageLock::take(path, &second, &error))
            << "the lock stays";
        if (!k.secondLink) continue;
        EXPECT_TRUE(slurp(other) == before) << "the second link lost the image it held";
        // A disk that fills up under the save: the image and its links stay as they were.
        c->attributes()[0x0806] = MamAttribute{0, false, {++round}};
        const TapeImageWriteFault full{9000, ENOSPC};
        EXPECT_FALSE(saveTapeImage(*c, path, &error, lock.get(), &full));
        EXPECT_EQ("tape image " + path + ": write failed: no space left on the device", error);
        EXPECT_TRUE(slurp(path) == want) << "the image saved before was touched";
        EXPECT_EQ(ino, vrktest::looksOf(other).ino);
        EXPECT_TRUE(slurp(other) == before);
        EXPECT_EQ(Names{}, namesBeside(path));
    }
}

// Where the rename over the image is refused (another user's image in that user's sticky folder,
// saved by a program that may neither give the image away nor override the folder's rule), the
// save fails with that reason and leaves the image whole: it is never written in place instead.
TEST_F(TapeImage, ASaveWhoseRenameIsRefusedFailsAndLeavesTheImageWhole) {
    namespace fs = std::filesystem;
    if (!vrktest::mayGiveFilesAway()) GTEST_SKIP() << "files of other users can be made only as root";
    auto c = drive().cartridge();
    const std::string folder = tmp().file("shared");
    fs::create_directory(folder);
    ASSERT_EQ(0, ::chown(folder.c_str(), vrktest::kOtherUser, vrktest::kOtherGroup));
    ASSERT_EQ(0, ::chmod(folder.c_str(), 01777));
    const std::string image = folder + "/tape.img";
    std::string error;
    ASSERT_TRUE(saveTapeImage(*c, image, &error)) << error;
    ASSERT_EQ(0, ::chown(image.c_str(), vrktest::kOtherUser, vrktest::kOtherGroup));
    ASSERT_EQ(0, ::chmod(image.c_str(), 0666));
    const std::string before = slurp(image);
    const ino_t ino = vrktest::looksOf(image).ino;
    c->attributes()[0x0806] = MamAttribute{0, false, {0x5A}};
    vrktest::KeptFileCase rights{"neither give away nor override", 0666};
    rights.noChown = true;
    rights.noFowner = true;
    {
        vrktest::CaseRights without(rights);
        ASSERT_TRUE(without.active());
        EXPECT_FALSE(saveTapeImage(*c, image, &error));
    }
    EXPECT_EQ("tape image " + image + ": cannot replace the image: Operation not permitted", error);
    EXPECT_TRUE(slurp(image) == before) << "the image was written";
    EXPECT_EQ(ino, vrktest::looksOf(image).ino);
    EXPECT_EQ(Names{}, namesBeside(image));
}

TEST(TapeImageName, IsAlwaysAPlainName) {
    EXPECT_EQ(plainImageName("VS00000001"), "VS00000001");
    EXPECT_EQ(plainImageName("../../etc/passwd"), "passwd");
    EXPECT_EQ(plainImageName("C:\\tapes\\x.img"), "x.img");
    EXPECT_EQ(plainImageName(".."), "tape");
    EXPECT_EQ(plainImageName(""), "tape");
    EXPECT_EQ(plainImageName("a\nb*?c"), "abc");
    EXPECT_EQ(plainImageName("/"), "tape");
}

}  // namespace
