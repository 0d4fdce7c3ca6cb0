// The content store keeps memory bounded whatever is written, and gives the data back exactly.
#include <gtest/gtest.h>

#include <random>

#include "sim/content_store.h"
#include "tests/sim/sim_fixture.h"

namespace {

using namespace sim;
using simtest::IsGood;
using Sim = simtest::SimTest;

std::vector<uint8_t> seededBlock(uint32_t length, uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> b(length);
    for (auto& x : b) x = static_cast<uint8_t>(gen());
    return b;
}

TEST_F(Sim, BlocksSeededDifferentlyReadBackWhileResidentBytesStayBounded) {
    DriveOptions o;
    o.storeOptions.residentLimit = 2u << 20;
    CartridgeSpec c;
    c.capacityBytes = 256u << 20;
    o.cartridge = c;
    makeDrive("VRK-M2", o);
    const uint32_t kBlocks = 1024;  // 64 MiB of blocks that share nothing
    for (uint32_t i = 0; i < kBlocks; ++i) {
        ASSERT_TRUE(IsGood(writeVariable(seededBlock(65536, i))));
        ASSERT_LE(drive().store()->residentBytes(), drive().store()->residentLimit());
    }
    EXPECT_GE(drive().store()->spilledBytes(), uint64_t(60) << 20);
    EXPECT_LT(drive().store()->metadataBytes(), size_t(2) << 20);
    ASSERT_TRUE(IsGood(rewind()));
    std::vector<uint8_t> b;
    for (uint32_t i = 0; i < kBlocks; ++i) {
        ASSERT_TRUE(IsGood(readVariable(b, 65536)));
        ASSERT_EQ(b, seededBlock(65536, i)) << "block " << i;
    }
    EXPECT_LE(drive().store()->residentBytes(), drive().store()->residentLimit());
}

TEST_F(Sim, RepeatedDataWithPerBlockTagsIsStoredOnce) {
    DriveOptions o;
    CartridgeSpec c;
    c.capacityBytes = 256u << 20;
    o.cartridge = c;
    makeDrive("VRK-M2", o);
    for (uint32_t i = 0; i < 2000; ++i) ASSERT_TRUE(IsGood(writeVariable(65536, i)));  // 125 MiB written
    // Each block is a tag in its head and 8 shared chunks.
    EXPECT_LE(drive().store()->chunkCount(), 8u);
    EXPECT_LE(drive().store()->residentBytes(), size_t(1) << 20);
    EXPECT_EQ(drive().store()->spilledBytes(), 0u);
    ASSERT_TRUE(IsGood(locate(1234)));
    std::vector<uint8_t> b;
    ASSERT_TRUE(IsGood(readVariable(b, 65536)));
    EXPECT_EQ(b, simtest::patternBlock(65536, 1234));
}

TEST_F(Sim, OverwrittenDataIsReleased) {
    makeDrive();
    for (uint32_t i = 0; i < 50; ++i) ASSERT_TRUE(IsGood(writeVariable(seededBlock(20000, i))));
    EXPECT_GE(drive().store()->chunkCount(), 100u);
    ASSERT_TRUE(IsGood(rewind()));
    ASSERT_TRUE(IsGood(writeVariable(64)));
    ASSERT_TRUE(IsGood(writeFilemarks(0)));
    EXPECT_EQ(drive().store()->chunkCount(), 0u) << "a 64-byte block has no chunk beyond its head";
    EXPECT_EQ(drive().position().eod, 1u);
}

TEST(ContentStore, DedupesEqualChunksAndKeepsDifferentOnesApart) {
    ContentStore s;
    std::vector<uint8_t> a(8192, 1), b(8192, 1);
    b[8191] = 2;
    uint32_t ia = s.intern(a.data(), a.size());
    uint32_t ia2 = s.intern(a.data(), a.size());
    uint32_t ib = s.intern(b.data(), b.size());
    uint32_t ishort = s.intern(a.data(), 100);
    EXPECT_EQ(ia, ia2);
    EXPECT_NE(ia, ib);
    EXPECT_NE(ia, ishort);
    EXPECT_EQ(s.chunkCount(), 3u);
    std::vector<uint8_t> out(8192);
    ASSERT_TRUE(s.read(ib, out.data()));
    EXPECT_EQ(out, b);
    s.release(ia);
    EXPECT_EQ(s.chunkCount(), 3u);
    s.release(ia2);
    EXPECT_EQ(s.chunkCount(), 2u);
    // The compressed size estimate: a constant chunk packs, random data does not.
    std::vector<uint8_t> r = seededBlock(8192, 5);
    uint32_t ir = s.intern(r.data(), r.size());
    EXPECT_LT(s.compressedLength(ib), 100u);
    EXPECT_GT(s.compressedLength(ir), 8000u);
}

TEST(ContentStore, ChunksThatDifferOnlyBetweenTheSampledWordsAreStillTold) {
    // Chunks alike but for one byte near their start (between the words a lookup samples): each
    // is stored once, each copy finds its own, in memory and spilled, and all of them go when
    // released.
    struct Case {
        size_t length;
        size_t residentLimit;
    } cases[] = {{8192, 64u << 20}, {8192, 0}, {1000, 64u << 20}, {129, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.length) + " bytes, limit " + std::to_string(k.residentLimit));
        ContentStore::Options o;
        o.residentLimit = k.residentLimit;
        ContentStore s(o);
        auto chunk = [&](int i) {
            std::vector<uint8_t> b(k.length, 0x33);
            b[20] = static_cast<uint8_t>(i);
            b[21] = static_cast<uint8_t>(i >> 8);
            return b;
        };
        constexpr int kChunks = 300;
        std::vector<uint32_t> ids;
        for (int i = 0; i < kChunks; ++i) {
            ids.push_back(s.intern(chunk(i).data(), k.length));
            ASSERT_NE(ids.back(), ContentStore::kNoChunk) << s.lastError();
        }
        EXPECT_EQ(s.chunkCount(), size_t(kChunks));
        std::vector<uint8_t> out(k.length);
        for (int i = kChunks - 1; i >= 0; --i) {
            EXPECT_EQ(s.intern(chunk(i).data(), k.length), ids[size_t(i)]) << i;
            ASSERT_TRUE(s.read(ids[size_t(i)], out.data())) << s.lastError();
            EXPECT_EQ(out, chunk(i)) << i;
        }
        EXPECT_EQ(s.chunkCount(), size_t(kChunks));
        for (int round = 0; round < 2; ++round)
            for (uint32_t id : ids) s.release(id);
        EXPECT_EQ(s.chunkCount(), 0u);
        // Stored again after all that, they are told apart as before.
        const uint32_t a = s.intern(chunk(7).data(), k.length), b = s.intern(chunk(8).data(), k.length);
        EXPECT_NE(a, b);
        EXPECT_EQ(s.intern(chunk(8).data(), k.length), b);
    }
}

TEST(ContentStore, PiecesOfAChunkReadBackFromMemoryAndFromTheSpillFile) {
    ContentStore::Options o;
    o.residentLimit = 0;  // the smallest: eight full chunks
    ContentStore s(o);
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < 40; ++i) {
        blocks.push_back(seededBlock(i % 2 ? 8192 : 3000 + i, i + 1));
        ids.push_back(s.intern(blocks.back().data(), blocks.back().size()));
        ASSERT_NE(ids.back(), ContentStore::kNoChunk) << s.lastError();
    }
    ASSERT_GT(s.spilledBytes(), 0u);
    struct Piece {
        size_t offset, length;
    } pieces[] = {{0, 1}, {0, 448}, {448, 448}, {2999, 1}, {100, 2900}, {0, 3000}};
    for (size_t i : {size_t(0), size_t(1), size_t(38), size_t(39)}) {  // spilled first, resident last
        for (const Piece& p : pieces) {
            std::vector<uint8_t> out(p.length);
            ASSERT_TRUE(s.read(ids[i], p.offset, p.length, out.data())) << i << ": " << s.lastError();
            EXPECT_TRUE(std::equal(out.begin(), out.end(), blocks[i].begin() + long(p.offset))) << i << " at " << p.offset;
        }
        std::vector<uint8_t> out(8192);
        EXPECT_FALSE(s.read(ids[i], blocks[i].size() - 10, 11, out.data())) << "past the chunk's end";
    }
    for (uint32_t id : ids) s.release(id);
    EXPECT_EQ(s.spilledBytes(), 0u);
}

TEST(ContentStore, SmallChunksTakeTheirOwnSizeOfTheResidentLimit) {
    // A tape of small blocks (fixed blocks of a few bytes, short records): 500 chunks of 100 bytes
    // stay in memory under a limit of 64 KiB, without spilling.
    ContentStore::Options o;
    o.residentLimit = size_t(64) << 10;
    ContentStore s(o);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 500; ++i) {
        std::vector<uint8_t> block = seededBlock(100, uint32_t(i + 1));
        ids.push_back(s.intern(block.data(), block.size()));
        ASSERT_NE(ids.back(), ContentStore::kNoChunk);
    }
    EXPECT_EQ(s.residentBytes(), 500u * 100);
    EXPECT_EQ(s.spilledBytes(), 0u);
    // Full chunks beyond the limit push the oldest out, and everything reads back.
    for (int i = 0; i < 8; ++i) {
        std::vector<uint8_t> block = seededBlock(8192, uint32_t(1000 + i));
        ids.push_back(s.intern(block.data(), block.size()));
    }
    EXPECT_LE(s.residentBytes(), s.residentLimit());
    EXPECT_GT(s.spilledBytes(), 0u);
    std::vector<uint8_t> out(8192);
    ASSERT_TRUE(s.read(ids[0], out.data()));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 100), seededBlock(100, 1));
    for (uint32_t id : ids) s.release(id);
    EXPECT_EQ(s.residentBytes(), 0u);
    EXPECT_EQ(s.chunkCount(), 0u);
}

TEST(ContentStore, SpilledSmallChunksShareTheFilesPages) {
    // A tape of short records spilled to disk: the file's disk use stays near the bytes spilled
    // (slots by size class), not a file-system block per record; freed slots are used again; the
    // mix of sizes reads back whole.
    ContentStore::Options o;
    o.residentLimit = 8 * ContentStore::kChunkBytes;
    ContentStore s(o);
    const size_t sizes[] = {1, 100, 512, 513, 1500, 3000, 4097, 8192};
    std::vector<uint32_t> ids;
    for (int i = 0; i < 4000; ++i) {
        std::vector<uint8_t> block = seededBlock(i % 2 ? 100 : 40, uint32_t(i + 1));
        ids.push_back(s.intern(block.data(), block.size()));
        ASSERT_NE(ids.back(), ContentStore::kNoChunk) << s.lastError();
    }
    EXPECT_GT(s.spilledBytes(), 200000u);
    EXPECT_LT(s.spillDiskBytes(), 4000u * 512 + (uint64_t(1) << 20)) << "spilled " << s.spilledBytes();
    const uint64_t disk = s.spillDiskBytes();
    for (size_t i = 0; i < ids.size(); i += 2) s.release(ids[i]);
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> block = seededBlock(40, uint32_t(90000 + i));
        ids[size_t(i) * 2] = s.intern(block.data(), block.size());
        ASSERT_NE(ids[size_t(i) * 2], ContentStore::kNoChunk);
    }
    EXPECT_LE(s.spillDiskBytes(), disk + (uint64_t(64) << 10));
    std::vector<uint32_t> mixed;
    for (size_t k = 0; k < 200; ++k) {
        std::vector<uint8_t> block = seededBlock(sizes[k % 8], uint32_t(50000 + k));
        mixed.push_back(s.intern(block.data(), block.size()));
        ASSERT_NE(mixed.back(), ContentStore::kNoChunk);
    }
    std::vector<uint8_t> out(ContentStore::kChunkBytes);
    for (size_t k = 0; k < mixed.size(); ++k) {
        ASSERT_TRUE(s.read(mixed[k], out.data())) << s.lastError();
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(sizes[k % 8])), seededBlock(sizes[k % 8], uint32_t(50000 + k))) << k;
    }
    ASSERT_TRUE(s.read(ids[1], out.data()));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 100), seededBlock(100, 2));
    ASSERT_TRUE(s.read(ids[0], out.data()));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 40), seededBlock(40, 90000));
    for (uint32_t id : ids) s.release(id);
    for (uint32_t id : mixed) s.release(id);
    EXPECT_EQ(s.chunkCount(), 0u);
    EXPECT_EQ(s.spillDiskBytes(), 0u);  // an emptied file gives its space back
}

}  // namespace
