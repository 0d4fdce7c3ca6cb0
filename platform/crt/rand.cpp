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

// Draws kGroup at a time, one 64-bit lane per draw of the group (two lanes to a register): the
// low 32 bits hold the state, which jumps a whole group per pass; the high bits are never read.
size_t randWordGroups(unsigned char* out, size_t count, uint32_t& state) {
    if (count < kGroup) return 0;
    uint32_t first[kGroup];
    uint32_t s = state;
    for (unsigned k = 0; k < kGroup; ++k) first[k] = s = step(s);
    auto lanes = [&](unsigned k) { return _mm_set_epi64x(first[k + 1], first[k]); };
    __m128i x0 = lanes(0), x1 = lanes(2), x2 = lanes(4), x3 = lanes(6);
    const __m128i multiplier = _mm_set1_epi64x(kGroupJump.multiplier);
    const __m128i increment = _mm_set1_epi64x(kGroupJump.increment);
    const __m128i mask = _mm_set1_epi64x(0x7FFF);
    auto drawsOf = [&](__m128i x) { return _mm_and_si128(_mm_srli_epi64(x, 16), mask); };
    auto next = [&](__m128i x) { return _mm_add_epi64(_mm_mul_epu32(x, multiplier), increment); };
    size_t i = 0;
    for (; i + kGroup <= count; i += kGroup) {
        // The draws fit 15 bits: packing to 16 never saturates. Then each word high byte first.
        const __m128i d = _mm_packs_epi32(_mm_packs_epi32(drawsOf(x0), drawsOf(x1)),
                                          _mm_packs_epi32(drawsOf(x2), drawsOf(x3)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i),
                         _mm_or_si128(_mm_slli_epi16(d, 8), _mm_srli_epi16(d, 8)));
        x0 = next(x0);
        x1 = next(x1);
        x2 = next(x2);
        x3 = next(x3);
        state = state * kGroupJump.multiplier + kGroupJump.increment;
    }
    return i;
}
#else
size_t randWordGroups(unsigned char*, size_t, uint32_t&) { return 0; }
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

}  // namespace crt
