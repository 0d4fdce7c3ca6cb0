// Big-endian field access for CDBs, sense data, parameter lists and tape images. Wire formats are
// always written byte by byte, never through packed host structures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim::be {

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t get24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
inline uint32_t get32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline uint64_t get64(const uint8_t* p) { return (uint64_t(get32(p)) << 32) | get32(p + 4); }
// A signed 24-bit count in two's complement (SPACE).
inline int32_t getSigned24(const uint8_t* p) {
    uint32_t v = get24(p);
    return (v & 0x800000u) ? static_cast<int32_t>(v | 0xFF000000u) : static_cast<int32_t>(v);
}

inline void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void put24(uint8_t* p, uint32_t v) { p[0] = uint8_t(v >> 16); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v); }
inline void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}
inline void put64(uint8_t* p, uint64_t v) { put32(p, uint32_t(v >> 32)); put32(p + 4, uint32_t(v)); }

// The number of the highest set bit of a non-zero byte (field pointers name it).
inline int highestSetBit(uint8_t v) {
    int bit = 7;
    while (bit > 0 && !(v & (1u << bit))) --bit;
    return bit;
}

// An appending writer (responses that are built whole, then cut to the allocation length).
class Writer {
public:
    void u8(uint8_t v) { b_.push_back(v); }
    void u16(uint16_t v) { b_.push_back(uint8_t(v >> 8)); b_.push_back(uint8_t(v)); }
    void u24(uint32_t v) { u8(uint8_t(v >> 16)); u16(uint16_t(v)); }
    void u32(uint32_t v) { u16(uint16_t(v >> 16)); u16(uint16_t(v)); }
    void u64(uint64_t v) { u32(uint32_t(v >> 32)); u32(uint32_t(v)); }
    void bytes(const void* p, size_t n) {
        auto* c = static_cast<const uint8_t*>(p);
        b_.insert(b_.end(), c, c + n);
    }
    // Text padded with blanks (or cut) to exactly n bytes, as identification fields are.
    void text(std::string_view s, size_t n, char pad = ' ') {
        for (size_t i = 0; i < n; ++i) u8(uint8_t(i < s.size() ? s[i] : pad));
    }
    void zeros(size_t n) { b_.insert(b_.end(), n, 0); }
    size_t size() const { return b_.size(); }
    uint8_t* at(size_t i) { return b_.data() + i; }
    std::vector<uint8_t>& buffer() { return b_; }
    const std::vector<uint8_t>& buffer() const { return b_; }

private:
    std::vector<uint8_t> b_;
};

}  // namespace sim::be
