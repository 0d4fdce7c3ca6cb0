#include "platform/crt/rand.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace crt {

namespace {

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

thread_local uint32_t tlState = 1;

inline uint32_t step(uint32_t state) { return state * kMultiplier + kIncrement; }
inline uint32_t draw(uint32_t state) { return (state >> 16) & 0x7FFF; }

#if defined(__SSE2__)
// n steps of the generator at once: state -> multiplier * state + increment (mod 2^32).
struct Jump {
    uint32_t multiplier = 1;
    uint32_t increment = 0;
};
constexpr Jump jumpOf(unsigned n) {
    Jump j;
    for (unsigned i = 0; i < n; ++i) {
        j.multiplier *= kMultiplier;
        j.increment = j.increment * kMultiplier + kIncrement;
    }
    return j;
}
constexpr unsigned kGroup = 8;
constexpr Jump kGroupJump = jumpOf(kGroup);

// The generator kGroup draws at a time, one 64-bit lane per draw of the group (two lanes to a
// register): the low 32 bits hold the state, which jumps a whole group per step; the high bits are
// never read.
class Groups {
public:
    explicit Groups(uint32_t state) {
        uint32_t first[kGroup];
        for (unsigned k = 0; k < kGroup; ++k) first[k] = state = step(state);
        auto lanes = [&](unsigned k) { return _mm_set_epi64x(first[k + 1], first[k]); };
        x0_ = lanes(0);
        x1_ = lanes(2);
        x2_ = lanes(4);
        x3_ = lanes(6);
    }
    // The group's draws in order, as 16-bit words; then on to the next group.
    __m128i draws() {
        // The draws fit 15 bits: packing to 16 never saturates.
        const __m128i d = _mm_packs_epi32(_mm_packs_epi32(drawsOf(x0_), drawsOf(x1_)),
                                          _mm_packs_epi32(drawsOf(x2_), drawsOf(x3_)));
        x0_ = next(x0_);
        x1_ = next(x1_);
        x2_ = next(x2_);
        x3_ = next(x3_);
        return d;
    }

private:
    static __m128i drawsOf(__m128i x) {
        return _mm_and_si128(_mm_srli_epi64(x, 16), _mm_set1_epi64x(0x7FFF));
    }
    static __m128i next(__m128i x) {
        return _mm_add_epi64(_mm_mul_epu32(x, _mm_set1_epi64x(kGroupJump.multiplier)),
                             _mm_set1_epi64x(kGroupJump.increment));
    }
    __m128i x0_, x1_, x2_, x3_;
};

// The state after `groups` whole groups.
uint32_t afterGroups(uint32_t state, size_t groups) {
    for (size_t g = 0; g < groups; ++g) state = state * kGroupJump.multiplier + kGroupJump.increment;
    return state;
}

// Whole groups of draws as words, each high byte first; returns the draws made.
size_t randWordGroups(unsigned char* out, size_t count, uint32_t& state) {
    if (count < kGroup) return 0;
    Groups g(state);
    size_t i = 0;
    for (; i + kGroup <= count; i += kGroup) {
        const __m128i d = g.draws();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                         _mm_or_si128(_mm_slli_epi16(d, 8), _mm_srli_epi16(d, 8)));
    }
    state = afterGroups(state, i / kGroup);
    return i;
}

// Whole groups of draws as their low bytes, two groups to a store where they can; returns the draws
// made.
size_t randByteGroups(unsigned char* out, size_t count, uint32_t& state) {
    if (count < kGroup) return 0;
    Groups g(state);
    const __m128i low = _mm_set1_epi16(0xFF);
    size_t i = 0;
    for (; i + 2 * kGroup <= count; i += 2 * kGroup) {
        const __m128i a = _mm_and_si128(g.draws(), low);
        const __m128i b = _mm_and_si128(g.draws(), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
    if (i + kGroup <= count) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_and_si128(g.draws(), low), _mm_setzero_si128()));
        i += kGroup;
    }
    state = afterGroups(state, i / kGroup);
    return i;
}
#else
size_t randWordGroups(unsigned char*, size_t, uint32_t&) { return 0; }
size_t randByteGroups(unsigned char*, size_t, uint32_t&) { return 0; }
#endif

}  // namespace

int rand() {
    tlState = step(tlState);
    return static_cast<int>(draw(tlState));
}

void srand(unsigned int seed) { tlState = seed; }

void randWords(unsigned char* out, size_t count) {
    uint32_t state = tlState;
    for (size_t i = randWordGroups(out, count, state); i < count; ++i) {
        state = step(state);
        out[2 * i] = static_cast<unsigned char>(draw(state) >> 8);
        out[2 * i + 1] = static_cast<unsigned char>(draw(state));
    }
    tlState = state;
}

void randBytes(unsigned char* out, size_t count) {
    uint32_t state = tlState;
    for (size_t i = randByteGroups(out, count, state); i < count; ++i) {
        state = step(state);
        out[i] = static_cast<unsigned char>(draw(state));
    }
    tlState = state;
}

}  // namespace crt
