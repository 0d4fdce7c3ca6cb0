// The simulated card's state and its data calls: set-up, pointers, byte and integer access, fills,
// copies, compares and the information queries.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "compliance/framework/zedaz_device.h"
#include "compliance/framework/zedaz_interface.h"
#include "platform/crt/rand.h"
#include "platform/win32/timing.h"
#include "platform/win32/virtual_memory.h"

namespace {

constexpr size_t kPage = 4096;  // the sense buffer has a page of its own

// Committed pages, 4,096-byte aligned and zero: a page is given memory when it is first touched.
ui8* allocateBuffer(size_t size) {
    void* p = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!p) throw std::bad_alloc();
    return static_cast<ui8*>(p);
}

enum class Buf { Write, Read, Sense, Both, None };

// "W"/"w", "R"/"r", "S"/"s" and, where the call moves pointers, "A"/"a"; the whole text counts.
Buf bufferByName(const char* name, bool upperOnly = false) {
    if (!name || !name[0] || name[1]) return Buf::None;
    char c = name[0];
    if (!upperOnly && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    switch (c) {
        case 'W': return Buf::Write;
        case 'R': return Buf::Read;
        case 'S': return Buf::Sense;
        case 'A': return Buf::Both;
        default: return Buf::None;
    }
}

struct Area {
    ui8* base;
    ui32 limit;
};

Area area(Buf b) {
    SimCardState& s = sim_state();
    switch (b) {
        case Buf::Write: return {s.wrt_base, s.bufsz};
        case Buf::Read: return {s.rd_base, s.bufsz};
        case Buf::Sense: return {s.sense_buf, ZEDAZ_SENSE_SIZE};
        default: return {nullptr, 0};
    }
}

// True when [offset, offset + size) lies inside the limit.
bool fits(ui32 offset, ui32 size, ui32 limit) {
    return static_cast<uint64_t>(offset) + size <= limit;
}

// The byte-access calls: "W", "R", "S" in either case for reads, upper case only for writes.
Area accessArea(const char* name, bool write, const CString& prototype) {
    Buf b = bufferByName(name, write);
    if (b == Buf::None || b == Buf::Both) zedaz::scriptError(prototype);
    return area(b);
}

CString prototype(const char* fmt, const char* name, ui32 offset) {
    CString t;
    t.Format(fmt, name ? name : "", offset);
    return t;
}

CString prototype(const char* fmt, const char* name, ui32 offset, ui32 value) {
    CString t;
    t.Format(fmt, name ? name : "", offset, value);
    return t;
}

CString prototype(const char* fmt, const char* key) {
    CString t;
    t.Format(fmt, key ? key : "");
    return t;
}

void putBigEndian(ui8* p, ui32 value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        p[i] = static_cast<ui8>(value);
        value >>= 8;
    }
}

ui32 getBigEndian(const ui8* p, int bytes) {
    ui32 v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// The end of a fill range: a length of 0 or an end past the limit means the limit.
ui32 clippedEnd(ui32 start, ui32 len, ui32 limit) {
    uint64_t end = static_cast<uint64_t>(start) + len;
    if (len == 0 || end > limit) return limit;
    return static_cast<ui32>(end);
}

// Writes bytes counting up from the low byte of value over [start, end).
void countingBytes(ui8* base, ui32 value, ui32 start, ui32 end) {
    ui8 v = static_cast<ui8>(value);
    for (ui32 i = start; i < end; ++i) base[i] = v++;
}

// The counter as a word of the block fills holds it in the buffer: its low sizeof(Word) bytes,
// most significant first.
template <typename Word>
Word bigEndianWord(ui32 counter) {
    const Word w = static_cast<Word>(counter);
    if constexpr (std::endian::native == std::endian::big || sizeof(Word) == 1) {
        return w;
    } else if constexpr (sizeof(Word) == 2) {
        return __builtin_bswap16(w);
    } else {
        return __builtin_bswap32(w);
    }
}

template <typename Word>
void storeWord(ui8* p, ui32 counter) {
    const Word w = bigEndianWord<Word>(counter);
    std::memcpy(p, &w, sizeof w);
}

#if defined(__SSE2__)
static_assert(std::endian::native == std::endian::little, "the lanes are loaded as this machine loads them");

// Blocks of one word each, sixteen bytes (kLanes words) at a time. A big-endian word's last byte is
// the top byte of its lane as loaded, so the next kLanes counters are the lanes with kLanes added to
// their top bytes, exact while no last byte wraps (a lone byte wraps as its word does). The lanes
// are made anew from the counters before that, at least every 256 / kLanes stores. Returns the
// blocks written.
template <typename Word>
uint64_t oneWordBlocksByVector(ui8* p, ui32 counter, uint64_t blocks) {
    constexpr unsigned kLanes = 16 / sizeof(Word);
    uint64_t done = 0;
    while (blocks - done >= kLanes) {
        alignas(16) Word lanes[kLanes];
        for (unsigned k = 0; k < kLanes; ++k) lanes[k] = bigEndianWord<Word>(counter + k);
        __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
        uint64_t stores = (blocks - done) / kLanes;
        if constexpr (sizeof(Word) > 1) {
            const unsigned highest = std::min((counter & 0xFFu) + kLanes - 1, 0xFFu);
            stores = std::min<uint64_t>(stores, (0xFFu - highest) / kLanes + 1);
        }
        for (uint64_t i = 0; i < stores; ++i, p += 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), x);
            if constexpr (sizeof(Word) == 1) x = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(kLanes)));
            if constexpr (sizeof(Word) == 2)
                x = _mm_add_epi16(x, _mm_set1_epi16(static_cast<short>(kLanes << 8)));
            if constexpr (sizeof(Word) == 4)
                x = _mm_add_epi32(x, _mm_set1_epi32(static_cast<int>(kLanes << 24)));
        }
        done += stores * kLanes;
        counter += static_cast<ui32>(stores * kLanes);
    }
    return done;
}
#else
template <typename Word>
uint64_t oneWordBlocksByVector(ui8*, ui32, uint64_t) {
    return 0;
}
#endif

// The counter's word repeated over eight bytes, as a store of eight bytes puts them in the buffer.
template <typename Word>
uint64_t eightOf(ui32 counter) {
    constexpr uint64_t kRepeat = sizeof(Word) == 1   ? 0x0101010101010101u
                                 : sizeof(Word) == 2 ? 0x0001000100010001u
                                                     : 0x0000000100000001u;
    return uint64_t{bigEndianWord<Word>(counter)} * kRepeat;
}

// One block of blk_len bytes, exactly: eight bytes at a time, the rest (under eight) the start of
// the same eight in stores of four, two and one.
void exactBlock(ui8* p, ui32 blk_len, uint64_t eight) {
    const ui8* bytes = reinterpret_cast<const ui8*>(&eight);
    ui32 off = 0;
    for (; blk_len - off >= 8; off += 8) std::memcpy(p + off, &eight, 8);
    const ui32 rest = blk_len - off;
    if (rest & 4) std::memcpy(p + off, bytes, 4);
    if (rest & 2) std::memcpy(p + off + (rest & 4), bytes + (rest & 4), 2);
    if (rest & 1) p[off + (rest & 6)] = bytes[rest & 6];
}

// `blocks` blocks of blk_len bytes from p, block n holding counter + n in words of type Word (ui8,
// ui16 or ui32), a word cut at the block's end.
//
// The word's length divides eight, so every eight bytes from a block's start are the same, and a
// cut word is their start: a block is stored as whole words or eights, the last passing the block's
// end into the blocks after it, which overwrite it. Only the blocks at the range's end, which that
// would pass, are stored exactly.
template <typename Word>
void fillBlocks(ui8* p, ui32 blk_len, ui32 counter, uint64_t blocks) {
    constexpr ui32 kWord = sizeof(Word);
    if (blk_len == kWord) {
        const uint64_t done = oneWordBlocksByVector<Word>(p, counter, blocks);
        for (uint64_t i = done; i < blocks; ++i)
            storeWord<Word>(p + i * kWord, counter + static_cast<ui32>(i));
        return;
    }
    if (kWord == 1 && blk_len >= 64) {
        for (uint64_t i = 0; i < blocks; ++i)
            std::memset(p + i * blk_len, static_cast<ui8>(counter + i), blk_len);
        return;
    }
    const uint64_t total = blocks * blk_len;
    // The blocks, from the first, whose stores of `size` bytes stay inside the range.
    auto storable = [&](uint64_t size) {
        return total < size ? uint64_t{0} : std::min(blocks, (total - size) / blk_len + 1);
    };
    uint64_t done = 0;
    if (blk_len < kWord) {
        for (const uint64_t n = storable(kWord); done < n; ++done, p += blk_len)
            storeWord<Word>(p, counter++);
    } else if (blk_len < 8) {
        for (const uint64_t n = storable(8); done < n; ++done, p += blk_len) {
            const uint64_t eight = eightOf<Word>(counter++);
            std::memcpy(p, &eight, 8);
        }
    } else {
        const uint64_t whole = (uint64_t{blk_len} + 7) & ~uint64_t{7};
        for (const uint64_t n = storable(whole); done < n; ++done, p += blk_len) {
            const uint64_t eight = eightOf<Word>(counter++);
            for (ui32 off = 0; off < blk_len; off += 8) std::memcpy(p + off, &eight, 8);
        }
    }
    for (; done < blocks; ++done, p += blk_len) exactBlock(p, blk_len, eightOf<Word>(counter++));
}

// The block fills: whole blocks of blk_len from start, each holding its counter (value + block
// number) in words of Word, a word cut at the block's end; the bytes after the last whole block
// keep their content. A range that ends below the block length gets counting bytes instead.
template <typename Word>
i16 blockFill(ui32 value, ui32 blk_len, ui32 start, ui32 end) {
    SimCardState& s = sim_state();
    ui8* base = s.fillBase();
    // A block length of 0 would never advance: nothing is written.
    if (blk_len == 0) return 1;
    if (end < blk_len) {
        countingBytes(base, value, start, end);
        return 0;
    }
    if (start <= end - blk_len) fillBlocks<Word>(base + start, blk_len, value, (end - start) / blk_len);
    return 0;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

ui32 initiatorId() {
    ui32 id = zedaz::device::targetId() + 1u;
    return id <= 15 ? id : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

SimCardState::SimCardState()
    : wrt_base(allocateBuffer(ZEDAZ_BUFFER_SIZE)),
      rd_base(allocateBuffer(ZEDAZ_BUFFER_SIZE)),
      sense_buf(allocateBuffer(kPage)),
      timer(std::make_unique<secondsCounter>()) {
    wrt_ptr = wrt_base;
    rd_ptr = rd_base;
}

ui8* SimCardState::fillBase() const {
    switch (fill_buf) {
        case 1: return rd_base;
        case 2: return sense_buf;
        default: return wrt_base;
    }
}

ui32 SimCardState::fillLimit() const { return fill_buf == 2 ? ZEDAZ_SENSE_SIZE : bufsz; }

SimCardState& sim_state() {
    // One per process; the buffers live until the program ends.
    static SimCardState* state = new SimCardState();
    return *state;
}

void sim_init() {
    SimCardState& s = sim_state();
    s.bufsz = ZEDAZ_BUFFER_SIZE;
    s.wrt_ptr = s.wrt_base;
    s.rd_ptr = s.rd_base;
    s.exp_status = 0;
    s.status_mask = 0xFF;
    s.ioto = 10;
    s.fixed_mode = true;
    s.sili = false;
    s.blksz = 0;
    s.blksz_set = false;
    s.compare_mode = false;
    s.xfer_buf_size = 0;
    s.oneshot_set = false;
    s.arm_always = false;
    s.rs_pending = false;
    s.verbose = true;
    s.force_log = true;
}

void set_exp_status(ui8 status) { sim_state().exp_status = status; }
void set_status_mask(ui8 mask) { sim_state().status_mask = mask; }
void set_timeout(ui16 seconds) { sim_state().ioto = seconds; }
void set_fixed(ui8 flag) { sim_state().fixed_mode = flag != 0; }
void set_sili(ui8 flag) { sim_state().sili = flag != 0; }

ui32 blk_size(ui32 size) {
    SimCardState& s = sim_state();
    s.blksz = size;
    s.blksz_set = true;
    return size;
}

void set_sense_arming(i16 mode) { sim_state().arm_always = mode == 0; }

void set_xfer_len(ui8 dir, ui32 len) {
    SimCardState& s = sim_state();
    s.oneshot_len = len;
    s.oneshot_dir = dir;
    s.oneshot_set = true;
}

i16 setfill_buf(const char* r_w_s) {
    switch (bufferByName(r_w_s)) {
        case Buf::Write: sim_state().fill_buf = 0; return 0;
        case Buf::Read: sim_state().fill_buf = 1; return 0;
        case Buf::Sense: sim_state().fill_buf = 2; return 0;
        default: zedaz::scriptError("\"i16 setfill_buf(char * r_w_s)\"");
    }
}

i16 xfermode(const char* mode, ui32 buf_size) {
    SimCardState& s = sim_state();
    s.fill_buf = 0;
    s.wrt_ptr = s.wrt_base;
    s.rd_ptr = s.rd_base;
    s.xfer_buf_size = buf_size;
    if (mode && std::strcmp(mode, "DMARW") == 0) {
        s.compare_mode = false;
    } else if (mode && std::strcmp(mode, "DMAHC") == 0) {
        s.compare_mode = true;
    } else {
        zedaz::scriptError("\"i16 xfermode(char* mode, ui32 buf_size)\"");
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Pointers.

i16 dmarst(const char* r_w_a) {
    SimCardState& s = sim_state();
    switch (bufferByName(r_w_a)) {
        case Buf::Write: s.wrt_ptr = s.wrt_base; return 0;
        case Buf::Read: s.rd_ptr = s.rd_base; return 0;
        case Buf::Both:
            s.wrt_ptr = s.wrt_base;
            s.rd_ptr = s.rd_base;
            return 0;
        default: zedaz::scriptError("\"i16 dmarst(char* r_w_a)\"");
    }
}

i16 dmaset(const char* buf, ui32 offset) {
    SimCardState& s = sim_state();
    Buf b = bufferByName(buf);
    if (b != Buf::Write && b != Buf::Read && b != Buf::Both)
        zedaz::scriptError(prototype("\"i16 dmaset(%s, %ld)\"", buf, offset));
    if (offset >= s.bufsz) return 1;
    if (b == Buf::Write || b == Buf::Both) s.wrt_ptr = s.wrt_base + offset;
    if (b == Buf::Read || b == Buf::Both) s.rd_ptr = s.rd_base + offset;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Byte and integer access.

ui8 get_byte(const char* buf, ui32 offset) {
    Area a = accessArea(buf, false, prototype("\"ui8 get_byte(%s, %ld)\"", buf, offset));
    return fits(offset, 1, a.limit) ? a.base[offset] : 0xFF;
}

ui32 get_int(const char* buf, ui32 offset) {
    Area a = accessArea(buf, false, prototype("\"ui32 get_int(%s, %ld)\"", buf, offset));
    return fits(offset, 2, a.limit) ? getBigEndian(a.base + offset, 2) : 0xFFFF;
}

ui32 get_long(const char* buf, ui32 offset) {
    Area a = accessArea(buf, false, prototype("\"ui32 get_long(%s, %ld)\"", buf, offset));
    return fits(offset, 4, a.limit) ? getBigEndian(a.base + offset, 4) : 0xFFFFFFFF;
}

i16 put_byte(const char* buf, ui32 offset, ui32 value) {
    Area a = accessArea(buf, true, prototype("\"i16 put_byte(%s, %ld, %d)\"", buf, offset, value));
    if (!fits(offset, 1, a.limit)) return -1;
    a.base[offset] = static_cast<ui8>(value);
    return 0;
}

i16 put_int(const char* buf, ui32 offset, ui32 value) {
    Area a = accessArea(buf, true, prototype("\"i16 put_int(%s, %ld, %d)\"", buf, offset, value));
    if (!fits(offset, 2, a.limit)) return -1;
    putBigEndian(a.base + offset, value, 2);
    return 0;
}

i16 put_long(const char* buf, ui32 offset, ui32 value) {
    Area a = accessArea(buf, true, prototype("\"i16 put_long(%s, %ld, %ld)\"", buf, offset, value));
    if (!fits(offset, 4, a.limit)) return -1;
    putBigEndian(a.base + offset, value, 4);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Block transfers. A range that reaches the buffer's end is refused: its last byte is out of reach.

i16 read_buf(ui32 start, ui32 len, void* dest) {
    SimCardState& s = sim_state();
    if (len == 0 || static_cast<uint64_t>(start) + len >= s.fillLimit()) return 1;
    std::memcpy(dest, s.fillBase() + start, len);
    return 0;
}

i16 write_buf(ui32 start, ui32 len, const void* src) {
    SimCardState& s = sim_state();
    if (len == 0 || static_cast<uint64_t>(start) + len >= s.fillLimit()) return 1;
    std::memcpy(s.fillBase() + start, src, len);
    return 0;
}

void copybuf(const char* buf, ui32 start, ui32 len) {
    static const struct {
        const char* name;
        Buf from, to;
    } kPairs[] = {{"RW", Buf::Read, Buf::Write},  {"RS", Buf::Read, Buf::Sense},  {"WR", Buf::Write, Buf::Read},
                  {"WS", Buf::Write, Buf::Sense}, {"SR", Buf::Sense, Buf::Read},  {"SW", Buf::Sense, Buf::Write}};
    Buf from = Buf::None, to = Buf::None;
    for (const auto& p : kPairs)
        if (buf && std::strcmp(buf, p.name) == 0) from = p.from, to = p.to;
    if (from == Buf::None) zedaz::scriptError("\"void copybuf(char *buf, ui32 start, ui32 len)\"");
    Area src = area(from), dst = area(to);
    uint64_t count = len ? len : ZEDAZ_BUFFER_SIZE;
    if ((from == Buf::Sense || to == Buf::Sense) && count > ZEDAZ_SENSE_SIZE) count = ZEDAZ_SENSE_SIZE;
    ui32 limit = src.limit < dst.limit ? src.limit : dst.limit;
    if (start >= limit) return;
    if (start + count > limit) count = limit - start;
    std::memmove(dst.base + start, src.base + start, static_cast<size_t>(count));
}

// ---------------------------------------------------------------------------------------------
// Fills.

i16 fill8b(ui8 b0, ui8 b1, ui8 b2, ui8 b3, ui8 b4, ui8 b5, ui8 b6, ui8 b7) {
    SimCardState& s = sim_state();
    const ui8 eight[8] = {b0, b1, b2, b3, b4, b5, b6, b7};
    uint64_t pattern;
    std::memcpy(&pattern, eight, 8);
    ui8* base = s.fillBase();
    const ui32 limit = s.fillLimit();
    ui32 i = 0;
    for (; limit - i >= 8; i += 8) std::memcpy(base + i, &pattern, 8);
    for (; i < limit; ++i) base[i] = eight[i % 8];
    return 0;
}

i16 fillbyte(ui8 value, ui32 start, ui32 len) {
    SimCardState& s = sim_state();
    if (len == 0 || static_cast<uint64_t>(start) + len >= s.fillLimit()) return 1;
    std::memset(s.fillBase() + start, value, len);
    return 0;
}

i16 filli(ui8 value, ui32 start, ui32 len) {
    SimCardState& s = sim_state();
    ui32 end = clippedEnd(start, len, s.fillLimit());
    if (start >= end) return 1;
    countingBytes(s.fillBase(), value, start, end);
    return 0;
}

i16 filld(ui8 value, ui32 start, ui32 len) {
    SimCardState& s = sim_state();
    ui32 end = clippedEnd(start, len, s.fillLimit());
    if (start >= end) return 1;
    ui8* base = s.fillBase();
    for (ui32 i = start; i < end; ++i) base[i] = value--;
    return 0;
}

i16 fillpr(i16 seed, ui32 start, ui32 len) {
    SimCardState& s = sim_state();
    ui32 end = clippedEnd(start, len, s.fillLimit());
    if (start >= end) return 1;
    crt::srand(static_cast<unsigned>(seed));
    crt::randBytes(s.fillBase() + start, end - start);
    return 0;
}

i16 fillbcb(ui8 value, ui32 blk_len, ui32 start, ui32 len) {
    SimCardState& s = sim_state();
    ui32 end = clippedEnd(start, len, s.fillLimit());
    if (start >= end) return 1;
    return blockFill<ui8>(value, blk_len, start, end);
}

i16 fillbcw(ui16 value, ui32 blk_len, ui32 start, ui32 len) {
    SimCardState& s = sim_state();
    ui32 limit = s.fillLimit();
    uint64_t end = static_cast<uint64_t>(start) + len;
    // The word fill stops one byte short of the buffer's end.
    if (len == 0 || end >= limit) end = limit - 1;
    return blockFill<ui16>(value, blk_len, start, static_cast<ui32>(end));
}

i16 fillbcdw(ui32 value, ui32 blk_len, ui32 start, ui32 len) {
    SimCardState& s = sim_state();
    uint64_t end = static_cast<uint64_t>(start) + len;
    if (len == 0 || end >= s.fillLimit()) end = s.fillLimit();
    return blockFill<ui32>(value, blk_len, start, static_cast<ui32>(end));
}

i16 fillk(const char* pattern, ui32 start, ui32 len) {
    SimCardState& s = sim_state();
    std::vector<ui8> bytes;
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20) return 1;
        int v = hexDigitValue(*p);
        if (v >= 0) bytes.push_back(static_cast<ui8>(v));
    }
    // A text without a hexadecimal digit gives no pattern to repeat.
    if (bytes.empty()) return 1;
    ui32 end = clippedEnd(start, len, s.fillLimit());
    if (start >= end) return 1;
    ui8* base = s.fillBase();
    for (ui32 i = start, k = 0; i < end; ++i, k = (k + 1) % bytes.size()) base[i] = bytes[k];
    return 0;
}

ui32 loadbinbuf(const char* path, ui32 start, ui32 len, ui32 file_offset) {
    SimCardState& s = sim_state();
    if (len == 0 || static_cast<uint64_t>(start) + len >= s.fillLimit()) return 0;
    CFile file;
    CFileException error;
    if (!file.Open(path ? path : "", CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite, &error)) {
        error.ReportError();
        return 0;
    }
    ui32 got = 0;
    try {
        file.Seek(file_offset, CFile::begin);
        got = file.Read(s.fillBase() + start, len);
    } catch (CFileException* e) {
        e->ReportError();
        e->Delete();
        file.Abort();
        return 0;
    }
    file.Abort();
    return got;
}

// ---------------------------------------------------------------------------------------------
// Compares and counts.

i16 compwr(ui32 start, ui32 len) {
    SimCardState& s = sim_state();
    uint64_t end = static_cast<uint64_t>(start) + len;
    if (end > s.bufsz) end = s.bufsz;
    for (uint64_t i = start; i < end; ++i) {
        if (s.rd_base[i] != s.wrt_base[i]) {
            log_msg(" - Data compare error @ address = 0x%08X", static_cast<ui32>(i));
            log_msg(" - Write buffer != read buffer at specified address");
            return 1;
        }
    }
    return 0;
}

i16 chk_br(ui32 min, ui32 max) {
    ui32 moved = zedaz::device::transferred();
    return (moved < min || moved > max) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Information.

ui32 get_g_info(const char* key) {
    SimCardState& s = sim_state();
    const char* k = key ? key : "";
    if (std::strcmp(k, "iid") == 0) return initiatorId();
    if (std::strcmp(k, "tid") == 0) return zedaz::device::targetId();
    if (std::strcmp(k, "lun") == 0) return zedaz::device::lun();
    if (std::strcmp(k, "ioto") == 0) return s.ioto;
    if (std::strcmp(k, "rd_ptr") == 0) return static_cast<ui32>(s.rd_ptr - s.rd_base);
    if (std::strcmp(k, "wrt_ptr") == 0) return static_cast<ui32>(s.wrt_ptr - s.wrt_base);
    if (std::strcmp(k, "bufsz") == 0) return s.bufsz;
    if (std::strcmp(k, "blksz") == 0) return s.blksz;
    zedaz::scriptError(prototype("\"ui32 get_g_info(%s)\"", key));
}

ui32 get_f_status(const char* key) {
    const char* k = key ? key : "";
    if (std::strcmp(k, "TE") == 0) return zedaz::device::lastStatus();
    if (std::strcmp(k, "IE") == 0) {
        ui32 rc = zedaz::device::lastResult();
        return (rc >> 24) == 0xFF ? rc : 0;
    }
    if (std::strcmp(k, "TID") == 0) return zedaz::device::targetId();
    if (std::strcmp(k, "IID") == 0) return initiatorId();
    if (std::strcmp(k, "IO") == 0) return 0;
    zedaz::scriptError(prototype("\"ui32 get_f_status(%s)\"", key));
}

ui32 get_f_stats(const char* counter_id) {
    const char* k = counter_id ? counter_id : "";
    if (std::strcmp(k, "BR") == 0 || std::strcmp(k, "BW") == 0 || std::strcmp(k, "BBE") == 0)
        return zedaz::device::transferred();
    zedaz::scriptError("\"ui32 get_f_stats(char* counter_id)\"");
}

ui32 get_g_stats(const char* counter_id) {
    if (counter_id && std::strcmp(counter_id, "BR") == 0) return zedaz::device::transferred();
    zedaz::scriptError("\"ui32 get_g_stats(char* counter_id)\"");
}

const ui8* last_cdb() { return sim_state().last_cdb; }

ui32 get_tenths() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return now.wMilliseconds / 100u;
}

ui32 rand_range(ui32 a, ui32 b) {
    ui32 span = b - a + 1;
    ui32 r = static_cast<ui32>(crt::rand());
    // A span of 0 (the whole 32-bit range) leaves nothing to reduce.
    return span == 0 ? a + r : a + r % span;
}

namespace {
constexpr char kVersion[] = "01.00.00";
}

void copy_sim_version(char* out) {
    if (out) std::memcpy(out, kVersion, sizeof kVersion);
}

i16 get_version(char* out) {
    copy_sim_version(out);
    return 0;
}

const char* get_flash_version() { return ""; }
