#include "sim/content_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sim {

namespace {

// A 64-bit hash in the manner of the public xxHash64 design: four accumulators over 32-byte
// stripes, then a final avalanche.
constexpr uint64_t P1 = 11400714785074694791ULL;
constexpr uint64_t P2 = 14029467366897019727ULL;
constexpr uint64_t P3 = 1609587929392839161ULL;
constexpr uint64_t P4 = 9650029242287828579ULL;
constexpr uint64_t P5 = 2870177450012600261ULL;

inline uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint64_t round(uint64_t acc, uint64_t in) { return rotl(acc + in * P2, 31) * P1; }
inline uint64_t merge(uint64_t acc, uint64_t v) { return (acc ^ round(0, v)) * P1 + P4; }
inline uint64_t avalanche(uint64_t h) {
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

}  // namespace

uint64_t hashBytes(const uint8_t* p, size_t n, uint64_t seed) {
    const uint8_t* end = p + n;
    uint64_t h;
    if (n >= 32) {
        uint64_t v1 = seed + P1 + P2, v2 = seed + P2, v3 = seed, v4 = seed - P1;
        const uint8_t* limit = end - 32;
        do {
            v1 = round(v1, load64(p));
            v2 = round(v2, load64(p + 8));
            v3 = round(v3, load64(p + 16));
            v4 = round(v4, load64(p + 24));
            p += 32;
        } while (p <= limit);
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge(h, v1);
        h = merge(h, v2);
        h = merge(h, v3);
        h = merge(h, v4);
    } else {
        h = seed + P5;
    }
    h += static_cast<uint64_t>(n);
    for (; p + 8 <= end; p += 8) h = rotl(h ^ round(0, load64(p)), 27) * P1 + P4;
    if (p + 4 <= end) {
        h = rotl(h ^ (uint64_t(load32(p)) * P1), 23) * P2 + P3;
        p += 4;
    }
    for (; p < end; ++p) h = rotl(h ^ (*p * P5), 11) * P1;
    return avalanche(h);
}

uint64_t sampleBytes(const uint8_t* p, size_t n) {
    constexpr int kWords = 16;
    if (n <= kWords * 8) return hashBytes(p, n, 0x5EED);
    // Words at even steps from the first eight bytes on, and the last eight.
    const size_t last = n - 8, step = last / (kWords - 1);
    uint64_t h = P5 + n;
    for (int i = 0; i < kWords - 1; ++i) h = rotl((h ^ load64(p + size_t(i) * step)) * P1, 31);
    h = rotl((h ^ load64(p + last)) * P1, 31);
    return avalanche(h);
}

uint32_t packedEstimate(const uint8_t* p, size_t n) {
    uint32_t counts[256] = {};
    for (size_t i = 0; i < n; ++i) ++counts[p[i]];
    // The terms k * log2(k / n) met so far, kept per thread for the last length (NaN: not yet
    // worked out): most chunks and records of a tape have one length, and the logarithms cost
    // more than the rest of the estimate. A count of 0 adds nothing.
    struct Terms {
        size_t n = 0;
        std::vector<double> term;
    };
    thread_local Terms terms[2];  // the last two lengths (a long block's chunks and its last one)
    thread_local int latest = 0;
    if (terms[latest].n != n) {
        latest ^= 1;
        if (terms[latest].n != n) {
            terms[latest].n = n;
            terms[latest].term.assign(n + 1, std::numeric_limits<double>::quiet_NaN());
            terms[latest].term[0] = 0;
        }
    }
    double* term = terms[latest].term.data();
    double bits = 0;
    for (uint32_t k : counts) {
        double t = term[k];
        if (t != t) t = term[k] = double(k) * std::log2(double(k) / double(n));
        bits -= t;
    }
    // Entropy coding cannot beat the order-0 estimate by much on test patterns, nor expand data
    // by more than a few bytes.
    return static_cast<uint32_t>(std::min<double>(double(n), std::ceil(bits / 8.0) + 4.0));
}

namespace {
// Candidates with one fingerprint compared byte by byte before the whole hash decides.
constexpr unsigned kDirectCompares = 4;
// What one spill write carries at most: eviction frees this much at once.
constexpr size_t kSpillBatchBytes = size_t(1) << 20;
constexpr uint16_t kByWhole = 0x8000;  // Chunk::len flag: keyed by the whole hash
}  // namespace

struct ContentStore::Chunk {
    uint64_t key = 0;        // the fingerprint, or the whole hash (kByWhole)
    int64_t slot = -1;       // byte offset of its spill slot, -1 none
    uint32_t refs = 0;       // 0: free
    uint32_t next = 0;       // next chunk id + 1 in the hash chain
    uint32_t lruPrev = kNoChunk, lruNext = kNoChunk;
    int32_t frame = -1;      // payload frame, -1 none
    uint16_t len = 0;        // 1..kChunkBytes, | kByWhole
    uint16_t packed = 0xFFFF;  // compressed length estimate, 0xFFFF unknown
    size_t size() const { return len & ~kByWhole; }
    bool byWhole() const { return (len & kByWhole) != 0; }
};

ContentStore::ContentStore() : ContentStore(Options{}) {}

ContentStore::ContentStore(Options o) : opt_(std::move(o)) {
    byteLimit_ = std::max<size_t>(opt_.residentLimit, 8 * kChunkBytes);
    buckets_.assign(1024, 0);
}

ContentStore::~ContentStore() {
    if (fd_ >= 0) ::close(fd_);
}

std::string ContentStore::lastError() const {
    std::lock_guard<std::mutex> g(m_);
    return error_;
}

size_t ContentStore::residentBytes() const {
    std::lock_guard<std::mutex> g(m_);
    return residentBytes_;
}

size_t ContentStore::metadataBytes() const {
    std::lock_guard<std::mutex> g(m_);
    size_t readBack = 0;
    for (const auto& b : readBack_)
        if (b) readBack += kChunkBytes;
    return chunks_.capacity() * sizeof(Chunk) + buckets_.capacity() * sizeof(uint32_t) +
           freeChunks_.capacity() * sizeof(uint32_t) + spillFreeCapacity() * sizeof(int64_t) +
           frames_.capacity() * sizeof(frames_[0]) + freeFrames_.capacity() * sizeof(int32_t) +
           crowded_.size() * 32 + crowded_.bucket_count() * sizeof(void*) + readBack;
}

uint64_t ContentStore::spilledBytes() const {
    std::lock_guard<std::mutex> g(m_);
    return spilled_;
}

size_t ContentStore::chunkCount() const {
    std::lock_guard<std::mutex> g(m_);
    return liveChunks_;
}

void ContentStore::lruUnlink(uint32_t id) {
    Chunk& c = chunks_[id];
    if (c.lruPrev != kNoChunk) chunks_[c.lruPrev].lruNext = c.lruNext; else lruHead_ = c.lruNext;
    if (c.lruNext != kNoChunk) chunks_[c.lruNext].lruPrev = c.lruPrev; else lruTail_ = c.lruPrev;
    c.lruPrev = c.lruNext = kNoChunk;
}

void ContentStore::lruPushFront(uint32_t id) {
    Chunk& c = chunks_[id];
    c.lruPrev = kNoChunk;
    c.lruNext = lruHead_;
    if (lruHead_ != kNoChunk) chunks_[lruHead_].lruPrev = id;
    lruHead_ = id;
    if (lruTail_ == kNoChunk) lruTail_ = id;
}

bool ContentStore::ensureSpillFile() {
    if (fd_ >= 0) return true;
    std::string folder = opt_.spillFolder;
    if (folder.empty()) {
        const char* t = std::getenv("TMPDIR");
        folder = (t && *t) ? t : "/tmp";
    }
    std::string tmpl = folder + "/vrk-tape-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error_ = "cannot create the tape spill file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    ::unlink(name.data());  // anonymous: gone with the store
    fd_ = fd;
    return true;
}

bool ContentStore::spillWrite(int64_t slot, const uint8_t* p, size_t n) {
    off_t off = static_cast<off_t>(slot);
    while (n > 0) {
        ssize_t w = ::pwrite(fd_, p, n, off);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error_ = std::string("tape spill file write failed: ") + std::strerror(errno);
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        off += w;
    }
    return true;
}

bool ContentStore::spillRead(int64_t slot, uint8_t* p, size_t n) {
    off_t off = static_cast<off_t>(slot);
    while (n > 0) {
        ssize_t r = ::pread(fd_, p, n, off);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            error_ = std::string("tape spill file read failed: ") + (r == 0 ? "short file" : std::strerror(errno));
            return false;
        }
        p += r;
        n -= static_cast<size_t>(r);
        off += r;
    }
    return true;
}

int ContentStore::slotClass(size_t n) {
    int cls = 0;
    while (cls < kSlotClasses - 1 && (kMinSlotBytes << cls) < n) ++cls;
    return cls;
}

int64_t ContentStore::takeSlot(int cls) {
    std::vector<int64_t>& free = freeSlots_[cls];
    if (free.empty()) {
        // Small chunks share a page of the file, each in a slot of its own size class: a tape of
        // small blocks would otherwise take a file-system block per block on the disk.
        int64_t page;
        std::vector<int64_t>& pages = freeSlots_[kSlotClasses - 1];
        if (!pages.empty()) {
            page = pages.back();
            pages.pop_back();
        } else {
            page = nextPage_++ * static_cast<int64_t>(kChunkBytes);
        }
        if (cls == kSlotClasses - 1) return page;
        const int64_t size = static_cast<int64_t>(kMinSlotBytes) << cls;
        for (int64_t at = page + static_cast<int64_t>(kChunkBytes) - size; at > page; at -= size) free.push_back(at);
        return page;
    }
    const int64_t slot = free.back();
    free.pop_back();
    return slot;
}

size_t ContentStore::spillFreeCapacity() const {
    size_t n = 0;
    for (const auto& v : freeSlots_) n += v.capacity();
    return n;
}

uint64_t ContentStore::spillDiskBytes() const {
    std::lock_guard<std::mutex> g(m_);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_blocks) * 512u;
}

// Writes the victims' payloads to slots of their own, one system call per run of neighbouring
// slots (each slot filled out to its size so that the run has no gaps); the victims keep their
// frames until the whole batch is written.
bool ContentStore::spillBatch(const std::vector<uint32_t>& victims) {
    if (!ensureSpillFile()) return false;
    struct Placed {
        int64_t slot;
        uint32_t id;
    };
    std::vector<Placed> placed;
    placed.reserve(victims.size());
    for (uint32_t id : victims) placed.push_back({takeSlot(slotClass(chunks_[id].size())), id});
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.slot < b.slot; });
    static const uint8_t zeros[kChunkBytes] = {};
    constexpr size_t kMaxIov = 512;
    std::vector<iovec> iov;
    iov.reserve(kMaxIov + 2);
    bool ok = true;
    for (size_t i = 0; i < placed.size() && ok;) {
        const int64_t start = placed[i].slot;
        int64_t end = start;
        iov.clear();
        for (; i < placed.size() && placed[i].slot == end && iov.size() < kMaxIov; ++i) {
            const Chunk& c = chunks_[placed[i].id];
            const size_t slotBytes = slotClass(c.size()) == kSlotClasses - 1 ? kChunkBytes
                                                                             : kMinSlotBytes << slotClass(c.size());
            iov.push_back({frames_[c.frame].get(), c.size()});
            if (slotBytes > c.size()) iov.push_back({const_cast<uint8_t*>(zeros), slotBytes - c.size()});
            end += static_cast<int64_t>(slotBytes);
        }
        // Nothing needs the padding after the run's last chunk.
        if (iov.back().iov_base == zeros) iov.pop_back();
        size_t first = 0;
        off_t off = static_cast<off_t>(start);
        while (first < iov.size()) {
            ssize_t w = ::pwritev(fd_, iov.data() + first, static_cast<int>(iov.size() - first), off);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                error_ = std::string("tape spill file write failed: ") + std::strerror(errno);
                ok = false;
                break;
            }
            off += w;
            for (size_t done = static_cast<size_t>(w); done > 0;) {
                if (done >= iov[first].iov_len) {
                    done -= iov[first].iov_len;
                    ++first;
                } else {
                    iov[first].iov_base = static_cast<uint8_t*>(iov[first].iov_base) + done;
                    iov[first].iov_len -= done;
                    done = 0;
                }
            }
        }
    }
    if (!ok) {
        for (const Placed& p : placed) freeSlots_[slotClass(chunks_[p.id].size())].push_back(p.slot);
        return false;
    }
    for (const Placed& p : placed) {
        Chunk& c = chunks_[p.id];
        c.slot = p.slot;
        spilled_ += c.size();
        lruUnlink(p.id);
        freeFrame(c);
    }
    return true;
}

// Makes room for n more resident bytes: the least recently used payloads spill, at least a batch
// of them, so that a tape written past the limit costs one write per batch and not per chunk.
bool ContentStore::makeRoom(size_t n) {
    if (residentBytes_ + n <= byteLimit_) return true;
    const size_t need = residentBytes_ + n - byteLimit_;
    const size_t goal = std::max(need, std::min(kSpillBatchBytes, byteLimit_ / 8));
    std::vector<uint32_t> victims;
    size_t freed = 0;
    for (uint32_t id = lruTail_; id != kNoChunk && freed < goal; id = chunks_[id].lruPrev) {
        victims.push_back(id);
        freed += chunks_[id].size();
    }
    if (freed < need) return false;
    return spillBatch(victims);
}

int32_t ContentStore::allocFrame(size_t n) {
    if (!makeRoom(n)) return -1;
    int32_t f;
    if (!freeFrames_.empty()) {
        f = freeFrames_.back();
        freeFrames_.pop_back();
    } else {
        f = static_cast<int32_t>(frames_.size());
        frames_.emplace_back();
    }
    // A frame holds its chunk's bytes only: tapes of small blocks stay in memory as long as
    // their bytes fit, rather than a whole chunk's worth each.
    frames_[f].reset(new uint8_t[n]);  // filled by the caller
    residentBytes_ += n;
    return f;
}

void ContentStore::freeFrame(Chunk& c) {
    frames_[c.frame].reset();
    freeFrames_.push_back(c.frame);
    residentBytes_ -= c.size();
    c.frame = -1;
}

uint32_t ContentStore::allocChunk() {
    if (!freeChunks_.empty()) {
        uint32_t id = freeChunks_.back();
        freeChunks_.pop_back();
        return id;
    }
    chunks_.emplace_back();
    return static_cast<uint32_t>(chunks_.size() - 1);
}

void ContentStore::link(uint32_t id) {
    Chunk& c = chunks_[id];
    uint32_t& head = buckets_[c.key & (buckets_.size() - 1)];
    c.next = head;
    head = id + 1;
}

void ContentStore::unlink(uint32_t id) {
    Chunk& c = chunks_[id];
    uint32_t* link = &buckets_[c.key & (buckets_.size() - 1)];
    while (*link != 0 && *link != id + 1) link = &chunks_[*link - 1].next;
    if (*link == id + 1) *link = c.next;
}

void ContentStore::growTable() {
    buckets_.assign(buckets_.size() * 2, 0);
    for (uint32_t id = 0; id < chunks_.size(); ++id)
        if (chunks_[id].refs != 0) link(id);
}

const uint8_t* ContentStore::bytesOf(uint32_t id) {
    Chunk& c = chunks_[id];
    if (c.frame >= 0) return frames_[c.frame].get();
    for (int i = 0; i < kReadBack; ++i)
        if (readBackId_[i] == id) return readBack_[i].get();
    const int i = readBackNext_;
    readBackNext_ = (readBackNext_ + 1) % kReadBack;
    if (!readBack_[i]) readBack_[i] = std::make_unique<uint8_t[]>(kChunkBytes);
    readBackId_[i] = kNoChunk;
    if (!spillRead(c.slot, readBack_[i].get(), c.size())) return nullptr;
    readBackId_[i] = id;
    return readBack_[i].get();
}

bool ContentStore::sameBytes(uint32_t id, const uint8_t* data, size_t n) {
    const uint8_t* p = bytesOf(id);
    return p && std::memcmp(p, data, n) == 0;
}

uint32_t ContentStore::intern(const uint8_t* data, size_t n) {
    if (n == 0 || n > kChunkBytes) return kNoChunk;
    const uint64_t sample = sampleBytes(data, n);
    std::lock_guard<std::mutex> g(m_);
    auto hit = [&](uint32_t id) {
        Chunk& c = chunks_[id];
        ++c.refs;
        if (c.frame >= 0) {
            lruUnlink(id);
            lruPushFront(id);
        }
        return id;
    };
    // The chunks keyed by this fingerprint: few, each compared.
    unsigned direct = 0;
    for (uint32_t link = buckets_[sample & (buckets_.size() - 1)]; link != 0; link = chunks_[link - 1].next) {
        const uint32_t id = link - 1;
        const Chunk& c = chunks_[id];
        if (c.key != sample || c.byWhole() || c.size() != n) continue;
        ++direct;
        if (sameBytes(id, data, n)) return hit(id);
    }
    // Past them, the chunks of a crowded fingerprint are found by their whole hash.
    uint64_t whole = 0;
    const bool crowded = !crowded_.empty() && crowded_.count(sample) != 0;
    if (crowded || direct >= kDirectCompares) {
        whole = hashBytes(data, n);
        if (crowded)
            for (uint32_t link = buckets_[whole & (buckets_.size() - 1)]; link != 0; link = chunks_[link - 1].next) {
                const uint32_t id = link - 1;
                const Chunk& c = chunks_[id];
                if (c.key == whole && c.byWhole() && c.size() == n && sameBytes(id, data, n)) return hit(id);
            }
    }
    int32_t frame = allocFrame(n);
    if (frame < 0) return kNoChunk;
    uint32_t id = allocChunk();
    Chunk& c = chunks_[id];
    c = Chunk{};
    c.refs = 1;
    c.len = static_cast<uint16_t>(n);
    if (direct >= kDirectCompares) {
        c.key = whole;
        c.len |= kByWhole;
        ++crowded_[sample];
    } else {
        c.key = sample;
    }
    c.frame = frame;
    std::memcpy(frames_[frame].get(), data, n);
    lruPushFront(id);
    link(id);
    if (++liveChunks_ > buckets_.size()) growTable();
    return id;
}

void ContentStore::retain(uint32_t id) {
    std::lock_guard<std::mutex> g(m_);
    if (id < chunks_.size() && chunks_[id].refs > 0) ++chunks_[id].refs;
}

void ContentStore::release(uint32_t id) {
    std::lock_guard<std::mutex> g(m_);
    if (id >= chunks_.size() || chunks_[id].refs == 0) return;
    Chunk& c = chunks_[id];
    if (--c.refs > 0) return;
    unlink(id);
    if (c.byWhole()) {
        // Its fingerprint counts one crowded chunk less (a chunk that cannot be read back leaves
        // the count high, which costs lookups of that fingerprint a whole hash, nothing more).
        if (const uint8_t* p = bytesOf(id)) {
            auto it = crowded_.find(sampleBytes(p, c.size()));
            if (it != crowded_.end() && --it->second == 0) crowded_.erase(it);
        }
    }
    for (int i = 0; i < kReadBack; ++i)
        if (readBackId_[i] == id) readBackId_[i] = kNoChunk;
    if (c.frame >= 0) {
        lruUnlink(id);
        freeFrame(c);
    }
    if (c.slot >= 0) {
        // Freed slots are reused by their size class; no hole is punched per chunk (on a disk
        // mounted with discard each punch waits for the device, and a rewritten tape frees
        // millions). Once nothing lives in the file it is cut back to nothing.
        freeSlots_[slotClass(c.size())].push_back(c.slot);
        spilled_ -= c.size();
        if (spilled_ == 0 && fd_ >= 0 && ::ftruncate(fd_, 0) == 0) {
            for (auto& v : freeSlots_) v.clear();
            nextPage_ = 0;
        }
    }
    c = Chunk{};
    freeChunks_.push_back(id);
    --liveChunks_;
}

size_t ContentStore::length(uint32_t id) const {
    std::lock_guard<std::mutex> g(m_);
    return id < chunks_.size() ? chunks_[id].size() : 0;
}

bool ContentStore::read(uint32_t id, uint8_t* out) {
    std::lock_guard<std::mutex> g(m_);
    if (id >= chunks_.size() || chunks_[id].refs == 0) return false;
    Chunk& c = chunks_[id];
    if (c.frame >= 0) {
        std::memcpy(out, frames_[c.frame].get(), c.size());
        lruUnlink(id);
        lruPushFront(id);
        return true;
    }
    for (int i = 0; i < kReadBack; ++i)
        if (readBackId_[i] == id) {
            std::memcpy(out, readBack_[i].get(), c.size());
            return true;
        }
    // Read straight to the caller: a spilled chunk does not push hot chunks out of memory.
    return spillRead(c.slot, out, c.size());
}

bool ContentStore::read(uint32_t id, size_t offset, size_t n, uint8_t* out) {
    std::lock_guard<std::mutex> g(m_);
    if (id >= chunks_.size() || chunks_[id].refs == 0 || offset + n > chunks_[id].size()) return false;
    Chunk& c = chunks_[id];
    if (c.frame >= 0) {
        lruUnlink(id);
        lruPushFront(id);
    }
    // A piece of a spilled chunk: the chunk is read back whole, for the pieces that follow.
    const uint8_t* p = bytesOf(id);
    if (!p) return false;
    std::memcpy(out, p + offset, n);
    return true;
}

uint32_t ContentStore::compressedLength(uint32_t id) {
    std::lock_guard<std::mutex> g(m_);
    if (id >= chunks_.size() || chunks_[id].refs == 0) return 0;
    Chunk& c = chunks_[id];
    if (c.packed != 0xFFFF) return c.packed;
    const uint8_t* p = bytesOf(id);
    if (!p) return static_cast<uint32_t>(c.size());
    c.packed = static_cast<uint16_t>(packedEstimate(p, c.size()));
    return c.packed;
}

}  // namespace sim
