// The content store of the virtual drive's tapes: memory stays bounded whatever is written.
//
// Data is kept in chunks of at most kChunkBytes. Identical chunks are stored once and counted by
// reference. A new chunk is looked up by a fingerprint of a few words spread over it and confirmed
// by a byte compare, so that data nothing else matches is never hashed whole; where many stored
// chunks share a fingerprint (data that differs only between the sampled words), the chunks past
// the first few are found by a 64-bit hash of all their bytes instead. Chunk payloads live in
// memory frames, each the size of its chunk, up to the resident limit; beyond it the least
// recently used payloads spill, a batch at a time and in one write per run of neighbouring slots,
// to an anonymous sparse temporary file (created on first need, unlinked at once), in slots of
// their size class (small chunks share a page; freed slots are reused, and the file is cut back
// once empty), from which they are read back on demand. Tests write gigabytes of blocks that
// differ in their first bytes only, or that are all different; both stay within the limit.
//
// residentBytes() is the memory held by payload frames (the bounded part). metadataBytes() is the
// bookkeeping per chunk (about 0.5 % of the unique data).
//
// Thread-safe (one internal mutex); a store may be shared by the cartridges of several drives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace sim {

uint64_t hashBytes(const uint8_t* p, size_t n, uint64_t seed = 0);
// The fingerprint by which the store looks chunks up: all of a short chunk, 16 words of a longer one.
uint64_t sampleBytes(const uint8_t* p, size_t n);
// Bytes that n bytes take on tape when the drive compresses: an order-0 entropy estimate.
uint32_t packedEstimate(const uint8_t* p, size_t n);

class ContentStore {
public:
    static constexpr size_t kChunkBytes = 8192;
    static constexpr uint32_t kNoChunk = 0xFFFFFFFFu;

    struct Options {
        size_t residentLimit = size_t(64) << 20;  // payload memory, bytes
        std::string spillFolder;                  // empty: $TMPDIR, else /tmp
    };

    ContentStore();
    explicit ContentStore(Options o);
    ~ContentStore();
    ContentStore(const ContentStore&) = delete;
    ContentStore& operator=(const ContentStore&) = delete;

    // Stores one chunk (1..kChunkBytes bytes) with one reference; kNoChunk when the spill file
    // cannot be written.
    uint32_t intern(const uint8_t* data, size_t n);
    void retain(uint32_t id);
    void release(uint32_t id);
    size_t length(uint32_t id) const;
    // Copies the whole chunk to out (length(id) bytes); false on a spill read error.
    bool read(uint32_t id, uint8_t* out);
    // Copies n bytes of the chunk from offset on (offset + n <= length(id)).
    bool read(uint32_t id, size_t offset, size_t n, uint8_t* out);
    // packedEstimate of the chunk, worked out once per chunk.
    uint32_t compressedLength(uint32_t id);

    size_t residentBytes() const;
    size_t residentLimit() const { return byteLimit_; }
    size_t metadataBytes() const;
    uint64_t spilledBytes() const;
    // Disk space the spill file takes (its allocated blocks), 0 before it exists.
    uint64_t spillDiskBytes() const;
    size_t chunkCount() const;  // live chunks
    std::string lastError() const;

private:
    struct Chunk;
    uint32_t allocChunk();
    int32_t allocFrame(size_t n);
    void freeFrame(Chunk& c);
    bool makeRoom(size_t n);
    bool spillBatch(const std::vector<uint32_t>& victims);
    void lruUnlink(uint32_t id);
    void lruPushFront(uint32_t id);
    bool ensureSpillFile();
    static constexpr size_t kMinSlotBytes = 512;
    static constexpr int kSlotClasses = 5;  // slots of 512, 1 Ki, 2 Ki, 4 Ki bytes and whole pages
    static int slotClass(size_t n);
    int64_t takeSlot(int cls);
    size_t spillFreeCapacity() const;
    bool spillWrite(int64_t slot, const uint8_t* p, size_t n);
    bool spillRead(int64_t slot, uint8_t* p, size_t n);
    void growTable();
    void link(uint32_t id);
    void unlink(uint32_t id);
    // The chunk's bytes: its frame, or a copy read back from the spill file (valid until the next
    // call); nullptr on a read error.
    const uint8_t* bytesOf(uint32_t id);
    bool sameBytes(uint32_t id, const uint8_t* data, size_t n);

    mutable std::mutex m_;
    Options opt_;
    size_t byteLimit_;
    std::vector<Chunk> chunks_;
    std::vector<uint32_t> freeChunks_;
    std::vector<uint32_t> buckets_;  // chunk id + 1 heads of hash chains; 0 = empty
    // Fingerprints whose chunks past the first few are keyed by their whole hash, and how many.
    std::unordered_map<uint64_t, uint32_t> crowded_;
    size_t liveChunks_ = 0;
    std::vector<std::unique_ptr<uint8_t[]>> frames_;
    std::vector<int32_t> freeFrames_;
    size_t residentBytes_ = 0;
    uint32_t lruHead_ = kNoChunk, lruTail_ = kNoChunk;
    int fd_ = -1;
    int64_t nextPage_ = 0;
    std::vector<int64_t> freeSlots_[kSlotClasses];  // free byte offsets per slot class
    uint64_t spilled_ = 0;
    // The last spilled chunks read back (a block of small records reads a chunk piece by piece).
    static constexpr int kReadBack = 4;
    uint32_t readBackId_[kReadBack] = {kNoChunk, kNoChunk, kNoChunk, kNoChunk};
    std::unique_ptr<uint8_t[]> readBack_[kReadBack];
    int readBackNext_ = 0;
    std::string error_;
};

}  // namespace sim
