// The content store keeps memory bounded whatever is written, and gives the data back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

#include "sim/content_store.h"
#include "sim/medium.h"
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
    // Each block is a tag in its head and 8 shared chunks; the heads follow one another in chunks
    // of their own, 128 to a chunk. Nothing else is kept.
    const size_t heads = 2000 * Partition::kHeadBytes;
    EXPECT_LE(drive().store()->chunkCount(), 8u + heads / ContentStore::kChunkBytes);
    EXPECT_LE(drive().store()->residentBytes(), 8 * ContentStore::kChunkBytes + heads);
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

// A partition against a plain list of its objects: appends of every kind of length (within a head,
// short rests that share chunks, long ones with chunks of their own), filemarks and cuts anywhere,
// then every object, offset and byte, and every piece an image would keep.
TEST(PartitionStreams, AnyMixOfAppendsAndCutsReadsBackExactly) {
    struct Object {
        std::vector<uint8_t> bytes;  // empty: a filemark
        uint32_t tapeBytes;
    };
    const uint32_t lengths[] = {1, 63, 64, 65, 512, 512, 512, 1000, 4160, 4161, 8256, 8257, 20000, 65536};
    for (size_t residentLimit : {size_t(64) << 20, size_t(0)}) {
        SCOPED_TRACE("resident limit " + std::to_string(residentLimit));
        ContentStore::Options o;
        o.residentLimit = residentLimit;
        ContentStore store(o);
        Partition p(uint64_t(1) << 40, uint64_t(1) << 39);
        std::vector<Object> model;
        std::mt19937 gen(7);
        auto check = [&](int step) {
            SCOPED_TRACE("after step " + std::to_string(step));
            ASSERT_EQ(model.size(), p.size());
            uint64_t tape = 0;
            uint32_t filemarks = 0;
            std::vector<uint8_t> out;
            std::vector<Partition::Piece> pieces;
            for (size_t i = 0; i < model.size(); ++i) {
                const Object& m = model[i];
                ASSERT_EQ(tape, p.tapeOffset(i)) << i;
                ASSERT_EQ(filemarks, p.filemarksBefore(i)) << i;
                tape += m.tapeBytes;
                ASSERT_EQ(m.bytes.empty(), p.at(i).isFilemark()) << i;
                if (m.bytes.empty()) {
                    ++filemarks;
                    continue;
                }
                const uint32_t n = static_cast<uint32_t>(m.bytes.size());
                ASSERT_EQ(n, p.at(i).length);
                for (uint32_t want : {n, n / 2 + 1, std::min(n, 70u)}) {
                    out.assign(want, 0xEE);
                    ASSERT_TRUE(p.readBlock(i, out.data(), want, store)) << store.lastError();
                    ASSERT_TRUE(std::equal(out.begin(), out.end(), m.bytes.begin())) << i << ", " << want << " bytes";
                }
                // The pieces an image keeps: the rest after the head, cut into whole chunks.
                p.pieces(i, pieces);
                ASSERT_EQ(Partition::chunksOf(n), pieces.size()) << i;
                size_t at = Partition::kHeadBytes;
                for (const Partition::Piece& piece : pieces) {
                    ASSERT_EQ(std::min<size_t>(ContentStore::kChunkBytes, n - at), piece.length) << i;
                    out.assign(piece.length, 0);
                    ASSERT_TRUE(p.readPiece(piece, out.data(), store));
                    ASSERT_TRUE(std::equal(out.begin(), out.end(), m.bytes.begin() + long(at))) << i;
                    at += piece.length;
                }
            }
            ASSERT_EQ(tape, p.usedBytes());
            ASSERT_EQ(filemarks, p.filemarksBefore(p.size()));
        };
        for (int step = 0; step < 60; ++step) {
            const int what = int(gen() % 10);
            if (what == 0 && !model.empty()) {
                // A cut: anywhere, often just before the end.
                const size_t at = gen() % 2 ? model.size() - 1 - gen() % std::min<size_t>(model.size(), 3)
                                            : gen() % model.size();
                p.truncate(at, store);
                model.resize(at);
            } else if (what == 1) {
                p.appendFilemark(4);
                model.push_back({{}, 4});
            } else {
                // A run of blocks of one length, each tagged in its first bytes, some all alike
                // beyond their head and some different throughout.
                const uint32_t n = lengths[gen() % std::size(lengths)];
                const bool alike = gen() % 2;
                const int run = 1 + int(gen() % 40);
                for (int k = 0; k < run; ++k) {
                    std::vector<uint8_t> b = seededBlock(n, alike ? n : gen());
                    for (size_t t = 0; t < 4 && t < b.size(); ++t) b[t] = static_cast<uint8_t>(model.size() >> (8 * t));
                    const uint32_t tapeBytes = n / 2 + 1;
                    ASSERT_TRUE(p.appendBlock(b.data(), n, tapeBytes, store)) << store.lastError();
                    model.push_back({std::move(b), tapeBytes});
                }
            }
            check(step);
            if (HasFatalFailure()) return;
        }
        p.truncate(0, store);
        EXPECT_EQ(0u, store.chunkCount());
        EXPECT_EQ(0u, store.spilledBytes());
    }
}

TEST_F(Sim, ATapeOfSmallRecordsAlikeButForTheirTagsIsStoredOnce) {
    // 10,000 records of 512 bytes, tagged: their rests fill chunks that are all the same chunk, and
    // the heads take a chunk per 128 records.
    makeDrive();
    std::vector<uint8_t> b = seededBlock(512, 3);
    for (uint32_t i = 0; i < 10000; ++i) {
        std::memcpy(b.data(), &i, 4);
        ASSERT_TRUE(IsGood(writeVariable(b)));
    }
    EXPECT_LE(drive().store()->chunkCount(), 10000u * 64 / ContentStore::kChunkBytes + 2);
    ASSERT_TRUE(IsGood(locate(7777)));
    std::vector<uint8_t> got;
    ASSERT_TRUE(IsGood(readVariable(got, 512)));
    uint32_t tag = 7777;
    std::memcpy(b.data(), &tag, 4);
    EXPECT_EQ(got, b);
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

TEST(ContentStore, TheCompressedSizeEstimateIsTheOrderZeroEntropy) {
    // The estimate against the entropy summed plainly, over lengths that come and go (the
    // estimate keeps what it worked out per length) and data from constant to random.
    auto plain = [](const std::vector<uint8_t>& b) {
        uint32_t counts[256] = {};
        for (uint8_t x : b) ++counts[x];
        double bits = 0;
        for (uint32_t k : counts)
            if (k) bits -= double(k) * std::log2(double(k) / double(b.size()));
        return static_cast<uint32_t>(std::min<double>(double(b.size()), std::ceil(bits / 8.0) + 4.0));
    };
    const size_t lengths[] = {1, 2, 448, 448, 8192, 8128, 448, 8192, 3000, 8128, 100};
    for (uint32_t seed = 1; seed <= 4; ++seed)
        for (size_t n : lengths) {
            std::vector<uint8_t> b = seededBlock(uint32_t(n), seed);
            for (size_t i = 0; i < n; ++i) {
                if (seed == 1) b[i] = 7;                           // one value
                if (seed == 2) b[i] = static_cast<uint8_t>(b[i] % 5);  // a few values
                if (seed == 3) b[i] = static_cast<uint8_t>(i);     // each value alike often
            }
            EXPECT_EQ(plain(b), packedEstimate(b.data(), n)) << n << " bytes, seed " << seed;
        }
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
