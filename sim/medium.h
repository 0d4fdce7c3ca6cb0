// The cartridge and its medium: partitions of logical objects (data blocks of 1 to 0xFFFFFF bytes
// and filemarks) from BOP to EOD, with the early-warning point and the physical end of each
// partition, the medium's kind and flags, and its medium auxiliary memory. Everything that belongs
// to the cartridge (data, partitions, early-warning position, attributes) survives an unload and a
// reload; a cartridge can be saved to and loaded from a tape image (sim/tape_image.h).
//
// Positions count objects from BOP: blocks and filemarks are one object each, EOD is the object
// count. Writing at a position truncates everything from there on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/content_store.h"

namespace sim {

enum class MediumKind : uint8_t {
    Data,          // a data cartridge (blank when it holds nothing)
    Degaussed,     // no format written yet: reads as blank, writable
    Cleaning,      // a cleaning cartridge
    Incompatible,  // a cartridge the drive cannot use
};

const char* mediumKindName(MediumKind k);

// What a cleaning cartridge cleans with: which of the two a drive takes is the drive's own rule
// (Profile::refusesClothCleaning).
enum class CleaningMedia : uint8_t { Abrasive, Cloth };

struct TapeObject {
    uint32_t length = 0;  // data bytes; 0 for a filemark
    bool filemark = false;
    bool isFilemark() const { return filemark; }
};

// A growing array in fixed segments: a long tape's index is never copied to grow, and at most one
// segment stands unused.
template <class T>
class SegmentedArray {
public:
    static constexpr size_t kSegment = 4096;
    size_t size() const { return size_; }
    T& operator[](size_t i) { return segments_[i / kSegment][i % kSegment]; }
    const T& operator[](size_t i) const { return segments_[i / kSegment][i % kSegment]; }
    T& back() { return (*this)[size_ - 1]; }
    void push_back(const T& v) {
        if (size_ == segments_.size() * kSegment) segments_.push_back(std::make_unique<T[]>(kSegment));
        (*this)[size_++] = v;
    }
    // Shrinks to n elements (n <= size()).
    void shrink(size_t n) {
        size_ = std::min(n, size_);
        segments_.resize((size_ + kSegment - 1) / kSegment);
    }
    size_t capacityBytes() const {
        return segments_.size() * kSegment * sizeof(T) + segments_.capacity() * sizeof(segments_[0]);
    }

private:
    std::vector<std::unique_ptr<T[]>> segments_;
    size_t size_ = 0;
};

// A partition keeps each block's bytes in two streams of chunks of the content store: the heads
// (the first kHeadBytes, which carry the per-block tags of most tests and rarely repeat) one after
// the other, and the rests. A rest of up to kPackedBytes follows the one before it in a shared
// chunk, so a tape of small records costs a chunk per few dozen records and identical records
// make identical chunks; a longer rest starts a run of whole chunks of its own, as a large block
// written again and again must make the same chunks. The last chunk of each stream is the
// partition's own until it is full (it is stored when the next piece does not fit). Per object the
// partition keeps 8 bytes (length and kind, tape bytes); every kGroup objects a mark holds what
// is summed from the objects before (tape offset, filemarks, both streams' positions).
class Partition {
public:
    static constexpr uint32_t kHeadBytes = 64;
    static constexpr uint32_t kPackedBytes = ContentStore::kChunkBytes / 2;

    Partition() = default;
    Partition(uint64_t capacityBytes, uint64_t earlyWarningBytes)
        : capacity_(capacityBytes), earlyWarning_(earlyWarningBytes) {}
    Partition(const Partition&) = delete;
    Partition& operator=(const Partition&) = delete;
    Partition(Partition&&) = default;
    Partition& operator=(Partition&&) = default;

    size_t size() const { return entries_.size(); }  // EOD position
    TapeObject at(size_t i) const {
        const uint32_t w = entries_[i].word;
        return TapeObject{w & kLengthMask, (w & kFilemarkBit) != 0};
    }
    uint64_t tapeOffset(size_t pos) const;
    uint64_t usedBytes() const { return used_; }
    uint32_t filemarksBefore(size_t pos) const;

    uint64_t capacity() const { return capacity_; }
    uint64_t earlyWarning() const { return earlyWarning_; }
    void setGeometry(uint64_t capacityBytes, uint64_t earlyWarningBytes) {
        capacity_ = capacityBytes;
        earlyWarning_ = earlyWarningBytes;
    }

    // Drops the objects from pos on (their chunk references are released).
    void truncate(size_t pos, ContentStore& store);
    // Appends a block; tapeBytes is what it takes on tape. False when the store fails.
    bool appendBlock(const uint8_t* data, uint32_t n, uint64_t tapeBytes, ContentStore& store);
    // Appends a block given as its head and the chunks of the rest, cut as chunksOf says (image
    // loading); the caller keeps its references. False when the store fails.
    bool appendBlockChunks(const uint8_t* head, uint32_t n, const uint32_t* chunks, uint64_t tapeBytes,
                           ContentStore& store);
    void appendFilemark(uint64_t tapeBytes);
    // Copies the first n bytes of block pos (n <= its length); false on a store read error.
    bool readBlock(size_t pos, uint8_t* out, uint32_t n, ContentStore& store) const;
    // The chunks an image cuts a block's rest into: whole chunks after the head, the last shorter.
    static uint32_t chunksOf(uint32_t length) {
        return length <= kHeadBytes
                   ? 0
                   : uint32_t((length - kHeadBytes + ContentStore::kChunkBytes - 1) / ContentStore::kChunkBytes);
    }
    // Where the rest of block pos lies, one piece per chunk as chunksOf cuts it: a range of a chunk
    // of the store, or of the partition's own last chunk (kUnstored).
    struct Piece {
        uint32_t chunk;
        uint32_t offset;
        uint32_t length;
    };
    static constexpr uint32_t kUnstored = ContentStore::kNoChunk;
    void pieces(size_t pos, std::vector<Piece>& out) const;
    bool readPiece(const Piece& piece, uint8_t* out, ContentStore& store) const;
    // Estimated bytes block pos takes on tape when the drive compresses.
    uint64_t packedLength(size_t pos, ContentStore& store);
    // Changes what the last object takes on tape (compression is known after the data is stored).
    void setLastTapeBytes(uint64_t tapeBytes) {
        if (entries_.size() == 0) return;
        used_ -= entries_.back().tapeBytes;
        entries_.back().tapeBytes = static_cast<uint32_t>(tapeBytes);
        used_ += entries_.back().tapeBytes;
    }
    size_t metadataBytes() const;

private:
    static constexpr uint32_t kLengthMask = 0xFFFFFF;
    static constexpr uint32_t kFilemarkBit = 1u << 24;
    static constexpr uint32_t kHeadFreshBit = 1u << 25;  // the head starts a chunk
    static constexpr uint32_t kRestFreshBit = 1u << 26;  // the rest starts a chunk
    static constexpr size_t kGroup = 16;

    struct Entry {
        uint32_t word;       // length, kind and where its pieces start
        uint32_t tapeBytes;  // what it takes on tape
    };
    // A position in a stream: chunk `next` holds `used` bytes of it.
    struct Cursor {
        uint32_t next = 0;
        uint32_t used = 0;
    };
    struct Mark {
        uint64_t tapeStart;
        uint32_t filemarks;
        uint32_t headNext, restNext;
        uint16_t headUsed, restUsed;
    };
    struct Place {
        uint32_t chunk, offset;
    };
    struct Stream {
        std::vector<uint32_t> chunks;  // the stored chunks, in order
        std::vector<uint8_t> own;      // the bytes of chunk chunks.size(), not yet stored
        Cursor end;
    };
    static Place advance(Cursor& c, uint32_t bytes, bool fresh);
    static bool seal(Stream& s, ContentStore& store);
    static bool prepare(Stream& s, uint32_t bytes, bool& fresh, ContentStore& store);
    static void cut(Stream& s, Cursor at, ContentStore& store);
    static bool readFrom(const Stream& s, Place at, uint32_t n, uint8_t* out, ContentStore& store);
    void cursorsAt(size_t pos, Cursor& head, Cursor& rest) const;
    bool append(const uint8_t* head, uint32_t n, const uint8_t* rest, const uint32_t* restChunks, uint64_t tapeBytes,
                ContentStore& store);
    void pushEntry(uint32_t word, uint64_t tapeBytes);

    SegmentedArray<Entry> entries_;
    SegmentedArray<Mark> marks_;  // mark g: the sums before object g * kGroup
    Stream heads_, rests_;
    uint64_t used_ = 0;
    uint32_t filemarks_ = 0;
    uint64_t capacity_ = 0;
    uint64_t earlyWarning_ = 0;
    // The last short rest whose compressed size was worked out (records written again and again).
    std::vector<uint8_t> lastEstimated_;
    uint32_t lastEstimate_ = 0;
};

// One attribute of the medium auxiliary memory (format and meaning belong to the attribute
// commands).
struct MamAttribute {
    uint8_t format = 0;
    bool readOnly = false;
    std::vector<uint8_t> value;
};

struct CartridgeSpec {
    MediumKind kind = MediumKind::Data;
    std::string label = "VRK000";
    bool writeProtected = false;
    bool worm = false;
    uint8_t mediumType = 0;  // as MODE SENSE reports it
    uint8_t density = 0;     // density code the cartridge is formatted with
    uint64_t capacityBytes = uint64_t(64) << 20;
    // Distance from the physical end at which early warning begins (at least 1 MB).
    uint64_t earlyWarningMargin = uint64_t(2) << 20;
    uint32_t partitions = 1;
    // Cleaning cartridge: false makes one that every drive refuses and ejects (worn out); whether
    // its kind is refused is the drive's.
    bool cleaningAccepted = true;
    CleaningMedia cleaning = CleaningMedia::Abrasive;
};

class Cartridge {
public:
    Cartridge(const CartridgeSpec& spec, std::shared_ptr<ContentStore> store);
    ~Cartridge();
    Cartridge(const Cartridge&) = delete;
    Cartridge& operator=(const Cartridge&) = delete;

    static std::shared_ptr<Cartridge> make(const CartridgeSpec& spec, std::shared_ptr<ContentStore> store) {
        return std::make_shared<Cartridge>(spec, std::move(store));
    }

    MediumKind kind() const { return kind_; }
    const std::string& label() const { return label_; }
    bool writeProtected() const { return writeProtected_; }
    void setWriteProtected(bool on) { writeProtected_ = on; }
    bool worm() const { return worm_; }
    void setWorm(bool on) { worm_ = on; }
    bool cleaningAccepted() const { return cleaningAccepted_; }
    CleaningMedia cleaningMedia() const { return cleaning_; }
    void setCleaningMedia(CleaningMedia m) { cleaning_ = m; }
    uint8_t mediumType() const { return mediumType_; }
    void setMediumType(uint8_t t) { mediumType_ = t; }
    uint8_t density() const { return density_; }
    void setDensity(uint8_t d) { density_ = d; }
    uint32_t loadCount() const { return loadCount_; }
    void countLoad() { ++loadCount_; }
    void setLoadCount(uint32_t n) { loadCount_ = n; }

    ContentStore& store() { return *store_; }
    const std::shared_ptr<ContentStore>& storePtr() const { return store_; }
    size_t partitionCount() const { return partitions_.size(); }
    Partition& partition(size_t i) { return partitions_[i]; }
    const Partition& partition(size_t i) const { return partitions_[i]; }
    // Replaces the partition layout (the medium is formatted anew: all data is lost). The total
    // capacity is shared equally.
    void formatPartitions(uint32_t count);
    // Moves the early-warning point of every partition (distance from its physical end).
    void setEarlyWarningMargin(uint64_t bytes);
    uint64_t capacityBytes() const { return capacity_; }
    uint64_t earlyWarningMargin() const { return ewMargin_; }

    std::map<uint16_t, MamAttribute>& attributes() { return mam_; }
    const std::map<uint16_t, MamAttribute>& attributes() const { return mam_; }

    // Restores fields from an image (tape_image.cpp).
    void restoreHeader(MediumKind kind, const std::string& label, bool wp, bool worm, bool cleaningAccepted,
                       uint8_t mediumType, uint8_t density, uint64_t capacity, uint64_t ewMargin);
    void resetPartitions(std::vector<Partition> parts);

private:
    void releaseAll();
    MediumKind kind_;
    std::string label_;
    bool writeProtected_;
    bool worm_;
    bool cleaningAccepted_;
    CleaningMedia cleaning_;
    uint8_t mediumType_;
    uint8_t density_;
    uint64_t capacity_;
    uint64_t ewMargin_;
    uint32_t loadCount_ = 0;
    std::shared_ptr<ContentStore> store_;
    std::vector<Partition> partitions_;
    std::map<uint16_t, MamAttribute> mam_;
};

}  // namespace sim
