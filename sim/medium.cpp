/*
 * Stores the blocks and filemarks of a tape cartridge in partitions, each a list of entries plus
 * two byte streams: one takes up to kHeadBytes from the start of a block, the other takes its
 * rest. A stream is a row of chunks kept by id in a ContentStore, with the unfinished last one
 * held in `own`. An entry records lengths and flags but no position, so reading finds a block by
 * replaying advance() from the nearest Mark; writing must move the cursors through that same
 * function. The cartridge hands chunk references back through truncate() before it drops or
 * replaces partitions.
 */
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

namespace {
constexpr uint32_t kChunk = ContentStore::kChunkBytes;
// Rounds up: 0 bytes take 0 chunks, kChunk bytes take 1, kChunk + 1 bytes take 2.
uint32_t chunkCount(uint32_t restBytes) { return (restBytes + kChunk - 1) / kChunk; }
}  // namespace

// Moves the cursor past a piece of `bytes` bytes and says where the piece starts: a short piece
// follows the one before in its chunk unless it is fresh; a long one starts whole chunks.
Partition::Place Partition::advance(Cursor& c, uint32_t bytes, bool fresh) {
    // Nothing here checks that a short piece fits its chunk: prepare() decides that when writing,
    // and the entry's fresh bit repeats the decision on replay.
    if (bytes <= kPackedBytes) {
        if (fresh && c.used > 0) {
            ++c.next;
            c.used = 0;
        }
        const Place at{c.next, c.used};
        c.used += bytes;
        return at;
    }
    // From {5, 40}, a piece of 2 * kChunk + 1 bytes starts at {6, 0} and leaves the cursor at {9,
    // 0}.
    if (c.used > 0) {
        ++c.next;
        c.used = 0;
    }
    const Place at{c.next, 0};
    c.next += chunkCount(bytes);
    return at;
}

// Stores the stream's own chunk (it keeps its place in the stream).
bool Partition::seal(Stream& s, ContentStore& store) {
    if (s.own.empty()) return true;
    const uint32_t id = store.intern(s.own.data(), s.own.size());
    // On failure the own bytes stay as they were, so the stream still reads correctly.
    if (id == ContentStore::kNoChunk) return false;
    s.chunks.push_back(id);
    s.own.clear();
    return true;
}

// Where a short piece goes: after the stream's own bytes when it fits there, else fresh, in a chunk
// of its own after the own chunk is stored.
bool Partition::prepare(Stream& s, uint32_t bytes, bool& fresh, ContentStore& store) {
    // An empty own chunk always means fresh: after a seal or a cut the cursor may still point into
    // a stored chunk, which takes no more bytes.
    fresh = s.own.empty() || s.own.size() + bytes > kChunk;
    return !fresh || seal(s, store);
}

// Keeps the stream up to the cursor: chunks before at.next whole, at.used bytes of chunk at.next
// (a stored chunk stays whole; the stream goes on in a fresh chunk after it).
void Partition::cut(Stream& s, Cursor at, ContentStore& store) {
    const size_t keep = at.used > 0 ? size_t(at.next) + 1 : at.next;
    // The own chunk has the index chunks.size(), so this is a cut inside bytes not stored yet. Any
    // other cut drops the own bytes. With 4 stored chunks and a cut at {2, 10}, chunk 3 is
    // released, chunk 2 stays whole, and the next short piece starts at {3, 0}.
    if (at.used > 0 && at.next == s.chunks.size()) {
        s.own.resize(at.used);
    } else {
        s.own.clear();
        for (size_t i = keep; i < s.chunks.size(); ++i) store.release(s.chunks[i]);
        s.chunks.resize(std::min(keep, s.chunks.size()));
    }
    s.end = at;
}

bool Partition::readFrom(const Stream& s, Place at, uint32_t n, uint8_t* out, ContentStore& store) {
    if (at.chunk < s.chunks.size()) return store.read(s.chunks[at.chunk], at.offset, n, out);
    std::memcpy(out, s.own.data() + at.offset, n);
    return true;
}

// Finds where the pieces of entry pos would start, before its own fresh bits are applied. For pos
// = 2 * kGroup + 3 it loads mark 2 and replays three entries; filemarks and empty blocks move
// neither cursor.
void Partition::cursorsAt(size_t pos, Cursor& head, Cursor& rest) const {
    if (pos >= entries_.size()) {
        head = heads_.end;
        rest = rests_.end;
        return;
    }
    const Mark& m = marks_[pos / kGroup];
    head = Cursor{m.headNext, m.headUsed};
    rest = Cursor{m.restNext, m.restUsed};
    for (size_t i = pos / kGroup * kGroup; i < pos; ++i) {
        const uint32_t w = entries_[i].word;
        const uint32_t n = w & kLengthMask;
        if ((w & kFilemarkBit) || n == 0) continue;
        advance(head, std::min(n, kHeadBytes), w & kHeadFreshBit);
        if (n > kHeadBytes) advance(rest, n - kHeadBytes, w & kRestFreshBit);
    }
}

// Tape position where entry pos starts; a pos at or past the end gives the total used.
uint64_t Partition::tapeOffset(size_t pos) const {
    if (pos >= entries_.size()) return used_;
    uint64_t at = marks_[pos / kGroup].tapeStart;
    for (size_t i = pos / kGroup * kGroup; i < pos; ++i) at += entries_[i].tapeBytes;
    return at;
}

uint32_t Partition::filemarksBefore(size_t pos) const {
    if (pos >= entries_.size()) return filemarks_;
    uint32_t n = marks_[pos / kGroup].filemarks;
    for (size_t i = pos / kGroup * kGroup; i < pos; ++i) n += (entries_[i].word & kFilemarkBit) ? 1 : 0;
    return n;
}

// Counts reserved capacity rather than size, and leaves out the chunk contents held by the store.
size_t Partition::metadataBytes() const {
    size_t n = entries_.capacityBytes() + marks_.capacityBytes() + lastEstimated_.capacity();
    for (const Stream* s : {&heads_, &rests_}) n += s->chunks.capacity() * sizeof(uint32_t) + s->own.capacity();
    return n;
}

// A new group's mark records the state before its first entry, so callers must move the stream
// ends and the filemark count only after this call.
void Partition::pushEntry(uint32_t word, uint64_t tapeBytes) {
    if (entries_.size() % kGroup == 0) {
        Mark m{};
        m.tapeStart = used_;
        m.filemarks = filemarks_;
        m.headNext = heads_.end.next;
        m.headUsed = static_cast<uint16_t>(heads_.end.used);
        m.restNext = rests_.end.next;
        m.restUsed = static_cast<uint16_t>(rests_.end.used);
        marks_.push_back(m);
    }
    entries_.push_back(Entry{word, static_cast<uint32_t>(tapeBytes)});
    // Adds exactly the 32-bit value the entry keeps, so that tapeOffset() sums to the same total.
    used_ += static_cast<uint32_t>(tapeBytes);
}

// Drops entry pos and everything after it. All positions are computed while the entries and marks
// still exist; shrinking first would make the lookups return the old end values.
void Partition::truncate(size_t pos, ContentStore& store) {
    if (pos >= entries_.size()) return;
    Cursor head, rest;
    cursorsAt(pos, head, rest);
    used_ = tapeOffset(pos);
    filemarks_ = filemarksBefore(pos);
    cut(heads_, head, store);
    cut(rests_, rest, store);
    entries_.shrink(pos);
    // One mark per started group: pos = kGroup leaves 1, kGroup + 1 leaves 2, and 0 leaves none.
    marks_.shrink((pos + kGroup - 1) / kGroup);
}

// Appends a block of n bytes: its head, and its rest as bytes (rest) or as the chunks of a long
// rest that the caller holds (restChunks). Everything that can fail comes before the first change.
bool Partition::append(const uint8_t* head, uint32_t n, const uint8_t* rest, const uint32_t* restChunks,
                       uint64_t tapeBytes, ContentStore& store) {
    const uint32_t h = std::min(n, kHeadBytes), r = n - h;
    bool headFresh = false, restFresh = false;
    if (h > 0 && !prepare(heads_, h, headFresh, store)) return false;
    if (r > 0 && r <= kPackedBytes && !prepare(rests_, r, restFresh, store)) return false;
    if (r > kPackedBytes) {
        if (!seal(rests_, store)) return false;
        // Taken after the seal, so that a rollback releases the chunks of this block but not the
        // sealed one, which holds earlier blocks.
        const size_t before = rests_.chunks.size();
        for (uint32_t k = 0; k < chunkCount(r); ++k) {
            const uint32_t len = std::min(kChunk, r - k * kChunk);
            uint32_t id;
            if (restChunks) {
                id = restChunks[k];
                // The partition takes its own reference; the caller keeps the one it had.
                store.retain(id);
            } else {
                id = store.intern(rest + size_t(k) * kChunk, len);
            }
            if (id == ContentStore::kNoChunk) {
                for (size_t i = before; i < rests_.chunks.size(); ++i) store.release(rests_.chunks[i]);
                rests_.chunks.resize(before);
                return false;
            }
            rests_.chunks.push_back(id);
        }
        restFresh = true;
    }
    // The length shares its word with the flags, so n must fit in kLengthMask. The stream ends
    // still lie before this block here, as a new mark needs.
    pushEntry(n | (headFresh ? kHeadFreshBit : 0) | (restFresh ? kRestFreshBit : 0), tapeBytes);
    if (h > 0) {
        advance(heads_.end, h, headFresh);
        heads_.own.insert(heads_.own.end(), head, head + h);
    }
    if (r > 0) {
        advance(rests_.end, r, restFresh);
        if (r <= kPackedBytes) rests_.own.insert(rests_.own.end(), rest, rest + r);
    }
    return true;
}

bool Partition::appendBlock(const uint8_t* data, uint32_t n, uint64_t tapeBytes, ContentStore& store) {
    return append(data, n, data + std::min(n, kHeadBytes), nullptr, tapeBytes, store);
}

bool Partition::appendBlockChunks(const uint8_t* head, uint32_t n, const uint32_t* chunks, uint64_t tapeBytes,
                                  ContentStore& store) {
    if (n <= kHeadBytes + kPackedBytes && n > kHeadBytes) {
        // A short rest joins the stream as bytes.
        uint8_t rest[kPackedBytes];
        // The length is checked first because the read fills a buffer of only kPackedBytes with
        // the whole chunk.
        if (store.length(chunks[0]) != n - kHeadBytes || !store.read(chunks[0], rest)) return false;
        return append(head, n, rest, nullptr, tapeBytes, store);
    }
    return append(head, n, nullptr, chunks, tapeBytes, store);
}

void Partition::appendFilemark(uint64_t tapeBytes) {
    pushEntry(kFilemarkBit, tapeBytes);
    ++filemarks_;
}

// Copies at most n bytes from the start of the block; pos must be an existing entry. A filemark
// has length 0 and succeeds without touching out.
bool Partition::readBlock(size_t pos, uint8_t* out, uint32_t n, ContentStore& store) const {
    const uint32_t w = entries_[pos].word;
    const uint32_t length = w & kLengthMask;
    n = std::min(n, length);
    if (n == 0) return true;
    Cursor head, rest;
    cursorsAt(pos, head, rest);
    const uint32_t h = std::min(length, kHeadBytes);
    // The cursor advances by the full head length even when fewer bytes are wanted, since the
    // place depends on the stored size.
    if (!readFrom(heads_, advance(head, h, w & kHeadFreshBit), std::min(n, h), out, store)) return false;
    if (n <= h) return true;
    const uint32_t r = length - h;
    const Place at = advance(rest, r, w & kRestFreshBit);
    if (r <= kPackedBytes) return readFrom(rests_, at, n - h, out + h, store);
    for (uint32_t k = 0; k < chunkCount(r); ++k) {
        const uint32_t off = h + k * kChunk;
        if (off >= n) break;
        const uint32_t len = std::min(kChunk, length - off);
        const uint32_t want = std::min(len, n - off);
        const uint32_t id = rests_.chunks[at.chunk + k];
        // A request for kHeadBytes + kChunk + 1 bytes of a longer block reads chunk 0 whole and
        // one byte of chunk 1.
        if (!(want == len ? store.read(id, out + off) : store.read(id, 0, want, out + off))) return false;
    }
    return true;
}

// Lists where the rest of a block lies; filemarks and blocks that fit in the head give an empty
// list.
void Partition::pieces(size_t pos, std::vector<Piece>& out) const {
    out.clear();
    const uint32_t w = entries_[pos].word;
    const uint32_t length = w & kLengthMask;
    if ((w & kFilemarkBit) || length <= kHeadBytes) return;
    Cursor head, rest;
    cursorsAt(pos, head, rest);
    const uint32_t r = length - kHeadBytes;
    const Place at = advance(rest, r, w & kRestFreshBit);
    if (r <= kPackedBytes) {
        // kUnstored refers to the current own bytes, so such a piece must be read before an append
        // or truncate changes them.
        const uint32_t chunk = at.chunk < rests_.chunks.size() ? rests_.chunks[at.chunk] : kUnstored;
        out.push_back(Piece{chunk, at.offset, r});
        return;
    }
    for (uint32_t k = 0; k < chunkCount(r); ++k)
        out.push_back(Piece{rests_.chunks[at.chunk + k], 0, std::min(kChunk, r - k * kChunk)});
}

bool Partition::readPiece(const Piece& piece, uint8_t* out, ContentStore& store) const {
    if (piece.chunk != kUnstored) return store.read(piece.chunk, piece.offset, piece.length, out);
    if (size_t(piece.offset) + piece.length > rests_.own.size()) return false;
    std::memcpy(out, rests_.own.data() + piece.offset, piece.length);
    return true;
}

// Estimates the compressed size of a block: the head counts at full length, a long rest by the
// compressed length of its chunks. A short rest that can't be read counts uncompressed.
uint64_t Partition::packedLength(size_t pos, ContentStore& store) {
    const uint32_t length = entries_[pos].word & kLengthMask;
    uint64_t n = std::min(length, kHeadBytes);
    std::vector<Piece> ps;
    pieces(pos, ps);
    if (ps.size() == 1 && ps[0].length <= kPackedBytes && length <= kHeadBytes + kPackedBytes) {
        // A short rest shares its chunk: its own bytes are estimated (once for a rest written
        // again and again).
        uint8_t rest[kPackedBytes];
        if (!readPiece(ps[0], rest, store)) return n + ps[0].length;
        if (lastEstimated_.size() != ps[0].length || std::memcmp(lastEstimated_.data(), rest, ps[0].length) != 0) {
            lastEstimate_ = packedEstimate(rest, ps[0].length);
            lastEstimated_.assign(rest, rest + ps[0].length);
        }
        return n + lastEstimate_;
    }
    for (const Piece& p : ps) n += store.compressedLength(p.chunk);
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
    // Runs after the initializers because it needs capacity_, ewMargin_ and store_; a spec with 0
    // partitions gets one.
    formatPartitions(std::max<uint32_t>(spec.partitions, 1));
}

Cartridge::~Cartridge() { releaseAll(); }

void Cartridge::releaseAll() {
    for (auto& p : partitions_) p.truncate(0, *store_);
}

// Erases all content and splits the capacity evenly, dropping the remainder: 100 bytes in 3
// partitions gives 33 each.
void Cartridge::formatPartitions(uint32_t count) {
    releaseAll();
    partitions_.clear();
    count = std::max<uint32_t>(count, 1);
    uint64_t each = capacity_ / count;
    for (uint32_t i = 0; i < count; ++i) {
        // Clamped so the subtraction can't wrap: with 500 bytes each, a margin of 100 gives 400
        // and a margin of 600 gives 0.
        uint64_t margin = std::min(ewMargin_, each);
        partitions_.emplace_back(each, each - margin);
    }
}

// Keeps the recorded content. The margin is stored unclamped, so a later format clamps it against
// its own partition size.
void Cartridge::setEarlyWarningMargin(uint64_t bytes) {
    ewMargin_ = bytes;
    for (auto& p : partitions_) p.setGeometry(p.capacity(), p.capacity() - std::min(bytes, p.capacity()));
}

// Sets fields only; existing partitions keep their geometry and content.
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

// The new partitions must hold their chunk references in this cartridge's store, because they are
// later released there.
void Cartridge::resetPartitions(std::vector<Partition> parts) {
    releaseAll();
    partitions_ = std::move(parts);
}

}  // namespace sim
