// The cartridge and its medium: partitions of logical objects (data blocks of 1 to 0xFFFFFF bytes
// and filemarks) from BOP to EOD, with the early-warning point and the physical end of each
// partition, the medium's kind and flags, and its medium auxiliary memory. Everything that belongs
// to the cartridge (data, partitions, early-warning position, attributes) survives an unload and a
// reload; a cartridge can be saved to and loaded from a tape image (sim/tape_image.h).
//
// Positions count objects from BOP: blocks and filemarks are one object each, EOD is the object
// count. Writing at a position truncates everything from there on.
#pragma once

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
    uint32_t length = 0;      // data bytes; 0 for a filemark
    uint32_t firstRef = 0;    // first chunk reference in Partition::refs_
    uint64_t tapeEnd = 0;     // physical bytes from BOP to the end of this object
    uint64_t headOffset = 0;  // first bytes of the block, in Partition::heads_
    uint32_t filemarksBefore = 0;
    bool filemark = false;
    bool isFilemark() const { return filemark; }
};

class Partition {
public:
    // A block's first kHeadBytes stay with the block (they carry the per-block tags of most tests
    // and rarely repeat); the rest goes to the content store in whole chunks.
    static constexpr uint32_t kHeadBytes = 64;

    Partition() = default;
    Partition(uint64_t capacityBytes, uint64_t earlyWarningBytes)
        : capacity_(capacityBytes), earlyWarning_(earlyWarningBytes) {}
    Partition(const Partition&) = delete;
    Partition& operator=(const Partition&) = delete;
    Partition(Partition&&) = default;
    Partition& operator=(Partition&&) = default;

    size_t size() const { return objects_.size(); }  // EOD position
    const TapeObject& at(size_t i) const { return objects_[i]; }
    uint64_t tapeOffset(size_t pos) const { return pos == 0 ? 0 : objects_[pos - 1].tapeEnd; }
    uint64_t usedBytes() const { return tapeOffset(objects_.size()); }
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
    // Appends a block made of references that the caller already holds (image loading).
    void appendBlockRefs(const uint8_t* head, uint32_t n, const uint32_t* refs, uint64_t tapeBytes);
    void appendFilemark(uint64_t tapeBytes);
    // Copies the first n bytes of block pos (n <= its length); false on a store read error.
    bool readBlock(size_t pos, uint8_t* out, uint32_t n, ContentStore& store) const;
    // Chunk references of block pos (count = chunksOf(length)).
    const uint32_t* refs(size_t pos) const { return refs_.data() + objects_[pos].firstRef; }
    const uint8_t* head(size_t pos) const { return heads_.data() + objects_[pos].headOffset; }
    static uint32_t chunksOf(uint32_t length) {
        return length <= kHeadBytes
                   ? 0
                   : uint32_t((length - kHeadBytes + ContentStore::kChunkBytes - 1) / ContentStore::kChunkBytes);
    }
    // Estimated bytes block pos takes on tape when the drive compresses.
    uint64_t packedLength(size_t pos, ContentStore& store) const;
    // Changes what the last object takes on tape (compression is known after the data is stored).
    void setLastTapeBytes(uint64_t tapeBytes) {
        if (!objects_.empty()) objects_.back().tapeEnd = tapeOffset(objects_.size() - 1) + tapeBytes;
    }
    size_t metadataBytes() const {
        return objects_.capacity() * sizeof(TapeObject) + refs_.capacity() * 4 + heads_.capacity();
    }

private:
    TapeObject nextObject(uint32_t length, bool filemark, uint64_t tapeBytes) const;
    std::vector<TapeObject> objects_;
    std::vector<uint32_t> refs_;
    std::vector<uint8_t> heads_;
    uint64_t capacity_ = 0;
    uint64_t earlyWarning_ = 0;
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
