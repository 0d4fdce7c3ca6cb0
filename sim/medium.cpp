#include "sim/medium.h"

#include <algorithm>
#include <cstring>

namespace sim {

const char* mediumKindName(MediumKind k) {
    switch (k) {
        case MediumKind::Data: return "data";
        case MediumKind::Degaussed: return "degaussed";
        case MediumKind::Cleaning: return "cleaning";
        case MediumKind::Incompatible: return "incompatible";
    }
    return "?";
}

uint32_t Partition::filemarksBefore(size_t pos) const {
    if (pos == 0) return 0;
    const TapeObject& o = objects_[pos - 1];
    return o.filemarksBefore + (o.filemark ? 1 : 0);
}

void Partition::truncate(size_t pos, ContentStore& store) {
    if (pos >= objects_.size()) return;
    for (size_t i = pos; i < objects_.size(); ++i) {
        const TapeObject& o = objects_[i];
        uint32_t n = chunksOf(o.length);
        for (uint32_t k = 0; k < n; ++k) store.release(refs_[o.firstRef + k]);
    }
    const TapeObject& first = objects_[pos];
    refs_.resize(first.firstRef);
    heads_.resize(first.headOffset);
    objects_.resize(pos);
}

TapeObject Partition::nextObject(uint32_t length, bool filemark, uint64_t tapeBytes) const {
    TapeObject o;
    o.length = length;
    o.filemark = filemark;
    o.firstRef = static_cast<uint32_t>(refs_.size());
    o.headOffset = heads_.size();
    o.filemarksBefore = filemarksBefore(objects_.size());
    o.tapeEnd = usedBytes() + tapeBytes;
    return o;
}

bool Partition::appendBlock(const uint8_t* data, uint32_t n, uint64_t tapeBytes, ContentStore& store) {
    TapeObject o = nextObject(n, false, tapeBytes);
    uint32_t head = std::min(n, kHeadBytes);
    uint32_t chunks = chunksOf(n);
    for (uint32_t k = 0; k < chunks; ++k) {
        size_t off = kHeadBytes + size_t(k) * ContentStore::kChunkBytes;
        size_t len = std::min<size_t>(ContentStore::kChunkBytes, n - off);
        uint32_t id = store.intern(data + off, len);
        if (id == ContentStore::kNoChunk) {
            for (uint32_t j = o.firstRef; j < refs_.size(); ++j) store.release(refs_[j]);
            refs_.resize(o.firstRef);
            return false;
        }
        refs_.push_back(id);
    }
    heads_.insert(heads_.end(), data, data + head);
    objects_.push_back(o);
    return true;
}

void Partition::appendBlockRefs(const uint8_t* head, uint32_t n, const uint32_t* refs, uint64_t tapeBytes) {
    TapeObject o = nextObject(n, false, tapeBytes);
    refs_.insert(refs_.end(), refs, refs + chunksOf(n));
    heads_.insert(heads_.end(), head, head + std::min(n, kHeadBytes));
    objects_.push_back(o);
}

void Partition::appendFilemark(uint64_t tapeBytes) {
    objects_.push_back(nextObject(0, true, tapeBytes));
}

bool Partition::readBlock(size_t pos, uint8_t* out, uint32_t n, ContentStore& store) const {
    const TapeObject& o = objects_[pos];
    n = std::min(n, o.length);
    uint32_t head = std::min(n, kHeadBytes);
    std::memcpy(out, heads_.data() + o.headOffset, head);
    if (n <= kHeadBytes) return true;
    uint8_t tmp[ContentStore::kChunkBytes];
    uint32_t chunks = chunksOf(o.length);
    for (uint32_t k = 0; k < chunks; ++k) {
        size_t off = kHeadBytes + size_t(k) * ContentStore::kChunkBytes;
        if (off >= n) break;
        size_t len = std::min<size_t>(ContentStore::kChunkBytes, o.length - off);
        size_t want = std::min<size_t>(len, n - off);
        uint32_t id = refs_[o.firstRef + k];
        if (want == len) {
            if (!store.read(id, out + off)) return false;
        } else {
            if (!store.read(id, tmp)) return false;
            std::memcpy(out + off, tmp, want);
        }
    }
    return true;
}

uint64_t Partition::packedLength(size_t pos, ContentStore& store) const {
    const TapeObject& o = objects_[pos];
    uint64_t n = std::min(o.length, kHeadBytes);
    uint32_t chunks = chunksOf(o.length);
    for (uint32_t k = 0; k < chunks; ++k) n += store.compressedLength(refs_[o.firstRef + k]);
    return n;
}

Cartridge::Cartridge(const CartridgeSpec& spec, std::shared_ptr<ContentStore> store)
    : kind_(spec.kind),
      label_(spec.label),
      writeProtected_(spec.writeProtected),
      worm_(spec.worm),
      cleaningAccepted_(spec.cleaningAccepted),
      cleaning_(spec.cleaning),
      mediumType_(spec.mediumType),
      density_(spec.density),
      capacity_(spec.capacityBytes),
      ewMargin_(spec.earlyWarningMargin),
      store_(store ? std::move(store) : std::make_shared<ContentStore>()) {
    formatPartitions(std::max<uint32_t>(spec.partitions, 1));
}

Cartridge::~Cartridge() { releaseAll(); }

void Cartridge::releaseAll() {
    for (auto& p : partitions_) p.truncate(0, *store_);
}

void Cartridge::formatPartitions(uint32_t count) {
    releaseAll();
    partitions_.clear();
    count = std::max<uint32_t>(count, 1);
    uint64_t each = capacity_ / count;
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t margin = std::min(ewMargin_, each);
        partitions_.emplace_back(each, each - margin);
    }
}

void Cartridge::setEarlyWarningMargin(uint64_t bytes) {
    ewMargin_ = bytes;
    for (auto& p : partitions_) p.setGeometry(p.capacity(), p.capacity() - std::min(bytes, p.capacity()));
}

void Cartridge::restoreHeader(MediumKind kind, const std::string& label, bool wp, bool worm, bool cleaningAccepted,
                              uint8_t mediumType, uint8_t density, uint64_t capacity, uint64_t ewMargin) {
    kind_ = kind;
    label_ = label;
    writeProtected_ = wp;
    worm_ = worm;
    cleaningAccepted_ = cleaningAccepted;
    mediumType_ = mediumType;
    density_ = density;
    capacity_ = capacity;
    ewMargin_ = ewMargin;
}

void Cartridge::resetPartitions(std::vector<Partition> parts) {
    releaseAll();
    partitions_ = std::move(parts);
}

}  // namespace sim
